#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace kyv {

namespace {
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
}  // namespace

Clock& clock() { return g_clock ? *g_clock : system_clock(); }
void set_clock(Clock* c) { g_clock = c; }

double SystemClock::now() { return monotonic().nsecsElapsed() / 1e9; }

void SystemClock::wait_with_events(double seconds) {
    if (seconds <= 0) return;
    const double end = now() + seconds;
    // A nested event loop handles events as they come; the timer ends it.
    // Without a running application there are no events to handle.
    if (!QCoreApplication::instance()) {
        while (now() < end) {
        }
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

void SystemClock::sleep(double seconds) { Clock::sleep(seconds); }

void SystemClock::process_events() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void ManualClock::wait_with_events(double seconds) {
    ++waits;
    if (seconds <= 0) return;
    total_waited += seconds;
    // Events run about every tenth of a second of the wait.
    const double start = now_;
    const int steps = std::max(1, static_cast<int>(std::ceil(seconds / 0.1 - 1e-9)));
    for (int i = 1; i <= steps; ++i) {
        now_ = start + std::min(seconds, i * 0.1);
        process_events();
    }
}

void ManualClock::sleep(double seconds) {
    ++sleeps;
    if (seconds <= 0) return;
    total_slept += seconds;
    now_ += seconds;
}

void ManualClock::process_events() {
    if (on_events) on_events();
}

}  // namespace kyv
