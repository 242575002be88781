// The serial port over the machine's serial devices. QSerialPort opens the
// device and sets the line; the bytes are read and written on the device's
// descriptor directly, so that the process wakes up for arriving bytes only
// when a receive event is wanted. The port number is turned into a device by
// ports.ini (platform/portmap.h).
#pragma once

#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/serialport.h"

namespace kyv {

class QtSerialPort : public SerialPort {
    Q_OBJECT
  public:
    explicit QtSerialPort(QObject* parent = nullptr);
    ~QtSerialPort() override;

    // The device the port opened last, as ports.ini names it.
    QString device_path() const { return path_; }

  protected:
    int device_open(int port, const LineSettings& line, QString& detail) override;
    void device_close() override;
    int device_read(QByteArray& out) override;
    int device_write(const QByteArray& bytes) override;
    int device_set_line(const LineSettings& line) override;
    void device_wait(double seconds) override;
    void device_listen(bool on) override;

  private:
    bool apply_line(const LineSettings& line);
    // Lets the bytes written go out before the port closes, for a short
    // time at most, and drops the rest.
    void drain_output();
    // Appends what the system holds for the device, without waiting; marks
    // the device lost when it has hung up or fails.
    void read_device(QByteArray& out);
    // The device may have something: arrived bytes or a hang-up.
    void look_at_device();
    void listen();
    // The device shows no hang-up or error.
    bool device_still_there();
    void on_error(QSerialPort::SerialPortError error);

    QSerialPort device_;
    QString path_;
    bool lost_ = false;
    // Arriving bytes are wanted at once (receive events, or a wait for
    // input): the device is watched for them.
    bool listen_ = false;
    std::unique_ptr<QSocketNotifier> watch_;
    // While nobody watches the device, what arrives is still taken in now
    // and then, so that the system's buffer never overflows with bytes a
    // window leaves unread for long.
    QTimer keep_up_;
};

// How long closing a port waits for `queued` bytes still to go out at the
// line's speed: their time on the line and 50 ms more, at most 0.5 s.
double drain_time_limit(qsizetype queued, const LineSettings& line);
// Waits on `kyv::clock()` until `queued()` is 0 or `limit` seconds have
// passed, polling every 2 ms; true when everything went out.
bool drain_within(const std::function<qsizetype()>& queued, double limit);

// Watching what the program writes to a device, with the line settings in
// force at the moment of writing: a real line carries each byte at the speed
// set when it was sent, whatever the port is set to afterwards. The
// simulated scanner judges the speed of each byte by it. Taps are called on
// the thread that writes, after the bytes were handed to the device.
using WriteTap = std::function<void(const QByteArray& bytes, const LineSettings& line)>;
// Registers `tap` for writes to `device_path` (as ports.ini names it); the
// id to remove it with.
int add_write_tap(const QString& device_path, WriteTap tap);
void remove_write_tap(int id);

// The system's reason, on one line, why the user may not open `path`
// (`error` an errno value), with the group the user must join when the
// device belongs to one.
QString permission_detail(const QString& path, int error, const QString& group);

}  // namespace kyv
