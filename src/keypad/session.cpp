#include "keypad/session.h"

#include <utility>

#include "link/protocol.h"
#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/clock.h"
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

std::optional<QString> read_display(PortScript& script) {
    const auto reply = script.ask(QStringLiteral("LCD"));
    if (!reply) return std::nullopt;
    const auto display = whole_display(*reply);
    if (display) state().line_buffer = *display;
    return display;
}

KeypadSession::KeypadSession() : port_(make_serial_port()), talk_(*port_) {}

KeypadSession::~KeypadSession() {
    close();
}

int KeypadSession::open(StartBurst burst, double burst_pause) {
    const int error = open_scanner_port(*port_);
    talk_.reset();
    if (error != comerr::kNone) {
        // The serial link reports an unavailable device itself; every other
        // failure is said here, so that no window stays silent about a port
        // it cannot use.
        if (error != comerr::kDeviceUnavailable) report_port_unavailable(*port_);
        return error;
    }
    Conversation::pause(burst_pause);
    for (const QString& command : start_burst_commands(burst)) {
        const double sent = clock().now();
        // Each command of the burst goes once; what it answers says nothing.
        const Exchange ex = talk_.ask(command, {}, Conversation::Resend::InOrder);
        Conversation::pause(sent + burst_pause - clock().now());
        if (ex.end != Exchange::End::Answered && ex.end != Exchange::End::Refused) break;
    }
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
    std::optional<ExchangeFailure> lost;
    script_ = std::make_unique<PortScript>(
        talk_, std::function<bool()>(),
        [&lost](const ExchangeFailure& failure) { lost = failure; });
    what_ = QStringLiteral("Values");
    not_read_.clear();
    loss_summary_.clear();
    script();
    const QStringList not_taken = script_->not_taken();
    script_.reset();
    if (lost) {
        if (!loss_summary_.isEmpty()) lost->details << loss_summary_;
        msgbox(lost->message(line_end()), Buttons::Ok, Icon::None, lost->title);
    }
    if (!not_read_.empty()) msgbox(not_read_.text(what_), Buttons::Ok, Icon::Exclamation);
    if (!not_taken.isEmpty())
        msgbox(not_sent_text(what_, not_taken), Buttons::Ok, Icon::Exclamation);
    return true;
}

int KeypadSession::identify() {
    // No known model in the reply (a scanner that is off, a wrong rate)
    // leaves the model of the scanner the user has.
    return identify_scanner(talk_);
}

}  // namespace kyv
