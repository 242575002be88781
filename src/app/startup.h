// The program's start: the process is set up for writing files, the folder
// for the settings and files is made (or named when it cannot be made or
// written), saves that an earlier run left cut off are named, then the main
// window is created, its load handler runs (with the splash and the
// settings) and the window is shown.
#pragma once

#include <memory>

namespace kyv {

class MemTab;

// The shown main window, or nothing when the program must end before any
// window shows (a bad port in com250.ini, after its message).
std::unique_ptr<MemTab> start_main_window();

}  // namespace kyv
