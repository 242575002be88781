// The panel engine on the in-process fake port, tick by tick.
#include "panel/engine.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QStringList>

#include "memory/tables.h"
#include "panel/panel_support.h"
#include "panel/replies.h"
#include "platform/timer.h"
#include "support/fake_serial_port.h"
#include "support/fixture.h"

namespace kyv::panel {
namespace {

using test::FakePortFactory;
using test::FakeSerialPort;

class PanelEngineTest : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        cfg().port = 1;
        cfg().baud = 19200;
        cfg().delay1 = 100;
        engine_ = std::make_unique<PanelEngine>();
        port_ = factory_.ports.back();
    }
    void TearDown() override {
        engine_.reset();
        AppTest::TearDown();
    }
    // Opens as the window does; the fake answers "VR" and "SI".
    void open(const char* model = "BC296D") {
        port_->on_write = [this, model](const QByteArray& b) {
            if (b == "VR\r\n") port_->arrive("VR 1.03\r");
            if (b == "SI\r\n") port_->arrive("SI " + QByteArray(model) + "\r");
        };
        engine_->begin_load(28800, 16200);
        ASSERT_TRUE(engine_->open_and_identify());
        engine_->start_polling();
        port_->on_write = nullptr;
        port_->written.clear();
    }
    // One poll: the sender writes, the answer arrives, the collector takes it.
    QByteArray poll(const QByteArray& answer) {
        const qsizetype before = port_->written.size();
        engine_->Timer1->fire();
        const QByteArray sent = port_->written.mid(before);
        if (!answer.isEmpty()) port_->arrive(answer);
        engine_->Timer10->fire();
        return sent;
    }

    FakePortFactory factory_;
    std::unique_ptr<PanelEngine> engine_;
    FakeSerialPort* port_ = nullptr;
};

TEST_F(PanelEngineTest, OpeningBurstIdentificationAndVersionIni) {
    state().model = ScannerModel::UBC3300;  // stored from an earlier UBC3300
    port_->on_write = [this](const QByteArray& b) {
        if (b == "VR\r\n") port_->arrive("VR 1.03\r");
        if (b == "SI\r\n") port_->arrive("SI BC250D\r");
    };
    engine_->begin_load(28800, 16200);
    ASSERT_TRUE(engine_->open_and_identify());
    EXPECT_EQ(port_->written, "IDF\r\nCDF\r\nQUF\r\nVR\r\nSI\r\n");
    EXPECT_EQ(read_program_file(QStringLiteral("version.ini")), "VR 1.03\rSI BC250D\r\r\n");
    EXPECT_EQ(state().scanner_ident, QStringLiteral("VR 1.03\rSI BC250D\r"));
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC250D));
    EXPECT_EQ(engine_->values().keypad.upper[upper::kService].caption, QStringLiteral("SERVICE"));
    EXPECT_NEAR(clock_.total_waited, 0.5, 1e-9);  // five pauses of delay1
    EXPECT_EQ(state().panel_open, 1);
}

// Once polling starts, every running timer counts from the same moment, so
// that those due together tick in one wake-up (every interval is a multiple
// of the sender's 25 ms), also after the start burst's pauses.
TEST_F(PanelEngineTest, RunningTimersTickOnTheSendersGrid) {
    engine_->hooks.record_trigger = [] {};
    open();
    ASSERT_GT(clock_.total_waited, 0);
    for (Timer* t :
         {engine_->Timer1, engine_->Timer10, engine_->Timer2, engine_->Timer12, engine_->Timer3,
          engine_->Timer4, engine_->Timer8, engine_->Timer9, engine_->lijnknip1}) {
        ASSERT_TRUE(t->enabled()) << t->objectName().toStdString();
        EXPECT_EQ(t->interval() % 25, 0) << t->objectName().toStdString();
        EXPECT_EQ(t->remaining(), t->interval()) << t->objectName().toStdString();
    }
}

