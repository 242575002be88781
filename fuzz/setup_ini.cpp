// setup.ini: whatever the file holds, the settings the program keeps after
// reading the file it wrote itself survive a write and read back. (The file
// is a function of those settings alone, so a second write of them gives
// the same bytes.)
#include "fuzz_support.h"
#include "memory/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::restore_settings_state();
    fuzz::put_program_file(QStringLiteral("setup.ini"), data, size);
    fuzz::require(load_settings() == LoadResult::Ok, "setup.ini ended the start");
    fuzz::require(save_setupini().isEmpty(), "setup.ini could not be written");
    fuzz::require(load_settings() == LoadResult::Ok, "the written setup.ini ended the start");
    const State& kept = fuzz::expected_settings();
    fuzz::require(save_setupini().isEmpty(), "setup.ini could not be written");
    fuzz::require(load_settings() == LoadResult::Ok, "the written setup.ini ended the start");
    fuzz::require_same(kept, state(), "settings do not survive setup.ini");
    return 0;
}
