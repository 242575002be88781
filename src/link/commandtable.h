// The command table: every command the windows send to the scanner through
// the conversation, one row per command pattern, with the form of its reply.
// The conversation (link/conversation.h) sends no command that has no row,
// and knows each reply by its row: which lines answer it, whether the reply
// names what it answers, whether its value must settle before it is taken,
// whether it is the acknowledgement of a command that sets something, and
// whether the command is a key press.
//
// A pattern is the command's text with these place holders:
//   `@`  one upper-case letter (a bank, list or block letter)
//   `#`  one digit
//   `?`  any one character
//   `*`  any text or none (a value, a tag)
//   `+`  any text of at least one character
// A row without place holders is one command.
//
// Which row a command takes does not depend on the order of the rows: a
// command that is a row's whole text takes that row; otherwise the one
// pattern row it fits. No two pattern rows fit one command (the table's
// test checks every pair), so a row added anywhere cannot take another's
// commands.
//
// Most rows stand in `kCommandRows` (commandtable.cpp). The rows of the
// channel read and write steps are made from the channel-field table
// (memory/channelfields.h): each field's read command with its reply
// marker, and its write commands (link/channelwrite.h
// `write_step_patterns`), so a field added there brings its commands along.
//
// The table loads at its first use from the rows as written, and only when
// no pattern stands in them twice (`command_table_fault`): otherwise the
// program stops there and names the pattern, for one of the two rows would
// never be read.
//
// A command no row takes is not sent. Every writer onto the wire takes its
// row through `row_to_send`, which reports such a command: a line in the
// program's diagnostics and a call of the handler of refused commands (the
// test program's fails the test that sent it), so a command that lost its
// row cannot pass unseen for one the scanner left unanswered.
//
// A test may add rows of its own for as long as it runs (`ExtraCommandRows`):
// the lookup reads them after the table's, so a command of the test goes out
// through the real conversation without a line in this table.
#pragma once

#include <QString>
#include <QStringView>
#include <initializer_list>
#include <vector>

namespace kyv {

// How the lines of a reply are known, from the command they answer.
enum class ReplyLines {
    Ack,           // "OK", the acknowledgement of a command that sets something
    Echo,          // the command itself, alone or with a blank and its value
                   // ("TG A B3 001234" for "TG A B3")
    EchoHead,      // a line that begins with the command ("PC A005" for "PC A")
    Head,          // a line that begins with the row's `head` ("RM NFM" for "RM")
    Renamed,       // the row's `head` in place of the command's first word, then
                   // its arguments, alone or with a blank and a value
                   // ("FIPS 03 006037" for "FP 03")
    Channel,       // "C" and the command's channel digits ("C201 F0155..." for
                   // "MA201"; "C000" for channel 1000)
    Flag,          // the command with "N" or "F" after its `head` ("BAN C 001"
                   // for "BA C 001")
    FlagOrBare,    // the same, or the flag word alone ("BAN")
    FlagAndValue,  // the same, alone or with a blank and a value ("TCN A P3"
                   // for "TC A")
    Limit,         // the command's first two letters and the limit's digits
                   // ("LL01180000" for "LL A")
    Model,         // a reply that names a scanner model ("SI BC796D")
    Display,       // the whole display: "LCD1 [" .. "LCD4 [", four lines in a row
    AnyLine,       // any line, the error answer too: the scanner listens
};

struct CommandRow {
    QString pattern;
    ReplyLines reply = ReplyLines::Ack;
    // The text the reply is known by, for `Head`, `Renamed` and the flags.
    QString head;
    // The reply names no bank, channel or entry: another command's reply of
    // the same form could stand in for it.
    bool keyless = false;
    // The reply's value names nothing at all: it is taken once the line has
    // stayed quiet for a while after it (link/conversation.h `kLimitSettle`).
    bool settles = false;
    // The reply is the acknowledgement of a command that sets something:
    // an exchange that gets none names the command as not sent.
    bool acknowledges = false;
    // A key press: never sent twice, as a second press would move the
    // scanner again.
    bool key = false;
    // What the command does, in a few words.
    QString what;
};

// Every row: those of `kCommandRows`, then those made from the channel-field
// table.
const std::vector<CommandRow>& command_rows();

// The rows as written, which the table loads from: those of `kCommandRows`,
// then those of the channel-field table (the commands of a write step once,
// from the first field the step sends).
std::vector<CommandRow> written_command_rows();

// What keeps `rows` from loading as the command table: each pattern that
// stands in them more than once, with what its rows say they do; "" when
// there is none.
QString command_table_fault(const std::vector<CommandRow>& rows);

// The row of `command`: the table's, or else an extra row's; nullptr for a
// command neither knows.
const CommandRow* command_row(const QString& command);

// The row `command` goes out under, for a writer about to send it; nullptr
// for a command no row takes, which is then reported
// (`report_refused_command`) and must not be sent.
const CommandRow* row_to_send(const QString& command);

// A command the program meant to send has no row: a fault of the program.
// Writes it to the program's diagnostics (a critical message of the
// category "kyv.commands") and hands it to the handler of refused commands.
void report_refused_command(const QString& command);

// The handler of refused commands for the whole process (none at the
// start); gives the one it replaces. The test program sets one that fails
// the test which sent the command.
using RefusedCommandHandler = void (*)(const QString& command);
RefusedCommandHandler set_refused_command_handler(RefusedCommandHandler handler);

// Rows added to the lookup while the object lives (a test's own command).
// A row that fits a command some row already takes is not added (`added()`
// false), so no command has two rows. Whatever may still hold a row's reply
// form (a conversation, a window) goes before the object does.
class ExtraCommandRows {
  public:
    ExtraCommandRows(std::initializer_list<CommandRow> rows);
    ~ExtraCommandRows();
    ExtraCommandRows(const ExtraCommandRows&) = delete;
    ExtraCommandRows& operator=(const ExtraCommandRows&) = delete;
    bool added() const { return added_; }

  private:
    bool added_ = false;
};
// Takes every extra row out (the tests' reset between tests).
void forget_extra_command_rows();

// `command` fits `pattern` (see the file comment).
bool fits_pattern(QStringView pattern, QStringView command);

// Some command fits both patterns.
bool patterns_overlap(QStringView a, QStringView b);

// A pattern has place holders (otherwise it is one command).
bool is_pattern(QStringView pattern);

// A command that fits `pattern`: each place holder filled with a value of
// its sort (`@` "A", `#` "1", `?` "X", `*` none, `+` "X").
QString example_of(QStringView pattern);

}  // namespace kyv
