// The main-window commands that open the keypad tools, one entry function
// each; every window is shown modally through the UI service.
//
//   Search "&Range Editor" (redit)            show_range_editor
//   scanner "&Other Options" (other82)        show_general_parameters
//   scanner "Priority Channels" (mnu_prioch)  show_priority_channels
//   scanner "&Easy program" (setdelay)        show_easy_program
//   Search "Search Range &Extender"           show_search_extender
//     (sextend_item)
//
// The command table (app/commands.cpp) binds them: the range editor and the
// general parameters with its panel guard (they refuse while the virtual
// control panel is open), the others without: they open then too, and say
// that their port is held. None of these windows changes the channels of the
// main grid, so no redraw follows.
//
// `keypad_windows()` lists the same windows as a table: a window added
// there (with its menu line) is walked by the every-command test, which
// presses its buttons that talk to the scanner against the simulator.
#pragma once

#include <span>

class QWidget;

namespace kyv {

// One keypad window: the menu item that opens it (its line in
// app/commands.cpp), the window's object name, the function that shows it,
// and the object names of its buttons that talk to the scanner, in the
// order a user presses them (a read before a send).
struct KeypadWindowRow {
    const char* item;
    const char* window;
    void (*show)(QWidget* parent);
    std::span<const char* const> talk;
};

// Every keypad window, in the order of the menus.
std::span<const KeypadWindowRow> keypad_windows();

void show_range_editor(QWidget* parent = nullptr);
void show_general_parameters(QWidget* parent = nullptr);
void show_priority_channels(QWidget* parent = nullptr);
void show_easy_program(QWidget* parent = nullptr);
void show_search_extender(QWidget* parent = nullptr);

}  // namespace kyv
