// Enter and Escape in every kind of window, opened as the user opens it:
// Enter in any control but a push button presses no button (no window has
// a default button), and Escape presses the window's cancel button, closes
// a window that has a close box and no cancel button, and leaves the others
// alone.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "app/mainwindow_fixture.h"
#include "app/webcatcher.h"
#include "memory/memfile.h"
#include "memory/tables.h"
#include "support/fake_serial_port.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

enum class Esc { Cancel, Close, Stays };

struct Expect {
    Esc esc;
    const char* cancel = "";  // the cancel button's name
};

// A key as the keyboard gives it, with its character, to `w` with the
// focus (the keyboard gives keys to the control that has it).
void press(QWidget* w, int key, const QString& text) {
    w->setFocus();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}

std::vector<QPushButton*> push_buttons(QWidget& window) {
    std::vector<QPushButton*> out;
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (b->window() == &window) out.push_back(b);
    }
    return out;
}

// Where the user types: a grid or a box that filters its keys when the
// window has one (they take keys themselves), else any text box.
bool filters_keys(const QWidget* c) {
    if (qobject_cast<const FlexGrid*>(c)) return true;
    const auto* box = qobject_cast<const TextBox*>(c);
    return box && (box->char_filter || box->on_key_press);
}

// Checks the window's keys as the user meets them in the shown window.
void check_keys(QWidget& window, const Expect& expect) {
    SCOPED_TRACE(window.objectName().toStdString());
    window.show();
    QApplication::setActiveWindow(&window);
    QStringList pressed;
    for (QPushButton* b : push_buttons(window)) {
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        QObject::connect(b, &QPushButton::clicked, &window,
                         [&pressed, b] { pressed << b->objectName(); });
    }
    // Enter in every control that takes the focus, push buttons aside.
    QWidget* typing = nullptr;
    for (QWidget* c : window.findChildren<QWidget*>()) {
        if (c->window() != &window || !c->isVisible() || !c->isEnabled()) continue;
        if (!(c->focusPolicy() & Qt::TabFocus) || qobject_cast<QPushButton*>(c)) continue;
        if ((!typing && qobject_cast<QLineEdit*>(c)) || (filters_keys(c) && !filters_keys(typing)))
            typing = c;
        press(c, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_TRUE(pressed.isEmpty())
            << "Enter in " << c->objectName().toStdString() << " (" << c->metaObject()->className()
            << ") pressed " << pressed.join(u',').toStdString();
        EXPECT_TRUE(window.isVisible()) << "Enter in " << c->objectName().toStdString();
        pressed.clear();
        if (!window.isVisible()) return;
    }
    press(typing ? typing : &window, Qt::Key_Escape, QString(QChar(char16_t{27})));
    switch (expect.esc) {
        case Esc::Cancel:
            EXPECT_EQ(pressed, QStringList(QString::fromLatin1(expect.cancel)));
            break;
        case Esc::Close:
            EXPECT_TRUE(pressed.isEmpty()) << pressed.join(u',').toStdString();
            EXPECT_FALSE(window.isVisible());
            break;
        case Esc::Stays:
            EXPECT_TRUE(pressed.isEmpty()) << pressed.join(u',').toStdString();
            EXPECT_TRUE(window.isVisible());
            break;
    }
    // The window goes on without the test's recorders (the caller closes
    // what Escape left open).
    for (QPushButton* b : push_buttons(window)) QObject::disconnect(b, nullptr, &window, nullptr);
}

class WindowKeys : public test::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ui_.answer_all_messages(Answer::Ok);
    }
    // The next modal window named `name` gets its keys checked.
    void expect_window(const char* name, Expect e) {
        ui_.expect_modal(QString::fromLatin1(name), [e](QDialog& d) {
            check_keys(d, e);
            return QDialog::Rejected;
        });
    }
    test::FakePortFactory ports_;
};

