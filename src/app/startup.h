// The program's start: the main window is created, its load handler runs
// (with the splash and the settings) and the window is shown.
#pragma once

#include <memory>

namespace kyv {

class MemTab;

// The shown main window, or nothing when the program must end before any
// window shows (a bad port in com250.ini, after its message).
std::unique_ptr<MemTab> start_main_window();

}  // namespace kyv
