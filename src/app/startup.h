// The program's start: the process is set up for writing files, the folder
// for the settings and files is made (or named when it cannot be made or
// written) and taken for this run (a second start on a folder that a
// running KYV250 holds calls that one to the front, is told so and ends,
// writing nothing there), what
// saves that an earlier run cut off left is settled (what the program can
// prove it made and that holds nothing of its own goes; what may hold the
// only copy of something is named), then the main window is created, its
// load handler runs (with the splash and the settings) and the window is
// shown.
#pragma once

#include <memory>

namespace kyv {

class MemTab;

// Settles what saves that the end of an earlier run cut off left (see
// `settle_interrupted_saves`; the lists beside the files of the folders of
// `start_folders` too): the kept copies of old contents of a cut-off file
// (with every name that leads to it, or that none does now), the temporary
// files that hold the only copy of a save (with what stands under the
// file's name now) and the records of saves whose folder is not there now,
// or cannot be entered now, are named in one message, with what becomes of
// them; the user may delete the kept copies (`tell_interrupted_saves`).
void tidy_interrupted_saves();

// The shown main window, or nothing when the program must end before any
// window shows (a bad port in com250.ini, another KYV250 running on the
// program folder, after its message). The program folder is held for this
// run while the window lives.
std::unique_ptr<MemTab> start_main_window();

}  // namespace kyv
