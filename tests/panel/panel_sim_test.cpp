// The control panel through the real port layer against the simulated
// scanner on a pseudo terminal, on the test clock.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "link/protocol.h"
#include "memory/tables.h"
#include "panel/engine.h"
#include "panel/keypad.h"
#include "panel/lcd2.h"
#include "panel/panel_support.h"
#include "panel/panelwidgets.h"
#include "panel/recorder.h"
#include "platform/serialport.h"
#include "platform/timer.h"
#include "platform/twips.h"
#include "sim/keypad.h"
#include "sim/panel.h"
#include "support/accessible_action.h"
#include "support/sim_fixture.h"
#include "support/wave_check.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv::panel {
namespace {

// The command names the panel sends as polls. keys() drops these so only commands caused by keys
// or actions remain, and the search-range test strips leading ones to find where its script
// begins.
const QList<QByteArray> kPolls = {"LCD", "ST", "SQ", "SG", "MD", "RM",
                                  "AT",  "IS", "SB", "CB", "TB"};

// Each test adds one simulated scanner with scanner(), then builds the engine with open(), then
// drives time with run(). sim_ points at the scanner most recently added.
class PanelOnScanner : public test::SimTest {
  protected:
    // The base SetUp runs first, so the port, baud and delay settings below override its defaults.
    // They are in place before any test calls open(), which builds the engine.
    void SetUp() override {
        SimTest::SetUp();
        // The scenes are set by the tests: nothing on the air changes them.
        scanners_on_air_ = false;
        cfg().port = 1;
        cfg().baud = 19200;
        cfg().delay1 = 100;
        cfg().delay2 = 200;
        cfg().delay3 = 400;
    }
    void TearDown() override {
        // The engine goes first, while the base fixture's simulator and clock still exist under
        // it.
        engine_.reset();
        SimTest::TearDown();
    }
    // Adds the model on port 1 and sets cfg().baud to the same rate, so the engine opens the port
    // at the scanner's speed. Call it before open(). Calling it again, as KeyCommandsPerModel
    // does, repoints sim_ at the new scanner.
    sim::PtyServer& scanner(sim::Model model, int baud = 19200) {
        sim_ = &add_scanner(model, 1, baud);
        cfg().baud = baud;
        return *sim_;
    }
    // The panel's opening; polling starts when `poll` is set.
    void open(bool poll = true) {
        // A new engine on each call. The wall clock is fixed so that time stamps in logs are
        // predictable: HitGoesToTheRunningLogOnce expects 10:15:30. A failed ASSERT here returns
        // only from this helper, not from the calling test.
        engine_ = std::make_unique<PanelEngine>();
        engine_->wall_clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(10, 15, 30)); };
        engine_->begin_load(28800, 16200);
        ASSERT_TRUE(engine_->open_and_identify());
        if (poll) engine_->start_polling();
    }
    // Advances the test clock by `seconds` while processing events, so the engine's timers fire as
    // if that much time had passed.
    void run(double seconds) { sim_clock_.wait_with_events(seconds); }
    // `f` edits the scanner and its panel scene. The display is redrawn afterwards, so the next
    // "LCD" poll answers with the new scene.
    void scene(const std::function<void(sim::Scanner&, sim::PanelScene&)>& f) {
        sim_->with_scanner([&](sim::Scanner& s) {
            f(s, sim::panel_scene(s));
            sim::draw_panel_display(s);
        });
    }
    // The commands received since the log was cleared, polls left out.
    QList<QByteArray> keys() const {
        QList<QByteArray> out;
        // The log keeps the order in which commands were received, and keys() keeps it too.
        for (const QByteArray& c : sim_->commands())
            if (!kPolls.contains(c)) out << c;
        return out;
    }

    // Not owned. It points into the base fixture's list of servers and is replaced by each
    // scanner() call.
    sim::PtyServer* sim_ = nullptr;
    std::unique_ptr<PanelEngine> engine_;
};

TEST_F(PanelOnScanner, OpeningBurstAndVersionIni) {
    // Polling stays off, so the raw log holds only the identification burst.
    scanner(sim::Model::BC296D);
    open(false);
    // These commands end in CR LF, unlike polls, which end in a bare CR (see
    // LongAndShortPollCycles).
    EXPECT_EQ(sim_->raw(), "IDF\r\nCDF\r\nQUF\r\nVR\r\nSI\r\n");
    // The answers to "VR" and "SI" are written to version.ini as they came.
    EXPECT_EQ(read_program_file(QStringLiteral("version.ini")), "VR 1.03\rSI BC296D\r\r\n");
    EXPECT_EQ(state().model, ScannerModel(ScannerModel::BC296D));
    EXPECT_EQ(engine_->port().settings(), QStringLiteral("19200,n,8,1"));
    EXPECT_TRUE(engine_->values().keypad.knob_visible);
}

