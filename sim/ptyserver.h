// A simulated scanner on a pseudo terminal. The program opens the terminal's
// other end (`slave_path()`) as it would open a serial adapter; every command
// it writes (ended by CR, a following LF ignored) is answered by the scanner
// model with its reply and a CR alone, never an echo.
//
// The scanner listens at one line speed (`set_baud`, 19200 unless set): a
// command sent while the other end has set another speed arrives garbled and
// gets no answer, as on a real line. The speed is the one the line has when
// the server reads the bytes; a port that closes returns the line to the
// scanner's speed.
//
// Two ways to run it:
// - `settle()`: handles, on the calling thread, everything that has arrived
//   and sends the replies that are due by `kyv::clock()`. Tests with a manual
//   clock call it wherever the program waits, which makes every exchange
//   deterministic.
// - `start()` / `stop()`: a background thread serves the terminal in real
//   time (the `kyv250-sim` program, or tests that run real event loops).
//
// Fault switches make the scanner misbehave for tests: stay silent on a
// command, split replies into pieces, delay them, leave out the CR, send
// garbage, or close the terminal.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "sim/scanner.h"

namespace kyv::sim {

struct Received {
    double time;         // when the command was complete
    QByteArray command;  // without its line end
    bool garbled;        // sent at the wrong line speed
};

struct Fault {
    enum class Kind { Silent, Split, Delay, NoCr, Garbage };
    Kind kind = Kind::Silent;
    QByteArray prefix;   // the commands it applies to (empty: every command)
    int pieces = 3;      // Split: into how many pieces
    double seconds = 0;  // Delay: the delay; Split: the time between pieces
    QByteArray bytes;    // Garbage: sent instead of the reply (no CR added)
    int count = -1;      // how many commands it affects; -1 every one
};

class PtyServer {
  public:
    explicit PtyServer(Model model = Model::BC250D);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // False when no pseudo terminal could be made (`error()` says why).
    bool ok() const { return master_ >= 0 || closed_; }
    QString error() const { return error_; }
    // The device path to open, e.g. "/dev/pts/3".
    QString slave_path() const { return slave_path_; }

    // The line speed the scanner listens at; 0 answers at any speed.
    void set_baud(int baud);
    int baud() const { return baud_; }

    // ---- running
    void settle();
    void start();
    void stop();
    bool running() const { return thread_.joinable(); }

    // The scanner model; change it only while no thread runs, or through
    // `with_scanner`.
    Scanner& scanner() { return scanner_; }
    void with_scanner(const std::function<void(Scanner&)>& f);

    // ---- what arrived
    std::vector<Received> received() const;
    // The commands alone, garbled ones left out.
    QList<QByteArray> commands() const;
    // Every byte received, line ends included.
    QByteArray raw() const;
    void clear_log();
    // Called with each complete command (under the server's lock).
    std::function<void(const Received&)> on_command;

    // ---- fault switches
    void add_fault(const Fault& fault);
    void clear_faults();
    void silent_on(const QByteArray& prefix, int count = -1);
    void split_replies(int pieces, double gap, const QByteArray& prefix = {});
    void delay_replies(double seconds, const QByteArray& prefix = {});
    void no_cr_on(const QByteArray& prefix);
    void garbage_on(const QByteArray& prefix, const QByteArray& bytes = "\x8f#@!~\x05?");
    // Sends `bytes` now, unasked.
    void inject(const QByteArray& bytes);
    // Closes the terminal: the other end sees the line hang up.
    void close_terminal();

  private:
    double now() const;
    bool read_master();
    void flush_due();
    void handle_command(const QByteArray& command, bool garbled);
    int line_speed() const;
    void queue(double due, const QByteArray& bytes);
    void run();

    Scanner scanner_;
    int master_ = -1;
    int slave_ = -1;
    bool closed_ = false;
    QString slave_path_;
    QString error_;
    int baud_ = 19200;

    QByteArray partial_;
    bool partial_garbled_ = false;
    struct Out {
        double due;
        QByteArray bytes;
    };
    std::deque<Out> out_;
    std::vector<Fault> faults_;
    std::vector<Received> log_;
    QByteArray raw_;

    mutable std::recursive_mutex mu_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    bool real_time_ = false;
    int wake_[2] = {-1, -1};
};

}  // namespace kyv::sim
