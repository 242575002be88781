#include "link/channeltransfer.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "link/conversation.h"
#include "link/prioritywire.h"
#include "memory/cellcodes.h"
#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/clock.h"
#include "platform/programfolder.h"
#include "platform/serialport.h"
#include "platform/ui.h"
#include "platform/wait.h"

namespace kyv {

namespace {

// The watchdog: the time-out of a channel that ends the transfer, and the
// pause after each CR of the wake-up.
constexpr int kWatchdogLimit = 10;
constexpr double kWakeUpPause = 0.2;

// What the give-up of the channel watchdog names: "No reply to "MA201": the
// tenth time-out of channel 201."
QString watchdog_text(const QString& command, int channel) {
    return QStringLiteral("No reply to \"%1\": the tenth time-out of channel %2.")
        .arg(command)
        .arg(channel);
}

// The first reply of a channel's read, which selects the channel ("MA"), and
// the last, which completes it and is all an empty channel is asked for
// besides the first (`kChannelReads`).
constexpr ChannelRead kFirstRead = kChannelReads[0];
constexpr ChannelRead kLastRead = kChannelReads[std::size(kChannelReads) - 1];

// The reply the read asks for after `read` (`kChannelReads`); none after
// the last.
ChannelRead read_after(ChannelRead read) {
    const auto* at = std::find(std::begin(kChannelReads), std::end(kChannelReads), read);
    if (at == std::end(kChannelReads) || std::next(at) == std::end(kChannelReads))
        return ChannelRead::None;
    return *std::next(at);
}

// What the reply `read` (not the "MA") holds, for the user ("Mode").
QString read_caption(ChannelRead read) {
    for (const ChannelField& cf : kChannelFields)
        if (cf.read_state == read && cf.read_command) return QString::fromLatin1(cf.caption);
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

std::unique_ptr<KindWork> make_channel_transfer(KindHost& host, DataKind kind) {
    return std::make_unique<ChannelTransfer>(host, kind);
}

ChannelTransfer::ChannelTransfer(KindHost& host, DataKind kind) : host_(host), kind_(kind) {
    // The window is made with the table it sends.
    const State& s = state();
    for (int b = 0; b < 10; ++b)
        for (int slot = 1; slot <= 100 && !bank_has_trunk_[b]; ++slot)
            bank_has_trunk_[b] = s.memdata[b][slot][fld::kTrunk] == QLatin1String("1");
}

ChannelTransfer::~ChannelTransfer() {
    close_logs();
}

void ChannelTransfer::close_logs() {
    txlog_.close();
    rxdat_.close();
}

void ChannelTransfer::stop() {
    // Nothing of the channel to finish: STOP ends the read or upload at once.
    if (reading_ || sending_) host_.set_status(report_.finishing());
    end_read();
    end_send();
    retry_ = 0;
    txlog_.close();
}

QString ChannelTransfer::done_text() const {
    return channel_span(range_.first, range_.last);
}

void ChannelTransfer::unload() {
    reading_ = false;
    sending_ = open_ = finish_send_ = false;
    txlog_.close();
}

// ---- the read

void ChannelTransfer::read() {
    KindHost& h = host_;
    State& s = state();
    const BankChoice c = h.bank_choice();
    const auto range = h.channel_range("download");
    if (!range) return;
    range_ = *range;
    // The channels of the range are cleared as the read reaches them (not
    // before its first command), so that a read that ends early leaves the
    // channels it did not reach as they were.
    clear_as_read_ = !h.merge() && (c.option == 0 || c.option == 1);
    priority_read_ = -1;
    read_to_ = 0;
    finish_read_ = false;
    s.single_bank_read = c.option == 1 ? 1 : 0;
    if (c.option == 1 && !read_priority_channel(c.picked)) return;

    h.lock_options();
    h.conversation().drop_input();
    retry_ = 0;
    read_ = kFirstRead;
    current_ = range_.first;
    rxdat_.open(program_file(QStringLiteral("rxdat.txt")));
    reading_ = true;
    report_.begin(QStringLiteral("the channel read"), channel_part(current_));
    h.set_channel(channel_display(current_));
    read_channels();
}

bool ChannelTransfer::read_priority_channel(int bank) {
    KindHost& h = host_;
    State& s = state();
    h.set_status(QStringLiteral("Reading priority channel"));
    const Exchange ex = h.conversation().ask(priority_query(bank), [&h] { return h.stopped(); });
    const auto p = ex.answered() ? parse_priority_reply(ex.reply, bank) : std::nullopt;
    if (p) {
        s.priority_channel[bank] = *p;
        priority_read_ = bank;
        h.note_priority_read(bank);
    } else if (ex.no_value() || ex.answered())
        h.note_not_read(QStringLiteral("bank %1").arg(bank + 1),
                        {QStringLiteral("priority channel")});
    h.pause(0.1);
    // STOP ends the read before any channel is read (the priority channel
    // read is named with it).
    if (h.stopped() && ex.end != Exchange::End::PortClosed) {
        report_.begin(QStringLiteral("the channel read"), channel_part(range_.first));
        h.set_status(read_stop_text());
        return false;
    }
    if (!ex.answered() && !ex.no_value()) {
        if (!h.closing()) {
            h.lock_options();
            exchange_failed(ex);
        }
        return false;
    }
    return true;
}

void ChannelTransfer::read_channels() {
    KindHost& h = host_;
    // The port is listened to for the whole read, not anew for each reply.
    SerialPort::InputWatch watch(h.port());
    bool first = true;
    while (current_ <= range_.last) {
        // STOP waited for the channel before.
        if (h.stopped()) {
            end_read();
            if (!h.closing()) h.press_stop();
            return;
        }
        if (!first) {
            h.set_channel(channel_display(current_));
            log_rx({QStringLiteral("MA") + channel_display(current_) + u' ' +
                    QString::number(state().current_bank)});
        }
        first = false;
        if (!read_channel()) return;
        ++current_;
    }
    if (h.stopped()) {
        end_read();
        if (!h.closing()) h.press_stop();
        return;
    }
    reading_ = false;
    close_logs();
    h.port().set_rthreshold(0);
    h.set_progress(0);
    h.kind_done(kind_);
}

bool ChannelTransfer::read_channel() {
    KindHost& h = host_;
    State& s = state();
    const ChannelPosition pos = channel_position(current_);
    // Inside the channel STOP waits for its last reply: only the closing
    // window ends a wait.
    const auto closing_test = [&h] { return h.closing(); };
    // The fields whose reply held no value.
    QStringList unread;
    // The channel from its first command, again after each time-out of the
    // watchdog.
    for (bool again = true; again;) {
        again = false;
        if (pos.bank <= 12 && pos.slot <= 111)
            read_fields_ = clear_as_read_ ? blank_channel() : s.memdata[pos.bank][pos.slot];
        unread.clear();
        read_ = kFirstRead;
        for (;;) {
            const QString command = channel_read_command(read_, current_);
            const Exchange ex =
                h.conversation().ask(command, closing_test, Conversation::Resend::OnErrorOnly);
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
            const ChannelRead got = read_;
            // An empty channel goes on with "CS" alone.
            bool empty = false;
            if (ex.no_value()) {
                // The field keeps its value; without the channel's record
                // nothing of it is read.
                h.set_state_text(QStringLiteral("???"));
                if (got == kFirstRead) {
                    h.note_not_read(channel_part(current_), {QStringLiteral("the channel")});
                    retry_ = 0;
                    read_ = kFirstRead;
                    return true;
                }
                unread << read_caption(got);
                // A channel cleared as it is read keeps this field.
                if (clear_as_read_ && pos.bank <= 12 && pos.slot <= 111)
                    for (const ChannelField& cf : kChannelFields)
                        if (cf.read_state == got && cf.read_command && cf.field < kFieldCount)
                            read_fields_[static_cast<std::size_t>(cf.field)] =
                                s.memdata[pos.bank][pos.slot][static_cast<std::size_t>(cf.field)];
            } else {
                const QStringList log = parse_reply(ex.reply, empty);
                h.set_state_text(QString::number(read_number(got)));
                progress(ex.reply);
                log_rx(log);
            }
            if (got == kLastRead) break;
            read_ = empty ? kLastRead : read_after(got);
            if (!h.pause_from(replied, h.step_pause())) return false;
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
    h.note_not_read(channel_part(current_), unread);
    report_.done(channel_part(current_));
    read_to_ = current_;
    retry_ = 0;
    read_ = kFirstRead;
    return true;
}

QStringList ChannelTransfer::parse_reply(const QString& reply, bool& empty) {
    pos_ = channel_position(current_);
    if (pos_.bank > 12 || pos_.slot > 111) return {};
    const ChannelReply r =
        parse_channel_reply(reply, read_, current_, state().model.family(), read_fields_);
    empty = r.empty;
    return r.log;
}

void ChannelTransfer::log_rx(const QStringList& lines) {
    for (const QString& l : lines) rxdat_.line(l);
}

void ChannelTransfer::log_tx(const QString& line) {
    txlog_.line(line);
}

// ---- the upload

void ChannelTransfer::send() {
    KindHost& h = host_;
    State& s = state();
    const BankChoice c = h.bank_choice();
    const auto range = h.channel_range("upload");
    if (!range) return;
    if (c.option == 1 && bank_has_data(c.picked).value_or(0) == 0) {
        msgbox(QStringLiteral("There is nothing to send!"));
        return;
    }
    range_ = *range;
    if (s.cfg.expert != 1) {
        const QString question =
            QStringLiteral("Please confirm data upload.") + line_end() +
            QStringLiteral("Channels: %1 / %2").arg(range_.first).arg(range_.last) + line_end() +
            QStringLiteral("Are you sure?");
        if (ask_before_change(question, Buttons::YesNo, Icon::Critical) != Answer::Yes) return;
    }
    if (c.option == 0 && s.single_bank_read == 1) {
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
    h.lock_options();
    h.send_active_banks();
    // STOP pressed while the active banks went out ends the upload here, and
    // so does a scanner that did not answer them.
    sent_to_ = 0;
    open_ = finish_send_ = false;
    report_.begin(QStringLiteral("the channel upload"), channel_part(range_.first));
    if (h.stopped()) {
        if (!h.ended_on_timeout()) {
            const JobPart part = send_part();
            h.set_status(h.whole_job_text(report_.ended(), {}, &part));
        }
        return;
    }
    if (!h.port().is_open()) h.port().open();
    upload_ = kUploadFrequency;
    retry_ = 0;
    current_ = range_.first - 1;
    sending_ = true;
    ui().set_busy(true);
    // The leave key twice, on every model; STOP in the first pause sends
    // no second one.
    for (int k = 0; k < 2; ++k) {
        if (!press_opening_key(k)) return;
        if (!h.pause_until(h.conversation().last_sent() + h.step_pause())) return;
    }
    txlog_.close();
    txlog_.open(program_file(QStringLiteral("txlog.txt")));
    types_sent_.clear();
    send_channels();
}

bool ChannelTransfer::press_opening_key(int nth) {
    KindHost& h = host_;
    const auto stop_test = [&h] { return h.stopped(); };
    // A key is pressed once: when its reply is lost, the display tells where
    // the scanner is, and the key counts as pressed (pressed again it could
    // act twice). Refused, it did nothing: once more, then the other way out.
    const QString keys[] = {QString::fromLatin1(kLeaveKey250), QString::fromLatin1(kScanKey)};
    for (const QString& key : keys) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Exchange ex = h.conversation().press(key, stop_test);
            if (!ex.answered()) {
                exchange_failed(ex);
                return false;
            }
            if (!ex.key_refused) return true;
        }
        h.note_not_sent(
            QStringLiteral("the %1 leave key of the upload (\"%2\")")
                .arg(nth == 0 ? QStringLiteral("first") : QStringLiteral("second"), key));
    }
    // Channels sent now might go into the menu: none is.
    h.end_on_failure(menu_left_failure(keys[0], keys[1], {}));
    return false;
}

void ChannelTransfer::send_channels() {
    KindHost& h = host_;
    // The port is listened to for the whole upload, not anew for each reply.
    SerialPort::InputWatch watch(h.port());
    for (;;) {
        // STOP during any pause of the upload ends it quietly.
        if (h.stopped()) return;
        if (current_ >= range_.last) {
            ++current_;
            sending_ = false;
            close_logs();
            h.port().set_rthreshold(0);
            h.kind_done(kind_);
            return;
        }
        if (!send_channel()) return;
        // STOP waited for this channel.
        if (finish_send_) {
            end_send();
            h.press_stop();
            return;
        }
        h.pause(h.pause_secs());
    }
}

ChannelTransfer::Sent ChannelTransfer::upload_exchange(const QString& command,
                                                       const std::function<bool()>& stop,
                                                       double* replied, bool* taken) {
    KindHost& h = host_;
    const Exchange ex = h.conversation().ask(command, stop, Conversation::Resend::OnErrorOnly);
    if (replied) *replied = clock().now();
    if (taken) *taken = ex.answered();
    h.set_state_text(ex.no_value() ? QStringLiteral("???") : QString::number(upload_));
    if (ex.answered()) return Sent::Done;
    if (ex.no_value()) {
        h.note_not_sent(QStringLiteral("channel %1 \"%2\"").arg(current_).arg(command));
        return Sent::Done;
    }
    if (ex.end == Exchange::End::Unanswered) return Sent::TimedOut;
    exchange_failed(ex);
    return Sent::Ended;
}

bool ChannelTransfer::send_channel() {
    ++current_;
    pos_ = channel_position(current_);
    bool logged = false;
    for (;;) {
        upload_ = kUploadFrequency;
        // What the log names as the scanner's type is what it held before
        // the channel's trunk type change.
        const auto scanner_type = host_.scanner_trunk_type(pos_.bank);
        QString missed;
        const Sent before = send_before_pm(scanner_type, missed);
        if (before == Sent::Ended) return false;
        if (before == Sent::TimedOut) {
            if (host_.stopped() || !watchdog(missed)) return false;
            continue;
        }
        const Sent pm = send_pm(scanner_type, logged, missed);
        if (pm == Sent::Ended) return false;
        if (pm == Sent::TimedOut) {
            if (!watchdog(missed)) return false;
            continue;
        }
        break;
    }
    channel_sent();
    return true;
}

ChannelTransfer::Sent ChannelTransfer::send_before_pm(const std::optional<QString>& scanner_type,
                                                      QString& missed) {
    KindHost& h = host_;
    const bool bank_start = (current_ - 1) % 100 == 0;
    // The pauses before the channel's "PM" run from the last command sent
    // ("TR", "MA"), or from the channel before (or the wake-up).
    double since = clock().now();
    Sent before = Sent::Done;
    if (bank_start && pos_.bank <= 9 && bank_has_trunk_[static_cast<std::size_t>(pos_.bank)] &&
        state().cfg.keep_scanner_trunk_type == 0)
        before = send_trunk_type(pos_.bank, scanner_type, since, missed);
    if (before == Sent::Done && bank_start && current_ < 1000) {
        since = clock().now();
        missed = channel_read_command(kFirstRead, current_);
        before = upload_exchange(missed, [&h] { return h.stopped(); });
    }
    if (before != Sent::Done) return before;
    return h.pause_until(since + h.step_pause()) ? Sent::Done : Sent::Ended;
}

ChannelTransfer::Sent ChannelTransfer::send_trunk_type(int bank,
                                                       const std::optional<QString>& scanner_type,
                                                       double& since, QString& missed) {
    KindHost& h = host_;
    const QString& type = state().trunk_type[bank];
    // A bank whose type the scanner did not tell keeps the scanner's own,
    // whatever it is.
    if (!scanner_type) {
        if (trunk_change_command(bank, type)) h.trunk_type_not_sent(bank);
        return Sent::Done;
    }
    if (*scanner_type == type) return Sent::Done;
    progress(QStringLiteral("setting trunktype required.. please wait.."));
    Sent sent = Sent::Done;
    if (const auto tr = trunk_change_command(bank, type)) {
        // The change counts as made from the moment it goes out: STOP names
        // it.
        note_trunk_type_sent(bank, *tr);
        since = clock().now();
        missed = *tr;
        bool taken = false;
        const auto stop_test = [&h] { return h.stopped(); };
        sent = upload_exchange(*tr, stop_test, nullptr, &taken);
        // Refused, it changed nothing; cut short by STOP, it reached the
        // scanner all the same.
        if (sent == Sent::Done && !taken)
            types_sent_.pop_back();
        else if (taken || (sent == Sent::Ended && h.stopped()))
            h.set_scanner_trunk_type(bank, type);
    }
    if (sent == Sent::Done && !h.pause_until(since + 0.1)) return Sent::Ended;
    return sent;
}

ChannelTransfer::Sent ChannelTransfer::send_pm(const std::optional<QString>& scanner_type,
                                               bool& logged, QString& missed) {
    KindHost& h = host_;
    const State& s = state();
    const int b = pos_.bank;
    const auto& fields = s.memdata[pos_.bank][pos_.slot];
    auto field = frequency_field(fields[fld::kFreq]);
    const bool not8 = !field;
    if (not8) field = QString::fromLatin1(kEmptyFrequency);
    const bool empty = *field == QLatin1String(kEmptyFrequency);
    const QString command = pm_command(current_, fields[fld::kTrunk] == QLatin1String("1"), *field);
    if (!h.pause(h.step_pause())) return Sent::Ended;
    // From its first "PM" on, the channel is finished whatever comes; only
    // the closing window ends its waits.
    open_ = true;
    upload_ = empty ? kUploadDone : kUploadFrequency;
    double replied = 0;
    bool pm_taken = false;
    const auto closing_test = [&h] { return h.closing(); };
    const Sent pm = upload_exchange(command, closing_test, &replied, &pm_taken);
    if (!logged) {
        // The log tells what went out.
        logged = true;
        if (not8) log_tx(not8_log_line(QStringLiteral("senddata"), pos_.bank, pos_.slot));
        log_tx(upload_log_line(current_, command,
                               b <= 9 ? int(bank_has_trunk_[static_cast<std::size_t>(b)]) : 0,
                               s.trunk_type[std::min(b, 10)], scanner_type.value_or(QString())));
        progress(command);
        h.set_channel(QString::number(current_));
    }
    if (pm == Sent::Ended) return pm;
    missed = command;
    // The write steps go to the channel its "PM" selected: after a "PM" the
    // scanner refused they would change the channel selected before (named
    // with the "PM", the channel is not sent).
    if (pm == Sent::Done && !empty && pm_taken) return write_steps(replied, missed);
    return pm;
}

void ChannelTransfer::channel_sent() {
    upload_ = kUploadDone;
    retry_ = 0;
    open_ = false;
    sent_to_ = current_;
    report_.done(channel_part(current_));
}

void ChannelTransfer::note_trunk_type_sent(int bank, const QString& command) {
    std::erase_if(types_sent_, [bank](const auto& t) { return t.first == bank; });
    types_sent_.emplace_back(bank, command);
}

QString ChannelTransfer::types_sent_text() const {
    return trunk_types_sent_text(types_sent_);
}

ChannelTransfer::Sent ChannelTransfer::write_steps(double since, QString& missed) {
    KindHost& h = host_;
    State& s = state();
    const auto closing_test = [&h] { return h.closing(); };
    for (int k = 0; k < kWriteSteps; ++k) {
        const auto& fields = s.memdata[pos_.bank][pos_.slot];
        const auto command = write_step_command(k, current_, fields, s.model);
        const auto field = write_step_field(s.model.family(), k);
        const QString value = field ? fields[static_cast<std::size_t>(*field)] : QString();
        if (field && replaced_on_send(*field, value, s.model))
            h.note_default_sent(
                {false, current_, QString::fromLatin1(channel_field(*field).caption),
                 code_text(*field, value),
                 code_text(*field, QString::fromLatin1(channel_field(*field).default_code))});
        // A code outside its table is logged and passed over at once.
        if (!command) {
            log_tx(skipped_step_log_line(k, value, pos_.bank, pos_.slot));
            continue;
        }
        if (!h.pause_from(since, h.step_pause())) return Sent::Ended;
        upload_ = kUploadStep + k;
        if (k == 1 && !frequency_field(fields[fld::kFreq]))
            log_tx(not8_log_line(QStringLiteral("timer 4"), pos_.bank, pos_.slot));
        const Sent sent = upload_exchange(*command, closing_test, &since);
        if (sent != Sent::Done) {
            missed = *command;
            return sent;
        }
    }
    return Sent::Done;
}

// ---- the watchdog, STOP and failures

bool ChannelTransfer::watchdog(const QString& command) {
    KindHost& h = host_;
    if (h.closing()) return false;
    // STOP waits for a channel being read: the scanner no longer answers
    // it, so the read stops now, the channel as it was.
    if (reading_ && h.stopped()) {
        end_read();
        h.press_stop();
        return false;
    }
    ++retry_;
    h.set_state_text(QString::number(retry_));
    if (retry_ > 2) progress(QStringLiteral("Error: retrycount: ") + QString::number(retry_));
    if (retry_ >= kWatchdogLimit) {
        h.end_on_failure(ExchangeFailure{
            comm_timeout_text(), QStringLiteral("Error"), {watchdog_text(command, current_)}});
        return false;
    }
    wake_up();
    return !h.closing();
}

void ChannelTransfer::wake_up() {
    KindHost& h = host_;
    for (int k = 0; k < 2; ++k) {
        h.conversation().tell(QString());
        pump_wait_for(kWakeUpPause, [&h] { return h.closing(); });
    }
    if (h.port().is_open()) h.conversation().drop_input();
    h.conversation().reset();
}

bool ChannelTransfer::finish_first() {
    // The window gone (`unload`), nothing is in progress.
    if (reading_) {
        if (!finish_read_) host_.set_status(report_.finishing(channel_part(current_)));
        finish_read_ = true;
        // STOP counts from now: the read ends after this channel.
        host_.stop_pending();
        return true;
    }
    if (sending_ && open_) {
        if (!finish_send_) host_.set_status(report_.finishing(channel_part(current_)));
        finish_send_ = true;
        return true;
    }
    return false;
}

void ChannelTransfer::progress(const QString& text) {
    // What STOP says of the channel it waits for stays.
    if (!finish_send_) host_.progress(text);
}

void ChannelTransfer::exchange_failed(const Exchange& ex) {
    // STOP waited for a channel that the scanner no longer answers: the
    // channel read stops now, the channel as it was.
    if (reading_ && host_.stopped() && !host_.closing() && ex.end == Exchange::End::Unanswered) {
        end_read();
        host_.press_stop();
        return;
    }
    host_.exchange_failed(ex);
}

void ChannelTransfer::failed(ExchangeFailure& failure) {
    // A channel being sent may have taken some of its commands: it is
    // named. One being read is left as it was, and the read names what it
    // has read and what it has left as it was.
    if (sending_ && open_) failure.details << incomplete_channel_text(current_);
    if (reading_) {
        const QString summary = job_text(read_part(true), true);
        if (!summary.isEmpty()) failure.details << as_sentence(summary);
    }
    if (sending_) {
        const QString summary = job_text(send_part(), false);
        if (!summary.isEmpty()) failure.details << as_sentence(summary);
    }
    // An upload names the trunk types it has changed.
    if (sending_)
        if (const QString types = types_sent_text(); !types.isEmpty())
            failure.details << types.left(1).toUpper() + types.mid(1) + u'.';
    // The read or upload ends here, without a word of STOP.
    reading_ = false;
    sending_ = open_ = finish_send_ = false;
}

void ChannelTransfer::end_send() {
    if (!sending_) return;
    // The last channel of the range is sent whole: the channels are
    // complete, and the status names the whole transfer.
    const bool complete = !open_ && upload_ == kUploadDone && current_ >= range_.last;
    sending_ = open_ = finish_send_ = false;
    const JobPart part = send_part();
    const QString ended = complete ? host_.whole_job_text(report_.ended(), kind_)
                                   : host_.whole_job_text(report_.ended(), {}, &part);
    // A trunk type sent is a change on the scanner too, also before the
    // first channel.
    const QString types = types_sent_text();
    host_.set_status(types.isEmpty() ? ended : ended + QStringLiteral("; ") + types);
}

void ChannelTransfer::end_read() {
    if (!reading_) return;
    reading_ = false;
    // Every channel of the range was read: the status names the whole
    // transfer (the priority channels its end did not read).
    if (read_to_ >= range_.last)
        host_.set_status(host_.whole_job_text(report_.ended(), kind_));
    else
        host_.set_status(read_stop_text());
}

JobPart ChannelTransfer::read_part(bool priority) const {
    const int first = range_.first;
    const int last = range_.last;
    JobPart part;
    if (priority && priority_read_ >= 0)
        part.done << QStringLiteral("the priority channel of bank %1").arg(priority_read_ + 1);
    if (read_to_ >= first) part.done << channel_span(first, read_to_);
    const int kept_from = std::max(first, read_to_ + 1);
    if (kept_from <= last) {
        part.left << channel_span(kept_from, last);
        part.left_many = kept_from < last;
    }
    return part;
}

JobPart ChannelTransfer::send_part() const {
    const int first = range_.first;
    const int last = range_.last;
    JobPart part;
    if (sent_to_ >= first) part.done << channel_span(first, sent_to_);
    // A channel cut short in its commands is named apart.
    const int left_from = std::max(sent_to_, first - 1) + (open_ ? 2 : 1);
    if (left_from <= last) {
        part.left << channel_span(left_from, last);
        part.left_many = left_from < last;
    }
    return part;
}

QString ChannelTransfer::read_stop_text() const {
    // The priority channel a single bank's read took first is named with
    // the priority channels that end a read.
    const JobPart part = read_part(false);
    return host_.whole_job_text(report_.ended(), {}, &part);
}

}  // namespace kyv
