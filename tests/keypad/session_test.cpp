#include "keypad/session.h"

#include <gtest/gtest.h>

#include <utility>

#include "keypad/generalsettings.h"
#include "keypad/keypad_fixture.h"
#include "keypad/prio.h"
#include "link/conversation.h"
#include "link/protocol.h"
#include "link/stopreport.h"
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
    // Every new port answers as a scanner of the model in use acknowledges:
    // "OK" (its name to "SI", the channel record to "MA001").
    void answering_ports() {
        ports_.setup = [](test::FakeSerialPort& p) {
            p.on_write = [&p](const QByteArray& b) {
                if (b == "SI\r\n") return p.arrive("SI " + state().model.name().toLatin1() + "\r");
                p.arrive(b.startsWith("MA001") ? "C001 F00000000\r" : "OK\r");
            };
        };
    }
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
    answering_ports();
    for (const auto& c : cases) {
        state().model = ScannerModel::from_flags(c.bc785d, 0, 0);
        const double before = clock().now();
        KeypadSession session;
        EXPECT_EQ(session.open(c.burst), 0);
        // The scanner names its model first: the burst takes its keys.
        EXPECT_EQ(port().written, "SI\r\nSI\r\n" + QByteArray(c.written));
        EXPECT_EQ(port().opened_ports, std::vector<int>{4});
        EXPECT_EQ(port().opened_with.text(), QStringLiteral("19200,n,8,1"));
        EXPECT_EQ(port().rthreshold(), 0);
        // 0.3 s after each "SI"; a pause before the first command of the
        // burst and from each to the next.
        EXPECT_NEAR(clock().now() - before, 1.2, 1e-6);
        EXPECT_EQ(port().in_buffer_count(), 0);
    }
    // The bank tags window paces its burst by delay1.
    KeypadSession session;
    const double before = clock().now();
    session.open(StartBurst::Keys01, cfg().delay1 / 1000.0 * 3);
    EXPECT_NEAR(clock().now() - before, 0.6 + 1.8, 1e-6);
    EXPECT_TRUE(ui_.prompts.empty());
    // The scanner of another family: its keys, and the model named once.
    ports_.setup = [](test::FakeSerialPort& p) {
        p.on_write = [&p](const QByteArray& b) {
            p.arrive(b == "SI\r\n" ? "SI BC796D\r" : "OK\r");
        };
    };
    state().model = ScannerModel::UBC3300;
    ui_.expect_message(model_change_text(ScannerModel::UBC3300, ScannerModel::BC796D));
    KeypadSession other;
    other.open(StartBurst::Settings);
    EXPECT_EQ(port().written, "SI\r\nSI\r\nKEY09\r\nKEY07\r\nIDF\r\nCDF\r\nQUF\r\n");
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC796D));
    EXPECT_TRUE(ui_.script_done());
    // A scanner that does not answer gets no burst (no key of a family it
    // may not have), and nothing is said at the opening.
    ports_.setup = nullptr;
    ui_.prompts.clear();
    KeypadSession silent;
    const double t = clock().now();
    silent.open(StartBurst::Keys01);
    EXPECT_EQ(port().written, QByteArray("SI\r\nSI\r\n"));
    EXPECT_LT(clock().now() - t, silence_limit() + 0.4);
    EXPECT_TRUE(ui_.prompts.empty());
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC796D));
}

