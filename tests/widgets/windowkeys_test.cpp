// The window rule for Enter and Escape on a small window of two buttons
// (the first one "All", as in the transfer window), a text box and a check
// box.
#include "widgets/windowkeys.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <map>

#include "support/bridge_view.h"
#include "support/real_boxes.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

struct Window {
    explicit Window(Qt::WindowFlags flags = Qt::Dialog) {
        dialog.setWindowFlags(flags);
        auto* column = new QVBoxLayout(&dialog);
        all = new QPushButton(QStringLiteral("All"), &dialog);
        box = new TextBox(&dialog);
        tick = new QCheckBox(QStringLiteral("Frequencies"), &dialog);
        cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
        for (QWidget* w : std::initializer_list<QWidget*>{all, box, tick, cancel})
            column->addWidget(w);
        for (QPushButton* b : {all, cancel}) {
            QObject::connect(b, &QPushButton::clicked, &dialog,
                             [this, b] { pressed << b->text(); });
        }
        set_window_keys(&dialog);
    }
    void show() {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
    }
    void key(QWidget* target, int k) {
        target->setFocus();
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier,
                        k == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QApplication::sendEvent(target, &press);
    }

    FormDialog dialog;
    QPushButton* all;
    TextBox* box;
    QCheckBox* tick;
    QPushButton* cancel;
    QStringList pressed;
};

TEST(WindowKeysRule, EnterPressesOnlyTheFocusedButton) {
    Window w;
    // A button added after the window was built is no default either.
    auto* late = new QPushButton(QStringLiteral("Late"), &w.dialog);
    w.dialog.layout()->addWidget(late);
    w.show();
    for (QPushButton* b : {w.all, w.cancel, late}) {
        EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
    }
    const struct {
        const char* where;
        QWidget* target;
        QStringList pressed;
    } cases[] = {
        {"text box", w.box, {}},
        {"check box", w.tick, {}},
        {"the window", &w.dialog, {}},
        {"focused All", w.all, {"All"}},
        {"focused Cancel", w.cancel, {"Cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        w.pressed.clear();
        w.key(c.target, Qt::Key_Return);
        EXPECT_EQ(w.pressed, c.pressed);
        EXPECT_FALSE(w.tick->isChecked());
        EXPECT_TRUE(w.dialog.isVisible());
    }
    // A button that took the focus once did not become the default.
    w.pressed.clear();
    w.key(w.box, Qt::Key_Enter);
    EXPECT_TRUE(w.pressed.isEmpty());
    EXPECT_FALSE(w.all->isDefault());
}

TEST(WindowKeysRule, EscapeStandsForTheCancelButtonOrTheCloseBox) {
    const Qt::WindowFlags with_close_box =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    const Qt::WindowFlags without_close_box =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    const struct {
        const char* window;
        Qt::WindowFlags flags;
        bool named_cancel;
        std::function<void(Window&)> prepare;
        QStringList pressed;
        bool closes;
    } cases[] = {
        {"cancel button", without_close_box, true, {}, {"Cancel"}, false},
        {"cancel button and close box", with_close_box, true, {}, {"Cancel"}, false},
        {"disabled cancel button",
         with_close_box,
         true,
         [](Window& w) { w.cancel->setEnabled(false); },
         {},
         false},
        {"hidden cancel button",
         with_close_box,
         true,
         [](Window& w) { w.cancel->hide(); },
         {},
         false},
        {"close box only", with_close_box, false, {}, {}, true},
        {"desktop's own frame", Qt::Dialog, false, {}, {}, true},
        {"neither", without_close_box, false, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        Window w(c.flags);
        if (c.named_cancel) set_cancel_button(&w.dialog, w.cancel);
        if (c.prepare) c.prepare(w);
        int unloads = 0;
        w.dialog.on_unload = [&] { ++unloads; };
        w.show();
        w.key(w.box, Qt::Key_Escape);
        EXPECT_EQ(w.pressed, c.pressed);
        // Closing takes the close box's road: the window unloads.
        EXPECT_EQ(w.dialog.isVisible(), !c.closes);
        EXPECT_EQ(unloads, c.closes ? 1 : 0);
        EXPECT_FALSE(w.tick->isChecked());
    }
}

// Escape as the keyboard gives it (with its character, 27) reaches the
// window rule from every control, also from those that filter the keys
// typed into them or take every key themselves: it is no character for a
// filter nor a key of a grid.
TEST(WindowKeysRule, EscapeFromControlsThatTakeKeysThemselves) {
    const struct {
        const char* control;
        std::function<QWidget*(QWidget&)> build;
    } controls[] = {
        {"text box", [](QWidget& w) { return new TextBox(&w); }},
        {"text box that lets only digits in",
         [](QWidget& w) {
             auto* b = new TextBox(&w);
             b->char_filter = [](int code) { return code >= '0' && code <= '9'; };
             return b;
         }},
        {"text box that swallows every key",
         [](QWidget& w) {
             auto* b = new TextBox(&w);
             b->on_key_press = [](int& code) { code = 0; };
             return b;
         }},
        {"grid",
         [](QWidget& w) {
             auto* g = new FlexGrid(&w);
             g->set_rows(3);
             g->set_cols(3);
             return g;
         }},
        {"drop-down list", [](QWidget& w) { return new ListCombo(&w); }},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control);
        Window w;
        QWidget* control = c.build(w.dialog);
        w.dialog.layout()->addWidget(control);
        set_cancel_button(&w.dialog, w.cancel);
        w.show();
        control->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier,
                        QString(QChar(char16_t{27})));
        QApplication::sendEvent(control, &press);
        EXPECT_EQ(w.pressed, QStringList({"Cancel"}));
        if (auto* box = qobject_cast<QLineEdit*>(control)) {
            EXPECT_EQ(box->text(), QString());
        }
    }
}

// A button that disables itself (or whose frame is disabled) hands the focus
// to the control the window names for it; without one the focus goes on as
// Qt moves it, but never to the cancel button and never nowhere. The move
// comes after Qt's own: the last focus change assistive technology hears of
// names the control that has the focus.
TEST(WindowKeysRule, TheFocusOfADisabledButtonGoesWhereItIsUseful) {
    const struct Case {
        const char* what;
        bool named;          // the box is named as the control to go to
        bool frame;          // the frame around "All" is disabled instead
        const char* before;  // the control after "All" in the window, "" none
        const char* focus;   // where the focus goes
    } cases[] = {
        {"Qt's next control", false, false, "tick", "tick"},
        {"not the cancel button", false, false, "cancel", "box"},
        {"not nowhere", false, true, "tick", "box"},
        {"the named control", true, false, "tick", "box"},
        {"the named control from a frame", true, true, "cancel", "box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormDialog dialog;
        auto* column = new QVBoxLayout(&dialog);
        auto* box = new TextBox(&dialog);
        auto* frame = new QWidget(&dialog);
        auto* all = new QPushButton(QStringLiteral("All"), frame);
        (new QVBoxLayout(frame))->addWidget(all);
        auto* tick = new QCheckBox(QStringLiteral("Frequencies"), &dialog);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
        column->addWidget(box);
        column->addWidget(frame);
        if (QByteArray(c.before) == "tick") {
            column->addWidget(tick);
            column->addWidget(cancel);
        } else {
            QWidget::setTabOrder(all, cancel);
            QWidget::setTabOrder(cancel, tick);
            column->addWidget(cancel);
            column->addWidget(tick);
        }
        set_cancel_button(&dialog, cancel);
        if (c.named) set_focus_after_disable(&dialog, box);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        all->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), all);
        test::HeardFocus heard;
        (c.frame ? static_cast<QWidget*>(frame) : all)->setEnabled(false);
        QApplication::processEvents();
        const std::map<QByteArray, QWidget*> controls = {
            {"box", box}, {"tick", tick}, {"cancel", cancel}};
        EXPECT_EQ(QApplication::focusWidget(), controls.at(c.focus));
        EXPECT_TRUE(heard.last_is_focus()) << heard.names().join(u'\n').toStdString();
    }
}

