#include "support/fake_serial_port.h"

#include <QObject>

#include "platform/clock.h"

namespace kyv::test {

void FakeSerialPort::arrive(const QByteArray& bytes) {
    if (!device_open_) return;  // a closed port receives nothing
    arrived_ += bytes;
    data_arrived();
}

void FakeSerialPort::arrive_at(double time, const QByteArray& bytes) {
    scheduled_.push_back({time, bytes});
}

void FakeSerialPort::release_due() {
    const double now = clock().now();
    while (!scheduled_.empty() && scheduled_.front().time <= now) {
        if (device_open_) arrived_ += scheduled_.front().bytes;
        scheduled_.pop_front();
    }
}

int FakeSerialPort::device_open(int port, const LineSettings& line, QString& detail) {
    if (open_error_ != 0) {
        detail = open_detail_;
        return open_error_;
    }
    ++opens;
    opened_ports.push_back(port);
    opened_with = line;
    device_open_ = true;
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
