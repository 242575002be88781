// Asking a simulated scanner directly, without a line: the reply to one
// command, a table of commands and their replies, and a walk of key presses
// that must each be answered "OK".
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <initializer_list>
#include <span>

#include "sim/scanner.h"

namespace kyv::sim {

// The reply, or "<silent>" when the scanner stays silent.
inline QByteArray ask(Scanner& s, const QByteArray& command) {
    const auto r = s.handle(command);
    return r ? *r : QByteArray("<silent>");
}

// A command and the reply it must get.
struct Exchange {
    const char* command;
    const char* reply;
};

// Asks every command in turn; each must get its reply.
inline void expect_replies(Scanner& s, std::span<const Exchange> exchanges) {
    for (const Exchange& e : exchanges) EXPECT_EQ(ask(s, e.command), e.reply) << e.command;
}

inline void keys(Scanner& s, std::initializer_list<const char*> commands) {
    for (const char* c : commands) ASSERT_EQ(ask(s, c), "OK") << c;
}

}  // namespace kyv::sim
