// The program's start: the process is set up for writing files, the folder
// for the settings and files is made (or named when it cannot be made or
// written), what saves that an earlier run cut off left is tidied (their
// temporary files go, the copies of old contents that still stand for a
// cut-off file are named), then the main window is created, its load
// handler runs (with the splash and the settings) and the window is shown.
#pragma once

#include <memory>

namespace kyv {

class MemTab;

// Tidies what saves that the end of an earlier run cut off left: their
// temporary files in the folders the program saves into (the data folder,
// its backup folder and the folder of the last file), and the kept copies
// of old contents that stand for nothing now; the copies that still do are
// named in one message.
void tidy_interrupted_saves();

// The shown main window, or nothing when the program must end before any
// window shows (a bad port in com250.ini, after its message).
std::unique_ptr<MemTab> start_main_window();

}  // namespace kyv
