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
//       session.name_values(QStringLiteral("Bank tags"));
//       PortScript& script = session.script();
//       for (int b = 0; b < 10; ++b) {
//           script.send("TA B " + bank_letter(b) + " " + tag[b]);
//           script.pause_after_sent(cfg().delay1 / 1000.0);
//       }
//   });
//   session.close();                            // in the unload handler
//
// - `open` opens the configured port (`port`, settings by `baud`) with the
//   serial link's `open_scanner_port` and sends the window's start burst,
//   each command waited for; the replies say nothing, and a scanner that
//   leaves one unanswered gets no more of the burst (the first script names
//   its silence). A port that cannot be opened (held by the virtual control
//   panel or another program, or missing) is reported once with the serial
//   link's port message, and nothing is sent.
// - `run` runs one script at a time on a script of the port
//   (link/portscript.h, `script()`): a second call while a script runs does
//   nothing and answers false, so a second click never starts a second
//   script on the same port. On a port that is not open it shows the port
//   message and runs nothing. A script ends at once when the scanner leaves
//   a command unanswered (also when it went again), a reply lacks its CR or
//   the port fails: the message of the failure names the command, and what
//   the script says it has done so far (`summary_at_loss`). When the
//   script has ended, one message names the values it could not read
//   (`not_read`: kept as they were) and one the commands of a send the
//   scanner did not take, before the window can store anything.
// - `identify` runs the serial link's `identify_scanner` on the session's
//   conversation: 1 when a known model answered "SI" (the model flags
//   follow it); when none did, the model flags stay as they were.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "link/conversation.h"
#include "link/notread.h"
#include "link/portscript.h"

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

// The commands of a start burst, for the model flags in use.
QStringList start_burst_commands(StartBurst burst);

class KeypadSession {
  public:
    KeypadSession();
    ~KeypadSession();
    KeypadSession(const KeypadSession&) = delete;
    KeypadSession& operator=(const KeypadSession&) = delete;

    // Opens the port and sends the start burst with `burst_pause` seconds
    // before the first command and from each to the next. The open's error
    // number (0 when the port opened).
    int open(StartBurst burst, double burst_pause = 0.1);
    bool is_open() const;
    // Closes the port (nothing when it is closed).
    void close();

    // Runs `script` as described above; false when it did not run.
    bool run(const std::function<void()>& script);
    bool busy() const { return busy_; }
    // The script of the running `run`.
    PortScript& script() { return *script_; }
    // The values of the running script, for its messages: "Search ranges".
    void name_values(const QString& what) { what_ = what; }
    // Value `value` of `place` ("search bank 3", "lower limit") was not read:
    // it keeps what it held, and the end of the script names it.
    void not_read(const QString& place, const QString& value) { not_read_.add(place, {value}); }
    // The line that the message of a script that loses its scanner adds to
    // say what the script has done so far ("Search banks 1–3 read; 4–10
    // kept as they were."); the latest one counts.
    void summary_at_loss(const QString& line) { loss_summary_ = line; }

    // The model identification on the session's conversation.
    int identify();

    // The port and its conversation, for tests and for the rare caller that
    // needs more.
    SerialPort& port() { return *port_; }
    Conversation& conversation() { return talk_; }

  private:
    std::unique_ptr<SerialPort> port_;
    Conversation talk_;
    std::unique_ptr<PortScript> script_;
    bool busy_ = false;
    QString what_;
    NotRead not_read_;
    QString loss_summary_;
};

// The message shown when a keypad window's port is not open.
void report_port_unavailable(const SerialPort& port);

// The whole display read on `script`: the four lines from "LCD1 [" (180
// characters at most), also left in `line_buffer`; no value when the
// display did not answer with them.
std::optional<QString> read_display(PortScript& script);

}  // namespace kyv
