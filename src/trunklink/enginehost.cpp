#include "trunklink/enginehost.h"

#include <QObject>

#include "link/transferengine.h"
#include "memory/tables.h"
#include "platform/ui.h"
#include "trunklink/trunkhost.h"
#include "trunklink/trunkmessages.h"
#include "trunklink/trunktransfer.h"

namespace kyv {

namespace {

DataKind data_kind(TrunkKind kind) {
    switch (kind) {
        case TrunkKind::TrunkIds:
            return DataKind::TrunkIds;
        case TrunkKind::TrunkBankSettings:
            return DataKind::TrunkBankSettings;
        case TrunkKind::SearchEvents:
            return DataKind::SearchEvents;
    }
    return DataKind::TrunkIds;
}

// The transfer window as the trunk kinds see it; it lives as long as the
// engine (a child of it) and owns the kinds.
class EngineHost : public QObject, public TrunkHost {
  public:
    explicit EngineHost(TransferEngine& engine)
        : QObject(&engine), engine_(engine), transfer_(*this) {}

    SerialPort& port() override { return engine_.port(); }
    Conversation& conversation() override { return engine_.conversation(); }
    QString& replybuf() override { return engine_.replybuf(); }
    int& commstate() override { return engine_.form().commstate; }
    int pause_secs() const override { return engine_.form().pause_secs; }
    bool reading() const override { return engine_.mode() == TransferEngine::Mode::Read; }
    BankChoice bank_choice() const override {
        const TransferForm& f = engine_.form();
        const TransferControls& c = engine_.controls();
        return {c.range_option, c.combo_index, f.bank_first, f.bank_last, f.id_start, f.id_end};
    }
    bool merge() const override { return engine_.controls().merge; }
    std::optional<QString> scanner_trunk_type(int bank) const override {
        return engine_.scanner_trunk_type(bank);
    }
    void set_scanner_trunk_type(int bank, const QString& code) override {
        engine_.set_scanner_trunk_type(bank, code);
    }
    void trunk_type_not_sent(int bank) override { engine_.trunk_type_not_sent(bank); }
    // A window that has closed stops its kinds as STOP does.
    bool stopped() const override { return engine_.stopped() || engine_.unloaded(); }
    void talk_ended() override { engine_.kinds_idle(); }
    void comm_lost(const ExchangeFailure& failure) override {
        // A STOP that waited for a walk or bank says what it says; nothing
        // reports the loss a second time.
        if (stopped()) return;
        engine_.end_on_failure(failure);
    }
    bool ended_on_timeout() const override { return engine_.ended_on_timeout(); }
    int transfer_number() const override { return engine_.transfer_number(); }
    void set_status(const QString& text) override {
        if (!stopped()) engine_.set_status(text);
    }
    void set_stop_status(const QString& text) override { engine_.set_status(text); }
    void set_position(const QString& text) override { engine_.set_id_position(text); }
    void set_progress(int percent) override { engine_.set_progress_percent(percent); }
    void set_busy(bool busy) override { ui().set_busy(busy); }
    void lock_options() override { engine_.lock_options(); }
    void sending_starts() override { engine_.send_active_banks(); }
    void default_sent(int bank, const QString& setting, const QString& stored,
                      const QString& sent) override {
        engine_.note_default_sent({true, bank + 1, setting, stored, sent});
    }
    void kind_done(TrunkKind kind) override { engine_.kind_done(data_kind(kind)); }
    double poll_pause() const override { return cfg().delay1 / 1000.0; }
    void on_stop(std::function<void()> hook) override {
        engine_.install_stop_hook(std::move(hook));
    }

    TrunkTransfer& transfer() { return transfer_; }

  private:
    TransferEngine& engine_;
    TrunkTransfer transfer_;
};

}  // namespace

void attach_trunk_transfer(TransferEngine& engine) {
    auto* host = new EngineHost(engine);
    TrunkTransfer* t = &host->transfer();
    for (TrunkKind kind :
         {TrunkKind::TrunkIds, TrunkKind::TrunkBankSettings, TrunkKind::SearchEvents}) {
        engine.install_kind(
            data_kind(kind), [t, kind] { t->read(kind); }, [t, kind] { t->send(kind); });
    }
    engine.install_busy_check([t] { return t->talking(); });
}

void register_trunk_transfer() {
    TransferEngine::set_extension(&attach_trunk_transfer);
}

}  // namespace kyv
