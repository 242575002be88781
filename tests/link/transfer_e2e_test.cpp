// The channel transfer end to end: the real transfer window and the real
// port layer against the simulated scanner on a pseudo terminal, on the test
// clock (every wait lets the simulator answer and the window timers tick).
#include <QFile>
#include <QPushButton>

#include "link/channel_reads.h"
#include "link/channeltransfer.h"
#include "link/stopreport.h"
#include "link/transfer_sim_fixture.h"
#include "memory/tablecheck.h"
#include "support/channels.h"
#include "widgets/controls.h"

namespace kyv {
namespace {

using Mode = TransferEngine::Mode;

// The channels of the tests: channel 1 with something in every field, 2
// empty, 3..7 used with the tones the tone table must give, 8 empty.
constexpr int kTones[] = {0, 1, 38, 39, 142, 150, 291};

class TransferE2E : public test::TransferSimTest {
  protected:
    void SetUp() override {
        TransferSimTest::SetUp();
        wait_step = 0.01;
    }

    sim::PtyServer& start_scanner(sim::Model model) {
        sim::PtyServer& s = add_scanner(model);
        s.scanner().clear();
        return s;
    }

    // Opens the window and lets its opening read run to its end.
    std::unique_ptr<Kyvomm8> open_window(Mode mode) {
        auto w = std::make_unique<Kyvomm8>(mode);
        open(*w);
        return w;
    }
    void choose_range(TransferEngine& e, int start, int end) {
        e.choose_range(2);
        e.set_range_text(0, QString::number(start));
        e.set_range_text(1, QString::number(end));
    }
    // The window, ready to move the frequencies of channels start..end.
    std::unique_ptr<Kyvomm8> range_window(Mode mode, int start, int end) {
        auto w = open_window(mode);
        choose_range(w->engine(), start, end);
        w->engine().set_kind(DataKind::Frequencies, true);
        return w;
    }
    // Clicks the window's button `name` and lets the transfer run until the
    // window closes.
    void run_transfer(Kyvomm8& w, const char* name) {
        w.findChild<QPushButton*>(QLatin1String(name))->click();
        EXPECT_TRUE(run_until([&] { return w.unloaded(); }, 120));
    }

    // Channel 1 in the scanner: every field set.
    static void fill_scanner_channel1(sim::Scanner& s) {
        sim::Channel& c = s.channel(1);
        c.freq = "01551250";
        c.trunk = true;
        c.delay = 3;
        c.record = true;
        c.beep = true;
        c.tone = 150;
        c.lockout = true;
        c.atten = false;
        c.mode = 3;  // NFM: a trunked channel with a tone
        c.step = 3;
        c.tag = "COUNTY FIRE";
    }

