#include "link/channeltransfer.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "link/channelwrite.h"
#include "link/conversation.h"
#include "link/prioritywire.h"
#include "link/protocol.h"
#include "link/transferengine.h"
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

std::unique_ptr<KindWork> make_channel_transfer(TransferEngine& engine, DataKind kind) {
    return std::make_unique<ChannelTransfer>(engine, kind);
}

ChannelTransfer::ChannelTransfer(TransferEngine& engine, DataKind kind)
    : engine_(engine), kind_(kind) {}

ChannelTransfer::~ChannelTransfer() {
    close_logs();
}

void ChannelTransfer::close_logs() {
    txlog_.close();
    rxdat_.close();
}

void ChannelTransfer::stop() {
    // Nothing of the channel to finish: STOP ends the read or upload at once.
    if (reading_ || sending_) engine_.set_status(report_.finishing());
    end_read();
    end_send();
    retry_ = 0;
    txlog_.close();
}

QString ChannelTransfer::done_text() const {
    const TransferForm& f = engine_.form();
    const int first = std::min(f.range_start, f.range_end) + 1;
    const int last = std::max(f.range_start, f.range_end);
    return channel_span(first, last);
}

void ChannelTransfer::unload() {
    reading_ = false;
    sending_ = open_ = finish_send_ = false;
    txlog_.close();
}

// ---- the read

void ChannelTransfer::read() {
    TransferEngine& e = engine_;
    State& s = state();
    TransferForm& f = e.form();
    const TransferControls& c = e.controls();
    if (!e.range_chosen("download")) return;
    // The channels of the range are cleared as the read reaches them (not
    // before its first command), so that a read that ends early leaves the
    // channels it did not reach as they were.
    clear_as_read_ = !c.merge && (c.range_option == 0 || c.range_option == 1);
    priority_read_ = -1;
    read_to_ = 0;
    if (c.range_option == 0) {
        s.single_bank_read = 0;
    } else if (c.range_option == 1) {
        const int b = c.combo_index;
        s.single_bank_read = 1;
        e.set_status(QStringLiteral("Reading priority channel"));
        const Exchange ex = e.conversation().ask(priority_query(b), [&e] { return e.stopped(); });
        const auto p = ex.answered() ? parse_priority_reply(ex.reply, b) : std::nullopt;
        if (p) {
            s.priority_channel[b] = *p;
            priority_read_ = b;
            e.note_priority_read(b);
        } else if (ex.no_value() || ex.answered())
            e.note_not_read(QStringLiteral("bank %1").arg(b + 1),
                            {QStringLiteral("priority channel")});
        e.pause(0.1);
        // STOP ends the read before any channel is read (the priority
        // channel read is named with it).
        if (e.stopped() && ex.end != Exchange::End::PortClosed) {
            if (f.range_start > f.range_end) std::swap(f.range_start, f.range_end);
            report_.begin(QStringLiteral("the channel read"), channel_part(f.range_start + 1));
            e.set_status(read_stop_text());
            return;
        }
        if (!ex.answered() && !ex.no_value()) {
            if (!e.closing()) {
                e.lock_options();
                exchange_failed(ex);
            }
            return;
        }
    } else {
        s.single_bank_read = 0;
        e.take_range_boxes();
    }
    if (f.range_start > f.range_end) std::swap(f.range_start, f.range_end);

    e.lock_options();
    e.conversation().drop_input();
    retry_ = 0;
    read_ = kFirstRead;
    current_ = f.range_start + 1;
    rxdat_.open(program_file(QStringLiteral("rxdat.txt")));
    reading_ = true;
    report_.begin(QStringLiteral("the channel read"), channel_part(current_));
    e.set_channel(channel_display(current_));
    read_channels();
}

void ChannelTransfer::read_channels() {
    TransferEngine& e = engine_;
    const TransferForm& f = e.form();
    // The port is listened to for the whole read, not anew for each reply.
    SerialPort::InputWatch watch(e.port());
    bool first = true;
    while (current_ <= f.range_end) {
        // STOP waited for the channel before.
        if (e.stopped()) {
            end_read();
            if (!e.closing()) e.stop();
            return;
        }
        if (!first) {
            e.set_channel(channel_display(current_));
            log_rx({QStringLiteral("MA") + channel_display(current_) + u' ' +
                    QString::number(state().current_bank)});
        }
        first = false;
        if (!read_channel()) return;
        ++current_;
    }
    if (e.stopped()) {
        end_read();
        if (!e.closing()) e.stop();
        return;
    }
    reading_ = false;
    close_logs();
    e.port().set_rthreshold(0);
    e.set_progress_percent(0);
    e.kind_done(kind_);
}

