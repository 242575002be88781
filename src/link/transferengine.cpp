#include "link/transferengine.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

#include "link/channelwrite.h"
#include "link/prioritywire.h"
#include "link/protocol.h"
#include "link/stopreport.h"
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

constexpr int kStepMs = 1000;  // the step pause as laid out, before the delay bar moves
constexpr int kEndMs = 1;

std::unique_ptr<TransferForm>& form_holder() {
    static std::unique_ptr<TransferForm> f = std::make_unique<TransferForm>();
    return f;
}

double delay1_secs() {
    return cfg().delay1 / 1000.0;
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
    : QObject(parent), mode_(mode), port_(make_serial_port()), talk_(*port_), step_ms_(kStepMs) {
    timer3_ = make_timer(kEndMs);
    timer3_->on_timer = [this] { end_of_transfer(); };
    // The opening read runs from the window's events, once it is shown.
    opening_timer_ = make_timer(kEndMs);
    opening_timer_->on_timer = [this] { opening_read(); };

    // The kinds of the table, each with its work in this window.
    kinds_ = data_kinds();
    const int boxes = kinds_.empty() ? 0 : kinds_.back().kind.box + 1;
    ctl_.kinds.assign(static_cast<std::size_t>(boxes), false);
    ctl_.kinds_enabled.assign(static_cast<std::size_t>(boxes), false);
    for (const DataKindRow& row : kinds_) {
        works_.push_back(row.make ? row.make(*this, row.kind) : nullptr);
        ctl_.kinds_enabled[static_cast<std::size_t>(row.kind.box)] = works_.back() != nullptr;
    }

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
}

Timer* TransferEngine::make_timer(int interval_ms) {
    return new Timer(this, interval_ms, false);
}

KindWork* TransferEngine::work(DataKind kind) const {
    for (std::size_t i = 0; i < kinds_.size(); ++i)
        if (kinds_[i].kind == kind) return works_[i].get();
    return nullptr;
}

bool TransferEngine::kind_built(DataKind kind) const {
    return work(kind) != nullptr;
}

void TransferEngine::set_progress(int percent) {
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

void TransferEngine::set_position(const QString& text) {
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
    TransferForm& f = transfer_form();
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
    stop_requested_ = false;
    // The scanner's trunk types are known once this window has read them.
    f.types_taken.fill(false);
    f.pause_secs = open_transfer_port(talk_);
    ctl_.frame_caption = QString::fromLatin1(s.model.row().captions.transfer_frame);
    set_delay_bar(c.delay1);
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
        transfer_form().tags_taken.fill(false);
        changed();
        set_busy(true);
    } else {
        for (int b = 0; b < 10; ++b)
            transfer_form().bank_marks[b] = bank_has_data(b).value_or(0) == 1
                                                ? QStringLiteral(" ")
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
    for (const auto& w : works_)
        if (w) w->unload();
    stop_all_timers();
    set_busy(false);
    state().backup_hold = 0;
}

// ---- options

void TransferEngine::set_bank_range(int bank) {
    TransferForm& f = transfer_form();
    f.range_start = static_cast<i16>(100 * bank);
    f.range_end = static_cast<i16>(100 * bank + 100);
    f.id_start = static_cast<i16>(100 * bank);
    f.id_end = static_cast<i16>(100 * bank + 99);
    f.bank_first = f.bank_last = static_cast<i16>(bank);
    f.sel_bank = static_cast<i16>(bank + 1);
}

void TransferEngine::choose_range(int option) {
    TransferForm& f = transfer_form();
    ctl_.range_option = option;
    ctl_.delete_enabled = false;
    // The kinds that work on whole banks are offered again by "All Banks"
    // and "Single Bank:", and unticked and disabled by "Channel Range:".
    const auto whole_banks = [this](bool offered) {
        for (const DataKindRow& row : kinds_) {
            if (!row.whole_banks) continue;
            const auto box = static_cast<std::size_t>(row.kind.box);
            ctl_.kinds_enabled[box] = offered && kind_built(row.kind);
            if (!offered) ctl_.kinds[box] = false;
        }
    };
    switch (option) {
        case 0:
            ctl_.combo_enabled = false;
            ctl_.combo_index = -1;
            whole_banks(true);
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
            whole_banks(true);
            if (ctl_.combo_index >= 0) set_bank_range(ctl_.combo_index);
            break;
        case 2:
            whole_banks(false);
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
    for (const DataKindRow& row : kinds_) {
        if (row.whole_banks && ctl_.range_option == 2) continue;
        const auto box = static_cast<std::size_t>(row.kind.box);
        ctl_.kinds[box] = ctl_.kinds_enabled[box];
    }
    changed();
}

void TransferEngine::set_kind(DataKind kind, bool ticked) {
    const auto box = static_cast<std::size_t>(kind.box);
    if (box >= ctl_.kinds.size() || (ticked && !ctl_.kinds_enabled[box])) return;
    ctl_.kinds[box] = ticked;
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
    // The ticked kind with the lowest place after that of `after`.
    const auto place = [this](const DataKindRow& row) {
        return is_read() ? row.read_place : row.send_place;
    };
    const DataKindRow* from = after ? row_of(*after) : nullptr;
    const DataKindRow* next = nullptr;
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        const DataKindRow& row = kinds_[i];
        if (!works_[i] || !ctl_.kinds[static_cast<std::size_t>(row.kind.box)]) continue;
        if (from && place(row) <= place(*from)) continue;
        if (!next || place(row) < place(*next)) next = &row;
    }
    if (!next) return std::nullopt;
    return next->kind;
}

const DataKindRow* TransferEngine::row_of(DataKind kind) const {
    for (const DataKindRow& row : kinds_)
        if (row.kind == kind) return &row;
    return nullptr;
}

void TransferEngine::start_kind(DataKind kind) {
    running_kind_ = kind;
    if (KindWork* w = work(kind)) {
        if (is_read())
            w->read();
        else
            w->send();
    }
}

void TransferEngine::kind_done(DataKind kind) {
    if (const KindWork* w = work(kind)) {
        const QString done = w->done_text();
        kinds_done_ << (done.isEmpty() ? QString::fromLatin1(row_of(kind)->caption) : done);
        last_done_ = kind;
    }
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
    for (auto k = next_kind(running_kind_); k; k = next_kind(k))
        names << QString::fromLatin1(row_of(*k)->caption);
    if (names.isEmpty()) return {};
    return (is_read() ? QStringLiteral("Not read: ") : QStringLiteral("Not sent: ")) +
           names.join(QStringLiteral(", ")) + u'.';
}

// ---- Read Data and Send Data

bool TransferEngine::scanner_answers(const QString& refusal) {
    TransferForm& f = transfer_form();
    f.scanner_found = static_cast<i16>(identify_scanner(talk_, [this] { return stopped(); }));
    if (f.scanner_found == 1) return true;
    // STOP during the check is no missing scanner.
    if (stopped()) return false;
    msgbox(refusal, Buttons::Ok, Icon::Critical);
    return false;
}

bool TransferEngine::kinds_talk() const {
    for (const auto& w : works_)
        if (w && w->talking()) return true;
    return false;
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
    stop_requested_ = false;
    active_banks_sent_ = false;
    types_not_sent_.clear();
    not_read_.clear();
    not_sent_.clear();
    replaced_codes_.clear();
    priority_read_.reset();
    running_kind_.reset();
    kinds_done_.clear();
    last_done_.reset();
    end_parts_.clear();
    end_begun_ = false;
    ended_on_timeout_ = false;
    ++transfers_;
    const QString check = QStringLiteral("baudrate/comport/scanner is in remote mode");
    const auto first = next_kind(std::nullopt);
    // STOP pressed while the scanner was identified: nothing starts, and
    // the status line says so.
    const auto stopped_first = [&] {
        if (!stopped()) return false;
        if (first) {
            const DataKindRow& row = *row_of(*first);
            stopped_before(QString::fromLatin1(is_read() ? row.read_step : row.send_step));
        }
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

std::optional<ChannelRange> TransferEngine::channel_range(const char* action) {
    if (!range_chosen(action)) return std::nullopt;
    if (ctl_.range_option == 2) take_range_boxes();
    TransferForm& f = transfer_form();
    if (f.range_start > f.range_end) std::swap(f.range_start, f.range_end);
    return ChannelRange{f.range_start + 1, f.range_end};
}

BankChoice TransferEngine::bank_choice() const {
    const TransferForm& f = form();
    return {ctl_.range_option, ctl_.combo_index, f.bank_first, f.bank_last, f.id_start, f.id_end};
}

double TransferEngine::poll_pause() const {
    return delay1_secs();
}

void TransferEngine::take_range_boxes() {
    const BoxRange r = correct_range_boxes(ctl_.range_text[0], ctl_.range_text[1]);
    changed();
    transfer_form().range_start = static_cast<i16>(r.start);
    transfer_form().range_end = static_cast<i16>(r.end);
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

void TransferEngine::exchange_failed(const Exchange& ex) {
    // The window closes, or STOP has ended the transfer and said so.
    if (closing() || ex.end == Exchange::End::Stopped) return;
    auto failure = exchange_failure(ex);
    if (!failure) return;
    fail_transfer(*failure);
}

void TransferEngine::end_on_failure(const ExchangeFailure& failure) {
    // STOP has ended the transfer and said so (a kind that winds up a walk
    // or bank the loss cut short says so itself).
    if (stopped()) return;
    fail_transfer(failure);
}

void TransferEngine::progress(const QString& text) {
    if (!stopped()) set_status(text);
}

void TransferEngine::reopen_port() {
    port_->close();
    port_->open();
    talk_.reset();
}

void TransferEngine::fail_transfer(ExchangeFailure failure) {
    // The kinds name what they have read, left or changed.
    for (const auto& w : works_)
        if (w) w->failed(failure);
    // The read, upload or deletion ends here, without a word of STOP.
    deleting_ = false;
    ended_on_timeout_ = true;
    // The end of the transfer names the whole job: what the kinds did, and
    // which of its own parts were done and which kept.
    if (end_begun_) {
        const QString whole = whole_job_text(QString());
        if (whole.startsWith(QLatin1String(": "))) failure.details << as_sentence(whole.mid(2));
    }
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
    // Every kind has handed over and the end of the transfer is still to
    // come: STOP ends the transfer here, and names what it has done.
    if (timer3_->enabled()) {
        timer3_->set_enabled(false);
        if (!halt()) return;
        const DataKindRow* last = last_done_ ? row_of(*last_done_) : nullptr;
        if (last)
            set_status(
                whole_job_text(QStringLiteral("Stopped after ") +
                               QLatin1String(is_read() ? last->read_step : last->send_step)));
        tell_after_stop();
        return;
    }
    // A kind inside a part it finishes first presses STOP again once done.
    for (const auto& w : works_)
        if (w && w->finish_first()) return;
    if (halt()) tell_after_stop();
}

bool TransferEngine::halt() {
    // Nothing to finish first: STOP ends the kinds at once.
    if (deleting_) set_status(stop_report_.finishing());
    stop_requested_ = true;
    set_busy(false);
    port_->set_rthreshold(0);
    for (const auto& w : works_)
        if (w) w->stop();
    // A kind that finishes the walk or bank in progress keeps the scanner
    // busy: the transfer runs on until it is done (`talk_ended`), with Read,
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

void TransferEngine::talk_ended() {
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
    const auto stop_test = [this] { return stopped(); };
    for (const auto& [word, active] : {std::pair{"SB ", &s.scan_bank_active},
                                        std::pair{"CB ", &s.search_bank_active}}) {
        const QString letters = active_bank_letters(*active);
        if (letters.isEmpty()) continue;
        const QString command = QLatin1String(word) + letters;
        const Exchange ex = talk_.ask(command, stop_test);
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
}

std::optional<QString> TransferEngine::scanner_trunk_type(int bank) const {
    if (bank < 0 || bank > 9 || !form().types_taken[bank]) return std::nullopt;
    return form().scanner_trunk_type[bank];
}

void TransferEngine::set_scanner_trunk_type(int bank, const QString& code) {
    if (bank < 0 || bank > 9) return;
    transfer_form().scanner_trunk_type[bank] = code;
    transfer_form().types_taken[bank] = true;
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

void TransferEngine::end_of_transfer() {
    timer3_->set_enabled(false);
    port_->set_rthreshold(0);
    // A STOP that came first has ended the transfer and said so: the window
    // stays open.
    if (stop_requested_ && !closing()) return;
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

void TransferEngine::note_not_read(const QString& part, const QStringList& values) {
    not_read_.add(part, values);
}

void TransferEngine::note_not_sent(const QString& command) {
    not_sent_ << command;
}

void TransferEngine::note_priority_read(int bank) {
    priority_read_ = bank;
}

void TransferEngine::note_default_sent(const DefaultSent& sent) {
    // A step sent again is named once.
    if (std::find(replaced_codes_.begin(), replaced_codes_.end(), sent) == replaced_codes_.end())
        replaced_codes_.push_back(sent);
}

std::vector<TransferEngine::ClosingPart> TransferEngine::closing_parts() const {
    std::vector<int> banks;
    if (ctl_.range_option == 0) {
        for (int b = 0; b < 10; ++b) banks.push_back(b);
    } else if (ctl_.range_option == 1 && combo_bank() >= 0) {
        banks.push_back(combo_bank());
    }
    const QString tag = QStringLiteral("the bank tag"), tags = QStringLiteral("the bank tags");
    const QString prio = QStringLiteral("the priority channel"),
                  prios = QStringLiteral("the priority channels");
    std::vector<ClosingPart> parts;
    if (!is_read()) {
        if (cfg().synctagst == 1 && !banks.empty()) {
            parts.push_back({tag, tags, banks, {}});
            parts.push_back({prio, prios, banks, {}});
        }
    } else if (kind_ticked(DataKind::Frequencies)) {
        ClosingPart all{prio, prios, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}};
        if (priority_read_) all.done.push_back(*priority_read_);
        parts.push_back(all);
    }
    return parts;
}

QString TransferEngine::whole_job_text(const QString& head, std::optional<DataKind> also_done,
                                       const JobPart* running) const {
    QStringList done = kinds_done_;
    if (also_done)
        if (const KindWork* w = work(*also_done)) {
            const QString text = w->done_text();
            done << (text.isEmpty() ? QString::fromLatin1(row_of(*also_done)->caption) : text);
        }
    // What the kind that was stopped has done and left, then the ticked
    // kinds that did not run.
    QStringList left;
    bool many_left = false;
    if (running) {
        done << running->done;
        left << running->left;
        many_left = running->left_many;
    }
    if (running_kind_)
        for (auto k = next_kind(running_kind_); k; k = next_kind(k)) {
            left << QString::fromLatin1(row_of(*k)->caption);
            many_left = true;
        }
    // The parts of the end: those done, and the others.
    const auto part_text = [](const ClosingPart& part, const std::vector<int>& banks) {
        std::vector<int> numbers;
        for (int b : banks) numbers.push_back(b + 1);
        return numbers.size() == 1
                   ? part.one + QStringLiteral(" of bank %1").arg(numbers.front())
                   : part.many + QStringLiteral(" of banks ") + numbers_text(numbers);
    };
    for (const ClosingPart& part : end_begun_ ? end_parts_ : closing_parts()) {
        std::vector<int> rest;
        for (int b : part.banks)
            if (std::find(part.done.begin(), part.done.end(), b) == part.done.end())
                rest.push_back(b);
        if (!part.done.empty()) done << part_text(part, part.done);
        if (!rest.empty()) {
            left << part_text(part, rest);
            many_left = many_left || rest.size() > 1;
        }
    }
    const QString verb = is_read() ? QStringLiteral(" read") : QStringLiteral(" sent");
    if (left.isEmpty() && done.isEmpty()) return head;
    if (left.isEmpty())
        return head +
               (is_read() ? QStringLiteral("; the read is complete: ")
                          : QStringLiteral("; the upload is complete: ")) +
               and_list(done) + verb;
    return head + QStringLiteral(": ") + job_text(JobPart(done, left, many_left), is_read());
}

bool TransferEngine::closing_commands() {
    State& s = state();
    // A command that has gone out is waited for (only the closing window
    // ends the wait), so that what STOP names is what the scanner or the
    // table holds; STOP ends the pause after it.
    const auto closing_test = [this] { return closing(); };
    // Set when an exchange failed (the transfer has ended with its message).
    bool failed = false;
    // Each command of `part` for bank `bank` waits for its reply, which
    // `take` stores (the bank is then done, whatever comes after), then
    // `seconds` (STOP ends the wait); false when STOP came or the exchange
    // failed. A reply without a value is named at the end.
    const auto command = [&](ClosingPart& part, int bank, const QString& text, double seconds,
                             const std::function<bool(const QString&)>& take) {
        if (stopped()) return false;
        const QString name = part.one + QStringLiteral(" of bank %1").arg(bank + 1);
        const Exchange ex = talk_.ask(text, closing_test);
        if (ex.answered() && take(ex.reply)) {
            if (std::find(part.done.begin(), part.done.end(), bank) == part.done.end())
                part.done.push_back(bank);
            stop_report_.done(name);
        } else if (ex.answered() || ex.no_value()) {
            stop_report_.done(name);
            if (is_read())
                not_read_.add(QStringLiteral("bank %1").arg(bank + 1),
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
    end_parts_ = closing_parts();
    end_begun_ = true;
    bool went_on = true;
    if (!is_read() && end_parts_.size() == 2) {
        ClosingPart& tags = end_parts_[0];
        ClosingPart& prios = end_parts_[1];
        stop_report_.begin(QStringLiteral("the bank tags"),
                           QStringLiteral("the bank tag of bank %1").arg(tags.banks.front() + 1));
        for (int b : tags.banks) {
            went_on =
                command(tags, b, QStringLiteral("TA B ") + bank_letter(b) + u' ' + s.bank_tags[b],
                        delay1_secs(), sent);
            if (!went_on) break;
        }
        for (int b : prios.banks) {
            if (!went_on) break;
            went_on = command(
                prios, b,
                priority_command(b, QString::number(s.priority_channel[b])),
                0.2, sent);
        }
    }
    if (went_on && is_read() && end_parts_.size() == 1) {
        ClosingPart& prios = end_parts_[0];
        set_status(QStringLiteral("Reading Prio Channels"));
        stop_report_.begin(QStringLiteral("the priority channel read"),
                           QStringLiteral("the priority channel of bank 1"));
        for (int b : prios.banks) {
            went_on = command(prios, b, priority_query(b), 0.1,
                              [&](const QString& reply) {
                                  const auto p = parse_priority_reply(reply, b);
                                  if (p) s.priority_channel[b] = *p;
                                  return p.has_value();
                              });
            if (!went_on) break;
        }
    }
    talk_.drop_input();
    if (went_on) return true;
    if (closing() || failed) return false;
    set_status(whole_job_text(stop_report_.ended()));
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
    stop_requested_ = false;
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
            fail_transfer(*failure);
            ctl_.channel = QStringLiteral("0");
            ctl_.progress = 0;
            changed();
            return;
        }
        answered = c;
        stop_report_.done(channel_part(c));
    }
    deleting_ = false;
    talk_.drop_input();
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
