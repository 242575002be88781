// The serial port of a scanner window: one object per window, opened and
// closed by that window, in the manner of the classic serial control the
// windows were designed around:
//
// - a port number 1..19 (`set_comm_port`) and a settings string such as
//   "19200,n,8,1" (`set_settings`);
// - `open` and `close`, with the error numbers the windows test (see
//   `comerr`);
// - a receive threshold: 0 raises no receive event while data piles up, 1 (or
//   more) raises the receive event (`comm_event` with code 2) as data
//   arrives; raising it from 0 while data is already pending makes the event
//   follow at the next pump of events;
// - the pending byte count, `input` (everything pending, as 8-bit text) and
//   `output`;
// - `read_until_cr`: a blocking read with a time limit for reply-collection
//   loops; the limit runs on `kyv::clock()`, so tests decide how time passes.
//   On the real clock it wakes when bytes arrive, not on a polling slice.
//
// Nothing that arrives is dropped, however long it piles up: received bytes
// stay pending until `input` takes them or the port is closed.
//
// Receive events:
// - With a threshold of 1 an event is raised whenever received bytes are
//   pending, at the latest at the next pump of events. A call that counts
//   (`in_buffer_count`) or collects (`poll`, `read_until_cr`) moves bytes
//   out of the device; the event for them still comes. Only `input`, which
//   hands them to the caller, does away with their event.
// - Receive events do not nest: while a receive handler of this port runs,
//   no further receive event of this port is raised, also not from the
//   pumps of a wait inside the handler. Data that arrives meanwhile and that
//   the handler leaves pending gets its own event after the handler has
//   returned.
// - The rule for handlers that follows: a receive handler that waits (a
//   pause with events, a collection loop) reads what arrives meanwhile with
//   `input()` itself; it never counts on a second event for it. Timer
//   handlers and other windows' handlers do run inside such a wait, and hold
//   back their own re-entry with flags (platform/wait.h).
// - A wait that ends on input (a reply awaited while events run) watches
//   the port with an `InputWatch` for as long as it waits: bytes that
//   arrive then wake the waiting loop the moment they come, also with a
//   threshold of 0 (they are taken in; no receive event is raised for them
//   below the threshold). Without a watch and with a threshold of 0 the
//   device is not listened to, so nothing would wake such a wait before its
//   time is up.
// - Closing the port never blocks the window: bytes still being written go
//   out for a short time at most (about the time they take on the line,
//   never more than half a second), then the rest is dropped.
//
// Every operation leaves its error number in `last_error()` (0 when it
// worked); the operations that can fail also return it. A failing operation
// never throws: most windows go on past a failing port operation without a
// word.
//
// The device work is done by a subclass: `QtSerialPort` (platform/
// qtserialport.h) over the machine's serial devices, and an in-process fake
// for tests. Windows get their port from `make_serial_port()`.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kyv {

// Error numbers of port operations.
namespace comerr {
inline constexpr int kNone = 0;
// No device behind the port number, the device is missing or busy (held by
// another window or program), or the user may not open it.
inline constexpr int kDeviceUnavailable = 68;
// A settings string or threshold that makes no sense.
inline constexpr int kInvalidValue = 380;
// The port number was changed while the port is open.
inline constexpr int kPortOpen = 8000;
// The port number lies outside 1..19.
inline constexpr int kInvalidPort = 8002;
// `open` on a port object that is open already.
inline constexpr int kAlreadyOpen = 8005;
// The device refused the line settings.
inline constexpr int kSetStateFailed = 8015;
// An operation that needs an open port, on a closed one.
inline constexpr int kNotOpen = 8018;
// Reading or writing the open device failed (for example an adapter pulled
// out); the port counts as closed afterwards.
inline constexpr int kIoError = 8020;
}  // namespace comerr

// Line settings from a settings string "baud,parity,data bits,stop bits",
// for example "19200,n,8,1".
struct LineSettings {
    int baud = 9600;
    char parity = 'n';  // n, e, o, m or s
    int data_bits = 8;  // 5..8
    int stop_bits = 1;  // 1 or 2

    // No value when the text is not a settings string.
    static std::optional<LineSettings> parse(const QString& text);
    QString text() const;
    bool operator==(const LineSettings&) const = default;
};

class SerialPort : public QObject {
    Q_OBJECT
  public:
    // The event code of the receive event.
    static constexpr int kEvReceive = 2;
    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 19;

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // The port number (1..19). Changing it on an open port fails with 8000.
    int set_comm_port(int port);
    int comm_port() const { return port_; }

    // The settings string; a bad string fails with 380 and changes nothing.
    // On an open port the new line settings apply at once.
    int set_settings(const QString& text);
    QString settings() const { return line_.text(); }
    const LineSettings& line_settings() const { return line_; }