    // The same channels in the memory table, for an upload.
    static void fill_table() {
        State& s = state();
        for (int slot = 1; slot <= 8; ++slot) {
            auto& ch = s.memdata[0][slot];
            ch.fill(QStringLiteral("0"));
            ch[fld::kTag].clear();
        }
        auto& c1 = s.memdata[0][1];
        c1[fld::kFreq] = QStringLiteral("0155.1250");
        c1[fld::kTag] = QStringLiteral("COUNTY FIRE");
        c1[fld::kTrunk] = QStringLiteral("1");
        c1[fld::kRecord785] = QStringLiteral("1");
        c1[fld::kDelay] = QStringLiteral("3");
        c1[fld::kRecord] = QStringLiteral("1");
        c1[fld::kBeep] = QStringLiteral("1");
        c1[fld::kPlDpl] = QStringLiteral("150");
        c1[fld::kLockout] = QStringLiteral("1");
        c1[fld::kMode] = QStringLiteral("3");
        c1[fld::kStep] = QStringLiteral("3");
        s.memdata[0][2][fld::kFreq] = QStringLiteral("0000.0000");
        for (int i = 0; i < 5; ++i) {
            auto& ch = s.memdata[0][3 + i];
            ch[fld::kFreq] = QStringLiteral("0460.%1").arg(1000 + 125 * i);
            ch[fld::kTag] = QStringLiteral("TONE %1").arg(kTones[i]);
            ch[fld::kPlDpl] = QString::number(kTones[i]);
            ch[fld::kMode] = QStringLiteral("3");
        }
        s.memdata[0][8][fld::kFreq] = QStringLiteral("0000.0000");
        // Channel 1's tone 150 is covered by channel 1; tone 291 by channel 9.
        auto& c9 = s.memdata[0][9];
        c9 = test::channel_of({{fld::kFreq, QStringLiteral("0462.5625")}});
        c9[fld::kTag] = QStringLiteral("TONE 291");
        c9[fld::kPlDpl] = QStringLiteral("291");
        c9[fld::kStep] = QStringLiteral("8");
    }
};

const QStringList kUsedChannel1 = test::used_channel_read(1);
const QStringList kPriorityQueries = {"PC A", "PC B", "PC C", "PC D", "PC E",
                                      "PC F", "PC G", "PC H", "PC I", "PC J"};

TEST_F(TransferE2E, ReadOfAChannelRange) {
    sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
    fill_scanner_channel1(sim.scanner());
    sim.scanner().priority[0] = 1;
    State& s = state();
    s.memdata[0][2][fld::kTag] = QStringLiteral("OLD TAG");
    s.memdata[0][3][fld::kFreq] = QStringLiteral("0146.5200");
    auto w = range_window(Mode::Read, 1, 2);
    run_transfer(*w, "command1");

    QStringList expected = {"SI", "SI"};
    expected << kUsedChannel1 << test::empty_channel_read(2) << kPriorityQueries;
    EXPECT_EQ(commands(), expected);
    const auto& c1 = s.memdata[0][1];
    EXPECT_EQ(c1[fld::kFreq], QStringLiteral("0155.1250"));
    EXPECT_EQ(c1[fld::kTag], QStringLiteral("COUNTY FIRE"));
    EXPECT_EQ(c1[fld::kTrunk], QStringLiteral("1"));
    EXPECT_EQ(c1[fld::kRecord785], QStringLiteral("1"));  // the " D" flag: a delay is set
    EXPECT_EQ(c1[fld::kDelay], QStringLiteral("3"));
    EXPECT_EQ(c1[fld::kRecord], QStringLiteral("1"));
    EXPECT_EQ(c1[fld::kBeep], QStringLiteral("1"));
    EXPECT_EQ(c1[fld::kPlDpl], QStringLiteral("001L"));
    EXPECT_EQ(c1[fld::kLockout], QStringLiteral("1"));
    EXPECT_EQ(c1[fld::kAtten], QStringLiteral("0"));
    EXPECT_EQ(c1[fld::kMode], QStringLiteral("3"));
    EXPECT_EQ(c1[fld::kStep], QStringLiteral("3"));
    // The empty channel: its frequency, flags and tone; the rest of a channel
    // range is not cleared first.
    EXPECT_EQ(s.memdata[0][2][fld::kFreq], QStringLiteral("0000.0000"));
    EXPECT_EQ(s.memdata[0][2][fld::kTag], QStringLiteral("OLD TAG"));
    EXPECT_EQ(s.memdata[0][2][fld::kPlDpl], QStringLiteral("000"));
    EXPECT_EQ(s.memdata[0][3][fld::kFreq], QStringLiteral("0146.5200"));
    EXPECT_EQ(s.priority_channel[0], 1);
    EXPECT_EQ(s.single_bank_read, 0);
    EXPECT_EQ(s.backup_hold, 0);
    // The download log.
    const QByteArray log = read_program_file(QStringLiteral("rxdat.txt"));
    EXPECT_TRUE(
        log.startsWith("FD:1 0 1 C001 F01551250 TN DN LN AF RN\r\r\nchannelmarker found 1\r\n"
                       "FD:2 0 1 RM NFM\r\r\n"))
        << log.left(200).toStdString();
    EXPECT_TRUE(log.contains("\r\nMA002 0\r\nFD:1 0 2 C002 F00000000"));
}

// The download log rxdat.txt and the upload log txlog.txt start afresh with
// each transfer and hold every line as soon as it is written: a transfer that
// ends abruptly (the program killed after channel 5 went out) leaves this
// run's lines up to there, and nothing of an older run.
TEST_F(TransferE2E, LogsHoldThisRunsLinesAsTheyAreWritten) {
    sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
    fill_scanner_channel1(sim.scanner());
    sim.scanner().channel(1).delay = 2;  // a delay the BC250D takes
    sim.scanner().channel(5).freq = "04600000";
    fill_table();
    state().memdata[0][1][fld::kDelay] = QStringLiteral("2");
    cfg().expert = 1;  // no question before the upload
    struct Run {
        Mode mode;
        const char* button;
        const char* log;
        const char* command;  // the command of channel 5
        QByteArray line;      // its line in the log, written before it goes out
    } runs[] = {
        {Mode::Read, "command1", "rxdat.txt", "MA005", "\r\nMA005 0\r\n"},
        {Mode::Send, "Command20", "txlog.txt", "PM005", "\r\nPM005 PM005 "},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.log);
        const QString log = QString::fromLatin1(run.log);
        // A whole transfer gives the lines of a run.
        {
            auto w = range_window(run.mode, 1, 8);
            run_transfer(*w, run.button);
        }
        const QByteArray whole = read_program_file(log);
        ASSERT_TRUE(whole.contains(run.line));

        // The same transfer over an older run's longer log, looked at the
        // moment channel 5 goes out.
        write_program_file(log, QByteArray("a line of an older run\r\n").repeated(2000));
        auto w = range_window(run.mode, 1, 8);
        QByteArray at_channel5;
        sim_clock_.on_events = [&] {
            if (!at_channel5.isEmpty()) return;
            for (const QByteArray& c : server().commands())
                if (c.startsWith(run.command)) at_channel5 = read_program_file(log);
        };
        run_transfer(*w, run.button);
        sim_clock_.on_events = nullptr;
        EXPECT_TRUE(at_channel5.contains(run.line));
        EXPECT_TRUE(at_channel5.endsWith("\r\n"));
        EXPECT_TRUE(whole.startsWith(at_channel5));
        EXPECT_LT(at_channel5.size(), whole.size());
        EXPECT_EQ(read_program_file(log), whole);
    }
}

TEST_F(TransferE2E, ReadOfOneBankAndMergeData) {
    sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
    sim::Scanner& sc = sim.scanner();
    sc.priority[9] = 1000;
    sc.channel(1000).freq = "04620125";
    sc.channel(1000).tag = "LAST ONE";
    sc.channel(1000).mode = 3;
    sc.channel(901).freq = "04600000";
    State& s = state();
    auto& old = s.memdata[9][50];
    old[fld::kFreq] = QStringLiteral("0453.0000");
    old[fld::kTag] = QStringLiteral("KEEP ME");
    s.memdata[8][1][fld::kFreq] = QStringLiteral("0155.0000");
    {
        auto w = open_window(Mode::Read);
        TransferEngine& e = w->engine();
        e.set_kind(DataKind::Frequencies, true);
        e.choose_range(1);
        e.choose_bank(9);
        e.set_merge(true);
        run_transfer(*w, "command1");
        const QStringList cmds = commands();
        const QStringList last = test::used_channel_read(1000);
        const qsizetype used = last.size(), empty = test::empty_channel_read(902).size();
        ASSERT_EQ(cmds.size(), 2 + 1 + used + 98 * empty + used + 10);
        EXPECT_EQ(cmds.mid(0, 5), QStringList({"SI", "SI", "PC J", "MA901", "RM"}));
        EXPECT_EQ(cmds.mid(cmds.size() - 10 - used, used), last);
        EXPECT_EQ(s.single_bank_read, 1);
        EXPECT_EQ(s.priority_channel[9], 1000);
        EXPECT_EQ(s.memdata[9][100][fld::kFreq], QStringLiteral("0462.0125"));
        EXPECT_EQ(s.memdata[9][100][fld::kTag], QStringLiteral("LAST ONE"));
        EXPECT_EQ(s.memdata[9][100][fld::kMode], QStringLiteral("3"));
        // Merged: the scanner's empty channel has frequency 0 now, and its tag
        // stays.
        EXPECT_EQ(old[fld::kFreq], QStringLiteral("0000.0000"));
        EXPECT_EQ(old[fld::kTag], QStringLiteral("KEEP ME"));
    }
    // Without "Merge Data" the bank is blanked first.
    auto w = open_window(Mode::Read);
    TransferEngine& e = w->engine();
    e.set_kind(DataKind::Frequencies, true);
    e.choose_range(1);
    e.choose_bank(9);
    run_transfer(*w, "command1");
    EXPECT_EQ(old[fld::kFreq], QStringLiteral("0000.0000"));
    EXPECT_EQ(old[fld::kTag], QStringLiteral(" "));
    EXPECT_EQ(s.memdata[9][0][fld::kFreq], QStringLiteral("Empty"));
    EXPECT_EQ(s.memdata[8][1][fld::kFreq], QStringLiteral("0155.0000"));
    // The scanner writes no tone "000": the table check that every save
    // runs writes the code as "0" and names nothing.
    EXPECT_EQ(s.memdata[9][100][fld::kPlDpl], QStringLiteral("000"));
    EXPECT_TRUE(check_table().empty());
    EXPECT_EQ(s.memdata[9][100][fld::kPlDpl], QStringLiteral("0"));
}

struct FamilyCase {
    sim::Model model;
    const char* record;  // the record command of channel 1
    // Its delay of 4 s goes as the field's default to a scanner without it,
    // which gives that back.
    const char* delay;
    const char* delay_back;
};

class TransferE2EFamilies : public TransferE2E, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(TransferE2EFamilies, SendThenReadGivesBackTheTable) {
    const FamilyCase fam = GetParam();
    sim::PtyServer& sim = start_scanner(fam.model);
    fill_table();
    State& s = state();
    if (sim.scanner().family_785())
        s.memdata[0][1][fld::kRecord] = QStringLiteral("0");
    else
        s.memdata[0][1][fld::kRecord785] = QStringLiteral("0");
    cfg().expert = 1;
    for (int ch : {2, 8}) sim.scanner().channel(ch).freq = "01234500";  // to be cleared
    const auto table_before = s.memdata[0];
    // Neither model has the 6.25 kHz step of channel 9: the end of the send
    // names it, with channel 1's delay where that went as the default.
    const bool delay_replaced = QByteArray(fam.delay) != "DLN +4";
    ui_.expect_message(QStringLiteral("Channel 9, Step: 6.25 sent as 5.0"));
    {
        auto w = range_window(Mode::Send, 1, 9);
        run_transfer(*w, "Command20");
    }
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.messages().last().contains(QStringLiteral("Channel 1, Delay Time: 4 sent as 2")),
              delay_replaced);
    EXPECT_EQ(s.memdata[0], table_before);  // the table keeps what it held
    const QStringList cmds = commands();
    const QStringList channel1 = {"PM001T01551250",
                                  "ST 12.5K",
                                  "PM001T01551250",
                                  "LON",
                                  "ATF",
                                  QLatin1String(fam.record),
                                  QLatin1String(fam.delay),
                                  "BAN C 001",
                                  "TA C 001 COUNTY FIRE",
                                  "RM NFM",
                                  "CS001L"};
    QStringList head = {"SI", "SI", "KEY07", "KEY07", "MA001"};
    head << channel1 << "PM002 00000000";
    EXPECT_EQ(cmds.mid(0, head.size()), head);
    // Each step goes out as its own line, CR LF ended.
    QByteArray steps;
    for (const QString& c : channel1) steps += c.toLatin1() + "\r\n";
    EXPECT_TRUE(server().raw().contains("MA001\r\n" + steps + "PM002 00000000\r\n"));
    // The tone table.
    QStringList tones;
    for (const QString& c : cmds)
        if (c.startsWith(QLatin1String("CS"))) tones << c;
    EXPECT_EQ(tones,
              QStringList({"CS001L", "CS000", "CS001", "CS038", "CS039", "CS142", "CS142L"}));
    // An empty channel is "PM" with eight zeros and nothing more.
    const qsizetype at8 = cmds.indexOf(QStringLiteral("PM008 00000000"));
    ASSERT_GE(at8, 0);
    EXPECT_EQ(cmds[at8 + 1], QStringLiteral("PM009 04625625"));
    EXPECT_EQ(cmds.last(), QStringLiteral("CS142L"));
    EXPECT_TRUE(sim.scanner().channel(8).empty());
    EXPECT_TRUE(sim.scanner().channel(2).empty());
    // The upload log.
    const QByteArray txlog = read_program_file(QStringLiteral("txlog.txt"));
    EXPECT_TRUE(txlog.startsWith("PM001 PM001T01551250 ts:0 chanid:1 bank:0 ch:1 tyes:1 "));
    EXPECT_TRUE(txlog.contains("PM008 PM008 00000000 ts:7 chanid:8 bank:0 ch:8"));

