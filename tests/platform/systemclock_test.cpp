// The real clock, in a few milliseconds of real time: waits and window
// timers never end early, a wait ends on the event it waits for rather than
// at its deadline, and waits and timer handlers nest as on the test clock.
// Only lower bounds are exact; the upper bounds are wide, so that a machine
// four times as busy as it has processors, under the sanitizers, does not
// fail them: an event ends its wait within half of the longest wait, and the
// waits for ticks end on the ticks, with a limit that only a hang reaches.
#include <QElapsedTimer>
#include <QTimer>

#include "platform/timer.h"
#include "platform/wait.h"
#include "support/fixture.h"

namespace kyv {
namespace {

class RealClock : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        set_clock(nullptr);
        ASSERT_TRUE(clock().real_time());
        real_.start();
    }
    double seconds() const { return real_.nsecsElapsed() / 1e9; }
    void never_early_nor_inside(bool exact);
    QElapsedTimer real_;
};

TEST_F(RealClock, AWaitLastsItsFullLength) {
    for (double length : {0.0005, 0.004, 0.012}) {
        SCOPED_TRACE(length);
        const double t0 = seconds();
        EXPECT_EQ(pump_wait_for(length), WaitEnd::Elapsed);
        EXPECT_GE(seconds() - t0, length);
        EXPECT_LT(seconds() - t0, length + 2.0);
    }
}

TEST_F(RealClock, AWaitEndsOnTheEventItWaitsFor) {
    bool flag = false;
    QTimer::singleShot(5, [&] { flag = true; });
    EXPECT_EQ(pump_wait_for(kMaxWait, [&] { return flag; }), WaitEnd::Stopped);
    EXPECT_GE(seconds(), 0.005);
    EXPECT_LT(seconds(), kMaxWait / 2);
    // Something already true ends it before it starts.
    const double t0 = seconds();
    EXPECT_TRUE(clock().wait_until(30.0, [] { return true; }));
    EXPECT_LT(seconds() - t0, 10.0);
}

TEST_F(RealClock, OnlyTheInnermostWaitAsksItsCondition) {
    bool outer_flag = false;
    int outer_asks_inside = 0;
    bool inside = false;
    QTimer::singleShot(2, [&] {
        inside = true;
        outer_flag = true;
        // The outer wait's condition holds now, but it is not asked while
        // this inner wait runs.
        pump_wait_for(0.01);
        inside = false;
    });
    EXPECT_EQ(pump_wait_for(kMaxWait,
                            [&] {
                                if (inside) ++outer_asks_inside;
                                return outer_flag && !inside;
                            }),
              WaitEnd::Stopped);
    EXPECT_EQ(outer_asks_inside, 0);
    EXPECT_GE(seconds(), 0.012);
    EXPECT_LT(seconds(), kMaxWait / 2);
}

TEST_F(RealClock, ATimerNeverTicksEarlyNorInsideItsOwnHandler) {
    for (bool exact : {true, false}) {
        SCOPED_TRACE(exact);
        real_.restart();
        never_early_nor_inside(exact);
    }
}

// Idle, a timer does not tick; busy again, it ticks no earlier than then
// and on after that at its interval.
TEST_F(RealClock, AnIdleTimerTicksOnlyWhenBusyAgain) {
    Timer t(nullptr, 4, false);
    t.set_exact(false);
    t.set_enabled(true);
    std::vector<double> ticks;
    t.on_timer = [&] {
        ticks.push_back(seconds());
        if (ticks.size() == 1) t.set_idle(true);
        if (ticks.size() == 3) t.set_enabled(false);
    };
    EXPECT_TRUE(clock().wait_until(30.0, [&] { return ticks.size() == 1; }));
    pump_wait_for(0.013);
    EXPECT_EQ(ticks.size(), 1u);
    const double woken = seconds();
    t.set_idle(false);
    EXPECT_TRUE(clock().wait_until(30.0, [&] { return ticks.size() == 3; }));
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_GE(ticks[1], woken);
    // The second tick is a whole beat after the first point on the beat
    // (which lies at most a millisecond before the wake-up); a first tick
    // that came late under load may lie closer to it than a beat.
    EXPECT_GE(ticks[2] - woken, 0.003);
}

void RealClock::never_early_nor_inside(bool exact) {
    constexpr int kInterval = 10;
    constexpr double kBeat = kInterval / 1000.0;
    // Two and a half beats: a timer that kept its old beat would tick next
    // half a beat after the catch-up tick.
    constexpr double kHandlerWait = 2.5 * kBeat;
    Timer t(nullptr, kInterval, false);
    t.set_exact(exact);
    t.set_enabled(true);
    std::vector<double> ticks;
    int depth = 0, deepest = 0;
    t.on_timer = [&] {
        ticks.push_back(seconds());
        deepest = std::max(deepest, ++depth);
        // The second handler waits for more than two intervals: no tick
        // inside it, and the one that came due meanwhile follows once, right
        // after it.
        if (ticks.size() == 2) pump_wait_for(kHandlerWait);
        --depth;
        if (ticks.size() == 4) t.set_enabled(false);
    };
    EXPECT_TRUE(clock().wait_until(30.0, [&] { return ticks.size() == 4; }));
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(deepest, 1);
    // On its beat from the start, never before it.
    EXPECT_GE(ticks[0], kBeat);
    EXPECT_GE(ticks[1], 2 * kBeat);
    EXPECT_GE(ticks[2] - ticks[1], kHandlerWait);
    // Behind its beat after that: the next counts from the catch-up tick,
    // which came after the second handler's wait. (Measured from the second
    // tick, whose handler noted the time before its wait: the catch-up
    // handler notes it a moment after its tick began, later under load.)
    EXPECT_GE(ticks[3] - ticks[1], kHandlerWait + kBeat);
    // Started again, it counts from then.
    const double restart = seconds();
    t.set_enabled(true);
    EXPECT_TRUE(clock().wait_until(30.0, [&] { return ticks.size() == 5; }));
    EXPECT_GE(ticks[4] - restart, kBeat);
    t.set_enabled(false);
}

}  // namespace
}  // namespace kyv
