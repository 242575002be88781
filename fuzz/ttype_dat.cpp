// TTYPE.dat: the trunk types read survive their writer and a second reading;
// nothing else changes.
#include "app/settings.h"
#include "fuzz_support.h"
#include "memory/datafiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::start_state();
    const auto before = fuzz::snapshot();
    fuzz::put_program_file(QStringLiteral("ttype.DAT"), data, size);
    load_trunk_types();
    auto expected = fuzz::snapshot();
    before->trunk_type = expected->trunk_type;
    fuzz::require_same(*before, state(), "TTYPE.dat changed more than the trunk types");

    save_trunk_types();
    for (int i = 0; i <= 9; ++i) state().trunk_type[i] = QStringLiteral("other");
    load_trunk_types();
    fuzz::require_same(*expected, state(), "trunk types do not survive TTYPE.dat");
    return 0;
}
