// com250.ini: a port outside 1..19 ends the start; otherwise the port, the
// speed and the USB switch the program keeps are written by the serial
// setup's writer and read back unchanged.
#include "fuzz_support.h"
#include "link/serialsetup.h"
#include "memory/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::restore_settings_state();
    fuzz::put_program_file(QStringLiteral("com250.ini"), data, size);
    if (load_settings() == LoadResult::BadPort) {
        fuzz::require(cfg().port < 1 || cfg().port > 19, "a good port was refused");
        return 0;
    }
    const Settings first = cfg();
    fuzz::require(write_com250ini(first.port, first.baud, first.usbc), "com250.ini not written");
    fuzz::require(load_settings() == LoadResult::Ok, "the written com250.ini ended the start");
    const Settings& again = cfg();
    fuzz::require(again.port == first.port, "the port does not survive com250.ini");
    fuzz::require(again.baud == first.baud, "the speed does not survive com250.ini");
    fuzz::require((again.usbc == 1) == (first.usbc == 1), "usbc does not survive com250.ini");
    return 0;
}