// What a script names at STOP or when its scanner is lost: the units done
// with their verb, then the others kept; one group is named once, several
// each.
TEST(UnitTallies, NameWhatWasDoneAndKept) {
    struct Case {
        Deed deed;
        std::vector<int> done;  // per group
        const char* text;
    } cases[] = {
        {Deed::Read, {0}, "banks 1\u201310 kept as they were"},
        {Deed::Read, {1}, "bank 1 read; 2\u201310 kept as they were"},
        {Deed::Read, {9}, "banks 1\u20139 read; 10 kept as it was"},
        {Deed::Read, {10}, "banks 1\u201310 read"},
        {Deed::Sent, {4}, "banks 1\u20134 sent; 5\u201310 not sent"},
        {Deed::Set, {2}, "banks 1\u20132 set; 3\u201310 not set"},
        {Deed::Read,
         {2, 0},
         "banks 1\u20132 read; banks 3\u201310, options Mask, Beep and Lock kept as they were"},
        {Deed::Read,
         {10, 1},
         "banks 1\u201310, option Mask read; options Beep and Lock kept as they were"},
        {Deed::Sent, {10, 2}, "banks 1\u201310, options Mask and Beep sent; option Lock not sent"},
        {Deed::Read, {10, 3}, "banks 1\u201310, options Mask, Beep and Lock read"},
    };
    for (const Case& c : cases) {
        UnitTally tally(c.deed);
        tally.add_numbers(QStringLiteral("bank"), QStringLiteral("banks"), 1, 10);
        if (c.done.size() > 1)
            tally.add_names(
                QStringLiteral("option"), QStringLiteral("options"),
                {QStringLiteral("Mask"), QStringLiteral("Beep"), QStringLiteral("Lock")});
        for (std::size_t g = 0; g < c.done.size(); ++g)
            tally.set_done(static_cast<int>(g), c.done[g]);
        EXPECT_EQ(tally.text().toStdString(), c.text);
        EXPECT_EQ(tally.complete(),
                  c.done.back() == (c.done.size() > 1 ? 3 : 10) && c.done[0] == 10)
            << c.text;
    }
    // Numbers out of a row run as spans.
    UnitTally walks(Deed::Sent);
    walks.add_numbers(QStringLiteral("bank"), QStringLiteral("banks"), {1, 2, 3, 5, 9});
    walks.set_done(0, 4);
    EXPECT_EQ(walks.text().toStdString(), "banks 1\u20133, 5 sent; 9 not sent");
}

// A key of the start burst the scanner refuses may leave it in a menu the
// user left open: the first script presses the leave key before anything
// else, and SCAN when that is refused too.
TEST_F(KeypadSessionTest, ARefusedKeyOfTheBurstIsFollowedByAWayOut) {
    state().model = ScannerModel::BC250D;
    ports_.setup = [](test::FakeSerialPort& p) {
        p.on_write = [&p](const QByteArray& b) {
            if (b == "SI\r\n") return p.arrive("SI BC250D\r");
            if (b == "LCD\r\n")
                return p.arrive("LCD1 [ MENU           ][****************]\rLCD2 [][]\rLCD3 [][]\rLCD4 [][]\r");
            p.arrive(b.startsWith("KEY01") ? "ERR\r" : "OK\r");
        };
    };
    KeypadSession session;
    session.open(StartBurst::Keys01);
    port().written.clear();
    session.run([&] { session.script().send(QStringLiteral("LON")); });
    EXPECT_EQ(port().written, QByteArray("KEY07\r\nLON\r\n"));
    EXPECT_TRUE(ui_.prompts.empty());
    // Taken out, the next script has nothing to leave.
    port().written.clear();
    session.run([&] { session.script().send(QStringLiteral("LOF")); });
    EXPECT_EQ(port().written, QByteArray("LOF\r\n"));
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
    answering_ports();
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
        session.script().send(QStringLiteral("KEY09"));
        session.script().pause(0.2);
        session.script().send(QStringLiteral("KEY07"));
    }));
    clock_.on_events = nullptr;
    EXPECT_TRUE(inner_refused);
    EXPECT_EQ(inner_runs, 0);
    EXPECT_FALSE(session.busy());
    EXPECT_EQ(port().written, QByteArray("KEY09\r\nKEY07\r\n"));
    EXPECT_TRUE(session.run([&] { ++inner_runs; }));
    EXPECT_EQ(inner_runs, 1);
}

