// The trunk and search transfer end to end (link/transfer_sim_fixture.h:
// the real window, port layer and a simulated scanner on the test clock).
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

#include "link/protocol.h"
#include "link/transfer_sim_fixture.h"
#include "widgets/controls.h"

namespace kyv::test {

// What the trunk and search transfer may change.
struct TrunkTables {
    decltype(State::trunk_id_table) ids;
    decltype(State::list_tags) list_tags;
    decltype(State::trunk_bank_settings) settings;
    decltype(State::fleetmap_table) fleet;
    decltype(State::sd_table) search;
    static TrunkTables now() {
        const State& s = state();
        return {s.trunk_id_table, s.list_tags, s.trunk_bank_settings, s.fleetmap_table, s.sd_table};
    }
    void restore() const {
        State& s = state();
        s.trunk_id_table = ids;
        s.list_tags = list_tags;
        s.trunk_bank_settings = settings;
        s.fleetmap_table = fleet;
        s.sd_table = search;
    }
    bool operator==(const TrunkTables&) const = default;
};

class TrunkSimTest : public TransferSimTest {
  protected:
    void SetUp() override {
        TransferSimTest::SetUp();
        Settings& c = cfg();
        // The shortest pauses the settings allow at 9600 and 4800 baud.
        c.delay2 = 100;
        c.delay3 = 200;
        c.delid = 1;
        option_ = 0;
        bank_ = -1;
        merge = false;
    }
    void TearDown() override {
        sim_clock_.on_events = nullptr;
        window.reset();
        TransferSimTest::TearDown();
    }

    // A scanner of `model`, with the sample memory unless `sample` is false,
    // on a line of `baud` (the program's setting too).
    sim::PtyServer& start(sim::Model model, bool sample = true, int baud = 19200) {
        cfg().baud = baud;
        sim::PtyServer& s = add_scanner(model, 1, baud);
        if (sample)
            s.scanner().fill_sample();
        else
            s.scanner().clear();
        state().model =
            ScannerModel::from_flags(sim::in_785_family(model) ? 1 : 0,
                                     model == sim::Model::BC296D || model == sim::Model::BC796D ||
                                             model == sim::Model::UBC3300
                                         ? 1
                                         : 0,
                                     model == sim::Model::UBC3300 ? 1 : 0);
        return s;
    }
    sim::Scanner& scanner() { return sims_[0]->scanner(); }
    TransferEngine& engine() { return window->engine(); }
    // The scanner's trunk types into the table, with settings, fleet maps
    // and base configurations the scanner takes whole: an upload sends
    // nothing it refuses.
    void sendable_bank_settings() {
        State& s = state();
        for (int b = 0; b < 10; ++b) {
            s.trunk_type[b] = QString::number(scanner().trunk_types[b]);
            s.trunk_bank_settings[b] = {"1", "1", "0", "", "1", "2", "1", "", "0", "1"};
            if (s.trunk_type[b] == QLatin1String("2"))
                s.fleetmap_table[b][0] = {"04", "04", "04", "04", "04", "04", "12", "12"};
            if (s.trunk_type[b] == QLatin1String("4") || s.trunk_type[b] == QLatin1String("5"))
                for (auto& config : s.fleetmap_table[b])
                    config = {"0406.0000", "012.50", "380", "", "", "", "", ""};
        }
    }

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
    // The scanner has received a command that begins with `prefix`.
    bool received_starting(const char* prefix) const {
        for (const QByteArray& cmd : sims_[0]->commands())
            if (cmd.startsWith(prefix)) return true;
        return false;
    }
    // Called at the moment of the STOP.
    std::function<void()> tables_at_stop = [] {};

    // How long a transfer may take (clock seconds) before `read` / `send`
    // give up on it; a test that expects a refusal sets it short.
    double run_limit = 300;
    // Runs when the window has opened and its options are set, just before
    // the click (the scanner's log then holds nothing of this window).
    std::function<void()> at_click = [] {};

    // Every status line text the window showed, in order.
    std::vector<QString> statuses;

    // The commands after the identification of the click.
    QStringList kind_commands() const {
        const QStringList all = commands();
        EXPECT_GE(all.size(), 2);
        EXPECT_EQ(all.mid(0, 2), (QStringList{"SI", "SI"}));
        return all.mid(2);
    }

    std::unique_ptr<Kyvomm8> window;

  private:
    bool run(TransferEngine::Mode mode, const std::vector<DataKind>& kinds) {
        window.reset();  // the previous window lets go of the port first
        window = std::make_unique<Kyvomm8>(mode);
        TransferEngine& e = engine();
        QObject::connect(&e, &TransferEngine::controls_changed, [this] {
            const QString& status = engine().controls().status;
            if (status != (statuses.empty() ? baseline_ : statuses.back()))
                statuses.push_back(status);
        });
        open(*window);
        statuses.clear();
        baseline_ = e.controls().status;
        if (option_ >= 0) e.choose_range(option_);
        if (option_ == 1) e.choose_bank(bank_);
        for (DataKind k : kinds) e.set_kind(k, true);
        e.set_merge(merge);
        at_click();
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
