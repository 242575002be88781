// The one way every window talks to the scanner: a command goes out and its
// own reply is waited for before anything else happens (`Conversation::ask`).
// The channel read and upload, Delete Bank, the bank tags and priority
// channels that end a transfer, the identification's two "SI", the trunk
// ID, trunk bank settings and search range transfers and the keypad windows
// all use it; they differ only in their commands and in what they store.
// One conversation lives as long as its port: it remembers the replies
// that earlier commands may still bring.
//
// It is the one road onto the wire: its own writer (`send_command`) sends
// only the commands of the command table (link/commandtable.h), also those
// whose reply nobody waits for (`tell`: the start burst, "VR", the wake-up,
// Direct Tune, the serial setup's probes). The control panel, which waits
// for no reply here, writes through link/protocol.h `send_panel_command`,
// which passes the same gate. A command without a row goes nowhere: the
// gate reports it as refused (link/commandtable.h `row_to_send`), so no
// caller can let it pass unseen.
//
// The exchange:
// - What is waiting in the port before the command goes out answers earlier
//   commands (a late reply, a line nobody asked for): it is dropped, and so
//   is a line that was already on its way then.
// - The command goes out (CR LF), and the lines that come are looked at one
//   by one (a leading LF of a CR LF line end left off). The line that has
//   the form of the command's reply (`ReplyForm`: "RM " for "RM", "TG A B3"
//   for "TG A B3", "OK" for a command that sets something, the four lines
//   "LCD1 [" .. "LCD4 [" in a row for "LCD" ...) answers it. Every other
//   line answers nothing and is dropped: a late reply of an earlier command,
//   known by its form, never gives its value to this one.
// - The scanner's error answer "ERR" stores nothing. It may be a stray line
//   as well as an answer, so the command's own reply is still waited for up
//   to the end of its wait; when only "ERR" came, the command is asked once
//   more once the line has been quiet, and an "ERR" again leaves it
//   `Refused`: the caller keeps the value and names it (a read), or names
//   the step (a send).
// - A reply whose form names no bank or channel (the limits of "LL" / "LU",
//   a display, "OK") is taken only when nothing else of that form could be
//   it: when a line of its form was still owed by an earlier command (one
//   sent twice, or left unanswered), or, for the limits, when a second line
//   of the form comes before the line has stayed quiet for the limit's
//   pause after the reply (`kLimitSettle`), the command is asked once more
//   once the line has been quiet; still unclear, it ends `Unclear` and the
//   caller keeps the value and names it. Once the conversation has met a
//   line nobody asked for (a stray line, a duplicate, an error answer that
//   answered nothing: `noisy`), the limits wait out the command's whole
//   second instead, for the rest of the conversation.
// - The reply is waited for up to the watchdog's second (`kReplyWatchdog`)
//   from the moment the command has gone out on the line; a reply that has
//   begun by then is waited for up to its closing CR, at most
//   `kReplyEndLimit` from its first character. A command left unanswered is
//   sent once more (a reply of the first one that comes meanwhile still
//   answers it), and waited for as long again; still unanswered, it ends
//   the exchange unanswered. Once the command sent again is answered, a
//   second reply of its form is waited for up to that second and dropped:
//   the first reply may only have been late, and the scanner answers in
//   order. So a scanner that falls silent is given up `silence_limit()`
//   after the command went out.
// - A key is never sent twice (`Resend::InOrder`): pressed again it would
//   move the scanner again. The channel transfer sends none of its commands
//   again on silence (`Resend::OnErrorOnly`): its watchdog wakes the scanner
//   and takes the channel again from its first command.
// - What the exchange does after each send is judged by a pure function
//   (`judge`: what the send brought and the sends so far in, the verdict and
//   the sends as they then stand out), so every case of it is a line of a
//   table test.
// - The pauses between the commands are the callers': they are the least
//   time from a command to the next, never the time a reply may take.
//
// STOP and the closing window end a wait through the caller's stop test.
// The exchange changes nothing in the tables: the caller stores what the
// reply holds once it has it. An exchange that failed (unanswered, a reply
// without its CR, a port that failed) ends a transfer the same way whatever
// the kind: `exchange_failure` gives the message.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