TEST_F(PanelOnScanner, LongAndShortPollCycles) {
    scanner(sim::Model::BC250D);
    scene([](sim::Scanner& s, sim::PanelScene& p) {
        s.mode = "HOLD";
        p.channel = 301;
    });
    // Polling is on: the engine reads the held scene before the log is cleared.
    open();
    sim_->clear_log();
    run(2.0);
    const QList<QByteArray> long_cycle = {"LCD", "ST", "SQ", "SG", "SQ", "MD", "RM",
                                          "SQ",  "AT", "IS", "SB", "CB", "TB", "LCD"};
    // One long cycle is 14 commands, starting and ending at "LCD". "SQ" is asked three times
    // within it. The comparison starts at index 0, so the log must begin at the display after
    // clearing.
    EXPECT_EQ(sim_->commands().mid(0, 14), long_cycle);
    EXPECT_TRUE(sim_->raw().startsWith("LCD\rST\rSQ\rSG\r"));  // CR alone
    // Derived from the held scene: mode "HOLD" reads as mode number "01", and channel 301 is shown
    // as bank 4.
    EXPECT_EQ(engine_->values().mode_number, QStringLiteral("01"));
    EXPECT_EQ(engine_->values().status_line, QStringLiteral("Manual Mode - Bank: 4"));

    // The scanner scans again: the display is asked for every third command.
    scene([](sim::Scanner& s, sim::PanelScene& p) {
        s.mode = "SCAN";
        p.channel = 0;
    });
    // The first 1.5 s lets the engine notice scanning and switch cycles. Only the next 1.5 s is
    // compared.
    run(1.5);
    sim_->clear_log();
    run(1.5);
    QList<QByteArray> got = sim_->commands();
    while (!got.isEmpty() && got.first() != "LCD") got.removeFirst();
    EXPECT_EQ(got.mid(0, 7), (QList<QByteArray>{"LCD", "MD", "TB", "LCD", "MD", "TB", "LCD"}));
    EXPECT_EQ(engine_->scanning, 1);
    EXPECT_EQ(engine_->values().lcd.text[2], QStringLiteral("SCANNING"));
}

TEST_F(PanelOnScanner, WatchdogRetriesGivesUpOnceAndHoldRestarts) {
    scanner(sim::Model::BC250D);
    open();
    run(0.5);
    ui_.expect_message(
        QStringLiteral("No communication, check baudrate, comsettings. Press HOLD to try again."));
    QStringList retries;
    // Records each new "Retry:" status once, even if `changed` fires again with the same text.
    QObject::connect(engine_.get(), &PanelEngine::changed, [&](int parts) {
        const QString& s = engine_->values().status_line;
        if ((parts & part::kStatus) && s.startsWith(QLatin1String("Retry:")) &&
            (retries.isEmpty() || retries.last() != s))
            retries << s;
    });
    // From a known point: the cycle starts again at the display.
    engine_->pause_polling();
    run(0.5);
    // From here on the simulator answers nothing, which is what drives the watchdog's retries.
    sim_->silent_on("");
    sim_->clear_log();
    engine_->resume_polling();
    // 40 s leaves room for all 21 tries, Retry:0 through Retry:20.
    run(40.0);
    QStringList expected;
    for (int i = 0; i <= 20; ++i) expected << QStringLiteral("Retry:%1").arg(i);
    EXPECT_EQ(retries, expected);
    EXPECT_EQ(engine_->values().status_line,
              QStringLiteral("No communication, Press HOLD to try again."));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.prompts.size(), 1u);
    // 21 display polls, each of the first 20 followed by a bare CR.
    EXPECT_EQ(sim_->raw().count("LCD\r"), 21);
    EXPECT_EQ(sim_->raw().count("LCD\r\r"), 20);
    // The port has been closed and reopened on each retry, and it is left open after the engine
    // gives up.
    EXPECT_TRUE(engine_->port().is_open());  // closed and opened again each retry
    EXPECT_EQ(engine_->retry_count, 21);

    // Nothing goes out while it has given up.
    sim_->clear_log();
    // After giving up, no timer writes to the port.
    run(5.0);
    EXPECT_TRUE(sim_->raw().isEmpty());

    // The scanner answers again. HOLD sends "KEY07" first and restarts polling, which resets
    // retry_count without a second prompt.
    sim_->clear_faults();
    engine_->function_key(upper::kHold);
    run(2.0);
    const QList<QByteArray> after = sim_->commands();
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(after.first(), "KEY07");
    EXPECT_GT(after.size(), 10);
    EXPECT_EQ(engine_->retry_count, 0);
    EXPECT_EQ(ui_.prompts.size(), 1u);
}

