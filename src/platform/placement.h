// Where a dialog places itself when it loads.
#pragma once

class QWidget;

namespace kyv {

// Lays the window out at its own size and moves it to the middle of the
// screen: left = (screen width - width) / 2, top = (screen height - height) / 2.
void centre_on_screen(QWidget& window);

// Moves the window, at the size it has, to the middle of the screen.
void move_to_screen_centre(QWidget& window);

}  // namespace kyv
