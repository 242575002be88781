#include "keypad/session.h"

#include <gtest/gtest.h>

#include "keypad/keypad_fixture.h"
#include "keypad/prio.h"
#include "link/protocol.h"
#include "memory/tables.h"
#include "support/fake_serial_port.h"
#include "support/fixture.h"

namespace kyv {
namespace {

class KeypadSessionTest : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        test::keypad_settings(4);
    }
    test::FakeSerialPort& port() { return *ports_.ports.back(); }
    test::FakePortFactory ports_;
};

TEST_F(KeypadSessionTest, StartBurstsByWindowAndFamily) {
    struct Case {
        StartBurst burst;
        i16 bc785d;
        const char* written;
    } cases[] = {
        {StartBurst::SearchEvents, 0, "MA001\r\nKEY07\r\nIDF\r\nCDF\r\nQUF\r\n"},
        {StartBurst::SearchEvents, 1, "MA001\r\nKEY09\r\nIDF\r\nCDF\r\nQUF\r\n"},
        {StartBurst::Settings, 0, "KEY07\r\nKEY07\r\nIDF\r\nCDF\r\nQUF\r\n"},
        {StartBurst::Settings, 1, "KEY09\r\nKEY07\r\nIDF\r\nCDF\r\nQUF\r\n"},
        {StartBurst::Keys01, 1, "KEY01\r\nKEY01\r\nIDF\r\nCDF\r\nQUF\r\n"},
    };
    for (const auto& c : cases) {
        state().model = ScannerModel::from_flags(c.bc785d, 0, 0);
        const double before = clock_.total_waited;
        KeypadSession session;
        port().on_write = [this](const QByteArray&) { port().arrive("OK\r"); };
        EXPECT_EQ(session.open(c.burst), 0);
        EXPECT_EQ(port().written, QByteArray(c.written));
        EXPECT_EQ(port().opened_ports, std::vector<int>{4});
        EXPECT_EQ(port().opened_with.text(), QStringLiteral("19200,n,8,1"));
        EXPECT_EQ(port().rthreshold(), 0);
        // A pause before the first command and after each; the replies are
        // dropped.
        EXPECT_NEAR(clock_.total_waited - before, 0.6, 1e-9);
        EXPECT_EQ(port().in_buffer_count(), 0);
        EXPECT_TRUE(state().comm_input.isEmpty());
    }
    // The bank tags window paces its burst by delay1.
    KeypadSession session;
    const double before = clock_.total_waited;
    session.open(StartBurst::Keys01, cfg().delay1 / 1000.0 * 3);
    EXPECT_NEAR(clock_.total_waited - before, 1.8, 1e-9);
    EXPECT_TRUE(ui_.prompts.empty());
}

TEST_F(KeypadSessionTest, APortThatDoesNotOpenIsReportedAndSendsNothing) {
    for (int error : {comerr::kDeviceUnavailable, comerr::kInvalidPort}) {
        ports_.setup = [error](test::FakeSerialPort& p) { p.fail_open(error); };
        ui_.prompts.clear();
        ui_.expect_message(port_unavailable_message()).expect_message(port_unavailable_message());
        KeypadSession session;
        EXPECT_EQ(session.open(StartBurst::Keys01), error);
        EXPECT_FALSE(session.is_open());
        ASSERT_EQ(ui_.messages().size(), 1) << error;
        EXPECT_EQ(ui_.messages()[0], port_unavailable_message());
        // Every script says so again and runs nothing.
        bool ran = false;
        EXPECT_FALSE(session.run([&] { ran = true; }));
        EXPECT_FALSE(ran);
        EXPECT_EQ(ui_.messages().size(), 2);
        EXPECT_TRUE(port().written.isEmpty());
        EXPECT_TRUE(ui_.script_done());
    }
}

TEST_F(KeypadSessionTest, OneScriptAtATime) {
    KeypadSession session;
    session.open(StartBurst::Keys01);
    port().written.clear();
    int inner_runs = 0;
    bool inner_refused = false;
    clock_.on_events = [&] {
        // A second click while the first script waits.
        if (session.busy() && !inner_refused) inner_refused = !session.run([&] { ++inner_runs; });
    };
    EXPECT_TRUE(session.run([&] {
        session.send(QStringLiteral("KEY09"));
        session.pause(0.2);
        session.send(QStringLiteral("KEY07"));
    }));
    clock_.on_events = nullptr;
    EXPECT_TRUE(inner_refused);
    EXPECT_EQ(inner_runs, 0);
    EXPECT_FALSE(session.busy());
    EXPECT_EQ(port().written, QByteArray("KEY09\r\nKEY07\r\n"));
    EXPECT_TRUE(session.run([&] { ++inner_runs; }));
    EXPECT_EQ(inner_runs, 1);
}

