#include "sim/ptyserver.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QList>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"

namespace kyv::sim {

namespace {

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

double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PtyServer::PtyServer(Model model) : scanner_(model) {
    scanner_.fill_sample();
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        if (master_ >= 0) ::close(master_);
        master_ = -1;
        return;
    }
    char name[128] = {};
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        ::close(master_);
        master_ = -1;
        return;
    }
    slave_path_ = QString::fromLocal8Bit(name);
    // The server keeps the terminal's other end open as well: the terminal
    // then lives while the program opens and closes its port, and its line
    // settings can be read here.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_ >= 0) {
        struct termios t {};
        ::tcgetattr(slave_, &t);
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, B19200);
        ::cfsetospeed(&t, B19200);
        ::tcsetattr(slave_, TCSANOW, &t);
    }
}

PtyServer::~PtyServer() {
    stop();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
}

void PtyServer::set_baud(int baud) {
    std::lock_guard lock(mu_);
    baud_ = baud;
    // The line rests at the scanner's speed: a port that is closed goes
    // back to the speed it found, and bytes it wrote just before closing
    // are read here at that speed.
    const speed_t code = speed_code(baud);
    if (slave_ >= 0 && code != B0) {
        struct termios t {};
        ::tcgetattr(slave_, &t);
        ::cfsetispeed(&t, code);
        ::cfsetospeed(&t, code);
        ::tcsetattr(slave_, TCSANOW, &t);
    }
}

double PtyServer::now() const {
    return real_time_ ? steady_seconds() : kyv::clock().now();
}

int PtyServer::line_speed() const {
    if (slave_ < 0) return -1;
    struct termios t {};
    if (::tcgetattr(slave_, &t) != 0) return -1;
    return speed_value(::cfgetospeed(&t));
}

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

void PtyServer::clear_log() {
    std::lock_guard lock(mu_);
    log_.clear();
    raw_.clear();
}

void PtyServer::add_fault(const Fault& fault) {
    std::lock_guard lock(mu_);
    faults_.push_back(fault);
}

void PtyServer::clear_faults() {
    std::lock_guard lock(mu_);
    faults_.clear();
}

void PtyServer::silent_on(const QByteArray& prefix, int count) {
    Fault f;
    f.kind = Fault::Kind::Silent;
    f.prefix = prefix;
    f.count = count;
    add_fault(f);
}

void PtyServer::split_replies(int pieces, double gap, const QByteArray& prefix) {
    Fault f;
    f.kind = Fault::Kind::Split;
    f.pieces = pieces;
    f.seconds = gap;
    f.prefix = prefix;
    add_fault(f);
}

void PtyServer::delay_replies(double seconds, const QByteArray& prefix) {
    Fault f;
    f.kind = Fault::Kind::Delay;
    f.seconds = seconds;
    f.prefix = prefix;
    add_fault(f);
}

void PtyServer::no_cr_on(const QByteArray& prefix) {
    Fault f;
    f.kind = Fault::Kind::NoCr;
    f.prefix = prefix;
    add_fault(f);
}

void PtyServer::garbage_on(const QByteArray& prefix, const QByteArray& bytes) {
    Fault f;
    f.kind = Fault::Kind::Garbage;
    f.prefix = prefix;
    f.bytes = bytes;
    add_fault(f);
}

void PtyServer::inject(const QByteArray& bytes) {
    std::lock_guard lock(mu_);
    queue(now(), bytes);
    flush_due();
}

void PtyServer::close_terminal() {
    std::lock_guard lock(mu_);
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
    closed_ = true;
    out_.clear();
}

void PtyServer::queue(double due, const QByteArray& bytes) {
    // Replies leave in the order they were made.
    if (!out_.empty()) due = std::max(due, out_.back().due);
    out_.push_back({due, bytes});
}

void PtyServer::handle_command(const QByteArray& command, bool garbled) {
    const double t = now();
    log_.push_back({t, command, garbled});
    if (on_command) on_command(log_.back());
    if (garbled) return;
    const auto reply = scanner_.handle(command);
    if (!reply) return;

    QByteArray bytes = *reply;
    bool cr = true;
    double due = t;
    int pieces = 1;
    double gap = 0;
    for (Fault& f : faults_) {
        if (f.count == 0 || !command.startsWith(f.prefix)) continue;
        if (f.count > 0) --f.count;
        switch (f.kind) {
            case Fault::Kind::Silent:
                return;
            case Fault::Kind::Garbage:
                bytes = f.bytes;
                cr = false;
                break;
            case Fault::Kind::NoCr:
                cr = false;
                break;
            case Fault::Kind::Delay:
                due += f.seconds;
                break;
            case Fault::Kind::Split:
                pieces = std::max(1, f.pieces);
                gap = f.seconds;
                break;
        }
    }
    if (cr) bytes += '\r';
    pieces = std::min<int>(pieces, std::max<qsizetype>(1, bytes.size()));
    const qsizetype size = (bytes.size() + pieces - 1) / pieces;
    for (int i = 0; i < pieces; ++i) {
        const QByteArray piece = bytes.mid(i * size, size);
        if (!piece.isEmpty()) queue(due + i * gap, piece);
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
        const bool wrong_speed = baud_ != 0 && line_speed() != baud_;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == '\n') continue;
            if (c == '\r') {
                handle_command(partial_, partial_garbled_ || wrong_speed);
                partial_.clear();
                partial_garbled_ = false;
                continue;
            }
            partial_ += c;
            if (wrong_speed) partial_garbled_ = true;
        }
    }
    return got;
}

void PtyServer::flush_due() {
    if (master_ < 0) return;
    const double t = now();
    while (!out_.empty() && out_.front().due <= t) {
        Out& o = out_.front();
        const ssize_t n = ::write(master_, o.bytes.constData(), o.bytes.size());
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) return;  // try again later
            out_.pop_front();
            continue;
        }
        o.bytes.remove(0, n);
        if (o.bytes.isEmpty()) out_.pop_front();
    }
}

void PtyServer::settle() {
    std::lock_guard lock(mu_);
    // The other end waits meanwhile, so one round takes in all it wrote; a
    // few more rounds cover anything that arrives in between.
    for (int round = 0; round < 16; ++round) {
        const bool got = read_master();
        flush_due();
        if (!got) break;
    }
}

void PtyServer::start() {
    if (thread_.joinable() || master_ < 0) return;
    {
        std::lock_guard lock(mu_);
        real_time_ = true;
        // Replies scheduled on the test clock are due now.
        for (Out& o : out_) o.due = 0;
    }
    if (::pipe(wake_) != 0) return;
    stop_ = false;
    thread_ = std::thread([this] { run(); });
}

void PtyServer::stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    const char c = 0;
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &c, 1);
    thread_.join();
    ::close(wake_[0]);
    ::close(wake_[1]);
    wake_[0] = wake_[1] = -1;
    std::lock_guard lock(mu_);
    real_time_ = false;
}

void PtyServer::run() {
    while (!stop_) {
        int timeout_ms = 50;
        int fd;
        {
            std::lock_guard lock(mu_);
            fd = master_;
            if (!out_.empty()) {
                const double wait = out_.front().due - now();
                timeout_ms = std::clamp(static_cast<int>(std::ceil(wait * 1000)), 0, 50);
            }
        }
        struct pollfd fds[2] = {{wake_[0], POLLIN, 0}, {fd, POLLIN, 0}};
        ::poll(fds, fd >= 0 ? 2 : 1, timeout_ms);
        if (stop_) break;
        std::lock_guard lock(mu_);
        read_master();
        flush_due();
    }
}

}  // namespace kyv::sim