TEST_F(PanelEngineTest, RecordOutEndsWhenTheScannerFoundIsNoBc785dFamily) {
    write_program_file(QStringLiteral("vfo.ini"), "[options]\r\noption8 = 1\r\n");
    for (const char* model : {"BC796D", "BC250D"}) {
        SCOPED_TRACE(model);
        state().model = ScannerModel::BC785D;  // stored from an earlier BC785D
        engine_ = std::make_unique<PanelEngine>();
        port_ = factory_.ports.back();
        open(model);
        const bool family = QByteArray(model) == "BC796D";
        EXPECT_EQ(engine_->settings().record_out == 1, family);
        EXPECT_EQ(engine_->values().keypad.record_frame_visible, family);
    }
}

TEST_F(PanelEngineTest, NoAnswerKeepsTheFlags) {
    state().model = ScannerModel::BC796D;
    engine_->begin_load(28800, 16200);
    ASSERT_TRUE(engine_->open_and_identify());
    EXPECT_EQ(read_program_file(QStringLiteral("version.ini")), "\r\n");
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC796D));
}

TEST_F(PanelEngineTest, PortInUseIsReported) {
    port_->fail_open(comerr::kDeviceUnavailable);
    ui_.expect_message(QStringLiteral("WARNING: Comport is already used by another application."));
    engine_->begin_load(28800, 16200);
    engine_->open_and_identify();
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(PanelEngineTest, LongAndShortCycles) {
    open();
    const QString still =
        test::lcd_reply(QStringLiteral("POLICE    301   "), QStringLiteral(" 155.0125 FM    "),
                        QStringLiteral("Bank  04        "), {});
    EXPECT_EQ(poll(still.toLatin1()), "LCD\r");
    for (const char* expected : {"ST\r", "SQ\r", "SG\r", "SQ\r", "MD\r", "RM\r", "SQ\r", "AT\r",
                                 "IS\r", "SB\r", "CB\r", "TB\r"})
        EXPECT_EQ(poll("X\r"), QByteArray(expected));
    const QString scan =
        test::lcd_reply(QStringLiteral("SCAN"), QStringLiteral("  SCAN  "), {}, {});
    EXPECT_EQ(poll(scan.toLatin1()), "LCD\r");
    EXPECT_EQ(engine_->scanning, 1);
    EXPECT_EQ(poll("MD00\r"), "MD\r");
    EXPECT_EQ(poll("TB\r"), "TB\r");
    EXPECT_EQ(poll(still.toLatin1()), "LCD\r");
    EXPECT_EQ(engine_->scanning, 0);
    EXPECT_EQ(poll("X\r"), "ST\r");
}

TEST_F(PanelEngineTest, OneCommandOutstandingAndSplitDisplayAnswers) {
    open();
    EXPECT_EQ(poll(test::lcd_row(1, QStringLiteral("POLICE")).toLatin1()), "LCD\r");
    EXPECT_EQ(engine_->reply_pending, 1);
    EXPECT_EQ(poll({}), "");  // nothing while the answer is incomplete
    port_->arrive((test::lcd_row(2, {}) + test::lcd_row(3, {}) + test::lcd_row(4, {})).toLatin1());
    engine_->Timer10->fire();
    EXPECT_EQ(engine_->reply_pending, 0);
    EXPECT_EQ(engine_->values().lcd.text[1], QStringLiteral("POLICE          "));
    EXPECT_EQ(poll("X\r"), "ST\r");
}

TEST_F(PanelEngineTest, WatchdogRetriesThenGivesUpOnceAndHoldRestarts) {
    open();
    ui_.expect_message(
        QStringLiteral("No communication, check baudrate, comsettings. Press HOLD to try again."));
    QStringList statuses;
    const int opens_before = port_->opens;
    for (int firing = 0; firing < 21; ++firing) {
        port_->written.clear();
        engine_->Timer1->fire();
        EXPECT_EQ(port_->written, "LCD\r") << firing;
        engine_->Timer2->fire();
        statuses << engine_->values().status_line;
        if (firing < 20) {
            EXPECT_TRUE(port_->written.endsWith("LCD\r\r")) << firing;
        }
    }
    EXPECT_EQ(statuses.first(), QStringLiteral("Retry:0"));
    EXPECT_EQ(statuses[20], QStringLiteral("No communication, Press HOLD to try again."));
    EXPECT_EQ(port_->opens - opens_before, 20);
    EXPECT_EQ(engine_->retry_count, 21);
    EXPECT_FALSE(engine_->Timer1->enabled());
    EXPECT_FALSE(engine_->Timer10->enabled());
    EXPECT_TRUE(ui_.script_done());

    // Nothing more is written.
    port_->written.clear();
    engine_->Timer1->fire();
    EXPECT_FALSE(engine_->Timer2->enabled());
    EXPECT_EQ(port_->written, "");
    EXPECT_EQ(ui_.prompts.size(), 1u);

    engine_->function_key(upper::kHold);
    EXPECT_EQ(port_->written, "KEY07\r\n");
    EXPECT_EQ(engine_->retry_count, 0);
    EXPECT_TRUE(engine_->Timer1->enabled() && engine_->Timer10->enabled() &&
                engine_->Timer2->enabled());
    // The cycle goes on where it stood.
    port_->written.clear();
    engine_->Timer1->fire();
    EXPECT_EQ(port_->written, "ST\r");
}

// HOLD and MANUAL reconnect once more than 18 retries are counted; a pause
// of the polling counts 20, so they reconnect while polling is paused too.
TEST_F(PanelEngineTest, HoldAndManualReconnectAfterRetriesAndWhilePaused) {
    struct Case {
        const char* name;
        int key;
        int retries;  // -1: polling paused
        bool reconnects;
    } cases[] = {
        {"HOLD, paused", upper::kHold, -1, true}, {"MANUAL, paused", upper::kManual, -1, true},
        {"HOLD, 19", upper::kHold, 19, true},     {"MANUAL, 19", upper::kManual, 19, true},
        {"HOLD, 18", upper::kHold, 18, false},    {"MANUAL, 18", upper::kManual, 18, false},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_->resume_polling();
        if (c.retries < 0) {
            engine_->pause_polling();
            EXPECT_EQ(engine_->retry_count, 20);
        } else {
            engine_->retry_count = static_cast<i16>(c.retries);
        }
        const bool was_polling = engine_->Timer1->enabled();
        const int opens = port_->opens;
        engine_->function_key(c.key);
        EXPECT_EQ(port_->opens - opens, c.reconnects ? 1 : 0);
        EXPECT_EQ(engine_->retry_count, c.reconnects ? 0 : c.retries);
        EXPECT_EQ(engine_->Timer1->enabled(), c.reconnects || was_polling);
        EXPECT_TRUE(port_->is_open());
    }
}

// A key sequence pressed while the watchdog has the port closed to restore
// the link goes out once the port is open again, its keys as far apart as
// the sequence's pauses say: the scanner takes each key before the next.
TEST_F(PanelEngineTest, ASequencePressedWhileTheLinkIsRestoredKeepsItsPauses) {
    open();
    engine_->values().mode_number = QStringLiteral("02");  // MANUAL: KEY01, a pause, KEY07
    std::vector<std::pair<QByteArray, double>> keys;
    port_->on_write = [&](const QByteArray& b) {
        if (b.startsWith("KEY")) keys.emplace_back(b, clock_.now());
    };
    bool pressed = false;
    double pressed_at = 0;
    clock_.on_events = [&] {
        if (pressed || port_->is_open()) return;
        pressed = true;
        pressed_at = clock_.now();
        engine_->function_key(upper::kManual);
    };
    engine_->Timer1->fire();  // a poll whose answer never comes
    engine_->Timer2->fire();  // the watchdog
    clock_.on_events = nullptr;
    ASSERT_TRUE(pressed);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].first, "KEY01\r\n");
    EXPECT_EQ(keys[1].first, "KEY07\r\n");
    EXPECT_GE(keys[0].second, pressed_at);
    EXPECT_GE(keys[1].second - keys[0].second, 0.1 - 1e-9);
    EXPECT_TRUE(port_->is_open());
    EXPECT_TRUE(engine_->Timer1->enabled());
}

