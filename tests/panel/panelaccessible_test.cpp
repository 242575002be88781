// The control panel's drawn controls as assistive technology and keyboard
// users meet them: role, name, value and actions through Qt's
// accessibility interface, and that an action, or a key of the keyboard,
// sends the scanner what a click with the mouse sends and leaves the panel
// in the state the click leaves it in.
#include "panel/panelaccessible.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>
#include <stdexcept>
#include <vector>

#include "memory/tables.h"
#include "panel/lcd2.h"
#include "panel/panel_support.h"
#include "panel/panelwidgets.h"
#include "panel/replies.h"
#include "platform/timer.h"
#include "support/bridge_view.h"
#include "support/fake_serial_port.h"
#include "support/fixture.h"
#include "support/widget_forms.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv::panel {
namespace {

using test::FakePortFactory;
using test::FakeSerialPort;
using test::action_names;
using test::iface;

void send_mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button) {
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void click_widget(QWidget* w, Qt::MouseButton b = Qt::LeftButton) {
    send_mouse(w, QEvent::MouseButtonPress, b);
    send_mouse(w, QEvent::MouseButtonRelease, b);
}
void double_click_widget(QWidget* w) {
    click_widget(w);
    send_mouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton);
    send_mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton);
}
void key_event(QWidget* w, QEvent::Type type, int key, bool repeat = false) {
    const QString text = key == Qt::Key_Space    ? QStringLiteral(" ")
                         : key == Qt::Key_Return ? QStringLiteral("\r")
                                                 : QString();
    QKeyEvent e(type, key, Qt::NoModifier, text, repeat);
    QApplication::sendEvent(w, &e);
}
void press_key(QWidget* w, int k) {
    key_event(w, QEvent::KeyPress, k);
    key_event(w, QEvent::KeyRelease, k);
}
void context_menu_key(QWidget* w) {
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(1, 1), w->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(w, &e);
}

const QString kPress = QAccessibleActionInterface::pressAction();
const QString kToggle = QAccessibleActionInterface::toggleAction();
const QString kIncrease = QAccessibleActionInterface::increaseAction();
const QString kDecrease = QAccessibleActionInterface::decreaseAction();
const QString kFocus = QAccessibleActionInterface::setFocusAction();
const QString kHold = QStringLiteral("Hold");

class PanelAccessibleTest : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        cfg().port = 1;
        cfg().baud = 19200;
        cfg().delay1 = 50;
        // The interfaces are asked for; nothing listens to their events.
        QAccessible::setActive(true);
    }
    void TearDown() override {
        QAccessible::setActive(false);
        for (const Panel& p : panels_) delete p.window;
        AppTest::TearDown();
    }

    // A panel on its own fake port, identified as `model` and shown.
    Lcd2& open(const QString& model) {
        factory_.setup = [model](FakeSerialPort& p) {
            p.on_write = [&p, model](const QByteArray& b) {
                if (b == "SI\r\n") p.arrive("SI " + model.toLatin1() + "\r");
            };
        };
        auto* w = new Lcd2();
        panels_.push_back({w, factory_.ports.back()});
        EXPECT_TRUE(w->load());
        w->show();
        port(*w).written.clear();
        return *w;
    }
    FakeSerialPort& port(const Lcd2& w) {
        for (const Panel& p : panels_)
            if (p.window == &w) return *p.port;
        throw std::logic_error("not an open panel");
    }
    QByteArray take_written(const Lcd2& w) {
        const QByteArray written = port(w).written;
        port(w).written.clear();
        return written;
    }
    // The scanner's answer to the poll command awaited in `state`.
    void answer(Lcd2& w, i16 state, const QString& reply) {
        PanelEngine& e = w.engine();
        e.poll_state = state;
        e.reply_buffer.clear();
        port(w).arrive(reply.toLatin1());
        e.Timer10->fire();
        port(w).written.clear();
    }
    // The scan banks' row answers (banks 1 and 3 active): its labels take
    // clicks from then on.
    void scan_banks_answered(Lcd2& w) { answer(w, poll::kSb, QStringLiteral("SB AC\r")); }
    void close_panel(Lcd2& w) {
        std::erase_if(panels_, [&w](const Panel& p) { return p.window == &w; });
        delete &w;
    }

    FakePortFactory factory_;
    struct Panel {
        Lcd2* window;
        FakeSerialPort* port;
    };
    std::vector<Panel> panels_;
};

