/*
 * Serves a simulated scanner on a pseudo terminal, with the line's character timing modelled both
 * ways. The program's writes reach `on_write` through the platform's write taps, which record each
 * write's speed and time. `read_master` then stamps every byte read from the master end with the
 * time it has fully arrived and puts it in `inbound_`. `process_inbound` gathers the bytes that
 * are due into commands at each CR, and `handle_command` runs the scanner, applies the faults and
 * queues the reply in `out_`. `flush_due` writes the queued bytes as the line would have carried
 * them. All this state sits under the recursive `mu_` and is driven either by `settle()` on the
 * test clock or by the `run()` thread in real time.
 */
#include "sim/ptyserver.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/clock.h"
#include "platform/qtserialport.h"

namespace kyv::sim {

namespace {

// Infinity stands for a time that never comes; its negative, used for `in_free_` and `out_free_`,
// means the line has been free since forever, so `std::max` always picks the other time.
constexpr double kNever = std::numeric_limits<double>::infinity();

// Turns a termios speed code into baud; any other code gives -1, which `byte_time` then counts as
// 19200.
int speed_value(speed_t s) {
    switch (s) {
        case B1200:
            return 1200;
        case B2400:
            return 2400;
        case B4800:
            return 4800;
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        default:
            return -1;
    }
}

// Only 4800 to 57600 baud have codes here; any other speed, 0 included, gives B0, which `set_baud`
// does not apply to the terminal.
speed_t speed_code(int baud) {
    switch (baud) {
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        default:
            return B0;
    }
}

// Monotonic real seconds, used for all times once `start()` has switched to real time.
double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// For example, 4800 baud gives 10 / 4800 ≈ 2.08 ms and 19200 gives about 0.52 ms; a speed of 0 or
// -1 counts as 19200.
double PtyServer::byte_time(int baud) {
    // A start bit, eight data bits and a stop bit.
    return 10.0 / (baud > 0 ? baud : 19200);
}

// If `mkdtemp` or `open_terminal` fails, the constructor leaves `made_` false and `error_` set,
// and `start()` then refuses to run.
PtyServer::PtyServer(Model model)
    : scanner_(model), back_at_(kNever), in_free_(-kNever), out_free_(-kNever) {
    scanner_.fill_sample();
    // The link lives in a folder of its own.
    QByteArray dir = QDir::tempPath().toLocal8Bit() + "/kyv250-sim-XXXXXX";
    // `mkdtemp` fills in the XXXXXX of the buffer itself, so `dir` holds the real folder name
    // afterwards.
    if (!::mkdtemp(dir.data())) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    link_dir_ = QString::fromLocal8Bit(dir);
    link_path_ = link_dir_ + QStringLiteral("/scanner");
    if (!open_terminal()) return;
    relink();
    made_ = true;
}

// The thread is stopped first so that it no longer touches the descriptors; the link is removed
// before the folder, because `rmdir` only removes an empty folder.
PtyServer::~PtyServer() {
    stop();
    for (int id : taps_) remove_write_tap(id);
    close_fds();
    if (!link_dir_.isEmpty()) {
        QFile::remove(link_path_);
        QDir().rmdir(link_dir_);
    }
}

// The master is opened non-blocking so that the read loop in `read_master` ends when no bytes are
// left instead of blocking.
bool PtyServer::open_terminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        close_fds();
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        close_fds();
        return false;
    }
    pts_path_ = QString::fromLocal8Bit(name);
    // The server keeps the terminal's other end open as well: the terminal
    // then lives while the program opens and closes its port, and its line
    // settings can be read here.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_ >= 0) {
        struct termios t {};
        ::tcgetattr(slave_, &t);
        ::cfmakeraw(&t);
        // A stored speed of 0 ("any") opens the terminal at 19200; the terminal is set raw so that
        // the kernel neither echoes nor changes line ends.
        const speed_t code = speed_code(baud_ ? baud_ : 19200);
        ::cfsetispeed(&t, code);
        ::cfsetospeed(&t, code);
        ::tcsetattr(slave_, TCSANOW, &t);
    }
    // The terminal's name can change when it comes back after a hang-up, so the taps are made anew
    // each time it opens.
    update_taps();
    return true;
}

// Clearing `pts_path_` here is what makes `terminal_path()` empty while hung up and keeps
// `relink()` from making a link.
void PtyServer::close_fds() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
    pts_path_.clear();
}

