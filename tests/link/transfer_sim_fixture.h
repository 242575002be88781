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

#include "support/qt_printers.h"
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

// What STOP says of a read of channels `first`..`last` alone that read up
// to `last_read` (below `first`: none), the priority channels that end a
// read not read: "Stopped after channel 210: channels 201–210 read;
// channels 211–300 and the priority channels of banks 1–10 kept as they
// were". With `priority_bank` (0..9) the read took that bank's priority
// channel at its start.
inline QString read_stopped_text(int first, int last_read, int last, int priority_bank = -1) {
    const auto span = [](const char* one, const char* many, int a, int b) {
        return a == b ? QLatin1String(one) + QString::number(a)
                      : QLatin1String(many) + QString::number(a) + QChar(0x2013) +
                            QString::number(b);
    };
    const auto list = [](const QStringList& items) {
        if (items.size() < 2) return items.value(0);
        return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) +
               QStringLiteral(" and ") + items.last();
    };
    QStringList read, kept;
    if (last_read >= first) read << span("channel ", "channels ", first, last_read);
    if (priority_bank >= 0)
        read << QStringLiteral("the priority channel of bank %1").arg(priority_bank + 1);
    const int kept_from = std::max(first, last_read + 1);
    if (kept_from <= last) kept << span("channel ", "channels ", kept_from, last);
    // The priority channels of the other banks: "1–10", or "1–2, 4–10"
    // around the bank read.
    QStringList runs;
    if (priority_bank < 0) runs << span("", "", 1, 10);
    if (priority_bank >= 1) runs << span("", "", 1, priority_bank);
    if (priority_bank >= 0 && priority_bank <= 8) runs << span("", "", priority_bank + 2, 10);
    kept << QStringLiteral("the priority channels of banks ") + runs.join(QStringLiteral(", "));
    QString text = last_read >= first ? QStringLiteral("Stopped after channel %1: ").arg(last_read)
                                      : QStringLiteral("Stopped before channel %1: ").arg(first);
    if (!read.isEmpty()) text += list(read) + QStringLiteral(" read; ");
    return text + list(kept) + QStringLiteral(" kept as they were");
}

// What STOP says of an upload of channels `first`..`last` of a channel range
// (which ends with no bank tags or priority channels) that sent up to
// `last_sent` (below `first`: none).
inline QString send_stopped_text(int first, int last_sent, int last) {
    const auto span = [](int a, int b) {
        return a == b ? QStringLiteral("channel %1").arg(a)
                      : QStringLiteral("channels %1").arg(a) + QChar(0x2013) + QString::number(b);
    };
    if (last_sent >= last)
        return QStringLiteral("Stopped after channel %1; the upload is complete: ").arg(last) +
               span(first, last) + QStringLiteral(" sent");
    const QString not_sent =
        span(std::max(first, last_sent + 1), last) + QStringLiteral(" not sent, the scanner keeps its own");
    if (last_sent < first)
        return QStringLiteral("Stopped before channel %1: ").arg(first) + not_sent;
    return QStringLiteral("Stopped after channel %1: ").arg(last_sent) + span(first, last_sent) +
           QStringLiteral(" sent; ") + not_sent;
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
