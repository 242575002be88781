// Time for waits and time limits: a monotonic clock, so that no wait hangs or
// misfires when the wall clock jumps or passes midnight.
//
// Code that waits or measures time asks `clock()`. Tests install a
// `ManualClock` so that waits take no real time.
#pragma once

#include <functional>

namespace kyv {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary start, never going backwards.
    virtual double now() = 0;
    // Waits `seconds` while window, timer and serial events keep running.
    virtual void wait_with_events(double seconds) = 0;
    // Lets pending events run once and returns.
    virtual void process_events() = 0;
    // Blocks for `seconds` without handling any event (a polling loop that
    // must not let other handlers run in between waits with this).
    virtual void sleep(double seconds);
};

// The clock in use (the system clock unless a test installed another).
Clock& clock();
// Installs `c` (not owned); nullptr restores the system clock.
void set_clock(Clock* c);

// The real clock over the monotonic timer and the Qt event loop.
class SystemClock : public Clock {
public:
    double now() override;
    void wait_with_events(double seconds) override;
    void process_events() override;
    void sleep(double seconds) override;
};

// A clock that moves only when told to: a wait advances it at once by the
// waited time. `on_events` runs where real events would be handled, so a
// test can make things happen "during" a wait.
class ManualClock : public Clock {
public:
    double now() override { return now_; }
    void wait_with_events(double seconds) override;
    void process_events() override;
    // Moves the clock on at once; no events run.
    void sleep(double seconds) override;
    void advance(double seconds) { now_ += seconds; }

    double total_waited = 0;
    int waits = 0;
    double total_slept = 0;
    int sleeps = 0;
    std::function<void()> on_events;

private:
    double now_ = 1000.0;
};

// Installs a clock for the lifetime of the guard.
class ScopedClock {
public:
    explicit ScopedClock(Clock& c) { set_clock(&c); }
    ~ScopedClock() { set_clock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace kyv
