#include "link/transferengine.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

#include "link/channelwrite.h"
#include "link/protocol.h"
#include "link/replycount.h"
#include "memory/cellcodes.h"
#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/programfolder.h"
#include "platform/serialport.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include "platform/wait.h"

namespace kyv {

namespace {

constexpr DataKind kReadOrder[] = {DataKind::Frequencies, DataKind::TrunkIds,
                                   DataKind::TrunkBankSettings, DataKind::SearchEvents};
constexpr DataKind kSendOrder[] = {DataKind::Frequencies, DataKind::TrunkBankSettings,
                                   DataKind::TrunkIds, DataKind::SearchEvents};

constexpr int kWatchdogMs = 1000;
constexpr int kStepMs = 1000;  // the step timers as laid out, before the delay bar moves
constexpr int kEndMs = 1;
constexpr int kOpeningFallbackMs = 3000;
constexpr double kReplyLimit = 2.0;
// How long the replies to scripted commands (the leave keys, "TR", "MA",
// the priority query) are waited for beyond their pause: the watchdog's
// second, after which a command counts as unanswered.
constexpr double kLateReplyLimit = 1.0;
constexpr int kGiveUpRetries = 10;

std::unique_ptr<TransferForm>& form_holder() {
    static std::unique_ptr<TransferForm> f = std::make_unique<TransferForm>();
    return f;
}

int index_of(DataKind kind) {
    return static_cast<int>(kind);
}

double delay1_secs() {
    return cfg().delay1 / 1000.0;
}

// The step that a kind of data begins with, for the user: "the channel
// read".
QString kind_step(DataKind kind, bool read) {
    switch (kind) {
        case DataKind::Frequencies:
            return read ? QStringLiteral("the channel read") : QStringLiteral("the channel upload");
        case DataKind::TrunkIds:
            return read ? QStringLiteral("the list tag read") : QStringLiteral("the list tag upload");
        case DataKind::SearchEvents:
            return read ? QStringLiteral("the search range read")
                        : QStringLiteral("the search range upload");
        case DataKind::TrunkBankSettings:
            return read ? QStringLiteral("the trunk bank settings read")
                        : QStringLiteral("the trunk bank settings upload");
    }
    return {};
}

}  // namespace

TransferForm& transfer_form() {
    return *form_holder();
}

void reset_transfer_form() {
    form_holder() = std::make_unique<TransferForm>();
}

// ---- messages

namespace {

QString no_scanner(const QString& check) {
    return QStringLiteral("No scanner detected at comport. Check ") + check;
}

// "Please select which bank you want to download." and the like.
QString select_which(const char* what, const char* action) {
    return QStringLiteral("Please select which %1 you want to %2.")
        .arg(QLatin1String(what), QLatin1String(action));
}

}  // namespace

// ---- construction

TransferEngine::TransferEngine(Mode mode, QObject* parent)
    : QObject(parent), mode_(mode), port_(make_serial_port()) {
    connect(port_.get(), &SerialPort::comm_event, this, [this](int code) { on_comm(code); });

    timer1_ = make_timer(kWatchdogMs);
    timer1_->on_timer = [this] { watchdog(); };
    for (int k = 0; k <= 10; ++k) {
        timer2_[k] = make_timer(k == 10 ? 0 : kStepMs);
        timer2_[k]->on_timer = [this, k] { read_step(k); };
        timer4_[k] = make_timer(kStepMs);
        timer4_[k]->on_timer = [this, k] { write_step(k); };
    }
    timer3_ = make_timer(kEndMs);
    timer3_->on_timer = [this] { end_of_transfer(); };
    timer10_ = make_timer(kOpeningFallbackMs);
    timer10_->on_timer = [this] { timer10_tick(); };
    timer6_ = make_timer(kStepMs);
    timer6_->on_timer = [this] { timer6_tick(); };
    timer7_ = make_timer(kStepMs);
    timer7_->on_timer = [this] { timer7_tick(); };

    install_kind(
        DataKind::Frequencies, [this] { read_frequencies(); }, [this] { send_frequencies(); });
    attach_extensions();

    ctl_.caption = is_read() ? QStringLiteral("Read Data") : QStringLiteral("Send Data");
    ctl_.read_enabled = is_read();
    ctl_.send_enabled = !is_read();
    ctl_.merge_visible = is_read();
}

TransferEngine::~TransferEngine() {
    // Going, it tells no one of its controls any more (a test that listens
    // may have gone first).
    blockSignals(true);
    stop_all_timers();
    close_logs();
    disconnect(port_.get(), nullptr, this, nullptr);
}

namespace {
TransferEngine::Extension g_extension = nullptr;
}  // namespace

void TransferEngine::set_extension(Extension extension) {
    g_extension = extension;
}

void TransferEngine::attach_extensions() {
    if (g_extension) g_extension(*this);
}

Timer* TransferEngine::make_timer(int interval_ms) {
    return new Timer(this, interval_ms, false);
}

void TransferEngine::install_kind(DataKind kind, Starter read_start, Starter send_start) {
    read_starters_[index_of(kind)] = std::move(read_start);
    send_starters_[index_of(kind)] = std::move(send_start);
    ctl_.kinds_enabled[index_of(kind)] = kind_built(kind);
}

bool TransferEngine::kind_built(DataKind kind) const {
    const auto& starters = is_read() ? read_starters_ : send_starters_;
    return static_cast<bool>(starters[index_of(kind)]);
}

void TransferEngine::install_reply_state(int state, std::function<void()> handler) {
    reply_states_[state] = std::move(handler);
}

void TransferEngine::install_stop_hook(std::function<void()> hook) {
    stop_hooks_.push_back(std::move(hook));
}

void TransferEngine::add_delay_timer(Timer* timer) {
    delay_timers_.push_back(timer);
    timer->set_interval(cfg().delay1);
}

void TransferEngine::install_busy_check(std::function<bool()> busy) {
    busy_check_ = std::move(busy);
}

void TransferEngine::set_progress_percent(int percent) {
    if (percent < 0 || percent > 100) return;
    ctl_.progress = percent;
    changed();
}

bool TransferEngine::pause(double seconds) {
    pump_wait_for(seconds, [this] { return stopped(); });
    return !stopped();
}

void TransferEngine::await_replies(QString& text, int replies) {
    const auto whole = [&] {
        text += port_->input();
        return text.count(u'\r') >= replies || stopped() || !port_->is_open();
    };
    if (replies > 0 && !whole()) {
        SerialPort::InputWatch watch(*port_);
        pump_wait_for(kLateReplyLimit, whole);
    }
}

QString TransferEngine::take_replies(int replies, double seconds) {
    pause(seconds);
    QString text = port_->input();
    if (!stopped()) await_replies(text, replies);
    return text;
}

int TransferEngine::send_scripted(const QString& command) {
    return send_command(*port_, command) == comerr::kNone ? 1 : 0;
}

void TransferEngine::arm_step(Timer* step) {
    // The pause runs from this reply, also when an earlier text (a reply
    // that came late) armed the step already.
    step->set_enabled(false);
    step->set_enabled(true);
}

// ---- the controls

void TransferEngine::changed() {
    emit controls_changed();
}

void TransferEngine::set_status(const QString& text) {
    ctl_.status = text;
    changed();
}

void TransferEngine::set_channel(const QString& text) {
    ctl_.channel = text;
    set_progress(val(text), form().range_start, form().range_end);
    changed();
}

void TransferEngine::set_id_position(const QString& text) {
    ctl_.id_position = text;
    set_progress(val(text), form().id_start, form().id_end);
    changed();
}

void TransferEngine::set_state_text(const QString& text) {
    ctl_.state_text = text;
    changed();
}

void TransferEngine::set_progress(double position, double low, double high) {
    if (high == low) return;
    const double p = (position - low) / (high - low) * 100;
    if (p >= 0 && p <= 100) ctl_.progress = static_cast<int>(p);
}

void TransferEngine::enable_options() {
    ctl_.options_enabled = true;
    changed();
}

void TransferEngine::set_busy(bool busy) {
    ui().set_busy(busy);
}

void TransferEngine::lock_options() {
    ctl_.options_enabled = false;
    ctl_.delete_enabled = false;
    ctl_.send_hidden_enabled = false;
    changed();
}

// ---- the window's life

void TransferEngine::load() {
    State& s = state();
    Settings& c = cfg();
    TransferForm& f = form();
    if (c.delay1 < 25) c.delay1 = 25;
    f.pause_secs = compute_pause_secs();
    if (c.baud > 19199) {
        ctl_.delay_visible = true;
        ctl_.default_visible = true;
    }
    ctl_.delay_text = QString::number(c.delay1);
    ctl_.delay_green = c.delay1 >= 100;
    timer6_->set_interval(c.delay1);
    timer7_->set_interval(c.delay1);
    for (Timer* t : delay_timers_) t->set_interval(c.delay1);
    f.range_start = 0;
    f.range_end = 1001;
    f.id_start = 0;
    f.id_end = 999;
    f.stop_flag = 0;
    // The scanner's trunk types are known once this window has read them.
    f.types_taken.fill(false);
    f.pause_secs = open_transfer_port(*port_);
    ctl_.frame_caption = QString::fromLatin1(s.model.row().captions.transfer_frame);
    set_delay_bar(c.delay1);
    for (int b = 0; b < 10; ++b) {
        f.bank_has_trunk[b] = 0;
        for (int slot = 1; slot <= 100; ++slot) {
            if (s.memdata[b][slot][fld::kTrunk] == QLatin1String("1")) {
                f.bank_has_trunk[b] = 1;
                break;
            }
        }
    }
    changed();
}

QStringList TransferEngine::read_combo_items() const {
    QStringList items;
    for (int i = 0; i < 10; ++i)
        items << QStringLiteral("%1 / %2 - %3").arg(i + 1).arg(100 * i + 1).arg(100 * i + 100);
    return items;
}

QStringList TransferEngine::send_combo_items() const {
    QStringList items;
    for (int i = 0; i < 10; ++i)
        items << QStringLiteral("%1%2 / %3 - %4 / ")
                         .arg(i + 1)
                         .arg(form().bank_marks[i])
                         .arg(100 * i + 1)
                         .arg(100 * i + 100) +
                     state().bank_tags[i];
    return items;
}

void TransferEngine::activate() {
    State& s = state();
    s.abort_flag = 0;
    s.backup_hold = 1;
    if (is_read()) {
        ctl_.combo_items = read_combo_items();
        ctl_.combo_index = -1;
        s.tags_read = 0;
        form().tags_taken.fill(false);
        changed();
        set_busy(true);
        command7();
    } else {
        for (int b = 0; b < 10; ++b)
            form().bank_marks[b] = bank_has_data(b).value_or(0) == 1 ? QStringLiteral(" ")
                                                                     : QStringLiteral("  -  EMPTY");
        ctl_.combo_items = send_combo_items();
        ctl_.combo_index = -1;
        changed();
        command4();
    }
}

void TransferEngine::query_unload() {
    port_->set_rthreshold(0);
    port_->close();
}

void TransferEngine::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    ctl_.running = false;
    channel_read_ = false;
    channel_send_ = channel_open_ = finish_send_ = false;
    stop_all_timers();
    set_busy(false);
    txlog_.close();
    state().backup_hold = 0;
}

