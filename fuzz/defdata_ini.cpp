// defdata.ini: reading changes only the default channel data, every enable
// flag ends as 0 or 1, and what was read survives the writer and a second
// reading.
#include "fuzz_support.h"
#include "memory/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::check_data_file(QStringLiteral("defdata.ini"), data, size, load_defdata, save_defdata,
                          [](const State& from, State& to) {
                              to.default_field_enabled = from.default_field_enabled;
                              to.default_field_value = from.default_field_value;
                          });
    for (i16 e : state().default_field_enabled)
        fuzz::require(e == 0 || e == 1, "an enable flag other than 0 or 1");
    return 0;
}
