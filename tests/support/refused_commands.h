// A command the program means to send and the command table has no row for
// is refused at the gate (link/commandtable.h `row_to_send`) and fails the
// test that sent it: tests/main.cpp makes `fail_on_refused_commands` the
// process's handler of refused commands. A test that sends such a command
// on purpose holds an `ExpectRefusedCommands` while it does: the refusals
// are collected there instead, for the test to judge.
#pragma once

#include <QString>
#include <QStringList>

namespace kyv::test {

// Makes every refused command fail the running test, naming the command
// (outside an `ExpectRefusedCommands`).
void fail_on_refused_commands();

class ExpectRefusedCommands {
  public:
    ExpectRefusedCommands();
    ~ExpectRefusedCommands();
    ExpectRefusedCommands(const ExpectRefusedCommands&) = delete;
    ExpectRefusedCommands& operator=(const ExpectRefusedCommands&) = delete;

    // The commands refused while the object lives, in order.
    const QStringList& commands() const { return commands_; }
    void take(const QString& command) { commands_ << command; }

  private:
    QStringList commands_;
    ExpectRefusedCommands* outer_;
};

}  // namespace kyv::test