// ---- options

void TransferEngine::set_bank_range(int bank) {
    TransferForm& f = form();
    f.range_start = static_cast<i16>(100 * bank);
    f.range_end = static_cast<i16>(100 * bank + 100);
    f.id_start = static_cast<i16>(100 * bank);
    f.id_end = static_cast<i16>(100 * bank + 99);
    f.bank_first = f.bank_last = static_cast<i16>(bank);
    f.sel_bank = static_cast<i16>(bank + 1);
}

void TransferEngine::choose_range(int option) {
    TransferForm& f = form();
    ctl_.range_option = option;
    ctl_.delete_enabled = false;
    const int ids = index_of(DataKind::TrunkIds);
    const int settings = index_of(DataKind::TrunkBankSettings);
    switch (option) {
        case 0:
            ctl_.combo_enabled = false;
            ctl_.combo_index = -1;
            ctl_.kinds_enabled[ids] = kind_built(DataKind::TrunkIds);
            ctl_.kinds_enabled[settings] = kind_built(DataKind::TrunkBankSettings);
            f.range_start = 0;
            f.range_end = 1000;
            f.id_start = 0;
            f.id_end = 999;
            f.bank_first = 0;
            f.bank_last = 9;
            break;
        case 1:
            ctl_.combo_enabled = true;
            ctl_.delete_enabled = true;
            ctl_.kinds_enabled[ids] = kind_built(DataKind::TrunkIds);
            ctl_.kinds_enabled[settings] = kind_built(DataKind::TrunkBankSettings);
            if (ctl_.combo_index >= 0) set_bank_range(ctl_.combo_index);
            break;
        case 2:
            ctl_.kinds[ids] = ctl_.kinds[settings] = false;
            ctl_.kinds_enabled[ids] = ctl_.kinds_enabled[settings] = false;
            f.id_start = 0;
            f.id_end = 999;
            break;
        default:
            break;
    }
    changed();
}

