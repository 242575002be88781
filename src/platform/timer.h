// `Timer`: a window timer that ticks on `kyv::clock()` (platform/clock.h):
// Qt's precise timers in the program, exact ticks inside the waits of the
// test clock. It is no control: the windows own timers, and so do the
// transfer engines that run a window's conversation with the scanner.
//
// Enabling a timer that is already enabled keeps it counting (a QTimer
// would start again); setting the interval, even to the value it has,
// starts an enabled timer's count again; an interval of 0 keeps it from
// ticking while it stays enabled. A timer does not tick inside its own
// handler (a tick due meanwhile follows once the handler returns); other
// timers and receive events run inside a handler that waits, so a handler
// that must not run twice at once guards itself with a flag
// (platform/wait.h).
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "platform/clock.h"

namespace kyv {

class Timer : public QObject {
    Q_OBJECT
  public:
    explicit Timer(QObject* parent = nullptr, int interval_ms = 0, bool enabled = false);

    int interval() const { return interval_; }
    void set_interval(int ms);
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Milliseconds to the next tick (-1 when stopped).
    int remaining() const;
    // Runs one tick now, as if the interval had passed (the timer keeps its
    // state; a handler that stops the timer stops it).
    void fire();
    // Whether the ticks must come at their due times to a fraction of a
    // millisecond (the default), or may come a little late, never early, for
    // one wake-up of the process less per tick (`ClockTimer::set_exact`).
    void set_exact(bool exact);
    // Idle: the timer stays enabled and keeps its beat, but its ticks run
    // nothing and wake no one until it is busy again; then the handler runs
    // at the ticks it would have run at anyway (`ClockTimer::set_idle`).
    void set_idle(bool idle);
    bool idle() const { return idle_; }

    std::function<void()> on_timer;

  private:
    void start_counting();
    std::unique_ptr<ClockTimer> tick_;
    int interval_ = 0;
    bool enabled_ = false;
    bool exact_ = true;
    bool idle_ = false;
};

}  // namespace kyv
