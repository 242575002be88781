// The pace of the channel transfer and STOP, end to end against the
// simulated scanner on the test clock, with replies that arrive whole, late
// and in pieces.
//
// Every command the window writes is timed by a write tap; the simulator
// knows when each reply was complete. A step command goes out `delay1` after
// the reply before it, a channel's "PM" twice `delay1` after the reply that
// ended the previous channel (or `delay1` after the bank's "MA" went out and
// `delay1` more), a leave key `delay1` after the one before went out, and no
// command goes out before the reply to the one before it has come in whole.
#include <QPushButton>
#include <string>
#include <utility>
#include <vector>

#include "link/channel_reads.h"
#include "link/channeltransfer.h"
#include "link/transfer_sim_fixture.h"
#include "platform/qtserialport.h"
#include "platform/timer.h"
#include "support/channels.h"
#include "widgets/controls.h"

namespace kyv {
namespace {

using Mode = TransferEngine::Mode;

// How the scanner answers in a case.
struct PacedLine {
    const char* name;
    double late = 0;  // every reply this late
    int pieces = 1;   // every reply in this many pieces ...
    double gap = 0;   // ... this far apart
};

const PacedLine kPacedLines[] = {
    {"whole"},
    // Later than the pause after the bank's "MA" and the leave keys.
    {"late", 0.04},
    // A reply spread over more than a pause.
    {"in pieces", 0, 3, 0.02},
};

// The time of every write of the program to the scanner's line.
class WriteLog {
  public:
    explicit WriteLog(const QString& path)
        : id_(add_write_tap(path, [this](const QByteArray& bytes, const LineSettings&) {
              writes.push_back({clock().now(), bytes});
          })) {}
    ~WriteLog() { remove_write_tap(id_); }
    WriteLog(const WriteLog&) = delete;
    WriteLog& operator=(const WriteLog&) = delete;

    struct Write {
        double time;
        QByteArray bytes;
    };
    std::vector<Write> writes;

  private:
    int id_;
};

class TransferPacing : public test::TransferSimTest {
  protected:
    void SetUp() override {
        TransferSimTest::SetUp();
        wait_step = 0.005;
        cfg().expert = 1;
    }

    sim::PtyServer& scanner() {
        sim::PtyServer& s = add_scanner(sim::Model::BC250D);
        s.scanner().clear();
        return s;
    }
    static void answer(sim::PtyServer& s, const PacedLine& line) {
        if (line.late > 0) s.delay_replies(line.late);
        if (line.pieces > 1) s.split_replies(line.pieces, line.gap);
    }

    // Used channels `first`..`last` in the table (and in the scanner, for a
    // read), each with a tag.
    static void use_channels(sim::Scanner& scanner, int first, int last) {
        for (int ch = first; ch <= last; ++ch) {
            const ChannelPosition pos = channel_position(ch);
            auto& c = state().memdata[pos.bank][pos.slot];
            c = test::channel_of(
                {{fld::kFreq, QStringLiteral("0460.%1").arg(ch % 10000, 4, 10, QChar(u'0'))}});
            c[fld::kTag] = QStringLiteral("CHANNEL %1").arg(ch);
            sim::Channel& s = scanner.channel(ch);
            s.freq = QByteArray("0460") + QByteArray::number(ch % 10000).rightJustified(4, '0');
            s.tag = "CHANNEL " + QByteArray::number(ch);
        }
    }