    // Opens the device of the port number: 0, 8002, 8005 or 68.
    int open();
    // Closes the port and drops what is pending. Closing a closed port does
    // nothing.
    int close();
    bool is_open() const { return open_; }

    // The receive threshold: 0 no receive events, n >= 1 a receive event once
    // n bytes are pending. A negative value fails with 380.
    int set_rthreshold(int threshold);
    int rthreshold() const { return threshold_; }

    // The number of bytes received and not yet taken (8018 when closed).
    // With a threshold of 1 the receive event for them still follows.
    int in_buffer_count();
    // Takes everything received so far, one character per byte (Latin-1);
    // empty text with 8018 when the port is closed.
    QString input();
    // Writes the text, one byte per character (characters above 255 become
    // "?"); 8018 when the port is closed.
    int output(const QString& text);

    // Appends what arrives to `text` until its last character is CR or more
    // than `limit` seconds have passed; takes what is pending at least once.
    // No other event runs meanwhile. True when the text ends in CR; on a
    // time-out false with `last_error()` 0, on a port failure false with the
    // error.
    bool read_until_cr(QString& text, double limit);

    // Takes what has arrived and raises the receive event when it is due:
    // for loops that run without pumping events.
    void poll();

    // The error number of the last operation, 0 when it worked.
    int last_error() const { return error_; }

    // Watches `port` for arriving bytes while it lives (see the file
    // comment); watches nest. The port may go away meanwhile.
    class InputWatch {
      public:
        explicit InputWatch(SerialPort& port);
        ~InputWatch();
        InputWatch(const InputWatch&) = delete;
        InputWatch& operator=(const InputWatch&) = delete;

      private:
        QPointer<SerialPort> port_;
    };
    // Whether arriving bytes are listened to now: a receive threshold of 1
    // or more, or a wait that watches for them.
    bool listening() const { return threshold_ > 0 || watches_ > 0; }
    // The system's reason when the last opening of the device failed
    // because the user may not use it; empty otherwise.
    QString failure_detail() const { return detail_; }

  signals:
    // The receive event; `code` is kEvReceive.
    void comm_event(int code);

  protected:
    // ---- the device work of a subclass
    // Opens the device behind `port` with `line`; 0 or an error number.
    // `detail` may receive the system's reason of a refusal.
    virtual int device_open(int port, const LineSettings& line, QString& detail) = 0;
    virtual void device_close() = 0;
    // Appends what has arrived, without waiting; 0 or kIoError.
    virtual int device_read(QByteArray& out) = 0;
    // Writes all of `bytes`; 0 or kIoError.
    virtual int device_write(const QByteArray& bytes) = 0;
    // Applies line settings to the open device; 0 or kSetStateFailed.
    virtual int device_set_line(const LineSettings& line) = 0;
    // Waits up to `seconds` for data to arrive, handling no event; returns
    // as soon as data has arrived where the device can tell (on the real
    // clock a read of a reply asks for the whole time left).
    virtual void device_wait(double seconds) = 0;
    // Whether arriving bytes are wanted at once (a threshold of 1 or more, or
    // a wait that watches for input): only then need the device call
    // `data_arrived` as bytes come in. Otherwise it may leave them where they
    // are until the next read, as long as nothing gets lost.
    virtual void device_listen(bool /*on*/) {}

    // A subclass calls this from the event loop when data may have arrived.
    void data_arrived();

  private:
    int set_error(int error);
    // Takes what the device has into `pending_`; false when the device failed
    // (the port is then closed and the error set).
    bool take();
    void raise_if_due();
    void deliver();
    void post_event();
    void device_failed();
    // Sets the receive threshold and the count of input watches to
    // `threshold` and `watches`, and tells the open device when that
    // changes whether it is listened to.
    void set_listening(int threshold, int watches);

    int port_ = 1;
    LineSettings line_;
    bool open_ = false;
    int threshold_ = 0;
    QByteArray pending_;
    int error_ = 0;
    QString detail_;
    int quiet_ = 0;          // >0 while no receive event may be raised
    bool posted_ = false;    // a receive event is waiting in the event queue
    unsigned arrivals_ = 0;  // counts takes that brought data
    unsigned quiet_start_arrivals_ = 0;
    int watches_ = 0;  // the input watches that live
};

// A new port for a window: the machine's serial devices unless a test
// installed another factory.
std::unique_ptr<SerialPort> make_serial_port();
// Installs a factory (nullptr restores the real one).
void set_serial_port_factory(std::function<std::unique_ptr<SerialPort>()> factory);

}  // namespace kyv
