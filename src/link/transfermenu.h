// The main window's scanner commands that open the transfer window, and the
// Virtual Control command, without the main window: each prepares what its
// Part of the work needs, shows its window and takes over what the window
// left in the tables. The command table (app/commands.cpp) binds them with
// the panel guard ("Not possible while Virtual Control is running") and the
// redraw of the grid around them; the main window then sets the scanner menu
// caption.
//
// - "&Read Data From Scanner" (`menread`, F5): `read_from_scanner`
// - "&Send Data To Scanner" (`memsend`, F6): `send_to_scanner`
// - "&Virtual Control" (`vc`, F12): `virtual_control`
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace kyv {

// Read Data From Scanner: asks to save unsaved data ("Data is not saved. Save
// it now?": Yes saves, Cancel stops), commits the grid, checks the table and
// shows the transfer window in read mode. Afterwards the table is unnamed
// ("Untitled") and counts as changed, and when `synctagsr` is 1 the bank tags
// that a bank-tag read of this window took from the scanner replace the bank
// tags (an empty tag becomes " "). False when cancelled before the window
// opened.
bool read_from_scanner(QWidget* parent = nullptr);

// Send Data To Scanner: commits the grid, checks the table, runs
// `bandplan_check_all` when `option3` is 1 and shows the transfer window in
// send mode.
void send_to_scanner(QWidget* parent = nullptr,
                     const std::function<void()>& bandplan_check_all = {});

// What Virtual Control needs of the main window and the panel.
struct PanelControl {
    // The panel window exists (it may be minimised or behind others).
    std::function<bool()> panel_exists;
    // Brings the existing panel to the front.
    std::function<void()> raise_panel;
    // Stores the main window's window state and minimises it.
    std::function<void()> minimise_main;
    // Shows the panel without waiting; its load sets `panel_open` to 1.
    std::function<void()> show_panel;
};

// Virtual Control (after the grid was committed with its undo copy): a panel
// that is open already is brought to the front and `panel_open` stays 1;
// otherwise the main window is minimised first when `vcm` is 0, or
// `panel_open` is set at once when `vcm` is 1, and the panel is shown.
void virtual_control(const PanelControl& panel);

}  // namespace kyv
