#include "platform/qtserialport.h"

#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QMetaObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/portmap.h"

namespace kyv {

namespace {

QString group_of(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    const struct group* g = ::getgrgid(st.st_gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString();
}

}  // namespace

namespace {

struct Tap {
    int id;
    QString path;
    WriteTap tap;
};
std::mutex& taps_mutex() {
    static std::mutex m;
    return m;
}
std::vector<Tap>& taps() {
    static std::vector<Tap> t;
    return t;
}

void notify_taps(const QString& path, const QByteArray& bytes, const LineSettings& line) {
    std::vector<WriteTap> calls;
    {
        std::lock_guard lock(taps_mutex());
        for (const Tap& t : taps())
            if (t.path == path) calls.push_back(t.tap);
    }
    for (const WriteTap& tap : calls) tap(bytes, line);
}

}  // namespace

int add_write_tap(const QString& device_path, WriteTap tap) {
    static int next_id = 0;
    std::lock_guard lock(taps_mutex());
    taps().push_back({++next_id, device_path, std::move(tap)});
    return next_id;
}

void remove_write_tap(int id) {
    std::lock_guard lock(taps_mutex());
    std::erase_if(taps(), [id](const Tap& t) { return t.id == id; });
}

double drain_time_limit(qsizetype queued, const LineSettings& line) {
    const double bits = 1.0 + line.data_bits + (line.parity == 'n' ? 0 : 1) + line.stop_bits;
    const double on_line = line.baud > 0 ? double(queued) * bits / line.baud : 0.0;
    return std::min(0.5, on_line + 0.05);
}

bool drain_within(const std::function<qsizetype()>& queued, double limit) {
    const double start = clock().now();
    for (;;) {
        if (queued() <= 0) return true;
        if (clock().now() - start >= limit) return false;
        clock().sleep(0.002);
    }
}

QString permission_detail(const QString& path, int error, const QString& group) {
    QString text = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
    if (!group.isEmpty() && group != QLatin1String("root"))
        text += QStringLiteral(" - the user must be in the group \"%1\" (then log in again).")
                    .arg(group);
    else
        text += u'.';
    return text;
}

QtSerialPort::QtSerialPort(QObject* parent) : SerialPort(parent) {
    connect(&device_, &QSerialPort::errorOccurred, this, &QtSerialPort::on_error);
    // Should QSerialPort itself take bytes in (its own listening could not
    // be turned off), they are taken from it at once.
    connect(&device_, &QSerialPort::readyRead, this, &QtSerialPort::look_at_device);
    keep_up_.setSingleShot(true);
    keep_up_.setTimerType(Qt::CoarseTimer);
    keep_up_.setInterval(1000);
    connect(&keep_up_, &QTimer::timeout, this, &QtSerialPort::look_at_device);
}

QtSerialPort::~QtSerialPort() {
    device_.disconnect(this);
    watch_.reset();
    if (device_.isOpen()) {
        if (!lost_) drain_output();
        device_.close();
    }
}

bool QtSerialPort::apply_line(const LineSettings& line) {
    bool ok = device_.setBaudRate(line.baud);
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (line.parity) {
        case 'e':
            parity = QSerialPort::EvenParity;
            break;
        case 'o':
            parity = QSerialPort::OddParity;
            break;
        case 'm':
            parity = QSerialPort::MarkParity;
            break;
        case 's':
            parity = QSerialPort::SpaceParity;
            break;
        default:
            break;
    }
    ok = device_.setParity(parity) && ok;
    ok = device_.setDataBits(static_cast<QSerialPort::DataBits>(line.data_bits)) && ok;
    ok = device_.setStopBits(line.stop_bits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
         ok;
    ok = device_.setFlowControl(QSerialPort::NoFlowControl) && ok;
    return ok;
}

int QtSerialPort::device_open(int port, const LineSettings& line, QString& detail) {
    const QString path = port_device(port);
    if (path.isEmpty()) return comerr::kDeviceUnavailable;
    const QByteArray native = QFile::encodeName(path);
    if (::access(native.constData(), R_OK | W_OK) != 0) {
        const int e = errno;
        if (e == EACCES || e == EPERM) detail = permission_detail(path, e, group_of(path));
        return comerr::kDeviceUnavailable;
    }
    lost_ = false;
    path_ = path;
    device_.setPortName(path);
    apply_line(line);
    // Busy (held by another window or program, or locked) and every other
    // refusal count as "not available".
    if (!device_.open(QIODevice::ReadWrite)) return comerr::kDeviceUnavailable;
    // The bytes are read here, when the port is asked or a receive event is
    // wanted: QSerialPort does not listen to the device by itself, which
    // would wake the process for every few bytes of a reply.
    for (QSocketNotifier* n : device_.findChildren<QSocketNotifier*>())
        if (n->type() == QSocketNotifier::Read) n->setEnabled(false);
    // A real line delivers nothing while the port is closed: whatever the
    // device still holds from before is not for this opening.
    device_.clear(QSerialPort::Input);
    device_.clearError();
    watch_ = std::make_unique<QSocketNotifier>(device_.handle(), QSocketNotifier::Read);
    connect(watch_.get(), &QSocketNotifier::activated, this, &QtSerialPort::look_at_device);
    listen();
    return comerr::kNone;
}

void QtSerialPort::device_listen(bool on) {
    listen_ = on;
    listen();
}

void QtSerialPort::listen() {
    const bool open = device_.isOpen() && !lost_;
    if (watch_) watch_->setEnabled(open && listen_);
    if (open && !listen_)
        keep_up_.start();
    else
        keep_up_.stop();
}

void QtSerialPort::look_at_device() {
    if (!device_.isOpen() || lost_) return;
    // A hang-up without bytes is left for the next operation to report; the
    // device is not watched any more meanwhile.
    if (device_.bytesAvailable() == 0 && !device_still_there()) {
        lost_ = true;
        listen();
        return;
    }
    data_arrived();
    // A port nobody watches keeps its timer running, also when the read
    // above did not reach the device.
    if (!listen_ && !keep_up_.isActive()) listen();
}

void QtSerialPort::drain_output() {
    // What was written leaves at the line's speed before the port goes, but
    // a line that does not move (flow control, a stuck adapter) must not
    // hold the window: after the limit the rest is dropped, so that closing
    // the device does not wait for it either.
    device_.flush();
    const int fd = device_.handle();
    const auto queued = [this, fd]() -> qsizetype {
        int n = 0;
        if (fd >= 0 && ::ioctl(fd, TIOCOUTQ, &n) != 0) n = 0;
        return device_.bytesToWrite() + std::max(n, 0);
    };
    const qsizetype now_queued = queued();
    if (now_queued == 0) return;
    if (!drain_within(queued, drain_time_limit(now_queued, line_settings())) && fd >= 0)
        ::tcflush(fd, TCOFLUSH);
}

void QtSerialPort::device_close() {
    watch_.reset();
    keep_up_.stop();
    if (device_.isOpen()) {
        if (!lost_) drain_output();
        device_.close();
    }
    lost_ = false;
}

void QtSerialPort::read_device(QByteArray& out) {
    // Bytes QSerialPort took in itself come first.
    if (const qint64 n = device_.bytesAvailable(); n > 0) out += device_.read(n);
    const int fd = device_.handle();
    if (fd < 0 || lost_) return;
    // Read until the system has nothing more: only a read that finds
    // nothing waits for the bytes the system has received but not yet
    // passed on to the terminal. A bounded number of rounds, so that a flood
    // cannot hold the caller.
    const qsizetype before = out.size();
    for (int round = 0; round < 64; ++round) {
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            lost_ = true;  // the device is gone (an adapter pulled out)
        } else if (out.size() == before && !device_still_there()) {
            // A device that hung up reads as empty too.
            lost_ = true;
        }
        break;
    }
    if (lost_) listen();
}

int QtSerialPort::device_read(QByteArray& out) {
    if (!device_.isOpen()) return lost_ ? comerr::kIoError : comerr::kNone;
    const qsizetype before = out.size();
    read_device(out);
    // Whoever reads keeps the port up to date: the timer of a port nobody
    // watches counts from here.
    if (!listen_ && !lost_) keep_up_.start();
    return (lost_ && out.size() == before) ? comerr::kIoError : comerr::kNone;
}

int QtSerialPort::device_write(const QByteArray& bytes) {
    if (lost_ || !device_.isOpen()) return comerr::kIoError;
    // Handed to the system now: the caller may wait for the reply without
    // pumping events. What the system has not taken within two seconds (a
    // line that does not move) waits in QSerialPort's buffer and goes out
    // from the event loop, behind anything still waiting there.
    const int fd = device_.handle();
    QDeadlineTimer deadline(2000);
    qsizetype done = device_.bytesToWrite() > 0 ? bytes.size() : 0;
    if (done > 0 && device_.write(bytes) != bytes.size()) return comerr::kIoError;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            lost_ = true;  // the device is gone
            listen();
            return comerr::kIoError;
        }
        if (deadline.hasExpired()) {
            if (device_.write(bytes.mid(done)) != bytes.size() - done) return comerr::kIoError;
            break;
        }
        struct pollfd p {
            fd, POLLOUT, 0
        };
        ::poll(&p, 1, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    notify_taps(path_, bytes, line_settings());
    return comerr::kNone;
}

int QtSerialPort::device_set_line(const LineSettings& line) {
    return apply_line(line) ? comerr::kNone : comerr::kSetStateFailed;
}

void QtSerialPort::device_wait(double seconds) {
    // On the real clock the device itself is waited on: the wait ends the
    // moment bytes arrive (or the device hangs up). Other clocks move on by
    // `seconds` when nothing has arrived yet.
    const bool real = clock().real_time();
    bool got = false;
    const int fd = device_.handle();
    if (device_.isOpen() && !lost_ && fd >= 0) {
        const double ms = real ? std::clamp(std::ceil(seconds * 1000.0), 0.0, 60000.0) : 0.0;
        struct pollfd p {
            fd, POLLIN, 0
        };
        got = device_.bytesAvailable() > 0 || ::poll(&p, 1, static_cast<int>(ms)) > 0;
    }
    // A device that is gone ends the caller's read at its next look.
    if (!got && !real) clock().sleep(seconds);
}

bool QtSerialPort::device_still_there() {
    const int fd = device_.handle();
    if (fd < 0) return false;
    struct pollfd p {
        fd, POLLIN, 0
    };
    if (::poll(&p, 1, 0) < 0) return false;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

void QtSerialPort::on_error(QSerialPort::SerialPortError error) {
    switch (error) {
        case QSerialPort::NoError:
        case QSerialPort::TimeoutError:
        case QSerialPort::NotOpenError:
        case QSerialPort::OpenError:
        case QSerialPort::DeviceNotFoundError:
        case QSerialPort::PermissionError:
        case QSerialPort::UnsupportedOperationError:
            return;
        default:
            break;
    }
    if (!device_.isOpen() || lost_) return;
    // A resource error while the system reports no hang-up or error on the
    // device (a read that found nothing) is no loss of the device.
    if (error == QSerialPort::ResourceError && device_still_there()) {
        device_.clearError();
        return;
    }
    // The device is gone or broken (an adapter pulled out, the other end of
    // a terminal closed): stop listening to it at once, so that the event
    // loop does not keep waking up for it; the next operation reports it.
    lost_ = true;
    listen();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!lost_ || !device_.isOpen()) return;
            watch_.reset();
            device_.close();
        },
        Qt::QueuedConnection);
}

}  // namespace kyv
