/*
 * Cuts a wait above the cap down to the cap and writes that back, then waits on the clock.
 */
#include "platform/wait.h"

namespace kyv {

WaitEnd pump_wait(double& seconds, const std::function<bool()>& stop, double cap) {
    if (!(seconds > 0)) return WaitEnd::Skipped;
    if (seconds > cap) seconds = cap;
    return clock().wait_until(seconds, stop) ? WaitEnd::Stopped : WaitEnd::Elapsed;
}

}  // namespace kyv
