// kyv250-sim: a simulated scanner on a pseudo terminal, to try the program
// without a scanner. It prints the terminal's path; put that path into
// ports.ini in the program's folder as a port ("1=/dev/pts/3") and choose
// that port in the program's serial setup.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/ptyserver.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: kyv250-sim [--model BC250D|BC296D|BC785D|BC796D|UBC3300] [--baud N]\n"
                 "                  [--empty] [--verbose]\n"
                 "  --model    the scanner to simulate (default BC796D)\n"
                 "  --baud     the line speed it listens at: 4800, 9600, 19200 (default),\n"
                 "             38400, 57600, or 0 for any\n"
                 "  --empty    start with an empty memory instead of sample channels\n"
                 "  --verbose  print every command received\n");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kyv::sim;
    Model model = Model::BC796D;
    int baud = 19200;
    bool empty = false;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--model" && i + 1 < argc) {
            const auto m = model_from_name(QString::fromLocal8Bit(argv[++i]));
            if (!m) {
                std::fprintf(stderr, "kyv250-sim: unknown model %s\n", argv[i]);
                return 2;
            }
            model = *m;
        } else if (arg == "--baud" && i + 1 < argc) {
            baud = std::atoi(argv[++i]);
            if (baud != 0 && baud != 4800 && baud != 9600 && baud != 19200 && baud != 38400 &&
                baud != 57600) {
                std::fprintf(stderr, "kyv250-sim: unsupported speed %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--empty") {
            empty = true;
        } else if (arg == "--verbose" || arg == "-v") {
            verbose = true;
        } else {
            usage();
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }

    // Signals are taken by sigwait below, not by handlers.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    PtyServer server(model);
    if (!server.ok()) {
        std::fprintf(stderr, "kyv250-sim: no pseudo terminal: %s\n",
                     server.error().toLocal8Bit().constData());
        return 1;
    }
    if (empty) server.scanner().clear();
    server.set_baud(baud);
    if (verbose) {
        server.on_command = [](const Received& r) {
            std::printf("%s%s\n", r.command.constData(), r.garbled ? "   (wrong line speed)" : "");
            std::fflush(stdout);
        };
    }
    const QByteArray path = server.slave_path().toLocal8Bit();
    std::printf("%s\n", path.constData());
    std::fprintf(stderr,
                 "kyv250-sim: %s listening at %s on the terminal above.\n"
                 "Add the line \"1=%s\" to ports.ini in the program folder, choose com1\n"
                 "and the same speed in the serial setup. Ctrl+C ends the simulator.\n",
                 model_name(model).toLocal8Bit().constData(),
                 baud ? (std::to_string(baud) + " baud").c_str() : "any speed", path.constData());
    std::fflush(stdout);

    server.start();
    int sig = 0;
    sigwait(&stop_signals, &sig);
    server.stop();
    return 0;
}
