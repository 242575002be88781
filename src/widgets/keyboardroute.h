// The keys that do what a control does that the Tab key does not reach (a
// toolbar button, a control worked by keys inside another): the windows
// set them, and the accessibility audit of the tests
// (tests/support/accessibility_audit.h) takes such a control as reached.
#pragma once

#include <QString>

class QAction;
class QObject;

namespace kyv {

// Tells how the keyboard reaches what `control` does (the control, or a tool
// button's action): `route`, a menu item or an action with a shortcut (the
// audit finds it in a menu or by its shortcut), or `keys`, the words that
// say which keys do it ("Space in the grid").
void set_keyboard_route(QObject* control, QAction* route);
void set_keyboard_route(QObject* control, const QString& keys);

// What `set_keyboard_route` set for `control`: the action (nullptr for
// none) and the keys (empty for none).
QAction* keyboard_route_action(const QObject* control);
QString keyboard_route_keys(const QObject* control);

}  // namespace kyv
