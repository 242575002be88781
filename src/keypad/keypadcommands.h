// The keypad windows, one row each in `keypad_windows()`: the menu line that
// opens the window (its item and caption), the window, the function that
// shows it modally through the UI service, and its buttons that talk to the
// scanner.
//
//   scanner "Priority Channels" (mnu_prioch)        prio
//   scanner "&Other Options" (other82)              bc780set
//   scanner "&Easy program" (setdelay)              easyprog
//   Search "&Range Editor" (redit)                  sevent
//   Search "Search Range &Extender" (sextend_item)  sextend
//
// The row is the only door to its window: the functions that show the
// windows are this table's own, and the main window's menu table
// (app/commands.cpp, `keypad_line`) makes each keypad menu line from the row
// of its item, caption and handler included, so a keypad line cannot stand
// in the menus without its row. The menu table keeps where the line stands
// and its wrapping: the range editor and the general parameters with the
// panel guard (they refuse while the virtual control panel is open), the
// others without: they open then too, and say that their port is held.
// None of these windows changes the channels of the main grid, so no redraw
// follows.
//
// A window added here (with its line in the menu table) is walked by the
// every-command test, which presses its buttons that talk to the scanner
// against the simulator; the keypad menu test fails for a keypad window a
// menu item opens without a row.
#pragma once

#include <span>
#include <string_view>

class QWidget;

namespace kyv {

// One keypad window: the menu item that opens it and the item's caption, the
// window's object name, the function that shows it, and the object names of
// its buttons that talk to the scanner, in the order a user presses them (a
// read before a send).
struct KeypadWindowRow {
    const char* item;
    const char* caption;
    const char* window;
    void (*show)(QWidget* parent);
    std::span<const char* const> talk;
};

// Every keypad window, in the order of the menus.
std::span<const KeypadWindowRow> keypad_windows();

// The row of the menu item `item`, or none.
const KeypadWindowRow* keypad_window_of(std::string_view item);

}  // namespace kyv
