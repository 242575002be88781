// While a modal window is open, the windows under it act on nothing: Qt
// keeps the keyboard and the mouse from them, and what assistive technology
// reaches through the desktop's bridge (the menu items, the toolbar buttons,
// the bank tabs) offers no action and does nothing when told to act. The
// modal window itself acts as before, and so do the windows once it has
// closed.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include "app/mainwindow_fixture.h"
#include "support/bridge_view.h"
#include "support/real_boxes.h"
#include "widgets/tabstrip.h"

namespace kyv {
namespace {

// The items of the menus as the bridge finds them, walking down from the
// menu bar.
void menu_items(QAccessibleInterface* i, QList<QAccessibleInterface*>& out, int depth = 0) {
    if (!i || depth > 8) return;
    if (i->role() == QAccessible::MenuItem) out << i;
    for (int c = 0; c < i->childCount(); ++c) menu_items(i->child(c), out, depth + 1);
}

QAccessibleInterface* item_named(const QList<QAccessibleInterface*>& items, const QString& name) {
    for (QAccessibleInterface* i : items)
        if (i->text(QAccessible::Name) == name) return i;
    return nullptr;
}

class ModalWindows : public test::MainWindowTest {};

TEST_F(ModalWindows, TheWindowsUnderAModalWindowActOnNothingThroughTheBridge) {
    ASSERT_NE(start(), nullptr);
    window->show();
    QApplication::setActiveWindow(window.get());
    test::BoxUi box_ui;
    test::RealBoxes boxes;
    boxes.decline_all();

    QList<QAccessibleInterface*> items;
    menu_items(QAccessible::queryAccessibleInterface(window->menuBar()), items);
    ASSERT_GT(items.size(), 50);
    // The items the keyboard cannot reach under a modal window, but the
    // bridge could: the windows they open would open on top.
    const QStringList openers = {QStringLiteral("Read Data From Scanner"),
                                 QStringLiteral("Send Data To Scanner"),
                                 QStringLiteral("Priority Channels"),
                                 QStringLiteral("Other Options")};
    for (const QString& name : openers) {
        QAccessibleInterface* item = item_named(items, name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        EXPECT_TRUE(test::bridge_actions(item).contains(QAccessibleActionInterface::pressAction()))
            << name.toStdString();
    }
    QList<QToolButton*> buttons;
    for (QToolButton* b : window->findChildren<QToolButton*>())
        if (b->isVisible() && b->isEnabled() && b->defaultAction()) buttons << b;
    ASSERT_FALSE(buttons.isEmpty());
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(window->tabbed1);
    ASSERT_TRUE(tabs && tabs->child(1));
    EXPECT_FALSE(test::bridge_actions(tabs->child(1)).isEmpty());

    QStringList acting, acted;
    int modal_controls_acting = 0;
    test::WhenModal easy_fill(QStringLiteral("easy2"), [&](QWidget& easy) {
        for (QAccessibleInterface* item : items) {
            if (!test::bridge_actions(item).isEmpty()) acting << item->text(QAccessible::Name);
        }
        for (QToolButton* b : buttons) {
            if (!test::bridge_actions(b).isEmpty()) acting << b->text();
        }
        if (!test::bridge_actions(tabs->child(1)).isEmpty()) acting << QStringLiteral("tab 2");
        // Told to act all the same, they do nothing.
        for (const QString& name : openers) {
            if (test::bridge_do(item_named(items, name), QAccessibleActionInterface::pressAction()))
                acted << name;
        }
        for (QToolButton* b : buttons) {
            if (test::bridge_do(b, QAccessibleActionInterface::pressAction())) acted << b->text();
        }
        test::bridge_do(tabs->child(1), QAccessibleActionInterface::pressAction());
        if (window->tabbed1->tab() != 0) acted << QStringLiteral("tab 2");
        // The modal window's own controls act.
        for (QPushButton* b : easy.findChildren<QPushButton*>())
            if (b->isVisible() && !test::bridge_actions(b).isEmpty()) ++modal_controls_acting;
        easy.close();
    });
    choose("tabeasy");
    EXPECT_TRUE(easy_fill.done());
    EXPECT_TRUE(easy_fill.faults.isEmpty()) << easy_fill.faults.join(u'\n').toStdString();
    EXPECT_TRUE(acting.isEmpty()) << acting.join(u'\n').toStdString();
    EXPECT_TRUE(acted.isEmpty()) << acted.join(u'\n').toStdString();
    EXPECT_GT(modal_controls_acting, 0);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();

    // Closed, the window under it acts again.
    for (const QString& name : openers)
        EXPECT_FALSE(test::bridge_actions(item_named(items, name)).isEmpty()) << name.toStdString();
    EXPECT_FALSE(test::bridge_actions(tabs->child(1)).isEmpty());
}

}  // namespace
}  // namespace kyv