// What the panel holds that a click may change: the key lamps and held
// captions, the knob, its repeat timers and the bank and list labels.
QString panel_state(Lcd2& w) {
    QString s;
    for (PanelKey* k : w.Picture4) s += k->lit() ? u'L' : u'-';
    for (PanelKey* k : w.Picture7) s += k->pressed() ? u'P' : u'-';
    for (PanelKey* k : w.Picture9)
        if (k) s += k->pressed() ? u'P' : u'-';
    s += QStringLiteral(" knob %1 %2%3 ")
             .arg(w.engine().knob_angle())
             .arg(w.engine().Timer7->enabled())
             .arg(w.engine().Timer11->enabled());
    for (ToggleLabel* t : w.linkb1) s += t->colour() == kActiveColour ? u'+' : u'-';
    return s;
}

struct ControlKind {
    const char* kind;
    const char* model;
    std::function<QWidget*(Lcd2&)> control;
    QAccessible::Role role;
    QString name;
    QString value;
    QStringList actions;
    QString action;  // acted on
    // The same by the mouse, on the other panel.
    std::function<void(Lcd2&, QWidget*)> pointer;
    QByteArray sent;  // what both send
};

TEST_F(PanelAccessibleTest, EachControlKindSpeaksAndActsAsTheMouseDoes) {
    const auto left_click = [](Lcd2&, QWidget* c) { click_widget(c); };
    const ControlKind kinds[] = {
        {"upper key",
         "BC250D",
         [](Lcd2& w) { return w.Picture4[upper::kScan]; },
         QAccessible::Button,
         "SCAN",
         "unlit",
         {kPress, kFocus},
         kPress,
         left_click,
         "KEY01\r\n"},
        {"upper key with the model's caption",
         "UBC3300",
         [](Lcd2& w) { return w.Picture4[upper::kService]; },
         QAccessible::Button,
         "AIR/STEP",
         "unlit",
         {kPress, kFocus},
         kPress,
         left_click,
         "KEY10\r\n"},
        {"ATT, whose lamp the scanner's answer sets",
         "BC250D",
         [](Lcd2& w) { return w.Picture4[upper::kAtt]; },
         QAccessible::Button,
         "ATT",
         "unlit",
         {kPress, kFocus},
         kPress,
         left_click,
         "ATN\r\n"},
        {"Lock Out held (the right button)",
         "BC250D",
         [](Lcd2& w) { return w.Picture4[upper::kLockOut]; },
         QAccessible::Button,
         "Lock Out",
         "unlit",
         {kPress, kHold, kFocus},
         kHold,
         [](Lcd2&, QWidget* c) { click_widget(c, Qt::RightButton); },
         "KEY06H\r\n"},
        {"digit key",
         "BC250D",
         [](Lcd2& w) { return w.Picture7[7]; },
         QAccessible::Button,
         "7",
         "",
         {kPress, kFocus},
         kPress,
         left_click,
         "KEY02 7\r\n"},
        {"lower key, the model's command",
         "BC796D",
         [](Lcd2& w) { return w.Picture9[lower::kChFreq]; },
         QAccessible::Button,
         "CH/FREQ",
         "",
         {kPress, kFocus},
         kPress,
         left_click,
         "KEY14\r\n"},
        {"PRI held (the right button)",
         "BC785D",
         [](Lcd2& w) { return w.Picture9[lower::kPri]; },
         QAccessible::Button,
         "PRI",
         "",
         {kPress, kHold, kFocus},
         kHold,
         [](Lcd2&, QWidget* c) { click_widget(c, Qt::RightButton); },
         "KEY05H\r\n"},
        {"knob turned clockwise one step",
         "BC296D",
         [](Lcd2& w) { return w.Picture10; },
         QAccessible::Dial,
         "Tuning knob",
         "0",
         {kIncrease, kDecrease, kPress, kFocus},
         kIncrease,
         [](Lcd2& w, QWidget* c) {
             send_mouse(c, QEvent::MouseButtonPress, Qt::RightButton);
             w.engine().Timer7->fire();
             send_mouse(c, QEvent::MouseButtonRelease, Qt::RightButton);
         },
         "KEY15\r\n"},
        {"knob turned anticlockwise one step",
         "UBC3300",
         [](Lcd2& w) { return w.Picture10; },
         QAccessible::Dial,
         "Tuning knob",
         "0",
         {kIncrease, kDecrease, kPress, kFocus},
         kDecrease,
         [](Lcd2& w, QWidget* c) {
             send_mouse(c, QEvent::MouseButtonPress, Qt::LeftButton);
             w.engine().Timer11->fire();
             send_mouse(c, QEvent::MouseButtonRelease, Qt::LeftButton);
         },
         "KEY16\r\n"},
        {"knob pressed",
         "UBC3300",
         [](Lcd2& w) { return w.Picture10; },
         QAccessible::Dial,
         "Tuning knob",
         "0",
         {kIncrease, kDecrease, kPress, kFocus},
         kPress,
         [](Lcd2&, QWidget* c) { double_click_widget(c); },
         "KEY07H\r\n"},
        {"scan bank label",
         "BC250D",
         [](Lcd2& w) { return w.linkb1[kScanBankBase + 2]; },
         QAccessible::CheckBox,
         "Active Scanbanks 3",
         "active",
         {kToggle, kPress, kFocus},
         kToggle,
         [](Lcd2&, QWidget* c) { double_click_widget(c); },
         "SB A\r\n"},
        {"trunk list label",
         "BC250D",
         [](Lcd2& w) { return w.linkb1[34]; },
         QAccessible::CheckBox,
         "Bank 4: 5",
         "active",
         {kToggle, kPress, kFocus},
         kToggle,
         [](Lcd2&, QWidget* c) { double_click_widget(c); },
         ""},
    };
    for (const ControlKind& k : kinds) {
        SCOPED_TRACE(k.kind);
        Lcd2& by_action = open(QLatin1String(k.model));
        Lcd2& by_mouse = open(QLatin1String(k.model));
        for (Lcd2* w : {&by_action, &by_mouse}) {
            scan_banks_answered(*w);
            w->SSTab1->set_tab(k.control(*w)->parentWidget() == w->Picture8 ? 0 : 7);
        }
        QAccessibleInterface* e = iface(k.control(by_action));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->role(), k.role);
        EXPECT_EQ(e->text(QAccessible::Name), k.name);
        EXPECT_EQ(e->text(QAccessible::Value), k.value);
        EXPECT_EQ(action_names(e), k.actions);
        const QString before = panel_state(by_action);
        e->actionInterface()->doAction(k.action);
        k.pointer(by_mouse, k.control(by_mouse));
        EXPECT_EQ(take_written(by_action), k.sent);
        EXPECT_EQ(take_written(by_mouse), k.sent);
        EXPECT_EQ(panel_state(by_action), panel_state(by_mouse));
        if (k.role == QAccessible::CheckBox) {
            // The label turned inactive, and tells so.
            EXPECT_NE(panel_state(by_action), before);
            EXPECT_FALSE(e->state().checked);
            EXPECT_EQ(e->text(QAccessible::Value), QStringLiteral("inactive"));
        }
        if (k.role == QAccessible::Dial && k.action != kPress) {
            EXPECT_EQ(e->text(QAccessible::Value),
                      QString::number(k.action == kIncrease ? 25 : 360));
            EXPECT_EQ(e->valueInterface()->currentValue().toInt(),
                      k.action == kIncrease ? 25 : 360);
        }
        close_panel(by_action);
        close_panel(by_mouse);
    }
}