TEST_F(PanelEngineTest, ClosingDuringASearchStartEndsItAtTheNextWait) {
    open();
    cfg().delay1 = 200;
    test::set_preset(1, "0118.0000", "0136.0000");
    bool idle = false;
    QObject::connect(engine_.get(), &PanelEngine::idle_after_close, [&] { idle = true; });
    clock_.on_events = [&] {
        if (port_->written == "KEY07\r\n" && !engine_->closing()) {  // the pause after it
            engine_->query_unload({}, 28800, 16200);
            engine_->unload();
            EXPECT_FALSE(idle);  // the search start is still on the stack
        }
    };
    engine_->start_search_range(1);
    EXPECT_TRUE(idle);
    EXPECT_EQ(port_->written, "KEY07\r\n");
    EXPECT_FALSE(port_->is_open());
    EXPECT_FALSE(engine_->Timer1->enabled());
    EXPECT_FALSE(engine_->Timer2->enabled());
    EXPECT_EQ(state().panel_open, 0);
    EXPECT_EQ(state().abort_flag, 1);
    // Nothing of the closed panel runs any more.
    engine_->Timer1->fire();
    engine_->function_key(upper::kScan);
    EXPECT_EQ(port_->written, "KEY07\r\n");
}

TEST_F(PanelEngineTest, HooksOfTheHistoryAndTheRecorder) {
    QStringList history;
    int triggers = 0;
    int busy_seen = 0;
    QObject::connect(engine_.get(), &PanelEngine::logged,
                     [&](const QString& line) { history << line; });
    engine_->hooks.record_trigger = [&] {
        ++triggers;
        if (engine_->values().busy_lamp) ++busy_seen;
    };
    bool closing = false, closed = false;
    QObject::connect(engine_.get(), &PanelEngine::about_to_close, [&] { closing = true; });
    QObject::connect(engine_.get(), &PanelEngine::closed, [&] { closed = true; });
    open();
    EXPECT_TRUE(engine_->Timer9->enabled());
    const double start = clock_.now();
    clock_.wait_with_events(1.0);  // the watchdog's own waits may add to it
    EXPECT_EQ(triggers, qRound((clock_.now() - start) / 0.025));  // every 25 ms
    EXPECT_EQ(busy_seen, 0);

    // A hit: the logger hands its line over.
    PanelValues& v = engine_->values();
    v.busy_lamp = true;
    v.mode_class = 1;
    v.lcd.display_freq = QStringLiteral(" 155.0125");
    v.lcd.display_channel = QStringLiteral("301 ");
    engine_->Timer8->fire();
    ASSERT_EQ(history.size(), 1);
    EXPECT_TRUE(history[0].startsWith(QLatin1String("SCAN , 4 , 301  ,  155.0125 ,")));
    engine_->Timer9->fire();
    EXPECT_EQ(busy_seen, 1);

    engine_->query_unload({}, 28800, 16200);
    EXPECT_TRUE(closing);
    EXPECT_FALSE(engine_->Timer9->enabled());
    engine_->unload();
    EXPECT_TRUE(closed);
}

