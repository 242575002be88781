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
// - The wait is made of short slices (`kWaitSlice`) of `kyv::clock()`'s
//   `wait_with_events`, so window events, the window timers and the ports'
//   receive events keep running during it, exactly as they would during the
//   classic loops that pumped events about ten times a second. On the test
//   clock the slices move the clock on; every timer tick and receive event
//   happens at its own time within them.
// - `stop` (optional) is asked before the first slice and after each one;
//   when it answers true the wait ends at once with `WaitEnd::Stopped`. A
//   flag that a handler sets during the wait (the panel's `abort_flag`)
//   thus ends the wait within one slice.
// - Otherwise it returns `WaitEnd::Elapsed` once the clock shows `seconds`
//   passed since the start, or once the slices asked of the clock add up to
//   `seconds`, whichever comes first: a clock that does not move (a test
//   clock nobody advances) ends the wait after `seconds / kWaitSlice` slices
//   instead of spinning.
// - It sets no flag of its own. Callers that must not nest (the panel's
//   `Vertraagv` with `wait_busy`) set their flag around it.
// - Handlers that run inside the wait may wait themselves; the inner wait
//   moves the clock on, and the outer one then ends at its own end time or
//   later. A handler that runs inside a wait must hold back its own re-entry
//   with flags; the wait does not.
#pragma once

#include <functional>

namespace kyv {

// The longest wait the windows ever make.
inline constexpr double kMaxWait = 5.0;
// The length of one slice of a wait: the longest a stop request waits.
inline constexpr double kWaitSlice = 0.05;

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
