// names.dat: reading changes only the bank tags, and the tags read survive
// their writer and a second reading.
#include "fuzz_support.h"
#include "memory/datafiles.h"
#include "memory/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::check_data_file(QStringLiteral("names.dat"), data, size, load_bank_tags, save_bank_tags,
                          [](const State& from, State& to) { to.bank_tags = from.bank_tags; });
    return 0;
}
