// The one way every window talks to the scanner: a command goes out and its
// own reply is waited for before anything else happens (`Conversation::ask`).
// The channel read and upload, Delete Bank, the bank tags and priority
// channels that end a transfer, the identification's two "SI", the trunk
// ID, trunk bank settings and search range transfers and the keypad windows
// all use it; they differ only in their commands and in what they store.
// One conversation lives as long as its port: it remembers the replies
// that earlier commands may still bring.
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
// - A key is never sent twice (`Resend::Never`): pressed again it would move
//   the scanner again. The channel transfer sends none of its commands again
//   on silence (`Resend::OnError`): its watchdog wakes the scanner and takes
//   the channel again from its first command.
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

// The form of a command's reply: its lines in order, each known by a test of
// its text (without the CR, a leading LF left off), and whether the reply
// names what it answers.
class ReplyForm {
  public:
    using LineTest = std::function<bool(QStringView line)>;

    // The reply of one line that passes `test` and names what it answers.
    static ReplyForm line(LineTest test);
    // One line beginning with `head`.
    static ReplyForm starting(const QString& head);
    // One line that is `key` or begins with `key` and a blank.
    static ReplyForm keyed(const QString& key);
    // The scanner's acknowledgement of a command that sets something: "OK".
    static ReplyForm acknowledgement();
    // The whole display: "LCD1 [" .. "LCD4 [", four lines in a row.
    static ReplyForm display();
    // Any line at all, the error answer too: the reply of a query whose
    // answer only tells that the scanner listens.
    static ReplyForm any_line();
    // The form of the reply to `command`, by its text: every command the
    // windows send. No value for a command it does not know.
    static std::optional<ReplyForm> of(const QString& command);

    int lines() const { return static_cast<int>(lines_.size()); }
    bool fits(int index, QStringView line) const;
    // The reply names no bank, channel or entry: another command's reply of
    // the same form could stand in for it.
    bool keyless() const { return keyless_; }
    // The reply's value names nothing: a second line of its form before the
    // line has stayed quiet for `settle()` after it makes it unclear.
    bool settles() const { return settle_ > 0; }
    double settle() const { return settle_; }
    // The error answer answers the command like any other line.
    bool takes_error() const { return takes_error_; }
    // The reply is the acknowledgement of a command that sets something.
    bool acknowledges() const { return acknowledges_; }

  private:
    ReplyForm& without_key(double settle = 0) {
        keyless_ = true;
        settle_ = settle;
        return *this;
    }
    std::vector<LineTest> lines_;
    bool keyless_ = false;
    double settle_ = 0;
    bool takes_error_ = false;
    bool acknowledges_ = false;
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
        UnknownCommand,  // the conversation knows no reply form of the command: not sent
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

// What ends a transfer or script whose exchange failed: the first line (the
// communication time-out, or the CRLF time-out of a reply without its CR),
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

class Conversation {
  public:
    using StopTest = std::function<bool()>;
    // When a command goes out once more.
    enum class Resend {
        Twice,    // on silence, on the error answer, on an unclear reply
        OnError,  // on the error answer and on an unclear reply only
        Once,     // never: the command went once already (a paced poll's)
        Never,    // never (a key)
    };

    explicit Conversation(SerialPort& port) : port_(port) {}

    // Sends `command` and waits for its reply (see the file comment);
    // `stop` (optional) ends the wait early. A key is never sent twice.
    Exchange ask(const QString& command, const StopTest& stop = {});
    Exchange ask(const QString& command, const StopTest& stop, Resend resend);
    Exchange ask(const QString& command, const ReplyForm& form, const StopTest& stop = {},
                 Resend resend = Resend::Twice);
    // A key: sent once; when its reply does not come (or is the error
    // answer), the display is asked for (which moves nothing) before
    // anything else is keyed: it tells where the scanner is (`line_buffer`),
    // and the exchange counts as answered (`display_asked` set). Unanswered
    // when the display is not answered either.
    Exchange press(const QString& key, const StopTest& stop = {});

