#include "link/transferengine.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

#include "link/channelwrite.h"
#include "link/protocol.h"
#include "memory/cellcodes.h"
#include "memory/helpers.h"
#include "memory/listmessage.h"
#include "memory/tables.h"
#include "platform/clock.h"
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

constexpr int kStepMs = 1000;  // the step pause as laid out, before the delay bar moves
constexpr int kEndMs = 1;
// The watchdog: the time-out of a channel that ends the transfer, and the
// pause after each CR of the wake-up.
constexpr int kWatchdogLimit = 10;
constexpr double kWakeUpPause = 0.2;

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


// What the give-up of the channel watchdog names: "No reply to "MA201": the
// tenth time-out of channel 201."
QString watchdog_text(const QString& command, int channel) {
    return QStringLiteral("No reply to \"%1\": the tenth time-out of channel %2.")
        .arg(command)
        .arg(channel);
}

// What the reply awaited in `commstate` (2..7) reads, for the user ("Mode").
QString read_state_caption(int commstate) {
    for (const ChannelField& cf : kChannelFields)
        if (cf.read_state == commstate && cf.read_command) return QString::fromLatin1(cf.caption);
    return {};
}

// The blank channel the clearing leaves: field 0 and fields 2..12 a blank,
// the frequency "Empty".
ChannelFields blank_channel() {
    ChannelFields ch;
    ch.fill(QStringLiteral(" "));
    ch[fld::kFreq] = QStringLiteral("Empty");
    return ch;
}

}  // namespace

