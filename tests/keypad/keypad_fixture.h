// The serial settings the keypad tests run with: a port, 19200 baud and the
// usual pauses (delay1 100 ms, delay2 200 ms, delay3 400 ms).
#pragma once

#include "memory/tables.h"

namespace kyv::test {

inline void keypad_settings(int port) {
    Settings& c = cfg();
    c.port = static_cast<i16>(port);
    c.baud = 19200;
    c.delay1 = 100;
    c.delay2 = 200;
    c.delay3 = 400;
    state().crlf = QStringLiteral("\r\n");
}

}  // namespace kyv::test