TEST_F(WindowKeys, EveryWindowOfTheMenus) {
    ASSERT_NE(start(), nullptr);
    const QString mem = temp_path(QStringLiteral("other.mem"));
    state().memdata[0][1][fld::kFreq] = QStringLiteral("0155.0000");
    ASSERT_TRUE(write_memfile(mem));
    const struct {
        const char* command;
        const char* window;
        Expect expect;
        std::function<void()> before = {};  // answers the window asks while it loads
    } windows[] = {
        {"soft_options", "softset", {Esc::Cancel, "Command2"}},
        {"comset", "comsetup", {Esc::Cancel, "Command2"}},
        {"menread", "kyvomm8", {Esc::Close}},
        {"memsend", "kyvomm8", {Esc::Close}},
        {"mnu_idlist", "trtags", {Esc::Cancel, "Command11"}},
        // Close stores what the window holds: Escape presses it.
        {"trunkset", "trunkconfig", {Esc::Cancel, "Command2"}},
        {"redit", "sevent", {Esc::Cancel, "Command2"}},
        {"other82", "bc780set", {Esc::Close}},
        {"mnu_prioch", "prio", {Esc::Cancel, "Command1"}},
        {"setdelay", "easyprog", {Esc::Cancel, "Command1"}},
        {"sextend_item", "sextend", {Esc::Close}},
        {"tbtags", "banknamen", {Esc::Cancel, "cmd_cancel"}},
        {"menufind", "find", {Esc::Close}},
        {"menu_repl", "vervang", {Esc::Close}},
        {"set_search", "ACTBANK", {Esc::Cancel, "cmd_cancel"}},
        {"setdef", "defdata", {Esc::Cancel, "Command2"}},
        {"copy_channhels", "editmenu", {Esc::Cancel, "Command2"}},
        {"swapbanks", "editmenu", {Esc::Cancel, "Command2"}},
        // Easy Fill closes without a fill ("All Channels" is only a button).
        {"tabeasy", "easy2", {Esc::Cancel, "Command3"}},
        {"imp_csv", "csvfile", {Esc::Close}},
        {"expcsv", "expcsvd", {Esc::Cancel, "Command2"}},
        {"menuprint", "printie", {Esc::Cancel, "Command3"}},
        {"imp_ic2", "i2cpart", {Esc::Cancel, "Command4"}, [&] { ui_.expect_file(mem); }},
        {"imp_trtags", "trcpart", {Esc::Cancel, "Command4"}, [&] { ui_.expect_file(mem); }},
        {"hpabout", "about", {Esc::Stays}},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.command);
        if (w.before) w.before();
        expect_window(w.window, w.expect);
        choose(w.command);
        EXPECT_TRUE(ui_.script_done());
    }
}

// The windows the trunk ID editor opens, and the editor itself.
TEST_F(WindowKeys, WindowsOfTheTrunkIdEditor) {
    ASSERT_NE(start(), nullptr);
    ui_.expect_modal(QStringLiteral("trtags"), [this](QDialog& d) {
        const struct {
            const char* button;
            const char* window;
            Expect expect;
        } children[] = {
            {"Command3", "listtags", {Esc::Cancel, "Command2"}},
            {"Command1", "editrunk", {Esc::Cancel, "Command2"}},
            {"Command9", "vervangtrunk", {Esc::Close}},
        };
        for (const auto& c : children) {
            expect_window(c.window, c.expect);
            auto* b = d.findChild<QAbstractButton*>(QString::fromLatin1(c.button));
            EXPECT_NE(b, nullptr) << c.button;
            if (b) b->click();
        }
        check_keys(d, {Esc::Cancel, "Command11"});
        return QDialog::Rejected;
    });
    choose("mnu_idlist");
    EXPECT_TRUE(ui_.script_done());
}

// The splash takes no key (its timers close it), and the web catcher panel
// closes as from its close box.
TEST_F(WindowKeys, SplashAndWebCatcher) {
    ui_.expect_modal(QStringLiteral("info"), [](QDialog& d) {
        check_keys(d, {Esc::Stays});
        return test::run_splash(d);
    });
    window = start_main_window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(ui_.script_done());
    choose("catch");
    ASSERT_NE(window->web_catcher(), nullptr);
    check_keys(*window->web_catcher(), {Esc::Close});
}

}  // namespace
}  // namespace kyv