TEST_F(PanelAccessibleTest, DisplayAndMeterReadAsShown) {
    Lcd2& w = open(QStringLiteral("BC250D"));
    answer(w, poll::kLcd,
           test::lcd_reply(QStringLiteral("POLICE    301"), QStringLiteral(" 155.0125 FM"),
                           QStringLiteral("Bank  04"), {}));
    QAccessibleInterface* display = iface(w.Picture22);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->role(), QAccessible::StaticText);
    EXPECT_EQ(display->text(QAccessible::Name), QStringLiteral("Display"));
    const QString shown = QStringLiteral("POLICE    301\n 155.0125 FM\nBank  04\n");
    EXPECT_EQ(display->text(QAccessible::Value), shown);
    EXPECT_EQ(action_names(display), QStringList());
    // The desktop's accessibility bus carries no value text for static
    // text: its readers take the text through the text interface.
    QAccessibleTextInterface* text = display->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), shown.size());
    EXPECT_EQ(text->text(0, text->characterCount()), shown);
    EXPECT_EQ(text->text(14, 26), QStringLiteral(" 155.0125 FM"));

    // The meter shows while the squelch is open, with its bars.
    answer(w, poll::kSq4, QStringLiteral("SQ+\r"));
    answer(w, poll::kSg, QStringLiteral("S170\r"));
    ASSERT_TRUE(w.Picture11->isVisible());
    QAccessibleInterface* meter = iface(w.Picture11);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->role(), QAccessible::ProgressBar);
    EXPECT_EQ(meter->text(QAccessible::Name), QStringLiteral("Signal"));
    EXPECT_EQ(meter->text(QAccessible::Value), QStringLiteral("6"));
    ASSERT_NE(meter->textInterface(), nullptr);
    EXPECT_EQ(meter->textInterface()->text(0, meter->textInterface()->characterCount()),
              QStringLiteral("6"));
    // Read-only: nothing the desktop's bridge could offer to change it.
    EXPECT_EQ(meter->valueInterface(), nullptr);
    EXPECT_EQ(test::bridge_actions(meter), QStringList());
    answer(w, poll::kSq4, QStringLiteral("SQ-\r"));
    EXPECT_TRUE(meter->state().invisible);
}

