// How the main window opens and closes the control panel: the "Virtual
// Control" menu item (F12), its start-up timer, and the exit.
#pragma once

#include <functional>

class QWidget;

namespace kyv::panel {

class Lcd2;

// The "Virtual Control" item: while `vcm` is 0 the main window `main` is
// minimised (and given its state back when the panel closes); the panel
// opens modeless. When a panel is open already it is brought to the front.
// `closed` runs once the panel has closed (the main window starts its
// 3-second timer that clears `abort_flag`).
void open_panel(QWidget* main, std::function<void()> closed = {});

// Closes the panel, when one is open (the main window's exit).
void close_panel();

// The open panel, or nullptr.
Lcd2* open_panel_window();

}  // namespace kyv::panel
