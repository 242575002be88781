#include "keypad/session.h"

#include "link/protocol.h"
#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/serialport.h"
#include "platform/ui.h"

namespace kyv {

QStringList start_burst_commands(StartBurst burst) {
    const QString idf = QStringLiteral("IDF"), cdf = QStringLiteral("CDF"),
                  quf = QStringLiteral("QUF");
    switch (burst) {
        case StartBurst::SearchEvents:
            return {QStringLiteral("MA001"), leave_key(), idf, cdf, quf};
        case StartBurst::Settings:
            return {leave_key(), QStringLiteral("KEY07"), idf, cdf, quf};
        case StartBurst::Keys01:
            return {QStringLiteral("KEY01"), QStringLiteral("KEY01"), idf, cdf, quf};
    }
    return {};
}

void report_port_unavailable(const SerialPort& port) {
    msgbox(with_port_detail(port_unavailable_message(), port));
}

KeypadSession::KeypadSession() : port_(make_serial_port()) {}

KeypadSession::~KeypadSession() {
    close();
}

int KeypadSession::open(StartBurst burst, double burst_pause) {
    lost_ = false;
    const int error = open_scanner_port(*port_);
    if (error != comerr::kNone) {
        // The serial link reports an unavailable device itself; every other
        // failure is said here, so that no window stays silent about a port
        // it cannot use.
        if (error != comerr::kDeviceUnavailable) report_port_unavailable(*port_);
        return error;
    }
    pause(burst_pause);
    for (const QString& command : start_burst_commands(burst)) {
        send(command);
        pause(burst_pause);
    }
    drop();
    return comerr::kNone;
}

bool KeypadSession::is_open() const {
    return port_->is_open();
}

void KeypadSession::close() {
    if (port_ && port_->is_open()) port_->close();
}

bool KeypadSession::run(const std::function<void()>& script) {
    if (busy_) return false;
    if (!port_->is_open()) {
        report_port_unavailable(*port_);
        return false;
    }
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(busy_);
    lost_ = false;
    script();
    if (lost_) report_port_unavailable(*port_);
    return true;
}

bool KeypadSession::usable() const {
    return !lost_;
}

void KeypadSession::send(const QString& command) {
    if (!usable()) return;
    if (!port_->is_open() || send_command(*port_, command) != comerr::kNone) lost_ = true;
}

void KeypadSession::pause(double seconds) {
    if (usable()) wait_seconds(seconds);
}

void KeypadSession::key_pause() {
    pause(key_delay());
}

QString KeypadSession::take() {
    State& s = state();
    s.comm_input = port_->is_open() ? port_->input() : QString();
    return s.comm_input;
}

void KeypadSession::drop() {
    take();
    state().comm_input.clear();
}

QString KeypadSession::read_display(double wait) {
    send(QStringLiteral("LCD"));
    pause(wait);
    State& s = state();
    s.line_buffer = whole_display(take()).value_or(QString());
    return s.line_buffer;
}

void KeypadSession::leave() {
    send(leave_key());
}

int KeypadSession::identify() {
    if (!usable()) return 0;
    // No known model in the reply (a scanner that is off, a wrong rate)
    // leaves the model of the scanner the user has.
    return identify_scanner(*port_);
}

}  // namespace kyv
