#include "link/conversation.h"

#include <algorithm>
#include <utility>

#include "link/protocol.h"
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

// `command` is `word` followed by a blank and `rest` characters (a bank
// letter, a list letter and digit ...), and nothing more.
bool query_of(const QString& command, QLatin1String word, int rest) {
    return command.size() == word.size() + rest && command.startsWith(word);
}

// The form of a reply to one of the channel read cycle's commands (the
// channel-field table's read commands), if `command` is one; the "MA" that
// selects and reads a channel answers with its channel marker "C" + three
// digits.
std::optional<ReplyForm> channel_read_form(const QString& command) {
    if (command.size() == 5 && command.startsWith(QLatin1String("MA")) &&
        all_digits(QStringView(command).mid(2)))
        return ReplyForm::starting(u'C' + command.mid(2));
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

}  // namespace

double line_time(int chars) {
    const int baud = cfg().baud > 0 ? cfg().baud : 19200;
    return chars * 10.0 / baud;
}

double silence_limit() {
    return 2 * kReplyWatchdog;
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
    return line([](QStringView l) { return l.trimmed() == QLatin1String("OK"); });
}

ReplyForm ReplyForm::display() {
    ReplyForm f;
    for (int n = 1; n <= 4; ++n) {
        const QString tag = QStringLiteral("LCD%1 [").arg(n);
        f.lines_.push_back([tag](QStringView l) { return l.startsWith(tag); });
    }
    return f;
}

