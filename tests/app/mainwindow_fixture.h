// Starting the program as a user does, with its files in a temporary program
// folder: the scripted UI answers the splash by running its timers.
#pragma once

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include "app/info.h"
#include "app/memtab.h"
#include "app/startup.h"
#include "platform/settingsstore.h"
#include "platform/timer.h"
#include "support/fixture.h"
#include "widgets/controls.h"

namespace kyv::test {

// Runs the splash's own timers to their end, as the real time would.
inline int run_splash(QDialog& dialog) {
    auto* info = qobject_cast<Info*>(&dialog);
    EXPECT_NE(info, nullptr);
    if (!info) return QDialog::Rejected;
    int ticks = 0;
    while (info->timer1()->enabled() && ticks < 1000) {
        info->timer1()->fire();
        ++ticks;
    }
    EXPECT_EQ(ticks, 29);
    EXPECT_EQ(info->height_twips(), 1315);
    EXPECT_TRUE(info->timer2()->enabled());
    EXPECT_EQ(info->timer2()->interval(), 1000);
    info->timer2()->fire();
    EXPECT_FALSE(info->timer2()->enabled());
    return info->result();
}

class MainWindowTest : public AppTest {
  protected:
    void TearDown() override {
        window.reset();
        AppTest::TearDown();
    }
    // The model flags as the per-user store keeps them.
    void set_model(int bc785d, int x96, int ubc33) {
        const QString app = QStringLiteral("QuorvinKYV250");
        const QString section = QStringLiteral("model");
        save_setting(app, section, QStringLiteral("bc785d"), QString::number(bc785d));
        save_setting(app, section, QStringLiteral("x96"), QString::number(x96));
        save_setting(app, section, QStringLiteral("ubc33"), QString::number(ubc33));
    }
    void setup_ini(const QByteArray& lines) {
        write_program_file(QStringLiteral("setup.ini"), "[setup]\r\n" + lines);
    }
    // Starts the program; the splash is answered.
    MemTab* start() {
        ui_.expect_modal(QStringLiteral("info"), run_splash);
        window = start_main_window();
        return window.get();
    }
    // Chooses the main window's menu item `name` as a click does.
    void choose(const char* name) {
        QAction* a = window->action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    // Clicks button `number` of toolbar `toolbar`.
    void click(int toolbar, int number) {
        QAction* a = window->toolbar_button(toolbar, number);
        ASSERT_TRUE(a && a->isEnabled()) << toolbar << "/" << number;
        a->trigger();
    }
    // A key pressed while the main window is the active window.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QApplication::setActiveWindow(window.get());
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods);
        QApplication::sendEvent(target, &release);
    }
    // The shown main window, found among the application's windows.
    static MemTab* shown_main_window() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("memtab") && w->isVisible())
                return qobject_cast<MemTab*>(w);
        }
        return nullptr;
    }

    std::unique_ptr<MemTab> window;
};

}  // namespace kyv::test