#include "link/commandtable.h"
#include "link/linereader.h"

namespace kyv {

class SerialPort;

// How long a command's reply is waited for, from the command's end on the
// line, before the command is sent again (and again before it counts as
// unanswered).
inline constexpr double kReplyWatchdog = 1.0;
// How long a reply that has begun may take to its closing CR.
inline constexpr double kReplyEndLimit = 2.0;
// How long the line must stay quiet after a search limit's reply before it
// is taken: the pause after a limit query.
inline constexpr double kLimitSettle = 0.2;

// Seconds `chars` characters take on the line at the configured baud rate
// (ten bits each).
double line_time(int chars);
// How long after a command went out a scanner that answers nothing counts
// as gone: the watchdog's second, the command sent again, and its second.
double silence_limit();
// How long nothing must arrive for the line to count as quiet.
double quiet_gap();

// The form of a command's reply, by the command's row of the command table
// (link/commandtable.h): its lines in order, each known by its text (without
// the CR, a leading LF left off), and whether the reply names what it
// answers.
class ReplyForm {
  public:
    // The form of the reply to `command`; no value for a command the command
    // table does not know.
    static std::optional<ReplyForm> of(const QString& command);
    // The same, for a command about to be sent: a command the table does
    // not know is reported as refused (link/commandtable.h `row_to_send`).
    static std::optional<ReplyForm> to_send(const QString& command);

    int lines() const { return row_->reply == ReplyLines::Display ? 4 : 1; }
    bool fits(int index, QStringView line) const;
    // The reply names no bank, channel or entry: another command's reply of
    // the same form could stand in for it.
    bool keyless() const { return row_->keyless; }
    // The reply's value names nothing: a second line of its form before the
    // line has stayed quiet for `settle()` after it makes it unclear.
    bool settles() const { return row_->settles; }
    double settle() const { return row_->settles ? kLimitSettle : 0; }
    // The error answer answers the command like any other line.
    bool takes_error() const { return row_->reply == ReplyLines::AnyLine; }
    // The reply is the acknowledgement of a command that sets something.
    bool acknowledges() const { return row_->acknowledges; }
    // The command is a key press.
    bool key() const { return row_->key; }

  private:
    ReplyForm(const CommandRow& row, const QString& command);
    const CommandRow* row_;
    // What a line of the reply is known by (the command, its channel marker,
    // the flag's rest ...), made once from the command.
    QString key_;
};

// The scanner's error answer.
bool is_error_answer(QStringView line);

// A command is a key press ("KEY07", "KEY09H", "KEY02 3").
bool is_key_command(const QString& command);

struct Exchange {
    enum class End {
        Answered,     // the reply came (`reply`)
        Unanswered,   // not even to the command sent again
        Refused,      // only the error answer came, also when asked again
        Unclear,      // lines of the reply's form that another command may
                      // have sent came, also when asked again
        NoCr,         // a reply began and did not end in CR, the second time too
        Stopped,      // the stop test ended the wait
        PortClosed,   // the port is closed or failed
        UnknownCommand,  // the command table has no row of the command: not sent
    };
    End end = End::Unanswered;
    // The reply's lines, each ended by its CR.
    QString reply;
    // The command the exchange ended on (a key's display: the key).
    QString command;
    // How often the command went out.
    int sends = 0;
    // A key whose reply did not come, or came as the error answer: the
    // display was asked for after it (`reply` holds it when it came).
    bool display_asked = false;
    // The key got only the error answer: the scanner did nothing with it.
    bool key_refused = false;

