// A command written straight onto a port, past the conversation (which
// sends only the commands of the command table, link/conversation.h): for
// the tests of the line, the port layer and the simulator's program, which
// look at the bytes themselves, and for a test that plants a command the
// table does not know.
#pragma once

#include <QString>

#include "platform/serialport.h"

namespace kyv {

// Writes `command` and CR LF onto `port`; the port's error number.
inline int send_command(SerialPort& port, const QString& command) {
    return port.output(command + QStringLiteral("\r\n"));
}

}  // namespace kyv
