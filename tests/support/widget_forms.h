// Forms for the tests of the accessibility layer: controls put at given
// places of a window (naming by labels goes by where a label stands), and
// the accessible interface of an object and the names of its actions.
#pragma once

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace kyv::test {

inline QAccessibleInterface* iface(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

inline QStringList action_names(QAccessibleInterface* i) {
    QAccessibleActionInterface* a = i ? i->actionInterface() : nullptr;
    return a ? a->actionNames() : QStringList();
}

template <class W>
W* place(W* w, int x, int y, int width = 100, int height = 22) {
    w->setGeometry(x, y, width, height);
    return w;
}

inline QLabel* label(QWidget& parent, const char* text, int x, int y, int width = 100) {
    return place(new QLabel(QString::fromLatin1(text), &parent), x, y, width);
}

inline QLineEdit* box(QWidget& parent, int x, int y, int width = 100) {
    return place(new QLineEdit(&parent), x, y, width);
}

}  // namespace kyv::test
