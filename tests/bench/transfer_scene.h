// What the transfer benchmarks share: the settings and hooks of the
// benchmark, put back afterwards, a silent UI, a fresh transfer window form
// and no serial devices of the machine.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <functional>

#include "link/transferengine.h"
#include "memory/hooks.h"
#include "memory/tables.h"
#include "platform/portmap.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "silent_ui.h"
#include "sim/ptyserver.h"

namespace kyv::bench {

// The least time a channel transfer can take, and its terms: the pauses the
// transfer window keeps and the line's time, each command up to its CR and
// each reply up to its CR.
//
// The pauses follow from the commands that went out:
// - a read pauses `delay1` before each command but "MA" ("RM", "DL",
//   "BA C", "ST", "TA C", "CS"; an empty channel's "CS" alone), the next
//   "MA" following the "CS" reply at once;
// - a send pauses `delay1` after each of the two leave keys at its start,
//   twice before each "PM" (once for the replies of "TR" / "MA", which
//   ride in that pause, once before the "PM"), once before each write step
//   of a used channel (its frequency step a second "PM" of the channel),
//   0.1 s after a "TR", and `pause_secs` after each channel's last reply (an
//   empty channel ends with its first "PM").
struct TransferFloor {
    double command_ms = 0;     // the commands, each up to its CR
    double reply_ms = 0;       // the replies, each up to its CR
    double pause_ms = 0;       // the `delay1` pauses
    double tr_ms = 0;          // 0.1 s after each "TR"
    double pause_secs_ms = 0;  // `pause_secs` after each channel sent
    int pauses = 0;            // how many `delay1` pauses
    int empty = 0;             // channels that were empty
    int trunk_changes = 0;     // "TR" commands

    double line_ms() const { return command_ms + reply_ms; }
    double total_ms() const { return line_ms() + pause_ms + tr_ms + pause_secs_ms; }

    // Adds the line's time of `cmd` and of the reply `replay` gives it, at
    // `byte_ms` a character: the command up to its CR (the scanner answers
    // there; the LF after it goes out while the reply comes back) and the
    // reply up to its CR.
    void add_line(const QByteArray& cmd, sim::Scanner& replay, double byte_ms) {
        command_ms += (cmd.size() + 1) * byte_ms;
        if (const auto reply = replay.handle(cmd)) reply_ms += (reply->size() + 1) * byte_ms;
    }

    // The floor of the commands `sent` (from the transfer's first command
    // on), `replay` being the scanner as it stood before them.
    static TransferFloor of(const QList<QByteArray>& sent, sim::Scanner replay, bool read,
                            int delay1, int baud, int pause_secs) {
        TransferFloor f;
        const double byte_ms = sim::PtyServer::byte_time(baud) * 1000;
        auto is = [](const QByteArray& cmd, const char* head) { return cmd.startsWith(head); };
        // A send's "PM" names its channel; the second "PM" of a used channel
        // (its frequency write step) names the same channel as the first.
        auto channel_of = [&](const QByteArray& cmd) {
            return is(cmd, "PM") ? cmd.mid(2, 3) : QByteArray();
        };
        QByteArray channel;  // of the last "PM"
        int channels = 0;
        for (qsizetype i = 0; i < sent.size(); ++i) {
            const QByteArray& cmd = sent[i];
            const QByteArray next = i + 1 < sent.size() ? sent[i + 1] : QByteArray();
            f.add_line(cmd, replay, byte_ms);
            if (read) {
                if (!is(cmd, "MA")) ++f.pauses;
                if (is(cmd, "MA") && is(next, "CS")) ++f.empty;
                continue;
            }
            if (is(cmd, "KEY")) {
                ++f.pauses;
            } else if (is(cmd, "TR")) {
                ++f.trunk_changes;
            } else if (is(cmd, "PM") && channel_of(cmd) != channel) {
                // A channel's first command.
                channel = channel_of(cmd);
                ++channels;
                f.pauses += 2;
                // Its write steps follow unless it was empty.
                const bool next_channel = is(next, "PM") && channel_of(next) != channel;
                if (next.isEmpty() || is(next, "MA") || is(next, "TR") || next_channel) ++f.empty;
            } else if (!is(cmd, "MA")) {
                ++f.pauses;  // a write step
            }
        }
        f.pause_ms = f.pauses * double(delay1);
        f.tr_ms = f.trunk_changes * 100.0;
        f.pause_secs_ms = channels * pause_secs * 1000.0;
        return f;
    }
};

class TransferScene {
  public:
    TransferScene() : saved_(state().cfg), hooks_(hooks()) {
        reset_hooks();
        set_ui(&ui);
        set_serial_device_lister([] { return QStringList(); });
        reset_transfer_form();
    }
    ~TransferScene() {
        state().cfg = saved_;
        hooks() = hooks_;
        set_serial_device_lister(nullptr);
        set_ui(nullptr);
        reset_transfer_form();
    }
    TransferScene(const TransferScene&) = delete;
    TransferScene& operator=(const TransferScene&) = delete;
    SilentUi ui;

    // Serves `server` in real time behind port 1 at `baud` (the speed the
    // server listens at), with the given `delay1`.
    static void use_server(sim::PtyServer& server, int delay1, int baud = 19200) {
        server.start();
        write_lines(program_file(QString::fromLatin1(kPortsIni)),
                    {QStringLiteral("1=") + server.slave_path()});
        Settings& c = cfg();
        c.port = 1;
        c.baud = baud;
        c.delay1 = static_cast<i16>(delay1);
    }

    // Runs the event loop in real time until `done` holds or `limit` has
    // passed; whether it holds.
    static bool wait_real(const std::function<bool()>& done, std::chrono::seconds limit) {
        const auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start < limit)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return done();
    }

    // The time the commands the server received and the replies `replay`
    // (the scanner as it stood before them) gives take on the line at `baud`,
    // counted as the floor counts it (`TransferFloor::add_line`); `count`
    // sees each command.
    static double line_ms(const sim::PtyServer& server, sim::Scanner replay, int baud,
                          const std::function<void(const QByteArray&)>& count) {
        const double byte_ms = sim::PtyServer::byte_time(baud) * 1000;
        TransferFloor line;
        for (const QByteArray& cmd : server.commands()) {
            count(cmd);
            line.add_line(cmd, replay, byte_ms);
        }
        return line.line_ms();
    }

  private:
    Settings saved_;
    MainHooks hooks_;
};

}  // namespace kyv::bench
