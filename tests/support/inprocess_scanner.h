// A simulated scanner (sim/scanner.h) behind the fake ports of
// support/fake_serial_port.h, in the test's own process: every command a
// port made from now on writes is handed to the scanner, and its reply (with
// its CR) arrives on the test clock as the line would bring it, ten bits a
// character at the configured speed. Much faster than the simulator on a
// pseudo terminal, for walks over many windows, models and positions; the
// simulator's own scanner model answers either way.
//
//   test::InProcessScanner line(sim::Model::BC796D);
//   line.attach(ports_);                      // a test::FakePortFactory
//   line.faults.push_back(*sim::Fault::parse("refuse,cmd=KEY07,nth=2,times=2"));
//   GeneralParameters w;                      // its port is the scanner's
//
// Of the fault switches (sim/faults.h) it acts on "refuse" (the command does
// nothing and is answered "ERR"), "err" (it acts and is answered "ERR") and
// "silent" (no answer).
#pragma once

#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>
#include <vector>

#include "memory/tables.h"
#include "platform/clock.h"
#include "sim/faults.h"
#include "sim/scanner.h"
#include "support/fake_serial_port.h"

namespace kyv::test {

class InProcessScanner {
  public:
    explicit InProcessScanner(sim::Model model) : scanner_(std::make_unique<sim::Scanner>(model)) {}

    sim::Scanner& scanner() { return *scanner_; }
    // A new scanner of `model` on the line, with an empty memory.
    void replace(sim::Model model) { scanner_ = std::make_unique<sim::Scanner>(model); }

    // Every port `ports` makes from now on is this scanner's.
    void attach(FakePortFactory& ports) {
        ports.setup = [this](FakeSerialPort& port) {
            port.on_write = [this, &port](const QByteArray& bytes) { take(port, bytes); };
        };
    }

    // The commands the scanner received, in order, without their line end.
    QList<QByteArray> commands;
    std::vector<sim::Fault> faults;
    // Runs for each command as it arrives, before the scanner acts on it.
    std::function<void(const QByteArray& command)> on_command;

  private:
    void take(FakeSerialPort& port, const QByteArray& bytes) {
        for (char c : bytes) {
            if (c == '\n') continue;
            if (c != '\r') {
                partial_ += c;
                continue;
            }
            const QByteArray command = std::exchange(partial_, QByteArray());
            answer(port, command);
        }
    }
    void answer(FakeSerialPort& port, const QByteArray& command) {
        commands << command;
        if (on_command) on_command(command);
        bool refused = false, silent = false, err = false;
        for (sim::Fault& f : faults) {
            if (!f.applies(command)) continue;
            refused = refused || f.kind == sim::Fault::Kind::Refuse;
            silent = silent || f.kind == sim::Fault::Kind::Silent;
            err = err || f.kind == sim::Fault::Kind::Err;
        }
        const auto reply = refused ? std::optional<QByteArray>("ERR") : scanner_->handle(command);
        if (silent || !reply) return;
        const QByteArray line = (err ? QByteArray("ERR") : *reply) + '\r';
        const double baud = cfg().baud > 0 ? cfg().baud : 19200;
        const double chars = command.size() + 2 + line.size();
        port.arrive_at(clock().now() + chars * 10.0 / baud, line);
    }

    std::unique_ptr<sim::Scanner> scanner_;
    QByteArray partial_;
};

}  // namespace kyv::test