QString kind_caption(DataKind kind) {
    switch (kind) {
        case DataKind::Frequencies:
            return QStringLiteral("Frequencies");
        case DataKind::TrunkIds:
            return QStringLiteral("Trunk Id's");
        case DataKind::SearchEvents:
            return QStringLiteral("Search Events");
        case DataKind::TrunkBankSettings:
            return QStringLiteral("Trunk Bank Settings");
    }
    return {};
}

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
    : QObject(parent), mode_(mode), port_(make_serial_port()), talk_(*port_), step_ms_(kStepMs) {
    timer3_ = make_timer(kEndMs);
    timer3_->on_timer = [this] { end_of_transfer(); };
    // The opening read runs from the window's events, once it is shown.
    opening_timer_ = make_timer(kEndMs);
    opening_timer_->on_timer = [this] { opening_read(); };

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

void TransferEngine::install_stop_hook(std::function<void()> hook) {
    stop_hooks_.push_back(std::move(hook));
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

bool TransferEngine::pause_from(double since, double seconds) {
    const double left = since + seconds - clock().now();
    if (left > 0) pump_wait_for(left, [this] { return closing(); });
    return !closing();
}

bool TransferEngine::pause_until(double when) {
    const double left = when - clock().now();
    if (left > 0) pump_wait_for(left, [this] { return stopped(); });
    return !stopped();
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
    // The opening read runs once in the window's life.
    if (opening_ended_) return;
    if (is_read()) {
        ctl_.combo_items = read_combo_items();
        ctl_.combo_index = -1;
        s.tags_read = 0;
        form().tags_taken.fill(false);
        changed();
        set_busy(true);
    } else {
        for (int b = 0; b < 10; ++b)
            form().bank_marks[b] = bank_has_data(b).value_or(0) == 1 ? QStringLiteral(" ")
                                                                     : QStringLiteral("  -  EMPTY");
        ctl_.combo_items = send_combo_items();
        ctl_.combo_index = -1;
        changed();
    }
    opening_ = true;
    opening_timer_->set_enabled(true);
}

void TransferEngine::query_unload() {
    closing_ = true;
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
    step_ms_ = value;
    cfg().delay1 = static_cast<i16>(value);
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
    running_kind_ = kind;
    if (starters[index_of(kind)]) starters[index_of(kind)]();
}

void TransferEngine::kind_done(DataKind kind) {
    if (const auto next = next_kind(kind)) {
        start_kind(*next);
    } else {
        running_kind_.reset();
        timer3_->set_enabled(true);
    }
}

QString TransferEngine::kinds_not_run() const {
    if (!running_kind_) return {};
    QStringList names;
    for (auto k = next_kind(running_kind_); k; k = next_kind(k)) names << kind_caption(*k);
    if (names.isEmpty()) return {};
    return (is_read() ? QStringLiteral("Not read: ") : QStringLiteral("Not sent: ")) +
           names.join(QStringLiteral(", ")) + u'.';
}

// ---- Read Data and Send Data

bool TransferEngine::scanner_answers(const QString& refusal) {
    TransferForm& f = form();
    f.scanner_found = static_cast<i16>(identify_scanner(talk_, [this] { return stopped(); }));
    if (f.scanner_found == 1) return true;
    // STOP during the check is no missing scanner.
    if (stopped()) return false;
    msgbox(refusal, Buttons::Ok, Icon::Critical);
    return false;
}

bool TransferEngine::kinds_talk() const {
    return busy_check_ && busy_check_();
}

bool TransferEngine::busy() const {
    return starting_ || opening_ || kinds_talk();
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
    not_read_.clear();
    not_sent_.clear();
    running_kind_.reset();
    ended_on_timeout_ = false;
    ++transfers_;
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
    // The channels of the range are cleared as the read reaches them (not
    // before its first command), so that a read that ends early leaves the
    // channels it did not reach as they were.
    clear_as_read_ = !ctl_.merge && (ctl_.range_option == 0 || ctl_.range_option == 1);
    priority_read_ = -1;
    channels_read_to_ = 0;
    if (ctl_.range_option == 0) {
        s.single_bank_read = 0;
    } else if (ctl_.range_option == 1) {
        const int b = combo_bank();
        s.single_bank_read = 1;
        set_status(QStringLiteral("Reading priority channel"));
        const QString query = QStringLiteral("PC ") + bank_letter(b);
        const Exchange ex = talk_.ask(query, [this] { return stopped(); });
        const auto p = ex.answered() ? parse_priority_reply(ex.reply, b) : std::nullopt;
        if (p) {
            s.priority_channel[b] = *p;
            priority_read_ = b;
        } else if (ex.no_value() || ex.answered())
            not_read_.add(QStringLiteral("bank %1").arg(b + 1), {QStringLiteral("priority channel")});
        pause(0.1);
        // STOP ends the read before any channel is read (the priority
        // channel read is named with it).
        if (stopped() && ex.end != Exchange::End::PortClosed) {
            if (f.range_start > f.range_end) std::swap(f.range_start, f.range_end);
            stop_report_.begin(QStringLiteral("the channel read"), channel_part(f.range_start + 1));
            set_status(channel_read_stop_text());
            return;
        }
        if (!ex.answered() && !ex.no_value()) {
            if (!closing()) {
                lock_options();
                exchange_failed(ex);
            }
            return;
        }
    } else {
        s.single_bank_read = 0;
        take_range_boxes();
    }
    if (f.range_start > f.range_end) std::swap(f.range_start, f.range_end);

    lock_options();
    port_->input();
    f.replybuf.clear();
    f.retry_count = 0;
    f.commstate = cs::kReadFreq;
    f.current_channel = static_cast<i16>(f.range_start + 1);
    rxdat_.open(program_file(QStringLiteral("rxdat.txt")));
    channel_read_ = true;
    stop_report_.begin(QStringLiteral("the channel read"), channel_part(f.current_channel));
    set_channel(channel_display(f.current_channel));
    read_channels();
}

void TransferEngine::read_channels() {
    TransferForm& f = form();
    // The port is listened to for the whole read, not anew for each reply.
    SerialPort::InputWatch watch(*port_);
    bool first = true;
    while (f.current_channel <= f.range_end) {
        // STOP waited for the channel before.
        if (stopped()) {
            end_channel_read();
            if (!closing()) stop();
            return;
        }
        if (!first) {
            set_channel(channel_display(f.current_channel));
            log_rx({QStringLiteral("MA") + channel_display(f.current_channel) + u' ' +
                    QString::number(state().current_bank)});
        }
        first = false;
        if (!read_channel()) return;
        ++f.current_channel;
    }
    if (stopped()) {
        end_channel_read();
        if (!closing()) stop();
        return;
    }
    channel_read_ = false;
    port_->set_rthreshold(0);
    ctl_.progress = 0;
    changed();
    kind_done(DataKind::Frequencies);
}

bool TransferEngine::read_channel() {
    State& s = state();
    TransferForm& f = form();
    const ChannelPosition pos = channel_position(f.current_channel);
    // Inside the channel STOP waits for its last reply: only the closing
    // window ends a wait.
    const auto closing_test = [this] { return closing(); };
    // The fields whose reply held no value.
    QStringList unread;
    // The channel from its first command, again after each time-out of the
    // watchdog.
    for (bool again = true; again;) {
        again = false;
        if (pos.bank <= 12 && pos.slot <= 111)
            read_fields_ = clear_as_read_ ? blank_channel() : s.memdata[pos.bank][pos.slot];
        unread.clear();
        f.commstate = cs::kReadFreq;
        for (;;) {
            const QString command = channel_read_command(f.commstate, f.current_channel);
            const Exchange ex =
                talk_.ask(command, closing_test, Conversation::Resend::OnError);
            const double replied = clock().now();
            if (ex.end == Exchange::End::Unanswered) {
                if (!watchdog(command)) return false;
                again = true;
                break;
            }
            if (!ex.answered() && !ex.no_value()) {
                exchange_failed(ex);
                return false;
            }
            const int st = f.commstate;
            if (ex.no_value()) {
                // The field keeps its value; without the channel's record
                // nothing of it is read.
                set_state_text(QStringLiteral("???"));
                if (st == cs::kReadFreq) {
                    not_read_.add(channel_part(f.current_channel), {QStringLiteral("the channel")});
                    f.retry_count = 0;
                    f.commstate = cs::kReadFreq;
                    return true;
                }
                unread << read_state_caption(st);
                // A channel cleared as it is read keeps this field.
                if (clear_as_read_ && pos.bank <= 12 && pos.slot <= 111)
                    for (const ChannelField& cf : kChannelFields)
                        if (cf.read_state == st && cf.read_command && cf.field < kFieldCount)
                            read_fields_[static_cast<std::size_t>(cf.field)] =
                                s.memdata[pos.bank][pos.slot][static_cast<std::size_t>(cf.field)];
            } else {
                f.replybuf = ex.reply;
                const QStringList log = parse_reply();
                const QString reply = std::exchange(f.replybuf, QString());
                // The state the reply came in.
                set_state_text(QString::number(st));
                progress(reply);
                log_rx(log);
            }
            if (st == cs::kReadTone) break;
            // An empty channel goes on with "CS" alone.
            f.commstate = f.commstate == cs::kChanEmpty ? cs::kReadTone : st + 1;
            if (!pause_from(replied, step_ms_ / 1000.0)) return false;
        }
    }
    // Every reply of the channel is in: it goes into the table whole (a
    // channel cleared as it is read without its comment; the bank's slot 0
    // with its first channel).
    if (pos.bank <= 12 && pos.slot <= 111) {
        s.memdata[pos.bank][pos.slot] = read_fields_;
        if (clear_as_read_) {
            s.memcomment[pos.bank][pos.slot] = QStringLiteral(" ");
            if (pos.slot == 1) {
                s.memdata[pos.bank][0] = blank_channel();
                s.memcomment[pos.bank][0] = QStringLiteral(" ");
            }
        }
    }
    not_read_.add(channel_part(f.current_channel), unread);
    stop_report_.done(channel_part(f.current_channel));
    channels_read_to_ = f.current_channel;
    f.retry_count = 0;
    f.commstate = cs::kReadFreq;
    return true;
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

void TransferEngine::exchange_failed(const Exchange& ex) {
    TransferForm& f = form();
    // The window closes, or STOP has ended the transfer and said so.
    if (closing() || ex.end == Exchange::End::Stopped) return;
    auto failure = exchange_failure(ex);
    if (!failure) return;
    // STOP waited for a channel that the scanner no longer answers: the
    // channel read stops now, the channel as it was.
    if (channel_read_ && stopped() && ex.end == Exchange::End::Unanswered) {
        end_channel_read();
        stop();
        return;
    }
    // A channel being sent may have taken some of its commands: it is
    // named. One being read is left as it was.
    if (channel_send_ && channel_open_) failure->details << incomplete_channel_text(f.current_channel);
    end_on_failure(*failure);
}

bool TransferEngine::watchdog(const QString& command) {
    TransferForm& f = form();
    if (closing()) return false;
    // STOP waits for a channel being read: the scanner no longer answers
    // it, so the read stops now, the channel as it was.
    if (channel_read_ && stopped()) {
        end_channel_read();
        stop();
        return false;
    }
    ++f.retry_count;
    set_state_text(QString::number(f.retry_count));
    if (f.retry_count > 2) progress(QStringLiteral("Error: retrycount: ") + QString::number(f.retry_count));
    if (f.retry_count >= kWatchdogLimit) {
        ExchangeFailure failure{comm_timeout_text(), QStringLiteral("Error"),
                                {watchdog_text(command, f.current_channel)}};
        if (channel_send_ && channel_open_)
            failure.details << incomplete_channel_text(f.current_channel);
        end_on_failure(failure);
        return false;
    }
    wake_up();
    return !closing();
}

void TransferEngine::wake_up() {
    for (int k = 0; k < 2; ++k) {
        send_command(*port_, QString());
        pump_wait_for(kWakeUpPause, [this] { return closing(); });
    }
    if (port_->is_open()) port_->input();
    talk_.reset();
}

bool TransferEngine::finish_channel_first() {
    TransferForm& f = form();
    if (unloaded_) return false;
    if (channel_read_) {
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
    // A trunk type sent is a change on the scanner too, also before the
    // first channel.
    const QString types = types_sent_text();
    set_status(types.isEmpty() ? stop_report_.ended() : stop_report_.ended() + QStringLiteral("; ") + types);
}

void TransferEngine::end_channel_read() {
    if (!channel_read_) return;
    channel_read_ = false;
    set_status(channel_read_stop_text());
}

namespace {

// Channels `first` to `last`: "channel 201", "channels 201–210" (`word`
// false: "201", "201–210").
QString channel_span(int first, int last, bool word = true) {
    const QString numbers = first == last ? QString::number(first)
                                          : QString::number(first) + QChar(0x2013) +
                                                QString::number(last);
    if (!word) return numbers;
    return (first == last ? QStringLiteral("channel ") : QStringLiteral("channels ")) + numbers;
}

}  // namespace

QString TransferEngine::channel_read_summary() const {
    const TransferForm& f = form();
    const int first = f.range_start + 1;
    const int last = f.range_end;
    QStringList read;
    if (priority_read_ >= 0)
        read << QStringLiteral("the priority channel of bank %1").arg(priority_read_ + 1);
    if (channels_read_to_ >= first) read << channel_span(first, channels_read_to_);
    QString text;
    if (!read.isEmpty()) text = read.join(QStringLiteral(" and ")) + QStringLiteral(" read");
    const int kept_from = std::max(first, channels_read_to_ + 1);
    if (kept_from <= last) {
        if (!text.isEmpty()) text += QStringLiteral("; ");
        text += channel_span(kept_from, last, channels_read_to_ < first) +
                (kept_from == last ? QStringLiteral(" kept as it was")
                                   : QStringLiteral(" kept as they were"));
    }
    return text;
}

QString TransferEngine::channel_read_stop_text() const {
    return stop_report_.ended() + QStringLiteral(": ") + channel_read_summary();
}

void TransferEngine::reopen_port() {
    port_->close();
    port_->open();
    talk_.reset();
}

void TransferEngine::end_on_failure(ExchangeFailure failure) {
    // A channel read names what it has read and what it has left as it was.
    if (channel_read_) {
        QString summary = channel_read_summary();
        if (!summary.isEmpty()) failure.details << summary.left(1).toUpper() + summary.mid(1) + u'.';
    }
    // An upload names the trunk types it has changed.
    if (channel_send_)
        if (const QString types = types_sent_text(); !types.isEmpty())
            failure.details << types.left(1).toUpper() + types.mid(1) + u'.';
    // The read, upload or deletion ends here, without a word of STOP.
    channel_read_ = false;
    channel_send_ = channel_open_ = finish_send_ = false;
    deleting_ = false;
    ended_on_timeout_ = true;
    if (const QString not_run = kinds_not_run(); !not_run.isEmpty()) failure.details << not_run;
    running_kind_.reset();
    set_status(failure.status());
    port_->close();
    // The transfer has ended (the options usable again) before its message
    // shows: the focus goes on from STOP while the message is up, and comes
    // back from it once, where the user goes on.
    const bool open = halt();
    msgbox(failure.message(line_end()), Buttons::Ok, Icon::None, failure.title);
    if (open) tell_after_stop();
}

void TransferEngine::stop_all_timers() {
    for (QObject* o : children())
        if (auto* t = qobject_cast<Timer*>(o)) t->set_enabled(false);
}

void TransferEngine::stop() {
    if (finish_channel_first()) return;
    if (halt()) tell_after_stop();
}

bool TransferEngine::halt() {
    // Nothing of the channels to finish: STOP ends them at once.
    if (channel_read_ || channel_send_ || deleting_) set_status(stop_report_.finishing());
    end_channel_read();
    end_channel_send();
    TransferForm& f = form();
    f.stop_flag = 1;
    f.retry_count = 0;
    set_busy(false);
    port_->set_rthreshold(0);
    txlog_.close();
    for (const auto& hook : stop_hooks_) hook();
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
    if (unloaded_) return false;
    reopen_port();
    return true;
}

void TransferEngine::tell_after_stop() {
    // The channels sent before the stop that got a default in place of a
    // value the scanner does not take are named, as at the end of a send,
    // and so are the banks whose trunk type was not sent; the status line
    // keeps what STOP says.
    tell_replaced_codes(false);
    tell_types_not_sent(false);
    tell_not_done(false);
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
    QString replies;
    const auto stop_test = [this] { return stopped(); };
    for (const auto& [word, active] : {std::pair{"SB ", &s.scan_bank_active},
                                        std::pair{"CB ", &s.search_bank_active}}) {
        const QString letters = active_bank_letters(*active);
        if (letters.isEmpty()) continue;
        const QString command = QLatin1String(word) + letters;
        const Exchange ex = talk_.ask(command, stop_test);
        replies += ex.reply;
        if (ex.end == Exchange::End::Stopped || closing()) return;
        if (ex.no_value()) {
            not_sent_ << command;
        } else if (!ex.answered()) {
            lock_options();
            exchange_failed(ex);
            return;
        }
    }
    pause(0.5);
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
    // STOP pressed while the active banks went out ends the upload here, and
    // so does a scanner that did not answer them.
    if (stopped()) {
        if (!ended_on_timeout_) stopped_before(channel_part(f.range_start + 1));
        return;
    }
    if (!port_->is_open()) port_->open();
    f.commstate = cs::kSendFreq;
    f.replybuf.clear();
    f.retry_count = 0;
    f.current_channel = f.range_start;
    channel_send_ = true;
    channel_open_ = finish_send_ = false;
    stop_report_.begin(QStringLiteral("the channel upload"), channel_part(f.range_start + 1));
    set_busy(true);
    // The leave key twice, on every model; STOP in the first pause sends
    // no second one.
    const auto stop_test = [this] { return stopped(); };
    for (int k = 0; k < 2; ++k) {
        // A key is pressed once: when its reply is lost, the display tells
        // where the scanner is.
        const QString key = QString::fromLatin1(kLeaveKey250);
        const double at = clock().now();
        const Exchange ex = talk_.press(key, stop_test);
        if (!ex.answered()) {
            exchange_failed(ex);
            return;
        }
        if (!pause_until(at + step_ms_ / 1000.0)) return;
    }
    f.replybuf.clear();
    txlog_.close();
    txlog_.open(program_file(QStringLiteral("txlog.txt")));
    replaced_codes_.clear();
    types_sent_.clear();
    send_channels();
}

void TransferEngine::send_channels() {
    TransferForm& f = form();
    // The port is listened to for the whole upload, not anew for each reply.
    SerialPort::InputWatch watch(*port_);
    for (;;) {
        // STOP during any pause of the upload ends it quietly.
        if (stopped()) return;
        if (f.current_channel >= f.range_end) {
            ++f.current_channel;
            channel_send_ = false;
            port_->set_rthreshold(0);
            kind_done(DataKind::Frequencies);
            return;
        }
        if (!send_channel()) return;
        // STOP waited for this channel.
        if (finish_send_) {
            end_channel_send();
            stop();
            return;
        }
        pause(f.pause_secs);
        f.replybuf.clear();
    }
}

TransferEngine::Sent TransferEngine::upload_exchange(const QString& command,
                                                     const std::function<bool()>& stop,
                                                     double* replied, bool* taken) {
    const Exchange ex = talk_.ask(command, stop, Conversation::Resend::OnError);
    if (replied) *replied = clock().now();
    if (taken) *taken = ex.answered();
    set_state_text(ex.no_value() ? QStringLiteral("???") : QString::number(form().commstate));
    if (ex.answered()) return Sent::Done;
    if (ex.no_value()) {
        not_sent_ << QStringLiteral("channel %1 \"%2\"").arg(form().current_channel).arg(command);
        return Sent::Done;
    }
    if (ex.end == Exchange::End::Unanswered) return Sent::TimedOut;
    exchange_failed(ex);
    return Sent::Ended;
}

bool TransferEngine::send_channel() {
    State& s = state();
    TransferForm& f = form();
    ++f.current_channel;
    const int ts = (f.current_channel - 1) % 100;
    const ChannelPosition pos = channel_position(f.current_channel);
    f.chan_bank = static_cast<i16>(pos.bank);
    f.chan_slot = static_cast<i16>(pos.slot);
    const int b = pos.bank;
    const auto stop_test = [this] { return stopped(); };
    // The channel from its first command, and again so after each time-out
    // of the watchdog (which has woken the scanner): its trunk type change,
    // its "MA", every pause, then its "PM" and write steps.
    bool logged = false;
    for (;;) {
        f.commstate = cs::kSendFreq;
        // The pauses before the channel's "PM" run from the last command
        // sent ("TR", "MA"), or from the channel before (or the wake-up).
        double since = clock().now();
        // The commands before the channel's "PM": STOP ends the upload
        // quietly.
        Sent before = Sent::Done;
        QString missed;
        const auto scanner_type = scanner_trunk_type(b);
        if (ts == 0 && b <= 9 && f.bank_has_trunk[b] == 1 && s.cfg.keep_scanner_trunk_type == 0) {
            // A bank whose type the scanner did not tell keeps the scanner's
            // own, whatever it is.
            if (!scanner_type) {
                if (trunk_change_command(b, s.trunk_type[b])) trunk_type_not_sent(b);
            } else if (*scanner_type != s.trunk_type[b]) {
                progress(QStringLiteral("setting trunktype required.. please wait.."));
                if (const auto tr = trunk_change_command(b, s.trunk_type[b])) {
                    // The change counts as made from the moment it goes out:
                    // STOP names it.
                    note_trunk_type_sent(b, *tr);
                    since = clock().now();
                    missed = *tr;
                    bool taken = false;
                    before = upload_exchange(*tr, stop_test, nullptr, &taken);
                    // Refused, it changed nothing; cut short by STOP, it
                    // reached the scanner all the same.
                    if (before == Sent::Done && !taken)
                        types_sent_.pop_back();
                    else if (taken || (before == Sent::Ended && stopped()))
                        set_scanner_trunk_type(b, s.trunk_type[b]);
                }
                if (before == Sent::Done && !pause_until(since + 0.1)) return false;
            }
        }
        if (before == Sent::Done && ts == 0 && f.current_channel < 1000) {
            since = clock().now();
            missed = QStringLiteral("MA") + channel_text(f.current_channel);
            before = upload_exchange(missed, stop_test);
        }
        if (before == Sent::Ended) return false;
        if (before == Sent::TimedOut) {
            if (stopped() || !watchdog(missed)) return false;
            continue;
        }
        if (!pause_until(since + step_ms_ / 1000.0)) return false;
        f.replybuf.clear();

        const auto& fields = s.memdata[pos.bank][pos.slot];
        auto field = frequency_field(fields[fld::kFreq]);
        const bool not8 = !field;
        if (not8) field = QString::fromLatin1(kEmptyFrequency);
        const bool empty = *field == QLatin1String(kEmptyFrequency);
        const QString command =
            pm_command(f.current_channel, fields[fld::kTrunk] == QLatin1String("1"), *field);
        if (!pause(step_ms_ / 1000.0)) return false;
        // From its first "PM" on, the channel is finished whatever comes;
        // only the closing window ends its waits.
        channel_open_ = true;
        f.commstate = empty ? cs::kSendDone : cs::kSendFreq;
        double replied = 0;
        bool pm_taken = false;
        const Sent pm = upload_exchange(command, [this] { return closing(); }, &replied, &pm_taken);
        if (!logged) {
            // The log tells what went out.
            logged = true;
            if (not8) log_tx(not8_log_line(QStringLiteral("senddata"), pos.bank, pos.slot));
            log_tx(upload_log_line(f.current_channel, command, b <= 9 ? f.bank_has_trunk[b] : 0,
                                   s.trunk_type[std::min(b, 10)],
                                   scanner_type.value_or(QString())));
            progress(command);
            set_channel(QString::number(f.current_channel));
        }
        if (pm == Sent::Ended) return false;
        missed = command;
        Sent steps = pm;
        // The write steps go to the channel its "PM" selected: after a "PM"
        // the scanner refused they would change the channel selected before
        // (named with the "PM", the channel is not sent).
        if (pm == Sent::Done && !empty && pm_taken) steps = write_steps(replied, missed);
        if (steps == Sent::Ended) return false;
        if (steps == Sent::TimedOut) {
            if (!watchdog(missed)) return false;
            continue;
        }
        break;
    }
    f.commstate = cs::kSendDone;
    f.retry_count = 0;
    channel_open_ = false;
    stop_report_.done(channel_part(f.current_channel));
    return true;
}

void TransferEngine::note_trunk_type_sent(int bank, const QString& command) {
    std::erase_if(types_sent_, [bank](const auto& t) { return t.first == bank; });
    types_sent_.emplace_back(bank, command);
}

QString TransferEngine::types_sent_text() const {
    return trunk_types_sent_text(types_sent_);
}

TransferEngine::Sent TransferEngine::write_steps(double since, QString& missed) {
    State& s = state();
    TransferForm& f = form();
    const auto closing_test = [this] { return closing(); };
    for (int k = 0; k < kWriteSteps; ++k) {
        const auto& fields = s.memdata[f.chan_bank][f.chan_slot];
        const auto command = write_step_command(k, f.current_channel, fields, s.model);
        const auto field = write_step_field(s.model.family(), k);
        const QString value = field ? fields[static_cast<std::size_t>(*field)] : QString();
        if (field && replaced_on_send(*field, value, s.model))
            note_default_sent(
                {false, f.current_channel, QString::fromLatin1(channel_field(*field).caption),
                 code_text(*field, value),
                 code_text(*field, QString::fromLatin1(channel_field(*field).default_code))});
        // A code outside its table is logged and passed over at once.
        if (!command) {
            log_tx(skipped_step_log_line(k, value, f.chan_bank, f.chan_slot));
            continue;
        }
        if (!pause_from(since, step_ms_ / 1000.0)) return Sent::Ended;
        f.commstate = cs::kSendStep + k;
        if (k == 1 && !frequency_field(fields[fld::kFreq]))
            log_tx(not8_log_line(QStringLiteral("timer 4"), f.chan_bank, f.chan_slot));
        const Sent sent = upload_exchange(*command, closing_test, &since);
        if (sent != Sent::Done) {
            missed = *command;
            return sent;
        }
    }
    return Sent::Done;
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
    tell_not_done();
    if (on_unload) {
        on_unload();  // the window closes, which unloads this engine
    } else {
        query_unload();
        unload();
    }
}

void TransferEngine::note_default_sent(const DefaultSent& sent) {
    // A step sent again is named once.
    if (std::find(replaced_codes_.begin(), replaced_codes_.end(), sent) == replaced_codes_.end())
        replaced_codes_.push_back(sent);
}

bool TransferEngine::closing_commands() {
    State& s = state();
    const auto stop_test = [this] { return stopped(); };
    // Set when an exchange failed (the transfer has ended with its message).
    bool failed = false;
    // Each command waits for its reply, which `take` stores (the part is
    // then done, whatever comes after), then `seconds` (STOP ends the
    // wait); false when STOP came or the exchange failed. A reply without a
    // value is named at the end.
    const auto command = [&](const QString& text, double seconds, const QString& part,
                             const std::function<bool(const QString&)>& take) {
        if (stopped()) return false;
        const Exchange ex = talk_.ask(text, stop_test);
        if (ex.answered() && take(ex.reply)) {
            stop_report_.done(part);
        } else if (ex.answered() || ex.no_value()) {
            if (is_read())
                not_read_.add(part.mid(part.indexOf(QLatin1String("bank "))),
                              {QStringLiteral("priority channel")});
            else
                not_sent_ << u'"' + text + u'"';
        } else {
            failed = ex.end != Exchange::End::Stopped && !closing();
            exchange_failed(ex);
            return false;
        }
        return pause(seconds);
    };
    const auto sent = [](const QString&) { return true; };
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
                              delay1_secs(), QStringLiteral("the bank tag of bank %1").arg(b + 1),
                              sent);
            if (!went_on) break;
        }
        for (int b : banks) {
            if (!went_on) break;
            went_on = command(QStringLiteral("PC ") + bank_letter(b) +
                                  QString::number(s.priority_channel[b]),
                              0.2, QStringLiteral("the priority channel of bank %1").arg(b + 1),
                              sent);
        }
    }
    if (went_on && is_read() && ctl_.kinds[index_of(DataKind::Frequencies)]) {
        set_status(QStringLiteral("Reading Prio Channels"));
        stop_report_.begin(QStringLiteral("the priority channel read"),
                           QStringLiteral("the priority channel of bank 1"));
        for (int b = 0; b < 10 && went_on; ++b) {
            went_on = command(QStringLiteral("PC ") + bank_letter(b), 0.1,
                              QStringLiteral("the priority channel of bank %1").arg(b + 1),
                              [&](const QString& reply) {
                                  const auto p = parse_priority_reply(reply, b);
                                  if (p) s.priority_channel[b] = *p;
                                  return p.has_value();
                              });
        }
    }
    port_->input();
    if (went_on) return true;
    if (closing() || failed) return false;
    set_status(stop_report_.ended());
    return false;
}

void TransferEngine::tell_not_done(bool status_line) {
    const bool any = !not_read_.empty() || !not_sent_.isEmpty();
    if (!not_read_.empty()) {
        const QString text = not_read_.text(QStringLiteral("Values"));
        if (status_line) set_status(text);
        msgbox(text, Buttons::Ok, Icon::Exclamation);
    }
    if (!not_sent_.isEmpty()) {
        const QString text = not_sent_text(QStringLiteral("Values"), not_sent_);
        if (status_line) set_status(text);
        msgbox(text, Buttons::Ok, Icon::Exclamation);
    }
    if (any) {
        not_read_.clear();
        not_sent_.clear();
    }
}

void TransferEngine::tell_replaced_codes(bool status_line) {
    if (replaced_codes_.empty()) return;
    const ScannerModel& model = state().model;
    QStringList channels, banks, items;
    for (const DefaultSent& d : replaced_codes_) {
        const QString number = QString::number(d.number);
        QStringList& places = d.bank ? banks : channels;
        if (!places.contains(number)) places << number;
        items << (d.bank ? QStringLiteral("Bank ") : QStringLiteral("Channel ")) + number +
                     QStringLiteral(", ") + d.setting + QStringLiteral(": ") + d.stored +
                     QStringLiteral(" sent as ") + d.sent;
    }
    if (status_line) {
        QStringList places;
        if (!channels.isEmpty()) places << QStringLiteral("channel ") + channels.join(QStringLiteral(", "));
        if (!banks.isEmpty()) places << QStringLiteral("bank ") + banks.join(QStringLiteral(", "));
        set_status(QStringLiteral("Values ") + not_available_text(model) +
                   QStringLiteral(" sent as defaults: ") + places.join(QStringLiteral(", ")));
    }
    ui().message(
        list_message(QStringLiteral("These values are ") + not_available_text(model) +
                         QStringLiteral(": the scanner got the default in their place, and "
                                        "the table keeps them as they are."),
                     items));
    replaced_codes_.clear();
}

// ---- Delete Bank

void TransferEngine::delete_bank() {
    if (busy()) return;
    const QScopedValueRollback deleting(starting_, true);
    TransferForm& f = form();
    f.stop_flag = 0;
    ended_on_timeout_ = false;
    running_kind_.reset();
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
    // Each delete waits for its reply: a scanner that leaves one unanswered
    // (also when it went again) ends the deletion there.
    int answered = first - 1;
    for (int c = first; c <= last; ++c) {
        // STOP ends the deletion: the channels not yet deleted stay.
        if (!pause(0.2)) break;
        set_status(QStringLiteral("Delete Channel %1").arg(c));
        ctl_.channel = QString::number(c);
        set_progress(c, first, last);
        changed();
        const QString command = delete_command(c);
        const Exchange ex = talk_.ask(command, [this] { return stopped(); });
        if (ex.end == Exchange::End::Stopped || closing()) break;
        // A delete the scanner did not take is named at the end.
        if (ex.no_value()) {
            not_sent_ << u'"' + command + u'"';
            continue;
        }
        if (auto failure = exchange_failure(ex); failure && !ex.answered()) {
            set_busy(false);
            failure->details << (answered >= first
                                     ? QStringLiteral("Last delete answered: channel %1.").arg(answered)
                                     : QStringLiteral("No delete was answered."));
            end_on_failure(*failure);
            ctl_.channel = QStringLiteral("0");
            ctl_.progress = 0;
            changed();
            return;
        }
        answered = c;
        stop_report_.done(channel_part(c));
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
    tell_not_done(!stopped());
}

}  // namespace kyv