bool ChannelTransfer::read_channel() {
    TransferEngine& e = engine_;
    State& s = state();
    const ChannelPosition pos = channel_position(current_);
    // Inside the channel STOP waits for its last reply: only the closing
    // window ends a wait.
    const auto closing_test = [&e] { return e.closing(); };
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
                e.conversation().ask(command, closing_test, Conversation::Resend::OnErrorOnly);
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
                e.set_state_text(QStringLiteral("???"));
                if (got == kFirstRead) {
                    e.note_not_read(channel_part(current_), {QStringLiteral("the channel")});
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
                e.set_state_text(QString::number(read_number(got)));
                progress(ex.reply);
                log_rx(log);
            }
            if (got == kLastRead) break;
            read_ = empty ? kLastRead : read_after(got);
            if (!e.pause_from(replied, e.step_interval_ms() / 1000.0)) return false;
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
    e.note_not_read(channel_part(current_), unread);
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
    TransferEngine& e = engine_;
    State& s = state();
    TransferForm& f = e.form();
    const TransferControls& c = e.controls();
    if (!e.range_chosen("upload")) return;
    if (c.range_option == 1 && bank_has_data(c.combo_index).value_or(0) == 0) {
        msgbox(QStringLiteral("There is nothing to send!"));
        return;
    }
    if (c.range_option == 2) e.take_range_boxes();
    if (f.range_end < f.range_start) std::swap(f.range_start, f.range_end);
    if (s.cfg.expert != 1) {
        const QString question =
            QStringLiteral("Please confirm data upload.") + line_end() +
            QStringLiteral("Channels: %1 / %2").arg(f.range_start + 1).arg(f.range_end) +
            line_end() + QStringLiteral("Are you sure?");
        if (ask_before_change(question, Buttons::YesNo, Icon::Critical) != Answer::Yes) return;
    }
    if (c.range_option == 0 && s.single_bank_read == 1) {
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
    e.lock_options();
    e.send_active_banks();
    // STOP pressed while the active banks went out ends the upload here, and
    // so does a scanner that did not answer them.
    sent_to_ = 0;
    open_ = finish_send_ = false;
    report_.begin(QStringLiteral("the channel upload"), channel_part(f.range_start + 1));
    if (e.stopped()) {
        if (!e.ended_on_timeout()) {
            const JobPart part = send_part();
            e.set_status(e.whole_job_text(report_.ended(), {}, &part));
        }
        return;
    }
    if (!e.port().is_open()) e.port().open();
    upload_ = kUploadFrequency;
    retry_ = 0;
    current_ = f.range_start;
    sending_ = true;
    ui().set_busy(true);
    // The leave key twice, on every model; STOP in the first pause sends
    // no second one.
    for (int k = 0; k < 2; ++k) {
        if (!press_opening_key(k)) return;
        if (!e.pause_until(e.conversation().last_sent() + e.step_interval_ms() / 1000.0)) return;
    }
    txlog_.close();
    txlog_.open(program_file(QStringLiteral("txlog.txt")));
    types_sent_.clear();
    send_channels();
}

bool ChannelTransfer::press_opening_key(int nth) {
    TransferEngine& e = engine_;
    const auto stop_test = [&e] { return e.stopped(); };
    // A key is pressed once: when its reply is lost, the display tells where
    // the scanner is, and the key counts as pressed (pressed again it could
    // act twice). Refused, it did nothing: once more, then the other way out.
    const QString keys[] = {QString::fromLatin1(kLeaveKey250), QString::fromLatin1(kScanKey)};
    for (const QString& key : keys) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Exchange ex = e.conversation().press(key, stop_test);
            if (!ex.answered()) {
                exchange_failed(ex);
                return false;
            }
            if (!ex.key_refused) return true;
        }
        e.note_not_sent(QStringLiteral("the %1 leave key of the upload (\"%2\")")
                            .arg(nth == 0 ? QStringLiteral("first") : QStringLiteral("second"), key));
    }
    // Channels sent now might go into the menu: none is.
    e.end_on_failure(menu_left_failure(keys[0], keys[1], {}));
    return false;
}

void ChannelTransfer::send_channels() {
    TransferEngine& e = engine_;
    const TransferForm& f = e.form();
    // The port is listened to for the whole upload, not anew for each reply.
    SerialPort::InputWatch watch(e.port());
    for (;;) {
        // STOP during any pause of the upload ends it quietly.
        if (e.stopped()) return;
        if (current_ >= f.range_end) {
            ++current_;
            sending_ = false;
            close_logs();
            e.port().set_rthreshold(0);
            e.kind_done(kind_);
            return;
        }
        if (!send_channel()) return;
        // STOP waited for this channel.
        if (finish_send_) {
            end_send();
            e.stop();
            return;
        }
        e.pause(f.pause_secs);
    }
}

