#include "link/conversation.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "link/protocol.h"
#include "link/stopreport.h"
#include "memory/channelfields.h"
#include "memory/scannermodel.h"
#include "memory/tables.h"
#include "platform/clock.h"
#include "platform/serialport.h"
#include "platform/wait.h"

namespace kyv {

namespace {

// The characters of a long reply line: how long the wait reads a line that
// has begun at once.
constexpr int kLineChars = 48;

bool all_digits(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool upper_letter(QChar c) {
    return c >= u'A' && c <= u'Z';
}

// `command` is `word` followed by `rest` characters (a bank letter, a list
// letter and digit ...), and nothing more.
bool query_of(const QString& command, QLatin1String word, int rest) {
    return command.size() == word.size() + rest && command.startsWith(word);
}

// `command` is `word` followed by at least `rest` more characters (a value
// to set).
bool setting_of(const QString& command, QLatin1String word, int rest = 1) {
    return command.size() >= word.size() + rest && command.startsWith(word);
}

// The form of a reply to one of the channel read cycle's commands (the
// channel-field table's read commands), if `command` is one; the "MA" that
// selects and reads a channel answers with its channel marker "C" and its
// digits ("MA000" and "MA1000" name channel 1000).
std::optional<ReplyForm> channel_read_form(const QString& command) {
    if ((command.size() == 5 || command.size() == 6) && command.startsWith(QLatin1String("MA")) &&
        all_digits(QStringView(command).mid(2))) {
        const QString digits = command.mid(2);
        const QString channel = digits == QLatin1String("1000") ? QStringLiteral("000") : digits;
        return ReplyForm::starting(u'C' + channel);
    }
    for (const ChannelField& cf : kChannelFields) {
        if (!cf.read_command || cf.field == fld::kFreq) continue;
        const QLatin1String word(cf.read_command);
        const QString marker = QLatin1String(cf.reply_marker);
        if (!cf.read_names_channel) {
            if (command == word) return ReplyForm::starting(marker);
            continue;
        }
        if (!query_of(command, word, 3) || !all_digits(QStringView(command).mid(word.size())))
            continue;
        const QString channel = command.mid(word.size());
        // "TA C 001 tag": the marker holds the channel's "C ".
        if (marker.endsWith(u' ')) return ReplyForm::keyed(marker + channel);
        // "BAN C 001": the marker, its flag, then the channel.
        const QString tail = QStringLiteral(" C ") + channel;
        return ReplyForm::line([marker, tail](QStringView line) {
            return line.startsWith(marker) && line.mid(marker.size() + 1).startsWith(tail) &&
                   line.size() == marker.size() + 1 + tail.size();
        });
    }
    return std::nullopt;
}

// The commands that set something, which the scanner acknowledges with
// "OK": keys, the start commands, the channel writes, the bank, trunk,
// search and setting writes.
bool sets_something(const QString& c) {
    if (is_key_command(c)) return true;
    for (const char* word : {"IDF", "CDF", "QUF", "LON", "LOF", "ATN", "ATF", "ARN", "ARF",
                             "DLF", "AC"})
        if (c == QLatin1String(word)) return true;
    // "PM001T01552000", "PM001 00000000".
    if (c.size() == 14 && c.startsWith(QLatin1String("PM")) && all_digits(QStringView(c).mid(2, 3)) &&
        (c[5] == u'T' || c[5] == u' ') && all_digits(QStringView(c).mid(6)))
        return true;
    // "ST 12.5K", "DLN +2", "RM NFM" (a value the scanner refuses too, even
    // none), "CS012L", "CS000".
    for (const char* word : {"ST ", "DLN ", "RM "})
        if (setting_of(c, QLatin1String(word), 0)) return true;
    if (c.size() >= 5 && c.startsWith(QLatin1String("CS")) && all_digits(QStringView(c).mid(2, 3)))
        return true;
    // "BAN C 001", "BAF C 1000": a channel's beep alert; "BAN I A B3".
    for (const char* word : {"BAN C ", "BAF C ", "BAN I ", "BAF I "})
        if (setting_of(c, QLatin1String(word), 3)) return true;
    // Tags: "TA C 001 tag", "TA B A tag", "TA S A tag", "TA L A B tag",
    // "TA I A B3 tag" (a tag may be empty: the command ends in its blank).
    if (setting_of(c, QLatin1String("TA C "), 4) && c[8] == u' ') return true;
    if ((setting_of(c, QLatin1String("TA B "), 2) || setting_of(c, QLatin1String("TA S "), 2)) &&
        c[6] == u' ')
        return true;
    if (setting_of(c, QLatin1String("TA L "), 4) && c[8] == u' ') return true;
    if (setting_of(c, QLatin1String("TA I "), 5) && c[9] == u' ') return true;
    // Active banks "SB ABC", "CB J"; trunk types "TR A 4 ...", "TBN A",
    // "TBNA"; the control channel "TCF A", "TCN A", "TCN A P3".
    for (const char* word : {"SB ", "CB ", "TR ", "TCF ", "TCN "})
        if (setting_of(c, QLatin1String(word))) return true;
    if (query_of(c, QLatin1String("TBN "), 1) || query_of(c, QLatin1String("TBN"), 1)) return true;
    // "FB A 3 12", "TG A B3 001234", "TG A B3 0", "FP 01 006037", "FP 02 0",
    // "PC A005", "LL01455000 A".
    if (setting_of(c, QLatin1String("FB "), 4) && c[6] == u' ') return true;
    if (setting_of(c, QLatin1String("TG "), 6) && c[7] == u' ') return true;
    if (setting_of(c, QLatin1String("FP "), 4) && c[5] == u' ') return true;
    if (c.size() >= 5 && c.startsWith(QLatin1String("PC ")) && upper_letter(c[3]) &&
        all_digits(QStringView(c).mid(4)))
        return true;
    // "LL01455000 A": the limit (as the window has it) and the bank.
    if (c.size() > 5 && (c.startsWith(QLatin1String("LL")) || c.startsWith(QLatin1String("LU"))) &&
        c[c.size() - 2] == u' ' && upper_letter(c.back()))
        return true;
    return false;
}

}  // namespace

double line_time(int chars) {
    const int baud = cfg().baud > 0 ? cfg().baud : 19200;
    return chars * 10.0 / baud;
}

double silence_limit() {
    return 2 * kReplyWatchdog;
}

double quiet_gap() {
    return 0.2 + 2 * line_time(kLineChars);
}

bool is_key_command(const QString& c) {
    if (c.size() == 7 && c.startsWith(QLatin1String("KEY02 ")) && c[6].isDigit()) return true;
    return (c.size() == 5 || (c.size() == 6 && c[5] == u'H')) && c.startsWith(QLatin1String("KEY")) &&
           all_digits(QStringView(c).mid(3, 2));
}

// ---- reply forms

ReplyForm ReplyForm::line(LineTest test) {
    ReplyForm f;
    f.lines_.push_back(std::move(test));
    return f;
}

ReplyForm ReplyForm::starting(const QString& head) {
    return line([head](QStringView l) { return l.startsWith(head); });
}

ReplyForm ReplyForm::keyed(const QString& key) {
    return line([key](QStringView l) {
        return l.startsWith(key) && (l.size() == key.size() || l[key.size()] == u' ');
    });
}

ReplyForm ReplyForm::acknowledgement() {
    ReplyForm f = line([](QStringView l) { return l.trimmed() == QLatin1String("OK"); });
    f.without_key();
    f.acknowledges_ = true;
    return f;
}

ReplyForm ReplyForm::display() {
    ReplyForm f;
    for (int n = 1; n <= 4; ++n) {
        const QString tag = QStringLiteral("LCD%1 [").arg(n);
        f.lines_.push_back([tag](QStringView l) { return l.startsWith(tag); });
    }
    f.without_key();
    return f;
}

ReplyForm ReplyForm::any_line() {
    ReplyForm f = line([](QStringView) { return true; });
    f.takes_error_ = true;
    return f;
}

std::optional<ReplyForm> ReplyForm::of(const QString& c) {
    if (const auto channel = channel_read_form(c)) return *channel;
    if (c == QLatin1String("SI"))
        return line([](QStringView l) { return ScannerModel::in_reply(l.toString()).has_value(); });
    if (c == QLatin1String("LCD")) return display();
    if (c == QLatin1String("LCD LINE1")) return starting(QStringLiteral("LCD1 [")).without_key();
    if (c.size() == 4 && c.startsWith(QLatin1String("LCD")) && c[3] >= u'1' && c[3] <= u'4')
        return starting(c + QStringLiteral(" [")).without_key();
    // The opening queries of the trunk ID read: whatever the scanner
    // answers tells only that it listens.
    if (c == QLatin1String(kListTagOpening) || c == QLatin1String(kIdOpening)) return any_line();
    // Queries of a bank, list, entry, block or slot: their replies begin
    // with the query itself ("TG A B3 001234", "FB A 3 12", "PC A002"), or,
    // for a FIPS slot, with "FIPS" and the slot.
    if (query_of(c, QLatin1String("PC "), 1) && upper_letter(c[3])) return starting(c);
    if (query_of(c, QLatin1String("FP "), 2) && all_digits(QStringView(c).mid(3)))
        return keyed(QStringLiteral("FIPS ") + c.mid(3));
    for (const char* word : {"TA B ", "TB ", "TBN ", "TC "}) {
        if (!query_of(c, QLatin1String(word), 1) || !upper_letter(c.back())) continue;
        if (QLatin1String(word) == QLatin1String("TBN ")) return acknowledgement();
        if (QLatin1String(word) != QLatin1String("TC ")) return keyed(c);
        // The control channel: "TCF A", "TCN A", "TCN A P3".
        const QString bank = c.mid(3);
        return line([bank](QStringView l) {
            return (l.startsWith(QLatin1String("TCF ")) || l.startsWith(QLatin1String("TCN "))) &&
                   l.mid(4).startsWith(bank) && (l.size() == 5 || l[5] == u' ');
        });
    }
    if (query_of(c, QLatin1String("FB "), 3) && c[4] == u' ') return keyed(c);
    if ((query_of(c, QLatin1String("TA L "), 3) || query_of(c, QLatin1String("TA I "), 4)) &&
        c[6] == u' ')
        return keyed(c);
    if (query_of(c, QLatin1String("TG "), 4) && c[4] == u' ') return keyed(c);
    // "BAN I A B3" or "BAF I A B3", or the flag alone.
    if (query_of(c, QLatin1String("BA I "), 4)) {
        const QString key = c.mid(2);
        return line([key](QStringView l) {
            return (l.startsWith(QLatin1String("BAN")) || l.startsWith(QLatin1String("BAF"))) &&
                   (l.size() == 3 || l.mid(3) == key);
        });
    }
    // The search limits: "LL" or "LU" and the limit's digits; the reply
    // names no bank, and its value nothing.
    if ((query_of(c, QLatin1String("LL "), 1) || query_of(c, QLatin1String("LU "), 1)) &&
        upper_letter(c[3])) {
        const QString word = c.left(2);
        return line([word](QStringView l) {
                   return l.startsWith(word) && l.size() > 2 && l[2] >= u'0' && l[2] <= u'9';
               })
            .without_key(kLimitSettle);
    }
    if (sets_something(c)) return acknowledgement();
    return std::nullopt;
}

bool ReplyForm::fits(int index, QStringView line) const {
    return index >= 0 && index < lines() && lines_[static_cast<std::size_t>(index)](line);
}

bool is_error_answer(QStringView line) {
    return line.trimmed() == QLatin1String("ERR");
}

bool Exchange::error() const {
    return end == End::Answered && is_error_answer(QStringView(reply).trimmed());
}

// ---- failures

QString unanswered_text(const QString& command, int sends) {
    return sends > 1 ? QStringLiteral("No reply to \"%1\", sent twice.").arg(command)
                     : QStringLiteral("No reply to \"%1\".").arg(command);
}

QString no_cr_text(const QString& command) {
    return QStringLiteral("The reply to \"%1\" did not end in CR.").arg(command);
}

QString port_failed_text(const QString& command) {
    return QStringLiteral("The port failed at \"%1\": the scanner or its adapter may be "
                          "unplugged.")
        .arg(command);
}

QString crlf_timeout_text() {
    return QStringLiteral("CRLF timeout _ check baudrate / comport settings.");
}

QString ExchangeFailure::status() const {
    return details.isEmpty() ? lead : lead + u' ' + details.join(u' ');
}

QString ExchangeFailure::message(const QString& line_end) const {
    return details.isEmpty() ? lead : lead + line_end + details.join(line_end);
}

std::optional<ExchangeFailure> exchange_failure(const Exchange& ex) {
    const QString timeout = comm_timeout_text();
    const QString error = QStringLiteral("Error");
    switch (ex.end) {
        case Exchange::End::Unanswered:
            return ExchangeFailure{
                timeout, error,
                {ex.display_asked
                     ? QStringLiteral("No reply to \"%1\", nor to the display asked for after it.")
                           .arg(ex.command)
                     : unanswered_text(ex.command, ex.sends)}};
        case Exchange::End::NoCr:
            return ExchangeFailure{crlf_timeout_text(), QString(), {no_cr_text(ex.command)}};
        case Exchange::End::PortClosed:
            return ExchangeFailure{timeout, error, {port_failed_text(ex.command)}};
        case Exchange::End::UnknownCommand:
            return ExchangeFailure{
                timeout, error,
                {QStringLiteral("The command \"%1\" is not known.").arg(ex.command)}};
        case Exchange::End::Answered:
        case Exchange::End::Refused:
        case Exchange::End::Unclear:
        case Exchange::End::Stopped:
            break;
    }
    return std::nullopt;
}

// ---- the exchange

Exchange Conversation::ask(const QString& command, const StopTest& stop) {
    return ask(command, stop, is_key_command(command) ? Resend::Never : Resend::Twice);
}

Exchange Conversation::ask(const QString& command, const StopTest& stop, Resend resend) {
    const auto form = ReplyForm::of(command);
    if (!form) {
        Exchange ex;
        ex.end = Exchange::End::UnknownCommand;
        ex.command = command;
        return ex;
    }
    return ask(command, *form, stop, resend);
}

Exchange Conversation::ask(const QString& command, const ReplyForm& form, const StopTest& stop,
                           Resend resend) {
    Exchange ex;
    ex.command = command;
    // A key is never pressed twice.
    if (is_key_command(command)) resend = Resend::Never;
    // No receive event takes the reply away; what waits answers earlier
    // commands.
    port_.set_rthreshold(0);
    drop_waiting();
    const int most = resend == Resend::Never || resend == Resend::Once ? 1 : 2;
    // Nothing at all came to the first command: its reply may still come
    // after the one to the command sent again.
    bool silent_first = false;
    bool refused = false;
    bool unclear = false;
    std::vector<double> silent_sends;
    double first_sent = -1;
    const auto owe_silent = [&] {
        for (double at : silent_sends) owe(form, at);
    };
    while (ex.sends < most) {
        if (stop && stop()) {
            owe_silent();
            ex.end = Exchange::End::Stopped;
            return ex;
        }
        const double sent = clock().now();
        if (send_command(port_, command) != 0 || !port_.is_open()) {
            ex.end = Exchange::End::PortClosed;
            return ex;
        }
        if (first_sent < 0) first_sent = sent;
        ++ex.sends;
        const double gone = sent + line_time(static_cast<int>(command.size()) + 2);
        QString reply;
        const Attempt a = attempt(form, gone, stop, reply, silent_first ? 2 : 1);
        switch (a.wait) {
            case Wait::Answered:
                if (a.unclear && resend != Resend::Never) {
                    unclear = true;
                    ex.end = Exchange::End::Unclear;
                    // The command's own reply may still come within its
                    // wait: it is let in and dropped with the rest.
                    if (ex.sends < most) await_quiet(stop, gone + kReplyWatchdog);
                    continue;
                }
                // A key acknowledged, whichever acknowledgement it was: the
                // scanner takes its commands in order.
                ex.end = Exchange::End::Answered;
                ex.reply = reply;
                if (!a.unclear) answered_since(first_sent);
                // The scanner answers in order: a reply of the first command
                // that was merely late came first, and the other is still on
                // its way. It is let in and dropped, lest the next command
                // of the same form take it (a reply that waits out its wait
                // has let it in already).
                if (silent_first && a.lines < 2)
                    await_second(form, gone + kReplyWatchdog, stop, sent);
                return ex;
            case Wait::Error:
                refused = true;
                ex.end = Exchange::End::Refused;
                if (ex.sends < most) await_quiet(stop);
                continue;
            case Wait::TimedOut:
                silent_sends.push_back(sent);
                ex.end = refused   ? Exchange::End::Refused
                         : unclear ? Exchange::End::Unclear
                                   : Exchange::End::Unanswered;
                if (resend != Resend::Twice) {
                    owe_silent();
                    return ex;
                }
                silent_first = ex.sends == 1;
                continue;
            case Wait::NoCr:
                // The text without its CR is no reply; the command's next
                // reply is a line of its own.
                partial_.clear();
                gathered_.clear();
                ex.end = Exchange::End::NoCr;
                if (resend != Resend::Twice) return ex;
                continue;
            case Wait::Stopped:
                silent_sends.push_back(sent);
                owe_silent();
                ex.end = Exchange::End::Stopped;
                return ex;
            case Wait::Closed:
                ex.end = Exchange::End::PortClosed;
                return ex;
        }
    }
    owe_silent();
    return ex;
}

Exchange Conversation::press(const QString& key, const StopTest& stop) {
    Exchange ex = ask(key, stop, Resend::Never);
    if (ex.end != Exchange::End::Unanswered && ex.end != Exchange::End::Refused) return ex;
    // Where the scanner is, before anything else is keyed.
    ex.display_asked = true;
    const Exchange display = ask(QStringLiteral("LCD"), ReplyForm::display(), stop);
    if (display.answered()) {
        state().line_buffer = whole_display(display.reply).value_or(QString());
        ex.end = Exchange::End::Answered;
        ex.reply = display.reply;
        return ex;
    }
    if (display.end != Exchange::End::Unanswered) return display;
    ex.end = Exchange::End::Unanswered;
    return ex;
}

Conversation::Attempt Conversation::attempt(const ReplyForm& form, double gone,
                                            const StopTest& stop, QString& reply, int expected) {
    Attempt a;
    const double deadline = gone + kReplyWatchdog;
    const Wait w = await(form, deadline, stop, reply, &a.error_seen);
    if (w != Wait::Answered) {
        a.wait = w == Wait::TimedOut && a.error_seen ? Wait::Error : w;
        return a;
    }
    a.wait = Wait::Answered;
    a.lines = 1;
    a.unclear = taken_unclear_;
    // An error answer that came before the reply answered nothing.
    if (a.error_seen) noisy_ = true;
    // A value that names nothing is taken once the line has stayed quiet
    // for the form's pause after it (on a conversation that has met a line
    // nobody asked for: to the end of the command's wait): a line of its
    // form beyond those its sends may bring then makes it unclear.
    double quiet_from = clock().now();
    while (!a.unclear && form.settles()) {
        const double until = noisy_ ? std::max(quiet_from + form.settle(), deadline)
                                    : quiet_from + form.settle();
        if (clock().now() >= until) break;
        QString more;
        const Wait next = await(form, until, stop, more);
        if (next == Wait::Stopped || next == Wait::Closed) {
            a.wait = next;
            break;
        }
        // A line that is no reply of its form came meanwhile (the
        // conversation is noisy now): the wait goes on to its end.
        if (next != Wait::Answered) continue;
        quiet_from = clock().now();
        a.unclear = ++a.lines > expected;
        if (a.unclear) noisy_ = true;
    }
    if (form.settles()) {
        partial_.clear();
        gathered_.clear();
    }
    return a;
}

bool Conversation::pause(double seconds, const StopTest& stop) {
    if (stop && stop()) return false;
    pump_wait_for(seconds, stop);
    return !(stop && stop());
}

void Conversation::reset() {
    owed_.clear();
    partial_.clear();
    partial_old_ = false;
    gathered_.clear();
}

void Conversation::feed(const QString& got) {
    if (got.isEmpty()) return;
    if (partial_.isEmpty()) partial_since_ = clock().now();
    partial_ += got;
}

std::optional<QString> Conversation::pop_line(bool& old) {
    const qsizetype cr = partial_.indexOf(u'\r');
    if (cr < 0) return std::nullopt;
    QString line = partial_.left(cr);
    partial_.remove(0, cr + 1);
    partial_since_ = clock().now();
    old = partial_old_;
    partial_old_ = false;
    while (line.startsWith(u'\n')) line.remove(0, 1);
    return line;
}

void Conversation::drop_waiting() {
    gathered_.clear();
    feed(port_.is_open() ? port_.input() : QString());
    bool old = false;
    while (const auto line = pop_line(old)) dropped_line(*line);
    // The rest of a line that has begun comes after the command: it is not
    // its reply.
    partial_old_ = !partial_.isEmpty();
}

void Conversation::dropped_line(QStringView line) {
    ++dropped_;
    if (line.trimmed().isEmpty()) return;
    const double now = clock().now();
    std::erase_if(owed_, [now](const Owed& o) { return o.until < now; });
    for (auto it = owed_.begin(); it != owed_.end(); ++it) {
        if (!it->form.fits(0, line)) continue;
        owed_.erase(it);
        return;
    }
    // No command owed it: a line nobody asked for.
    noisy_ = true;
}

bool Conversation::owed_fits(QStringView line) {
    const double now = clock().now();
    std::erase_if(owed_, [now](const Owed& o) { return o.until < now; });
    for (auto it = owed_.begin(); it != owed_.end(); ++it) {
        if (!it->form.fits(0, line)) continue;
        owed_.erase(it);
        return true;
    }
    return false;
}

void Conversation::owe(const ReplyForm& form, double sent) {
    owed_.push_back({form, sent, sent + silence_limit()});
}

void Conversation::answered_since(double sent) {
    std::erase_if(owed_, [sent](const Owed& o) { return o.sent < sent; });
}

bool Conversation::take(const ReplyForm& form, QString& reply, bool* error_seen) {
    return take(form, reply, error_seen, port_.input());
}

bool Conversation::take(const ReplyForm& form, QString& reply, bool* error_seen,
                        const QString& got) {
    feed(got);
    bool old = false;
    while (const auto line = pop_line(old)) {
        if (old) {
            dropped_line(*line);
            continue;
        }
        if (is_error_answer(*line) && !form.takes_error()) {
            // Stored nowhere; the command's own reply may still come. A
            // reply of several lines that it breaks begins again.
            if (error_seen)
                *error_seen = true;
            else
                noisy_ = true;  // the reply it could have been had come
            ++dropped_;
            gathered_.clear();
            continue;
        }
        const int at = static_cast<int>(gathered_.size());
        if (form.fits(at, *line)) {
            gathered_ << *line;
        } else {
            // A reply of several lines comes in a row: one that breaks off
            // starts again, or is dropped with what it had.
            for (const QString& g : std::exchange(gathered_, QStringList())) dropped_line(g);
            if (form.fits(0, *line))
                gathered_ << *line;
            else
                dropped_line(*line);
        }
        if (gathered_.size() == form.lines()) {
            // A reply that names nothing may be the one an earlier command
            // still owed.
            taken_unclear_ = form.keyless() && owed_fits(gathered_.front());
            reply = gathered_.join(u'\r') + u'\r';
            gathered_.clear();
            return true;
        }
    }
    return false;
}

void Conversation::await_second(const ReplyForm& form, double deadline, const StopTest& stop,
                                double sent) {
    QString second;
    if (await(form, deadline, stop, second) == Wait::Answered)
        ++dropped_;
    else
        owe(form, sent);
    partial_.clear();
    gathered_.clear();
}

void Conversation::await_quiet(const StopTest& stop, double not_before) {
    const double start = std::max(clock().now(), not_before);
    double last = clock().now();
    SerialPort::InputWatch watch(port_);
    for (;;) {
        if (port_.is_open()) {
            const QString got = port_.input();
            if (!got.isEmpty()) last = clock().now();
            feed(got);
            bool old = false;
            while (const auto line = pop_line(old)) dropped_line(*line);
        }
        const double now = clock().now();
        const double until =
            std::min(std::max(not_before, last + quiet_gap()), start + kReplyEndLimit);
        if (now >= until || !port_.is_open() || (stop && stop())) break;
        pump_wait_for(until - now, [&] {
            if (!port_.is_open()) return true;
            const QString more = port_.input();
            if (!more.isEmpty()) last = clock().now();
            feed(more);
            return !more.isEmpty() || (stop && stop());
        });
    }
    owed_.clear();
    partial_old_ = !partial_.isEmpty();
    gathered_.clear();
}

Conversation::Wait Conversation::await(const ReplyForm& form, double deadline,
                                       const StopTest& stop, QString& reply, bool* error_seen) {
    taken_unclear_ = false;
    // The bytes of a reply wake the wait as they come.
    SerialPort::InputWatch watch(port_);
    for (;;) {
        if (take(form, reply, error_seen)) return Wait::Answered;
        if (!port_.is_open()) return Wait::Closed;
        if (stop && stop()) return Wait::Stopped;
        // A line that has begun is mostly in within a line's time: it is
        // read to its CR at once, for that long at most, rather than in a
        // round of events for each piece of it.
        if (!partial_.isEmpty()) {
            QString rest;
            port_.read_until_cr(rest, line_time(kLineChars));
            if (take(form, reply, error_seen, rest)) return Wait::Answered;
            if (!port_.is_open()) return Wait::Closed;
        }
        // A reply that has begun (gathered lines or a line of its own on its
        // way) is waited for to its end.
        const bool started = (!partial_.isEmpty() && !partial_old_) || !gathered_.isEmpty();
        const double until =
            started ? std::max(deadline, partial_since_ + kReplyEndLimit) : deadline;
        const double now = clock().now();
        if (now >= until) return started ? Wait::NoCr : Wait::TimedOut;
        bool answered = false;
        pump_wait_for(until - now, [&] {
            const bool had = begun();
            answered = take(form, reply, error_seen);
            return answered || had != begun() || !port_.is_open() || (stop && stop());
        });
        if (answered) return Wait::Answered;
    }
}

// ---- paced polls

Conversation::PollEnd Conversation::poll(const QStringList& queries, double pace, int window,
                                         const std::function<void(int, const QString&)>& on_reply,
                                         const std::function<void(int)>& on_send,
                                         const StopTest& stop,
                                         const std::function<void(int)>& on_error) {
    PollEnd result;
    std::vector<ReplyForm> forms;
    forms.reserve(static_cast<std::size_t>(queries.size()));
    for (qsizetype i = 0; i < queries.size(); ++i) {
        const auto form = ReplyForm::of(queries[i]);
        if (!form) {
            result.end = result.exchange.end = Exchange::End::UnknownCommand;
            result.index = static_cast<int>(i);
            result.exchange.command = queries[i];
            return result;
        }
        forms.push_back(*form);
    }
    port_.set_rthreshold(0);
    drop_waiting();
    struct Out {
        int index;
        double gone;
    };
    std::deque<Out> out;
    std::vector<int> missing;
    // The queries an error answer was given to: their own reply coming
    // after it, the error answer answered nothing.
    std::vector<char> erred(static_cast<std::size_t>(queries.size()), 0);
    const auto fail = [&](const Exchange& ex, int index) {
        result.end = ex.end;
        result.index = index;
        result.exchange = ex;
        return result;
    };
    // Each whole line that has come goes to the oldest query still waiting
    // whose reply it fits.
    const auto take_lines = [&] {
        if (port_.is_open()) feed(port_.input());
        bool old = false;
        while (const auto line = pop_line(old)) {
            if (old) {
                dropped_line(*line);
                continue;
            }
            // The error answer stores nothing; the query it answers (the
            // oldest, as the scanner answers in order) may still get its own
            // reply within its wait.
            if (is_error_answer(*line)) {
                ++dropped_;
                if (!out.empty()) erred[static_cast<std::size_t>(out.front().index)] = 1;
                if (on_error && !out.empty()) on_error(out.front().index);
                continue;
            }
            const auto it = std::find_if(out.begin(), out.end(), [&](const Out& o) {
                return forms[static_cast<std::size_t>(o.index)].fits(0, *line);
            });
            if (it == out.end()) {
                dropped_line(*line);
                continue;
            }
            const int index = it->index;
            answered_since(it->gone);
            out.erase(it);
            if (erred[static_cast<std::size_t>(index)]) noisy_ = true;
            if (on_reply) on_reply(index, *line + u'\r');
        }
    };
    SerialPort::InputWatch watch(port_);
    int next = 0;
    double last_sent = -1e9;
    for (;;) {
        take_lines();
        if (!port_.is_open()) {
            Exchange ex;
            ex.end = Exchange::End::PortClosed;
            ex.command = next > 0 ? queries[next - 1] : queries.value(0);
            return fail(ex, std::max(0, next - 1));
        }
        if (stop && stop()) {
            Exchange ex;
            ex.end = Exchange::End::Stopped;
            return fail(ex, next);
        }
        const double now = clock().now();
        // A query whose reply has not come within its wait (a line on its
        // way is waited for) is given up here and asked again on its own.
        const bool line_coming = !partial_.isEmpty() && now < partial_since_ + kReplyEndLimit;
        while (!out.empty() && !line_coming && now >= out.front().gone + kReplyWatchdog) {
            missing.push_back(out.front().index);
            out.pop_front();
        }
        if (!missing.empty() && out.empty()) {
            for (int index : std::exchange(missing, {})) {
                Exchange ex = ask(queries[index], forms[static_cast<std::size_t>(index)], stop,
                                  Resend::Once);
                ++ex.sends;
                if (ex.answered()) {
                    if (erred[static_cast<std::size_t>(index)]) noisy_ = true;
                    if (on_reply) on_reply(index, ex.reply);
                } else if (ex.no_value()) {
                    if (on_error) on_error(index);
                } else {
                    return fail(ex, index);
                }
            }
            SerialPort::InputWatch again(port_);
            continue;
        }
        if (next >= queries.size() && out.empty() && missing.empty()) break;
        double wake = 1e18;
        if (next < queries.size() && missing.empty()) {
            if (static_cast<int>(out.size()) < window && now >= last_sent + pace) {
                const QString& q = queries[next];
                if (send_command(port_, q) != 0 || !port_.is_open()) {
                    Exchange ex;
                    ex.end = Exchange::End::PortClosed;
                    ex.command = q;
                    ex.sends = 1;
                    return fail(ex, next);
                }
                last_sent = now;
                out.push_back({next, now + line_time(static_cast<int>(q.size()) + 2)});
                if (on_send) on_send(next);
                ++next;
                continue;
            }
            if (static_cast<int>(out.size()) < window) wake = last_sent + pace;
        }
        // A line on its way holds the give-up until it ends (its bytes wake
        // the wait), or until its time is up.
        if (line_coming)
            wake = std::min(wake, partial_since_ + kReplyEndLimit);
        else if (!out.empty())
            wake = std::min(wake, out.front().gone + kReplyWatchdog);
        pump_wait_for(std::max(0.0, wake - now), [&] {
            if (!port_.is_open()) return true;
            const QString more = port_.input();
            feed(more);
            return !more.isEmpty() || (stop && stop());
        });
    }
    return result;
}

}  // namespace kyv