    // Read back into an emptied table: the same channels.
    for (int slot = 0; slot <= 100; ++slot) s.memdata[0][slot].fill(QStringLiteral("?"));
    {
        auto w = range_window(Mode::Read, 1, 9);
        run_transfer(*w, "command1");
    }
    const int record_field = sim.scanner().family_785() ? fld::kRecord785 : fld::kRecord;
    for (int slot = 1; slot <= 9; ++slot) {
        SCOPED_TRACE(slot);
        const auto& got = s.memdata[0][slot];
        const auto& want = table_before[slot];
        EXPECT_EQ(val(got[fld::kFreq]), val(want[fld::kFreq]));
        if (val(want[fld::kFreq]) == 0) continue;
        for (int f : {fld::kTag, fld::kTrunk, fld::kBeep, fld::kLockout, fld::kAtten, fld::kMode,
                      record_field})
            EXPECT_EQ(got[f], want[f]) << "field " << f;
        EXPECT_EQ(got[fld::kDelay], slot == 1 ? QLatin1String(fam.delay_back) : want[fld::kDelay]);
        EXPECT_EQ(got[fld::kStep], slot == 9 ? QStringLiteral("0") : want[fld::kStep]);
        // A tone read with "L" is its number plus 149.
        const QString tone = got[fld::kPlDpl];
        EXPECT_EQ(val(tone) + (tone.contains(u'L') ? 149 : 0), val(want[fld::kPlDpl]));
    }
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, TransferE2EFamilies,
                         ::testing::Values(FamilyCase{sim::Model::BC250D, "ARN", "DLN +2", "2"},
                                           FamilyCase{sim::Model::BC785D, "ARN", "DLN +4", "3"}));