    bool answered() const { return end == End::Answered; }
    bool sent_again() const { return sends > 1; }
    // The exchange ended without a value, but the scanner answers: the
    // caller keeps the value (or names the step) and goes on.
    bool no_value() const { return end == End::Refused || end == End::Unclear; }
    // The reply is the scanner's error answer (a form that takes it).
    bool error() const;
};

// "No reply to "TG B A3", sent twice." (once: without the count).
QString unanswered_text(const QString& command, int sends = 2);
// "The reply to "RM" did not end in CR."
QString no_cr_text(const QString& command);
// "The port failed at "RM": the scanner or its adapter may be unplugged."
QString port_failed_text(const QString& command);
// "CRLF timeout _ check baudrate / comport settings."
QString crlf_timeout_text();
// "The program does not know the command "XYZ 1": it was not sent."
QString unknown_command_text(const QString& command);

// What ends a transfer or script whose exchange failed: the first line (the
// communication time-out, the CRLF time-out of a reply without its CR, or
// the command the program does not know),
// the title of its message box, and what was left (the command, one line
// each); the caller adds its own lines (a channel left incomplete, the kinds
// not run).
struct ExchangeFailure {
    QString lead;
    QString title;
    QStringList details;
    // The status line and the message of the failure.
    QString status() const;
    QString message(const QString& line_end) const;
};
// The failure of `ex`; no value when it did not fail (answered, refused,
// unclear, stopped).
std::optional<ExchangeFailure> exchange_failure(const Exchange& ex);

// When a command goes out once more.
enum class Resend {
    // On silence, on the error answer, on an unclear reply and on a reply
    // without its CR: a query or a setting.
    OnFailure,
    // On the error answer and on an unclear reply only: silence ends the
    // exchange, and the caller's own watchdog takes it up (the channel
    // transfer's commands).
    OnErrorOnly,
    // Never; an unclear reply leaves the exchange unclear: a paced poll's
    // query, which the poll asks again on its own.
    Never,
    // Never, and the first reply of its form is taken, even one an earlier
    // command may have owed: a command the scanner acknowledges in order,
    // whatever else came, as a key or a start command.
    InOrder,
};

// The judging of one exchange after each send, without a port or a clock:
// `judge` takes what the send brought (`Attempt`) and the sends so far
// (`Tries`), and gives the verdict, with the sends as they stand after it.
namespace exchange {

// How one wait for a reply ended.
enum class Wait {
    Answered,  // the reply came
    Error,     // only the error answer came
    TimedOut,  // nothing of the reply came
    NoCr,      // a reply began and did not end in CR
    Stopped,
    Closed,
};

// What one send of a command brought.
struct Attempt {
    Wait wait = Wait::TimedOut;
    QString reply;
    // Another command may have sent the reply: an earlier one still owed
    // it, or a second line of its form came while it settled.
    bool unclear = false;
    // Lines of the reply's form that came within the wait.
    int lines = 0;
};

// The sends of one exchange so far.
struct Tries {
    int most = 2;  // how often the command may go out
    int sends = 0;
    double first_sent = -1;
    double last_sent = 0;
    double gone = 0;       // when the last send had left the line
    bool refused = false;  // a send got only the error answer
    bool unclear = false;  // a send got an unclear reply
    // Nothing at all came to the first send: its reply may still come after
    // the one to the command sent again.
    bool silent_first = false;
    // The sends nothing came to (their replies may still come).
    std::vector<double> silent_sends;
    bool operator==(const Tries&) const = default;
};

// What the exchange does after a send, decided from what it brought.
struct Verdict {
    enum class Next {
        Take,       // the reply answers the command: the exchange ends answered
        SendAgain,  // the command goes out once more
        End,        // the exchange ends without a reply
    };
    Next next = Next::End;
    Exchange::End end = Exchange::End::Unanswered;
    // Take: what earlier commands owed will not come any more.
    bool settles_owed = false;
    // Take: the first send's reply may still be on its way.
    bool await_second = false;
    // SendAgain: the line is let go quiet first (from `quiet_from` on).
    bool quiet_first = false;
    double quiet_from = 0;
    // End: the sends left unanswered owe their replies.
    bool owe_silent = false;
    // The sends as they stand after this one.
    Tries tries;
};

// The verdict on the send `a` of an exchange whose sends so far are
// `tries`, the command going out again as `resend` allows.
Verdict judge(const Attempt& a, const Tries& tries, Resend resend);

}  // namespace exchange

// The replies earlier commands of a conversation may still bring: a command
// left unanswered, or sent twice, owes a line of its reply's form until
// `silence_limit()` after it went out. A line that answers nothing settles
// the first owed reply it fits; a reply that names nothing and fits an owed
// one may be that one.
class OwedReplies {
  public:
    // The command of `form` went out at `sent` and its reply did not come.
    void owe(const ReplyForm& form, double sent);
    // `line` may be a reply still owed: the first one it fits is no longer
    // owed. False when no command owed it (a line nobody asked for).
    bool settle(QStringView line);
    // A command sent at `sent` got its own reply: the scanner answers in
    // order, so what the commands before it owed will not come any more.
    void answered_since(double sent);
    void clear() { owed_.clear(); }

