// Asking a simulated scanner directly, without a line: the reply to one
// command, and a walk of key presses that must each be answered "OK".
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <initializer_list>

#include "sim/scanner.h"

namespace kyv::sim {

// The reply, or "<silent>" when the scanner stays silent.
inline QByteArray ask(Scanner& s, const QByteArray& command) {
    const auto r = s.handle(command);
    return r ? *r : QByteArray("<silent>");
}

inline void keys(Scanner& s, std::initializer_list<const char*> commands) {
    for (const char* c : commands) ASSERT_EQ(ask(s, c), "OK") << c;
}

}  // namespace kyv::sim
