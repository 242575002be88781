#include "link/conversation.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "link/protocol.h"
#include "link/stopreport.h"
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

bool is_flag(QChar c) {
    return c == u'N' || c == u'F';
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
    const CommandRow* row = command_row(c);
    return row && row->key;
}

// ---- reply forms

ReplyForm::ReplyForm(const CommandRow& row, const QString& command) : row_(&row) {
    const QString& head = row.head;
    switch (row.reply) {
        case ReplyLines::Echo:
        case ReplyLines::EchoHead:
            key_ = command;
            break;
        case ReplyLines::Head:
            key_ = head;
            break;
        case ReplyLines::Renamed:
            // "FP 03": "FIPS" and " 03".
            key_ = head + command.mid(command.indexOf(u' '));
            break;
        case ReplyLines::Channel: {
            // The channel's digits behind the command word; channel 1000
            // answers as "000".
            qsizetype at = command.size();
            while (at > 0 && command[at - 1].isDigit()) --at;
            const QString digits = command.mid(at);
            key_ = u'C' + (digits == QLatin1String("1000") ? QStringLiteral("000") : digits);
            break;
        }
        case ReplyLines::Flag:
        case ReplyLines::FlagOrBare:
        case ReplyLines::FlagAndValue:
            // What follows the flag: the command's rest behind its head.
            key_ = command.mid(head.size());
            break;
        case ReplyLines::Limit:
            key_ = command.left(2);
            break;
        case ReplyLines::Ack:
        case ReplyLines::Model:
        case ReplyLines::Display:
        case ReplyLines::AnyLine:
            break;
    }
}

std::optional<ReplyForm> ReplyForm::of(const QString& command) {
    const CommandRow* row = command_row(command);
    if (!row) return std::nullopt;
    return ReplyForm(*row, command);
}

std::optional<ReplyForm> ReplyForm::to_send(const QString& command) {
    const CommandRow* row = row_to_send(command);
    if (!row) return std::nullopt;
    return ReplyForm(*row, command);
}

bool ReplyForm::fits(int index, QStringView l) const {
    if (index < 0 || index >= lines()) return false;
    const QString& head = row_->head;
    // The flag word ("BAN") at the start of the line.
    const auto flagged = [&] {
        return l.size() > head.size() && l.startsWith(head) && is_flag(l[head.size()]);
    };
    // `key` alone, or followed by a blank and a value.
    const auto keyed = [](QStringView line, QStringView key) {
        return line.startsWith(key) && (line.size() == key.size() || line[key.size()] == u' ');
    };
    switch (row_->reply) {
        case ReplyLines::Ack:
            return l.trimmed() == QLatin1String("OK");
        case ReplyLines::Echo:
        case ReplyLines::Renamed:
            return keyed(l, key_);
        case ReplyLines::EchoHead:
        case ReplyLines::Head:
        case ReplyLines::Channel:
            return l.startsWith(key_);
        case ReplyLines::Flag:
            return flagged() && l.mid(head.size() + 1) == key_;
        case ReplyLines::FlagOrBare:
            return flagged() && (l.size() == head.size() + 1 || l.mid(head.size() + 1) == key_);
        case ReplyLines::FlagAndValue:
            return flagged() && keyed(l.mid(head.size() + 1), key_);
        case ReplyLines::Limit:
            return l.startsWith(key_) && l.size() > 2 && l[2] >= u'0' && l[2] <= u'9';
        case ReplyLines::Model:
            return ScannerModel::in_reply(l.toString()).has_value();
        case ReplyLines::Display:
            return l.startsWith(QStringLiteral("LCD%1 [").arg(index + 1));
        case ReplyLines::AnyLine:
            return true;
    }
    return false;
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

QString unknown_command_text(const QString& command) {
    return QStringLiteral("The program does not know the command \"%1\": it was not sent.")
        .arg(command);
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
            // A fault of the program, not of the cable: the scanner was not
            // asked.
            return ExchangeFailure{unknown_command_text(ex.command), error, {}};
        case Exchange::End::Answered:
        case Exchange::End::Refused:
        case Exchange::End::Unclear:
        case Exchange::End::Stopped:
            break;
    }
    return std::nullopt;
}

