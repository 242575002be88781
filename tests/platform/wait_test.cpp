// The abortable event-pumping wait of the scanner windows.
#include "platform/timer.h"
#include "platform/wait.h"

#include "support/fixture.h"

namespace kyv {
namespace {

using Wait = test::AppTest;

// Each case gives the seconds asked, the cap, the expected end, how far the clock moves and the
// value written back. With kMaxWait as the cap, 7 is cut to 5 and the caller's variable becomes 5.
// Zero or a negative value is Skipped, and -1 is left as it was. A cap of 1 cuts 3 down to 1.
TEST_F(Wait, LongWaitsAreCutAndTheCallerGetsTheCut) {
    struct Case {
        double asked, cap;
        WaitEnd end;
        double waited, written_back;
    } cases[] = {
        {7, kMaxWait, WaitEnd::Elapsed, 5, 5},       {5, kMaxWait, WaitEnd::Elapsed, 5, 5},
        {0.2, kMaxWait, WaitEnd::Elapsed, 0.2, 0.2}, {0, kMaxWait, WaitEnd::Skipped, 0, 0},
        {-1, kMaxWait, WaitEnd::Skipped, 0, -1},     {3, 1, WaitEnd::Elapsed, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        double seconds = c.asked;
        const double t0 = clock_.now();
        const int waits = clock_.waits;
        // pump_wait takes its seconds by reference, which is how the cut reaches the caller.
        EXPECT_EQ(pump_wait(seconds, {}, c.cap), c.end);
        EXPECT_NEAR(clock_.now() - t0, c.waited, 1e-9);
        EXPECT_EQ(seconds, c.written_back);
        if (c.end == WaitEnd::Skipped) {
            // A skipped wait never calls the clock's wait at all.
            EXPECT_EQ(clock_.waits, waits);
        }
    }
    // The by-value form leaves the caller's value alone.
    const double seven = 7;
    EXPECT_EQ(pump_wait_for(seven), WaitEnd::Elapsed);
    EXPECT_EQ(seven, 7);
}

TEST_F(Wait, AFlagSetDuringTheWaitEndsItAtOnce) {
    i16 abort_flag = 0;
    Timer closer(nullptr, 300, true);
    closer.on_timer = [&] { abort_flag = 1; };
    const double t0 = clock_.now();
    // The timer sets the flag at 0.3, and the wait ends right after that handler returns.
    EXPECT_EQ(pump_wait_for(2.0, [&] { return abort_flag == 1; }), WaitEnd::Stopped);
    const double waited = clock_.now() - t0;
    // Right after the handler that set it, not at the end of a slice.
    EXPECT_NEAR(waited, 0.3, 1e-9);

    // A flag already set ends the wait before it starts.
    const double t1 = clock_.now();
    EXPECT_EQ(pump_wait_for(2.0, [&] { return abort_flag == 1; }), WaitEnd::Stopped);
    // The flag is checked before the first slice, so the clock does not move at all.
    EXPECT_EQ(clock_.now(), t1);
}

// A test clock that nobody moves: the wait must end all the same.
class FrozenClock : public Clock {
  public:
    // Because now() never changes, the wait cannot end by elapsed time; it has to end by adding up
    // the slices it asked for.
    double now() override { return 42.0; }
    QDateTime calendar_time() override { return {}; }
    // Records each slice and its length without advancing time.
    void wait_with_events(double seconds) override {
        ++slices;
        asked += seconds;
    }
    void process_events() override {}
    // Timers are handed to a ManualClock so that making a Timer still works.
    std::unique_ptr<ClockTimer> make_timer() override { return timers_.make_timer(); }
    int slices = 0;
    double asked = 0;

  private:
    ManualClock timers_;
};

TEST_F(Wait, AWaitOnAClockThatDoesNotMoveEnds) {
    FrozenClock frozen;
    ScopedClock use(frozen);
    int stop_asks = 0;
    EXPECT_EQ(pump_wait_for(1.0, [&] { return ++stop_asks > 1000; }), WaitEnd::Elapsed);
    // The small epsilon keeps a quotient a hair above a whole number from rounding up by one
    // slice.
    EXPECT_EQ(frozen.slices, static_cast<int>(std::ceil(1.0 / kWaitSlice - 1e-9)));
    EXPECT_NEAR(frozen.asked, 1.0, 1e-9);
    // The stop condition is asked once before each slice and once more.
    EXPECT_EQ(stop_asks, frozen.slices + 1);
    set_clock(&clock_);
}

TEST_F(Wait, AWaitInsideAHandlerMovesTheOuterWaitsEnd) {
    Timer t(nullptr, 200, true);
    int inner = 0;
    t.on_timer = [&] {
        t.set_enabled(false);
        ++inner;
        pump_wait_for(2.0);
    };
    const double t0 = clock_.now();
    EXPECT_EQ(pump_wait_for(1.0), WaitEnd::Elapsed);
    EXPECT_EQ(inner, 1);
    // The handler at 0.2 waits 2.0 s inside the outer wait, so the outer wait ends at 2.2. The
    // timer disables itself first so that it does not tick again meanwhile.
    EXPECT_NEAR(clock_.now() - t0, 2.2, 1e-9);
}

}  // namespace
}  // namespace kyv
