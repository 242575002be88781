/*
 * Tests TextBox, FormDialog and own_visible from the controls header. TextBox is checked for its
 * character filter, its typing limit and key swallowing, each driven by synthetic key events and
 * by pastes from the clipboard. FormDialog is checked for the order of its activate, query-unload
 * and unload handlers. test::ScriptedUi answers modal dialogs by object name, so no window waits
 * for a user.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>

#include "support/qt_printers.h"
#include "support/scripted_ui.h"
#include "widgets/controls.h"

namespace kyv {
namespace {

// Sends the key straight to the widget, which needs no focus, with text carrying the typed
// character.
void type(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, m, text);
    QApplication::sendEvent(w, &e);
}

TEST(Forms, TextBoxFilterHoldsForTypedAndPastedText) {
    TextBox box;
    // The filter receives each character code and keeps it when it returns true.
    box.char_filter = [](int code) { return code < 32 || (code >= '0' && code <= '9'); };
    int changes = 0;
    box.on_change = [&] { ++changes; };
    type(&box, Qt::Key_1, QStringLiteral("1"));
    type(&box, Qt::Key_A, QStringLiteral("a"));
    type(&box, Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(box.text(), QStringLiteral("12"));
    type(&box, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(box.text(), QStringLiteral("1"));

    QApplication::clipboard()->setText(QStringLiteral("3x4\t5\r\n6"));
    box.paste();
    // Only the digits of the paste are kept, and "3456" follows the existing "1".
    EXPECT_EQ(box.text(), QStringLiteral("13456"));
    QApplication::processEvents();
    // The cursor is checked only after pending events have run. It then stands after the pasted
    // text, at 1 + 4 = 5.
    EXPECT_EQ(box.cursorPosition(), 5);
    // Pasted in the middle: only what came in is filtered.
    box.setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("-7-"));
    box.paste();
    EXPECT_EQ(box.text(), QStringLiteral("173456"));
    QApplication::processEvents();
    // At position 1, "-7-" is filtered down to "7", which is inserted there, leaving the cursor at
    // 2.
    EXPECT_EQ(box.cursorPosition(), 2);
    // Text set from code is taken as it is.
    box.setText(QStringLiteral("a,b"));
    EXPECT_EQ(box.text(), QStringLiteral("a,b"));
    EXPECT_GT(changes, 0);
}

TEST(Forms, TextBoxTypingLimitHoldsForTypingAndPastingOnly) {
    TextBox box;
    box.set_typing_limit(4);
    for (QChar c : QStringLiteral("12345")) type(&box, 0, QString(c));
    EXPECT_EQ(box.text(), QStringLiteral("1234"));
    type(&box, Qt::Key_Backspace, QStringLiteral("\b"));
    box.setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    box.paste();
    // Typing stops at "1234", Backspace leaves "123", and only one of "abc" fits at position 1,
    // giving "1a23".
    EXPECT_EQ(box.text(), QStringLiteral("1a23"));
    // Text set from code keeps its length; typing adds nothing to it.
    box.setText(QStringLiteral("abcdefg"));
    EXPECT_EQ(box.text(), QStringLiteral("abcdefg"));
    box.end(false);
    type(&box, 0, QStringLiteral("h"));
    box.paste();
    EXPECT_EQ(box.text(), QStringLiteral("abcdefg"));
}

TEST(Forms, TextBoxKeyPressCanSwallowAKey) {
    TextBox box;
    int enters = 0;
    // Setting the key to 0 swallows it, so the Return (code 13) never reaches the text.
    box.on_key_press = [&](int& key) {
        if (key == 13) {
            ++enters;
            key = 0;
        }
    };
    box.setText(QStringLiteral("ab"));
    type(&box, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(box.text(), QStringLiteral("ab"));
}

TEST(Forms, OwnVisibleFlagIgnoresTheContainer) {
    QWidget frame;
    QLabel child(&frame);
    frame.hide();
    // own_visible follows the child's own hidden flag. The frame is hidden, so isVisible stays
    // false even after show().
    EXPECT_TRUE(own_visible(&child));
    child.hide();
    EXPECT_FALSE(own_visible(&child));
    child.show();
    EXPECT_TRUE(own_visible(&child));
    EXPECT_FALSE(child.isVisible());
}

TEST(Forms, DialogActivatesOnShowAndAfterAChildWindow) {
    test::ScriptedUi ui;
    FormDialog form;
    QStringList events;
    form.on_activate = [&] { events << QStringLiteral("activate"); };
    bool allow_close = false;
    form.on_query_unload = [&] {
        events << QStringLiteral("query");
        return allow_close;
    };
    form.on_unload = [&] { events << QStringLiteral("unload"); };
    form.show();
    QDialog child;
    child.setObjectName(QStringLiteral("child"));
    ui.expect_modal(QStringLiteral("child"), [&](QDialog&) {
        events << QStringLiteral("child");
        return 1;
    });
    // Returning from the child dialog raises Activate a second time, which accounts for the second
    // "activate" in the event list.
    EXPECT_EQ(form.show_child(child), 1);
    form.unload();  // refused
    EXPECT_FALSE(form.unloaded());
    allow_close = true;
    // close() asks on_query_unload again and, now allowed, unloads. This yields the second "query"
    // and the "unload".
    form.close();
    EXPECT_TRUE(form.unloaded());
    form.unload();  // closed already: nothing runs
    EXPECT_EQ(events, QStringList({"activate", "child", "activate", "query", "query", "unload"}));
}

TEST(Forms, ShowModalUnloadsAWindowThatWasNotClosed) {
    test::ScriptedUi ui;
    FormDialog form;
    form.setObjectName(QStringLiteral("form"));
    int unloads = 0;
    form.on_unload = [&] { ++unloads; };
    // The scripted answer returns 0 without closing the form, yet show_modal still unloads it
    // exactly once.
    ui.expect_modal(QStringLiteral("form"), [](QDialog&) { return 0; });
    form.show_modal();
    EXPECT_TRUE(form.unloaded());
    EXPECT_EQ(unloads, 1);
}

}  // namespace
}  // namespace kyv
