#include "platform/clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>

namespace kyv {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
// A manual clock pumps events this often during a wait.
constexpr double kPumpStep = 0.1;
// Times this close count as the same: waits made of slices add up to their
// end only within rounding.
constexpr double kSameTime = 1e-9;

Clock* g_clock = nullptr;

SystemClock& system_clock() {
    static SystemClock c;
    return c;
}

QElapsedTimer& monotonic() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

// Qt's timers count in whole milliseconds and wake up to one late: a wait
// or a window timer asks to be woken this much early and sleeps the rest.
constexpr double kFineTail = 0.001;

// The due time of the system clock timer's tick being handled, -1 outside.
double g_tick_due = -1;
// Timers due this close together tick in one wake-up of the process.
constexpr double kSameWakeUp = 0.001;

// A timer over Qt's precise timer, ticking at its due times to a fraction of
// a millisecond: the Qt timer is armed a little early for each tick, and the
// tick sleeps the rest. Qt never runs a timer's handler inside itself; here
// the next tick is armed only once the handler has returned, so a handler
// that waits (a nested event loop) does not tick again inside itself.
class QtClockTimer final : public ClockTimer {
  public:
    QtClockTimer() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { on_timeout(); });
    }
    ~QtClockTimer() override { *alive_ = false; }
    void start(double seconds) override {
        if (!(seconds > 0)) {
            stop();
            return;
        }
        interval_ = seconds;
        running_ = true;
        due_ = system_clock().now() + seconds;
        // Inside its own handler the tick is armed when the handler returns;
        // an idle timer only keeps its beat.
        if (!in_tick_ && !idle_) arm();
    }
    void stop() override {
        running_ = false;
        timer_.stop();
    }
    void set_idle(bool idle) override {
        if (idle == idle_) return;
        idle_ = idle;
        if (idle) {
            timer_.stop();
            return;
        }
        if (!running_) return;
        // The ticks passed while idle are skipped, keeping the beat; one due
        // with the tick being handled (this timer's or another's) still
        // comes, as it would have come in the same wake-up.
        const double from = g_tick_due >= 0 ? g_tick_due : system_clock().now();
        due_ = next_on_beat(due_, interval_, from, kSameWakeUp);
        if (!in_tick_) arm();
    }
    bool active() const override { return running_; }
    double remaining() const override {
        if (!running_) return -1.0;
        const double now = system_clock().now();
        return std::max(0.0, (idle_ ? next_on_beat(due_, interval_, now, 0) : due_) - now);
    }
    const Clock* owner() const override { return &system_clock(); }

  private:
    void arm() {
        const double left = due_ - system_clock().now();
        // An exact tick is armed early and sleeps the rest; one that need
        // not be exact is armed for its due time or the next millisecond.
        const double ms =
            exact_ ? std::floor((left - kFineTail) * 1000.0) : std::ceil(left * 1000.0);
        timer_.start(
            static_cast<int>(std::clamp(ms, 0.0, double(std::numeric_limits<int>::max()))));
    }
    void on_timeout() {
        if (!running_ || in_tick_ || idle_) return;
        const double left = due_ - system_clock().now();
        if (left > 2 * kFineTail) {  // woken early (a clock adjustment): again
            arm();
            return;
        }
        if (left > 0) system_clock().sleep(left);
        const double this_due = due_;
        // The next tick counts from this one; a timer that fell behind does
        // not catch up with several ticks. One that comes due while the
        // handler runs follows once, right after it (armed with a due time
        // that has passed).
        const double next = due_ + interval_;
        due_ = next > system_clock().now() ? next : system_clock().now() + interval_;
        const auto tick = on_tick;  // a copy: the handler may delete this timer
        const auto alive = alive_;
        in_tick_ = true;
        const double outer_due = g_tick_due;
        g_tick_due = this_due;
        if (tick) tick();
        g_tick_due = outer_due;
        if (!*alive) return;
        in_tick_ = false;
        if (running_ && !idle_) arm();
    }

    QTimer timer_;
    double interval_ = 0;
    double due_ = 0;
    bool running_ = false;
    bool in_tick_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

double next_on_beat(double due, double interval, double from, double tolerance) {
    if (!(interval > 0) || due >= from - tolerance) return due;
    // Whole beats only: the point reached is on the beat however far it is.
    const double beats = std::ceil((from - tolerance - due) / interval - kSameTime);
    double next = due + beats * interval;
    if (next < from - tolerance - kSameTime) next += interval;
    return next;
}