// A key's name and lamp follow the scanner's mode, as its face does.
TEST_F(PanelAccessibleTest, KeyNamesAndLampsFollowTheMode) {
    Lcd2& w = open(QStringLiteral("BC796D"));
    QAccessibleInterface* scan = iface(w.Picture4[upper::kScan]);
    QAccessibleInterface* manual = iface(w.Picture4[upper::kManual]);
    answer(w, poll::kMd, QStringLiteral("MD12\r"));
    EXPECT_EQ(scan->text(QAccessible::Name), QStringLiteral("ID SCAN"));
    EXPECT_EQ(scan->text(QAccessible::Value), QStringLiteral("lit"));
    // The bus carries no value text for a button: the lamp is told in its
    // description, which screen readers speak after the name.
    EXPECT_EQ(scan->text(QAccessible::Description), QStringLiteral("lamp lit"));
    EXPECT_EQ(manual->text(QAccessible::Description), QStringLiteral("lamp unlit"));
    EXPECT_EQ(iface(w.Picture7[5])->text(QAccessible::Description), QString());
    answer(w, poll::kMd, QStringLiteral("MD22\r"));  // the scanner's menu
    EXPECT_EQ(manual->text(QAccessible::Name), QStringLiteral("EXIT MENU"));
    // Keys the menu hides offer nothing and do nothing.
    ASSERT_TRUE(w.Picture4[upper::kScan]->isHidden());
    EXPECT_TRUE(scan->state().invisible);
    EXPECT_FALSE(action_names(scan).contains(kPress));
    scan->actionInterface()->doAction(kPress);
    EXPECT_EQ(take_written(w), "");
}

