// Where a dialog places itself when it loads, and its frame.
#pragma once

#include <QRect>

class QWidget;

namespace kyv {

// A dialog frame of fixed size with a close box and without minimise and
// maximise buttons.
void set_dialog_frame(QWidget* dialog);

// The primary screen's rectangle in pixels; 1024 x 768 when there is no
// screen.
QRect screen_rect();

// Lays the window out at its own size and moves it to the middle of the
// screen: left = (screen width - width) / 2, top = (screen height - height) / 2.
void centre_on_screen(QWidget& window);

// Moves the window, at the size it has, to the middle of the screen.
void move_to_screen_centre(QWidget& window);

// Keeps `window` above all others (flag -1) or not (any other flag).
int set_topmost(QWidget* window, int flag);

}  // namespace kyv
