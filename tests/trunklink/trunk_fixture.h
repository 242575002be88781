// Tests of the trunk and search transfer against a simulated scanner through
// the real port layer on the test clock, with a small stand-in for the
// transfer window: it opens the port, gathers each reply up to its CR and
// hands it to the reply state's handler, runs the poll timers on the clock,
// records the status texts and the kinds that ended, and has a STOP.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "link/protocol.h"
#include "memory/tables.h"
#include "platform/controls.h"
#include "platform/serialport.h"
#include "support/sim_fixture.h"
#include "trunklink/trunkhost.h"
#include "trunklink/trunktransfer.h"

namespace kyv::test {

class TestHost : public QObject, public TrunkHost {
  public:
    TestHost() : port_(make_serial_port()) {
        open_scanner_port(*port_);
        connect(port_.get(), &SerialPort::comm_event, this, [this](int) { on_comm(); });
    }

    SerialPort& port() override { return *port_; }
    QString& replybuf() override { return replybuf_; }
    int& commstate() override { return commstate_; }
    int& poll_count() override { return poll_count_; }
    i16& retry_count() override { return retry_count_; }
    int pause_secs() const override { return 0; }
    bool reading() const override { return reading_; }
    BankChoice bank_choice() const override { return choice; }
    bool merge() const override { return merge_data; }
    QString scanner_trunk_type(int bank) const override {
        return bank >= 0 && bank < 11 ? scanner_types[bank] : QString();
    }
    void set_scanner_trunk_type(int bank, const QString& code) override {
        scanner_types[bank] = code;
    }
    bool stopped() const override { return stop_flag; }
    void set_status(const QString& text) override { statuses.push_back(text); }
    void set_position(const QString& text) override { position = text; }
    void set_progress(int percent) override { progress = percent; }
    void set_busy(bool) override {}
    void lock_options() override { ++locks; }
    void sending_starts() override { ++sends_started; }
    void kind_done(TrunkKind kind) override {
        done.push_back(kind);
        start_after(kind);
    }

    // The chain of kinds, as the window runs it: the ticked kinds in the
    // mode's order; `finished` once the last one has handed over.
    void run_chain(const std::vector<TrunkKind>& kinds) {
        ticked = kinds;
        finished = false;
        stop_flag = false;
        start_after(std::nullopt);
    }
    Timer* make_poll_timer() override {
        auto* t = new Timer(this, cfg().delay1, false);
        return t;
    }
    void on_reply_state(int state, std::function<void()> handler) override {
        handlers_[state] = std::move(handler);
    }
    void on_stop(std::function<void()> hook) override { stop_hooks_.push_back(std::move(hook)); }

    // The STOP button.
    void stop() {
        stop_flag = true;
        port_->set_rthreshold(0);
        for (const auto& h : stop_hooks_) h();
    }

    BankChoice choice{0, -1, 0, 9, 0, 999};
    bool merge_data = false;
    bool reading_ = true;
    std::array<QString, 11> scanner_types;
    bool stop_flag = false;
    std::vector<QString> statuses;
    QString position;
    int progress = 0;
    int locks = 0;
    int sends_started = 0;
    std::vector<TrunkKind> done;
    std::vector<TrunkKind> ticked;
    bool finished = false;
    TrunkTransfer* transfer = nullptr;

  private:
    void start_after(std::optional<TrunkKind> after) {
        static constexpr TrunkKind kRead[] = {TrunkKind::TrunkIds, TrunkKind::TrunkBankSettings,
                                              TrunkKind::SearchEvents};
        static constexpr TrunkKind kSend[] = {TrunkKind::TrunkBankSettings, TrunkKind::TrunkIds,
                                              TrunkKind::SearchEvents};
        bool past = !after;
        for (TrunkKind k : reading_ ? kRead : kSend) {
            if (!past) {
                past = k == *after;
                continue;
            }
            if (std::find(ticked.begin(), ticked.end(), k) == ticked.end()) continue;
            if (reading_)
                transfer->read(k);
            else
                transfer->send(k);
            return;
        }
        finished = true;
    }

