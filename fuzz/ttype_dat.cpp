// TTYPE.dat (found whatever the case of its name): reading changes only the
// trunk types, and the types read survive their writer and a second reading.
#include "fuzz_support.h"
#include "memory/datafiles.h"
#include "memory/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::check_data_file(QStringLiteral("TTYPE.dat"), data, size, load_trunk_types,
                          save_trunk_types,
                          [](const State& from, State& to) { to.trunk_type = from.trunk_type; });
    return 0;
}