// The old link goes first, because `symlink` fails when the name already exists.
void PtyServer::relink() {
    const QByteArray link = QFile::encodeName(link_path_);
    ::unlink(link.constData());
    if (!pts_path_.isEmpty() &&
        ::symlink(QFile::encodeName(pts_path_).constData(), link.constData()) != 0)
        error_ = QString::fromLocal8Bit(std::strerror(errno));
}

// One tap sits on the link and one on the terminal itself, so writes are seen whichever path the
// program opened; each passes the port's speed at the time of the write.
void PtyServer::update_taps() {
    for (int id : taps_) remove_write_tap(id);
    taps_.clear();
    const auto tap = [this](const QByteArray& bytes, const LineSettings& line) {
        on_write(bytes, line.baud);
    };
    taps_.push_back(add_write_tap(link_path_, tap));
    if (!pts_path_.isEmpty()) taps_.push_back(add_write_tap(pts_path_, tap));
}

QString PtyServer::terminal_path() const {
    std::lock_guard lock(mu_);
    return pts_path_;
}

bool PtyServer::hung_up() const {
    std::lock_guard lock(mu_);
    return hung_;
}

// The model check runs before the lock is taken; 0 ("any speed") is stored but, having code B0,
// leaves the terminal's speed as it was.
bool PtyServer::set_baud(int baud) {
    if (baud != 0 && !runs_at(scanner_.model(), baud)) return false;
    std::lock_guard lock(mu_);
    baud_ = baud;
    const speed_t code = speed_code(baud);
    if (slave_ >= 0 && code != B0) {
        struct termios t {};
        ::tcgetattr(slave_, &t);
        ::cfsetispeed(&t, code);
        ::cfsetospeed(&t, code);
        ::tcsetattr(slave_, TCSANOW, &t);
    }
    return true;
}

double PtyServer::now() const {
    return real_time_ ? steady_seconds() : kyv::clock().now();
}

// The terminal's current output speed, or -1 while it is closed or its speed has no entry in
// `speed_value`.
int PtyServer::line_speed() const {
    if (slave_ < 0) return -1;
    struct termios t {};
    if (::tcgetattr(slave_, &t) != 0) return -1;
    return speed_value(::cfgetospeed(&t));
}

// With speed 0, a byte passes at any speed the model runs at; otherwise it must match exactly.
bool PtyServer::speed_ok(int baud) const {
    return baud_ == 0 ? runs_at(scanner_.model(), baud) : baud == baud_;
}

// With speed 0, a reply goes back at the speed its command came in.
int PtyServer::reply_baud(int in_baud) const {
    return baud_ != 0 ? baud_ : in_baud;
}

// The lock keeps the serving thread from handling a command while `f` changes the scanner.
void PtyServer::with_scanner(const std::function<void(Scanner&)>& f) {
    std::lock_guard lock(mu_);
    f(scanner_);
}

std::vector<Received> PtyServer::received() const {
    std::lock_guard lock(mu_);
    return log_;
}

QList<QByteArray> PtyServer::commands() const {
    std::lock_guard lock(mu_);
    QList<QByteArray> out;
    for (const Received& r : log_)
        if (!r.garbled) out << r.command;
    return out;
}

QByteArray PtyServer::raw() const {
    std::lock_guard lock(mu_);
    return raw_;
}

// Faults stay as they were; only what was received is forgotten.
void PtyServer::clear_log() {
    std::lock_guard lock(mu_);
    log_.clear();
    raw_.clear();
}

// ---- faults

void PtyServer::add_fault(const Fault& fault) {
    std::lock_guard lock(mu_);
    faults_.push_back(fault);
}

void PtyServer::clear_faults() {
    std::lock_guard lock(mu_);
    faults_.clear();
}

void PtyServer::silent_on(const QByteArray& prefix, int times) {
    Fault f = Fault::of(Fault::Kind::Silent);
    f.prefix = prefix;
    f.times = times;
    add_fault(f);
}

void PtyServer::err_on(const QByteArray& prefix, int times) {
    Fault f = Fault::of(Fault::Kind::Err);
    f.prefix = prefix;
    f.times = times;
    add_fault(f);
}

void PtyServer::split_replies(int pieces, double gap, const QByteArray& prefix) {
    Fault f = Fault::of(Fault::Kind::Split);
    f.pieces = pieces;
    f.seconds = gap;
    f.prefix = prefix;
    add_fault(f);
}

void PtyServer::delay_replies(double seconds, const QByteArray& prefix) {
    Fault f = Fault::of(Fault::Kind::Late);
    f.seconds = seconds;
    f.prefix = prefix;
    add_fault(f);
}

void PtyServer::no_cr_on(const QByteArray& prefix) {
    Fault f = Fault::of(Fault::Kind::NoCr);
    f.prefix = prefix;
    add_fault(f);
}

