// Fast tests of the transfer window on the in-process fake port: a scanner
// model answers every command line the program writes; its replies arrive
// wherever the program waits or the test delivers them, never inside the
// write itself.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "link/transfer_sim_fixture.h"
#include "sim/faults.h"
#include "sim/scanner.h"
#include "support/fake_serial_port.h"
#include "support/fixture.h"

namespace kyv::test {

class FakeTransferTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        use_transfer_settings();
        cfg().synctagst = 1;
        scanner.fill_sample();
        factory_.setup = [this](FakeSerialPort& p) {
            p.on_write = [this, &p](const QByteArray& bytes) { written(p, bytes); };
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
    void deliver() {
        while (!pending_.empty()) {
            const QByteArray bytes = pending_.front();
            pending_.pop_front();
            if (FakeSerialPort* p = port()) p->arrive(bytes);
        }
    }

    // The command lines written since the last call.
    QStringList take_sent() {
        QStringList out = sent;
        sent.clear();
        sent_at.clear();
        return out;
    }

    sim::Scanner scanner{sim::Model::BC250D};
    QStringList sent;
    // The clock's time of each line of `sent`.
    std::vector<double> sent_at;
    // The scanner's faults (sim/faults.h), in the order added: "silent"
    // answers nothing, "err" answers "ERR" after acting, "refuse" answers
    // "ERR" and does nothing; other kinds answer as usual.
    std::vector<sim::Fault> faults;
    // Called with each command line before the scanner takes it.
    std::function<void(const QByteArray&)> on_command;
    // Commands starting with this get no answer (the next `silent_times` of
    // them; all when -1).
    QByteArray silent_prefix;
    int silent_times = -1;
    bool all_silent = false;

  private:
    void written(FakeSerialPort&, const QByteArray& bytes) {
        line_ += bytes;
        for (;;) {
            const qsizetype cr = line_.indexOf('\r');
            if (cr < 0) break;
            QByteArray cmd = line_.left(cr);
            line_.remove(0, cr + 1);
            if (line_.startsWith('\n')) line_.remove(0, 1);
            sent << QString::fromLatin1(cmd);
            sent_at.push_back(clock().now());
            if (on_command) on_command(cmd);
            if (all_silent) continue;
            if (!silent_prefix.isEmpty() && cmd.startsWith(silent_prefix) && silent_times != 0) {
                if (silent_times > 0) --silent_times;
                continue;
            }
            bool silent = false, error = false, refused = false;
            for (sim::Fault& f : faults) {
                if (!f.applies(cmd)) continue;
                silent = silent || f.kind == sim::Fault::Kind::Silent;
                error = error || f.kind == sim::Fault::Kind::Err;
                refused = refused || f.kind == sim::Fault::Kind::Refuse;
            }
            if (silent) continue;
            if (refused) {
                pending_.push_back("ERR\r");
                continue;
            }
            const auto reply = scanner.handle(cmd);
            if (error)
                pending_.push_back("ERR\r");
            else if (reply)
                pending_.push_back(*reply + '\r');
        }
    }

    FakePortFactory factory_;
    QByteArray line_;
    std::deque<QByteArray> pending_;
};

}  // namespace kyv::test
