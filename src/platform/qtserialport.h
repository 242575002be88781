// The serial port over the machine's serial devices (QSerialPort). The port
// number is turned into a device by ports.ini (platform/portmap.h).
#pragma once

#include <QSerialPort>

#include "platform/serialport.h"

namespace kyv {

class QtSerialPort : public SerialPort {
    Q_OBJECT
  public:
    explicit QtSerialPort(QObject* parent = nullptr);
    ~QtSerialPort() override;

    // The device the port opened last.
    QString device_path() const { return device_.portName(); }

  protected:
    int device_open(int port, const LineSettings& line, QString& detail) override;
    void device_close() override;
    int device_read(QByteArray& out) override;
    int device_write(const QByteArray& bytes) override;
    int device_set_line(const LineSettings& line) override;
    void device_wait(double seconds) override;

  private:
    bool apply_line(const LineSettings& line);
    void on_ready_read();
    void on_error(QSerialPort::SerialPortError error);
    // Brackets direct device work: arrivals noticed meanwhile are handed on
    // once it is over instead of being raised in the middle of it.
    void begin_io() { ++in_io_; }
    void end_io();

    QSerialPort device_;
    bool lost_ = false;
    int in_io_ = 0;
    bool missed_ready_ = false;
};

// The system's reason, on one line, why the user may not open `path`
// (`error` an errno value), with the group the user must join when the
// device belongs to one.
QString permission_detail(const QString& path, int error, const QString& group);

}  // namespace kyv