// The sender wakes only while it can send. Its polls go out at the very
// ticks of a sender kept awake throughout, whatever the answers do (whole,
// split, late, missing) and however the polling is paused, and keys go out
// the moment they are pressed.
TEST_F(PanelEngineTest, PollsGoOutAtTheSameTicksAndKeysAtOnce) {
    struct Run {
        QStringList log;
        int sender_ticks = 0;
    };
    const auto run = [&](bool keep_sender_awake) {
        Run r;
        engine_ = std::make_unique<PanelEngine>();
        port_ = factory_.ports.back();
        open();
        const double start = clock_.now();
        const auto stamp = [&] { return QString::number((clock_.now() - start) * 1000.0, 'f', 1); };
        int polls = 0;
        port_->on_write = [&](const QByteArray& b) {
            r.log << stamp() + u' ' + QString::fromLatin1(b).trimmed();
            if (b.endsWith("\r\n") || b == "\r") return;  // a key, or the watchdog's CR
            ++polls;
            const QByteArray answer =
                b == "LCD\r" ? test::lcd_reply(QStringLiteral("POLICE"), {}, {}, {}).toLatin1()
                             : b.left(b.size() - 1) + " 0\r";
            const double now = clock_.now();
            if (polls == 40) return;  // no answer: the watchdog starts the cycle again
            if (polls % 5 == 0) {     // in two pieces, the rest late
                port_->arrive_at(now + 0.004, answer.left(3));
                port_->arrive_at(now + 0.061, answer.mid(3));
            } else {
                port_->arrive_at(now + (polls % 3 == 0 ? 0.033 : 0.004), answer);
            }
        };
        const auto sender = engine_->Timer1->on_timer;
        engine_->Timer1->on_timer = [&, sender] {
            ++r.sender_ticks;
            sender();
            if (keep_sender_awake) engine_->Timer1->set_idle(false);
        };
        for (int round = 0; round < 24; ++round) {
            clock_.wait_with_events(0.237);
            const QString pressed = stamp();
            if (round == 3 || round == 15) {
                // MODE pauses the polling and starts it again off the beat.
                r.log << pressed + QStringLiteral(" (MODE)");
                engine_->lower_key(lower::kMode);
                continue;
            }
            engine_->digit_key(round % 10);
            EXPECT_TRUE(r.log.last().startsWith(pressed + u' ')) << r.log.last().toStdString();
        }
        clock_.wait_with_events(0.5);
        engine_->Timer1->on_timer = sender;
        port_->on_write = nullptr;
        return r;
    };
    const Run awake = run(true);
    const Run idling = run(false);
    EXPECT_EQ(idling.log.join(u'\n'), awake.log.join(u'\n'));
    EXPECT_GT(idling.log.filter(QRegularExpression(QStringLiteral(" [A-Z]+$"))).size(), 30);
    // The watchdog's lone CR: after the missing answer and after each MODE
    // that dropped an answer on its way.
    EXPECT_EQ(idling.log.filter(QRegularExpression(QStringLiteral("^[0-9.]+ $"))).size(), 3);
    // The sender ticked only when it could send, or just after.
    EXPECT_LT(idling.sender_ticks * 2, awake.sender_ticks);
}