    // Queries whose replies name their query ("TG A B3"), sent `pace`
    // seconds apart at the least, each without waiting for the reply of the
    // one before (at most `window` replies outstanding, so that the replies
    // follow one another on the line); every reply is taken by its key for
    // its own query. `on_reply` gets each reply (index, lines) as it comes,
    // `on_send` each query as it goes out. A query whose reply has not come
    // within its wait (an error answer goes to the oldest query waiting) is
    // asked once more on its own. The first exchange that failed, or the
    // stop, ends the poll: its index and end.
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

    // Drops what has come and waits until `not_before` at least and until
    // nothing more comes for `quiet_gap()` (at most `kReplyEndLimit` after
    // `not_before`); what was still owed is then given up for lost.
    void await_quiet(const StopTest& stop = {}, double not_before = 0);
    // Forgets what earlier commands may still bring (the port was opened
    // again, or the scanner woken).
    void reset();

    // A pause of `seconds` while events run; false when `stop` ended it.
    static bool pause(double seconds, const StopTest& stop = {});

    // Lines that answered nothing and were dropped, by this conversation.
    int dropped() const { return dropped_; }
    // The conversation has met a line nobody asked for: a line no command
    // owed, a second line of a reply's form, an error answer followed by
    // the reply it stood before. Replies that name nothing then wait out
    // their command's whole second.
    bool noisy() const { return noisy_; }
    SerialPort& port() { return port_; }

  private:
    enum class Wait { Answered, Error, TimedOut, NoCr, Stopped, Closed };
    // The outcome of one send of a command.
    struct Attempt {
        Wait wait = Wait::TimedOut;
        bool unclear = false;
        bool error_seen = false;
        // Lines of the reply's form that came within the wait.
        int lines = 0;
    };
    // One send's wait: `expected` lines of the reply's form may come within
    // it (2 when the command went twice and the first went unanswered).
    Attempt attempt(const ReplyForm& form, double gone, const StopTest& stop, QString& reply,
                    int expected);
    // Waits for the reply of `form` until `deadline` (a reply begun by then
    // up to its CR).
    Wait await(const ReplyForm& form, double deadline, const StopTest& stop, QString& reply,
               bool* error_seen = nullptr);
    // After a command that went again (the second time at `sent`): waits for
    // a second reply of its form until `deadline`, and drops it; else it is
    // owed.
    void await_second(const ReplyForm& form, double deadline, const StopTest& stop, double sent);
    // Takes what has arrived and looks at its whole lines; true once they
    // complete the reply.
    bool take(const ReplyForm& form, QString& reply, bool* error_seen);
    bool take(const ReplyForm& form, QString& reply, bool* error_seen, const QString& got);
    // Adds `got` to the line on its way.
    void feed(const QString& got);
    // The next whole line that has come, without its CR and a leading LF
    // (`old`: it began before the running exchange's command went out); no
    // value while none has.
    std::optional<QString> pop_line(bool& old);
    // Drops what is waiting (lines that answer earlier commands); a line on
    // its way is dropped when it ends.
    void drop_waiting();
    // A line that answers no command of this exchange: an owed reply it may
    // be is given up.
    void dropped_line(QStringView line);
    // A line of a reply form that names nothing came while an earlier command
    // still owed one that it fits.
    bool owed_fits(QStringView line);
    void owe(const ReplyForm& form, double sent);
    // A command sent at `sent` got its own reply: the scanner answers in
    // order, so what the commands before it owed will not come any more.
    void answered_since(double sent);
    // Lines of the reply gathered so far.
    bool begun() const { return !partial_.isEmpty() || !gathered_.isEmpty(); }

    SerialPort& port_;
    // The text of the line still on its way, and since when; it began before
    // the command of the running exchange went out (`partial_old_`).
    QString partial_;
    double partial_since_ = 0;
    bool partial_old_ = false;
    // The lines of a reply of several lines gathered so far.
    QStringList gathered_;
    // Replies earlier commands may still bring: their form, and until when.
    struct Owed {
        ReplyForm form;
        double sent;
        double until;
    };
    std::vector<Owed> owed_;
    // The reply just taken may be one an earlier command owed.
    bool taken_unclear_ = false;
    int dropped_ = 0;
    bool noisy_ = false;
};

}  // namespace kyv
