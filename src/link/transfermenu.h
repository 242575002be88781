// The main window's scanner commands that open a scanner window, without the
// main window: each does its guards and preparations, shows its window and
// takes over what the window left in the tables. The main window's handler
// then sets the scanner menu caption and redraws what it shows.
//
// - "&Read Data From Scanner" (`menread`, F5): `read_from_scanner`
// - "&Send Data To Scanner" (`memsend`, F6): `send_to_scanner`
// - "&Other Options" (`other82`): `other_options`
// - "&Virtual Control" (`vc`, F12): `virtual_control`
//
// Read, Send and Other Options refuse with "Not possible while Virtual
// Control is running" while the panel is open (`panel_open`).
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace kyv {

// Read Data From Scanner: asks to save unsaved data ("Data is not saved. Save
// it now?", Yes saves, Cancel stops), commits the grid, checks the table and
// shows the transfer window in read mode. Afterwards the table is unnamed
// ("Untitled") and counts as changed, and when `synctagsr` is 1 the bank tags
// that a bank-tag read of this window took from the scanner replace the bank
// tags (an empty tag becomes " "). The grid is redrawn (`hooks().show_bank`).
// False when refused or cancelled before the window opened.
bool read_from_scanner(QWidget* parent = nullptr);

// Send Data To Scanner: commits the grid, checks the table, runs
// `bandplan_check_all` when `option3` is 1, shows the transfer window in send
// mode and redraws the grid afterwards. False when refused.
bool send_to_scanner(QWidget* parent = nullptr,
                     const std::function<void()>& bandplan_check_all = {});

// Other Options: shows the general parameters window unless the panel is
// open. False when refused.
bool other_options(const std::function<void()>& show_general_parameters);

// What Virtual Control needs of the main window and the panel.
struct PanelControl {
    // Commits the grid and keeps the bank's undo copy.
    std::function<void()> save_undo_bank;
    // The panel window exists (it may be minimised or behind others).
    std::function<bool()> panel_exists;
    // Brings the existing panel to the front.
    std::function<void()> raise_panel;
    // Stores the main window's window state and minimises it.
    std::function<void()> minimise_main;
    // Shows the panel without waiting; its load sets `panel_open` to 1.
    std::function<void()> show_panel;
};

// Virtual Control: commits the grid with its undo copy; a panel that is open
// already is brought to the front (`panel_open` stays 1); otherwise the main
// window is minimised first when `vcm` is 0, or `panel_open` is set at once
// when `vcm` is 1, and the panel is shown.
void virtual_control(const PanelControl& panel);

}  // namespace kyv
