#include "support/fake_serial_port.h"

#include <QObject>
#include <algorithm>
#include <limits>

#include "platform/clock.h"

namespace kyv::test {

void FakeSerialPort::arrive(const QByteArray& bytes) {
    if (!device_open_) return;  // a closed port receives nothing
    arrived_ += bytes;
    data_arrived();
}

FakeSerialPort::~FakeSerialPort() = default;

// `upper_bound` with `t < x.time` puts the new entry after all entries of equal time. With times
// 1.0, 1.0, 2.0, a new 1.0 goes at index 2. The check on `source_clock()` keeps the port from
// being registered twice.
void FakeSerialPort::arrive_at(double time, const QByteArray& bytes) {
    // In time order; equal times in the order given.
    auto at = std::upper_bound(scheduled_.begin(), scheduled_.end(), time,
                               [](double t, const Timed& x) { return t < x.time; });
    scheduled_.insert(at, {time, bytes});
    auto* manual = dynamic_cast<ManualClock*>(&clock());
    if (manual && source_clock() != manual) manual->add_source(this);
}

void FakeSerialPort::arrive_unnoticed(const QByteArray& bytes) {
    if (device_open_) arrived_ += bytes;
}

// Infinity tells the clock that no arrival is pending.
double FakeSerialPort::next_due() const {
    return scheduled_.empty() ? std::numeric_limits<double>::infinity() : scheduled_.front().time;
}

void FakeSerialPort::act() {
    release_due();
    // The device tells the port, as its event would.
    if (!arrived_.isEmpty()) data_arrived();
}

void FakeSerialPort::release_due() {
    const double now = clock().now();
    // Entries that fall due while the port is closed are still popped, so their bytes are lost.
    while (!scheduled_.empty() && scheduled_.front().time <= now) {
        if (device_open_) arrived_ += scheduled_.front().bytes;
        scheduled_.pop_front();
    }
}

int FakeSerialPort::device_open(int port, const LineSettings& line, QString& detail) {
    // A failed open leaves the counters and the open state untouched.
    if (open_error_ != 0) {
        detail = open_detail_;
        return open_error_;
    }
    ++opens;
    opened_ports.push_back(port);
    opened_with = line;
    device_open_ = true;
    // Bytes left over from an earlier session do not leak into this one.
    arrived_.clear();
    return comerr::kNone;
}

void FakeSerialPort::device_close() {
    ++closes;
    device_open_ = false;
    arrived_.clear();
}

int FakeSerialPort::device_read(QByteArray& out) {
    if (broken_) return comerr::kIoError;
    // Releasing first lets a read at time t see every arrival scheduled up to t.
    release_due();
    out += arrived_;
    arrived_.clear();
    return comerr::kNone;
}

int FakeSerialPort::device_write(const QByteArray& bytes) {
    if (broken_) return comerr::kIoError;
    written += bytes;
    if (on_write) on_write(bytes);
    return comerr::kNone;
}

int FakeSerialPort::device_set_line(const LineSettings& line) {
    opened_with = line;
    return comerr::kNone;
}

void FakeSerialPort::device_wait(double seconds) {
    clock().sleep(seconds);
}

FakePortFactory::FakePortFactory() {
    // `ports` holds raw pointers; the `destroyed` connection below removes each one when its port
    // goes away.
    set_serial_port_factory([this] {
        auto port = std::make_unique<FakeSerialPort>();
        if (setup) setup(*port);
        ports.push_back(port.get());
        // Forget ports once their owner deletes them.
        QObject::connect(port.get(), &QObject::destroyed,
                         [this, raw = port.get()] { std::erase(ports, raw); });
        return std::unique_ptr<SerialPort>(std::move(port));
    });
}

FakePortFactory::~FakePortFactory() {
    set_serial_port_factory(nullptr);
}

}  // namespace kyv::test
