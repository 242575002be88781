// The control panel's tools of kyv250_bench (panel_tools.cpp).
#pragma once

namespace kyv::bench {

// Polls the simulator for `seconds` in real time; prints polls per second
// and this process's CPU use.
int panel_polling(int argc, char** argv, double seconds);
// Saves a screenshot of the panel of each model into `folder` (a
// QApplication must exist).
int panel_screenshots(const char* folder);

}  // namespace kyv::bench