ChannelTransfer::Sent ChannelTransfer::upload_exchange(const QString& command,
                                                       const std::function<bool()>& stop,
                                                       double* replied, bool* taken) {
    TransferEngine& e = engine_;
    const Exchange ex = e.conversation().ask(command, stop, Conversation::Resend::OnErrorOnly);
    if (replied) *replied = clock().now();
    if (taken) *taken = ex.answered();
    e.set_state_text(ex.no_value() ? QStringLiteral("???") : QString::number(upload_));
    if (ex.answered()) return Sent::Done;
    if (ex.no_value()) {
        e.note_not_sent(QStringLiteral("channel %1 \"%2\"").arg(current_).arg(command));
        return Sent::Done;
    }
    if (ex.end == Exchange::End::Unanswered) return Sent::TimedOut;
    exchange_failed(ex);
    return Sent::Ended;
}

bool ChannelTransfer::send_channel() {
    TransferEngine& e = engine_;
    State& s = state();
    const TransferForm& f = e.form();
    ++current_;
    const int ts = (current_ - 1) % 100;
    pos_ = channel_position(current_);
    const ChannelPosition pos = pos_;
    const int b = pos.bank;
    const auto stop_test = [&e] { return e.stopped(); };
    const double step = e.step_interval_ms() / 1000.0;
    // The channel from its first command, and again so after each time-out
    // of the watchdog (which has woken the scanner): its trunk type change,
    // its "MA", every pause, then its "PM" and write steps.
    bool logged = false;
    for (;;) {
        upload_ = kUploadFrequency;
        // The pauses before the channel's "PM" run from the last command
        // sent ("TR", "MA"), or from the channel before (or the wake-up).
        double since = clock().now();
        // The commands before the channel's "PM": STOP ends the upload
        // quietly.
        Sent before = Sent::Done;
        QString missed;
        const auto scanner_type = e.scanner_trunk_type(b);
        if (ts == 0 && b <= 9 && f.bank_has_trunk[b] == 1 && s.cfg.keep_scanner_trunk_type == 0) {
            // A bank whose type the scanner did not tell keeps the scanner's
            // own, whatever it is.
            if (!scanner_type) {
                if (trunk_change_command(b, s.trunk_type[b])) e.trunk_type_not_sent(b);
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
                    else if (taken || (before == Sent::Ended && e.stopped()))
                        e.set_scanner_trunk_type(b, s.trunk_type[b]);
                }
                if (before == Sent::Done && !e.pause_until(since + 0.1)) return false;
            }
        }
        if (before == Sent::Done && ts == 0 && current_ < 1000) {
            since = clock().now();
            missed = QStringLiteral("MA") + channel_text(current_);
            before = upload_exchange(missed, stop_test);
        }
        if (before == Sent::Ended) return false;
        if (before == Sent::TimedOut) {
            if (e.stopped() || !watchdog(missed)) return false;
            continue;
        }
        if (!e.pause_until(since + step)) return false;

        const auto& fields = s.memdata[pos.bank][pos.slot];
        auto field = frequency_field(fields[fld::kFreq]);
        const bool not8 = !field;
        if (not8) field = QString::fromLatin1(kEmptyFrequency);
        const bool empty = *field == QLatin1String(kEmptyFrequency);
        const QString command =
            pm_command(current_, fields[fld::kTrunk] == QLatin1String("1"), *field);
        if (!e.pause(step)) return false;
        // From its first "PM" on, the channel is finished whatever comes;
        // only the closing window ends its waits.
        open_ = true;
        upload_ = empty ? kUploadDone : kUploadFrequency;
        double replied = 0;
        bool pm_taken = false;
        const Sent pm =
            upload_exchange(command, [&e] { return e.closing(); }, &replied, &pm_taken);
        if (!logged) {
            // The log tells what went out.
            logged = true;
            if (not8) log_tx(not8_log_line(QStringLiteral("senddata"), pos.bank, pos.slot));
            log_tx(upload_log_line(current_, command, b <= 9 ? f.bank_has_trunk[b] : 0,
                                   s.trunk_type[std::min(b, 10)],
                                   scanner_type.value_or(QString())));
            progress(command);
            e.set_channel(QString::number(current_));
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
    upload_ = kUploadDone;
    retry_ = 0;
    open_ = false;
    sent_to_ = current_;
    report_.done(channel_part(current_));
    return true;
}

void ChannelTransfer::note_trunk_type_sent(int bank, const QString& command) {
    std::erase_if(types_sent_, [bank](const auto& t) { return t.first == bank; });
    types_sent_.emplace_back(bank, command);
}

QString ChannelTransfer::types_sent_text() const {
    return trunk_types_sent_text(types_sent_);
}

ChannelTransfer::Sent ChannelTransfer::write_steps(double since, QString& missed) {
    TransferEngine& e = engine_;
    State& s = state();
    const auto closing_test = [&e] { return e.closing(); };
    for (int k = 0; k < kWriteSteps; ++k) {
        const auto& fields = s.memdata[pos_.bank][pos_.slot];
        const auto command = write_step_command(k, current_, fields, s.model);
        const auto field = write_step_field(s.model.family(), k);
        const QString value = field ? fields[static_cast<std::size_t>(*field)] : QString();
        if (field && replaced_on_send(*field, value, s.model))
            e.note_default_sent(
                {false, current_, QString::fromLatin1(channel_field(*field).caption),
                 code_text(*field, value),
                 code_text(*field, QString::fromLatin1(channel_field(*field).default_code))});
        // A code outside its table is logged and passed over at once.
        if (!command) {
            log_tx(skipped_step_log_line(k, value, pos_.bank, pos_.slot));
            continue;
        }
        if (!e.pause_from(since, e.step_interval_ms() / 1000.0)) return Sent::Ended;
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
    TransferEngine& e = engine_;
    if (e.closing()) return false;
    // STOP waits for a channel being read: the scanner no longer answers
    // it, so the read stops now, the channel as it was.
    if (reading_ && e.stopped()) {
        end_read();
        e.stop();
        return false;
    }
    ++retry_;
    e.set_state_text(QString::number(retry_));
    if (retry_ > 2) progress(QStringLiteral("Error: retrycount: ") + QString::number(retry_));
    if (retry_ >= kWatchdogLimit) {
        e.end_on_failure(ExchangeFailure{comm_timeout_text(), QStringLiteral("Error"),
                                         {watchdog_text(command, current_)}});
        return false;
    }
    wake_up();
    return !e.closing();
}

void ChannelTransfer::wake_up() {
    TransferEngine& e = engine_;
    for (int k = 0; k < 2; ++k) {
        e.conversation().tell(QString());
        pump_wait_for(kWakeUpPause, [&e] { return e.closing(); });
    }
    if (e.port().is_open()) e.conversation().drop_input();
    e.conversation().reset();
}

bool ChannelTransfer::finish_first() {
    TransferEngine& e = engine_;
    if (e.unloaded()) return false;
    if (reading_) {
        if (e.form().stop_flag != 1) e.set_status(report_.finishing(channel_part(current_)));
        e.form().stop_flag = 1;
        return true;
    }
    if (sending_ && open_) {
        if (!finish_send_) e.set_status(report_.finishing(channel_part(current_)));
        finish_send_ = true;
        return true;
    }
    return false;
}

void ChannelTransfer::progress(const QString& text) {
    // What STOP says of the channel it waits for stays.
    if (!finish_send_) engine_.progress(text);
}

void ChannelTransfer::exchange_failed(const Exchange& ex) {
    // STOP waited for a channel that the scanner no longer answers: the
    // channel read stops now, the channel as it was.
    if (reading_ && engine_.stopped() && !engine_.closing() &&
        ex.end == Exchange::End::Unanswered) {
        end_read();
        engine_.stop();
        return;
    }
    engine_.exchange_failed(ex);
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
    const bool complete = !open_ && upload_ == kUploadDone && current_ >= engine_.form().range_end;
    sending_ = open_ = finish_send_ = false;
    const JobPart part = send_part();
    const QString ended = complete ? engine_.whole_job_text(report_.ended(), kind_)
                                   : engine_.whole_job_text(report_.ended(), {}, &part);
    // A trunk type sent is a change on the scanner too, also before the
    // first channel.
    const QString types = types_sent_text();
    engine_.set_status(types.isEmpty() ? ended : ended + QStringLiteral("; ") + types);
}

void ChannelTransfer::end_read() {
    if (!reading_) return;
    reading_ = false;
    // Every channel of the range was read: the status names the whole
    // transfer (the priority channels its end did not read).
    if (read_to_ >= engine_.form().range_end)
        engine_.set_status(engine_.whole_job_text(report_.ended(), kind_));
    else
        engine_.set_status(read_stop_text());
}

JobPart ChannelTransfer::read_part(bool priority) const {
    const TransferForm& f = engine_.form();
    const int first = f.range_start + 1;
    const int last = f.range_end;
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
    const TransferForm& f = engine_.form();
    const int first = std::min(f.range_start, f.range_end) + 1;
    const int last = std::max(f.range_start, f.range_end);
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
    return engine_.whole_job_text(report_.ended(), {}, &part);
}

}  // namespace kyv