TEST_F(TransferE2E, CodesOutsideTheirTablesAreSkippedWithoutWaiting) {
    start_scanner(sim::Model::BC250D);
    fill_table();
    auto& c1 = state().memdata[0][1];
    c1[fld::kStep] = QStringLiteral("12");
    c1[fld::kDelay] = QStringLiteral("9");
    c1[fld::kMode] = QStringLiteral("x");
    c1[fld::kPlDpl] = QStringLiteral("149");
    cfg().expert = 1;
    auto w = range_window(Mode::Send, 1, 3);
    const double start = clock().now();
    run_transfer(*w, "Command20");
    EXPECT_LT(clock().now() - start, 2.0);  // no watchdog time-out
    const QStringList cmds = commands();
    const QStringList expected = {"SI",
                                  "SI",
                                  "KEY07",
                                  "KEY07",
                                  "MA001",
                                  "PM001T01551250",
                                  "PM001T01551250",
                                  "LON",
                                  "ATF",
                                  "ARN",
                                  "BAN C 001",
                                  "TA C 001 COUNTY FIRE",
                                  "PM002 00000000"};
    EXPECT_EQ(cmds.mid(0, expected.size()), expected);
    EXPECT_FALSE(cmds.contains(QString()));
    const QByteArray txlog = read_program_file(QStringLiteral("txlog.txt"));
    for (const char* line : {"Error: NOT_IN_TABLE timer 4 step:0 value:12 bk:0 ka:1",
                             "Error: NOT_IN_TABLE timer 4 step:5 value:9 bk:0 ka:1",
                             "Error: NOT_IN_TABLE timer 4 step:8 value:x bk:0 ka:1",
                             "Error: NOT_IN_TABLE timer 4 step:9 value:149 bk:0 ka:1"})
        EXPECT_TRUE(txlog.contains(line)) << line;
}

TEST_F(TransferE2E, RecordFlagByFamily) {
    // The record flag comes from field 4 on the BC785D family, field 6 on the
    // other: one table, two uploads.
    for (sim::Model model : {sim::Model::BC250D, sim::Model::BC796D}) {
        sims_.clear();
        sim_clock_.remove_servers();
        sim::PtyServer& sim = start_scanner(model);
        reset_transfer_form();
        fill_table();
        state().memdata[0][1][fld::kDelay] = QStringLiteral("2");  // one every model takes
        state().memdata[0][1][fld::kRecord785] = QStringLiteral("0");
        state().memdata[0][1][fld::kRecord] = QStringLiteral("1");
        cfg().expert = 1;
        auto w = range_window(Mode::Send, 1, 1);
        run_transfer(*w, "Command20");
        const QStringList cmds = commands();
        const bool family_785 = sim.scanner().family_785();
        EXPECT_TRUE(cmds.contains(family_785 ? QStringLiteral("ARF") : QStringLiteral("ARN")))
            << cmds.join(u',').toStdString();
    }
}

