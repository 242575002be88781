// The accessibility audit of the tests: what assistive technology or the
// keyboard cannot use in a window, and which objects tell assistive
// technology they have the focus while they do not. The window walks
// (support/window_walk.h) and the tests of the controls run it.
#pragma once

#include <QStringList>

class QWidget;

namespace kyv {

// The controls of `window` that assistive technology or the keyboard cannot
// use, one line each, as the window shows now (hidden controls and pages
// are left out):
// - the window, a shown interactive control (by its accessible role:
//   buttons, check and option buttons, text boxes, lists, grids, tab strips,
//   sliders, scroll bars, dials), the text field of a combo box or a shown
//   progress bar without an accessible name;
// - a part of a control that assistive technology meets below it (a
//   drop-down list's list and text field, a tab strip's body) without a
//   name;
// - shown controls, or their parts, that share one name (a user could not
//   tell them apart);
// - a list, text box or combo box whose name is its value (a name says what
//   the control holds, the value what is in it);
// - an enabled one that the Tab key does not reach, unless a keyboard
//   shortcut or a menu command does what it does (a button with a mnemonic,
//   a route set with `set_keyboard_route`) or it is an option button of an
//   exclusive group whose checked button Tab reaches (the arrow keys move
//   within the group);
// - a control of the program's own classes that speaks no role of its own
//   (assistive technology sees a bare pane);
// - a shown control, text or container of controls that assistive
//   technology does not meet walking down from the window's interface, as
//   a screen reader or a driver on the accessibility bus finds controls;
// - a hidden list, or an item of one, that tells it shows.
// The widgets inside compound controls (a list's scroll bars, a combo box's
// text field) are looked at only as the parts their control shows (above).
QStringList accessibility_faults(const QWidget& window);

// The objects of the shown windows that tell assistive technology they have
// the keyboard focus while another control has it (a grid's current cell in
// a window behind a dialog), one line each, and a line for more than one
// object saying so at once. Only the control with the focus (or its current
// tab, or the text field of a drop-down list that takes typing) may say so;
// a list or grid with the focus speaks together with its current item, which
// it manages.
QStringList focus_faults();

}  // namespace kyv
