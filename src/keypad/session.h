// The keypad session of the scanner windows that press the scanner's keys and
// read its display (search ranges, general parameters, priority channels,
// Easy program, the search range extender, the bank tags window): one serial
// port per window, opened when the window loads and held until it closes,
// and its conversation (link/conversation.h), through which every command
// of the window goes as it goes in the transfers: each command's reply is
// waited for up to the watchdog's second and taken only for that command,
// and the pauses of the windows are the least time between two commands.
//
// Use, in a window (see also `KeypadDialog`, keypad/keypaddialog.h, which
// owns one session and guards its scripts):
//
//   KeypadSession session;
//   session.open(StartBurst::Keys01);           // in the load handler
//   ...
//   session.run([&] {                           // a button's script
//       if (!session.scanner_on_line(no_scanner_text())) return;
//       session.name_values(QStringLiteral("Bank tags"));
//       UnitTally tally(Deed::Sent);
//       tally.add_numbers(QStringLiteral("bank tag"), QStringLiteral("bank tags"), 1, 10);
//       PortScript& script = session.script();
//       for (int b = 0; b < 10; ++b) {
//           session.summary(tally);
//           {
//               PortScript::Whole unit(script);  // STOP before it ends here
//               if (!script.send("TA B " + bank_letter(b) + " " + tag[b])) return;
//               tally.done(0);
//           }
//           session.summary(tally);
//           if (!script.pause_after_sent(cfg().delay1 / 1000.0)) return;
//       }
//   });
//   session.close();                            // in the unload handler
//
// - `open` opens the configured port (`port`, settings by `baud`) with the
//   serial link's `open_scanner_port`, identifies the scanner on the line
//   ("SI", link/protocol.h `identify_scanner`) and sends the window's start
//   burst with the keys of the model that answered, each command waited
//   for; the replies say nothing, and a scanner that leaves one unanswered
//   gets no more of the burst. A port that cannot be opened (held by the
//   virtual control panel or another program, or missing) is reported once
//   with the serial link's port message, and nothing is sent. A scanner
//   that names no model gets no burst: the first script that finds one
//   sends it. A key of the burst the scanner refuses may leave it in a menu
//   the user left open: the first script takes it out (link/portscript.h
//   `leave_menu`) before anything else, and so does the script after one
//   that left the scanner perhaps inside a menu.
// - The scanner on the line decides the model: every script that talks to
//   it begins with `scanner_on_line`, which identifies it again (it may have
//   been switched on, or changed, since the window opened). A scanner that
//   names no model gets nothing: the script's message says so. A model other
//   than the one held becomes the model (as Read Data makes it), the window
//   follows it (`on_model`), and a message names it, so no walk or key of
//   the other family goes out.
// - `run` runs one script at a time on a script of the port
//   (link/portscript.h, `script()`): a second call while a script runs does
//   nothing and answers false, so a second click never starts a second
//   script on the same port. On a port that is not open it shows the port
//   message and runs nothing. A script ends at once when the scanner leaves
//   a command unanswered (also when it went again), a reply lacks its CR or
//   the port fails: the message of the failure names the command, and what
//   the script has done so far and kept (`summary`). `stop` (the window is
//   closed during the script) ends it at its next unit: the units it began
//   are finished (each is a whole section, link/portscript.h), and a message
//   says it stopped and names what was done and kept. When the script has
//   ended, one message names the values it could not read (`not_read`: kept
//   as they were) and one the commands of a send the scanner did not take,
//   with the ways out of a menu it refused, before the window can store
//   anything.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "link/conversation.h"
#include "link/notread.h"
#include "link/portscript.h"
#include "memory/scannermodel.h"

namespace kyv {

class SerialPort;

// The start burst of a window, sent once its port has opened: a pause, then
// each command followed by a pause.
enum class StartBurst {
    // "MA001", the leave key, "IDF", "CDF", "QUF": the search range editor.
    SearchEvents,
    // The leave key, "KEY07", "IDF", "CDF", "QUF": general parameters and
    // priority channels.
    Settings,
    // "KEY01", "KEY01", "IDF", "CDF", "QUF": Easy program, the search range
    // extender, the bank tags window.
    Keys01,
};

// The commands of a start burst, for the model in use.
QStringList start_burst_commands(StartBurst burst);

// What a script does with its units.
enum class Deed { Read, Sent, Set };

// What a script has done with its units so far, for the user: "search banks
// 1–3 read; 4–10 kept as they were", "options Screen Mask and Key Beep sent;
// Enter Lock and FIPS slots 1–15 not sent". The units come in groups, each
// worked through in order; `done` counts the units of a group finished.
class UnitTally {
  public:
    explicit UnitTally(Deed deed) : deed_(deed) {}
    // A group of units numbered `first` .. `last` ("search bank", "search
    // banks"), shown as spans; its index.
    int add_numbers(const QString& noun, const QString& nouns, int first, int last);
    // The same for the units `numbers`, in the order they are worked
    // through.
    int add_numbers(const QString& noun, const QString& nouns, const std::vector<int>& numbers);
    // A group of named units ("option", "options"); its index.
    int add_names(const QString& noun, const QString& nouns, const QStringList& names);
    // The next unit of group `group` is done.
    void done(int group) { ++groups_[static_cast<std::size_t>(group)].done; }
    // The first `count` units of group `group` are done, the others not.
    void set_done(int group, int count) { groups_[static_cast<std::size_t>(group)].done = count; }
    int done_of(int group) const { return groups_[static_cast<std::size_t>(group)].done; }
    // Every unit is done.
    bool complete() const;
    // The summary (without a capital or a full stop: link/stopreport.h
    // `as_sentence` makes a sentence of it). A tally of one group names it
    // once ("banks 1–4 read; 5–10 kept as they were"), one of several names
    // each part.
    QString text() const;