void PtyServer::garbage_on(const QByteArray& prefix, const QByteArray& bytes) {
    Fault f = Fault::of(Fault::Kind::Junk);
    f.prefix = prefix;
    f.bytes = bytes;
    add_fault(f);
}

void PtyServer::crlf_endings(const QByteArray& prefix) {
    Fault f = Fault::of(Fault::Kind::CrLf);
    f.prefix = prefix;
    add_fault(f);
}

// The fault applies once (`times` 1), on the `nth` command that matches `prefix`, and the line
// comes back `back_after` seconds later.
void PtyServer::hang_up_on(const QByteArray& prefix, int nth, double back_after) {
    Fault f = Fault::of(Fault::Kind::HangUp);
    f.prefix = prefix;
    f.nth = nth;
    f.times = 1;
    f.seconds = back_after;
    add_fault(f);
}

void PtyServer::inject(const QByteArray& bytes) {
    std::lock_guard lock(mu_);
    // The bytes join the same output queue as replies, so they wait for any reply already going
    // out; `flush_due` sends only what is due already, and the rest follows from `settle()` or the
    // thread.
    queue(now(), bytes, reply_baud(line_speed()));
    flush_due();
}

// Everything in flight on the line is dropped, replies queued or half sent included, but the log
// stays; for example, hang_up(2.0) at t = 10 sets `back_at_` to 12.
void PtyServer::hang_up(double back_after) {
    std::lock_guard lock(mu_);
    close_fds();
    ::unlink(QFile::encodeName(link_path_).constData());
    hung_ = true;
    back_at_ = back_after < 0 ? kNever : now() + back_after;
    written_.clear();
    inbound_.clear();
    partial_.clear();
    partial_garbled_ = false;
    out_.clear();
    in_free_ = out_free_ = -kNever;
}

// If the terminal cannot be reopened, the line stays hung up and the next call tries again.
void PtyServer::come_back_if_due() {
    if (!hung_ || now() < back_at_) return;
    if (!open_terminal()) return;
    relink();
    hung_ = false;
    back_at_ = kNever;
}

// ---- the line

void PtyServer::on_write(const QByteArray& bytes, int baud) {
    std::lock_guard lock(mu_);
    // While hung up, the program's writes are not recorded.
    if (hung_) return;
    written_.push_back({bytes, 0, baud, now()});
    // Taken in at once, so that the time the command completes is known
    // from now on.
    read_master();
    // The serving thread may sleep with a timeout from before these bytes
    // came; it must look at them now, not when that timeout ends.
    if (real_time_ && wake_[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &c, 1);
    }
}

bool PtyServer::read_master() {
    if (master_ < 0) return false;
    bool got = false;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;
        got = true;
        raw_.append(buf, n);
        const double t = now();
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[i];
            // The speed and time of the write the byte came with; bytes that
            // came another way are judged by the terminal's speed now.
            int baud = -1;
            double sent = t;
            // A byte belongs to the oldest recorded write only if it is that write's next byte; at
            // the first mismatch every record is dropped, and the bytes after it are timed by the
            // terminal's speed and the time they are read.
            if (!written_.empty() && written_.front().bytes[written_.front().used] == c) {
                Written& w = written_.front();
                baud = w.baud;
                sent = w.at;
                if (++w.used == w.bytes.size()) written_.pop_front();
            } else {
                written_.clear();
                baud = line_speed();
            }
            in_free_ = std::max(in_free_, sent) + byte_time(baud);
            inbound_.push_back({c, in_free_, baud});
        }
    }
    return got;
}

void PtyServer::process_inbound() {
    const double t = now();
    while (!inbound_.empty() && inbound_.front().at <= t) {
        const InByte b = inbound_.front();
        inbound_.pop_front();
        // The LF is skipped before the speed check, so an LF at another speed never garbles the
        // next command.
        if (b.c == '\n') continue;  // the line end's LF, whatever its speed
        // One byte at the wrong speed garbles the whole command up to its CR, the CR included.
        if (!speed_ok(b.baud)) partial_garbled_ = true;
        if (b.c == '\r') {
            const QByteArray command = partial_;
            const bool garbled = partial_garbled_;
            partial_.clear();
            partial_garbled_ = false;
            handle_command(command, garbled, b.at, b.baud);
            continue;
        }
        partial_ += b.c;
    }
}