TEST_F(TransferE2E, DeleteBank) {
    sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
    for (int ch = 101; ch <= 201; ++ch) sim.scanner().channel(ch).freq = "01500000";
    auto w = open_window(Mode::Read);
    TransferEngine& e = w->engine();
    e.choose_range(1);
    e.choose_bank(1);
    ui_.expect_message(
        QStringLiteral("You selected to delete all data in bank 2.\r\n101 / 200\r\nAre you sure?"),
        Answer::Yes);
    w->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    run_for(0.1);  // the last command reaches the scanner
    QStringList expected = {"SI", "SI"};
    for (int ch = 101; ch <= 200; ++ch) expected << QStringLiteral("PM%1 00000000").arg(ch);
    EXPECT_EQ(commands(), expected);
    for (int ch = 101; ch <= 200; ++ch) EXPECT_TRUE(sim.scanner().channel(ch).empty()) << ch;
    EXPECT_FALSE(sim.scanner().channel(201).empty());
    EXPECT_FALSE(w->unloaded());
    EXPECT_EQ(e.controls().channel, QStringLiteral("0"));
}

// STOP in Delete Bank ends it before the next channel: the status line says
// at once that the deletion is being finished, then names the last channel
// deleted; the channels after it stay.
TEST_F(TransferE2E, StopInDeleteBankNamesTheLastChannelDeleted) {
    sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
    for (int ch = 101; ch <= 200; ++ch) sim.scanner().channel(ch).freq = "01500000";
    auto w = open_window(Mode::Read);
    TransferEngine& e = w->engine();
    e.choose_range(1);
    e.choose_bank(1);
    cfg().expert = 1;
    QStringList shown;
    QObject::connect(&e, &TransferEngine::controls_changed, [&] {
        if (shown.isEmpty() || shown.last() != e.controls().status) shown << e.controls().status;
    });
    QPushButton* stop = w->findChild<QPushButton*>(QStringLiteral("command3d1"));
    qsizetype at_stop = -1;
    sim_clock_.on_events = [&] {
        if (at_stop >= 0 || !commands().contains(QStringLiteral("PM105 00000000"))) return;
        at_stop = shown.size();
        stop->click();
    };
    w->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    run_for(1);
    ASSERT_GE(at_stop, 0);
    const QString last = commands().last();
    ASSERT_TRUE(last.startsWith(QLatin1String("PM1")));
    const int deleted = last.mid(2, 3).toInt();
    EXPECT_GE(deleted, 105);
    EXPECT_EQ(shown.mid(at_stop),
              QStringList({QStringLiteral("STOP: finishing the bank deletion, please wait.."),
                           QStringLiteral("Stopped after channel %1").arg(deleted)}));
    EXPECT_FALSE(sim.scanner().channel(deleted + 1).empty());
    EXPECT_TRUE(e.controls().options_enabled);
    EXPECT_FALSE(e.controls().running);
}

// A reply lost once: a second after the command went out the watchdog wakes
// the scanner (two CRs 0.2 s apart) and reads the channel again from its
// "MA", and the read goes on.
TEST_F(TransferE2E, ALostReplyIsAskedForOnceMore) {
    sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
    fill_scanner_channel1(sim.scanner());
    auto w = range_window(Mode::Read, 1, 1);
    sim.silent_on("DL", 1);
    run_transfer(*w, "command1");
    QStringList expected = {"SI", "SI", "MA001", "RM", "DL", "", ""};
    expected << kUsedChannel1 << kPriorityQueries;
    EXPECT_EQ(commands(), expected);
    const auto received = sim.received();
    EXPECT_NEAR(received[5].time - received[4].time, kReplyWatchdog, 0.01);
    EXPECT_NEAR(received[6].time - received[5].time, 0.2, 0.01);
    EXPECT_EQ(state().memdata[0][1][fld::kTag], QStringLiteral("COUNTY FIRE"));
    EXPECT_EQ(state().memdata[0][1][fld::kDelay], QStringLiteral("3"));
    EXPECT_TRUE(ui_.prompts.empty());
}

// A channel whose command stays unanswered ends the read at its tenth
// time-out, which names the command; nothing more goes out, and the channel
// stays as it was.
TEST_F(TransferE2E, ACommandUnansweredTenTimesEndsTheRead) {
    sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
    auto w = range_window(Mode::Read, 1, 5);
    TransferEngine& e = w->engine();
    sim.silent_on("MA002");
    const QString named = QStringLiteral("No reply to \"MA002\": the tenth time-out of channel 2.");
    ui_.expect_message(comm_timeout_text() + QStringLiteral("\r\n") + named);
    w->findChild<QPushButton*>(QStringLiteral("command1"))->click();
    EXPECT_TRUE(run_until([&] { return ui_.script_done(); }, 60));
    EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("Error"));
    EXPECT_EQ(commands().count(QStringLiteral("MA002")), 10);
    const auto received = sim.received();
    const qsizetype last = commands().lastIndexOf(QStringLiteral("MA002"));
    EXPECT_LE(clock().now() - received[last].time, kReplyWatchdog + 0.1);
    run_for(5);
    EXPECT_EQ(commands().count(QStringLiteral("MA002")), 10);
    EXPECT_EQ(commands().last(), QStringLiteral("MA002"));
    EXPECT_FALSE(w->unloaded());
    EXPECT_TRUE(e.controls().options_enabled);
    // The read ends on the time-out, not on a text of STOP, and names what
    // it read and what it kept.
    EXPECT_EQ(e.controls().status, comm_timeout_text() + u' ' + named +
                                       QStringLiteral(" Channel 1 read; channels 2") + QChar(0x2013) +
                                       QStringLiteral("5 kept as they were."));
}