// ---- what earlier commands owe

void OwedReplies::owe(const ReplyForm& form, double sent) {
    owed_.push_back({form, sent, sent + silence_limit()});
}

bool OwedReplies::settle(QStringView line) {
    const double now = clock().now();
    std::erase_if(owed_, [now](const Owed& o) { return o.until < now; });
    for (auto it = owed_.begin(); it != owed_.end(); ++it) {
        if (!it->form.fits(0, line)) continue;
        owed_.erase(it);
        return true;
    }
    return false;
}

void OwedReplies::answered_since(double sent) {
    std::erase_if(owed_, [sent](const Owed& o) { return o.sent < sent; });
}

// ---- the exchange

Exchange Conversation::ask(const QString& command, const StopTest& stop) {
    return ask(command, stop, is_key_command(command) ? Resend::InOrder : Resend::OnFailure);
}

Exchange Conversation::ask(const QString& command, const StopTest& stop, Resend resend) {
    const auto form = ReplyForm::to_send(command);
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
    if (form.key()) resend = Resend::InOrder;
    // No receive event takes the reply away; what waits answers earlier
    // commands.
    port_.set_rthreshold(0);
    drop_waiting();
    Tries tries;
    tries.most = resend == Resend::InOrder || resend == Resend::Never ? 1 : 2;
    const auto owe_silent = [&] {
        for (double at : tries.silent_sends) owed_.owe(form, at);
    };
    for (;;) {
        if (stop && stop()) {
            owe_silent();
            ex.end = Exchange::End::Stopped;
            return ex;
        }
        const double sent = clock().now();
        if (send_command(command) != 0 || !port_.is_open()) {
            ex.end = Exchange::End::PortClosed;
            return ex;
        }
        if (tries.first_sent < 0) tries.first_sent = sent;
        tries.last_sent = sent;
        tries.gone = sent + line_time(static_cast<int>(command.size()) + 2);
        ex.sends = ++tries.sends;
        const Attempt a = attempt(form, tries.gone, stop, tries.silent_first ? 2 : 1);
        // The text without its CR is no reply; the command's next reply is a
        // line of its own.
        if (a.wait == Wait::NoCr) drop_unfinished();
        const Verdict v = exchange::judge(a, tries, resend);
        tries = v.tries;
        ex.end = v.end;
        switch (v.next) {
            case Verdict::Next::Take:
                ex.reply = a.reply;
                if (v.settles_owed) owed_.answered_since(tries.first_sent);
                // The scanner answers in order: a reply of the first command
                // that was merely late came first, and the other is still on
                // its way. It is let in and dropped, lest the next command
                // of the same form take it (a reply that waits out its wait
                // has let it in already).
                if (v.await_second)
                    await_second(form, tries.gone + kReplyWatchdog, stop, tries.last_sent);
                return ex;
            case Verdict::Next::SendAgain:
                if (v.quiet_first) await_quiet(stop, v.quiet_from);
                continue;
            case Verdict::Next::End:
                if (v.owe_silent) owe_silent();
                return ex;
        }
    }
}