// The scanner answers a key with "OK". An "OK" that comes in while a poll is
// awaited, before its answer, alone or in one read with it, or after it, is
// no answer to the poll: the mode stays as the "MD" answer says and the
// cycle goes on with the next command. Here the key is the automatic resume
// of "Auto Resume after:".
TEST_F(PanelEngineTest, TheOkToAKeyIsNoPollAnswer) {
    enum class Ok { Alone, WithTheAnswer, AfterTheAnswer };
    for (const Ok ok : {Ok::Alone, Ok::WithTheAnswer, Ok::AfterTheAnswer}) {
        SCOPED_TRACE(static_cast<int>(ok));
        engine_ = std::make_unique<PanelEngine>();
        port_ = factory_.ports.back();
        open();
        PanelValues& v = engine_->values();
        v.mode_number = QStringLiteral("00");
        v.busy_lamp = true;
        engine_->set_option(&PanelSettings::auto_resume, true);
        engine_->set_auto_resume_seconds(1);
        engine_->poll_state = poll::kSq4;  // "MD" comes next
        engine_->reply_pending = 0;
        EXPECT_EQ(poll({}), "MD\r");
        if (ok == Ok::AfterTheAnswer) port_->arrive("MD02\r");
        port_->on_write = [this](const QByteArray& b) {
            if (b == "KEY00\r\n") port_->arrive("OK\r");
        };
        engine_->Timer4->fire();
        engine_->logger().squelch_open_start = clock_.now() - 1.5;  // open for 1.5 s
        engine_->Timer4->fire();
        port_->on_write = nullptr;
        ASSERT_TRUE(port_->written.endsWith("KEY00\r\n"));
        if (ok == Ok::Alone) {
            engine_->Timer10->fire();
            EXPECT_EQ(engine_->reply_pending, 1);  // the answer is still awaited
            EXPECT_EQ(poll({}), "");
            EXPECT_EQ(v.mode_number, QStringLiteral("00"));
        }
        if (ok != Ok::AfterTheAnswer) port_->arrive("MD02\r");
        engine_->Timer10->fire();
        EXPECT_EQ(v.mode_number, QStringLiteral("02"));
        EXPECT_EQ(engine_->reply_pending, 0);
        EXPECT_EQ(poll("RM FM\r"), "RM\r");
        EXPECT_EQ(v.modulation, QStringLiteral("FM"));
    }
}

TEST_F(PanelEngineTest, WithoutARecorderTheTriggerTimerStaysOff) {
    open();
    EXPECT_FALSE(engine_->Timer9->enabled());
}

}  // namespace
}  // namespace kyv::panel
