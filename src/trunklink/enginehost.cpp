#include "trunklink/enginehost.h"

#include <QObject>
#include <memory>

#include "link/transferengine.h"
#include "memory/tables.h"
#include "platform/ui.h"
#include "trunklink/banksettings.h"
#include "trunklink/idtransfer.h"
#include "trunklink/searchtransfer.h"
#include "trunklink/trunkcontext.h"
#include "trunklink/trunkhost.h"

namespace kyv {

namespace {

// The transfer window as the kinds of this layer see it; it lives as long
// as the engine (a child of it) and holds the context its kinds share.
class EngineHost : public QObject, public TrunkHost {
  public:
    explicit EngineHost(TransferEngine& engine)
        : QObject(&engine), engine_(engine), ctx_(*this) {}

    SerialPort& port() override { return engine_.port(); }
    Conversation& conversation() override { return engine_.conversation(); }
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
    void kind_done(DataKind kind) override { engine_.kind_done(kind); }
    double poll_pause() const override { return cfg().delay1 / 1000.0; }
    QString whole_job_text(const QString& head, const JobPart& part) const override {
        return engine_.whole_job_text(head, {}, &part);
    }

    TrunkContext& context() { return ctx_; }

  private:
    TransferEngine& engine_;
    TrunkContext ctx_;
};

// The context of the window of `engine`, made with its first kind.
TrunkContext& context_of(TransferEngine& engine) {
    for (QObject* child : engine.children())
        if (auto* host = dynamic_cast<EngineHost*>(child)) return host->context();
    return (new EngineHost(engine))->context();
}

template <class Work>
std::unique_ptr<KindWork> make_work(TransferEngine& engine, DataKind kind) {
    return std::make_unique<Work>(context_of(engine), kind);
}

// The trunk IDs: the list tags and the IDs with their tags, beep alerts and
// (read) record flags, and the bank's trunk type change before an upload.
constexpr const char* kIdReadCommands[] = {"TA L ", "TG ", "TA I ", "BA I ", "LCD", "KEY"};
constexpr const char* kIdSendCommands[] = {"TA L ", "TR ", "TG ", "TA I ", "BAN I ", "BAF I ",
                                           "KEY", "MA"};
constexpr const char* kIdTables[] = {"trunk_id_table", "list_tags"};
// The trunk bank settings: the type, base and offset of each bank, its
// control channel setting and fleet map (the upload's menu walk opens and
// leaves a bank with "MA001").
constexpr const char* kSettingsReadCommands[] = {"TBN ", "TC ", "FB ", "LCD", "KEY"};
constexpr const char* kSettingsSendCommands[] = {"TBN ", "TBN", "TR ", "TCN ", "TCF ", "FB ",
                                                 "KEY", "MA"};
constexpr const char* kSettingsTables[] = {"trunk_type", "trunk_bank_settings",
                                           "fleetmap_table"};
// The search ranges: limits, tags, mode and step (these through the search
// menu).
constexpr const char* kSearchReadCommands[] = {"LL", "LU", "LCD", "KEY"};
constexpr const char* kSearchSendCommands[] = {"LL", "LU", "TA S ", "KEY"};
constexpr const char* kSearchTables[] = {"sd_table"};

// The kinds of this layer, added to the transfer window's at start-up.
const DataKindRow kTrunkKinds[] = {
    {.kind = DataKind::TrunkIds,
     .caption = "Trunk Id's",
     .read_place = 20,
     .send_place = 30,
     .read_step = "the list tag read",
     .send_step = "the list tag upload",
     .whole_banks = true,
     .read_commands = kIdReadCommands,
     .send_commands = kIdSendCommands,
     .stores = kIdTables,
     .make = &make_work<IdTransfer>},
    {.kind = DataKind::SearchEvents,
     .caption = "Search Events",
     .read_place = 40,
     .send_place = 40,
     .read_step = "the search range read",
     .send_step = "the search range upload",
     .read_commands = kSearchReadCommands,
     .send_commands = kSearchSendCommands,
     .stores = kSearchTables,
     .make = &make_work<SearchTransfer>},
    {.kind = DataKind::TrunkBankSettings,
     .caption = "Trunk Bank Settings",
     .read_place = 30,
     .send_place = 20,
     .read_step = "the trunk bank settings read",
     .send_step = "the trunk bank settings upload",
     .whole_banks = true,
     .read_commands = kSettingsReadCommands,
     .send_commands = kSettingsSendCommands,
     .stores = kSettingsTables,
     .make = &make_work<BankSettingsTransfer>},
};

}  // namespace

void register_trunk_transfer() {
    add_data_kinds(kTrunkKinds);
}

}  // namespace kyv
