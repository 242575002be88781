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

    // Serves `server` in real time behind port 1 at 19200 baud, with the
    // given `delay1`.
    static void use_server(sim::PtyServer& server, int delay1) {
        server.start();
        write_lines(program_file(QString::fromLatin1(kPortsIni)),
                    {QStringLiteral("1=") + server.slave_path()});
        Settings& c = cfg();
        c.port = 1;
        c.baud = 19200;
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
    // (the scanner as it stood before them) gives take on the line at `baud`:
    // ten bits a character, the command with its CR LF, the reply with its
    // CR; `count` sees each command.
    static double line_ms(const sim::PtyServer& server, sim::Scanner replay, int baud,
                          const std::function<void(const QByteArray&)>& count) {
        const double byte_ms = sim::PtyServer::byte_time(baud) * 1000;
        double ms = 0;
        for (const QByteArray& cmd : server.commands()) {
            count(cmd);
            const auto reply = replay.handle(cmd);
            ms += (cmd.size() + 2 + (reply ? reply->size() + 1 : 0)) * byte_ms;
        }
        return ms;
    }

  private:
    Settings saved_;
    MainHooks hooks_;
};

}  // namespace kyv::bench