namespace exchange {

namespace {

// Sends the command once more when `tries` allow it, else ends the exchange
// with `end`, the silent sends owing their replies.
Verdict again_or_end(const Tries& tries, Exchange::End end, bool quiet_first,
                     double quiet_from = 0) {
    Verdict v;
    v.end = end;
    v.tries = tries;
    if (tries.sends < tries.most) {
        v.next = Verdict::Next::SendAgain;
        v.quiet_first = quiet_first;
        v.quiet_from = quiet_from;
    } else {
        v.owe_silent = true;
    }
    return v;
}

Verdict end_now(const Tries& tries, Exchange::End end, bool owe) {
    Verdict v;
    v.end = end;
    v.owe_silent = owe;
    v.tries = tries;
    return v;
}

}  // namespace

Verdict judge(const Attempt& a, const Tries& before, Resend resend) {
    Tries tries = before;
    switch (a.wait) {
        case Wait::Answered: {
            // A command acknowledged in order takes its reply whichever it
            // was: the scanner takes its commands in order.
            if (a.unclear && resend != Resend::InOrder) {
                tries.unclear = true;
                // The command's own reply may still come within its wait:
                // it is let in and dropped with the rest.
                return again_or_end(tries, Exchange::End::Unclear, true,
                                    tries.gone + kReplyWatchdog);
            }
            Verdict v;
            v.next = Verdict::Next::Take;
            v.end = Exchange::End::Answered;
            v.settles_owed = !a.unclear;
            v.await_second = tries.silent_first && a.lines < 2;
            v.tries = tries;
            return v;
        }
        case Wait::Error:
            tries.refused = true;
            return again_or_end(tries, Exchange::End::Refused, true);
        case Wait::TimedOut: {
            tries.silent_sends.push_back(tries.last_sent);
            const Exchange::End end = tries.refused   ? Exchange::End::Refused
                                      : tries.unclear ? Exchange::End::Unclear
                                                      : Exchange::End::Unanswered;
            if (resend != Resend::OnFailure) return end_now(tries, end, true);
            tries.silent_first = tries.sends == 1;
            return again_or_end(tries, end, false);
        }
        case Wait::NoCr:
            if (resend != Resend::OnFailure) return end_now(tries, Exchange::End::NoCr, false);
            return again_or_end(tries, Exchange::End::NoCr, false);
        case Wait::Stopped:
            tries.silent_sends.push_back(tries.last_sent);
            return end_now(tries, Exchange::End::Stopped, true);
        case Wait::Closed:
            return end_now(tries, Exchange::End::PortClosed, false);
    }
    return end_now(tries, Exchange::End::PortClosed, false);
}

}  // namespace exchange

Exchange Conversation::press(const QString& key, const StopTest& stop) {
    Exchange ex = ask(key, stop, Resend::InOrder);
    if (ex.end != Exchange::End::Unanswered && ex.end != Exchange::End::Refused) return ex;
    // Where the scanner is, before anything else is keyed.
    ex.display_asked = true;
    ex.key_refused = ex.end == Exchange::End::Refused;
    const Exchange display = ask(QStringLiteral("LCD"), stop);
    if (display.answered()) {
        ex.end = Exchange::End::Answered;
        ex.reply = display.reply;
        return ex;
    }
    if (display.end != Exchange::End::Unanswered) return display;
    ex.end = Exchange::End::Unanswered;
    return ex;
}

