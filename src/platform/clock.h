// Time for waits, time limits and window timers: a monotonic clock, so that
// no wait hangs or misfires when the wall clock jumps or passes midnight.
//
// Code that waits or measures time asks `clock()`; the window timers
// (`Timer`, platform/timer.h) tick on it. The program runs on
// `SystemClock`: real time, the Qt event loop and Qt's precise timers. Tests
// install a `ManualClock`, under which time moves only when something waits,
// so that a wait of minutes takes no real time and every timer tick, timed
// arrival and pump of events happens at an exact, repeatable moment.
//
// The calendar (the date and time of day the printouts, the automatic
// backup, the hit log and the recordings carry) comes from the clock too:
// the system's local time on `SystemClock`, a time that moves with the test
// clock on `ManualClock`.
//
// The abortable event-pumping wait of the scanner windows is built on this
// clock in platform/wait.h.
#pragma once

#include <QDateTime>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kyv {

class Clock;
class ManualClockTimer;

// A repeating tick on a clock, the engine of a window timer.
class ClockTimer {
  public:
    virtual ~ClockTimer() = default;
    // Ticks every `seconds` from now on, the first tick `seconds` from now;
    // starting a running timer starts its count again. 0 or less stops it.
    virtual void start(double seconds) = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;
    // Seconds to the next tick (0 when it is overdue), -1 when stopped.
    virtual double remaining() const = 0;
    // The clock it ticks on; nullptr once that clock is gone.
    virtual const Clock* owner() const = 0;
    // Exact (the default): each tick comes at its due time to a fraction of
    // a millisecond. Otherwise a tick may come up to about two milliseconds
    // late, never early and keeping the beat, which on the real clock spares
    // the process a second wake-up per tick. For timers whose work needs no
    // finer beat than the event loop's.
    virtual void set_exact(bool exact) { exact_ = exact; }
    bool exact() const { return exact_; }
    // Idle: the timer keeps its beat but its ticks run nothing and wake no
    // one, for a timer whose ticks cannot do anything for a while. Made busy
    // again, it ticks on at the points of the beat it had all along, so its
    // handler runs at exactly the times it would have run had it ticked
    // idly throughout; a tick due together with the one whose handler ends
    // the idleness still comes. Starting and stopping leave it idle or busy.
    virtual void set_idle(bool idle) { idle_ = idle; }
    bool idle() const { return idle_; }

    // Runs at each tick. A timer never ticks again while its own handler
    // runs: a tick that comes due meanwhile follows once, after the handler
    // has returned (if the timer is still running). Other timers and the
    // ports' receive events do run inside a handler that waits.
    std::function<void()> on_tick;

  protected:
    bool exact_ = true;
    bool idle_ = false;
};

// The next point of a beat of `interval` seconds through `due` that is not
// before `from`, less `tolerance`: the first tick of an idle timer made
// busy again at `from`. A point at most `tolerance` before `from` counts as
// due together with it.
double next_on_beat(double due, double interval, double from, double tolerance);

class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary start, never going backwards.
    virtual double now() = 0;
    // The local date and time of day. Unlike `now`, it may jump (the
    // system's clock set, summer time): for what a user reads, never for
    // measuring a time.
    virtual QDateTime calendar_time() = 0;
    // Waits `seconds` while window, timer and serial events keep running.
    virtual void wait_with_events(double seconds) = 0;
    // Waits up to `seconds` while events keep running, and ends as soon as
    // `done` (optional) holds: it is asked before the wait and again after
    // every round of events (a reply that came in, a timer that ticked, a
    // click), so the wait ends on the event it waits for. True when `done`
    // ended it, false when the time was up (`done` did not hold at the end).
    // A `seconds` not above 0 only asks `done`.
    //
    // This base version waits in slices of `kClockSlice` with
    // `wait_with_events` and asks `done` after each; it ends after the
    // slices add up to `seconds` even on a clock that does not move.
    virtual bool wait_until(double seconds, const std::function<bool()>& done);
    // True for the clock of real time: waits on devices then block until
    // data comes instead of moving the clock on in slices.
    virtual bool real_time() const { return false; }
    // Lets pending events run once and returns.
    virtual void process_events() = 0;
    // Blocks for `seconds` without handling any event (a polling loop that
    // must not let other handlers run in between waits with this).
    virtual void sleep(double seconds);
    // A new timer that ticks on this clock (stopped).
    virtual std::unique_ptr<ClockTimer> make_timer() = 0;
};

