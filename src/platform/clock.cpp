#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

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

// A timer over Qt's precise timer. Qt never runs a timer's handler inside
// itself, which is the rule the manual timers follow too.
class QtClockTimer final : public ClockTimer {
  public:
    QtClockTimer() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            // A copy: the handler may delete this timer.
            const auto tick = on_tick;
            if (tick) tick();
        });
    }
    void start(double seconds) override {
        if (!(seconds > 0)) {
            stop();
            return;
        }
        const double ms = std::min(seconds * 1000.0, double(std::numeric_limits<int>::max()));
        timer_.start(std::max(1, static_cast<int>(std::lround(ms))));
    }
    void stop() override { timer_.stop(); }
    bool active() const override { return timer_.isActive(); }
    double remaining() const override {
        return timer_.isActive() ? std::max(0, timer_.remainingTime()) / 1000.0 : -1.0;
    }
    const Clock* owner() const override { return &system_clock(); }

  private:
    QTimer timer_;
};

}  // namespace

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

void SystemClock::wait_with_events(double seconds) {
    if (!(seconds > 0)) return;
    const double end = now() + seconds;
    // A nested event loop handles events as they come; the timer ends it.
    // Without a running application there are no events to handle.
    if (!QCoreApplication::instance()) {
        sleep(seconds);
        return;
    }
    while (now() < end) {
        const int ms = static_cast<int>((end - now()) * 1000.0) + 1;
        QEventLoop loop;
        QTimer::singleShot(std::min(ms, 100), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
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
        const auto tick = on_tick;  // a copy: the handler may delete this timer
        if (!tick) return;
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
    ++waits;
    if (!(seconds > 0)) return;
    total_waited += seconds;
    const double end = now_ + seconds;
    double next_pump = std::min(now_ + kPumpStep, end);
    for (;;) {
        run_due();
        if (now_ >= next_pump) {
            pump();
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
