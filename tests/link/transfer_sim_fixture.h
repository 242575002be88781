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
#include <algorithm>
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

// What STOP says of a channel read of channels `first`..`last` that read
// up to `last_read` (below `first`: none): "Stopped after channel 210:
// channels 201–210 read; 211–300 kept as they were"; `priority` names what
// the read took besides ("the priority channel of bank 3").
inline QString read_stopped_text(int first, int last_read, int last,
                                 const QString& priority = {}) {
    const auto span = [](int a, int b, bool word) {
        const QString numbers = a == b ? QString::number(a)
                                       : QString::number(a) + QChar(0x2013) + QString::number(b);
        if (!word) return numbers;
        return (a == b ? QStringLiteral("channel ") : QStringLiteral("channels ")) + numbers;
    };
    QStringList read;
    if (!priority.isEmpty()) read << priority;
    if (last_read >= first) read << span(first, last_read, true);
    QString text = last_read >= first ? QStringLiteral("Stopped after channel %1: ").arg(last_read)
                                      : QStringLiteral("Stopped before channel %1: ").arg(first);
    if (!read.isEmpty()) text += read.join(QStringLiteral(" and ")) + QStringLiteral(" read");
    const int kept = std::max(first, last_read + 1);
    if (kept <= last) {
        if (!read.isEmpty()) text += QStringLiteral("; ");
        text += span(kept, last, last_read < first) +
                (kept == last ? QStringLiteral(" kept as it was") : QStringLiteral(" kept as they were"));
    }
    return text;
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
    // log then starts afresh, unless `keep_opening_log` is set (a test that
    // looks at every command the window sent, its opening too).
    void open(Kyvomm8& w) {
        w.activate();
        TransferEngine& e = w.engine();
        EXPECT_TRUE(run_until([&] {
            return e.controls().options_enabled && !e.opening();
        }));
        if (!keep_opening_log) server().clear_log();
    }
    bool keep_opening_log = false;
};

}  // namespace kyv::test
