// The trunk ID download on the real clock, through the real port layer, with
// the simulated scanner served in real time on a pseudo terminal.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "link/protocol.h"
#include "link/transferengine.h"
#include "memory/tables.h"
#include "platform/qtserialport.h"
#include "platform/timer.h"
#include "sim/ptyserver.h"
#include "sim/trunkstate.h"
#include "support/fixture.h"
#include "widgets/controls.h"

namespace kyv {
namespace {

double steady_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class RealLineTest : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        set_clock(nullptr);  // the real clock
        reset_transfer_form();
        Settings& c = cfg();
        c.port = 1;
        c.baud = 19200;
        c.delay1 = 25;
        c.textra = 0;
        state().crlf = QStringLiteral("\r\n");
    }
    void TearDown() override {
        reset_transfer_form();
        AppTest::TearDown();
    }

    // The trunk ID download of a few IDs at `baud`, the replies to their tag
    // and beep alert queries delayed by `fault` (a fault's kind and
    // settings, without its command); see the tests below.
    //
    // A machine so busy that a reply comes later than the program waits for
    // it (a third of a second at 19200 baud) ends the download with
    // "Communication Timeout", or names the IDs it could not read: what the
    // program must do then, and no fault of the test's subject; so does one
    // that holds the program back for most of a reply's wait after its CR
    // came. Such a download is tried again on a fresh line, up to three
    // times in all; any other end, or a third such one, is judged.
    void late_replies_are_taken_at_once(int baud, const char* fault) {
        for (int attempt = 1;; ++attempt) {
            SCOPED_TRACE(attempt);
            bool timed_out = false;
            download_with_late_replies(baud, fault, attempt < 3, timed_out);
            if (!timed_out) return;
            TearDown();
            ui_.prompts.clear();
            SetUp();
        }
    }
    // One download; sets `timed_out` (and judges no more) when `may_time_out`
    // and it ended with one of those messages or took a reply that late.
    void download_with_late_replies(int baud, const char* fault, bool may_time_out,
                                    bool& timed_out);

    // Runs the event loop in real time until `done` holds, at most `limit`
    // seconds.
    static bool run_until(const std::function<bool()>& done, double limit) {
        const double end = steady_now() + limit;
        while (!done() && steady_now() < end)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return done();
    }
};