void TransferEngine::choose_bank(int index) {
    ctl_.combo_index = index;
    if (index >= 0 && index <= 9) {
        ctl_.delete_enabled = true;
        set_bank_range(index);
    }
    changed();
}

void TransferEngine::all_clicked() {
    for (DataKind k : {DataKind::Frequencies, DataKind::SearchEvents})
        ctl_.kinds[index_of(k)] = ctl_.kinds_enabled[index_of(k)];
    if (ctl_.range_option != 2) {
        for (DataKind k : {DataKind::TrunkIds, DataKind::TrunkBankSettings})
            ctl_.kinds[index_of(k)] = ctl_.kinds_enabled[index_of(k)];
    }
    changed();
}

void TransferEngine::set_kind(DataKind kind, bool ticked) {
    if (ticked && !ctl_.kinds_enabled[index_of(kind)]) return;
    ctl_.kinds[index_of(kind)] = ticked;
    changed();
}

void TransferEngine::set_merge(bool on) {
    ctl_.merge = on;
    changed();
}

void TransferEngine::set_range_text(int box, const QString& text) {
    if (box < 0 || box > 1) return;
    ctl_.range_text[box] = text.left(4);
    changed();
}

bool TransferEngine::range_key_allowed(int key_code) {
    return (key_code >= 0 && key_code <= 9) || key_code == '-' || key_code == '.' ||
           (key_code >= '0' && key_code <= '9');
}

void TransferEngine::set_delay_bar(int value) {
    if (value < 25 || value > 250) return;  // the bar refuses it
    if (value == ctl_.delay_bar) return;    // no change, no event
    ctl_.delay_bar = value;
    for (int k = 0; k <= 10; ++k) {
        timer2_[k]->set_interval(value);
        timer4_[k]->set_interval(value);
    }
    cfg().delay1 = static_cast<i16>(value);
    for (Timer* t : delay_timers_) t->set_interval(value);
    ctl_.delay_text = QString::number(value);
    ctl_.delay_green = value >= 100;
    changed();
}

void TransferEngine::default_delay() {
    if (cfg().baud <= 19199) return;
    cfg().delay1 = 100;
    set_delay_bar(100);
}

void TransferEngine::delay_label_double_click() {
    ctl_.default_visible = true;
    ctl_.spare_visible = true;
    changed();
}

void TransferEngine::status_double_click() {
    ctl_.status_visible = true;
    changed();
}

// ---- the chain of kinds

std::optional<DataKind> TransferEngine::next_kind(std::optional<DataKind> after) const {
    const auto& order = is_read() ? kReadOrder : kSendOrder;
    bool past = !after.has_value();
    for (DataKind k : order) {
        if (!past) {
            past = k == *after;
            continue;
        }
        if (ctl_.kinds[index_of(k)] && kind_built(k)) return k;
    }
    return std::nullopt;
}

void TransferEngine::start_kind(DataKind kind) {
    const auto& starters = is_read() ? read_starters_ : send_starters_;
    if (starters[index_of(kind)]) starters[index_of(kind)]();
}

void TransferEngine::kind_done(DataKind kind) {
    if (const auto next = next_kind(kind)) {
        start_kind(*next);
    } else {
        timer3_->set_enabled(true);
    }
}

// ---- Read Data and Send Data

bool TransferEngine::scanner_answers(const QString& refusal) {
    TransferForm& f = form();
    f.scanner_found = static_cast<i16>(identify_scanner(*port_));
    if (f.scanner_found == 1) return true;
    // STOP during the check (it resets the port) is no missing scanner.
    if (stopped()) return false;
    msgbox(refusal, Buttons::Ok, Icon::Critical);
    return false;
}

bool TransferEngine::kinds_talk() const {
    return busy_check_ && busy_check_();
}

bool TransferEngine::busy() const {
    return starting_ || kinds_talk();
}

bool TransferEngine::talking() const {
    if (kinds_talk()) return true;
    for (QObject* o : children()) {
        if (auto* t = qobject_cast<Timer*>(o); t && t->enabled()) return true;
    }
    return false;
}

void TransferEngine::start_transfer() {
    // A second click while the first one still identifies the scanner (a
    // double click) would start a second conversation inside the first.
    if (busy()) return;
    const QScopedValueRollback starting(starting_, true);
    form().stop_flag = 0;
    active_banks_sent_ = false;
    types_not_sent_.clear();
    const QString check = QStringLiteral("baudrate/comport/scanner is in remote mode");
    const auto first = next_kind(std::nullopt);
    // STOP pressed while the scanner was identified: nothing starts, and
    // the status line says so.
    const auto stopped_first = [&] {
        if (!stopped()) return false;
        if (first) stopped_before(kind_step(*first, is_read()));
        return true;
    };
    const bool found = scanner_answers(no_scanner(is_read() ? check : check + u'.'));
    if (stopped_first() || !found) return;
    if (first) {
        ctl_.running = true;
        changed();
        start_kind(*first);
        // A kind that refused to start (a range not chosen, nothing to send)
        // left nothing running.
        if (ctl_.running && !talking()) {
            ctl_.running = false;
            changed();
        }
    } else {
        msgbox(select_which("data", is_read() ? "download" : "upload"));
    }
}

void TransferEngine::read_data() {
    start_transfer();
}

void TransferEngine::clearcurrentmem(int bank) {
    if (bank < 0 || bank > 9) return;
    State& s = state();
    // Only the channels: the search ranges the shared wipe also blanks are
    // left alone.
    Table2<QString, 10, 10> untouched;
    clear_bank_tables(s.memdata, s.memcomment, untouched, bank);
}

void TransferEngine::clearallmem() {
    for (int b = 0; b <= 9; ++b) clearcurrentmem(b);
}

