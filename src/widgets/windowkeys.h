// Enter, Escape and the focus in the program's dialogs, one rule for every
// window:
//
// - Enter presses the push button that has the focus, the one the user
//   aimed at, and no other: no window has a default button (Qt would make
//   the first button of a dialog its automatic default, so that Enter in a
//   text box pressed it). A control that takes Enter itself (a grid, a box
//   that swallows it) keeps it.
// - Escape presses the window's cancel button when the window names one
//   (nothing while that button is hidden or disabled). Without a cancel
//   button it closes the window as its close box does, when it has one, and
//   does nothing in a window without a close box.
// - When the control that has the focus is disabled (a button that disables
//   itself while its work runs, or the frame around it), the focus goes to
//   the control the window names for it (`set_focus_after_disable`, the
//   control useful next: STOP while a transfer runs, the first box of a
//   table). Without one, or while that one cannot take it, the focus goes
//   on to the next control, as Qt moves it, except that it never lands on
//   the cancel button and is never left nowhere: then the first control of
//   the window that can take it gets it. The same holds while the window is
//   not the active one (a message box over it): the control named gets the
//   focus when the window is active again.
//   The focus moves on once Qt has told of its own move (assistive
//   technology then hears last of the control that has the focus). A window
//   that disables controls itself moves the focus off them first
//   (`leave_before_disable`), so that it is heard of once, where it ends.
// - A window opens with the focus on its first control, or on the control
//   it names for this (`set_opening_focus`); when the first is an option
//   button among others and another of them is chosen, on the chosen one.
//   No window opens on a button that cuts, deletes, clears or sends.
//
// Every program dialog takes the rule with `set_window_keys` when it is
// built (`FormDialog` does so for its windows); a window with a cancel
// button names it with `set_cancel_button`. Under the rule a dialog also
// names its unnamed controls after their labels each time it shows
// (`name_by_labels`, widgets/labelnames.h).
#pragma once

#include <vector>

class QAbstractButton;
class QDialog;
class QWidget;

namespace kyv {

// Puts `window` under the rule (again: nothing more happens).
void set_window_keys(QDialog* window);
// The button Escape presses (nullptr: none). Puts the window under the rule.
void set_cancel_button(QDialog* window, QAbstractButton* button);

// The control the focus goes to when the focused control of `window` is
// disabled (nullptr: none named). Puts the window under the rule.
void set_focus_after_disable(QDialog* window, QWidget* control);

// The control named with `set_focus_after_disable` (nullptr: none).
QWidget* focus_after_disable(QDialog* window);

// The control `window` opens with the focus on, when its first control is
// not where the user starts (a row of commands above the grid they work
// in). Puts the window under the rule.
void set_opening_focus(QDialog* window, QWidget* control);

// `controls` of `window` are about to be disabled: when the focus is on one
// of them (or inside one), it goes now to the control named with
// `set_focus_after_disable`, or else to the first control of the window
// outside them, as it would once they are disabled.
void leave_before_disable(QDialog* window, const std::vector<QWidget*>& controls);

// Whether the window has a close box in its title bar.
bool has_close_box(const QWidget* window);

}  // namespace kyv