// Each case names a model, the mode number and modulation the panel holds, and an input, and lists
// the key commands expected. For example, MANUAL sends "KEY13 KEY01 KEY07" on a BC796D in mode
// "13" but "KEY13 KEY07" on a BC296D. CLR sends "KEY03" twice in mode "01" and nothing in "00".
// The MODE key sends "RM AM" for NFM and nothing for "-".
TEST_F(PanelOnScanner, KeyCommandsPerModel) {
    enum Kind { Upper, Digit, Lower, LowerRight, LockoutRight, KnobLeft, KnobRight, KnobDouble };
    struct Case {
        sim::Model model;
        const char* mode;  // the mode number the panel holds
        const char* modulation;
        Kind kind;
        int index;
        QList<QByteArray> commands;
    } cases[] = {
        {sim::Model::BC250D, "00", "FM", Digit, 7, {"KEY02 7"}},
        {sim::Model::BC250D, "00", "FM", Digit, digit::kPoint, {"KEY03"}},
        {sim::Model::BC250D, "00", "FM", Upper, upper::kScan, {"KEY01"}},
        {sim::Model::BC250D, "00", "FM", Upper, upper::kMute, {"KEY12H"}},
        {sim::Model::BC250D, "Menu", "FM", Upper, upper::kManual, {"KEY07"}},
        {sim::Model::BC785D, "Menu", "FM", Upper, upper::kManual, {"KEY01", "KEY07"}},
        {sim::Model::BC796D, "13", "FM", Upper, upper::kManual, {"KEY13", "KEY01", "KEY07"}},
        {sim::Model::BC296D, "13", "FM", Upper, upper::kManual, {"KEY13", "KEY07"}},
        {sim::Model::BC296D, "04", "FM", Upper, upper::kManual, {"KEY01", "KEY07"}},
        {sim::Model::BC250D, "01", "FM", Lower, lower::kClr, {"KEY03", "KEY03"}},
        {sim::Model::BC250D, "00", "FM", Lower, lower::kClr, {}},
        {sim::Model::BC296D, "00", "NFM", Lower, lower::kMode, {"RM AM"}},
        {sim::Model::BC296D, "00", "-", Lower, lower::kMode, {}},
        {sim::Model::BC250D, "00", "FM", Lower, lower::kDown, {}},
        {sim::Model::BC785D, "00", "FM", Lower, lower::kDown, {"KEY08"}},
        {sim::Model::UBC3300, "00", "FM", Lower, lower::kUp, {"KEY15"}},
        {sim::Model::BC296D, "00", "FM", Lower, lower::kChFreq, {"KEY14H"}},
        {sim::Model::UBC3300, "00", "FM", Lower, lower::kChFreq, {"KEY07H"}},
        {sim::Model::BC250D, "00", "FM", Lower, lower::kChFreq, {}},
        {sim::Model::BC250D, "00", "FM", LowerRight, lower::kPri, {"KEY05H"}},
        {sim::Model::BC250D, "00", "FM", LockoutRight, 0, {"KEY06H"}},
        {sim::Model::BC296D, "00", "FM", KnobRight, 0, {"KEY15", "KEY15", "KEY15"}},
        {sim::Model::BC296D, "00", "FM", KnobLeft, 0, {"KEY16", "KEY16", "KEY16"}},
        {sim::Model::BC796D, "00", "FM", KnobDouble, 0, {"KEY14"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << sim::model_name(c.model).toStdString() << " " << c.mode
                                        << " " << c.kind << " " << c.index);
        // Drops the previous case's scanner and its server from the clock, so scanner() starts a
        // fresh one on port 1.
        sims_.clear();
        sim_clock_.remove_servers();
        scanner(c.model, 19200);
        open(false);
        // open(false) runs no polls, so these values stay as set and select the case's branch.
        engine_->values().mode_number = QLatin1String(c.mode);
        engine_->values().modulation = QLatin1String(c.modulation);
        sim_->clear_log();
        switch (c.kind) {
            case Upper:
                engine_->function_key(c.index);
                break;
            case Digit:
                engine_->digit_key(c.index);
                break;
            case Lower:
                engine_->lower_key(c.index);
                break;
            case LowerRight:
                engine_->lower_key(c.index, true);
                break;
            case LockoutRight:
                engine_->lockout_hold();
                break;
            case KnobLeft:
            case KnobRight:
                // `true` turns the knob right, which sends "KEY15". Held for 0.35 s on the test
                // clock it repeats, giving three commands.
                engine_->knob_press(c.kind == KnobRight);
                run(0.35);
                engine_->knob_release();
                break;
            case KnobDouble:
                engine_->knob_double_click();
                break;
        }
        run(0.5);
        EXPECT_EQ(keys(), c.commands);
        // Key commands end in CR LF on the wire.
        if (!c.commands.isEmpty()) {
            EXPECT_TRUE(sim_->raw().contains(c.commands.first() + "\r\n"));
        }
        // Destroys the engine before the next case removes its scanner.
        engine_.reset();
    }
}

TEST_F(PanelOnScanner, ManualSequenceWaitsATenthBetweenItsKeys) {
    scanner(sim::Model::BC796D);
    open(false);
    engine_->values().mode_number = QStringLiteral("13");
    sim_->clear_log();
    // No run() follows, yet all three commands have arrived. The call itself waits on the test
    // clock between keys.
    engine_->function_key(upper::kManual);
    const std::vector<sim::Received> r = sim_->received();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[1].time - r[0].time, 0.0, 0.01);  // "KEY13", "KEY01" at once
    // Two waits of 0.1 s lie between "KEY01" and "KEY07", giving a gap of 0.2 s.
    EXPECT_NEAR(r[2].time - r[1].time, 0.2, 0.01);  // two waits
}