TEST_F(PanelAccessibleTest, ControlsThatCannotBeClickedOfferNoAction) {
    Lcd2& w = open(QStringLiteral("BC785D"));
    w.SSTab1->set_tab(7);
    struct Case {
        const char* what;
        QWidget* control;
    } cases[] = {
        // The scan banks' row waits for the scanner's answer.
        {"scan bank label before the answer", w.linkb1[kScanBankBase]},
        // The BC785D has no LIGHT key and no knob.
        {"LIGHT", w.Picture9[lower::kLight]},
        {"knob", w.Picture10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QAccessibleInterface* e = iface(c.control);
        EXPECT_FALSE(action_names(e).contains(kPress));
        for (const QString& a : {kPress, kToggle, kIncrease, kHold})
            e->actionInterface()->doAction(a);
    }
    EXPECT_EQ(take_written(w), "");
    EXPECT_EQ(w.linkb1[kScanBankBase]->colour(), kActiveColour);
    EXPECT_EQ(w.engine().knob_angle(), 0);
}

// While a modal window is open over the panel, none of its controls offers
// an action, Qt's own (taking the focus) included, and none acts when told;
// once the window has closed they act again.
TEST_F(PanelAccessibleTest, ControlsUnderAModalWindowActOnNothing) {
    Lcd2& w = open(QStringLiteral("BC796D"));
    scan_banks_answered(w);
    w.SSTab1->set_tab(7);
    struct Case {
        const char* what;
        QWidget* control;
    } cases[] = {
        {"upper key", w.Picture4[upper::kLockOut]},
        {"lower key", w.Picture9[lower::kPri]},
        {"knob", w.Picture10},
        {"scan bank label", w.linkb1[kScanBankBase + 2]},
    };
    const QString before = panel_state(w);
    {
        QDialog modal;
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &modal);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            QAccessibleInterface* e = iface(c.control);
            EXPECT_EQ(action_names(e), QStringList());
            for (const QString& a : {kPress, kToggle, kIncrease, kDecrease, kHold, kFocus})
                e->actionInterface()->doAction(a);
            EXPECT_FALSE(c.control->hasFocus());
        }
        EXPECT_EQ(take_written(w), "");
        EXPECT_EQ(panel_state(w), before);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(action_names(iface(c.control)).isEmpty());
    }
}

// The mini window's "X" is a button whose action restores the panel, as its
// click does.
TEST_F(PanelAccessibleTest, MiniWindowsCloseButtonRestoresThePanel) {
    cfg().vcstat = 1;
    Lcd2& w = open(QStringLiteral("BC250D"));
    answer(w, poll::kLcd, test::lcd_reply(QStringLiteral("SCAN"), {}, {}, {}));
    w.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    ASSERT_NE(w.states2(), nullptr);
    auto* x = w.states2()->findChild<QWidget*>(QStringLiteral("Label2"));
    ASSERT_NE(x, nullptr);
    QAccessibleInterface* i = iface(x);
    EXPECT_EQ(i->role(), QAccessible::Button);
    EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("X"));
    i->actionInterface()->doAction(kPress);
    EXPECT_FALSE(w.isMinimized());
    EXPECT_EQ(w.states2(), nullptr);
}

// Enter on the preset grid starts the current row's range as a double-click
// does.
TEST_F(PanelAccessibleTest, EnterOnThePresetGridStartsTheRange) {
    test::set_preset(2, "0118.0000", "0136.0000");
    Lcd2& by_key = open(QStringLiteral("BC250D"));
    Lcd2& by_mouse = open(QStringLiteral("BC250D"));
    for (Lcd2* w : {&by_key, &by_mouse}) w->sgrid->set_row(2);
    // One after the other: the waits of one panel's run let the other poll.
    take_written(by_key);
    press_key(by_key.sgrid, Qt::Key_Return);
    const QByteArray sent = take_written(by_key);
    EXPECT_TRUE(sent.contains("LL01180000 J\r\n")) << sent.toStdString();
    take_written(by_mouse);
    by_mouse.sgrid->on_dbl_click();
    EXPECT_EQ(take_written(by_mouse), sent);
}

