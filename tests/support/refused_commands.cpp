/*
 * Sends each refused command to the innermost live ExpectRefusedCommands, or else fails the
 * running test. The live objects form a stack through one static pointer: each constructor pushes
 * itself and each destructor puts back the one it found, so nested objects must end in reverse
 * order.
 */
#include "support/refused_commands.h"

#include <gtest/gtest.h>

#include "link/commandtable.h"

namespace kyv::test {

namespace {

// The innermost `ExpectRefusedCommands` alive.
ExpectRefusedCommands*& expecting() {
    static ExpectRefusedCommands* current = nullptr;
    return current;
}

// Only the innermost collector takes the command; outer ones and the test see nothing of it.
void on_refused(const QString& command) {
    if (ExpectRefusedCommands* e = expecting()) {
        e->take(command);
        return;
    }
    ADD_FAILURE() << "not sent, for the command table has no row of it: \"" << command.toStdString()
                  << '"';
}

}  // namespace

void fail_on_refused_commands() {
    set_refused_command_handler(on_refused);
}

ExpectRefusedCommands::ExpectRefusedCommands() : outer_(expecting()) {
    expecting() = this;
}

ExpectRefusedCommands::~ExpectRefusedCommands() {
    expecting() = outer_;
}

}  // namespace kyv::test