// Each complete command is logged and reported to `on_command`, even when garbled; a garbled
// command goes no further.
void PtyServer::handle_command(const QByteArray& command, bool garbled, double at, int in_baud) {
    log_.push_back({at, command, garbled});
    if (on_command) on_command(log_.back());
    if (garbled) return;
    // The scanner catches up to the time the command completed before it answers.
    scanner_.run_until(at);
    // The faults that apply to the command, each counted once; a command
    // refused does nothing.
    std::vector<Fault*> applying;
    for (Fault& f : faults_)
        if (f.applies(command)) applying.push_back(&f);
    const bool refused = std::any_of(applying.begin(), applying.end(),
                                     [](const Fault* f) { return f->kind == Fault::Kind::Refuse; });
    // A refused command never reaches `scanner_.handle`; a reply of nullopt from the scanner means
    // no answer.
    const auto reply = refused ? std::optional<QByteArray>("ERR") : scanner_.handle(command);
    // An empty command (a bare CR) reaches the scanner but never gets a reply or unasked lines.
    if (command.isEmpty()) return;

    std::optional<QByteArray> bytes = reply;
    QByteArray ending = "\r";
    double due = at;
    int pieces = 1;
    double gap = 0;
    // Unasked lines to follow the reply: when, and what.
    std::vector<std::pair<double, QByteArray>> strays;
    const auto send_strays = [&] {
        for (const auto& [when, line] : strays) queue(when, line, reply_baud(in_baud));
    };
    // Faults take effect in the order they were added: Silent and HangUp end at once, so faults
    // after them have no effect, and Silent still sends the unasked lines collected before it.
    for (Fault* applied : applying) {
        const Fault& f = *applied;
        switch (f.kind) {
            case Fault::Kind::Silent:
                send_strays();
                return;
            case Fault::Kind::HangUp:
                hang_up(f.seconds);
                return;
            case Fault::Kind::Err:
            case Fault::Kind::Refuse:
                bytes = "ERR";
                break;
            case Fault::Kind::Junk:
                bytes = f.bytes;
                ending.clear();
                break;
            case Fault::Kind::NoCr:
                ending.clear();
                break;
            case Fault::Kind::CrLf:
                // CR LF only replaces a CR still there, so a NoCr or Junk fault added earlier
                // keeps the reply with no line end; several Late faults add up, and for Split the
                // last one counts.
                if (!ending.isEmpty()) ending = "\r\n";
                break;
            case Fault::Kind::Late:
                due += f.seconds;
                break;
            case Fault::Kind::Split:
                pieces = std::max(1, f.pieces);
                gap = f.seconds;
                break;
            case Fault::Kind::Stray:
                strays.emplace_back(at + f.seconds, f.bytes + '\r');
                break;
            case Fault::Kind::Dup:
                // The repeat is the scanner's reply as it came, before any Err or Junk replaced
                // it.
                if (reply) strays.emplace_back(at + f.seconds, *reply + '\r');
                break;
        }
    }
    if (!bytes) {
        send_strays();
        return;
    }
    const QByteArray all = *bytes + ending;
    const int baud = reply_baud(in_baud);
    // The pieces are at most the reply's length and each is rounded up; for example, 9 bytes in 4
    // pieces gives a size of 3, so the pieces are 3, 3, 3 and an empty fourth, which is skipped.
    pieces = std::min<int>(pieces, std::max<qsizetype>(1, all.size()));
    const qsizetype size = (all.size() + pieces - 1) / pieces;
    for (int i = 0; i < pieces; ++i) {
        const QByteArray piece = all.mid(i * size, size);
        if (!piece.isEmpty()) queue(due + i * gap, piece, baud);
    }
    // `out_free_` now marks when the reply's last byte arrives; unasked lines are queued after
    // this, so they do not count.
    if (!all.isEmpty()) log_.back().replied = out_free_;
    send_strays();
}

// For example, 10 bytes at 19200 baud, ready at t = 1.0 on a free line, start at 1.0 and leave the
// line free again at about 1.0052.
void PtyServer::queue(double ready, const QByteArray& bytes, int baud) {
    // One character after the other: a reply waits for the line to be free.
    const double bt = byte_time(baud);
    const double start = std::max(ready, out_free_);
    out_free_ = start + bytes.size() * bt;
    out_.push_back({start, bt, bytes, 0});
}

