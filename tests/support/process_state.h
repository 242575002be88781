// What one test leaves in the test program's process never reaches the next:
// the test program puts the process-wide state back before every test (before
// its fixture is made, so after the fixture of the test before it is gone),
// whatever the test's fixture, and whichever tests share a process
// (tests/main.cpp installs the listener that does it). A new process-wide value of the
// program (a table, a seam, a registration, a cache a test may change) gets
// its line in `reset_process_state`.
//
// When a test fails, the test program names at its end the commands that
// run it again alone and after the tests that ran before it in the same
// process, and the command that runs that whole process again, so that a
// failure that depends on its neighbours can be reproduced from the output
// of the run.
#pragma once

#include <gtest/gtest.h>

namespace kyv::test {

// The program's process-wide state as a fresh process has it: the tables,
// the hooks, the command services, the transfer window's form, an open undo
// step and the Applies kept, the rows a test added to the command, kinds
// and settings tables, every replaced system service (clock, dialogs,
// ports, sound input, printing, the desktop opener, the folders, the file
// layer's faults, hooks and source), the system printer's settings, the
// windows left open, the clipboard, the wait cursor, and the run's own home
// folders (emptied), the environment, working folder and file mask as the
// run found them. The transfer window's trunk kinds stay registered, as in
// the program.
void reset_process_state();

// Called by tests/main.cpp before the application object is made: makes the
// run's own home folders (cache, settings and data under a temporary folder,
// named in XDG_CACHE_HOME, XDG_CONFIG_HOME and XDG_DATA_HOME), which every
// reset empties, and notes the command line for the rerun commands.
void prepare_process_state(int argc, char** argv);
// The listener that resets before every test and names the
// commands that rerun a failed test; it notes the environment, working
// folder and file mask that every reset puts back as they are when it is
// made (after the application object).
::testing::TestEventListener* make_process_state_listener();

}  // namespace kyv::test