ReplyForm ReplyForm::of(const QString& c) {
    if (const auto channel = channel_read_form(c)) return *channel;
    if (c == QLatin1String("SI"))
        return line([](QStringView l) { return ScannerModel::in_reply(l.toString()).has_value(); });
    if (c == QLatin1String("LCD")) return display();
    if (c == QLatin1String("LCD LINE1")) return starting(QStringLiteral("LCD1 ["));
    if (c.size() == 4 && c.startsWith(QLatin1String("LCD")) && c[3] >= u'1' && c[3] <= u'4')
        return starting(c + QStringLiteral(" ["));
    // Queries of a bank, list, entry or block: their replies begin with the
    // query itself ("TG A B3 001234", "FB A 3 12", "PC A002").
    if (query_of(c, QLatin1String("PC "), 1)) return starting(c);
    for (const char* word : {"TA B ", "TB ", "FB "}) {
        const QLatin1String w(word);
        if (query_of(c, w, w == QLatin1String("FB ") ? 3 : 1)) return keyed(c);
    }
    if (query_of(c, QLatin1String("TA L "), 3) || query_of(c, QLatin1String("TG "), 4) ||
        query_of(c, QLatin1String("TA I "), 4))
        return keyed(c);
    // "BAN I A B3" or "BAF I A B3", or the flag alone.
    if (query_of(c, QLatin1String("BA I "), 4)) {
        const QString key = c.mid(2);
        return line([key](QStringView l) {
            return (l.startsWith(QLatin1String("BAN")) || l.startsWith(QLatin1String("BAF"))) &&
                   (l.size() == 3 || l.mid(3) == key);
        });
    }
    // The control channel: "TCF A", "TCN A", "TCN A P3".
    if (query_of(c, QLatin1String("TC "), 1)) {
        const QString bank = c.mid(3);
        return line([bank](QStringView l) {
            return (l.startsWith(QLatin1String("TCF ")) || l.startsWith(QLatin1String("TCN "))) &&
                   l.mid(4).startsWith(bank) && (l.size() == 5 || l[5] == u' ');
        });
    }
    // The search limits: "LL" or "LU" and the limit's digits; the reply names
    // no bank.
    if (query_of(c, QLatin1String("LL "), 1) || query_of(c, QLatin1String("LU "), 1)) {
        const QString word = c.left(2);
        return line([word](QStringView l) {
            return l.startsWith(word) && l.size() > 2 && l[2] >= u'0' && l[2] <= u'9';
        });
    }
    return acknowledgement();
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

QString unanswered_text(const QString& command) {
    return QStringLiteral("No reply to \"%1\", sent twice.").arg(command);
}

// ---- the exchange

Exchange Conversation::ask(const QString& command, const StopTest& stop) {
    return ask(command, ReplyForm::of(command), stop);
}

Exchange Conversation::ask(const QString& command, const ReplyForm& form, const StopTest& stop,
                           bool send_again) {
    Exchange ex;
    // No receive event takes the reply away; what waits answers earlier
    // commands.
    port_.set_rthreshold(0);
    port_.input();
    partial_.clear();
    gathered_.clear();
    // Nothing at all came to the first command: its reply may still come
    // after the one to the command sent again.
    bool silent = false;
    for (int attempt = 0; attempt < (send_again ? 2 : 1); ++attempt) {
        if (stop && stop()) {
            ex.end = Exchange::End::Stopped;
            return ex;
        }
        ex.sent_again = attempt > 0;
        if (send_command(port_, command) != 0 || !port_.is_open()) {
            ex.end = Exchange::End::PortClosed;
            return ex;
        }
        const double gone = clock().now() + line_time(static_cast<int>(command.size()) + 2);
        switch (await(form, gone + kReplyWatchdog, stop, ex.reply)) {
            case Wait::Answered:
                ex.end = Exchange::End::Answered;
                // The scanner answers in order: a reply of the first command
                // that was merely late came first, and the other is still on
                // its way. It is let in and dropped, lest the next command
                // of the same form take it.
                if (silent) await_second(form, gone + kReplyWatchdog, stop);
                return ex;
            case Wait::Stopped:
                ex.end = Exchange::End::Stopped;
                return ex;
            case Wait::Closed:
                ex.end = Exchange::End::PortClosed;
                return ex;
            case Wait::NoCr:
                // The text without its CR is no reply; the command's next
                // reply is a line of its own.
                partial_.clear();
                gathered_.clear();
                ex.end = Exchange::End::NoCr;
                break;
            case Wait::TimedOut:
                ex.end = Exchange::End::Unanswered;
                silent = attempt == 0;
                break;
        }
    }
    return ex;
}

bool Conversation::pause(double seconds, const StopTest& stop) {
    if (stop && stop()) return false;
    pump_wait_for(seconds, stop);
    return !(stop && stop());
}

bool Conversation::take(const ReplyForm& form, QString& reply) {
    return take(form, reply, port_.input());
}

bool Conversation::take(const ReplyForm& form, QString& reply, const QString& got) {
    if (got.isEmpty()) return false;
    if (partial_.isEmpty()) partial_since_ = clock().now();
    partial_ += got;
    for (qsizetype cr = partial_.indexOf(u'\r'); cr >= 0; cr = partial_.indexOf(u'\r')) {
        QString line = partial_.left(cr);
        partial_.remove(0, cr + 1);
        partial_since_ = clock().now();
        while (line.startsWith(u'\n')) line.remove(0, 1);
        if (is_error_answer(line)) {
            reply = line + u'\r';
            gathered_.clear();
            return true;
        }
        const int at = static_cast<int>(gathered_.size());
        if (form.fits(at, line)) {
            gathered_ << line;
        } else {
            // A reply of several lines comes in a row: one that breaks off
            // starts again, or is dropped with what it had.
            dropped_ += at;
            gathered_.clear();
            if (form.fits(0, line))
                gathered_ << line;
            else
                ++dropped_;
        }
        if (gathered_.size() == form.lines()) {
            reply = gathered_.join(u'\r') + u'\r';
            gathered_.clear();
            return true;
        }
    }
    return false;
}

void Conversation::await_second(const ReplyForm& form, double deadline, const StopTest& stop) {
    QString second;
    if (await(form, deadline, stop, second) == Wait::Answered) ++dropped_;
    partial_.clear();
    gathered_.clear();
}

Conversation::Wait Conversation::await(const ReplyForm& form, double deadline,
                                       const StopTest& stop, QString& reply) {
    // The bytes of a reply wake the wait as they come.
    SerialPort::InputWatch watch(port_);
    for (;;) {
        if (take(form, reply)) return Wait::Answered;
        if (!port_.is_open()) return Wait::Closed;
        if (stop && stop()) return Wait::Stopped;
        // A line that has begun is mostly in within a line's time: it is
        // read to its CR at once, for that long at most, rather than in a
        // round of events for each piece of it.
        if (!partial_.isEmpty()) {
            QString rest;
            port_.read_until_cr(rest, line_time(kLineChars));
            if (take(form, reply, rest)) return Wait::Answered;
            if (!port_.is_open()) return Wait::Closed;
        }
        // A reply that has begun (gathered lines or a line on its way) is
        // waited for to its end.
        const bool begun = !partial_.isEmpty() || !gathered_.isEmpty();
        const double until = begun ? std::max(deadline, partial_since_ + kReplyEndLimit) : deadline;
        const double now = clock().now();
        if (now >= until) return begun ? Wait::NoCr : Wait::TimedOut;
        bool answered = false;
        pump_wait_for(until - now, [&] {
            const bool had = !partial_.isEmpty() || !gathered_.isEmpty();
            answered = take(form, reply);
            const bool has = !partial_.isEmpty() || !gathered_.isEmpty();
            return answered || had != has || !port_.is_open() || (stop && stop());
        });
        if (answered) return Wait::Answered;
    }
}

}  // namespace kyv
