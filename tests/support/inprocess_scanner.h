// A simulated scanner (sim/scanner.h) behind the fake ports of
// support/fake_serial_port.h, in the test's own process: every command a
// port made from now on writes is handed to the scanner, and its reply (with
// its CR) comes back without a pseudo terminal. Much faster than the
// simulator on a pseudo terminal, for walks over many windows, kinds,
// models and positions; the simulator's own scanner model answers either
// way. The keypad windows' tests and the transfer window's
// (link/transfer_fixture.h) both run on it.
//
//   test::InProcessScanner line(sim::Model::BC796D);
//   line.attach(ports_);                      // a test::FakePortFactory
//   line.faults.push_back(*sim::Fault::parse("refuse,cmd=KEY07,nth=2,times=2"));
//   GeneralParameters w;                      // its port is the scanner's
//
// A reply arrives (`Replies`) on the test clock as the line would bring it,
// ten bits a character at the configured speed, at the port that wrote the
// command; or, for tests that hand the replies in themselves, at the newest
// port wherever the program waits next (or the test calls `deliver`), never
// inside the write itself.
//
// Of the fault switches (sim/faults.h) it acts on "refuse" (the command does
// nothing and is answered "ERR"), "err" (it acts and is answered "ERR") and
// "silent" (it acts, no answer), as the simulator does; a bare line end (the
// wake-up) is never answered. The line itself may lose commands before the
// scanner hears them (`all_silent`, `silent_prefix`).
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "memory/scannermodel.h"
#include "memory/tables.h"
#include "platform/clock.h"
#include "sim/faults.h"
#include "sim/scanner.h"
#include "support/fake_serial_port.h"

namespace kyv::test {

// Every model a scanner on the line may be.
inline constexpr sim::Model kLineModels[] = {sim::Model::BC250D, sim::Model::BC296D,
                                             sim::Model::BC785D, sim::Model::BC796D,
                                             sim::Model::UBC3300};

// The model of the program's table that a simulated model is (by its name).
inline ScannerModel model_of(sim::Model model) {
    for (int code = 0; code < ScannerModel::kCount; ++code)
        if (ScannerModel::from_code(code).name() == sim::model_name(model))
            return ScannerModel::from_code(code);
    ADD_FAILURE() << "no model of the table is " << sim::model_name(model).toStdString();
    return {};
}

class InProcessScanner {
  public:
    enum class Replies {
        AtLineSpeed,  // on the test clock, at the port that wrote the command
        AtNextWait,   // at the newest port, where the program waits next
    };

    explicit InProcessScanner(sim::Model model, Replies replies = Replies::AtLineSpeed)
        : scanner_(model), replies_(replies) {}
    InProcessScanner(const InProcessScanner&) = delete;
    InProcessScanner& operator=(const InProcessScanner&) = delete;

    sim::Scanner& scanner() { return scanner_; }
    // A new scanner of `model` on the line, with an empty memory.
    void replace(sim::Model model) { scanner_ = sim::Scanner(model); }

    // Every port `ports` makes from now on is this scanner's.
    void attach(FakePortFactory& ports) {
        ports_ = &ports;
        ports.setup = [this](FakeSerialPort& port) {
            port.on_write = [this, &port](const QByteArray& bytes) { take(port, bytes); };
        };
    }

    // Hands the replies that wait for the program's next wait to the newest
    // port (`Replies::AtNextWait`).
    void deliver() {
        while (!pending_.empty()) {
            const QByteArray bytes = std::move(pending_.front());
            pending_.pop_front();
            if (ports_ && !ports_->ports.empty()) ports_->ports.back()->arrive(bytes);
        }
    }

    // The commands the scanner received (and those the line lost), in
    // order, without their line end.
    QList<QByteArray> commands;
    std::vector<sim::Fault> faults;
    // Runs for each command as it arrives, before the scanner acts on it.
    std::function<void(const QByteArray& command)> on_command;
    // The line loses every command, or those that begin with
    // `silent_prefix` (the next `silent_times` of them; all when -1): the
    // scanner never hears them.
    bool all_silent = false;
    QByteArray silent_prefix;
    int silent_times = -1;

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
    // The line loses `command`.
    bool lost(const QByteArray& command) {
        if (all_silent) return true;
        if (silent_prefix.isEmpty() || !command.startsWith(silent_prefix) || silent_times == 0)
            return false;
        if (silent_times > 0) --silent_times;
        return true;
    }
    void answer(FakeSerialPort& port, const QByteArray& command) {
        commands << command;
        if (on_command) on_command(command);
        if (lost(command)) return;
        bool refused = false, silent = false, err = false;
        for (sim::Fault& f : faults) {
            if (!f.applies(command)) continue;
            refused = refused || f.kind == sim::Fault::Kind::Refuse;
            silent = silent || f.kind == sim::Fault::Kind::Silent;
            err = err || f.kind == sim::Fault::Kind::Err;
        }
        const auto reply = refused ? std::optional<QByteArray>("ERR") : scanner_.handle(command);
        if (command.isEmpty() || silent) return;
        if (!reply && !err) return;
        const QByteArray line = (err ? QByteArray("ERR") : *reply) + '\r';
        if (replies_ == Replies::AtNextWait) {
            pending_.push_back(line);
            return;
        }
        const double baud = cfg().baud > 0 ? cfg().baud : 19200;
        const double chars = command.size() + 2 + line.size();
        port.arrive_at(clock().now() + chars * 10.0 / baud, line);
    }

    sim::Scanner scanner_;
    Replies replies_;
    FakePortFactory* ports_ = nullptr;
    QByteArray partial_;
    std::deque<QByteArray> pending_;
};

}  // namespace kyv::test