  private:
    struct Group {
        QString noun, nouns;
        QStringList names;         // named units
        std::vector<int> numbers;  // or numbered ones
        int done = 0;
        int size() const {
            return static_cast<int>(numbers.empty() ? names.size() : numbers.size());
        }
    };
    // `group`'s units from `from` to `to` (exclusive), with the group's noun
    // when `noun`.
    QString part(const Group& group, int from, int to, bool noun) const;
    Deed deed_;
    std::vector<Group> groups_;
};

class KeypadSession {
  public:
    KeypadSession();
    ~KeypadSession();
    KeypadSession(const KeypadSession&) = delete;
    KeypadSession& operator=(const KeypadSession&) = delete;

    // Opens the port, identifies the scanner and sends the start burst with
    // `burst_pause` seconds before the first command and from each to the
    // next. The open's error number (0 when the port opened).
    int open(StartBurst burst, double burst_pause = 0.1);
    bool is_open() const;
    // Closes the port (nothing when it is closed).
    void close();

    // Runs `script` as described above; false when it did not run.
    bool run(const std::function<void()>& script);
    bool busy() const { return busy_; }
    // The script of the running `run`.
    PortScript& script() { return *script_; }
    // Asks the running script to stop at its next unit.
    void stop() { stop_ = true; }
    // The values of the running script, for its messages: "Search ranges".
    void name_values(const QString& what) { what_ = what; }
    // Value `value` of `place` ("search bank 3", "lower limit") was not read:
    // it keeps what it held, and the end of the script names it.
    void not_read(const QString& place, const QString& value) { not_read_.add(place, {value}); }
    // `what` ("FIPS codes (held back ...)") was not sent: the end of the
    // script names it with the commands the scanner did not take.
    void not_sent(const QString& what) { not_sent_ << what; }
    // A sentence the end of the script adds to that message ("Search bank
    // J keeps its own range; ...").
    void note(const QString& text) { notes_ << text; }
    // What the script has done and kept so far ("search banks 1–3 read;
    // 4–10 kept as they were"), named when STOP or a lost scanner ends it;
    // the latest one counts.
    void summary(const QString& line, bool complete = false) {
        summary_ = line;
        summary_complete_ = complete;
    }
    void summary(const UnitTally& tally) { summary(tally.text(), tally.complete()); }

    // Inside a script: identifies the scanner on the line (see the file
    // comment); true when a known model answered. When none did, the
    // message `no_scanner` is shown (not after STOP) and nothing else is
    // sent. Sends the start burst when the opening could not.
    bool scanner_on_line(const QString& no_scanner);
    // Inside a script: the scanner on the line was identified by this
    // window before; else as `scanner_on_line`. For the single keys of a
    // window, which need not wait for the identification each time.
    bool scanner_known(const QString& no_scanner);
    // The window follows a change of the model (its captions, lists and
    // boxes); runs before the message names the change.
    std::function<void()> on_model;

    // The port and its conversation, for tests and for the rare caller that
    // needs more.
    SerialPort& port() { return *port_; }
    Conversation& conversation() { return talk_; }

  private:
    // Identifies the scanner; names and follows a model change. 1 when a
    // known model answered.
    int identify(const std::function<bool()>& stop);
    // Sends the start burst; false when the scanner left a command of it
    // unanswered.
    bool send_burst();

    std::unique_ptr<SerialPort> port_;
    Conversation talk_;
    std::unique_ptr<PortScript> script_;
    bool busy_ = false;
    bool stop_ = false;
    QString what_;
    NotRead not_read_;
    QStringList not_sent_;
    QStringList notes_;
    QString summary_;
    bool summary_complete_ = false;
    StartBurst burst_ = StartBurst::Keys01;
    double burst_pause_ = 0.1;
    bool burst_sent_ = false;
    bool identified_ = false;
    // A script ended with the scanner perhaps inside this menu: the next
    // one takes it out first.
    QString menu_left_;
};

// "The scanner on the line is a BC796D. The program was set for the UBC3300
// and now works for the BC796D."
QString model_change_text(const ScannerModel& held, const ScannerModel& found);
// "No scanner detected at comport. Check baudrate/comport/scanner is in
// remote mode.": a keypad window found no scanner that names its model.
QString no_scanner_text();

// The message shown when a keypad window's port is not open.
void report_port_unavailable(const SerialPort& port);

// The whole display read on `script`: the four lines from "LCD1 [" (180
// characters at most), also left in `line_buffer`; no value when the
// display did not answer with them.
std::optional<QString> read_display(PortScript& script);

}  // namespace kyv