    std::unique_ptr<Kyvomm8> window(Mode mode, int first, int last) {
        auto w = std::make_unique<Kyvomm8>(mode);
        open(*w);
        TransferEngine& e = w->engine();
        e.choose_range(2);
        e.set_range_text(0, QString::number(first));
        e.set_range_text(1, QString::number(last));
        e.set_kind(DataKind::Frequencies, true);
        return w;
    }
    static void click(Kyvomm8& w, const char* name) {
        w.findChild<QPushButton*>(QLatin1String(name))->click();
    }
    // The window after STOP: still open, its options usable, nothing asked.
    void expect_stopped(Kyvomm8& w) {
        EXPECT_TRUE(w.engine().stop_requested());
        EXPECT_TRUE(w.engine().controls().options_enabled);
        EXPECT_FALSE(w.unloaded());
        EXPECT_TRUE(ui_.prompts.empty());
    }
    // Closes the window and the scanner of a case.
    void close(std::unique_ptr<Kyvomm8>& w) {
        w.reset();
        sims_.clear();
        sim_clock_.remove_servers();
    }
};

// The commands of the transfer in the order they went out, each with the
// time it was written and the time its reply was complete (below 0: none).
struct Sent {
    QByteArray command;
    double written;
    double replied;
};

std::vector<Sent> sent_after_identification(const sim::PtyServer& s, const WriteLog& log) {
    const std::vector<sim::Received> got = s.received();
    std::vector<Sent> out;
    EXPECT_EQ(got.size(), log.writes.size());
    for (size_t i = 0; i < got.size() && i < log.writes.size(); ++i) {
        EXPECT_EQ(got[i].command + "\r\n", log.writes[i].bytes);
        if (got[i].command != "SI")
            out.push_back({got[i].command, log.writes[i].time, got[i].replied});
    }
    return out;
}

// The earliest time the pauses let command `i` go out: the paced minimum
// the window must keep, and may pass only by the time it takes to collect
// a reply.
double earliest(const std::vector<Sent>& sent, size_t i, Mode mode, double delay1) {
    const Sent& prev = sent[i - 1];
    const QByteArray& cmd = sent[i].command;
    if (mode == Mode::Read) return prev.replied + (cmd.startsWith("MA") ? 0 : delay1);
    const bool leave_keys_before = i == 2;
    // The pause after a leave key, "TR" or "MA" runs from the command; the
    // next one waits for its reply too.
    const double scripted_end = std::max(prev.written + delay1, prev.replied);
    if (i == 1) return scripted_end;  // the second leave key
    if (cmd.startsWith("MA")) return leave_keys_before ? scripted_end : prev.replied;
    if (cmd.startsWith("PM") && !prev.command.startsWith("ST")) {
        // A channel's "PM": two pauses after the last reply of the channel
        // before, one after the bank's "MA" was answered.
        if (prev.command.startsWith("MA")) return scripted_end + delay1;
        return (leave_keys_before ? scripted_end : prev.replied) + 2 * delay1;
    }
    return prev.replied + delay1;
}

// Every line at the users' `delay1` of 100 ms and at the least the
// transfer window takes, 25 ms.
std::vector<std::pair<PacedLine, int>> lines_at_delays() {
    std::vector<std::pair<PacedLine, int>> out;
    for (int delay1 : {100, 25}) {
        for (const PacedLine& line : kPacedLines) out.emplace_back(line, delay1);
    }
    return out;
}

void expect_paced(const std::vector<Sent>& sent, Mode mode) {
    const double delay1 = cfg().delay1 / 1000.0;
    for (size_t i = 1; i < sent.size(); ++i) {
        SCOPED_TRACE(sent[i].command.toStdString());
        // Every command waits for the reply before it.
        ASSERT_GE(sent[i - 1].replied, 0);
        EXPECT_GE(sent[i].written, sent[i - 1].replied);
        const double at = earliest(sent, i, mode, delay1);
        EXPECT_GE(sent[i].written - at, -1e-6);
        EXPECT_LE(sent[i].written - at, 0.005);
    }
}

TEST_F(TransferPacing, ReadStepsFollowTheirReplyByDelay1) {
    for (const auto& [line, delay1] : lines_at_delays()) {
        SCOPED_TRACE(std::string(line.name) + ", delay1 " + std::to_string(delay1));
        cfg().delay1 = static_cast<i16>(delay1);
        sim::PtyServer& sim = scanner();
        use_channels(sim.scanner(), 99, 101);
        auto w = window(Mode::Read, 99, 101);
        answer(sim, line);
        WriteLog log(sim.slave_path());
        click(*w, "command1");
        EXPECT_TRUE(run_until([&] { return w->engine().timer3()->enabled() || w->unloaded(); }));
        const std::vector<Sent> sent = sent_after_identification(sim, log);
        const size_t commands = 3 * test::used_channel_read(99).size();
        EXPECT_EQ(sent.size(), commands);
        if (sent.size() == commands) expect_paced(sent, Mode::Read);
        EXPECT_EQ(state().memdata[1][1][fld::kTag], QStringLiteral("CHANNEL 101"));
        close(w);
    }
}

TEST_F(TransferPacing, SendStepsFollowTheirReplyByDelay1) {
    for (const auto& [line, delay1] : lines_at_delays()) {
        SCOPED_TRACE(std::string(line.name) + ", delay1 " + std::to_string(delay1));
        cfg().delay1 = static_cast<i16>(delay1);
        sim::PtyServer& sim = scanner();
        use_channels(sim.scanner(), 99, 101);
        auto w = window(Mode::Send, 99, 101);
        answer(sim, line);
        WriteLog log(sim.slave_path());
        click(*w, "Command20");
        EXPECT_TRUE(run_until([&] { return w->engine().timer3()->enabled() || w->unloaded(); }));
        const std::vector<Sent> sent = sent_after_identification(sim, log);
        // Two leave keys, then 99 and 100, the bank's "MA" and 101.
        const size_t commands = 2 + 3 * test::kUploadCommandsPerChannel + 1;
        EXPECT_EQ(sent.size(), commands);
        if (sent.size() == commands) expect_paced(sent, Mode::Send);
        EXPECT_EQ(sim.scanner().channel(101).tag, QByteArray("CHANNEL 101"));
        close(w);
    }
}

// STOP pressed at every command of an upload (each one sent, and in the
// pause after its reply), on both scanner families, with replies whole, late
// or in pieces. The channel in progress is finished with every write step
// and the tone last; nothing else goes out after STOP, not even the next
// channel's "MA". Every channel of the scanner is whole: as it was or as
// the table has it. The status line says at once which channel is being
// finished and then names the last channel sent whole; the options are
// usable again.
TEST_F(TransferPacing, StopInASendLeavesWholeChannels) {
    // STOP comes at the commands of 100 to 102; 103 follows so that the
    // upload is not over when STOP comes at the last of them.
    constexpr int kFirst = 100, kLast = 103;
    struct Case {
        sim::Model model;
        const PacedLine& line;
    };
    const Case cases[] = {{sim::Model::BC250D, kPacedLines[0]},
                          {sim::Model::BC785D, kPacedLines[0]},
                          {sim::Model::BC785D, kPacedLines[1]},
                          {sim::Model::BC250D, kPacedLines[2]}};
    for (const Case& c : cases) {
        sim::PtyServer& sim = add_scanner(c.model);
        sim.scanner().clear();
        // Channels 100, 102 and 103 used in the table, 101 empty.
        use_channels(sim.scanner(), kFirst, kLast);
        state().memdata[1][1][fld::kFreq] = QStringLiteral("0");
        // The scanner before: other values in every field.
        std::map<int, sim::Channel> old;
        for (int ch = kFirst; ch <= kLast; ++ch) {
            sim::Channel o;
            o.freq = "0151" + QByteArray::number(ch).rightJustified(4, '0');
            o.trunk = true;
            o.delay = 5;
            o.record = o.beep = o.lockout = o.atten = true;
            o.tone = 200;
            o.mode = 2;
            o.step = 6;
            o.tag = "OLD " + QByteArray::number(ch);
            old[ch] = o;
        }
        const auto restore = [&] {
            for (int ch = kFirst; ch <= kLast; ++ch) sim.scanner().channel(ch) = old[ch];
        };
        restore();
        auto w = window(Mode::Send, kFirst, kLast);
        TransferEngine& e = w->engine();
        std::vector<QString> statuses;
        QObject::connect(&e, &TransferEngine::controls_changed, [&] {
            if (statuses.empty() || statuses.back() != e.controls().status)
                statuses.push_back(e.controls().status);
        });
        answer(sim, c.line);
        WriteLog log(sim.slave_path());
        const auto commands_written = [&](size_t from) {
            QList<QByteArray> out;
            for (size_t i = from; i < log.writes.size(); ++i)
                out << log.writes[i].bytes.chopped(2);  // without CR LF
            return out;
        };

        // A whole upload: the commands and what the scanner holds then.
        click(*w, "Command20");
        ASSERT_TRUE(run_until([&] { return e.timer3()->enabled() || w->unloaded(); }));
        e.timer3()->set_enabled(false);
        e.stop();
        const QList<QByteArray> whole = commands_written(2);  // after the two "SI"
        // Two leave keys, channel 100 with its write steps, the bank's "MA",
        // 101 empty, channels 102 and 103 with their write steps.
        ASSERT_EQ(whole.size(), 2 + 3 * test::kUploadCommandsPerChannel + 2);
        ASSERT_EQ(whole.last(), QByteArray("CS000"));
        const int stops =
            whole.size() - test::kUploadCommandsPerChannel;  // up to channel 102's last step
        std::map<int, sim::Channel> sent;
        for (int ch = kFirst; ch <= kLast; ++ch) sent[ch] = sim.scanner().channel(ch);
        // The channel each command writes (0: none, the leave keys and the
        // "MA"), from its first "PM" to its tone.
        std::vector<int> channel_of;
        for (const QByteArray& cmd : whole)
            channel_of.push_back(cmd.startsWith("PM") ? cmd.mid(2, 3).toInt()
                                 : cmd.startsWith("KEY") || cmd.startsWith("MA")
                                     ? 0
                                     : channel_of.back());

        for (int k = 0; k < stops; ++k) {
            for (const bool answered : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << sim::model_name(c.model).toStdString() << ", " << c.line.name
                             << ", command " << k << (answered ? " answered" : " sent"));
                restore();
                sim.clear_log();
                log.writes.clear();
                statuses.clear();
                size_t writes_at_stop = 0;
                bool pressed = false;
                sim_clock_.on_events = [&] {
                    if (pressed) return;
                    const std::vector<sim::Received> got = sim.received();
                    const size_t at = 2 + static_cast<size_t>(k);
                    if (got.size() <= at) return;
                    if (answered && !(got[at].replied >= 0 && clock().now() >= got[at].replied))
                        return;
                    pressed = true;
                    writes_at_stop = log.writes.size();
                    statuses.clear();
                    click(*w, "command3d1");
                };
                click(*w, "Command20");
                run_for(3);
                sim_clock_.on_events = nullptr;
                ASSERT_TRUE(pressed);
                // The last command written before STOP, and the channel it
                // belongs to.
                const int last = static_cast<int>(writes_at_stop) - 3;
                ASSERT_GE(last, 0);
                ASSERT_LT(last, whole.size());
                const int ch = channel_of[last];
                QList<QByteArray> rest;
                for (int i = last + 1; ch != 0 && i < whole.size() && channel_of[i] == ch; ++i)
                    rest << whole[i];
                EXPECT_EQ(commands_written(writes_at_stop), rest);
                // Whole channels only, each as it was or as sent.
                int last_whole = 0;
                for (int n = kFirst; n <= kLast; ++n) {
                    SCOPED_TRACE(n);
                    const sim::Channel& now = sim.scanner().channel(n);
                    EXPECT_TRUE(now == old[n] || now == sent[n]);
                    if (now == sent[n]) last_whole = n;
                }
                const QString finished = test::send_stopped_text(kFirst, last_whole, kLast);
                // STOP says at once what it finishes: the channel in
                // progress (when its last reply is still to come), or else
                // the upload.
                const QString upload =
                    QStringLiteral("STOP: finishing the channel upload, please wait..");
                const QString channel =
                    QStringLiteral("STOP: finishing channel %1, please wait..").arg(ch);
                ASSERT_EQ(statuses.size(), 2u);
                if (ch == 0)
                    EXPECT_EQ(statuses[0], upload);
                else if (!rest.isEmpty())
                    EXPECT_EQ(statuses[0], channel);
                else
                    EXPECT_TRUE(statuses[0] == channel || statuses[0] == upload);
                EXPECT_EQ(statuses[1], finished) << statuses[1].toStdString();
                expect_stopped(*w);
                EXPECT_FALSE(e.controls().running);
            }
        }
        close(w);
    }
}

// STOP pressed at every step of a channel read (each command sent, and in
// the pause after its reply), with replies whole, late or in pieces, and
// with a scanner that answers nothing more after STOP. The table holds whole
// channels only: each as the scanner has it or as it was before the read.
// The channel in progress is finished when the scanner answers, and left as
// it was when it does not; no later channel is asked for; the status line
// names the last channel read.
TEST_F(TransferPacing, StopInAReadLeavesWholeChannels) {
    constexpr int kFirst = 100, kLast = 102;
    // Channel 100 and 102 used, 101 empty in the scanner.
    const auto commands = test::used_channel_read(100).size() +
                          test::empty_channel_read(101).size() +
                          test::used_channel_read(102).size();
    struct Case {
        const PacedLine& line;
        bool silent_after_stop;
    };
    const Case cases[] = {
        {kPacedLines[0], false}, {kPacedLines[1], false}, {kPacedLines[2], false}, {kPacedLines[0], true}};
    for (const Case& c : cases) {
        sim::PtyServer& sim = scanner();
        use_channels(sim.scanner(), kFirst, kLast);
        sim.scanner().channel(101).freq = "00000000";
        // The table before the read: other channels than the scanner's.
        State& s = state();
        const auto channel = [&](const auto& memdata, int ch) {
            const ChannelPosition pos = channel_position(ch);
            return memdata[pos.bank][pos.slot];
        };
        for (int ch = kFirst; ch <= kLast; ++ch) {
            const ChannelPosition pos = channel_position(ch);
            auto& fields = s.memdata[pos.bank][pos.slot];
            for (int f = fld::kTag; f < kFieldCount; ++f) fields[f] = QStringLiteral("1");
            fields[fld::kFreq] = QStringLiteral("0151.%1").arg(ch, 4, 10, QChar(u'0'));
            fields[fld::kTag] = QStringLiteral("OLD %1").arg(ch);
        }
        const auto before = s.memdata;
        auto w = window(Mode::Read, kFirst, kLast);
        TransferEngine& e = w->engine();
        // What a whole read gives.
        click(*w, "command1");
        ASSERT_TRUE(run_until([&] { return e.timer3()->enabled() || w->unloaded(); }));
        // Kept open for the cases: the options are usable again.
        e.timer3()->set_enabled(false);
        e.stop();
        const auto read = s.memdata;
        for (int ch = kFirst; ch <= kLast; ++ch) ASSERT_NE(channel(read, ch), channel(before, ch));

        answer(sim, c.line);
        WriteLog log(sim.slave_path());
        for (int k = 0; k < commands; ++k) {
            for (const bool answered : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << c.line.name << (c.silent_after_stop ? ", silent after STOP" : "")
                             << ", command " << k << (answered ? " answered" : " sent"));
                s.memdata = before;
                sim.clear_log();
                // The transfer's commands follow the two "SI".
                const size_t at = log.writes.size() + 2 + static_cast<size_t>(k);
                bool pressed = false;
                size_t writes_at_stop = 0;
                int in_progress = 0;
                sim_clock_.on_events = [&] {
                    if (pressed || log.writes.size() <= at) return;
                    if (answered) {
                        const std::vector<sim::Received> got = sim.received();
                        const size_t i = 2 + static_cast<size_t>(k);
                        if (got.size() <= i || got[i].replied < 0 || clock().now() < got[i].replied)
                            return;
                    }
                    // The last reply of the range ends the read at once.
                    if (dynamic_cast<ChannelTransfer&>(*e.work(DataKind::Frequencies)).current_channel() > kLast) return;
                    pressed = true;
                    writes_at_stop = log.writes.size();
                    in_progress = dynamic_cast<ChannelTransfer&>(*e.work(DataKind::Frequencies)).current_channel();
                    if (c.silent_after_stop) sim.silent_on({});
                    click(*w, "command3d1");
                };
                click(*w, "command1");
                // The window stays open for the next case.
                e.timer3()->set_enabled(false);
                run_for(3);
                sim_clock_.on_events = nullptr;
                sim.clear_faults();
                answer(sim, c.line);
                if (!pressed && k == commands - 1) {
                    // The read was over before a pump came (the last reply
                    // follows its command before the clock pumps events):
                    // all of it read.
                    EXPECT_TRUE(s.memdata == read);
                    e.stop();
                    continue;
                }
                ASSERT_TRUE(pressed);
                ASSERT_GE(in_progress, kFirst);

                // The channel in progress is finished unless the scanner
                // fell silent.
                const int last_read = c.silent_after_stop ? in_progress - 1 : in_progress;
                for (int ch = kFirst; ch <= kLast; ++ch) {
                    SCOPED_TRACE(ch);
                    EXPECT_EQ(channel(s.memdata, ch), channel(ch <= last_read ? read : before, ch));
                }
                // A read stopped in its last channel names the priority
                // channels its end did not read.
                EXPECT_EQ(e.controls().status, test::read_stopped_text(kFirst, last_read, kLast))
                    << e.controls().status.toStdString();
                // Nothing but the rest of that channel went out.
                for (size_t i = writes_at_stop; i < log.writes.size(); ++i) {
                    const QByteArray& bytes = log.writes[i].bytes;
                    EXPECT_FALSE(bytes.startsWith("MA") || bytes.startsWith("PC")) << bytes.data();
                }
                expect_stopped(*w);
            }
        }
        close(w);
    }
}

