#include "platform/timer.h"

#include <algorithm>
#include <cmath>

namespace kyv {

Timer::Timer(QObject* parent, int interval_ms, bool enabled)
    : QObject(parent), interval_(std::max(interval_ms, 0)) {
    set_enabled(enabled);
}

void Timer::start_counting() {
    const bool ticking = enabled_ && interval_ > 0;
    // The tick runs on the clock in use when the timer starts counting.
    if (ticking && (!tick_ || tick_->owner() != &clock())) {
        tick_ = clock().make_timer();
        tick_->set_exact(exact_);
        tick_->set_idle(idle_);
        tick_->on_tick = [this] { fire(); };
    }
    if (!tick_) return;
    if (ticking) {
        tick_->start(interval_ / 1000.0);
    } else {
        tick_->stop();
    }
}

void Timer::set_exact(bool exact) {
    exact_ = exact;
    if (tick_) tick_->set_exact(exact);
}

void Timer::set_idle(bool idle) {
    idle_ = idle;
    if (tick_) tick_->set_idle(idle);
}

void Timer::set_interval(int ms) {
    interval_ = std::max(ms, 0);
    start_counting();
}

void Timer::set_enabled(bool enabled) {
    if (enabled == enabled_) return;  // an enabled timer keeps counting
    enabled_ = enabled;
    start_counting();
}

int Timer::remaining() const {
    if (!tick_ || !tick_->active()) return -1;
    return static_cast<int>(std::ceil(tick_->remaining() * 1000.0 - 1e-6));
}

void Timer::fire() {
    // A copy: the handler may delete the timer with its window.
    const auto handler = on_timer;
    if (handler) handler();
}

}  // namespace kyv