// How a script ends: the port lost (named as a port failure), the scanner
// silent (the command named), values not read and commands not taken named
// when it is over.
TEST_F(KeypadSessionTest, AScriptNamesHowItEndedAndWhatItCouldNotDo) {
    answering_ports();
    KeypadSession session;
    session.open(StartBurst::Keys01);
    port().written.clear();
    ui_.answer_all_messages(Answer::Ok);
    session.run([&] {
        session.script().send(QStringLiteral("MA001"));
        port().break_device();
        session.script().send(QStringLiteral("LON"));
        session.script().pause(1.0);
        session.script().send(QStringLiteral("MA002"));
    });
    EXPECT_EQ(port().written, QByteArray("MA001\r\n"));
    EXPECT_EQ(ui_.messages().join(u'|').toStdString(),
              (comm_timeout_text() + QStringLiteral("\r\n") + port_failed_text(QStringLiteral("LON")))
                  .toStdString());

    ui_.prompts.clear();
    KeypadSession second;
    test::FakeSerialPort& p = port();
    p.on_write = [&p](const QByteArray& b) {
        if (b.startsWith("PC A")) p.arrive("PC A005\r");
        if (b.startsWith("PC B") || b.startsWith("LL")) p.arrive("ERR\r");
        if (b.startsWith("KEY")) p.arrive("OK\r");
    };
    second.open(StartBurst::Keys01);
    second.run([&] {
        second.name_values(QStringLiteral("Priority channels"));
        for (const char* q : {"PC A", "PC B"}) {
            const auto reply = second.script().ask(QLatin1String(q));
            if (reply->isEmpty()) second.not_read(QStringLiteral("bank"), QLatin1String(q).right(1));
        }
        second.script().send(QStringLiteral("LL01455000 A"));
        second.script().send(QStringLiteral("PC C"));  // silent
        second.script().send(QStringLiteral("PC D"));
    });
    EXPECT_EQ(ui_.messages().join(u'|').toStdString(),
              (QStringList{comm_timeout_text() + QStringLiteral("\r\n") +
                               unanswered_text(QStringLiteral("PC C")),
                           QStringLiteral("Priority channels not read: bank B; their old values "
                                          "are kept."),
                           QStringLiteral("Priority channels not sent (the scanner did not take "
                                          "these commands): \"LL01455000 A\".")})
                  .join(u'|')
                  .toStdString());
    EXPECT_EQ(p.written.count("PC D"), 0);
}