void RealLineTest::download_with_late_replies(int baud, const char* fault, bool may_time_out,
                                              bool& timed_out) {
    cfg().baud = baud;
    cfg().delay2 = cfg().delay3 = cfg().delay1;
    sim::PtyServer server(sim::Model::BC250D);
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    ASSERT_TRUE(server.set_baud(baud));
    sim::Scanner& s = server.scanner();
    s.clear();
    auto& bank = s.feature_state<sim::TrunkMemory>().banks[2];
    bank.entries[0][1] = {"001234", "FIRST", true, false};
    bank.entries[0][2] = {"002345", "", false, false};
    bank.entries[3][0] = {"003456", "TENTH OF D", false, false};
    s.trunk_types[2] = 1;
    for (const char* cmd : {"TA I", "BA I"})
        server.add_fault(*sim::Fault::parse(QLatin1String(fault) + QStringLiteral(",cmd=") +
                                            QLatin1String(cmd)));
    server.start();
    ASSERT_TRUE(write_lines(program_path(QStringLiteral("ports.ini")),
                            {QStringLiteral("1=") + server.slave_path()}));
    std::mutex mu;
    std::vector<double> writes;
    const int tap = add_write_tap(server.slave_path(), [&](const QByteArray&, const LineSettings&) {
        std::lock_guard lock(mu);
        writes.push_back(steady_now());
    });

    {
        TransferEngine engine(TransferEngine::Mode::Read);
        engine.load();
        engine.activate();
        ASSERT_TRUE(run_until(
            [&] {
                return engine.controls().options_enabled && !engine.opening();
            },
            20));
        engine.choose_range(1);
        engine.choose_bank(2);
        engine.set_kind(DataKind::TrunkIds, true);
        server.clear_log();
        {
            std::lock_guard lock(mu);
            writes.clear();
        }
        // Messages are answered and judged below.
        ui_.answer_all_messages(Answer::Ok);
        engine.read_data();
        // The download hands over to the end of the transfer.
        ASSERT_TRUE(run_until(
            [&] {
                return engine.timer3()->enabled() || engine.unloaded() || engine.stop_requested();
            },
            60));
        const QStringList messages = ui_.messages();
        if (may_time_out && messages.size() == 1 &&
            (messages[0].startsWith(QLatin1String("Communication Timeout")) ||
             messages[0].startsWith(QLatin1String("Trunk IDs not read")))) {
            timed_out = true;
        } else {
            EXPECT_FALSE(engine.stop_requested());
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        }
    }
    remove_write_tap(tap);
    server.stop();
    if (timed_out) return;

    const auto& ids = state().trunk_id_table[2];
    EXPECT_EQ(ids[1][0], QStringLiteral("001234"));
    EXPECT_EQ(ids[1][3], QStringLiteral("1"));
    EXPECT_EQ(ids[30][1], QStringLiteral("TENTH OF D"));

    // Each late reply but the last entry's (nothing follows them), and the
    // first write after its CR came. The wait for a reply that does not wake
    // on its CR ends when its time is up, `reply_limit()` after the query
    // went out, and the next query follows no earlier: a program that takes
    // the reply on its CR sends it before that, within nine tenths of the
    // time that was left when the CR came (a third of a second and more),
    // unless the machine held it back that long; such a download is tried
    // again (above).
    const double limit = reply_limit();
    std::vector<sim::Received> late;
    for (const sim::Received& r : server.received())
        if (r.command.startsWith("TA I ") || r.command.startsWith("BA I ")) late.push_back(r);
    ASSERT_EQ(late.size(), 6u);
    // The last entry's two queries went out before their replies came.
    late.resize(late.size() - 2);
    std::string slow;
    for (const sim::Received& r : late) {
        SCOPED_TRACE(r.command.toStdString());
        ASSERT_GE(r.replied, 0);
        EXPECT_GE(r.replied - r.time, 0.05);
        // (Counted from the query's CR, a few milliseconds after it went out.)
        const double time_up = r.time + limit;
        const auto next = std::upper_bound(writes.begin(), writes.end(), r.replied);
        ASSERT_NE(next, writes.end());
        if (*next - r.replied >= 0.9 * (time_up - r.replied))
            slow += r.command.toStdString() + ": the reply was taken " +
                    std::to_string(*next - r.replied) + " s after its CR, its wait would have " +
                    "ended " + std::to_string(time_up - r.replied) + " s after it\n";
    }
    if (!slow.empty() && may_time_out) {
        timed_out = true;
        return;
    }
    EXPECT_EQ(slow, "");
}

// The replies to the tag and beep alert queries of a few IDs come 50 ms
// after their command, well after the 25 ms pause that follows it, while
// the window's receive handler is off (the tag loop reads the port itself).
// Each reply is taken the moment its CR is in: the next command goes out
// then (a few milliseconds later on a quiet machine), not when the wait for
// the reply runs out.
TEST_F(RealLineTest, ALateReplyIsTakenTheMomentItsCrArrives) {
    late_replies_are_taken_at_once(19200, "late,seconds=0.05");
}

// The same at the slow speeds, where a reply is on the line for tens of
// milliseconds: late at 4800 baud, and in two pieces 50 ms apart at 9600
// (the first piece wakes the wait, the reply is taken with the second).
// A suite of its own, so that it runs beside the one above.
class RealLineSlowTest : public RealLineTest {};

TEST_F(RealLineSlowTest, ALateOrSplitReplyIsTakenTheMomentItsCrArrives) {
    {
        SCOPED_TRACE("late at 4800");
        late_replies_are_taken_at_once(4800, "late,seconds=0.05");
    }
    TearDown();
    SetUp();
    {
        SCOPED_TRACE("split at 9600");
        late_replies_are_taken_at_once(9600, "split,pieces=2,seconds=0.05");
    }
}

}  // namespace
}  // namespace kyv
