// A simulated scanner on a pseudo terminal. The program opens `slave_path()`
// as it would open a serial adapter; every command it writes (ended by CR, a
// following LF ignored) is answered by the scanner model (sim/scanner.h)
// with its reply and a CR alone, never an echo.
//
// The line, as strictly as a real one:
// - The scanner listens at one line speed (`set_baud`, 19200 unless set;
//   only the speeds its model runs at, 0 for any of those). The speed of
//   each byte is the one the program's port had when it wrote it (the
//   platform's write tap, platform/qtserialport.h; a writer without a tap is
//   judged by the terminal's speed when the bytes are read). A command with
//   a byte at another speed arrives garbled and gets no answer.
// - Characters take their time on the line both ways: 10 bits each at the
//   line speed (`byte_time`, about 2.08 ms at 4800 baud). A command is
//   complete when its CR has arrived; its reply starts then and its last
//   byte arrives its length of byte times later. Under a test clock this is
//   clock time.
// - `slave_path()` is a link that stays the same while the terminal behind
//   it hangs up and comes back, so the program can open it again.
//
// Two ways to run it:
// - On the test clock: `settle()` handles, on the calling thread, what has
//   arrived and sends the bytes that are due by `kyv::clock()`; `next_due()`
//   tells the clock when the server next has something to do, so a waiting
//   test lets it act at that exact time (tests/support/sim_fixture.h). The
//   terminal passes bytes between its ends in the kernel's own time, a
//   moment later (longer on a busy machine): each write of the program and
//   of the server waits for that hand-over, so no byte is on its way while
//   the test clock moves on, and what a test sees does not depend on the
//   machine's load.
// - `start()` / `stop()`: a background thread serves the terminal in real
//   time (the kyv250-sim program, or tests that run real event loops).
//
// Fault switches (sim/faults.h) make the scanner misbehave on chosen
// commands: stay silent, answer "ERR", split, delay, send junk, leave out
// the CR, end in CR LF, hang up and come back, send an unasked line or the
// reply twice.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "sim/faults.h"
#include "sim/scanner.h"

namespace kyv::sim {

struct Received {
    double time;         // when the command was complete (its CR arrived)
    QByteArray command;  // without its line end
    bool garbled;        // sent at the wrong line speed
    // When the last byte of its reply has arrived at the other end; below 0
    // when no reply goes out.
    double replied = -1;
};

class PtyServer {
  public:
    explicit PtyServer(Model model = Model::BC250D);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // False when no pseudo terminal could be made (`error()` says why).
    bool ok() const { return made_; }
    QString error() const { return error_; }
    // The path to open: a link to the terminal, e.g.
    // "/tmp/kyv250-sim-Ab12Cd/scanner".
    QString slave_path() const { return link_path_; }
    // The terminal behind the link now, e.g. "/dev/pts/3"; empty while the
    // line is hung up.
    QString terminal_path() const;

    // The line speed the scanner listens at: one of its model's speeds, or
    // 0 for any of them. A speed the model does not run at is refused
    // (false, nothing changes).
    bool set_baud(int baud);
    int baud() const { return baud_; }
    // Seconds one character takes on the line at `baud`.
    static double byte_time(int baud);

    // ---- running
    void settle();
    // The time of the next thing the server does by itself (a command is
    // complete, reply bytes are due, the line comes back); infinity when
    // nothing is on its way.
    double next_due() const;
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
    void silent_on(const QByteArray& prefix, int times = -1);
    void err_on(const QByteArray& prefix, int times = -1);
    void split_replies(int pieces, double gap, const QByteArray& prefix = {});
    void delay_replies(double seconds, const QByteArray& prefix = {});
    void no_cr_on(const QByteArray& prefix);
    void garbage_on(const QByteArray& prefix, const QByteArray& bytes = "\x8f#@!~\x05?");
    void crlf_endings(const QByteArray& prefix = {});
    void hang_up_on(const QByteArray& prefix, int nth, double back_after);
    // Sends `bytes` now (at the line's pace), unasked.
    void inject(const QByteArray& bytes);
    // Hangs the line up now; it comes back after `back_after` seconds
    // (below 0: never).
    void hang_up(double back_after);
    // Hangs the line up for good.
    void close_terminal() { hang_up(-1); }
    bool hung_up() const;

  private:
    double now() const;
    bool open_terminal();
    void close_fds();
    void relink();
    bool read_master();
    // Under the test clock: waits (in real time) until the terminal has
    // passed on what the program wrote, and until the `bytes` just written
    // here are readable at the program's end (`before` were waiting there).
    void take_in_written();
    void await_hand_over(int before, qsizetype bytes);
    void process_inbound();
    void flush_due();
    void come_back_if_due();
    void handle_command(const QByteArray& command, bool garbled, double at, int in_baud);
    int line_speed() const;
    bool speed_ok(int baud) const;
    int reply_baud(int in_baud) const;
    void queue(double ready, const QByteArray& bytes, int baud);
    void on_write(const QByteArray& bytes, int baud);
    void update_taps();
    void run();

    Scanner scanner_;
    bool made_ = false;
    int master_ = -1;
    int slave_ = -1;
    QString pts_path_;
    QString link_dir_;
    QString link_path_;
    QString error_;
    int baud_ = 19200;
    bool hung_ = false;
    double back_at_;

    // What the program wrote, with its speed and time, until the bytes are
    // read from the terminal.
    struct Written {
        QByteArray bytes;
        qsizetype used;
        int baud;
        double at;
    };
    std::deque<Written> written_;
    // Bytes read, each with the time it has fully arrived.
    struct InByte {
        char c;
        double at;
        int baud;
    };
    std::deque<InByte> inbound_;
    double in_free_;
    QByteArray partial_;
    bool partial_garbled_ = false;

    struct Out {
        double start;
        double byte_time;
        QByteArray bytes;
        qsizetype sent;
    };
    std::deque<Out> out_;
    double out_free_;

    std::vector<Fault> faults_;
    std::vector<Received> log_;
    QByteArray raw_;
    std::vector<int> taps_;

    mutable std::recursive_mutex mu_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    bool real_time_ = false;
    int wake_[2] = {-1, -1};
};

}  // namespace kyv::sim