// The upload log txlog.txt holds a line for each "PM" that went out, and
// none for one that STOP kept back: STOP pressed in the pause before a
// channel's "PM" leaves no line for that channel.
TEST_F(TransferPacing, TheUploadLogHoldsOnlyWhatWentOut) {
    sim::PtyServer& sim = scanner();
    use_channels(sim.scanner(), 100, 101);
    WriteLog log(sim.slave_path());
    struct Upload {
        QList<QByteArray> logged;  // the commands of the log's channel lines
        QList<QByteArray> sent;    // the channels' "PM" commands the scanner received
        std::vector<double> at;    // when each "PM" was written
    };
    // STOP `stop_after` seconds after Send Data (below 0: none).
    const auto upload = [&](double stop_after) {
        Upload u;
        auto w = window(Mode::Send, 100, 101);
        sim.clear_log();
        log.writes.clear();
        const double start = clock().now();
        bool pressed = false;
        sim_clock_.on_events = [&] {
            if (pressed || stop_after < 0 || clock().now() < start + stop_after) return;
            pressed = true;
            click(*w, "command3d1");
        };
        click(*w, "Command20");
        run_for(3);
        sim_clock_.on_events = nullptr;
        EXPECT_EQ(pressed, stop_after >= 0);
        for (const QByteArray& line : read_program_file(QStringLiteral("txlog.txt")).split('\n')) {
            if (!line.startsWith("PM")) continue;
            const qsizetype tail = line.indexOf(" ts:");
            u.logged << line.mid(6, tail - 6);
        }
        // A channel's "PM" goes out again as its first write step.
        for (const sim::Received& r : sim.received())
            if (r.command.startsWith("PM") && !u.sent.contains(r.command)) u.sent << r.command;
        for (const auto& write : log.writes)
            if (write.bytes.startsWith("PM")) u.at.push_back(write.time - start);
        return u;
    };
    const Upload whole = upload(-1);
    ASSERT_EQ(whole.sent, (QList<QByteArray>{"PM100 04600100", "PM101 04600101"}));
    EXPECT_EQ(whole.logged, whole.sent);
    const double delay1 = cfg().delay1 / 1000.0;
    // The first write of each channel's "PM".
    ASSERT_EQ(whole.at.size(), 4u);
    const std::vector<double> channel_at = {whole.at[0], whole.at[2]};
    for (size_t k = 0; k < channel_at.size(); ++k) {
        SCOPED_TRACE(k);
        const Upload stopped = upload(channel_at[k] - delay1 / 2);
        EXPECT_EQ(stopped.sent, whole.sent.mid(0, static_cast<qsizetype>(k)));
        EXPECT_EQ(stopped.logged, stopped.sent);
    }
}

}  // namespace
}  // namespace kyv
