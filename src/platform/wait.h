// The event-pumping wait of the scanner windows (transfer window, panel,
// keypad tools, and `wait_seconds` of the shared helpers).
//
//   double pause = 0.3;
//   const WaitEnd end = pump_wait(pause, [&] { return state().abort_flag == 1; });
//
// Contract:
// - `seconds` not above 0: returns `WaitEnd::Skipped` at once, runs nothing.
// - `seconds` above `cap` (5 s unless given) is cut to the cap, and the
//   caller's variable receives the cap (pass a copy where the caller's value
//   must stay as it was; `pump_wait_for` does that).
// - The wait is one `kyv::clock().wait_until`: window events, the window
//   timers and the ports' receive events keep running during it, as they
//   did during the classic loops that pumped events about ten times a
//   second. On the test clock the wait moves the clock on; every timer tick
//   and receive event happens at its own time within it.
// - `stop` (optional) is asked before the wait starts and again after every
//   round of events; when it answers true the wait ends at once with
//   `WaitEnd::Stopped`. A flag that a handler sets during the wait (the
//   panel's `abort_flag`, STOP of the transfer window) thus ends the wait
//   right after that handler, not at the end of a slice. `stop` may look at
//   more than flags (a port's pending input, for example): it runs only
//   when the wait is the innermost one.
// - Otherwise it returns `WaitEnd::Elapsed` once `seconds` have passed on
//   the clock: on the system clock no earlier, and later only by the time
//   the event loop takes to wake up (well under a millisecond on a quiet
//   machine). A clock that cannot wait for events itself waits in slices
//   (`kWaitSlice`) and ends once they add up to `seconds`, also when it does
//   not move (a test clock nobody advances).
// - It sets no flag of its own. Callers that must not nest (the panel's
//   `Vertraagv` with `wait_busy`) set their flag around it.
// - Handlers that run inside the wait may wait themselves; the inner wait
//   moves the clock on, and the outer one then ends at its own end time or
//   later. A handler that runs inside a wait must hold back its own re-entry
//   with flags; the wait does not.
#pragma once

#include <functional>

#include "platform/clock.h"

namespace kyv {

// The longest wait the windows ever make.
inline constexpr double kMaxWait = 5.0;
// The slice of a wait on a clock that cannot wait for events itself (see
// `Clock::wait_until`): there, the longest a stop request waits.
inline constexpr double kWaitSlice = kClockSlice;

enum class WaitEnd {
    Skipped,  // the time asked was not above 0
    Elapsed,  // the whole time passed
    Stopped,  // `stop` ended it early
};

// Waits `seconds` (cut to `cap`, written back) while events run; see above.
WaitEnd pump_wait(double& seconds, const std::function<bool()>& stop = {}, double cap = kMaxWait);

// The same for a value the caller keeps as it is.
inline WaitEnd pump_wait_for(double seconds, const std::function<bool()>& stop = {},
                             double cap = kMaxWait) {
    return pump_wait(seconds, stop, cap);
}

}  // namespace kyv