Clock& clock() {
    return g_clock ? *g_clock : system_clock();
}
void set_clock(Clock* c) {
    g_clock = c;
}

// ---------------------------------------------------------------- SystemClock

double SystemClock::now() {
    return monotonic().nsecsElapsed() / 1e9;
}

QDateTime SystemClock::calendar_time() {
    return QDateTime::currentDateTime();
}

void SystemClock::wait_with_events(double seconds) {
    wait_until(seconds, {});
}

bool SystemClock::wait_until(double seconds, const std::function<bool()>& done) {
    if (done && done()) return true;
    if (!(seconds > 0)) return false;
    const double end = now() + seconds;
    // Without a running application there are no events to handle.
    if (!QCoreApplication::instance()) {
        sleep(seconds);
        return done && done();
    }
    // A nested event loop handles events as they come; the deadline ends it,
    // and so does `done` once it holds after a round of events (asked each
    // time the loop has handled what was pending and is about to block).
    // Waits nest: only the innermost one asks its `done`; an outer one asks
    // again when the inner one has returned.
    static int depth = 0;
    const int mine = ++depth;
    // What runs during the wait is no part of the tick that waits.
    const double tick_due = std::exchange(g_tick_due, -1.0);
    bool hit = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QMetaObject::Connection watch;
    if (done) {
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
            watch = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
                if (depth == mine && !hit && done()) {
                    hit = true;
                    loop.quit();
                }
            });
        }
    }
    bool pumped = false;
    for (;;) {
        const double left = end - now();
        if (left <= kFineTail) break;
        deadline.start(static_cast<int>(std::min(std::floor((left - kFineTail) * 1000.0),
                                                 double(std::numeric_limits<int>::max()))));
        loop.exec();
        pumped = true;
        if (hit || (done && done())) {
            hit = true;
            break;
        }
    }
    QObject::disconnect(watch);
    --depth;
    g_tick_due = tick_due;
    if (hit) return true;
    // A wait too short for the event loop still lets what is pending run.
    if (!pumped) {
        QCoreApplication::processEvents();
        if (done && done()) return true;
    }
    const double left = end - now();
    if (left > 0) sleep(left);
    return false;
}

bool Clock::wait_until(double seconds, const std::function<bool()>& done) {
    if (done && done()) return true;
    if (!(seconds > 0)) return false;
    const double start = now();
    double asked = 0;
    for (;;) {
        // Ends on the clock's time or on the slices asked of it, whichever
        // comes first: a clock that does not move still ends the wait.
        const double left = seconds - std::max(now() - start, asked);
        if (left <= kSameTime) return false;  // rounding of the slices
        const double slice = std::min(kClockSlice, left);
        wait_with_events(slice);
        asked += slice;
        if (done && done()) return true;
    }
}