TEST_F(KeypadSessionTest, APortLostDuringAScriptEndsItWithTheMessage) {
    KeypadSession session;
    session.open(StartBurst::Keys01);
    port().written.clear();
    const int waits = clock_.waits;
    ui_.expect_message(port_unavailable_message());
    session.run([&] {
        session.send(QStringLiteral("MA001"));
        port().break_device();
        session.send(QStringLiteral("LON"));
        session.pause(1.0);
        session.send(QStringLiteral("MA002"));
        session.pause(1.0);
    });
    EXPECT_EQ(port().written, QByteArray("MA001\r\n"));
    EXPECT_EQ(clock_.waits, waits);
    EXPECT_EQ(ui_.messages(), QStringList{port_unavailable_message()});
}

TEST_F(KeypadSessionTest, DisplayReadsAndPauses) {
    KeypadSession session;
    session.open(StartBurst::Keys01);
    const QByteArray lines =
        "LCD1 [ MENU           ][****************]\rLCD2 [1:ON            ][*****           ]\r"
        "LCD3 [2:OFF           ][                ]\rLCD4 [                ][                ]\r";
    port().on_write = [&](const QByteArray& b) {
        if (b == "LCD\r\n") port().arrive("OK\r" + lines);
    };
    session.run([&] {
        const QString display = session.read_display(0.2);
        EXPECT_EQ(display, QString::fromLatin1(lines).left(180));
        EXPECT_EQ(state().line_buffer, display);
        port().on_write = [&](const QByteArray&) { port().arrive("ERR\r"); };
        EXPECT_EQ(session.read_display(0.2), QString());
        EXPECT_EQ(state().line_buffer, QString());
    });
    struct Case {
        i32 baud;
        double pause;
    } cases[] = {{4800, 0.4}, {9600, 0.2}, {19200, 0.1}, {38400, 0.1}, {57600, 0.1}, {2400, 0}};
    for (const auto& c : cases) {
        cfg().baud = c.baud;
        const double before = clock_.total_waited;
        session.run([&] { session.key_pause(); });
        EXPECT_NEAR(clock_.total_waited - before, c.pause, 1e-9) << c.baud;
    }
}

// The window side: its script buttons are disabled while a script runs, and a
// close asked for meanwhile waits until the script has returned.
TEST_F(KeypadSessionTest, AWindowClosesOnlyAfterItsScript) {
    state().priority_channel[0] = 1;
    PriorityChannels window;
    auto& p = port();
    p.on_write = [&p](const QByteArray& b) {
        if (b.startsWith("PC "))
            p.arrive(b.left(4) + QByteArray::number(100 * (b[3] - 'A') + 5).rightJustified(3, '0') +
                     "\r");
    };
    bool checked_buttons = false;
    int close_clicks = 0;
    clock_.on_events = [&] {
        if (!window.script_running()) return;
        if (!checked_buttons) {
            EXPECT_FALSE(window.Command3->isEnabled());
            EXPECT_FALSE(window.Command2->isEnabled());
            EXPECT_FALSE(window.Text1[4]->isEnabled());
            EXPECT_TRUE(window.Command1->isEnabled());
            checked_buttons = true;
        }
        if (close_clicks++ == 0) {
            window.Command1->click();
            EXPECT_FALSE(window.unloaded());
            window.Command3->click();  // disabled: nothing
        }
    };
    window.Command3->click();
    clock_.on_events = nullptr;
    EXPECT_TRUE(checked_buttons);
    // Read ran to its end, then Close stored what it read.
    EXPECT_TRUE(window.unloaded());
    EXPECT_FALSE(window.session().is_open());
    EXPECT_EQ(state().priority_channel[0], 5);
    EXPECT_EQ(state().priority_channel[9], 905);
    EXPECT_EQ(p.written.count("PC "), 10);
    EXPECT_EQ(state().datachanged, 1);
}

}  // namespace
}  // namespace kyv