// A write step's reply lost: the scanner is woken and the channel sent
// again from its "PM", and finished.
// The watchdog wakes the scanner and sends the channel again with every
// command and pause of the channel's send: its "MA" at the first slot of a
// bank, then two pauses of `delay1` before its "PM" (at delay1 100: 0.2 s
// after the wake-up's second CR at the least, and the "MA" between).
TEST_F(TransferE2E, ALostReplyOfAnUploadIsAskedForOnceMore) {
    sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
    fill_table();
    state().memdata[0][1][fld::kDelay] = QStringLiteral("2");  // one every model takes
    cfg().expert = 1;
    cfg().delay1 = 100;
    auto w = range_window(Mode::Send, 1, 2);
    sim.silent_on("LON", 1);
    sim.silent_on("PM002", 1);
    run_transfer(*w, "Command20");
    const QStringList cmds = commands();
    const QStringList first = {"SI",       "SI",       "KEY07",          "KEY07",
                               "MA001",    "PM001T01551250", "ST 12.5K", "PM001T01551250",
                               "LON",      "",         "",               "MA001",
                               "PM001T01551250", "ST 12.5K", "PM001T01551250", "LON",
                               "ATF",      "ARN"};
    EXPECT_EQ(cmds.mid(0, first.size()), first);
    EXPECT_EQ(cmds.mid(cmds.size() - 5),
              (QStringList{"CS001L", "PM002 00000000", "", "", "PM002 00000000"}));
    EXPECT_EQ(cmds.count(QStringLiteral("LON")), 2);
    EXPECT_TRUE(sim.scanner().channel(1).lockout);
    // From the wake-up's second CR to the channel's "PM" (each command's
    // time: when its CR came in).
    const auto received = sim.received();
    const auto after_wake = [&](qsizetype second_cr, qsizetype pm) {
        EXPECT_TRUE(received[second_cr].command.isEmpty());
        EXPECT_TRUE(received[pm].command.startsWith("PM"));
        return received[pm].time - received[second_cr].time;
    };
    EXPECT_GE(after_wake(10, 12), 0.2 + 2 * 0.1);
    EXPECT_GE(after_wake(cmds.size() - 2, cmds.size() - 1), 0.2 + 2 * 0.1);
    EXPECT_LT(after_wake(cmds.size() - 2, cmds.size() - 1), 0.2 + 2 * 0.1 + 0.05);
}

// A reply lost of a step that went out as the field's default: the channel
// goes once more, and the end of the send names that default once, not
// once per try.
TEST_F(TransferE2E, AChannelSentAgainNamesItsDefaultsOnce) {
    sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
    fill_table();
    cfg().expert = 1;
    auto w = range_window(Mode::Send, 1, 1);
    // Channel 1's delay "4" is not the BC250D's.
    sim.silent_on("DLN", 1);
    ui_.expect_message(QStringLiteral("Channel 1, Delay Time: 4 sent as 2"));
    run_transfer(*w, "Command20");
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(commands().count(QStringLiteral("DLN +2")), 2);
    const QString message = ui_.messages().last();
    EXPECT_EQ(message.count(QStringLiteral("Channel 1, Delay Time")), 1) << message.toStdString();
}

// STOP while a channel is being sent, and then a reply of that channel lost:
// the channel goes once more from its "PM", is finished, and only then the
// upload stops; the next channel is not begun.
TEST_F(TransferE2E, AChannelThatStopWaitsForIsSentAgainWhenAReplyIsLost) {
    sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
    fill_table();
    cfg().expert = 1;
    auto w = range_window(Mode::Send, 1, 3);
    TransferEngine& e = w->engine();
    sim.silent_on("LON", 1);
    QPushButton* stop = w->findChild<QPushButton*>(QStringLiteral("command3d1"));
    // Channel 1's delay "4" is not the BC250D's: the stop names its default.
    ui_.expect_message(QStringLiteral("These values are not available on the BC250D"));
    bool pressed = false;
    sim_clock_.on_events = [&] {
        if (pressed || !commands().contains(QStringLiteral("ST 12.5K"))) return;
        pressed = true;
        stop->click();
    };
    w->findChild<QPushButton*>(QStringLiteral("Command20"))->click();
    run_for(10);
    ASSERT_TRUE(pressed);
    const QStringList cmds = commands();
    EXPECT_EQ(cmds.count(QStringLiteral("PM001T01551250")), 4);
    EXPECT_EQ(cmds.count(QStringLiteral("LON")), 2);
    EXPECT_EQ(cmds.last(), QStringLiteral("CS001L"));
    EXPECT_TRUE(cmds.filter(QStringLiteral("PM002")).isEmpty());
    EXPECT_TRUE(sim.scanner().channel(1).lockout);
    EXPECT_EQ(sim.scanner().channel(1).tag, QByteArray("COUNTY FIRE"));
    EXPECT_EQ(e.controls().status,
              QStringLiteral("Stopped after channel 1: channel 1 sent; channels 2") + QChar(0x2013) +
                  QStringLiteral("3 not sent, the scanner keeps its own"))
        << e.controls().status.toStdString();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_TRUE(e.stop_requested());
    EXPECT_TRUE(e.controls().options_enabled);
    EXPECT_FALSE(w->unloaded());
}

