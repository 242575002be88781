// setup.ini: whatever the file holds, the settings the program keeps after
// reading the file it wrote itself survive a write and read back. (The file
// is a function of those settings alone, so a second write of them gives
// the same bytes.)
//
// The file's own reader and writer are taken in memory, as the start-up and
// the exit run them on the file's text: the rest of the start-up (the other
// settings files, the stores, the folder) and the save of a file are no part
// of this file's reading, and would cost far more than it.
#include <QByteArray>

#include "fuzz_support.h"
#include "memory/settings.h"
#include "platform/inifile.h"

namespace {

void read_text(const QByteArray& text) {
    kyv::read_setup_ini(kyv::ProfileFile::from_bytes(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyv;
    fuzz::restore_settings_state();
    read_text(QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                      static_cast<qsizetype>(size)));
    read_text(setup_ini_bytes());
    const State& kept = fuzz::expected_settings();
    read_text(setup_ini_bytes());
    fuzz::require_same(kept, state(), "settings do not survive setup.ini");
    return 0;
}
