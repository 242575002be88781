#include "trunklink/portscript.h"

#include "link/protocol.h"
#include "platform/serialport.h"
#include "platform/wait.h"

namespace kyv {

PortScript::PortScript(SerialPort& port, std::function<bool()> stop)
    : port_(port), stop_(std::move(stop)) {}

bool PortScript::stopped() {
    if (!stopped_ && stop_ && stop_()) stopped_ = true;
    return stopped_;
}

void PortScript::send(const QString& command) {
    if (stopped()) return;
    send_command(port_, command);
}

bool PortScript::pause(double seconds) {
    if (stopped()) return false;
    if (pump_wait_for(seconds, [this] { return stopped_ || (stop_ && stop_()); }) ==
        WaitEnd::Stopped)
        stopped_ = true;
    return !stopped();
}

bool PortScript::key_pause() {
    return pause(key_delay());
}

QString PortScript::take() {
    if (stopped()) return {};
    return port_.input();
}

void PortScript::drop() {
    take();
}

void PortScript::receive_events(bool on) {
    port_.set_rthreshold(on ? 1 : 0);
}

}  // namespace kyv