    void on_comm() {
        if (!port_->read_until_cr(replybuf_, 2.0)) return;
        if (const auto it = handlers_.find(commstate_); it != handlers_.end()) it->second();
    }

    std::unique_ptr<SerialPort> port_;
    QString replybuf_;
    int commstate_ = 0;
    int poll_count_ = 0;
    i16 retry_count_ = 0;
    std::map<int, std::function<void()>> handlers_;
    std::vector<std::function<void()>> stop_hooks_;
};

class TrunkSimTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        Settings& c = cfg();
        c.port = 1;
        c.baud = 19200;
        c.delay1 = 25;
        c.delay2 = 50;
        c.delay3 = 100;
        c.delid = 1;
        state().crlf = QStringLiteral("\r\n");
    }
    void TearDown() override {
        sim_clock_.on_events = nullptr;
        transfer.reset();
        host.reset();
        SimTest::TearDown();
    }

    // A scanner of `model` with the sample memory, and the window on it; the
    // model flags and the scanner's trunk types as the window would know
    // them.
    sim::PtyServer& start(sim::Model model, bool sample = true) {
        sim::PtyServer& s = add_scanner(model);
        if (sample) s.scanner().fill_sample();
        State& st = state();
        st.bc785d = sim::in_785_family(model) ? 1 : 0;
        st.x96 = (model == sim::Model::BC296D || model == sim::Model::BC796D ||
                  model == sim::Model::UBC3300)
                     ? 1
                     : 0;
        st.ubc33 = model == sim::Model::UBC3300 ? 1 : 0;
        host = std::make_unique<TestHost>();
        for (int b = 0; b < 10; ++b) {
            host->scanner_types[b] = QString::number(s.scanner().trunk_types[b]);
            st.trunk_type[b] = host->scanner_types[b];
        }
        transfer = std::make_unique<TrunkTransfer>(*host);
        host->transfer = transfer.get();
        s.clear_log();
        return s;
    }
    sim::PtyServer& server() { return *sims_[0]; }
    sim::Scanner& scanner() { return sims_[0]->scanner(); }

    // "All Banks", or "Single Bank:" with `bank` picked.
    void choose_all() { host->choice = BankChoice{0, -1, 0, 9, 0, 999}; }
    void choose_bank(int bank) {
        host->choice = BankChoice{1, bank, bank, bank, 100 * bank, 100 * bank + 99};
    }

    // Read Data / Send Data with `kinds` ticked, run to the end of the
    // transfer; false when it did not end.
    bool read(const std::vector<TrunkKind>& kinds) { return run(true, kinds); }
    bool send(const std::vector<TrunkKind>& kinds) { return run(false, kinds); }

    // Presses STOP once `when` holds (asked at every pump of events).
    void stop_when(std::function<bool()> when) {
        sim_clock_.on_events = [this, when] {
            if (!host->stop_flag && when()) {
                stopped_at = server().commands().size();
                host->stop();
                sim_clock_.on_events = nullptr;
            }
        };
    }
    qsizetype stopped_at = -1;

    QStringList commands() const { return texts(sims_[0]->commands()); }

    bool run(bool reading, const std::vector<TrunkKind>& kinds) {
        host->reading_ = reading;
        host->run_chain(kinds);
        const bool ended =
            run_until([&] { return host->finished || host->stop_flag; }) && host->finished;
        run_for(0.5);  // the last commands reach the scanner
        return ended;
    }
    void run_for(double seconds) {
        run_until([] { return false; }, seconds);
    }

    // Lets the clock run until `done` or `seconds` have passed.
    template <class Pred>
    bool run_until(Pred done, double seconds = 120) {
        const double end = clock().now() + seconds;
        while (!done() && clock().now() < end) clock().wait_with_events(0.05);
        return done();
    }

    static QStringList texts(const QList<QByteArray>& commands) {
        QStringList out;
        for (const QByteArray& c : commands) out << QString::fromLatin1(c);
        return out;
    }

    std::unique_ptr<TestHost> host;
    std::unique_ptr<TrunkTransfer> transfer;
};

}  // namespace kyv::test