// The keyboard presses keys as the mouse does: what is sent, and when.
TEST_F(PanelAccessibleTest, KeysWorkFromTheKeyboard) {
    Lcd2& w = open(QStringLiteral("UBC3300"));
    scan_banks_answered(w);
    struct Case {
        const char* what;
        QWidget* control;
        std::function<void(QWidget*)> keys;
        QByteArray sent;
    } cases[] = {
        {"Space on a digit key", w.Picture7[3], [](QWidget* c) { press_key(c, Qt::Key_Space); },
         "KEY02 3\r\n"},
        {"Enter on an upper key", w.Picture4[upper::kSearch],
         [](QWidget* c) { press_key(c, Qt::Key_Return); }, "KEY09\r\n"},
        {"the context-menu key on PRI", w.Picture9[lower::kPri], context_menu_key, "KEY05H\r\n"},
        {"the context-menu key on a key without a right button", w.Picture7[3], context_menu_key,
         ""},
        {"Space on the knob", w.Picture10, [](QWidget* c) { press_key(c, Qt::Key_Space); },
         "KEY07H\r\n"},
        {"Space on a scan bank label", w.linkb1[kScanBankBase + 1],
         [](QWidget* c) { press_key(c, Qt::Key_Space); }, "SB ABC\r\n"},
        {"Space with Ctrl on a key", w.Picture7[3],
         [](QWidget* c) {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
             QApplication::sendEvent(c, &e);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.control->focusPolicy() & Qt::TabFocus);
        c.keys(c.control);
        EXPECT_EQ(take_written(w), c.sent);
    }
}

// A key acts when its mouse button would: a lower key when Space goes down
// (once, however long it is held), the others when it comes up; a key left
// with Space held does not act.
TEST_F(PanelAccessibleTest, SpaceActsWhenTheMouseButtonWould) {
    Lcd2& w = open(QStringLiteral("BC296D"));
    PanelKey* up = w.Picture9[lower::kUp];
    key_event(up, QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(take_written(w), "KEY15\r\n");
    EXPECT_TRUE(up->pressed());
    key_event(up, QEvent::KeyPress, Qt::Key_Space, true);
    key_event(up, QEvent::KeyRelease, Qt::Key_Space, true);
    key_event(up, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(take_written(w), "");
    EXPECT_FALSE(up->pressed());

    PanelKey* scan = w.Picture4[upper::kScan];
    key_event(scan, QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(take_written(w), "");
    key_event(scan, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(take_written(w), "KEY01\r\n");

    PanelKey* digit = w.Picture7[5];
    key_event(digit, QEvent::KeyPress, Qt::Key_Space);
    EXPECT_TRUE(digit->pressed());
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(digit, &out);
    key_event(digit, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(digit->pressed());
    EXPECT_EQ(take_written(w), "");
}

// An arrow key turns the knob one step at once and goes on as a held
// button does, at the knob's own pace, until it comes up.
TEST_F(PanelAccessibleTest, ArrowKeysTurnTheKnob) {
    Lcd2& w = open(QStringLiteral("BC796D"));
    Knob* knob = w.Picture10;
    PanelEngine& e = w.engine();
    key_event(knob, QEvent::KeyPress, Qt::Key_Right);
    EXPECT_EQ(take_written(w), "KEY15\r\n");
    EXPECT_EQ(e.knob_angle(), 25);
    EXPECT_TRUE(e.Timer7->enabled());
    key_event(knob, QEvent::KeyPress, Qt::Key_Right, true);  // the key repeats
    e.Timer7->fire();
    EXPECT_EQ(take_written(w), "KEY15\r\n");
    EXPECT_EQ(e.knob_angle(), 50);
    key_event(knob, QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_FALSE(e.Timer7->enabled());

    key_event(knob, QEvent::KeyPress, Qt::Key_Down);
    EXPECT_EQ(take_written(w), "KEY16\r\n");
    EXPECT_EQ(e.knob_angle(), 25);
    // The focus leaving with the key held stops the knob.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(knob, &out);
    EXPECT_FALSE(e.Timer11->enabled());
}

}  // namespace
}  // namespace kyv::panel
