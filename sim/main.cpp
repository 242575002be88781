// kyv250-sim: a simulated scanner on a pseudo terminal, to try the program
// without a scanner. It prints the path to open; put that path into
// ports.ini in the program's folder as a port ("1=/tmp/kyv250-sim-Ab12Cd/
// scanner") and choose that port in the program's serial setup. While it
// scans it stops on its channels every few seconds (sim/panel.h), unless
// started with --quiet.
#include <QString>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim/ptyserver.h"

namespace {

// Help goes to stdout with exit 0 and a bad command line to stderr with exit 2, so the same text
// serves both.
void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: kyv250-sim [--model BC250D|BC296D|BC785D|BC796D|UBC3300] [--baud N]\n"
                 "                  [--empty] [--quiet] [--seed N] [--verbose] [--fault FAULT]...\n"
                 "  --model    the scanner to simulate (default BC796D)\n"
                 "  --baud     the line speed it listens at: 4800, 9600, 19200 (default);\n"
                 "             38400 and 57600 on the BC296D and BC796D only; 0 for any\n"
                 "             speed the model runs at\n"
                 "  --empty    start with an empty memory instead of sample channels\n"
                 "  --quiet    nothing on the air: the scanner scans and never stops\n"
                 "             (without it, in scan mode it stops every few seconds on\n"
                 "             a used channel of an active bank, with a talk-group ID on\n"
                 "             a trunk bank, holds while the squelch is open and scans on)\n"
                 "  --seed     a whole number that sets the stops' rhythm (default 1)\n"
                 "  --verbose  print every command received\n"
                 "  --fault    misbehave on chosen commands; FAULT is a kind and settings:\n"
                 "               silent  no reply              err     \"ERR\" instead\n"
                 "               split   reply in pieces       late    reply late\n"
                 "               junk    junk instead, no CR   nocr    reply without CR\n"
                 "               crlf    reply ends in CR LF   hangup  the line hangs up\n"
                 "                                                     and comes back\n"
                 "               stray   the reply, then an unasked line\n"
                 "               dup     the reply, then the same reply again\n"
                 "               refuse  \"ERR\" instead, and the command does nothing\n"
                 "             settings, comma-separated: cmd=PREFIX (the commands it\n"
                 "             applies to; all when left out), nth=N (from the N-th such\n"
                 "             command on), every=N (every N-th of them from there),\n"
                 "             times=N (that many times; -1 always; hangup once unless\n"
                 "             given),\n"
                 "             seconds=S (late: the delay; split: between pieces; hangup:\n"
                 "             until the line is back; stray, dup: after the command),\n"
                 "             pieces=N, bytes=TEXT (junk, stray; \\r, \\n, \\xHH escapes).\n"
                 "             Examples:\n"
                 "               --fault silent,cmd=MA,nth=3,times=1\n"
                 "               --fault late,cmd=SI,seconds=1.5\n"
                 "               --fault hangup,cmd=MA,nth=10,seconds=2\n"
                 "               --fault stray,cmd=TA I,every=7,bytes=OK\n"
                 "               --fault dup,cmd=LL,seconds=0.35\n");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kyv::sim;
    // These defaults match the usage text: BC796D at 19200 baud, sample channels, on the air, seed
    // 1.
    Model model = Model::BC796D;
    int baud = 19200;
    bool empty = false;
    bool quiet = false;
    quint64 seed = 1;
    bool verbose = false;
    std::vector<Fault> faults;
    // An option that needs a value but is the last argument fails has_value and falls through to
    // the usage error.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--model" && has_value) {
            // An unknown name yields no value and ends the program with exit 2.
            const auto m = model_from_name(QString::fromLocal8Bit(argv[++i]));
            if (!m) {
                std::fprintf(stderr, "kyv250-sim: unknown model %s\n", argv[i]);
                return 2;
            }
            model = *m;
        } else if (arg == "--baud" && has_value) {
            bool ok = false;
            // Only the number is checked here; whether the model runs at that speed is checked
            // after the loop, so --baud may come before --model.
            baud = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok) {
                std::fprintf(stderr, "kyv250-sim: unsupported speed %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--fault" && has_value) {
            QString why;
            // The reason Fault::parse gives is printed after the offending text; for an unknown
            // kind it lists every valid name.
            const auto f = Fault::parse(QString::fromLocal8Bit(argv[++i]), &why);
            if (!f) {
                std::fprintf(stderr, "kyv250-sim: --fault %s: %s\n", argv[i],
                             why.toLocal8Bit().constData());
                return 2;
            }
            // Kept in command-line order, which is the order the faults act in when several apply
            // to one command.
            faults.push_back(*f);
        } else if (arg == "--seed" && has_value) {
            bool ok = false;
            seed = QString::fromLocal8Bit(argv[++i]).toULongLong(&ok);
            if (!ok) {
                std::fprintf(stderr, "kyv250-sim: --seed %s: not a whole number\n", argv[i]);
                return 2;
            }
        } else if (arg == "--empty") {
            empty = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--verbose" || arg == "-v") {
            verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else {
            usage(stderr);
            return 2;
        }
    }
    // A model runs only at the speeds of its kind.
    if (baud != 0 && !runs_at(model, baud)) {
        // A speed of 0 skips this check: the server then takes any speed the model runs at.
        std::fprintf(stderr, "kyv250-sim: the %s runs at %s baud only, not at %d.\n",
                     model_name(model).toLocal8Bit().constData(),
                     speeds_text(model).toLocal8Bit().constData(), baud);
        return 2;
    }

    // Signals are taken by sigwait below, not by handlers.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGHUP);
    // Blocked before the server exists, so any thread it starts inherits the mask and the three
    // signals stay pending for sigwait instead of ending the process by their default action.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    PtyServer server(model);
    // Fails when no pseudo terminal could be opened; the server's error text says why.
    if (!server.ok()) {
        std::fprintf(stderr, "kyv250-sim: no pseudo terminal: %s\n",
                     server.error().toLocal8Bit().constData());
        return 1;
    }
    // Runs before on_air and air_seed are set, so those settings are made on the emptied scanner.
    if (empty) server.scanner().clear();
    server.scanner().on_air = !quiet;
    server.scanner().air_seed = seed;
    server.set_baud(baud);
    // Faults are added before start, so they count from the very first command.
    for (const Fault& f : faults) server.add_fault(f);
    if (verbose) {
        // Called for each command the server receives; garbled marks a command read at the wrong
        // line speed, and the flush shows it at once even when stdout is a pipe.
        server.on_command = [](const Received& r) {
            std::printf("%s%s\n", r.command.constData(), r.garbled ? "   (wrong line speed)" : "");
            std::fflush(stdout);
        };
    }
    // Only the path goes to stdout, alone on its line, so a script can read it; the instructions
    // go to stderr.
    const QByteArray path = server.slave_path().toLocal8Bit();
    std::printf("%s\n", path.constData());
    // With baud 0 the speed line reads "any of" the model's speeds.
    std::fprintf(stderr,
                 "kyv250-sim: %s listening at %s on the terminal above.\n"
                 "Add the line \"1=%s\" to ports.ini in the program folder, choose com1\n"
                 "and the same speed in the serial setup.\n"
                 "%s\n"
                 "Ctrl+C ends the simulator.\n",
                 model_name(model).toLocal8Bit().constData(),
                 baud ? (std::to_string(baud) + " baud").c_str()
                      : ("any of " + speeds_text(model).toStdString() + " baud").c_str(),
                 path.constData(),
                 quiet ? "Nothing is on the air (--quiet): it scans and never stops."
                       : "In scan mode it stops on a channel every few seconds: open the\n"
                         "Virtual Control to watch the stops, log them and record them.");
    // Flushed before start so the path is out before the line can be used.
    std::fflush(stdout);

    // Everything is set before start; the main thread then only waits.
    server.start();
    int sig = 0;
    // Returns when SIGINT, SIGTERM or SIGHUP arrives; sig receives which one, but each ends the
    // program the same way.
    sigwait(&stop_signals, &sig);
    // The server is stopped before main returns, so the exit status after a signal is always 0.
    server.stop();
    return 0;
}