TEST_F(PanelOnScanner, VfoTune) {
    scanner(sim::Model::BC250D);
    open();
    sim_->clear_log();
    QString box = QStringLiteral("145.5");
    // The box is rewritten in place: "145.5" becomes "0145.5000". That goes out as "RF01455000":
    // the digits without the point, after "MA999".
    engine_->vfo_tune(box);
    EXPECT_EQ(box, QStringLiteral("0145.5000"));
    run(2.0);
    const QList<QByteArray> sent = keys();
    EXPECT_EQ(sent, (QList<QByteArray>{"MA999", "RF01455000"}));
    EXPECT_TRUE(sim_->raw().contains("MA999\r\nRF01455000\r\n"));
    // Read back from the display after the tune, along with mode number "01".
    EXPECT_EQ(engine_->values().lcd.display_freq, QStringLiteral(" 145.5000"));
    EXPECT_EQ(engine_->values().mode_number, QStringLiteral("01"));
}

TEST_F(PanelOnScanner, SearchRangeStartAt9600BaudPausesWithoutPolls) {
    scanner(sim::Model::BC250D, 9600);
    // Row 1 takes the defaults AM, 25 and AIR. These appear in the script as "RM AM", "ST 25K" and
    // "TA S J AIR".
    test::set_preset(1, "0118.0000", "0136.0000");
    open();
    run(1.0);
    sim_->clear_log();
    // The 1 s runs above and below leave polls on both sides of the script in the log.
    engine_->start_search_range(1);
    run(1.0);

    QList<QByteArray> script;
    std::vector<double> times;
    for (const sim::Received& r : sim_->received()) {
        script << r.command;
        // When it was written: its CR came its length (and CR LF) later.
        times.push_back(r.time - (r.command.size() + 1) * sim::PtyServer::byte_time(9600));
    }
    // Perhaps the last poll before the pause; then the script, then polls.
    while (!script.isEmpty() && kPolls.contains(script.first())) {
        script.removeFirst();
        times.erase(times.begin());
    }
    // The nine script commands are split off from the polls that follow them.
    const QList<QByteArray> after = script.mid(9);
    script = script.mid(0, 9);
    times.resize(std::min<std::size_t>(times.size(), 9));
    const QList<QByteArray> expected = {"KEY07",      "LL01180000 J", "LU01360000 J",
                                        "TA S J AIR", "KEY01",        "KEY09",
                                        "CB J",       "RM AM",        "ST 25K"};
    EXPECT_EQ(script, expected);
    ASSERT_EQ(times.size(), expected.size());
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double gap = times[i] - times[i - 1];
        // Every pair of consecutive script commands lies 0.2 s apart, within 2 ms, with no polls
        // between them.
        EXPECT_NEAR(gap, 0.2, 0.002) << i;
    }
    // Polling goes on afterwards, from the display.
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(after.first(), "LCD");
    sim_->with_scanner([](sim::Scanner& s) {
        // Bank "J" is index 9 in the simulator's banks. The preset's range and tag end up there,
        // and J becomes the scanned search bank.
        const sim::SearchBank& j = s.feature_state<sim::SearchBanks>().banks[9];
        EXPECT_EQ(j.lower, "01180000");
        EXPECT_EQ(j.upper, "01360000");
        EXPECT_EQ(j.tag, "AIR");
        EXPECT_EQ(s.search_banks, "J");
    });
}