void TransferEngine::take_range_boxes() {
    const BoxRange r = correct_range_boxes(ctl_.range_text[0], ctl_.range_text[1]);
    changed();
    form().range_start = static_cast<i16>(r.start);
    form().range_end = static_cast<i16>(r.end);
}

bool TransferEngine::range_chosen(const char* action) {
    if (ctl_.range_option < 0) {
        msgbox(QStringLiteral("Please select All Banks or Single Bank."));
        return false;
    }
    if (ctl_.range_option == 1 && combo_bank() < 0) {
        msgbox(select_which("bank", action));
        return false;
    }
    return true;
}

void TransferEngine::read_frequencies() {
    State& s = state();
    TransferForm& f = form();
    if (!range_chosen("download")) return;
    if (ctl_.range_option == 0) {
        s.single_bank_read = 0;
        if (!ctl_.merge) clearallmem();
    } else if (ctl_.range_option == 1) {
        const int b = combo_bank();
        s.single_bank_read = 1;
        set_status(QStringLiteral("Reading priority channel"));
        const int asked = send_scripted(QStringLiteral("PC ") + bank_letter(b));
        // A late reply is waited for: taken for the reply to the first "MA"
        // it would put the read out of step.
        const QString reply = take_replies(asked, 0.1);
        if (const auto p = parse_priority_reply(reply, b)) s.priority_channel[b] = *p;
        // STOP during the pause ends the read before anything is cleared.
        if (stopped()) {
            stopped_before(channel_part(f.range_start + 1));
            return;
        }
        if (!ctl_.merge) clearcurrentmem(b);
    } else {
        s.single_bank_read = 0;
        take_range_boxes();
    }
    if (f.range_start > f.range_end) std::swap(f.range_start, f.range_end);

    f.retry_count = 0;
    lock_options();
    port_->input();
    f.replybuf.clear();
    f.commstate = cs::kReadFreq;
    f.current_channel = static_cast<i16>(f.range_start + 1);
    rxdat_.open(program_file(QStringLiteral("rxdat.txt")));
    port_->set_rthreshold(1);
    channel_read_ = true;
    stop_report_.begin(QStringLiteral("the channel read"), channel_part(f.current_channel));
    set_channel(channel_display(f.current_channel));
    begin_channel();
}

void TransferEngine::begin_channel() {
    const TransferForm& f = form();
    const ChannelPosition pos = channel_position(f.current_channel);
    if (pos.bank <= 12 && pos.slot <= 111) read_fields_ = state().memdata[pos.bank][pos.slot];
    timer1_->set_enabled(true);
    send_command(*port_, channel_read_command(cs::kReadFreq, f.current_channel));
}

void TransferEngine::log_rx(const QStringList& lines) {
    for (const QString& l : lines) rxdat_.line(l);
}

void TransferEngine::log_tx(const QString& line) {
    txlog_.line(line);
}

QStringList TransferEngine::parse_reply() {
    State& s = state();
    TransferForm& f = form();
    const ChannelPosition pos = channel_position(f.current_channel);
    f.chan_bank = static_cast<i16>(pos.bank);
    f.chan_slot = static_cast<i16>(pos.slot);
    if (pos.bank > 12 || pos.slot > 111) return {};
    const ChannelReply r = parse_channel_reply(f.replybuf, f.commstate, f.current_channel,
                                               s.model.family(), read_fields_);
    if (r.empty) f.commstate = cs::kChanEmpty;
    return r.log;
}

void TransferEngine::send_read_command(const QString& command) {
    timer1_->set_enabled(true);
    send_command(*port_, command);
}

void TransferEngine::read_step(int k) {
    TransferForm& f = form();
    timer2_[k]->set_enabled(false);
    if (k > 5) return;
    const QStringList log = f.commstate > 0 ? parse_reply() : QStringList();
    const QString reply = std::exchange(f.replybuf, QString());
    // An empty channel goes on with "CS" alone.
    const int step = f.commstate == cs::kChanEmpty ? 5 : k;
    f.commstate = cs::kReadMode + step;
    send_read_command(channel_read_command(f.commstate, f.current_channel));
    // The command goes out on time; the window and the log follow it.
    progress(reply);
    log_rx(log);
    set_state_text(QString::number(f.commstate));
}

void TransferEngine::complete_channel() {
    State& s = state();
    TransferForm& f = form();
    const QStringList log = parse_reply();
    // Every reply of the channel is in: it goes into the table whole.
    const ChannelPosition pos = channel_position(f.current_channel);
    if (pos.bank <= 12 && pos.slot <= 111) s.memdata[pos.bank][pos.slot] = read_fields_;
    stop_report_.done(channel_part(f.current_channel));
    f.commstate = cs::kReadFreq;
    const QString reply = std::exchange(f.replybuf, QString());
    ++f.current_channel;
    f.retry_count = 0;
    // STOP waited for this channel.
    if (stopped()) {
        log_rx(log);
        end_channel_read();
        stop();
        return;
    }
    if (f.current_channel > f.range_end) {
        progress(reply);
        log_rx(log);
        channel_read_ = false;
        port_->set_rthreshold(0);
        ctl_.progress = 0;
        changed();
        kind_done(DataKind::Frequencies);
        return;
    }
    // The next channel's first command goes out at once; the window and the
    // log follow it.
    begin_channel();
    progress(reply);
    set_channel(channel_display(f.current_channel));
    log_rx(log);
    log_rx({QStringLiteral("MA") + channel_display(f.current_channel) + u' ' +
            QString::number(s.current_bank)});
}

bool TransferEngine::finish_channel_first() {
    TransferForm& f = form();
    if (unloaded_) return false;
    // A read whose watchdog is resetting the port (the scanner did not
    // answer) stops at once; a channel being sent is sent again by the
    // watchdog and finished all the same.
    if (channel_read_ && f.commstate != cs::kIgnore) {
        if (f.stop_flag != 1) set_status(stop_report_.finishing(channel_part(f.current_channel)));
        f.stop_flag = 1;
        return true;
    }
    if (channel_send_ && channel_open_) {
        if (!finish_send_) set_status(stop_report_.finishing(channel_part(f.current_channel)));
        finish_send_ = true;
        return true;
    }
    return false;
}

void TransferEngine::progress(const QString& text) {
    if (!stopped() && !finish_send_) set_status(text);
}