// The slice of a wait on a clock that cannot wait for events itself.
inline constexpr double kClockSlice = 0.05;

// The clock in use (the system clock unless a test installed another).
Clock& clock();
// Installs `c` (not owned); nullptr restores the system clock.
void set_clock(Clock* c);

// The real clock over the monotonic timer and the Qt event loop.
//
// Waits run a nested event loop that ends on the deadline or, after any
// round of events, when `done` holds. Qt's timers count in whole
// milliseconds and may come up to one late; the deadline and the window
// timers therefore wake a little early and sleep the last fraction of a
// millisecond, so that a pause lasts its full length and hardly more.
class SystemClock : public Clock {
  public:
    double now() override;
    QDateTime calendar_time() override;
    void wait_with_events(double seconds) override;
    bool wait_until(double seconds, const std::function<bool()>& done) override;
    bool real_time() const override { return true; }
    void process_events() override;
    void sleep(double seconds) override;
    std::unique_ptr<ClockTimer> make_timer() override;
};

// A clock that moves only when told to.
//
// `wait_with_events(s)` moves the clock on by exactly `s` seconds at once:
// on the way every timer tick and every timed source (below) happens at its
// own due time, in time order (equal times in the order they were
// scheduled), and events are pumped every tenth of a second and at the end
// of the wait. A pump runs Qt's pending events (posted receive events,
// queued calls) and then `on_events`, so a test can make things happen
// "during" a wait. A handler that waits nests: the inner wait moves the
// clock on and the outer one ends no earlier than its own end.
// `wait_until` does the same and stops at the moment `done` holds: after
// the sources due at one time have acted, and after each pump.
//
// `sleep` and `advance` move the clock without running anything;
// `process_events` runs what is due at the present time and pumps once.
class ManualClock : public Clock {
  public:
    ManualClock() = default;
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    double now() override { return now_; }
    // `calendar_start` and the time the clock has moved on since it was made.
    QDateTime calendar_time() override;
    void wait_with_events(double seconds) override;
    bool wait_until(double seconds, const std::function<bool()>& done) override;
    void process_events() override;
    // Moves the clock on at once; no events run.
    void sleep(double seconds) override;
    void advance(double seconds) { now_ += seconds; }
    std::unique_ptr<ClockTimer> make_timer() override;

    // Something that acts at given times of this clock: a fake port's timed
    // arrivals, a simulated scanner's replies, the window timers.
    class Source {
      public:
        Source() = default;
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;
        // A source forgets its clock, and a clock its sources, whichever
        // goes first.
        virtual ~Source();
        // The next time it has something to do; infinity when nothing.
        virtual double next_due() const = 0;
        // Does what is due at the clock's present time.
        virtual void act() = 0;
        // The clock it is registered with, if any.
        ManualClock* source_clock() const { return clock_; }

      private:
        friend class ManualClock;
        ManualClock* clock_ = nullptr;
    };
    // Registers a source (not owned; a source is registered with one clock
    // at a time) / forgets it.
    void add_source(Source* source);
    void remove_source(Source* source);
    // Puts `source` behind the others due at the same time (a timer that
    // starts again counts from then).
    void reorder(Source* source);

    // The calendar time when the clock was made.
    QDateTime calendar_start{QDate(2026, 1, 15), QTime(10, 0)};
    double total_waited = 0;
    int waits = 0;
    double total_slept = 0;
    int sleeps = 0;
    std::function<void()> on_events;
    // False: a pump runs only `on_events`, not Qt's own events.
    bool pump_qt_events = true;

  protected:
    // One pump of events: Qt's pending events, then `on_events`.
    virtual void pump();

  private:
    friend class ManualClockTimer;
    // Lets every source due at the present time act, in due order.
    void run_due();

    static constexpr double kStart = 1000.0;
    double now_ = kStart;
    struct Entry {
        Source* source;
        std::uint64_t order;
    };
    std::vector<Entry> sources_;
    std::uint64_t next_order_ = 0;
    std::vector<ManualClockTimer*> timers_;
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
