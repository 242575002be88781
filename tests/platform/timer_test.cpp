// Window timers on the test clock: they tick as the clock moves through a
// wait, in time order with each other and with the ports' receive events,
// and take no real time.
#include <QElapsedTimer>

#include "platform/timer.h"
#include "platform/wait.h"
#include "support/fake_serial_port.h"
#include "support/fixture.h"

namespace kyv {
namespace {

using test::FakeSerialPort;

class Timers : public test::AppTest {
  protected:
    double since_start() { return clock_.now() - t0_; }
    // Appends "what@seconds" to the log.
    void note(const QString& what) {
        log_ << QStringLiteral("%1@%2").arg(what).arg(since_start(), 0, 'f', 3);
    }
    const double t0_ = clock_.now();
    QStringList log_;
};

TEST_F(Timers, ASecondTimerTicksThreeTimesInAThreeSecondWaitInNoRealTime) {
    Timer t(nullptr, 1000, true);
    std::vector<double> ticks;
    t.on_timer = [&] { ticks.push_back(since_start()); };
    QElapsedTimer real;
    real.start();
    pump_wait_for(3.0);
    ASSERT_EQ(ticks.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ticks[i], i + 1.0, 1e-9);
    // A wait in real time would last the whole three seconds.
    EXPECT_LT(real.elapsed(), 1500);
    // A wait that ends just before the next tick has none.
    pump_wait_for(0.999);
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_EQ(t.remaining(), 1);
}

TEST_F(Timers, TimersAndReceiveEventsComeInTimeOrder) {
    FakeSerialPort port;
    ASSERT_EQ(port.open(), 0);
    port.set_rthreshold(1);
    QObject::connect(&port, &SerialPort::comm_event,
                     [&](int) { note(QStringLiteral("rx ") + port.input().trimmed()); });
    Timer a(nullptr, 300, true), b(nullptr, 500, true);
    a.on_timer = [&] { note(QStringLiteral("A")); };
    b.on_timer = [&] { note(QStringLiteral("B")); };
    port.arrive_at(t0_ + 0.2, "one\r");
    port.arrive_at(t0_ + 0.65, "three\r");
    port.arrive_at(t0_ + 0.45, "two\r");
    pump_wait_for(1.0);
    EXPECT_EQ(log_, QStringList({"rx one@0.200", "A@0.300", "rx two@0.450", "B@0.500", "A@0.600",
                                 "rx three@0.650", "A@0.900", "B@1.000"}));
}

TEST_F(Timers, AReceiveHandlerThatWaitsReadsWhatArrivesMeanwhile) {
    for (bool reads_inside : {true, false}) {
        SCOPED_TRACE(reads_inside);
        log_.clear();
        const double start = clock_.now();
        FakeSerialPort port;
        ASSERT_EQ(port.open(), 0);
        port.set_rthreshold(1);
        int depth = 0;
        QObject::connect(&port, &SerialPort::comm_event, [&](int) {
            ++depth;
            note(QStringLiteral("rx %1 depth %2").arg(port.input().trimmed()).arg(depth));
            if (log_.size() == 1) {
                pump_wait_for(0.3);  // "two" arrives meanwhile: no event inside
                if (reads_inside) note(QStringLiteral("read ") + port.input().trimmed());
            }
            --depth;
        });
        Timer a(nullptr, 250, true);
        a.on_timer = [&] {
            if (clock_.now() - start < 0.3) note(QStringLiteral("A"));
        };
        port.arrive_at(start + 0.2, "one\r");
        port.arrive_at(start + 0.35, "two\r");
        pump_wait_for(1.0);
        a.set_enabled(false);
        const double offset = start - t0_;
        const auto at = [&](const char* what, double t) {
            return QStringLiteral("%1@%2").arg(QLatin1String(what)).arg(offset + t, 0, 'f', 3);
        };
        if (reads_inside) {
            EXPECT_EQ(log_,
                      QStringList({at("rx one depth 1", 0.2), at("A", 0.25), at("read two", 0.5)}));
        } else {
            // Left pending, it gets its own event once the handler is over.
            EXPECT_EQ(log_, QStringList({at("rx one depth 1", 0.2), at("A", 0.25),
                                         at("rx two depth 1", 0.5)}));
        }
    }
}

TEST_F(Timers, EnablingKeepsTheCountAndANewIntervalStartsItAgain) {
    Timer t(nullptr, 1000, true);
    int ticks = 0;
    t.on_timer = [&] { ++ticks; };
    pump_wait_for(0.4);
    EXPECT_EQ(t.remaining(), 600);
    t.set_enabled(true);  // already enabled: it keeps counting
    EXPECT_EQ(t.remaining(), 600);
    t.set_interval(1000);  // the same interval still starts the count again
    EXPECT_EQ(t.remaining(), 1000);
    pump_wait_for(0.9);
    t.set_interval(500);
    pump_wait_for(0.4);
    EXPECT_EQ(ticks, 0);
    pump_wait_for(0.1);
    EXPECT_EQ(ticks, 1);
    // Interval 0: enabled, but it does not tick.
    t.set_interval(0);
    EXPECT_TRUE(t.enabled());
    EXPECT_EQ(t.remaining(), -1);
    pump_wait_for(2.0);
    EXPECT_EQ(ticks, 1);
    t.set_interval(200);
    pump_wait_for(0.2);
    EXPECT_EQ(ticks, 2);
    t.set_enabled(false);
    EXPECT_EQ(t.remaining(), -1);
    pump_wait_for(1.0);
    EXPECT_EQ(ticks, 2);
    // Enabled again it counts from then.
    t.set_enabled(true);
    EXPECT_EQ(t.remaining(), 200);
}

// A timer that can do nothing for a while idles: it ticks at no point, and
// busy again it ticks on the beat it had, never counting from the moment
// it woke. A tick due together with the one that wakes it still comes.
TEST_F(Timers, AnIdleTimerKeepsItsBeat) {
    Timer sender(nullptr, 25, true);
    Timer collector(nullptr, 50, true);
    sender.on_timer = [&] {
        note(QStringLiteral("send"));
        sender.set_idle(true);
    };
    int collected = 0;
    collector.on_timer = [&] {
        note(QStringLiteral("collect"));
        if (++collected == 2) sender.set_idle(false);  // at 0.100
    };
    pump_wait_for(0.160);
    EXPECT_EQ(log_.join(u' '), QStringLiteral("send@0.025 collect@0.050 collect@0.100 "
                                              "send@0.100 collect@0.150"));
    // Idle and enabled: the beat goes on, counted to its next point.
    EXPECT_TRUE(sender.idle() && sender.enabled());
    EXPECT_EQ(sender.remaining(), 15);
    log_.clear();
    sender.set_idle(false);  // off the beat (0.160): next at 0.175
    pump_wait_for(0.020);
    EXPECT_EQ(log_.join(u' '), QStringLiteral("send@0.175"));
    // Started again while idle, it counts from then but stays quiet.
    log_.clear();
    collector.set_enabled(false);
    sender.set_enabled(false);
    sender.set_enabled(true);  // at 0.180
    pump_wait_for(0.060);
    EXPECT_TRUE(log_.isEmpty());
    sender.set_idle(false);  // at 0.240: 0.230 has passed, 0.255 is next
    pump_wait_for(0.020);
    EXPECT_EQ(log_.join(u' '), QStringLiteral("send@0.255"));
}

TEST(NextOnBeat, FirstPointNotBeforeTheMoment) {
    struct Case {
        double due, from, tolerance, expected;
    };
    for (const Case& c : {
             Case{10.0, 9.0, 0, 10.0},               // not yet due: unchanged
             Case{10.0, 10.0, 0, 10.0},              // due at the moment
             Case{10.0, 10.01, 0, 10.025},           // just passed: the next point
             Case{10.0, 10.5, 0, 10.5},              // many beats on, on a point
             Case{10.0, 10.51, 0, 10.525},           //
             Case{10.0, 10.0255, 0.001, 10.025},     // within the tolerance
             Case{10.0, 10.0265, 0.001, 10.05},      // beyond it
             Case{1000.0125, 3600.0, 0, 3600.0125},  // far on, the phase kept
         }) {
        EXPECT_NEAR(next_on_beat(c.due, 0.025, c.from, c.tolerance), c.expected, 1e-9)
            << c.due << " " << c.from;
    }
}

TEST_F(Timers, ATimerDoesNotTickInsideItsOwnHandlerButOthersDo) {
    Timer w(nullptr, 1000, true), other(nullptr, 400, true);
    int depth = 0, max_depth = 0, refused = 0, others_inside = 0;
    bool busy = false;  // the flag that guards the shared work
    const auto shared_work = [&](double wait) {
        if (busy) {
            ++refused;
            return;
        }
        busy = true;
        ++depth;
        max_depth = std::max(max_depth, depth);
        pump_wait_for(wait);
        --depth;
        busy = false;
    };
    w.on_timer = [&] {
        note(QStringLiteral("W"));
        shared_work(log_.size() == 1 ? 2.5 : 0);
    };
    other.on_timer = [&] {
        if (busy) ++others_inside;
        shared_work(0);
    };
    pump_wait_for(5.0);
    // The tick due at 2.0 came once the handler had returned at 3.5.
    EXPECT_EQ(log_, QStringList({"W@1.000", "W@3.500", "W@4.500"}));
    EXPECT_EQ(max_depth, 1);
    EXPECT_EQ(others_inside, 6);  // 1.2, 1.6, ... 3.2
    EXPECT_EQ(refused, 6);
}

TEST_F(Timers, ATimerDeletedInItsOwnHandlerOrDuringItsWaitIsGone) {
    auto* t = new Timer(nullptr, 1000, true);
    int ticks = 0;
    t->on_timer = [&] {
        ++ticks;
        pump_wait_for(0.5);
        delete t;
    };
    pump_wait_for(3.0);
    EXPECT_EQ(ticks, 1);

    // Deleted by another handler while its own handler waits.
    auto* u = new Timer(nullptr, 1000, true);
    Timer closer(nullptr, 1300, true);
    int u_ticks = 0;
    u->on_timer = [&] {
        ++u_ticks;
        pump_wait_for(0.5);
    };
    closer.on_timer = [&] {
        delete u;
        u = nullptr;
        closer.set_enabled(false);
    };
    pump_wait_for(3.0);
    EXPECT_EQ(u_ticks, 1);
    EXPECT_EQ(u, nullptr);
}

TEST_F(Timers, TheClockGoesBeforeItsTimers) {
    Timer t;
    {
        ManualClock other;
        ScopedClock use(other);
        t.set_interval(100);
        t.set_enabled(true);
        EXPECT_EQ(t.remaining(), 100);
    }
    // Its clock is gone: it ticks no more, and starts again on the clock in
    // use now.
    set_clock(&clock_);
    int ticks = 0;
    t.on_timer = [&] { ++ticks; };
    t.set_interval(100);
    pump_wait_for(0.25);
    EXPECT_EQ(ticks, 2);
}

// The panel's reply watchdog pattern: a sender that writes a command, a
// one-second watchdog that counts a retry, waits twice 0.3 s with the port
// closed in between and starts the sender again, and gives up at the
// twenty-first firing. No scanner ever answers.
TEST_F(Timers, TwentyOneWatchdogFiringsRunOnTheTestClock) {
    FakeSerialPort port;
    ASSERT_EQ(port.open(), 0);
    Timer sender(nullptr, 25, false), watchdog(nullptr, 1000, false);
    int retry = 0, messages = 0;
    bool pending = false;
    i16 abort_flag = 0;
    QStringList status;
    std::vector<double> firings;
    sender.on_timer = [&] {
        if (pending) return;
        port.input();
        port.output(QStringLiteral("LCD\r"));
        pending = true;
        watchdog.set_enabled(true);
    };
    watchdog.on_timer = [&] {
        firings.push_back(since_start());
        status << QStringLiteral("Retry:%1").arg(retry);
        pending = true;
        watchdog.set_enabled(false);
        sender.set_enabled(false);
        if (++retry > 20) {
            ++messages;
            status << QStringLiteral("No communication, Press HOLD to try again.");
            return;
        }
        port.input();
        port.output(QStringLiteral("\r"));
        const auto aborted = [&] { return abort_flag == 1; };
        if (pump_wait_for(0.3, aborted) == WaitEnd::Stopped) return;
        port.close();
        if (pump_wait_for(0.3, aborted) == WaitEnd::Stopped) return;
        port.open();
        port.input();
        pending = false;
        sender.set_enabled(true);
    };
    QElapsedTimer real;
    real.start();
    sender.set_enabled(true);
    for (int i = 0; i < 100 && messages == 0; ++i) pump_wait_for(1.0);
    pump_wait_for(5.0);  // nothing more after the give-up

    ASSERT_EQ(firings.size(), 21u);
    for (std::size_t i = 0; i < firings.size(); ++i)
        EXPECT_NEAR(firings[i], 1.025 + i * 1.625, 1e-9) << i;
    QStringList expected;
    for (int i = 0; i <= 20; ++i) expected << QStringLiteral("Retry:%1").arg(i);
    expected << QStringLiteral("No communication, Press HOLD to try again.");
    EXPECT_EQ(status, expected);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(port.written.count("LCD\r"), 21);
    EXPECT_EQ(port.opens, 21);
    EXPECT_FALSE(sender.enabled());
    EXPECT_FALSE(watchdog.enabled());
    // Waits in real time would last as long as the clock moved on (more
    // than half a minute).
    EXPECT_LT(real.elapsed(), 1000 * since_start() / 2);
}

}  // namespace
}  // namespace kyv