void TransferEngine::end_channel_send() {
    if (!channel_send_) return;
    channel_send_ = channel_open_ = finish_send_ = false;
    set_status(stop_report_.ended());
}

void TransferEngine::end_channel_read() {
    if (!channel_read_) return;
    channel_read_ = false;
    set_status(stop_report_.ended());
}

// ---- the receive handler and the watchdog

void TransferEngine::on_comm(int event) {
    if (event != SerialPort::kEvReceive) return;
    TransferForm& f = form();
    const int st = f.commstate;
    timer1_->set_enabled(false);
    timer10_->set_enabled(false);
    if (!port_->read_until_cr(f.replybuf, kReplyLimit)) {
        set_state_text(QString::number(st));
        end_channel_read();
        end_channel_send();
        msgbox(QStringLiteral("CRLF timeout _ check baudrate / comport settings."));
        stop();
        return;
    }
    // The state the reply came in, "???" for an error outside the write
    // steps and the trunk ID states; shown once the next step is armed.
    const QString state_shown = f.replybuf.contains(QLatin1String("ERR")) &&
                                        (st < cs::kSendStep || st > cs::kIdTags)
                                    ? QStringLiteral("???")
                                    : QString::number(st);

    if (st >= cs::kReadFreq && st <= cs::kReadTag) {
        arm_step(timer2_[st - 1]);
        set_state_text(state_shown);
        return;
    }
    if (st >= cs::kSendFreq && st < cs::kSendDone) {
        f.replybuf.clear();
        arm_step(timer4_[st - cs::kSendFreq]);
        set_state_text(state_shown);
        return;
    }
    set_state_text(state_shown);
    if (st == cs::kReadTone) {
        complete_channel();
    } else if (st == cs::kIgnore) {
        f.replybuf.clear();
    } else if (st == cs::kSendDone) {
        channel_sent();
    } else if (st == cs::kBankTags) {
        timer6_->set_enabled(true);
    } else if (st == cs::kTrunkTypes) {
        timer7_->set_enabled(true);
    } else if (const auto it = reply_states_.find(st); it != reply_states_.end()) {
        it->second();
    }
}

void TransferEngine::reopen_port() {
    port_->close();
    port_->open();
}

void TransferEngine::watchdog() {
    TransferForm& f = form();
    // The window has closed: its port stays closed.
    if (unloaded_) return;
    // STOP waits for a channel that the scanner no longer answers: the
    // channel stays as it was, and the read stops now.
    if (channel_read_ && stopped()) {
        end_channel_read();
        stop();
        return;
    }
    set_busy(false);
    timer1_->set_enabled(false);
    f.commstate = cs::kIgnore;
    port_->set_rthreshold(0);
    ++f.retry_count;
    if (f.retry_count > 2) set_status(QStringLiteral("Error: retrycount: %1").arg(f.retry_count));
    set_state_text(QString::number(f.retry_count));
    if (f.retry_count >= kGiveUpRetries) {
        // A channel being sent may have taken some of its commands: it is
        // named. One being read is left as it was.
        timed_out(channel_send_ ? incomplete_channel_text(f.current_channel) : QString());
        return;
    }
    reopen_port();
    // STOP pressed during the pauses ends the transfer: nothing more goes
    // out.
    send_command(*port_, QString());
    if (!pause(0.2)) return;
    send_command(*port_, QString());
    if (!pause(0.2)) return;
    f.replybuf = port_->input();
    port_->set_rthreshold(1);
    if (is_read()) {
        f.commstate = cs::kReadFreq;
        f.replybuf.clear();
        f.current_channel = text_to_int16(ctl_.channel);
        begin_channel();
    } else {
        f.commstate = cs::kSendFreq;
        f.replybuf.clear();
        f.current_channel = static_cast<i16>(std::max(0, text_to_int16(ctl_.channel) - 1));
        timer1_->set_enabled(true);
        send_channel();
    }
}

void TransferEngine::timed_out(const QString& detail) {
    // The read, upload or deletion ends here, without a word of STOP.
    channel_read_ = false;
    channel_send_ = channel_open_ = finish_send_ = false;
    deleting_ = false;
    const QString timeout = comm_timeout_text();
    set_status(detail.isEmpty() ? timeout : timeout + u' ' + detail);
    msgbox(detail.isEmpty() ? timeout : timeout + line_end() + detail, Buttons::Ok, Icon::None,
           QStringLiteral("Error"));
    port_->close();
    stop();
}

void TransferEngine::stop_channel_timers() {
    timer1_->set_enabled(false);
    for (int k = 0; k <= 10; ++k) {
        timer2_[k]->set_enabled(false);
        timer4_[k]->set_enabled(false);
    }
}

void TransferEngine::stop_all_timers() {
    stop_channel_timers();
    for (Timer* t : {timer3_, timer6_, timer7_, timer10_}) t->set_enabled(false);
    for (QObject* o : children())
        if (auto* t = qobject_cast<Timer*>(o)) t->set_enabled(false);
}

void TransferEngine::stop() {
    if (finish_channel_first()) return;
    // Nothing of the channels to finish: STOP ends them at once.
    if (channel_read_ || channel_send_ || deleting_) set_status(stop_report_.finishing());
    end_channel_read();
    end_channel_send();
    TransferForm& f = form();
    f.stop_flag = 1;
    set_busy(false);
    port_->set_rthreshold(0);
    txlog_.close();
    for (const auto& hook : stop_hooks_) hook();
    f.retry_count = 0;
    stop_channel_timers();
    // A kind that finishes the walk or bank in progress keeps the scanner
    // busy: the transfer runs on until it is done (`kinds_idle`), with Read,
    // Send and Delete Bank disabled, and Escape still presses STOP rather
    // than closing the window under it.
    ctl_.running = kinds_talk();
    if (ctl_.running)
        lock_options();
    else
        offer_options();
    changed();
    if (unloaded_) return;
    reopen_port();
    // The channels sent before the stop that got a default in place of a
    // value the scanner does not take are named, as at the end of a send,
    // and so are the banks whose trunk type was not sent; the status line
    // keeps what STOP says.
    tell_replaced_codes(false);
    tell_types_not_sent(false);
}

void TransferEngine::offer_options() {
    ctl_.options_enabled = true;
    ctl_.delete_enabled = true;
    if (!is_read()) ctl_.send_hidden_enabled = true;
}