// The scanner unplugged while channel 2 is being sent (the line hangs up at
// its lockout), with STOP waiting for that channel or without: the port
// fails and the upload ends with one message, nothing more goes out, the
// window is usable, and the message and the status line give the time-out,
// name the port's failure at the command and channel 2, which may hold only
// part of its data (never a text of STOP).
TEST_F(TransferE2E, AScannerUnpluggedInAnUploadEndsItWithOneMessage) {
    for (const bool stop_pending : {false, true}) {
        SCOPED_TRACE(stop_pending ? "STOP waiting" : "no STOP");
        sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
        fill_table();
        state().memdata[0][1][fld::kDelay] = QStringLiteral("2");  // one every model takes
        state().memdata[0][2] = state().memdata[0][1];
        cfg().expert = 1;
        auto w = range_window(Mode::Send, 1, 3);
        TransferEngine& e = w->engine();
        sim.add_fault(*sim::Fault::parse(QStringLiteral("hangup,cmd=LON,nth=2,seconds=-1")));
        ui_.expect_message(comm_timeout_text());
        bool pressed = false;
        sim_clock_.on_events = [&] {
            if (!stop_pending || pressed || !commands().contains(QStringLiteral("ST 12.5K")) ||
                commands().count(QStringLiteral("ST 12.5K")) < 2)
                return;
            pressed = true;
            w->findChild<QPushButton*>(QStringLiteral("command3d1"))->click();
        };
        w->findChild<QPushButton*>(QStringLiteral("Command20"))->click();
        EXPECT_TRUE(run_until([&] { return ui_.script_done(); }, 60));
        sim_clock_.on_events = nullptr;
        EXPECT_EQ(pressed, stop_pending);
        const qsizetype sent = commands().size();
        const qsizetype shown = ui_.messages().size();
        run_for(5);
        EXPECT_EQ(commands().size(), sent);
        EXPECT_EQ(ui_.messages().size(), shown);
        EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("Error"));
        EXPECT_TRUE(commands().filter(QStringLiteral("PM003")).isEmpty());
        EXPECT_TRUE(e.stop_requested());
        EXPECT_FALSE(w->unloaded());
        EXPECT_TRUE(e.controls().options_enabled);
        EXPECT_FALSE(e.controls().running);
        const QString failed = port_failed_text(QStringLiteral("LON"));
        const QString sent_and_not = QStringLiteral("Channel 1 sent; channel 3 not sent, the "
                                                    "scanner keeps its own.");
        EXPECT_EQ(ui_.messages().back(), comm_timeout_text() + "\r\n" + failed +
                                             "\r\nChannel 2 may be incomplete: send it again.\r\n" +
                                             sent_and_not);
        EXPECT_EQ(e.controls().status, comm_timeout_text() + u' ' + failed +
                                           " Channel 2 may be incomplete: send it again. " +
                                           sent_and_not)
            << e.controls().status.toStdString();
        w.reset();
        TearDown();
        SetUp();
    }
}

TEST_F(TransferE2E, AReplyWithoutItsCrEndsTheTransfer) {
    sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
    fill_scanner_channel1(sim.scanner());
    sim.scanner().channel(2).freq = "04601250";
    auto& old2 = state().memdata[0][2];
    old2[fld::kFreq] = QStringLiteral("0151.0000");
    old2[fld::kTag] = QStringLiteral("OLD TWO");
    const auto before2 = old2;
    auto w = range_window(Mode::Read, 1, 3);
    TransferEngine& e = w->engine();
    sim.no_cr_on("TA C 002");
    ui_.expect_message(QStringLiteral("CRLF timeout _ check baudrate / comport settings."));
    w->findChild<QPushButton*>(QStringLiteral("command1"))->click();
    EXPECT_TRUE(run_until([&] { return ui_.script_done(); }, 10));
    run_for(5);
    QStringList expected = {"SI", "SI"};
    // A reply that does not end in CR is no time-out: the read ends at once.
    const QStringList two = test::used_channel_read(2);
    expected << kUsedChannel1 << two.mid(0, two.indexOf(QStringLiteral("TA C 002")) + 1);
    EXPECT_EQ(commands(), expected);
    EXPECT_TRUE(e.stop_requested());
    EXPECT_TRUE(e.controls().options_enabled);
    EXPECT_FALSE(w->unloaded());
    // The channel read before stays; the one in progress is as it was.
    EXPECT_EQ(state().memdata[0][1][fld::kFreq], QStringLiteral("0155.1250"));
    EXPECT_EQ(state().memdata[0][1][fld::kTag], QStringLiteral("COUNTY FIRE"));
    EXPECT_EQ(state().memdata[0][2], before2);
    EXPECT_EQ(e.controls().status, crlf_timeout_text() + u' ' + no_cr_text(QStringLiteral("TA C 002")) +
                                       QStringLiteral(" Channel 1 read; channels 2") + QChar(0x2013) +
                                       QStringLiteral("3 kept as they were."));
}

TEST_F(TransferE2E, AReplyInThreePieces) {
    sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
    fill_scanner_channel1(sim.scanner());
    auto w = range_window(Mode::Read, 1, 1);
    sim.split_replies(3, 0.05, "TA C");
    run_transfer(*w, "command1");
    QStringList expected = {"SI", "SI"};
    expected << kUsedChannel1 << kPriorityQueries;
    EXPECT_EQ(commands(), expected);
    EXPECT_EQ(state().memdata[0][1][fld::kTag], QStringLiteral("COUNTY FIRE"));
}

