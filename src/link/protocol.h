// The scanner's remote-command protocol, as every window that talks to the
// scanner uses it.
//
// - A command is upper-case ASCII text followed by CR LF ("SI\r\n"); the
//   panel's poll commands end in CR alone. Text that goes into a command
//   (tags above all) is cut down to printable characters by `scanner_text`,
//   so that a CR or LF inside can never split the command in the scanner.
//   Every command goes out through a conversation (link/conversation.h),
//   or the control panel's writer (`send_panel_command`); both send only
//   the commands of the command table, and report any other as refused.
// - A reply ends in CR and may arrive in pieces; it is complete when the
//   last character collected is CR (`SerialPort::read_until_cr`).
// - After each command of a scripted sequence the sender pauses `key_delay()`
//   seconds, chosen by the baud rate.
// - A window opens its port with `open_scanner_port`; the transfer window
//   then sends the start burst (`remote_init`), which keeps the scanner's
//   identification in `scanner_ident` and `version.ini` (the panel sends a
//   burst of its own, and keeps it the same way).
// - `identify_scanner` sets the model from the "SI" reply. Every reply that
//   names the scanner is read by `ScannerModel::in_reply`; a reply that
//   names none leaves the model as it is.
//
// Channel numbers go into commands as three digits ("001"); channel 1000 is
// "000".
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "memory/tables.h"
#include "platform/numbers.h"

namespace kyv {

class SerialPort;
class Conversation;

inline constexpr const char* kVersionIni = "version.ini";

// ---- command text

// `text` with every character outside 32..126 replaced by a blank.
QString scanner_text(const QString& text);

// A channel number as commands carry it: three digits with leading zeros,
// "000" for channel 1000 (a number above 1000 keeps all its digits).
QString channel_text(int channel);

// "A".."J" for banks 0..9.
QString bank_letter(int bank);
// The digit that keys bank, scan list or search bank `index` (0..9) in a
// menu walk: 1..9, 0 for 9.
int menu_digit(int index);

// The leave key: "KEY07" on the BC250D / BC296D / UBC3300 family
// (`bc785d` 0), "KEY09" on the BC785D / BC796D family.
inline constexpr const char* kLeaveKey250 = "KEY07";
inline constexpr const char* kLeaveKey785 = "KEY09";
QString leave_key();
// SCAN: it leaves a menu on every model, the other way out when the scanner
// refuses the leave key.
inline constexpr const char* kScanKey = "KEY01";
// The captions of those keys on the scanner, for a message that tells the
// user how to leave a menu: "HOLD" (BC250D family) or "SEARCH" (BC785D
// family), and "SCAN".
QString leave_key_caption();
inline constexpr const char* kScanKeyCaption = "SCAN";

// The opening queries of the trunk ID read's list-tag and ID polls and of
// its ID-tag loop: whatever the scanner answers tells only that it listens.
inline constexpr const char* kListTagOpening = "TA L A 0";
inline constexpr const char* kIdOpening = "TG A Q0";

// "KEY" and the two-digit key number, "H" appended to hold the key.
QString key_command(int key, bool hold = false);
// The command that types one digit: "KEY02 " and the digit.
QString digit_key_command(int digit);

// ---- display lines

// One line of an "LCD" reply: 16 display characters and 16 attribute
// characters ("*" reversed, "#" blinking).
struct DisplayLine {
    bool found = false;
    QString text;
    QString attributes;
    // All 16 attributes are "*".
    bool reversed() const;
};
// Line `line` (1..4) of a display reply: found at its tag "LCDn [", the
// characters from offset 6 and the attributes from offset 24.
DisplayLine display_line(const QString& reply, int line);
// The four lines of a whole-display reply: the 180 characters from its
// first "LCD1 ["; no value when the reply holds none.
std::optional<QString> whole_display(const QString& reply);
// A menu entry as the display shows it chosen: "[", the entry text padded
// with blanks (or cut) to 16 characters, "][*****".
QString chosen_choice(const QString& text);

// ---- port settings and pacing

// "4800,n,8,1" .. "57600,n,8,1" for exactly those five rates, else empty.
QString settings_for_baud(i32 baud);
// Sets the port's settings string by `baud`; any other rate leaves the
// port's settings as they are.
void apply_baud(SerialPort& port);

// The pause after a scripted command in seconds: delay3 at 4800 baud, delay2
// at 9600, delay1 above 19199; no pause at any other rate.
double key_delay();

// The pause after each uploaded channel in whole seconds: delay1 (delay3 at
// 4800, delay2 at 9600) / 1000 rounded half to even.
int compute_pause_secs();

// ---- the control panel's writer

// How a command of the control panel ends on the line: its keys, set
// commands and start burst with CR LF, its polls with CR alone.
enum class PanelLineEnd { CrLf, Cr };

// The control panel's one way onto the wire. The panel waits for no reply
// in a conversation (its timers collect the answers, and a lost poll is
// replaced by the next), but it passes the same gate: only a command of the
// command table (link/commandtable.h) goes out, made printable, with its
// line end. A command without a row is not written: it is reported as
// refused (`row_to_send`) and gives false, as a port that fails does.
bool send_panel_command(SerialPort& port, const QString& command,
                        PanelLineEnd end = PanelLineEnd::CrLf);

// ---- opening, start burst, identification

// The message shown when the transfer window cannot open its port.
QString port_unavailable_message();
// The message `identify_scanner` shows for errors 68 and 8018.
QString port_error_message();
// `message` with the system's reason why the port's last opening failed on a
// further line, when there is one.
QString with_port_detail(const QString& message, const SerialPort& port);

// Opens the configured port of a scanner window: settings string by `baud`,
// port number `port`, open; error 68 shows port_unavailable_message() (with
// the system's reason on a further line when there is one), any other error
// passes in silence; then drops pending input and sets the receive threshold
// to 0. The open's error number.
int open_scanner_port(SerialPort& port);

// The transfer window's opening: raises delay1 to 25, opens the port of
// `talk` as above and sends the start burst on it. Returns `pause_secs`.
int open_transfer_port(Conversation& talk);

// The longest the start burst waits for what is still on its way: three
// times the line time of a whole display (168 characters) and 0.2 s.
double reply_limit();

// The start burst on the conversation of a port just opened: the leave key,
// "MA001", "IDF", "CDF", "QUF", "MA001" with a pause of delay1 before the
// first and after each, the replies dropped; then "VR" and "SI" with a pause
// after each (`Conversation::tell`: no reply is waited for, what comes is
// gathered). What arrived becomes `scanner_ident` and the line of
// version.ini; the model it names becomes the model. Returns the text.
QString remote_init(Conversation& talk);

// Asks "SI" twice, each waited for as every command of a transfer is
// (link/conversation.h: its own reply, up to the watchdog's second, sent
// again once), the next command no sooner than 0.3 s after it went out, and
// returns 1 when a known
// model answered (the caller's `scanner_found`), which then becomes the
// model; a reply that names no model changes none. A first "SI" left
// unanswered is not asked again. `stop` (optional) ends the waits early.
// Each failing port operation shows its message at once: errors 68 and 8018
// port_error_message() with the critical icon, any other "Com error " and
// the number.
int identify_scanner(SerialPort& port, const std::function<bool()>& stop = {});
// The same on the conversation of a window's port.
int identify_scanner(Conversation& talk, const std::function<bool()>& stop = {});

}  // namespace kyv