void PtyServer::flush_due() {
    if (master_ < 0) return;
    const double t = now();
    while (!out_.empty()) {
        Out& o = out_.front();
        // Byte i has arrived at start + (i + 1) byte times.
        const double arrived = std::floor((t - o.start) / o.byte_time + 1e-9);
        const qsizetype due = std::clamp<qsizetype>(
            arrived < 0 ? 0 : static_cast<qsizetype>(std::min(arrived, 1e9)), 0, o.bytes.size());
        if (due > o.sent) {
            const ssize_t n = ::write(master_, o.bytes.constData() + o.sent, due - o.sent);
            if (n < 0) {
                // A write error other than a full line drops that whole reply.
                if (errno == EAGAIN || errno == EINTR) return;  // the line is full: later
                out_.pop_front();
                continue;
            }
            o.sent += n;
        }
        // A reply not yet fully written holds back every reply after it, so replies never overlap.
        if (o.sent < o.bytes.size()) return;
        out_.pop_front();
    }
}

double PtyServer::next_due() const {
    std::lock_guard lock(mu_);
    double next = back_at_;
    // Only the first CR counts, because a command completes only when its CR arrives, and bytes
    // arrive in time order.
    for (const InByte& b : inbound_) {
        if (b.c == '\r') {
            next = std::min(next, b.at);
            break;
        }
    }
    if (!out_.empty()) {
        const Out& o = out_.front();
        // Only the end of the first reply is given; its earlier bytes go out on the thread's 5 ms
        // wakes or on the caller's next `settle()`.
        next = std::min(next, o.start + o.bytes.size() * o.byte_time);
    }
    return next;
}

// The line comes back first, so that a reopened terminal is served in the same round.
void PtyServer::settle() {
    std::lock_guard lock(mu_);
    come_back_if_due();
    // The other end waits meanwhile, so one round takes in all it wrote; a
    // few more rounds cover anything that arrives in between.
    for (int round = 0; round < 16; ++round) {
        const bool got = read_master();
        process_inbound();
        flush_due();
        if (!got) break;
    }
}

// Times taken from the test clock mean nothing to the real one: bytes on their way in are due at
// once, and each reply goes on from the bytes already sent, at the line's pace.
void PtyServer::start() {
    if (thread_.joinable() || !made_) return;
    {
        std::lock_guard lock(mu_);
        // From the test clock's times to real ones: what was due is due now.
        const double t = steady_seconds();
        for (InByte& b : inbound_) b.at = t;
        for (Out& o : out_) {
            o.start = t - o.sent * o.byte_time;
        }
        in_free_ = out_free_ = -kNever;
        // A pending return comes due at once, and a hang-up for good stays one.
        if (hung_) back_at_ = back_at_ < kNever ? t : kNever;
        real_time_ = true;
    }
    if (::pipe(wake_) != 0) return;
    // A full pipe must never hold up a writer: one byte waiting wakes the
    // thread as well as many.
    for (int fd : wake_) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    stop_ = false;
    thread_ = std::thread([this] { run(); });
}

// The byte written to the pipe wakes the thread from `ppoll` so that it sees `stop_` without
// waiting for its timeout.
void PtyServer::stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    const char c = 0;
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &c, 1);
    thread_.join();
    std::lock_guard lock(mu_);
    ::close(wake_[0]);
    ::close(wake_[1]);
    wake_[0] = wake_[1] = -1;
    real_time_ = false;
}

// Each round waits for the next due time, a wake byte or bytes on the master end, then does a full
// read, process and flush under the lock.
void PtyServer::run() {
    while (!stop_) {
        double timeout = 0.05;
        int fd;
        {
            std::lock_guard lock(mu_);
            // The descriptor is copied under the lock; `ppoll` watches it only while the terminal
            // is open, and the 50 ms cap makes a return from a hang-up be noticed.
            fd = master_;
            // Woken at the very time the next thing is due (to the
            // microsecond, not the next whole millisecond), so that a reply's
            // last byte goes out when the line has carried it.
            timeout = std::clamp(next_due() - now(), 0.0, 0.05);
            // Partial replies go out as their bytes come due.
            if (!out_.empty()) timeout = std::min(timeout, 0.005);
        }
        struct pollfd fds[2] = {{wake_[0], POLLIN, 0}, {fd, POLLIN, 0}};
        // The timeout is rounded up to the microsecond, so the thread never wakes before the time
        // it waits for.
        const auto usec = static_cast<long>(std::ceil(timeout * 1e6));
        const struct timespec ts = {usec / 1000000, (usec % 1000000) * 1000};
        ::ppoll(fds, fd >= 0 ? 2 : 1, &ts, nullptr);
        if (stop_) break;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            [[maybe_unused]] const ssize_t n = ::read(wake_[0], drain, sizeof drain);
        }
        std::lock_guard lock(mu_);
        come_back_if_due();
        read_master();
        process_inbound();
        flush_due();
    }
}

}  // namespace kyv::sim
