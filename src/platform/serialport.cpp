/*
 * Gives the serial port its behaviour above a subclass's device calls: it parses settings strings,
 * tracks open state and error numbers, and runs the receive events. Each read path calls take(),
 * which moves device bytes into pending_ and counts takes that brought data in arrivals_. Only
 * input() and close() empty pending_. Events go raise_if_due → deliver, or post_event for a queued
 * one. quiet_ blocks them while a handler or read_until_cr runs, and a change in arrivals_ since
 * quiet_start_arrivals_ decides whether a follow-up event is queued.
 */
#include "platform/serialport.h"

#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <algorithm>

#include "platform/clock.h"
#include "platform/qtserialport.h"

namespace kyv {

// ---- LineSettings

std::optional<LineSettings> LineSettings::parse(const QString& text) {
    // Needs exactly four comma-separated fields, each trimmed: " 9600 , E ,7,2" gives baud 9600,
    // parity 'e', 7 data bits and 2 stop bits, while "9600,n,8" gives no value.
    const QStringList parts = text.split(u',');
    if (parts.size() != 4) return std::nullopt;
    LineSettings s;
    bool ok = false;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0) return std::nullopt;
    const QString parity = parts[1].trimmed().toLower();
    // The size check turns away an empty field and multi-letter fields such as "no", which
    // contains() alone would not.
    if (parity.size() != 1 || !QStringLiteral("neoms").contains(parity)) return std::nullopt;
    s.parity = parity[0].toLatin1();
    s.data_bits = parts[2].trimmed().toInt(&ok);
    if (!ok || s.data_bits < 5 || s.data_bits > 8) return std::nullopt;
    s.stop_bits = parts[3].trimmed().toInt(&ok);
    if (!ok || (s.stop_bits != 1 && s.stop_bits != 2)) return std::nullopt;
    return s;
}

QString LineSettings::text() const {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(baud)
        .arg(QChar::fromLatin1(parity))
        .arg(data_bits)
        .arg(stop_bits);
}

// ---- SerialPort

SerialPort::SerialPort(QObject* parent) : QObject(parent) {}

SerialPort::~SerialPort() = default;

int SerialPort::set_error(int error) {
    error_ = error;
    return error;
}

int SerialPort::set_comm_port(int port) {
    // The port number can only change while closed, so the open device always matches port_.
    if (open_) return set_error(comerr::kPortOpen);
    port_ = port;
    return set_error(comerr::kNone);
}

int SerialPort::set_settings(const QString& text) {
    const auto parsed = LineSettings::parse(text);
    if (!parsed) return set_error(comerr::kInvalidValue);
    line_ = *parsed;
    if (open_) {
        // line_ holds the new settings before the device is asked, even when the device then
        // refuses them.
        const int e = device_set_line(line_);
        if (e != comerr::kNone) return set_error(e);
    }
    return set_error(comerr::kNone);
}

int SerialPort::open() {
    if (open_) return set_error(comerr::kAlreadyOpen);
    // Port 0 or 20 fails with kInvalidPort without any device call.
    if (port_ < kFirstPort || port_ > kLastPort) return set_error(comerr::kInvalidPort);
    QString detail;
    const int e = device_open(port_, line_, detail);
    // A fresh string each time, so detail_ keeps no reason from an earlier attempt.
    detail_ = detail;
    if (e != comerr::kNone) return set_error(e);
    open_ = true;
    pending_.clear();
    // The device was not listened to while closed, so it learns the current listening state here.
    device_listen(listening());
    return set_error(comerr::kNone);
}

int SerialPort::close() {
    if (open_) {
        device_close();
        open_ = false;
    }
    pending_.clear();
    return set_error(comerr::kNone);
}

void SerialPort::device_failed() {
    // pending_ is left as it is; only close() clears it.
    device_close();
    open_ = false;
    error_ = comerr::kIoError;
}

bool SerialPort::take() {
    if (!open_) return false;
    QByteArray got;
    const int e = device_read(got);
    // Bytes read before a device error are still kept, and each take that brought data counts
    // once, however many bytes it brought.
    if (!got.isEmpty()) {
        pending_ += got;
        ++arrivals_;
    }
    if (e != comerr::kNone) {
        device_failed();
        return false;
    }
    return true;
}

int SerialPort::set_rthreshold(int threshold) {
    if (threshold < 0) return set_error(comerr::kInvalidValue);
    const int before = threshold_;
    set_listening(threshold, watches_);
    // Raised from 0 with data already waiting: the event follows.
    if (before == 0 && threshold_ > 0 && open_) {
        take();
        // open_ is checked again because take() may have closed the port on a device error.
        if (open_ && pending_.size() >= threshold_) post_event();
    }
    return set_error(comerr::kNone);
}

