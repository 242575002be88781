// An in-process serial port for fast tests: what the program writes is kept,
// what "the scanner" sends is handed in by the test (at once, or at a time of
// the test clock), and opening can be made to fail.
//
// Timed arrivals (`arrive_at`) reach the port at their time inside the waits
// of a `ManualClock` and raise the receive event then, in time order with the
// window timers; a read that comes earlier finds only what is due by then.
//
//   FakeSerialPort port;
//   port.on_write = [&](const QByteArray& b) { if (b == "SI\r\n") port.arrive("SI BC250D\r"); };
//
// Install `FakePortFactory` to hand fakes to code that makes its own ports.
#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/serialport.h"

namespace kyv::test {

class FakeSerialPort : public SerialPort, private ManualClock::Source {
    Q_OBJECT
  public:
    FakeSerialPort() = default;
    ~FakeSerialPort() override;

    // Bytes arrive now: they become pending and raise the receive event when
    // it is due, as a pump of events would.
    void arrive(const QByteArray& bytes);
    // Bytes that arrive once the test clock has reached `time`.
    void arrive_at(double time, const QByteArray& bytes);
    // Bytes that land in the device without its notice of them (the notice
    // comes later or was used up by a read), as a busy event loop can make
    // it happen on a real port.
    void arrive_unnoticed(const QByteArray& bytes);

    // The next opening fails with `error` (0 lets it succeed again).
    void fail_open(int error, const QString& detail = {}) {
        open_error_ = error;
        open_detail_ = detail;
    }
    // Every later read or write fails as a pulled-out device does.
    void break_device() { broken_ = true; }

    // Everything written, and the opening history.
    QByteArray written;
    int opens = 0;
    int closes = 0;
    LineSettings opened_with;
    std::vector<int> opened_ports;
    // Called with each write (the test may answer with `arrive`).
    std::function<void(const QByteArray&)> on_write;

  protected:
    int device_open(int port, const LineSettings& line, QString& detail) override;
    void device_close() override;
    int device_read(QByteArray& out) override;
    int device_write(const QByteArray& bytes) override;
    int device_set_line(const LineSettings& line) override;
    void device_wait(double seconds) override;

  private:
    void release_due();
    // ManualClock::Source: timed arrivals.
    double next_due() const override;
    void act() override;

    struct Timed {
        double time;
        QByteArray bytes;
    };
    std::deque<Timed> scheduled_;
    QByteArray arrived_;
    int open_error_ = 0;
    QString open_detail_;
    bool broken_ = false;
    bool device_open_ = false;
};

// Hands out fake ports and keeps them for the test to inspect.
class FakePortFactory {
  public:
    FakePortFactory();
    ~FakePortFactory();
    // The ports made so far, oldest first.
    std::vector<FakeSerialPort*> ports;
    // Runs on each new port before it is handed out.
    std::function<void(FakeSerialPort&)> setup;
};

}  // namespace kyv::test
