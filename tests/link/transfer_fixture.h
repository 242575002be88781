// Fast tests of the transfer window on the in-process fake port: the
// in-process scanner (support/inprocess_scanner.h) answers every command
// line the program writes; its replies arrive wherever the program waits or
// the test delivers them, never inside the write itself.
#pragma once

#include <QStringList>
#include <functional>
#include <vector>

#include "link/transfer_sim_fixture.h"
#include "sim/faults.h"
#include "sim/scanner.h"
#include "support/fake_serial_port.h"
#include "support/fixture.h"
#include "support/inprocess_scanner.h"

namespace kyv::test {

class FakeTransferTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        use_transfer_settings();
        cfg().synctagst = 1;
        scanner.fill_sample();
        line_.attach(factory_);
        line_.on_command = [this](const QByteArray& cmd) {
            sent << QString::fromLatin1(cmd);
            sent_at.push_back(clock().now());
            if (on_command) on_command(cmd);
        };
        clock_.on_events = [this] { deliver(); };
    }
    void TearDown() override {
        clock_.on_events = nullptr;
        reset_transfer_form();
        AppTest::TearDown();
    }

    FakeSerialPort* port() { return factory_.ports.empty() ? nullptr : factory_.ports.back(); }

    // Hands the replies due so far to the port.
    void deliver() { line_.deliver(); }

    // The command lines written since the last call.
    QStringList take_sent() {
        QStringList out = sent;
        sent.clear();
        sent_at.clear();
        return out;
    }

  private:
    FakePortFactory factory_;
    InProcessScanner line_{sim::Model::BC250D, InProcessScanner::Replies::AtNextWait};

  protected:
    // The scanner on the line, and what it and the line do with the
    // commands (support/inprocess_scanner.h).
    sim::Scanner& scanner = line_.scanner();
    // The scanner's faults (sim/faults.h), in the order added: "silent"
    // acts and answers nothing, "err" answers "ERR" after acting, "refuse"
    // answers "ERR" and does nothing; other kinds answer as usual.
    std::vector<sim::Fault>& faults = line_.faults;
    // Commands the line loses, which the scanner never hears: those starting
    // with `silent_prefix` (the next `silent_times` of them; all when -1),
    // or every one.
    QByteArray& silent_prefix = line_.silent_prefix;
    int& silent_times = line_.silent_times;
    bool& all_silent = line_.all_silent;

    QStringList sent;
    // The clock's time of each line of `sent`.
    std::vector<double> sent_at;
    // Called with each command line before the scanner takes it.
    std::function<void(const QByteArray&)> on_command;
};

}  // namespace kyv::test