int SerialPort::in_buffer_count() {
    if (!open_) {
        set_error(comerr::kNotOpen);
        return 0;
    }
    const unsigned before = arrivals_;
    if (!take()) return 0;
    // The device's own notice of these bytes may already be used up: the
    // receive event comes from here instead (a running handler's follow-up
    // takes care of them otherwise).
    if (arrivals_ != before && quiet_ == 0 && threshold_ > 0) post_event();
    set_error(comerr::kNone);
    // A count above INT32_MAX is capped so it fits the int result.
    return static_cast<int>(std::min<qsizetype>(pending_.size(), INT32_MAX));
}

QString SerialPort::input() {
    if (!open_) {
        set_error(comerr::kNotOpen);
        return {};
    }
    const bool ok = take();
    // Bytes taken before a failing take() are still returned, with error_ left at kIoError.
    const QString text = QString::fromLatin1(pending_);
    pending_.clear();
    if (ok) set_error(comerr::kNone);
    return text;
}

int SerialPort::output(const QString& text) {
    if (!open_) return set_error(comerr::kNotOpen);
    if (device_write(text.toLatin1()) != comerr::kNone) {
        device_failed();
        return error_;
    }
    return set_error(comerr::kNone);
}

bool SerialPort::read_until_cr(QString& text, double limit) {
    if (!open_) {
        set_error(comerr::kNotOpen);
        return false;
    }
    // On the real clock the device wait returns as soon as bytes arrive, so
    // the reply is taken the moment its CR is in; other clocks move on in
    // short slices.
    constexpr double kSlice = 0.002;
    const bool real = clock().real_time();
    // Notices if the object is deleted during device_wait.
    QPointer<SerialPort> self(this);
    // quiet_ nests; only the outermost silence records the arrivals baseline.
    if (quiet_++ == 0) quiet_start_arrivals_ = arrivals_;
    const double start = clock().now();
    bool complete = false;
    for (;;) {
        text += input();
        if (!open_) break;
        const double waited = clock().now() - start;
        if (waited > limit) {
            set_error(comerr::kNone);
            break;
        }
        if (text.endsWith(u'\r')) {
            complete = true;
            break;
        }
        // The extra millisecond lets the next check pass the limit: with limit 1.0 and 0.3 s
        // waited, it waits 0.701 s.
        device_wait(real ? limit - waited + 0.001 : kSlice);
        // The object is gone, so no member may be touched.
        if (!self) return false;
    }
    // Only the outermost exit queues an event, and only for data that arrived during the read and
    // is still pending.
    if (--quiet_ == 0 && arrivals_ != quiet_start_arrivals_ && !pending_.isEmpty()) post_event();
    return complete;
}

void SerialPort::set_listening(int threshold, int watches) {
    const bool was = listening();
    threshold_ = threshold;
    watches_ = watches;
    // Only an open device is told, and only when listening() actually flips.
    if (open_ && was != listening()) device_listen(listening());
}

SerialPort::InputWatch::InputWatch(SerialPort& port) : port_(&port) {
    port.set_listening(port.threshold_, port.watches_ + 1);
}

SerialPort::InputWatch::~InputWatch() {
    // A QPointer that is null after the port was destroyed leaves nothing to update.
    if (port_) port_->set_listening(port_->threshold_, port_->watches_ - 1);
}

void SerialPort::poll() {
    if (!open_) return;
    take();
    raise_if_due();
}

void SerialPort::data_arrived() {
    if (!open_) return;
    take();
    raise_if_due();
}

void SerialPort::raise_if_due() {
    // The event is due only with no silence, an open port, a threshold of at least 1, and at least
    // threshold bytes pending.
    if (quiet_ > 0 || !open_ || threshold_ < 1 || pending_.size() < threshold_) return;
    deliver();
}

void SerialPort::deliver() {
    QPointer<SerialPort> self(this);
    // While the handler runs, quiet_ above 0 makes raise_if_due refuse, so pumps inside the
    // handler raise nothing.
    if (quiet_++ == 0) quiet_start_arrivals_ = arrivals_;
    emit comm_event(kEvReceive);
    if (!self) return;  // the handler closed the window that owned the port
    // Data that came in while the handler ran and that it left gets its own
    // event.
    if (--quiet_ == 0 && arrivals_ != quiet_start_arrivals_ && open_ && threshold_ > 0 &&
        pending_.size() >= threshold_)
        post_event();
}

void SerialPort::post_event() {
    // Many posts before the queue runs collapse into one queued call.
    if (posted_) return;
    posted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared first so a raise from here can post again.
            posted_ = false;
            if (open_) take();
            raise_if_due();
        },
        Qt::QueuedConnection);
}

// ---- factory

namespace {
std::function<std::unique_ptr<SerialPort>()>& factory() {
    // The function-local static starts empty, and make_serial_port then builds a QtSerialPort.
    static std::function<std::unique_ptr<SerialPort>()> f;
    return f;
}
}  // namespace

std::unique_ptr<SerialPort> make_serial_port() {
    if (factory()) return factory()();
    return std::make_unique<QtSerialPort>();
}

void set_serial_port_factory(std::function<std::unique_ptr<SerialPort>()> f) {
    factory() = std::move(f);
}

}  // namespace kyv
