#include "platform/wait.h"

#include <algorithm>

#include "platform/clock.h"

namespace kyv {

WaitEnd pump_wait(double& seconds, const std::function<bool()>& stop, double cap) {
    if (!(seconds > 0)) return WaitEnd::Skipped;
    if (seconds > cap) seconds = cap;
    const double length = seconds;
    if (stop && stop()) return WaitEnd::Stopped;
    const double start = clock().now();
    double asked = 0;
    for (;;) {
        const double elapsed = clock().now() - start;
        const double left = length - std::max(elapsed, asked);
        if (left <= 1e-9) return WaitEnd::Elapsed;  // rounding of the slices
        const double slice = std::min(kWaitSlice, left);
        clock().wait_with_events(slice);
        asked += slice;
        if (stop && stop()) return WaitEnd::Stopped;
    }
}

}  // namespace kyv