void TransferEngine::kinds_idle() {
    // Only a transfer that STOP let run on ends here: a kind that is done by
    // itself hands over by `kind_done`.
    if (!ctl_.running || !stopped() || kinds_talk()) return;
    ctl_.running = false;
    offer_options();
    changed();
}

// ---- Send Data

void TransferEngine::send_data() {
    start_transfer();
}

void TransferEngine::send_active_banks() {
    const State& s = state();
    if (active_banks_sent_ || s.cfg.linkbank != 1) return;
    active_banks_sent_ = true;
    const QString scan = active_bank_letters(s.scan_bank_active);
    int asked = 0;
    port_->set_rthreshold(0);
    if (!scan.isEmpty()) asked += send_scripted(QStringLiteral("SB ") + scan);
    const QString search = active_bank_letters(s.search_bank_active);
    port_->set_rthreshold(0);
    if (!search.isEmpty()) asked += send_scripted(QStringLiteral("CB ") + search);
    wait_seconds(0.5);
    QString replies = port_->input();
    await_replies(replies, asked);
    form().replybuf = replies;
}

std::optional<QString> TransferEngine::scanner_trunk_type(int bank) const {
    if (bank < 0 || bank > 9 || !form().types_taken[bank]) return std::nullopt;
    return form().scanner_trunk_type[bank];
}

void TransferEngine::set_scanner_trunk_type(int bank, const QString& code) {
    if (bank < 0 || bank > 9) return;
    form().scanner_trunk_type[bank] = code;
    form().types_taken[bank] = true;
}

namespace {

// "The scanner's trunk type of bank 3 was not read ...", for the banks
// `banks` (1..10).
QString types_not_sent_text(const std::vector<int>& banks) {
    QStringList numbers;
    for (int b : banks) numbers << QString::number(b + 1);
    const bool one = banks.size() == 1;
    return (one ? QStringLiteral("The scanner's trunk type of bank ")
                : QStringLiteral("The scanner's trunk types of banks ")) +
           numbers.join(QStringLiteral(", ")) +
           (one ? QStringLiteral(" was not read when this window opened: its trunk type was not "
                                 "sent.")
                : QStringLiteral(" were not read when this window opened: their trunk types were "
                                 "not sent."));
}

}  // namespace

void TransferEngine::trunk_type_not_sent(int bank) {
    if (std::find(types_not_sent_.begin(), types_not_sent_.end(), bank) == types_not_sent_.end())
        types_not_sent_.push_back(bank);
    progress(types_not_sent_text(types_not_sent_));
}

void TransferEngine::tell_types_not_sent(bool status_line) {
    if (types_not_sent_.empty()) return;
    const QString text = types_not_sent_text(types_not_sent_);
    types_not_sent_.clear();
    if (status_line) set_status(text);
    msgbox(text, Buttons::Ok, Icon::Exclamation);
}

void TransferEngine::stopped_before(const QString& first) {
    stop_report_.begin(first, first);
    set_status(stop_report_.ended());
}

void TransferEngine::send_frequencies() {
    State& s = state();
    TransferForm& f = form();
    if (!range_chosen("upload")) return;
    if (ctl_.range_option == 1 && bank_has_data(combo_bank()).value_or(0) == 0) {
        msgbox(QStringLiteral("There is nothing to send!"));
        return;
    }
    if (ctl_.range_option == 2) take_range_boxes();
    if (f.range_end < f.range_start) std::swap(f.range_start, f.range_end);
    if (s.cfg.expert != 1) {
        const QString question =
            QStringLiteral("Please confirm data upload.") + line_end() +
            QStringLiteral("Channels: %1 / %2").arg(f.range_start + 1).arg(f.range_end) +
            line_end() + QStringLiteral("Are you sure?");
        if (ask_before_change(question, Buttons::YesNo, Icon::Critical) != Answer::Yes) return;
    }
    if (ctl_.range_option == 0 && s.single_bank_read == 1) {
        ui().beep();
        const QString warning =
            QStringLiteral("WARNING: Please re-confirm data upload.") + line_end() +
            QStringLiteral(
                "You previously downloaded 1 bank and now you want to upload all banks.") +
            line_end() + QStringLiteral("All remaining channels will be cleared!") + line_end() +
            QStringLiteral("Are you sure?");
        if (ask_before_change(warning, Buttons::YesNo, Icon::Critical) != Answer::Yes) return;
        s.single_bank_read = 0;
    }
    // Answered: the upload runs from here, the options locked before the
    // active banks go out (their wait runs the window's events, and the
    // window, active again, must not hand the focus back to Send first).
    lock_options();
    send_active_banks();
    // STOP pressed while the active banks went out ends the upload here.
    if (stopped()) {
        stopped_before(channel_part(f.range_start + 1));
        return;
    }
    if (!port_->is_open()) port_->open();
    f.commstate = cs::kSendFreq;
    f.retry_count = 0;
    f.replybuf.clear();
    f.current_channel = f.range_start;
    channel_send_ = true;
    channel_open_ = finish_send_ = false;
    stop_report_.begin(QStringLiteral("the channel upload"), channel_part(f.range_start + 1));
    set_busy(true);
    port_->set_rthreshold(0);
    // The leave key twice, on every model; STOP in the first pause sends
    // no second one. Their replies end here, also when they come late.
    int asked = send_scripted(QString::fromLatin1(kLeaveKey250));
    if (!pause(delay1_secs())) return;
    asked += send_scripted(QString::fromLatin1(kLeaveKey250));
    take_replies(asked, delay1_secs());
    f.replybuf.clear();
    if (stopped()) return;
    txlog_.close();
    txlog_.open(program_file(QStringLiteral("txlog.txt")));
    replaced_codes_.clear();
    send_channel();
}

