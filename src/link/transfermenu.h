// The main window's scanner commands that open the transfer window, without
// the main window: each prepares what the transfer needs, shows the window
// and takes over what the window left in the tables. The command table (app/commands.cpp) binds
// them with the panel guard ("Not possible while Virtual Control is running") and the redraw of the
// grid around them; the main window then sets the scanner menu caption.
//
// - "&Read Data From Scanner" (`menread`, F5): `read_from_scanner`
// - "&Send Data To Scanner" (`memsend`, F6): `send_to_scanner`
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace kyv {

// Read Data From Scanner: asks to save unsaved data ("Data is not saved. Save
// it now?": Yes saves, Cancel stops), commits the grid, checks the table,
// draws the bank shown again (`commit_and_check`) and shows the transfer
// window in read mode. Afterwards the table is unnamed
// ("Untitled") and counts as changed, and when `synctagsr` is 1 the bank tags
// that a bank-tag read of this window took from the scanner replace the bank
// tags (an empty tag becomes " "). False when cancelled before the window
// opened.
bool read_from_scanner(QWidget* parent = nullptr);

// Send Data To Scanner: commits the grid, checks the table, runs
// `bandplan_check_all` when `upload_bandplan_check` is 1 and draws the bank shown again
// (`commit_and_check`), names what the check and the band-plan check
// changed, and shows the transfer window in send mode.
void send_to_scanner(QWidget* parent = nullptr,
                     const std::function<void()>& bandplan_check_all = {});

}  // namespace kyv