// Priority replies that come after their pause belong to their own query:
// the one bank's query before the read, and the ten at its end.
TEST_F(TransferE2E, LatePriorityRepliesGoToTheirBank) {
    sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
    sim::Scanner& sc = sim.scanner();
    for (int b = 0; b < 10; ++b) sc.priority[b] = 100 * b + 7 + b;
    sc.channel(301).freq = "04601250";
    sc.channel(301).tag = "FIRST OF FOUR";
    auto w = open_window(Mode::Read);
    TransferEngine& e = w->engine();
    e.set_kind(DataKind::Frequencies, true);
    e.choose_range(1);
    e.choose_bank(3);
    sim.delay_replies(0.3, "PC");
    run_transfer(*w, "command1");
    const QStringList cmds = commands();
    EXPECT_EQ(cmds.mid(0, 5), QStringList({"SI", "SI", "PC D", "MA301", "RM"}));
    EXPECT_EQ(cmds.mid(cmds.size() - 10), kPriorityQueries);
    EXPECT_EQ(cmds.count(QStringLiteral("MA301")), 1);  // read once, in step
    const State& s = state();
    EXPECT_EQ(s.memdata[3][1][fld::kFreq], QStringLiteral("0460.1250"));
    EXPECT_EQ(s.memdata[3][1][fld::kTag], QStringLiteral("FIRST OF FOUR"));
    for (int b = 0; b < 10; ++b) EXPECT_EQ(s.priority_channel[b], 100 * b + 7 + b) << b;
}

// An "ERR" to a command of a channel stores nothing: the command is asked
// once more when its wait is over; "ERR" again leaves the field as it was,
// marked "???", and the end of the read names it.
TEST_F(TransferE2E, ErrReplyIsMarked) {
    sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
    fill_scanner_channel1(sim.scanner());
    state().memdata[0][1][fld::kMode] = QStringLiteral("1");
    auto w = range_window(Mode::Read, 1, 1);
    TransferEngine& e = w->engine();
    e.set_merge(true);
    sim.err_on("RM", 2);
    ui_.expect_message(QStringLiteral("Values not read: channel 1 Mode; their old values are kept."));
    QStringList marks;
    sim_clock_.on_events = [&] {
        if (!marks.contains(e.controls().state_text)) marks << e.controls().state_text;
    };
    run_transfer(*w, "command1");
    EXPECT_TRUE(marks.contains(QStringLiteral("???")));
    EXPECT_EQ(state().memdata[0][1][fld::kMode], QStringLiteral("1"));  // kept
    EXPECT_EQ(state().memdata[0][1][fld::kStep], QStringLiteral("3"));  // the read went on
    EXPECT_EQ(commands().count(QStringLiteral("RM")), 2);
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(TransferE2E, StopDuringARead) {
    sim::PtyServer& sim = start_scanner(sim::Model::BC250D);
    for (int ch = 1; ch <= 20; ++ch) sim.scanner().channel(ch).freq = "01500000";
    auto w = range_window(Mode::Read, 1, 20);
    TransferEngine& e = w->engine();
    QPushButton* stop = w->findChild<QPushButton*>(QStringLiteral("command3d1"));
    bool pressed = false;
    sim_clock_.on_events = [&] {
        if (!pressed && commands().contains(QStringLiteral("MA005"))) {
            pressed = true;
            stop->click();
        }
    };
    w->findChild<QPushButton*>(QStringLiteral("command1"))->click();
    run_for(10);
    // Channel 5, whose read had begun, is read to its end; nothing follows.
    const QStringList cmds = commands();
    const QStringList five = test::used_channel_read(5);
    EXPECT_EQ(cmds.mid(2 + 4 * five.size()), five);
    EXPECT_EQ(cmds.size(), 2 + 5 * five.size());
    EXPECT_EQ(state().memdata[0][5][fld::kFreq], QStringLiteral("0150.0000"));
    EXPECT_EQ(e.controls().status, test::read_stopped_text(1, 5, 20));
    EXPECT_FALSE(w->unloaded());
    EXPECT_TRUE(e.controls().options_enabled);
    EXPECT_TRUE(e.stop_requested());
    EXPECT_TRUE(ui_.prompts.empty());
}

TEST_F(TransferE2E, StopDuringASend) {
    start_scanner(sim::Model::BC250D);
    State& s = state();
    for (int slot = 1; slot <= 20; ++slot) {
        auto& ch = s.memdata[0][slot];
        ch = test::channel_of({{fld::kFreq, QStringLiteral("0150.0000")}});
    }
    cfg().expert = 1;
    auto w = range_window(Mode::Send, 1, 20);
    TransferEngine& e = w->engine();
    QPushButton* stop = w->findChild<QPushButton*>(QStringLiteral("command3d1"));
    const auto& channels = dynamic_cast<ChannelTransfer&>(*e.work(DataKind::Frequencies));
    bool pressed = false;
    sim_clock_.on_events = [&] {
        // Between the third channel's last reply and the fourth channel's
        // "PM": inside the pauses of the upload.
        if (!pressed && channels.upload_state() == ChannelTransfer::kUploadFrequency &&
            channels.current_channel() == 4) {
            pressed = true;
            stop->click();
        }
    };
    w->findChild<QPushButton*>(QStringLiteral("Command20"))->click();
    run_for(10);
    const QStringList cmds = commands();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(cmds.count(QStringLiteral("CS000")), 3);
    EXPECT_FALSE(cmds.contains(QStringLiteral("PM004 01500000")));
    EXPECT_FALSE(w->unloaded());
    EXPECT_TRUE(e.controls().options_enabled);
    EXPECT_TRUE(e.controls().send_hidden_enabled);
    // The upload log was closed by STOP.
    EXPECT_TRUE(read_program_file(QStringLiteral("txlog.txt")).contains("PM003 PM003 01500000"));
}

}  // namespace
}  // namespace kyv
