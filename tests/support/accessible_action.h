// Working a control as assistive technology does: through the actions of
// its accessible interface ("Press", "Toggle").
#pragma once

#include <gtest/gtest.h>
#include <QAccessible>
#include <QWidget>

namespace kyv::test {

inline void accessible_action(QWidget* control, const QString& action) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(control);
    ASSERT_TRUE(i && i->actionInterface()) << control->objectName().toStdString();
    ASSERT_TRUE(i->actionInterface()->actionNames().contains(action))
        << control->objectName().toStdString() << " has no action " << action.toStdString();
    i->actionInterface()->doAction(action);
}

// A check box ticked or cleared with its "Toggle" action.
inline void accessible_toggle(QWidget* control) {
    accessible_action(control, QAccessibleActionInterface::toggleAction());
}

}  // namespace kyv::test