  private:
    struct Owed {
        ReplyForm form;
        double sent;
        double until;
    };
    std::vector<Owed> owed_;
};

class Conversation {
  public:
    using StopTest = std::function<bool()>;
    using Resend = kyv::Resend;

    explicit Conversation(SerialPort& port) : port_(port) {}

    // Sends `command` and waits for its reply (see the file comment);
    // `stop` (optional) ends the wait early. A key is never sent twice.
    Exchange ask(const QString& command, const StopTest& stop = {});
    Exchange ask(const QString& command, const StopTest& stop, Resend resend);
    Exchange ask(const QString& command, const ReplyForm& form, const StopTest& stop = {},
                 Resend resend = Resend::OnFailure);
    // A key: sent once; when its reply does not come (or is the error
    // answer), the display is asked for (which moves nothing) before
    // anything else is keyed: it tells where the scanner is (`reply` holds
    // it), and the exchange counts as answered (`display_asked` set;
    // `key_refused` when the key got the error answer). Unanswered when the
    // display is not answered either.
    Exchange press(const QString& key, const StopTest& stop = {});

    // Queries whose replies name their query ("TG A B3"), sent `pace`
    // seconds apart at the least (the first `pace` after the conversation's
    // last command), each without waiting for the reply of the one before
    // (at most `window` replies outstanding, so that the replies follow one
    // another on the line); every reply is taken by its key for its own
    // query. `on_reply` gets each reply (index, lines) as it comes,
    // `on_send` each query as it goes out. A query whose reply has not come
    // within its wait (an error answer goes to the oldest query waiting) is
    // asked once more on its own, `pace` after the command before it at the
    // least, and counts as the last command sent; its reply that comes late
    // still answers it. The first exchange that failed, or the stop, ends
    // the poll: its index and end.
    struct PollEnd {
        Exchange::End end = Exchange::End::Answered;
        int index = -1;  // the query it ended at (-1: all were answered)
        Exchange exchange;
    };
    // `on_error` (optional) hears of an error answer, given to the oldest
    // query still waiting (the scanner answers in order).
    PollEnd poll(const QStringList& queries, double pace, int window,
                 const std::function<void(int index, const QString& reply)>& on_reply,
                 const std::function<void(int index)>& on_send = {}, const StopTest& stop = {},
                 const std::function<void(int index)>& on_error = {});

    // Sends `command` without waiting for a reply: a start command, the
    // wake-up, Direct Tune's channel, the serial setup's probe. What it
    // answers is taken in later (`gather`, `take_input`) or dropped. A
    // command the command table does not know is not sent: it is reported
    // as refused (link/commandtable.h `row_to_send`), and gives false, as
    // a port that fails does.
    bool tell(const QString& command);
    // Takes in what comes until `text` and what has come hold `lines` whole
    // lines, or until nothing more has come for the longest a reply is
    // waited for (`reply_limit`), and adds it to `text` as it came. False
    // when nothing came at all (or the port is closed).
    bool gather(QString& text, int lines);
    // Everything that has come and has not been taken, as it came.
    QString take_input();
    // Drops everything that has come, unread (a closed port reports its
    // error as any read does).
    void drop_input();

    // Drops what has come and waits until `not_before` at least and until
    // nothing more comes for `quiet_gap()` (at most `kReplyEndLimit` after
    // `not_before`); what was still owed is then given up for lost.
    void await_quiet(const StopTest& stop = {}, double not_before = 0);
    // Forgets what earlier commands may still bring (the port was opened
    // again, or the scanner woken).
    void reset();