TEST_F(PanelOnScanner, HitGoesToTheRunningLogOnce) {
    scanner(sim::Model::BC250D);
    // Channel 301's frequency "01550125" shows as "155.0125" in the log, and mode 0 as FM.
    sim_->with_scanner([](sim::Scanner& s) {
        s.channel(301).freq = "01550125";
        s.channel(301).tag = "POLICE";
        s.channel(301).mode = 0;
    });
    // Any earlier engine is dropped before open() builds one.
    engine_ = nullptr;
    open();
    // The file name is set before the log is switched on.
    engine_->settings().log_filename = temp_path(QStringLiteral("hits.csv"));
    engine_->set_running_log(true);
    run(2.0);
    scene([](sim::Scanner&, sim::PanelScene& p) {
        p.channel = 301;
        p.squelch = true;
        p.signal = 180;
    });
    // The squelch stays open for 5 s of polls, yet the log must hold exactly one record.
    run(5.0);
    QFile f(temp_path(QStringLiteral("hits.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();
    // The date comes from the same fixed wall clock that gave the time 10:15:30.
    const QString date = log_stamp(engine_->wall_clock()).date;
    EXPECT_EQ(log,
              "KYV250,Quorvin, Veldoria\r\nSCAN , 4 ,  301 ,  155.0125 ,  ,  ,  , 10:15:30 , FM ," +
                  date.toLatin1() + "\r\n");
    EXPECT_TRUE(engine_->values().busy_lamp);
    // Signal 180 shows as 6 bars.
    EXPECT_EQ(signal_bars(engine_->values().sg_level), 6);
}

TEST_F(PanelOnScanner, SquelchOpenRecordsUntilItClosesIntoOneFile) {
    scanner(sim::Model::BC250D);
    sim_->with_scanner([](sim::Scanner& s) {
        s.channel(301).freq = "01550125";
        s.channel(301).mode = 0;
    });
    const QString folder = temp_path(QStringLiteral("rec"));
    QDir().mkpath(folder);
    engine_ = std::make_unique<PanelEngine>();
    // The recorder is built on the engine before it is loaded. The folder goes into settings
    // before recorder.load_settings(), and the device is opened after identification.
    Recorder recorder(*engine_, make_sound_input());
    engine_->begin_load(28800, 16200);
    engine_->settings().audiopath = folder;
    recorder.load_settings();
    ASSERT_TRUE(engine_->open_and_identify());
    recorder.open_device();
    engine_->start_polling();
    recorder.start();
    run(2.0);
    // Nothing is recorded while the squelch is closed.
    EXPECT_EQ(recorder.indicator(), QString());

    scene([](sim::Scanner&, sim::PanelScene& p) {
        p.channel = 301;
        p.squelch = true;
        p.signal = 180;
    });
    run(3.0);
    EXPECT_EQ(recorder.indicator(), QStringLiteral("Recording"));
    scene([](sim::Scanner&, sim::PanelScene& p) { p.squelch = false; });
    run(1.0);
    EXPECT_EQ(recorder.indicator(), QString());
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The history cell "  155.0125 " gives "audio__155.0125_": its leading blank becomes the
    // second "_" (see name_start below).
    EXPECT_TRUE(files[0].startsWith(QLatin1String("audio__155.0125_"))) << files[0].toStdString();
    const test::WaveFields w = test::read_wave_file(folder + u'/' + files[0]);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.sample_rate, 6000u);
    // Three seconds open and the delay, give or take the polls' lag.
    EXPECT_NEAR(static_cast<double>(w.data_size), 6000 * 3.1, 6000 * 0.3);
    // Unloading adds no second file.
    engine_->query_unload({}, 28800, 16200);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

// "Auto Resume after:" 1 s: a scanner that scans is never resumed; one that
// stays on a transmission is resumed once, a second after the squelch
// opened, and scans on. The scanner's "OK" to the resume upsets no poll
// answer: the mode read stays the scan mode throughout.
TEST_F(PanelOnScanner, AutoResumeOnlyAfterAStopLongerThanTheChosenTime) {
    scanner(sim::Model::BC250D);
    sim_->with_scanner([](sim::Scanner& s) { s.channel(301).freq = "01550125"; });
    scene([](sim::Scanner& s, sim::PanelScene& p) {
        s.mode = "SCAN";
        p.channel = 0;
    });
    open();
    // Auto resume on, after 1 s.
    engine_->set_option(&PanelSettings::auto_resume, true);
    engine_->set_auto_resume_seconds(1);
    run(1.0);
    QStringList modes;
    double lit = -1;  // when the busy lamp first lit
    // Runs as the clock processes events. It records each new mode number and the time the busy
    // lamp first lit.
    sim_clock_.on_events = [&] {
        const QString& m = engine_->values().mode_number;
        if (modes.isEmpty() || modes.last() != m) modes << m;
        if (lit < 0 && engine_->values().busy_lamp) lit = clock().now();
    };
    sim_->clear_log();
    run(5.0);
    // While scanning with no signal, no key is sent.
    EXPECT_EQ(keys(), QList<QByteArray>());

    EXPECT_LT(lit, 0);
    scene([](sim::Scanner&, sim::PanelScene& p) {
        p.channel = 301;
        p.squelch = true;
        p.signal = 180;
    });
    run(3.0);
    sim_clock_.on_events = nullptr;
    // Exactly one resume, although the squelch stays open for 3 s.
    ASSERT_EQ(keys(), QList<QByteArray>{"KEY00"});
    ASSERT_GE(lit, 0);
    for (const sim::Received& r : sim_->received()) {
        // Counted from the resume timer's first tick with the lamp lit, and
        // sent at its first tick past the second (ticks 0.1 s apart).
        if (r.command != "KEY00") continue;
        // Between 1.0 s and 1.25 s after the lamp lit, since the resume timer ticks every 0.1 s.
        EXPECT_GT(r.time - lit, 1.0);
        EXPECT_LT(r.time - lit, 1.25);
    }
    // The "OK" answer to "KEY00" never shows up as a mode reading.
    EXPECT_EQ(modes, QStringList{QStringLiteral("00")});
    EXPECT_EQ(engine_->scanning, 1);  // scanning on
}

TEST_F(PanelOnScanner, ClosingDuringASearchStartEndsItThere) {
    scanner(sim::Model::BC250D, 9600);
    test::set_preset(2, "0118.0000", "0136.0000");
    open();
    run(0.5);
    bool idle = false;
    QObject::connect(engine_.get(), &PanelEngine::idle_after_close, [&] { idle = true; });
    // The hook closes the engine as soon as "LL01180000 J" has been received. The !closing() guard
    // stops it from closing a second time on later events.
    sim_clock_.on_events = [&] {
        if (!engine_->closing() && keys().contains("LL01180000 J")) {
            engine_->query_unload({}, 28800, 16200);
            engine_->unload();
        }
    };
    sim_->clear_log();
    // The search script runs on the test clock inside this call, so the hook fires during it and
    // the close has already happened when it returns.
    engine_->start_search_range(2);
    // Cleared so that the later run() does not call into the closed engine.
    sim_clock_.on_events = nullptr;
    EXPECT_TRUE(idle);
    run(3.0);
    // The script stops where the close caught it: the upper limit and the rest are never sent.
    EXPECT_EQ(keys(), (QList<QByteArray>{"KEY07", "LL01180000 J"}));
    EXPECT_FALSE(engine_->port().is_open());
    EXPECT_FALSE(engine_->Timer1->enabled());
}

// ---- the window over the simulator

class PanelWindowOnScanner : public PanelOnScanner {
  protected:
    void TearDown() override {
        // If the window was already deleted, the QPointer is null and this deletes nothing. The
        // base TearDown then drops engine_.
        delete window_.data();
        PanelOnScanner::TearDown();
    }
    Lcd2& open_window() {
        // Owned through `window_`, which turns null once the window is deleted.
        window_ = new Lcd2();
        EXPECT_TRUE(window_->load());
        return *window_;
    }
    // Lets the closed window go as the event loop would.
    void let_go() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QPointer<Lcd2> window_;
};

TEST_F(PanelWindowOnScanner, VfoIniWrittenOnCloseAndReadBack) {
    scanner(sim::Model::BC785D);
    Lcd2& w = open_window();
    run(1.0);
    // Shown for the BC785D.
    EXPECT_FALSE(w.Frame10->isHidden());  // the BC785D records by channel
    w.Check4->click();
    // The engine follows the box, also when assistive technology ticks it.
    test::accessible_toggle(w.Check7to10[1]);
    w.Check11->setChecked(true);
    w.engine().settings().log_filename = QStringLiteral("/tmp/hits.csv");
    // Closing writes vfo.ini. After let_go() the window is gone.
    w.close();
    let_go();
    EXPECT_TRUE(window_.isNull());
    const QList<QByteArray> lines = read_program_file(QStringLiteral("vfo.ini")).split('\n');
    // Splitting the CR LF text on '\n' leaves an empty last element after the final line.
    ASSERT_EQ(lines.size(), 49);
    EXPECT_EQ(lines[30], "filename = /tmp/hits.csv\r");
    EXPECT_EQ(lines[35], "option1 = 1\r");
    EXPECT_EQ(lines[39], "option5 = 1\r");
    EXPECT_EQ(lines[42], "option8 = 1\r");

    // A new window reads vfo.ini back into the boxes, the label and the engine settings.
    Lcd2& again = open_window();
    EXPECT_TRUE(again.Check4->isChecked());
    EXPECT_TRUE(again.Check7to10[1]->isChecked());
    EXPECT_FALSE(again.Check7to10[0]->isChecked());
    EXPECT_TRUE(again.Check11->isChecked());
    EXPECT_EQ(again.Label18->caption(), QStringLiteral("/tmp/hits.csv"));
    EXPECT_EQ(again.engine().settings().only_new, 1);
}

TEST_F(PanelWindowOnScanner, PlaceAndHeightKeptWithVpos) {
    scanner(sim::Model::BC250D);
    // With vpos set, the [pos] values written below are applied. They are given in twips and
    // converted to pixels.
    cfg().vpos = 1;
    write_program_file(QStringLiteral("vfo.ini"),
                       "[pos]\r\nleft=1500\r\ntop=900\r\nheight=6000\r\n");
    Lcd2& w = open_window();
    EXPECT_EQ(w.pos(), QPoint(twips_to_px(1500), twips_to_px(900)));
    const int height = w.height();
    w.close();
    let_go();
    Lcd2& again = open_window();
    // The height read back matches the height saved, with no shrink on each reopen.
    EXPECT_EQ(again.height(), height);  // the same height again, not less
    again.close();
    let_go();
    write_program_file(QStringLiteral("vfo.ini"), "[pos]\r\nheight=9000\r\n");
    Lcd2& tall = open_window();
    // A height of 9000 is clamped to the window's maximum height.
    EXPECT_EQ(tall.height(), tall.maximumHeight());  // at most 8700 twips with its frame
}

TEST_F(PanelWindowOnScanner, ClosingWhileTheWatchdogWaitsFreesNothingUnderIt) {
    scanner(sim::Model::BC250D);
    Lcd2& w = open_window();
    run(1.0);
    // The scanner goes quiet, which starts the watchdog.
    sim_->silent_on("");
    int closes = 0;
    sim_clock_.on_events = [&] {
        // Inside the watchdog's wait between closing and opening the port.
        if (window_ && state().wait_busy == 1 && window_->engine().retry_count == 1 && !closes++)
            window_->close();
    };
    run(3.0);
    sim_clock_.on_events = nullptr;
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(state().panel_open, 0);
    let_go();
    EXPECT_TRUE(window_.isNull());
    // Nothing of the closed panel opened the port again or wrote.
    sim_->clear_log();
    // 3 s more gives any leftover retry timer time to fire. The log must stay empty.
    run(3.0);
    EXPECT_TRUE(sim_->raw().isEmpty());
    (void)w;
}

TEST_F(PanelWindowOnScanner, MinimisedPanelShowsTheMiniWindow) {
    scanner(sim::Model::BC250D);
    // vcstat set: minimising shows the small status window.
    cfg().vcstat = 1;
    Lcd2& w = open_window();
    w.show();
    run(1.0);
    w.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    ASSERT_NE(w.states2(), nullptr);
    EXPECT_TRUE(w.states2()->isVisible());
    EXPECT_EQ(w.states2()->row(2), QStringLiteral("SCANNING"));
    w.states2()->move(100, 50);
    // Restoring deletes the small window. Its position is stored in twips before it goes.
    w.restore_panel();
    let_go();
    EXPECT_EQ(w.states2(), nullptr);
    // Its unload kept its place for vfo.ini.
    EXPECT_EQ(w.engine().settings().statuswindow_left, qRound(px_to_twips(100)));
    EXPECT_EQ(w.engine().settings().statuswindow_top, qRound(px_to_twips(50)));
    cfg().vcstat = 0;
    // With vcstat off, minimising shows no status window: either none exists or it stays hidden.
    w.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.states2() == nullptr || !w.states2()->isVisible());
}

// ---- the window over a scanner that hears stations

class PanelOnTheAir : public PanelWindowOnScanner {
  protected:
    void SetUp() override {
        PanelWindowOnScanner::SetUp();
        // The base SetUp turns scenes off, so they are turned back on after it.
        scanners_on_air_ = true;
    }
    // Runs the clock until `done` holds, at most `limit` seconds.
    bool run_until(const std::function<bool()>& done, double limit) {
        // Steps of 0.25 s. With a limit of 60 that is at most 240 steps. `done` is checked once
        // more at the end.
        for (double t = 0; t < limit && !done(); t += 0.25) run(0.25);
        return done();
    }
    sim::Air air_now() {
        sim::Air a;
        sim_->with_scanner([&](sim::Scanner& s) { a = sim::air(s); });
        return a;
    }
    // The frequency of channel `n` as the history shows it ("150.0625").
    QString freq_of(int n) {
        QByteArray digits;
        sim_->with_scanner([&](sim::Scanner& s) { digits = s.channel(n).freq; });
        // For "01500625": left(4) is "0150", which toInt makes 150, giving "150.0625".
        return QStringLiteral("%1.%2")
            .arg(digits.left(4).toInt())
            .arg(QLatin1String(digits.mid(4)));
    }
    QStringList recordings(const QString& folder) {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    // How a recording's name begins: the frequency as the display showed it
    // (the history cell without the blanks of its separators), blanks made
    // "_", then "_".
    static QString name_start(const QString& freq_cell, const QString& id = {}) {
        // "  155.0125 " loses its first and last characters, leaving " 155.0125". The blank
        // becomes "_", giving "audio__155.0125_", or "audio__155.0125_<id>_" when an ID is given.
        QString freq = freq_cell.mid(1).chopped(1);
        freq.replace(u' ', u'_');
        return QStringLiteral("audio_") + freq + u'_' + (id.isEmpty() ? QString() : id + u'_');
    }
};

// The scanner stops on its own while it scans; the panel shows each stop,
// logs it into the history, its grid and the running log, and the recorder
// takes each transmission into a file of its own, from the squelch opening
// to a moment after it closes. A stop on a trunk bank is logged and
// recorded with its talk-group ID.
TEST_F(PanelOnTheAir, StopsAreLoggedAndRecorded) {
    scanner(sim::Model::BC250D);
    // Conventional channels first: bank 1 has no trunk type.
    sim_->with_scanner([](sim::Scanner& s) { s.scan_banks = "A"; });
    const QString folder = temp_path(QStringLiteral("rec"));
    QDir().mkpath(folder);
    const QString log_file = temp_path(QStringLiteral("hits.csv"));
    Lcd2& w = open_window();
    w.engine().settings().audiopath = folder;
    w.engine().settings().log_filename = log_file;
    // Clicked, not set, so the window's handler turns the log on.
    w.Check3->click();    // "Log History Data to disk:"
    w.Command4->click();  // recording "Start"
    QStringList indicators;
    sim_clock_.on_events = [&] {
        const QString& i = window_->recorder().indicator();
        if (indicators.isEmpty() || indicators.last() != i) indicators << i;
    };

    // Two stops, and the scanner scanning again.
    ASSERT_TRUE(run_until(
        [&] {
            const sim::Air a = air_now();
            return a.stops >= 2 && a.phase == sim::Air::Phase::Moving;
        },
        60));
    const int stops = air_now().stops;
    // Each stop lights "Recording" once and goes back to empty.
    EXPECT_EQ(indicators, (QStringList{"", "Recording", "", "Recording", ""}));
    const HitHistory& h = w.history();
    QStringList lines;
    // The log line for row `stops` comes first, so row 1 holds the newest stop.
    for (int row = stops; row >= 1; --row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(h.cell(row, 0), QStringLiteral("SCAN "));
        EXPECT_EQ(h.cell(row, 1), QStringLiteral(" 1 "));
        const int channel = h.cell(row, 2).trimmed().toInt();
        EXPECT_GE(channel, 1);
        EXPECT_LE(channel, 100);
        EXPECT_EQ(h.cell(row, 3).trimmed(), freq_of(channel));
        EXPECT_EQ(w.loggrid->text_matrix(row, 3), h.cell(row, 3));
        QStringList fields;
        for (int f = 0; f < 10; ++f) fields << h.cell(row, f);
        lines << fields.join(u',');
    }
    // Only the stops themselves fill rows.
    EXPECT_TRUE(h.cell(stops + 1, 0).isEmpty());
    QFile f(log_file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()), QStringLiteral("KYV250,Quorvin, Veldoria\r\n") +
                                                    lines.join(QStringLiteral("\r\n")) +
                                                    QStringLiteral("\r\n"));
    f.close();
    // One file per transmission, as long as it lasted and a little longer.
    const QStringList files = recordings(folder);
    // One file per stop.
    ASSERT_EQ(files.size(), stops);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        bool logged = false;
        for (int row = 1; row <= stops; ++row)
            logged |= name.startsWith(name_start(h.cell(row, 3)));
        EXPECT_TRUE(logged);
        const test::WaveFields wave = test::read_wave_file(folder + u'/' + name);
        ASSERT_TRUE(wave.ok);
        const double seconds = static_cast<double>(wave.data_size) / wave.sample_rate;
        EXPECT_GE(seconds, sim::kAirOpenMin);
        // A file may run up to 0.8 s past the longest transmission.
        EXPECT_LE(seconds, sim::kAirOpenMax + 0.8);  // the polls' lag and the post-busy delay
    }
    EXPECT_EQ(sound_.state->records, stops);

    // A trunk bank: bank 2 is a Motorola Type 2 bank.
    sim_->with_scanner([](sim::Scanner& s) { s.scan_banks = "B"; });
    // Looks for an "ID " row among the first 10 rows. Returns 0 when there is none.
    const auto id_row = [&] {
        for (int row = 1; row <= 10; ++row)
            if (h.cell(row, 0) == QLatin1String("ID ")) return row;
        return 0;
    };
    ASSERT_TRUE(run_until([&] { return id_row() > 0; }, 120));
    const int row = id_row();
    EXPECT_EQ(h.cell(row, 1), QStringLiteral(" 2 "));
    const QString id = h.cell(row, 4).trimmed();
    EXPECT_EQ(id.size(), 5);
    // Five characters, and a multiple of 16.
    EXPECT_EQ(id.toInt() % 16, 0);
    EXPECT_FALSE(h.cell(row, 3).trimmed().isEmpty());
    // Waits for the stop to end, so its recording is finished before the file names are checked.
    ASSERT_TRUE(run_until([&] { return air_now().phase == sim::Air::Phase::Moving; }, 10));
    sim_clock_.on_events = nullptr;
    bool with_id = false;
    for (const QString& name : recordings(folder))
        with_id |= name.startsWith(name_start(h.cell(row, 3), id));
    EXPECT_TRUE(with_id);
    // Clicked off before the log is read again.
    w.Check3->click();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(f.readAll()).contains(QStringLiteral(" , ") + id + u' '));
}

}  // namespace
}  // namespace kyv::panel
