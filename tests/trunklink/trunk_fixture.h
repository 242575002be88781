// The trunk and search transfer end to end: the real transfer window and its
// engine, the real port layer, a simulated scanner on a pseudo terminal, on
// the test clock (every wait lets the simulator answer and the window timers
// tick).
//
// A test sets the tables and the scanner, then runs a transfer the way the
// user does: the window opens (start burst, opening read of bank tags and
// trunk types), the bank choice and the kinds are set, "Read Data" or "Send
// Data" is clicked, and the transfer runs until the window closes. The
// scanner's log is cleared once the window has opened, so `commands()`
// begins with the identification ("SI" twice) of the click;
// `kind_commands()` gives what followed it.
#pragma once

#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "link/kyvomm8.h"
#include "link/protocol.h"
#include "link/transferengine.h"
#include "memory/tables.h"
#include "platform/controls.h"
#include "support/sim_fixture.h"

namespace kyv::test {

class TrunkSimTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        reset_transfer_form();
        Settings& c = cfg();
        c.port = 1;
        c.baud = 19200;
        c.delay1 = 25;
        c.delay2 = 50;
        c.delay3 = 100;
        c.delid = 1;
        c.synctagsr = 1;
        c.synctagst = 0;
        state().crlf = QStringLiteral("\r\n");
        option_ = 0;
        bank_ = -1;
        merge = false;
    }
    void TearDown() override {
        sim_clock_.on_events = nullptr;
        window.reset();
        reset_transfer_form();
        SimTest::TearDown();
    }

    // A scanner of `model`, with the sample memory unless `sample` is false.
    sim::PtyServer& start(sim::Model model, bool sample = true) {
        sim::PtyServer& s = add_scanner(model);
        if (sample)
            s.scanner().fill_sample();
        else
            s.scanner().clear();
        set_model_flags(
            {static_cast<i16>(sim::in_785_family(model) ? 1 : 0),
             static_cast<i16>(model == sim::Model::BC296D || model == sim::Model::BC796D ||
                                      model == sim::Model::UBC3300
                                  ? 1
                                  : 0),
             static_cast<i16>(model == sim::Model::UBC3300 ? 1 : 0)});
        return s;
    }
    sim::PtyServer& server() { return *sims_[0]; }
    sim::Scanner& scanner() { return sims_[0]->scanner(); }
    TransferEngine& engine() { return window->engine(); }

    // "All Banks", or "Single Bank:" with `bank` picked (-1: none), or no
    // choice at all.
    void choose_all() { option_ = 0; }
    void choose_bank(int bank) {
        option_ = 1;
        bank_ = bank;
    }
    void choose_nothing() { option_ = -1; }
    bool merge = false;

    // Read Data / Send Data with `kinds` ticked in a window just opened, run
    // until the window closes; false when it did not close.
    bool read(const std::vector<DataKind>& kinds) { return run(TransferEngine::Mode::Read, kinds); }
    bool send(const std::vector<DataKind>& kinds) { return run(TransferEngine::Mode::Send, kinds); }

    // Presses STOP once `when` holds (asked at every pump of events), and,
    // with `click_again`, right after it "Read Data" / "Send Data" again, as
    // an impatient user would.
    void stop_when(std::function<bool()> when, bool click_again) {
        stop_pressed_ = false;
        sim_clock_.on_events = [this, when, click_again] {
            if (stop_pressed_ || !window || engine().stopped() || !when()) return;
            stop_pressed_ = true;
            stopped_at = server().commands().size();
            tables_at_stop();
            window->findChild<QPushButton*>(QStringLiteral("command3d1"))->click();
            if (!click_again) return;
            if (engine().mode() == TransferEngine::Mode::Read)
                engine().read_data();
            else
                engine().send_data();
        };
    }
    qsizetype stopped_at = -1;
    // Called at the moment of the STOP.
    std::function<void()> tables_at_stop = [] {};

    // How long a transfer may take (clock seconds) before `read` / `send`
    // give up on it; a test that expects a refusal sets it short.
    double run_limit = 300;

    // Every status line text the window showed, in order.
    std::vector<QString> statuses;

    QStringList commands() const { return texts(sims_[0]->commands()); }
    // The commands after the identification of the click.
    QStringList kind_commands() const {
        const QStringList all = commands();
        EXPECT_GE(all.size(), 2);
        EXPECT_EQ(all.mid(0, 2), (QStringList{"SI", "SI"}));
        return all.mid(2);
    }

    void run_for(double seconds) {
        run_until([] { return false; }, seconds);
    }
    bool run_until(const std::function<bool()>& done, double seconds = 300) {
        const double end = clock().now() + seconds;
        while (!done() && clock().now() < end) clock().wait_with_events(0.05);
        return done();
    }

    static QStringList texts(const QList<QByteArray>& commands) {
        QStringList out;
        for (const QByteArray& c : commands) out << QString::fromLatin1(c);
        return out;
    }

    std::unique_ptr<Kyvomm8> window;

  private:
    bool run(TransferEngine::Mode mode, const std::vector<DataKind>& kinds) {
        window.reset();  // the previous window lets go of the port first
        window = std::make_unique<Kyvomm8>(mode);
        TransferEngine& e = engine();
        const auto sync = e.on_changed;
        e.on_changed = [this, sync] {
            if (sync) sync();
            const QString& status = engine().controls().status;
            if (status != (statuses.empty() ? baseline_ : statuses.back()))
                statuses.push_back(status);
        };
        window->activate();
        EXPECT_TRUE(run_until([&] {
            return e.controls().options_enabled && !e.timer7()->enabled() && !e.timer6()->enabled();
        }));
        server().clear_log();
        statuses.clear();
        baseline_ = e.controls().status;
        if (option_ >= 0) e.choose_range(option_);
        if (option_ == 1) e.choose_bank(bank_);
        for (DataKind k : kinds) e.set_kind(k, true);
        e.set_merge(merge);
        window
            ->findChild<QPushButton*>(
                QLatin1String(mode == TransferEngine::Mode::Read ? "command1" : "Command20"))
            ->click();
        const bool ended =
            run_until([&] { return e.unloaded() || e.stopped(); }, run_limit) && e.unloaded();
        run_for(0.5);  // the last commands reach the scanner
        return ended;
    }

    int option_ = 0;
    int bank_ = -1;
    QString baseline_;  // the status when the transfer was clicked
    bool stop_pressed_ = false;
};

}  // namespace kyv::test