void TransferEngine::send_channel() {
    State& s = state();
    TransferForm& f = form();
    // STOP during any pause of the upload ends it quietly.
    if (stopped()) return;
    f.commstate = cs::kSendFreq;
    ++f.current_channel;
    const int ts = (f.current_channel - 1) % 100;
    const ChannelPosition pos = channel_position(f.current_channel);
    f.chan_bank = static_cast<i16>(pos.bank);
    f.chan_slot = static_cast<i16>(pos.slot);
    port_->set_rthreshold(0);
    if (f.current_channel > f.range_end) {
        channel_send_ = false;
        kind_done(DataKind::Frequencies);
        return;
    }
    const int b = pos.bank;
    int asked = 0;
    const auto scanner_type = scanner_trunk_type(b);
    if (ts == 0 && b <= 9 && f.bank_has_trunk[b] == 1 && s.cfg.option8 == 0) {
        // A bank whose type the scanner did not tell keeps the scanner's
        // own, whatever it is.
        if (!scanner_type) {
            if (trunk_change_command(b, s.trunk_type[b])) trunk_type_not_sent(b);
        } else if (*scanner_type != s.trunk_type[b]) {
            progress(QStringLiteral("setting trunktype required.. please wait.."));
            port_->set_rthreshold(0);
            if (const auto tr = trunk_change_command(b, s.trunk_type[b]))
                asked += send_scripted(*tr);
            if (!pause(0.1)) return;
        }
    }
    if (ts == 0 && f.current_channel < 1000)
        asked += send_scripted(QStringLiteral("MA") + channel_text(f.current_channel));
    // The replies to "TR" and "MA" end here; one that comes late is waited
    // for, so that it is not taken for the reply to the "PM".
    take_replies(asked, delay1_secs());
    if (stopped()) return;
    f.replybuf.clear();

    const auto& fields = s.memdata[pos.bank][pos.slot];
    auto field = frequency_field(fields[fld::kFreq]);
    const bool not8 = !field;
    if (not8) field = QString::fromLatin1(kEmptyFrequency);
    if (*field == QLatin1String(kEmptyFrequency)) f.commstate = cs::kSendDone;
    const QString command =
        pm_command(f.current_channel, fields[fld::kTrunk] == QLatin1String("1"), *field);
    if (!pause(delay1_secs())) return;
    timer1_->set_enabled(true);
    // From its first "PM" on, the channel is finished whatever comes.
    channel_open_ = true;
    send_command(*port_, command);
    // The command goes out on time; the log (which tells what went out: a
    // STOP in the pause leaves no line) and the window follow it, before
    // the reply is taken.
    if (not8) log_tx(not8_log_line(QStringLiteral("senddata"), pos.bank, pos.slot));
    log_tx(upload_log_line(f.current_channel, command, b <= 9 ? f.bank_has_trunk[b] : 0,
                           s.trunk_type[std::min(b, 10)], scanner_type.value_or(QString())));
    progress(command);
    set_channel(QString::number(f.current_channel));
    port_->set_rthreshold(1);
}

void TransferEngine::channel_sent() {
    TransferForm& f = form();
    channel_open_ = false;
    stop_report_.done(channel_part(f.current_channel));
    // STOP waited for this channel.
    if (finish_send_) {
        end_channel_send();
        stop();
        return;
    }
    pause(f.pause_secs);
    f.replybuf.clear();
    f.retry_count = 0;
    send_channel();
}

void TransferEngine::write_step(int k) {
    State& s = state();
    TransferForm& f = form();
    timer4_[k]->set_enabled(false);
    if (k >= kWriteSteps) return;
    f.commstate = cs::kSendStep + k;
    const auto& fields = s.memdata[f.chan_bank][f.chan_slot];
    const auto command = write_step_command(k, f.current_channel, fields, s.model);
    const auto field = write_step_field(s.model.family(), k);
    const QString value = field ? fields[static_cast<std::size_t>(*field)] : QString();
    if (field && replaced_on_send(*field, value, s.model))
        note_default_sent(
            {false, f.current_channel, QString::fromLatin1(channel_field(*field).caption),
             code_text(*field, value),
             code_text(*field, QString::fromLatin1(channel_field(*field).default_code))});
    if (!command) {
        skip_write_step(k, value);
        return;
    }
    if (k == 1 && !frequency_field(fields[fld::kFreq]))
        log_tx(not8_log_line(QStringLiteral("timer 4"), f.chan_bank, f.chan_slot));
    timer1_->set_enabled(true);
    send_command(*port_, *command);
}

void TransferEngine::skip_write_step(int k, const QString& value) {
    TransferForm& f = form();
    log_tx(skipped_step_log_line(k, value, f.chan_bank, f.chan_slot));
    if (k + 1 < kWriteSteps) {
        write_step(k + 1);
    } else {
        f.commstate = cs::kSendDone;
        channel_sent();
    }
}

// ---- end of transfer

void TransferEngine::close_logs() {
    txlog_.close();
    rxdat_.close();
}

void TransferEngine::end_of_transfer() {
    timer3_->set_enabled(false);
    close_logs();
    port_->set_rthreshold(0);
    // STOP, or a scanner that stopped answering, keeps the window open: what
    // was done stays done, and the status line says how it ended.
    if (!closing_commands()) return;
    if (!is_read()) {
        tell_replaced_codes();
        tell_types_not_sent();
    }
    if (on_unload) {
        on_unload();  // the window closes, which unloads this engine
    } else {
        query_unload();
        unload();
    }
}

void TransferEngine::note_default_sent(const DefaultSent& sent) {
    // A channel the watchdog sends again is named once.
    if (std::find(replaced_codes_.begin(), replaced_codes_.end(), sent) == replaced_codes_.end())
        replaced_codes_.push_back(sent);
}

