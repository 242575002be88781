// The transfer window end to end: the real window and its engine, the real
// port layer and a simulated scanner on a pseudo terminal, on the test clock
// (every wait lets the simulator answer and the window timers tick).
//
// `TransferSimTest` holds what the channel and the trunk transfer tests
// share: the port settings of a transfer at 19200 baud, a transfer form
// reset before and after each test, waits on the test clock, the opening of
// the window and the commands the first scanner received.
#pragma once

#include <QStringList>
#include <functional>

#include "link/kyvomm8.h"
#include "link/transferengine.h"
#include "memory/tables.h"
#include "platform/timer.h"
#include "support/sim_fixture.h"

namespace kyv::test {

// The settings every transfer test starts from: port 1 at 19200 baud,
// delay1 25 ms, bank tags read along, CR LF line ends; the transfer form
// reset. A test sets `synctagst` itself.
inline void use_transfer_settings() {
    reset_transfer_form();
    Settings& c = cfg();
    c.port = 1;
    c.baud = 19200;
    c.delay1 = 25;
    c.synctagsr = 1;
    state().crlf = QStringLiteral("\r\n");
}

class TransferSimTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        use_transfer_settings();
        cfg().synctagst = 0;
    }
    void TearDown() override {
        sim_clock_.on_events = nullptr;
        reset_transfer_form();
        SimTest::TearDown();
    }

    sim::PtyServer& server() { return *sims_[0]; }

    // The commands the first scanner received, in order.
    QStringList commands() const {
        QStringList out;
        for (const QByteArray& c : sims_[0]->commands()) out << QString::fromLatin1(c);
        return out;
    }

    // Lets time pass in steps of `wait_step` until `done` holds, at most
    // `limit` seconds.
    bool run_until(const std::function<bool()>& done, double limit = 300) {
        const double end = clock().now() + limit;
        while (!done() && clock().now() < end) clock().wait_with_events(wait_step);
        return done();
    }
    void run_for(double seconds) {
        run_until([] { return false; }, seconds);
    }
    double wait_step = 0.05;

    // Activates `w` and lets its opening read run to its end; the scanner's
    // log then starts afresh.
    void open(Kyvomm8& w) {
        w.activate();
        TransferEngine& e = w.engine();
        EXPECT_TRUE(run_until([&] {
            return e.controls().options_enabled && !e.timer7()->enabled() && !e.timer6()->enabled();
        }));
        server().clear_log();
    }
};

}  // namespace kyv::test
