// The keypad session of the scanner windows that press the scanner's keys and
// read its display (search ranges, general parameters, priority channels,
// Easy program, the search range extender, the bank tags window): one serial
// port per window, opened when the window loads and held until it closes,
// and a conversation that is a fixed script of command, pause and
// reply-taking steps. There is no receive event and no reply framing: after
// each pause the script takes whatever the scanner has answered and looks
// for the marker it expects.
//
// Use, in a window (see also `KeypadDialog`, keypad/keypaddialog.h, which
// owns one session and guards its scripts):
//
//   KeypadSession session;
//   session.open(StartBurst::Keys01);           // in the load handler
//   ...
//   session.run([&] {                           // a button's script
//       for (int b = 0; b < 10; ++b) {
//           session.send("TA B " + bank_letter(b) + " " + tag[b]);
//           session.pause(cfg().delay1 / 1000.0);
//       }
//   });
//   session.close();                            // in the unload handler
//
// - `open` opens the configured port (`port`, settings by `baud`) with the
//   serial link's `open_scanner_port` and sends the window's start burst.
//   A port that cannot be opened (held by the virtual control panel or
//   another program, or missing) is reported once with the serial link's
//   port message, and nothing is sent.
// - `run` runs one script at a time: a second call while a script runs does
//   nothing and answers false, so a second click never starts a second
//   script on the same port. On a port that is not open it shows the port
//   message and runs nothing. When the port fails during the script (an
//   adapter pulled out), the rest of the script sends nothing and takes no
//   pauses, and the port message follows when it returns.
// - `send` writes the command and CR LF (the serial link's `send_command`);
//   nothing waits for an echo or a reply.
// - `pause` waits the given seconds with events running (`wait_seconds`:
//   at most 5 s); `key_pause` waits `key_delay()`, the pause of a scripted key
//   sequence by the baud rate (delay3 at 4800, delay2 at 9600, delay1 at
//   19200 and above).
// - `take` returns all pending text and keeps it in `comm_input`; `drop`
//   takes it and sets `comm_input` to "".
// - `read_display` sends "LCD", pauses, takes the reply and returns the four
//   display lines from the first "LCD1 [" (at most 180 characters), or ""
//   when the reply holds none; `line_buffer` receives the same text.
// - `leave` sends the leave key: "KEY07", or "KEY09" on the BC785D / BC796D
//   family (`bc785d` 1).
// - `identify` runs the serial link's `identify_scanner` on the session's
//   port: 1 when a known model answered "SI" (the model flags follow it);
//   when none did, the model flags stay as they were.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace kyv {

class SerialPort;

// The start burst of a window, sent once its port has opened: a pause, then
// each command followed by a pause, then the replies are dropped.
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
    // before the first command and after each. The open's error number (0
    // when the port opened).
    int open(StartBurst burst, double burst_pause = 0.1);
    bool is_open() const;
    // Closes the port (nothing when it is closed).
    void close();

    // Runs `script` as described above; false when it did not run.
    bool run(const std::function<void()>& script);
    bool busy() const { return busy_; }

    void send(const QString& command);
    void pause(double seconds);
    void key_pause();
    QString take();
    void drop();
    QString read_display(double wait);
    void leave();
    int identify();

    // The port itself, for tests and for the rare caller that needs more.
    SerialPort& port() { return *port_; }

  private:
    // False once the port failed during a script.
    bool usable() const;

    std::unique_ptr<SerialPort> port_;
    bool busy_ = false;
    bool lost_ = false;
};

// The message shown when a keypad window's port is not open.
void report_port_unavailable(const SerialPort& port);

}  // namespace kyv
