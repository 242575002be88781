// The one way the transfers talk to the scanner: a command goes out and its
// own reply is waited for before anything else happens (`Conversation::ask`).
// The channel read and upload, Delete Bank, the bank tags and priority
// channels that end a transfer, the identification's two "SI" and the trunk
// ID, trunk bank settings and search range transfers all use it; they differ
// only in their commands and in what they store.
//
// The exchange:
// - What is waiting in the port before the command goes out answers earlier
//   commands (a late reply, a line nobody asked for): it is dropped.
// - The command goes out (CR LF), and the lines that come are looked at one
//   by one (a leading LF of a CR LF line end left off). The line that has
//   the form of the command's reply (`ReplyForm`: "RM " for "RM", "TG A B3"
//   for "TG A B3", "OK" for a command that sets something, the four lines
//   "LCD1 [" .. "LCD4 [" in a row for "LCD" ...) answers it, and so does
//   the scanner's error answer "ERR". Every other line answers nothing and
//   is dropped: a late reply of an earlier command, known by its form, never
//   gives its value to this one.
// - The reply is waited for up to the watchdog's second (`kReplyWatchdog`)
//   from the moment the command has gone out on the line; a reply that has
//   begun by then is waited for up to its closing CR, at most
//   `kReplyEndLimit` from its first character. A command left unanswered is
//   sent once more (a reply of the first one that comes meanwhile still
//   answers it), and waited for as long again; still unanswered, it ends
//   the exchange unanswered, and the caller names it (`unanswered_text`).
//   Once the command sent again is answered, a second reply of its form is
//   waited for up to that second and dropped: the first reply may only have
//   been late, and the scanner answers in order.
//   So a scanner that falls silent is given up `silence_limit()` after the
//   command went out.
// - The pauses between the commands of a transfer are the callers': they
//   are the least time from a reply (or from a command) to the next command,
//   never the time a reply may take.
//
// STOP and the closing window end a wait through the caller's stop test.
// The exchange changes nothing in the tables: the caller stores what the
// reply holds once it has it.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <vector>

namespace kyv {

class SerialPort;

// How long a command's reply is waited for, from the command's end on the
// line, before the command is sent again (and again before it counts as
// unanswered).
inline constexpr double kReplyWatchdog = 1.0;
// How long a reply that has begun may take to its closing CR.
inline constexpr double kReplyEndLimit = 2.0;

// Seconds `chars` characters take on the line at the configured baud rate
// (ten bits each).
double line_time(int chars);
// How long after a command went out a scanner that answers nothing counts
// as gone: the watchdog's second, the command sent again, and its second.
double silence_limit();

// The form of a command's reply: its lines in order, each known by a test of
// its text (without the CR, a leading LF left off).
class ReplyForm {
  public:
    using LineTest = std::function<bool(QStringView line)>;

    // The reply of one line that passes `test`.
    static ReplyForm line(LineTest test);
    // One line beginning with `head`.
    static ReplyForm starting(const QString& head);
    // One line that is `key` or begins with `key` and a blank.
    static ReplyForm keyed(const QString& key);
    // The scanner's acknowledgement of a command that sets something: "OK".
    static ReplyForm acknowledgement();
    // The whole display: "LCD1 [" .. "LCD4 [", four lines in a row.
    static ReplyForm display();
    // The form of the reply to `command`, by its text: every command the
    // transfers send.
    static ReplyForm of(const QString& command);

    int lines() const { return static_cast<int>(lines_.size()); }
    bool fits(int index, QStringView line) const;

  private:
    std::vector<LineTest> lines_;
};

// The scanner's error answer, which answers any command.
bool is_error_answer(QStringView line);

struct Exchange {
    enum class End {
        Answered,    // the reply came (`reply`)
        Unanswered,  // not even to the command sent again
        NoCr,        // a reply began and did not end in CR, the second time too
        Stopped,     // the stop test ended the wait
        PortClosed,  // the port is closed or failed
    };
    End end = End::Unanswered;
    // The reply's lines, each ended by its CR.
    QString reply;
    // The command went out a second time.
    bool sent_again = false;

    bool answered() const { return end == End::Answered; }
    // The reply is the scanner's error answer.
    bool error() const;
};

// "No reply to "TG B A3", sent twice.": what the end of a transfer adds for
// a command left unanswered.
QString unanswered_text(const QString& command);

class Conversation {
  public:
    using StopTest = std::function<bool()>;

    explicit Conversation(SerialPort& port) : port_(port) {}

    // Sends `command` and waits for its reply (see the file comment);
    // `stop` (optional) ends the wait early.
    Exchange ask(const QString& command, const StopTest& stop = {});
    // With `send_again` false a command left unanswered is not sent once
    // more (a key of a menu walk: pressed twice it would move the menu
    // twice); the exchange ends unanswered after the first wait.
    Exchange ask(const QString& command, const ReplyForm& form, const StopTest& stop = {},
                 bool send_again = true);
    // A pause of `seconds` while events run; false when `stop` ended it.
    static bool pause(double seconds, const StopTest& stop = {});

    // Lines that answered nothing and were dropped, by this conversation.
    int dropped() const { return dropped_; }

  private:
    enum class Wait { Answered, TimedOut, NoCr, Stopped, Closed };
    // Waits for the reply of `form` until `deadline` (a reply begun by then
    // up to its CR).
    Wait await(const ReplyForm& form, double deadline, const StopTest& stop, QString& reply);
    // After a command that went again: waits for a second reply of its form
    // until `deadline`, and drops it.
    void await_second(const ReplyForm& form, double deadline, const StopTest& stop);
    // Takes what has arrived and looks at its whole lines; true once they
    // complete the reply.
    bool take(const ReplyForm& form, QString& reply);
    // The same with `got`, just taken from the port.
    bool take(const ReplyForm& form, QString& reply, const QString& got);

    SerialPort& port_;
    // The text of the line still on its way, and since when.
    QString partial_;
    double partial_since_ = 0;
    // The lines of a reply of several lines gathered so far.
    QStringList gathered_;
    int dropped_ = 0;
};

}  // namespace kyv