// A key outside a menu walk: refused, it is pressed once more after the
// display read; refused again, it is named with what it was to set. A key
// whose answer was lost is not pressed again (the scanner may have acted).
TEST_F(KeypadSessionTest, AKeyOutsideAWalkIsPressedAgainOnlyWhenRefused) {
    const QByteArray display =
        "LCD1 [CH 041          ][                ]\rLCD2 [                ][                ]\r"
        "LCD3 [                ][                ]\rLCD4 [                ][                ]\r";
    struct Case {
        const char* name;
        int refusals;
        bool lost;
        const char* written;
        bool taken;
    } cases[] = {
        {"taken", 0, false, "KEY13H|LON", true},
        {"refused once", 1, false, "KEY13H|LCD|KEY13H|LON", true},
        {"refused twice", 2, false, "KEY13H|LCD|KEY13H|LCD|LON", false},
        {"answer lost", 0, true, "KEY13H|LCD|LON", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeypadSession session;
        session.open(StartBurst::Keys01);
        test::FakeSerialPort& p = port();
        int refusals = c.refusals;
        bool lost = c.lost;
        p.on_write = [&](const QByteArray& b) {
            if (b == "LCD\r\n") return p.arrive(display);
            if (b.startsWith("KEY13H") && std::exchange(lost, false)) return;
            p.arrive(b.startsWith("KEY13H") && refusals-- > 0 ? "ERR\r" : "OK\r");
        };
        p.written.clear();
        ui_.prompts.clear();
        ui_.answer_all_messages(Answer::Ok);
        bool taken = false;
        session.run([&] {
            session.name_values(QStringLiteral("Channel options"));
            taken = session.script().press(QStringLiteral("KEY13H"),
                                           QStringLiteral("channel 041 trunk"));
            session.script().send(QStringLiteral("LON"));
        });
        EXPECT_EQ(QString::fromLatin1(p.written)
                      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                      .join(u'|')
                      .toStdString(),
                  c.written);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(ui_.messages().join(u'|').toStdString(),
                  c.taken ? ""
                          : "Channel options not sent (the scanner did not take these "
                            "commands): channel 041 trunk (\"KEY13H\").");
    }
}

// The write walk of a general option opens with the leave key of the model
// in use: the menu the walk before left open is left first.
TEST_F(KeypadSessionTest, AnOptionWalkOpensWithTheModelsLeaveKey) {
    answering_ports();
    for (const auto& [model, leave] :
         {std::pair{ScannerModel::BC250D, "KEY07"}, std::pair{ScannerModel::UBC3300, "KEY07"},
          std::pair{ScannerModel::BC785D, "KEY09"}, std::pair{ScannerModel::BC796D, "KEY09"}}) {
        state().model = model;
        KeypadSession session;
        session.open(StartBurst::Settings);
        port().written.clear();
        session.run([&] {
            write_setting_item(session.script(), kSystemMenu, 3, 0, 2,
                               QStringLiteral("option Key Beep"));
        });
        EXPECT_EQ(port().written,
                  QByteArray(leave) + "\r\nKEY11\r\nKEY02 3\r\nKEY02 3\r\nKEY02 2\r\n");
    }
}

TEST_F(KeypadSessionTest, DisplayReads) {
    KeypadSession session;
    const QByteArray lines =
        "LCD1 [ MENU           ][****************]\rLCD2 [1:ON            ][*****           ]\r"
        "LCD3 [2:OFF           ][                ]\rLCD4 [                ][                ]\r";
    port().on_write = [&](const QByteArray& b) {
        port().arrive(b == "LCD\r\n" ? "OK\r" + lines : QByteArray("OK\r"));
    };
    session.open(StartBurst::Keys01);
    session.run([&] {
        const auto display = read_display(session.script());
        ASSERT_TRUE(display);
        EXPECT_EQ(*display, QString::fromLatin1(lines).left(180));
        EXPECT_EQ(state().line_buffer, *display);
        port().on_write = [&](const QByteArray&) { port().arrive("ERR\r"); };
        EXPECT_FALSE(read_display(session.script()));
    });
}

// The window side: its script buttons are disabled while a script runs, and a
// close asked for meanwhile is the script's STOP: the bank under way is read
// whole, the others keep their boxes, a message names both, and the close
// follows.
TEST_F(KeypadSessionTest, ACloseDuringAScriptStopsItAtItsNextUnit) {
    state().priority_channel[0] = 1;
    PriorityChannels window;
    auto& p = port();
    bool third_asked = false;
    p.on_write = [&](const QByteArray& b) {
        if (b == "SI\r\n") return p.arrive("SI BC250D\r");
        if (b.startsWith("PC ")) {
            third_asked = third_asked || b.startsWith("PC C");
            p.arrive(b.left(4) + QByteArray::number(100 * (b[3] - 'A') + 5).rightJustified(3, '0') +
                     "\r");
        }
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
        if (third_asked && close_clicks++ == 0) {
            window.Command1->click();
            EXPECT_FALSE(window.unloaded());
            window.Command3->click();  // disabled: nothing
        }
    };
    ui_.expect_message(QStringLiteral(
        "Priority channels stopped: banks 1\u20133 read; 4\u201310 kept as they were."));
    window.Command3->click();
    clock_.on_events = nullptr;
    EXPECT_TRUE(checked_buttons);
    EXPECT_TRUE(ui_.script_done());
    // Read stopped after the third bank, then Close stored the boxes.
    EXPECT_TRUE(window.unloaded());
    EXPECT_FALSE(window.session().is_open());
    EXPECT_EQ(state().priority_channel[0], 5);
    EXPECT_EQ(state().priority_channel[2], 205);
    EXPECT_EQ(state().priority_channel[3], 301);  // kept: checked into its bank
    EXPECT_EQ(p.written.count("PC "), 3);
    EXPECT_EQ(state().datachanged, 1);
}

}  // namespace
}  // namespace kyv