    // A pause of `seconds` while events run; false when `stop` ended it.
    static bool pause(double seconds, const StopTest& stop = {});

    // When the last command went out (the clock's time; far in the past
    // before the first): a paced poll's first query keeps its pace from it.
    double last_sent() const { return last_sent_; }
    // Lines that answered nothing and were dropped, by this conversation.
    int dropped() const { return dropped_; }
    // The conversation has met a line nobody asked for: a line no command
    // owed, a second line of a reply's form, an error answer followed by
    // the reply it stood before. Replies that name nothing then wait out
    // their command's whole second.
    bool noisy() const { return noisy_; }
    SerialPort& port() { return port_; }

  private:
    class Poll;
    using Wait = exchange::Wait;
    using Attempt = exchange::Attempt;
    using Tries = exchange::Tries;
    using Verdict = exchange::Verdict;
    // What the lines taken so far brought to a wait.
    struct Heard {
        QString reply;            // the reply, once it is whole
        bool maybe_owed = false;  // it names nothing and an earlier command owed one like it
        bool error_seen = false;  // the error answer came meanwhile
    };

    // One send's wait: `expected` lines of the reply's form may come within
    // it (2 when the command went twice and the first went unanswered).
    Attempt attempt(const ReplyForm& form, double gone, const StopTest& stop, int expected);
    // Waits for the reply of `form` until `deadline` (a reply begun by then
    // up to its CR).
    Wait await(const ReplyForm& form, double deadline, const StopTest& stop, Heard& heard);
    // After a command that went again (the second time at `sent`): waits for
    // a second reply of its form until `deadline`, and drops it; else it is
    // owed.
    void await_second(const ReplyForm& form, double deadline, const StopTest& stop, double sent);
    // Looks at the whole lines that have come; true once they complete the
    // reply (`heard`).
    bool take(const ReplyForm& form, Heard& heard);
    // The one handler of the lines that come: takes in what the port has
    // received and hands out each whole line in order. A line that began
    // before the command now awaited went out answers an earlier command
    // and is dropped (`dropped_line`); the error answer goes to `on_error`
    // when it is given (and counts as dropped: it stores nothing), every
    // other line to `use`, which answers true when the wait is over (the
    // lines after it stay for the next look). True when `use` ended it;
    // `came` tells whether text came.
    using LineUse = std::function<bool(const QString& line)>;
    bool take_lines(const LineUse& use, const std::function<void()>& on_error = {},
                    bool* came = nullptr);
    // Writes `command` (made printable) and CR LF: the conversation's one
    // way onto the wire. The port's error number.
    int send_command(const QString& command);
    // The conversation has met a line nobody asked for.
    void heard_noise() { noisy_ = true; }
    // A command sent at `sent` got its own reply: what earlier ones owed
    // will not come.
    void answered_since(double sent) { owed_.answered_since(sent); }
    // A line has begun and may still end (within `kReplyEndLimit` of its
    // first character), at `now`.
    bool line_coming(double now) const;
    // When the line on its way began.
    double line_since() const { return reader_.since(); }
    // Waits until `until` while events run, taking in what arrives; ends
    // early once text came (true), the port closed or `stop` answered.
    bool wait_for_text(double until, const StopTest& stop);
    // Drops what is waiting (lines that answer earlier commands); a line on
    // its way is dropped when it ends.
    void drop_waiting();
    // A line that answers no command of this exchange: an owed reply it may
    // be is given up.
    void dropped_line(QStringView line);
    // Drops the line on its way and the lines of a reply gathered so far.
    void drop_unfinished() {
        reader_.drop_partial();
        gathered_.clear();
    }

    SerialPort& port_;
    LineReader reader_;
    // The lines of a reply of several lines gathered so far.
    QStringList gathered_;
    OwedReplies owed_;
    double last_sent_ = -1e9;
    int dropped_ = 0;
    bool noisy_ = false;
};

}  // namespace kyv