void Clock::sleep(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void SystemClock::sleep(double seconds) {
    Clock::sleep(seconds);
}

void SystemClock::process_events() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

std::unique_ptr<ClockTimer> SystemClock::make_timer() {
    return std::make_unique<QtClockTimer>();
}

// ---------------------------------------------------------------- ManualClock

// A timer on the manual clock: a source that is due at its next tick.
class ManualClockTimer final : public ClockTimer, public ManualClock::Source {
  public:
    explicit ManualClockTimer(ManualClock* c) : clock_(c) { c->timers_.push_back(this); }
    ~ManualClockTimer() override {
        *alive_ = false;
        if (!clock_) return;
        stop();
        std::erase(clock_->timers_, this);
    }

    void start(double seconds) override {
        if (!(seconds > 0)) {
            stop();
            return;
        }
        interval_ = seconds;
        running_ = true;
        if (!clock_) return;
        due_ = clock_->now() + seconds;
        if (source_clock()) {
            clock_->reorder(this);
        } else {
            clock_->add_source(this);
        }
    }
    void stop() override {
        running_ = false;
        if (clock_) clock_->remove_source(this);
    }
    bool active() const override { return running_; }
    double remaining() const override {
        if (!running_ || !clock_) return -1.0;
        return std::max(0.0, due_ - clock_->now_);
    }
    const Clock* owner() const override { return clock_; }

    double next_due() const override { return running_ && !in_tick_ ? due_ : kNever; }
    void act() override {
        // The next tick counts from this one; a timer that fell behind does
        // not catch up with several ticks.
        double next = due_ + interval_;
        if (next <= clock_->now_ + kSameTime) next = clock_->now_ + interval_;
        due_ = next;
        clock_->reorder(this);
        // An idle timer goes on ticking without running anything, so that it
        // keeps its place among the sources due at the same times.
        const auto tick = on_tick;  // a copy: the handler may delete this timer
        if (!tick || idle_) return;
        const auto alive = alive_;
        in_tick_ = true;
        tick();
        if (*alive) in_tick_ = false;
    }

    // The clock goes away: the timer stays, ticking no more.
    void detach() { clock_ = nullptr; }

  private:
    ManualClock* clock_;
    double interval_ = 0;
    double due_ = 0;
    bool running_ = false;
    bool in_tick_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

ManualClock::Source::~Source() {
    if (clock_) clock_->remove_source(this);
}

QDateTime ManualClock::calendar_time() {
    return calendar_start.addMSecs(std::llround((now_ - kStart) * 1000));
}

ManualClock::~ManualClock() {
    for (ManualClockTimer* t : timers_) t->detach();
    timers_.clear();
    for (const Entry& e : sources_) e.source->clock_ = nullptr;
    sources_.clear();
    if (g_clock == this) g_clock = nullptr;
}

std::unique_ptr<ClockTimer> ManualClock::make_timer() {
    return std::make_unique<ManualClockTimer>(this);
}

void ManualClock::add_source(Source* source) {
    if (source->clock_) source->clock_->remove_source(source);
    source->clock_ = this;
    sources_.push_back({source, next_order_++});
}

void ManualClock::remove_source(Source* source) {
    if (source->clock_ != this) return;
    source->clock_ = nullptr;
    std::erase_if(sources_, [source](const Entry& e) { return e.source == source; });
}

void ManualClock::reorder(Source* source) {
    for (Entry& e : sources_)
        if (e.source == source) e.order = next_order_++;
}

void ManualClock::run_due() {
    // A source that acted and is still due at the same time cannot move on
    // before the clock does (a reply that finds the line full); it waits.
    std::vector<std::pair<Source*, double>> stuck;
    const auto is_stuck = [&](Source* s, double due) {
        return std::find(stuck.begin(), stuck.end(), std::make_pair(s, due)) != stuck.end();
    };
    for (;;) {
        Source* best = nullptr;
        double best_due = kNever;
        std::uint64_t best_order = 0;
        for (const Entry& e : sources_) {
            const double due = e.source->next_due();
            if (due > now_ + kSameTime || is_stuck(e.source, due)) continue;
            if (!best || due < best_due || (due == best_due && e.order < best_order)) {
                best = e.source;
                best_due = due;
                best_order = e.order;
            }
        }
        if (!best) return;
        // A source acts at its own time, never a rounding error before it.
        now_ = std::max(now_, best_due);
        best->act();
        const bool still_there = std::any_of(sources_.begin(), sources_.end(),
                                             [best](const Entry& e) { return e.source == best; });
        if (still_there && best->next_due() == best_due) stuck.emplace_back(best, best_due);
    }
}

void ManualClock::wait_with_events(double seconds) {
    wait_until(seconds, {});
}

bool ManualClock::wait_until(double seconds, const std::function<bool()>& done) {
    ++waits;
    if (done && done()) return true;
    if (!(seconds > 0)) return false;
    const double start = now_;
    const double end = now_ + seconds;
    const auto ended = [&] {
        if (!done || !done()) return false;
        total_waited += std::min(now_ - start, seconds);
        return true;
    };
    double next_pump = std::min(now_ + kPumpStep, end);
    for (;;) {
        run_due();
        if (ended()) return true;
        if (now_ >= next_pump) {
            pump();
            if (ended()) return true;
            next_pump = std::min(now_ + kPumpStep, end);
        }
        if (now_ >= end) break;
        // On to the next thing that happens: a tick, an arrival, a pump or
        // the end.
        double next = std::min(end, next_pump);
        for (const Entry& e : sources_) {
            const double due = e.source->next_due();
            if (due > now_ + kSameTime && due < next) next = due;
        }
        now_ = std::max(now_, next);
    }
    total_waited += seconds;
    return false;
}

void ManualClock::sleep(double seconds) {
    ++sleeps;
    if (!(seconds > 0)) return;
    total_slept += seconds;
    now_ += seconds;
}

void ManualClock::process_events() {
    run_due();
    pump();
}

void ManualClock::pump() {
    if (pump_qt_events && QCoreApplication::instance()) QCoreApplication::processEvents();
    if (on_events) on_events();
}

}  // namespace kyv