Conversation::Attempt Conversation::attempt(const ReplyForm& form, double gone,
                                            const StopTest& stop, int expected) {
    Attempt a;
    const double deadline = gone + kReplyWatchdog;
    Heard heard;
    const Wait w = await(form, deadline, stop, heard);
    if (w != Wait::Answered) {
        a.wait = w == Wait::TimedOut && heard.error_seen ? Wait::Error : w;
        return a;
    }
    a.wait = Wait::Answered;
    a.reply = heard.reply;
    a.lines = 1;
    a.unclear = heard.maybe_owed;
    // An error answer that came before the reply answered nothing.
    if (heard.error_seen) noisy_ = true;
    // A value that names nothing is taken once the line has stayed quiet
    // for the form's pause after it (on a conversation that has met a line
    // nobody asked for: to the end of the command's wait): a line of its
    // form beyond those its sends may bring then makes it unclear.
    double quiet_from = clock().now();
    while (!a.unclear && form.settles()) {
        const double until = noisy_ ? std::max(quiet_from + form.settle(), deadline)
                                    : quiet_from + form.settle();
        if (clock().now() >= until) break;
        Heard more;
        const Wait next = await(form, until, stop, more);
        // An error answer there answered nothing: the reply had come.
        if (more.error_seen) noisy_ = true;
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
    if (form.settles()) drop_unfinished();
    return a;
}

bool Conversation::pause(double seconds, const StopTest& stop) {
    if (stop && stop()) return false;
    pump_wait_for(seconds, stop);
    return !(stop && stop());
}

void Conversation::reset() {
    owed_.clear();
    reader_.reset();
    gathered_.clear();
}

bool Conversation::wait_for_text(double until, const StopTest& stop) {
    bool came = false;
    pump_wait_for(until - clock().now(), [&] {
        if (!port_.is_open()) return true;
        came = reader_.pump(port_) || came;
        return came || (stop && stop());
    });
    return came;
}

void Conversation::drop_waiting() {
    gathered_.clear();
    take_lines([this](const QString& line) {
        dropped_line(line);
        return false;
    });
    // The rest of a line that has begun comes after the command: it is not
    // its reply.
    reader_.mark_old();
}

void Conversation::dropped_line(QStringView line) {
    ++dropped_;
    if (line.trimmed().isEmpty()) return;
    // No command owed it: a line nobody asked for.
    if (!owed_.settle(line)) noisy_ = true;
}

bool Conversation::take_lines(const LineUse& use, const std::function<void()>& on_error,
                              bool* came) {
    const bool got = reader_.pump(port_);
    if (came) *came = got;
    bool old = false;
    while (const auto line = reader_.pop(old)) {
        if (old) {
            dropped_line(*line);
            continue;
        }
        if (on_error && is_error_answer(*line)) {
            // Stored nowhere.
            ++dropped_;
            on_error();
            continue;
        }
        if (use(*line)) return true;
    }
    return false;
}

bool Conversation::tell(const QString& command) {
    if (!row_to_send(command)) return false;
    return send_command(command) == 0 && port_.is_open();
}

bool Conversation::gather(QString& text, int lines) {
    if (!port_.is_open()) return false;
    const auto whole = [&] { return text.count(u'\r') + reader_.whole_lines(); };
    bool came = false;
    for (;;) {
        came = reader_.pump(port_) || came;
        if (whole() >= lines) break;
        // At 19200 baud and above a prompt scanner's replies are in by the
        // end of the pause after their command; on a slower line, or from a
        // busy scanner, they come later, and what is still on its way must
        // neither be taken for the next reply nor left to run into it.
        bool more = false;
        SerialPort::InputWatch watch(port_);
        pump_wait_for(reply_limit(), [&] {
            more = reader_.pump(port_) || more;
            return more;
        });
        if (!more) break;
        came = true;
    }
    text += reader_.take_text();
    return came;
}

QString Conversation::take_input() {
    reader_.pump(port_);
    gathered_.clear();
    return reader_.take_text();
}

void Conversation::drop_input() {
    reader_.discard(port_);
    gathered_.clear();
}

bool Conversation::line_coming(double now) const {
    return reader_.on_its_way() && now < reader_.since() + kReplyEndLimit;
}

int Conversation::send_command(const QString& command) {
    const double now = clock().now();
    const int error = port_.output(scanner_text(command) + QStringLiteral("\r\n"));
    last_sent_ = now;
    return error;
}

bool Conversation::take(const ReplyForm& form, Heard& heard) {
    const auto error = [&] {
        // The command's own reply may still come. A reply of several lines
        // that it breaks begins again.
        heard.error_seen = true;
        gathered_.clear();
    };
    const auto line_of_reply = [&](const QString& line) {
        const int at = static_cast<int>(gathered_.size());
        if (form.fits(at, line)) {
            gathered_ << line;
        } else {
            // A reply of several lines comes in a row: one that breaks off
            // starts again, or is dropped with what it had.
            for (const QString& g : std::exchange(gathered_, QStringList())) dropped_line(g);
            if (form.fits(0, line))
                gathered_ << line;
            else
                dropped_line(line);
        }
        if (gathered_.size() != form.lines()) return false;
        // A reply that names nothing may be the one an earlier command still
        // owed.
        heard.maybe_owed = form.keyless() && owed_.settle(gathered_.front());
        heard.reply = gathered_.join(u'\r') + u'\r';
        gathered_.clear();
        return true;
    };
    return take_lines(line_of_reply, form.takes_error() ? std::function<void()>() : error);
}

void Conversation::await_second(const ReplyForm& form, double deadline, const StopTest& stop,
                                double sent) {
    Heard second;
    if (await(form, deadline, stop, second) == Wait::Answered)
        ++dropped_;
    else
        owed_.owe(form, sent);
    if (second.error_seen) noisy_ = true;
    drop_unfinished();
}

void Conversation::await_quiet(const StopTest& stop, double not_before) {
    const double start = std::max(clock().now(), not_before);
    double last = clock().now();
    SerialPort::InputWatch watch(port_);
    for (;;) {
        bool came = false;
        take_lines(
            [this](const QString& line) {
                dropped_line(line);
                return false;
            },
            {}, &came);
        if (came) last = clock().now();
        const double now = clock().now();
        const double until =
            std::min(std::max(not_before, last + quiet_gap()), start + kReplyEndLimit);
        if (now >= until || !port_.is_open() || (stop && stop())) break;
        if (wait_for_text(until, stop)) last = clock().now();
    }
    owed_.clear();
    reader_.mark_old();
    gathered_.clear();
}

Conversation::Wait Conversation::await(const ReplyForm& form, double deadline,
                                       const StopTest& stop, Heard& heard) {
    // The bytes of a reply wake the wait as they come.
    SerialPort::InputWatch watch(port_);
    for (;;) {
        if (take(form, heard)) return Wait::Answered;
        if (!port_.is_open()) return Wait::Closed;
        if (stop && stop()) return Wait::Stopped;
        // A line that has begun is mostly in within a line's time: it is
        // read to its CR at once, for that long at most, rather than in a
        // round of events for each piece of it.
        if (reader_.on_its_way()) {
            reader_.finish_line(port_, line_time(kLineChars));
            if (take(form, heard)) return Wait::Answered;
            if (!port_.is_open()) return Wait::Closed;
        }
        // A reply that has begun (gathered lines or a line of its own on its
        // way) is waited for to its end.
        const bool started = reader_.new_on_its_way() || !gathered_.isEmpty();
        const double until =
            started ? std::max(deadline, reader_.since() + kReplyEndLimit) : deadline;
        if (clock().now() >= until) return started ? Wait::NoCr : Wait::TimedOut;
        wait_for_text(until, stop);
    }
}

// ---- paced polls

// One paced poll (`Conversation::poll`): the queries out and awaited, those
// whose replies went missing, and each step of the poll.
class Conversation::Poll {
  public:
    using OnReply = std::function<void(int, const QString&)>;
    using OnIndex = std::function<void(int)>;

    Poll(Conversation& talk, const QStringList& queries, std::vector<ReplyForm> forms,
         double pace, int window, const OnReply& on_reply, const OnIndex& on_send,
         const StopTest& stop, const OnIndex& on_error)
        : talk_(talk),
          queries_(queries),
          forms_(std::move(forms)),
          pace_(pace),
          window_(window),
          on_reply_(on_reply),
          on_send_(on_send),
          stop_(stop),
          on_error_(on_error),
          erred_(static_cast<std::size_t>(queries.size()), 0),
          last_sent_(talk.last_sent()) {}

    PollEnd run();

  private:
    struct Out {
        int index;
        double gone;
    };
    const ReplyForm& form(int index) const { return forms_[static_cast<std::size_t>(index)]; }
    char& erred(int index) { return erred_[static_cast<std::size_t>(index)]; }
    PollEnd fail(Exchange ex, int index) const {
        PollEnd end;
        end.end = ex.end;
        end.index = index;
        end.exchange = std::move(ex);
        return end;
    }
    // A reply came for query `index`.
    void answered(int index, const QString& reply) {
        // Its error answer before it answered nothing.
        if (erred(index)) talk_.heard_noise();
        if (on_reply_) on_reply_(index, reply);
    }
    // Each whole line that has come goes to the oldest query still waiting
    // whose reply it fits.
    void take_lines();
    // Queries whose wait is over (while no line is on its way) go missing.
    void give_up_late(double now, bool line_coming);
    // Asks each missing query once more on its own, each the poll's pace
    // after the command before it; a failure ends the poll.
    std::optional<PollEnd> ask_missing();
    // Waits, taking in the lines that come, until the poll's pace has passed
    // since the last command went out; false when the port closed or the
    // stop came.
    bool pace_from_last();
    // Sends the next query; a failure ends the poll.
    std::optional<PollEnd> send_next(double now);
    // When the poll has something to do next.
    double wake_time(double now, bool line_coming) const;

    Conversation& talk_;
    const QStringList& queries_;
    std::vector<ReplyForm> forms_;
    double pace_;
    int window_;
    const OnReply& on_reply_;
    const OnIndex& on_send_;
    const StopTest& stop_;
    const OnIndex& on_error_;
    std::deque<Out> out_;
    std::vector<int> missing_;
    // The queries an error answer was given to: their own reply coming
    // after it, the error answer answered nothing.
    std::vector<char> erred_;
    int next_ = 0;
    // The last command out: the poll's first query keeps its pace from the
    // conversation's last command, as every query after it from the one
    // before.
    double last_sent_;
};

void Conversation::Poll::take_lines() {
    // The error answer stores nothing; the query it answers (the oldest, as
    // the scanner answers in order) may still get its own reply within its
    // wait.
    const auto error = [this] {
        if (out_.empty()) return;
        erred(out_.front().index) = 1;
        if (on_error_) on_error_(out_.front().index);
    };
    const auto reply = [this](const QString& line) {
        const auto it = std::find_if(out_.begin(), out_.end(),
                                     [&](const Out& o) { return form(o.index).fits(0, line); });
        if (it == out_.end()) {
            // A reply that came after its query was given up still answers
            // it: each names its own query.
            const auto late = std::find_if(missing_.begin(), missing_.end(),
                                           [&](int index) { return form(index).fits(0, line); });
            if (late == missing_.end()) {
                talk_.dropped_line(line);
                return false;
            }
            const int index = *late;
            missing_.erase(late);
            answered(index, line + u'\r');
            return false;
        }
        const int index = it->index;
        talk_.answered_since(it->gone);
        out_.erase(it);
        answered(index, line + u'\r');
        return false;
    };
    talk_.take_lines(reply, error);
}

bool Conversation::Poll::pace_from_last() {
    for (;;) {
        take_lines();
        if (!talk_.port().is_open() || (stop_ && stop_())) return false;
        const double from = std::max(last_sent_, talk_.last_sent());
        if (missing_.empty() || clock().now() >= from + pace_) return true;
        talk_.wait_for_text(from + pace_, stop_);
    }
}

void Conversation::Poll::give_up_late(double now, bool line_coming) {
    while (!out_.empty() && !line_coming && now >= out_.front().gone + kReplyWatchdog) {
        missing_.push_back(out_.front().index);
        out_.pop_front();
    }
}

std::optional<Conversation::PollEnd> Conversation::Poll::ask_missing() {
    while (!missing_.empty()) {
        // A query asked again keeps the poll's pace from the command before
        // it, as every query does; its reply may still come meanwhile.
        // The port or the stop that ended the wait ends the poll (`run`).
        if (!pace_from_last()) return std::nullopt;
        if (missing_.empty()) break;
        const int index = missing_.front();
        missing_.erase(missing_.begin());
        Exchange ex = talk_.ask(queries_[index], form(index), stop_, Resend::Never);
        last_sent_ = talk_.last_sent();
        ++ex.sends;
        if (ex.answered())
            answered(index, ex.reply);
        else if (ex.no_value()) {
            if (on_error_) on_error_(index);
        } else {
            return fail(ex, index);
        }
    }
    return std::nullopt;
}

std::optional<Conversation::PollEnd> Conversation::Poll::send_next(double now) {
    const QString& q = queries_[next_];
    if (talk_.send_command(q) != 0 || !talk_.port().is_open()) {
        Exchange ex;
        ex.end = Exchange::End::PortClosed;
        ex.command = q;
        ex.sends = 1;
        return fail(ex, next_);
    }
    last_sent_ = now;
    out_.push_back({next_, now + line_time(static_cast<int>(q.size()) + 2)});
    if (on_send_) on_send_(next_);
    ++next_;
    return std::nullopt;
}

double Conversation::Poll::wake_time(double now, bool line_coming) const {
    double wake = 1e18;
    if (next_ < queries_.size() && missing_.empty() && static_cast<int>(out_.size()) < window_)
        wake = last_sent_ + pace_;
    // A line on its way holds the give-up until it ends (its bytes wake
    // the wait), or until its time is up.
    if (line_coming)
        wake = std::min(wake, talk_.line_since() + kReplyEndLimit);
    else if (!out_.empty())
        wake = std::min(wake, out_.front().gone + kReplyWatchdog);
    return std::max(wake, now);
}

Conversation::PollEnd Conversation::Poll::run() {
    SerialPort& port = talk_.port();
    port.set_rthreshold(0);
    talk_.drop_waiting();
    SerialPort::InputWatch watch(port);
    for (;;) {
        take_lines();
        if (!port.is_open()) {
            Exchange ex;
            ex.end = Exchange::End::PortClosed;
            ex.command = next_ > 0 ? queries_[next_ - 1] : queries_.value(0);
            return fail(ex, std::max(0, next_ - 1));
        }
        if (stop_ && stop_()) {
            Exchange ex;
            ex.end = Exchange::End::Stopped;
            return fail(ex, next_);
        }
        const double now = clock().now();
        // A query whose reply has not come within its wait (a line on its
        // way is waited for) is given up here and asked again on its own.
        const bool line_coming = talk_.line_coming(now);
        give_up_late(now, line_coming);
        if (!missing_.empty() && out_.empty()) {
            if (auto end = ask_missing()) return *end;
            continue;
        }
        if (next_ >= queries_.size() && out_.empty() && missing_.empty()) return PollEnd{};
        if (next_ < queries_.size() && missing_.empty() &&
            static_cast<int>(out_.size()) < window_ && now >= last_sent_ + pace_) {
            if (auto end = send_next(now)) return *end;
            continue;
        }
        talk_.wait_for_text(wake_time(now, line_coming), stop_);
    }
}

Conversation::PollEnd Conversation::poll(const QStringList& queries, double pace, int window,
                                         const std::function<void(int, const QString&)>& on_reply,
                                         const std::function<void(int)>& on_send,
                                         const StopTest& stop,
                                         const std::function<void(int)>& on_error) {
    std::vector<ReplyForm> forms;
    forms.reserve(static_cast<std::size_t>(queries.size()));
    for (qsizetype i = 0; i < queries.size(); ++i) {
        const auto form = ReplyForm::to_send(queries[i]);
        if (!form) {
            PollEnd end;
            end.end = end.exchange.end = Exchange::End::UnknownCommand;
            end.index = static_cast<int>(i);
            end.exchange.command = queries[i];
            return end;
        }
        forms.push_back(*form);
    }
    return Poll(*this, queries, std::move(forms), pace, window, on_reply, on_send, stop, on_error)
        .run();
}

}  // namespace kyv