// A real question asked from a button, answered Yes with the keyboard: once
// the box has closed the window's focus moves once, to where the answer
// leaves it. Back to the asking button while it is still usable; to the
// control the window names when the answer disabled it (never to the
// disabled button first); to where the caller moved it on.
TEST(WindowKeysRule, AfterAQuestionTheFocusMovesOnceWhereTheAnswerLeavesIt) {
    const struct Case {
        const char* what;
        bool disables;    // the answer disables the asking button
        bool moves_on;    // the caller moves the focus to the check box
        const char* heard;  // the one control heard in the window
    } cases[] = {
        {"the button stays usable", false, false, "All"},
        {"the button is disabled", true, false, "Frequencies"},
        {"the caller moves on", false, true, "Frequencies"},
        {"both", true, true, "Frequencies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::BoxUi ui;
        test::RealBoxes boxes;
        Window w;
        set_focus_after_disable(&w.dialog, w.tick);
        QObject::connect(w.all, &QPushButton::clicked, &w.dialog, [&] {
            if (ask_before_change(QStringLiteral("Sure?"), Buttons::YesNo) != Answer::Yes) return;
            if (c.moves_on) w.tick->setFocus(Qt::OtherFocusReason);
            if (c.disables) w.all->setEnabled(false);
        });
        w.show();
        ASSERT_TRUE(test::wait_active(&w.dialog));
        w.all->setFocus(Qt::TabFocusReason);
        boxes.answer(QStringLiteral("Sure?"), Answer::Yes);
        test::HeardFocus heard;
        test::keyboard(Qt::Key_Space, QStringLiteral(" "));
        ASSERT_TRUE(boxes.done());
        ASSERT_TRUE(test::wait_active(&w.dialog));
        QApplication::processEvents();
        const QStringList in_window = heard.names_in(&w.dialog);
        ASSERT_EQ(in_window.size(), 1) << heard.names().join(u'\n').toStdString();
        EXPECT_TRUE(in_window[0].contains(QLatin1String(c.heard))) << in_window[0].toStdString();
        EXPECT_TRUE(heard.last_is_focus()) << heard.names().join(u'\n').toStdString();
    }
}

}  // namespace
}  // namespace kyv
