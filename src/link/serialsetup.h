// The serial settings and the scanner detection, without the window: the
// model codes of the detection, com250.ini, the scanner menu caption, and
// the main window's setup command up to the point where the main window
// lays out its grid again.
#pragma once

#include <QString>
#include <optional>

#include "link/protocol.h"
#include "platform/numbers.h"

class QWidget;

namespace kyv {

inline constexpr const char* kCom250Ini = "com250.ini";

// The speeds of the baud list, in list order.
inline constexpr i32 kBaudRates[] = {4800, 9600, 19200, 38400, 57600};
// The list position of `baud`, or no value.
std::optional<int> baud_index(i32 baud);

// Writes com250.ini: "[com]", "port=", "baud=", "usbc=" lines (CR LF);
// false when it could not be written. `not_kept`, when given, gets why the
// file did not keep the settings, as `file_not_kept` gives it (empty when
// it did, or when it was left as it is on purpose).
bool write_com250ini(int port, i32 baud, int usbc, QString* not_kept = nullptr);

// The main window's "Rs232 Communication and Scanner Model Setup" command up
// to the re-layout: refuses with "Not possible while Virtual Control is
// running" while the panel is open (false), otherwise commits the grid and
// shows the serial setup window modally (true). Afterwards the settings and
// the model flags hold what the user chose or the detection found.
bool run_serial_setup(QWidget* parent = nullptr);

}  // namespace kyv