bool TransferEngine::closing_commands() {
    State& s = state();
    ReplyCount replies(*port_);
    const auto stop_test = [this] { return stopped(); };
    // Each command waits `seconds` (STOP ends the wait), then the replies
    // that came are counted; false when STOP came or the scanner is silent.
    const auto command = [&](const QString& text, double seconds, const QString& part) {
        if (stopped()) return false;
        replies.send(text);
        if (!pause(seconds)) return false;
        replies.take();
        if (replies.silent()) return false;
        stop_report_.done(part);
        return true;
    };
    QList<int> banks;
    if (ctl_.range_option == 0) {
        for (int b = 0; b < 10; ++b) banks << b;
    } else if (ctl_.range_option == 1 && combo_bank() >= 0) {
        banks << combo_bank();
    }
    bool went_on = true;
    if (!is_read() && s.cfg.synctagst == 1 && !banks.isEmpty()) {
        stop_report_.begin(QStringLiteral("the bank tags"),
                           QStringLiteral("the bank tag of bank %1").arg(banks.front() + 1));
        for (int b : banks) {
            went_on = command(QStringLiteral("TA B ") + bank_letter(b) + u' ' + s.bank_tags[b],
                              delay1_secs(), QStringLiteral("the bank tag of bank %1").arg(b + 1));
            if (!went_on) break;
        }
        for (int b : banks) {
            if (!went_on) break;
            went_on = command(QStringLiteral("PC ") + bank_letter(b) +
                                  QString::number(s.priority_channel[b]),
                              0.2, QStringLiteral("the priority channel of bank %1").arg(b + 1));
        }
    }
    if (went_on && is_read() && ctl_.kinds[index_of(DataKind::Frequencies)]) {
        set_status(QStringLiteral("Reading Prio Channels"));
        stop_report_.begin(QStringLiteral("the priority channel read"),
                           QStringLiteral("the priority channel of bank 1"));
        for (int b = 0; b < 10 && went_on; ++b) {
            if (stopped()) {
                went_on = false;
                break;
            }
            replies.send(QStringLiteral("PC ") + bank_letter(b));
            went_on = pause(0.1);
            // A late reply belongs to this bank, not to the next query.
            QString reply = replies.take();
            if (went_on) replies.await(reply, 1, kLateReplyLimit, stop_test);
            went_on = went_on && !stopped() && !replies.silent();
            if (!went_on) break;
            if (const auto p = parse_priority_reply(reply, b)) s.priority_channel[b] = *p;
            stop_report_.done(QStringLiteral("the priority channel of bank %1").arg(b + 1));
        }
    }
    // The last command is answered too.
    if (went_on) went_on = replies.await_last(stop_test) && !stopped();
    port_->input();
    if (went_on) return true;
    if (stopped()) {
        set_status(stop_report_.ended());
    } else {
        timed_out();
    }
    return false;
}

void TransferEngine::tell_replaced_codes(bool status_line) {
    if (replaced_codes_.empty()) return;
    const ScannerModel& model = state().model;
    QStringList channels, banks;
    QString list;
    constexpr std::size_t kNamed = 20;
    for (std::size_t i = 0; i < replaced_codes_.size(); ++i) {
        const DefaultSent& d = replaced_codes_[i];
        const QString number = QString::number(d.number);
        QStringList& places = d.bank ? banks : channels;
        if (!places.contains(number)) places << number;
        if (i < kNamed)
            list += line_end() + (d.bank ? QStringLiteral("Bank ") : QStringLiteral("Channel ")) +
                    number + QStringLiteral(", ") + d.setting + QStringLiteral(": ") + d.stored +
                    QStringLiteral(" sent as ") + d.sent;
    }
    if (replaced_codes_.size() > kNamed)
        list += line_end() + QStringLiteral("and %1 more.").arg(replaced_codes_.size() - kNamed);
    if (status_line) {
        QStringList places;
        if (!channels.isEmpty()) places << QStringLiteral("channel ") + channels.join(QStringLiteral(", "));
        if (!banks.isEmpty()) places << QStringLiteral("bank ") + banks.join(QStringLiteral(", "));
        set_status(QStringLiteral("Values ") + not_available_text(model) +
                   QStringLiteral(" sent as defaults: ") + places.join(QStringLiteral(", ")));
    }
    msgbox(QStringLiteral("These values are ") + not_available_text(model) +
               QStringLiteral(": the scanner got the default in their place, and the table keeps "
                              "them as they are.") +
               line_end() + list,
           Buttons::Ok, Icon::Exclamation);
    replaced_codes_.clear();
}

// ---- Delete Bank

void TransferEngine::delete_bank() {
    if (busy()) return;
    const QScopedValueRollback deleting(starting_, true);
    TransferForm& f = form();
    f.stop_flag = 0;
    const bool found =
        scanner_answers(no_scanner(QStringLiteral("baudrate/comport is in remote mode")));
    // STOP while the scanner was checked: nothing is deleted.
    if (stopped()) {
        if (ctl_.range_option == 1 && combo_bank() >= 0)
            stopped_before(channel_part(100 * combo_bank() + 1));
        return;
    }
    if (!found) return;
    if (ctl_.range_option == 1 && combo_bank() < 0) {
        msgbox(select_which("bank", "delete"));
        return;
    }
    if (ctl_.range_option != 1) return;
    // Its own range: the range of the options stays as it is.
    const int b = combo_bank();
    const int first = 100 * b + 1;
    const int last = first + 99;
    if (cfg().expert != 1) {
        const QString question =
            QStringLiteral("You selected to delete all data in bank %1.").arg(b + 1) + line_end() +
            QStringLiteral("%1 / %2").arg(first).arg(last) + line_end() +
            QStringLiteral("Are you sure?");
        if (ask_before_change(question, Buttons::YesNo, Icon::Critical) != Answer::Yes) return;
    }
    port_->set_rthreshold(0);
    set_busy(true);
    ctl_.running = true;
    // No other transfer can start meanwhile: its buttons are disabled.
    lock_options();
    deleting_ = true;
    stop_report_.begin(QStringLiteral("the bank deletion"), channel_part(first));
    // Each delete is answered with a line, in order: the lines counted tell
    // how far the scanner has deleted. One that has answered nothing for a
    // while is gone, and the deletion ends there.
    ReplyCount replies(*port_);
    bool silent = false;
    for (int c = first; c <= last; ++c) {
        // STOP ends the deletion: the channels not yet deleted stay.
        if (!pause(0.2)) break;
        replies.take();
        silent = replies.silent();
        if (silent) break;
        set_status(QStringLiteral("Delete Channel %1").arg(c));
        ctl_.channel = QString::number(c);
        set_progress(c, first, last);
        changed();
        replies.send(delete_command(c));
        stop_report_.done(channel_part(c));
    }
    // The last delete is answered too, or the scanner went silent.
    if (!silent && !stopped()) silent = !replies.await_last([this] { return stopped(); });
    if (silent && !stopped()) {
        const int answered = first + replies.answered() - 1;
        set_busy(false);
        timed_out(answered >= first ? QStringLiteral("Last delete answered: channel %1.").arg(answered)
                                    : QStringLiteral("No delete was answered."));
        ctl_.channel = QStringLiteral("0");
        ctl_.progress = 0;
        changed();
        return;
    }
    deleting_ = false;
    port_->input();
    f.replybuf.clear();
    if (stopped())
        ctl_.status = stop_report_.ended();
    else
        ctl_.status.clear();
    ctl_.channel = QStringLiteral("0");
    ctl_.progress = 0;
    ctl_.running = false;
    offer_options();
    changed();
    set_busy(false);
}

}  // namespace kyv
