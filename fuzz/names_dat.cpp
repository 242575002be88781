// names.dat: the bank tags read survive their writer and a second reading;
// nothing else changes.
#include "app/settings.h"
#include "fuzz_support.h"
#include "memory/datafiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::start_state();
    const auto before = fuzz::snapshot();
    fuzz::put_program_file(QStringLiteral("names.dat"), data, size);
    load_bank_tags();
    auto expected = fuzz::snapshot();
    before->bank_tags = expected->bank_tags;
    fuzz::require_same(*before, state(), "names.dat changed more than the bank tags");

    save_bank_tags();
    for (int i = 0; i <= 10; ++i) state().bank_tags[i] = QStringLiteral("other");
    load_bank_tags();
    fuzz::require_same(*expected, state(), "bank tags do not survive names.dat");
    return 0;
}
