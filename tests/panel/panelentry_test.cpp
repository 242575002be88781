// The main window opens and closes the control panel.
#include "panel/panelentry.h"

#include <QAction>
#include <QApplication>

#include "app/commands.h"
#include "app/mainwindow_fixture.h"
#include "memory/tables.h"
#include "panel/lcd2.h"
#include "platform/timer.h"
#include "support/fake_serial_port.h"
#include "widgets/controls.h"

namespace kyv::panel {
namespace {

class PanelFromTheMainWindow : public test::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_NE(start(), nullptr);
    }
    void TearDown() override {
        close_panel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowTest::TearDown();
    }
    test::FakePortFactory ports_;
};

TEST_F(PanelFromTheMainWindow, VirtualControlOpensItAndTheExitClosesIt) {
    State& s = state();
    s.cfg.vcm = 0;
    window->show();
    QAction* vc = window->action(QStringLiteral("vc"));
    ASSERT_TRUE(vc && vc->isEnabled());
    EXPECT_EQ(vc->shortcut(), QKeySequence(Qt::Key_F12));
    vc->trigger();
    Lcd2* panel = open_panel_window();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(s.panel_open, 1);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(window->isMinimized());
    // A second choice brings the same panel forward.
    vc->trigger();
    EXPECT_EQ(open_panel_window(), panel);

    // While it runs, the guarded commands refuse.
    ui_.expect_message(QStringLiteral("Not possible while Virtual Control is running"));
    window->action(QStringLiteral("comset"))->trigger();
    EXPECT_TRUE(ui_.script_done());

    // The exit's service closes it; the main window comes back and its
    // Timer5 clears the stop request three seconds later.
    ASSERT_NE(command_services().close_panel, nullptr);
    command_services().close_panel();
    EXPECT_EQ(s.panel_open, 0);
    EXPECT_EQ(s.abort_flag, 1);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->Timer5->enabled());
    EXPECT_EQ(open_panel_window(), nullptr);
    window->Timer5->fire();
    EXPECT_EQ(s.abort_flag, 0);
}

}  // namespace
}  // namespace kyv::panel
