#include "link/replycount.h"

#include "link/protocol.h"
#include "platform/clock.h"
#include "platform/serialport.h"
#include "platform/wait.h"

namespace kyv {

void ReplyCount::send(const QString& command) {
    send_command(port_, command);
    ++sent_;
    silence_.sent(clock().now());
}

QString ReplyCount::take() {
    const QString got = port_.input();
    if (!got.isEmpty()) {
        silence_.heard();
        lines_ += static_cast<int>(got.count(u'\r'));
    }
    return got;
}

bool ReplyCount::silent() {
    if (!silence_.awaiting()) return false;
    if (port_.in_buffer_count() > 0) {
        silence_.heard();
        return false;
    }
    return silence_.silent(clock().now());
}

void ReplyCount::await(QString& text, int lines, double limit,
                       const std::function<bool()>& stop) {
    const auto over = [&] {
        text += take();
        return text.count(u'\r') >= lines || (stop && stop()) || silent() || !port_.is_open();
    };
    if (over()) return;
    // The wait ends on a reply: its bytes wake it as they come, also while
    // the window's receive handler is off.
    SerialPort::InputWatch watch(port_);
    const double until =
        limit > 0 ? clock().now() + limit : std::max(clock().now(), silence_.deadline());
    pump_wait_for(until - clock().now(), over);
    over();
}

bool ReplyCount::await_all(const std::function<bool()>& stop) {
    QString text;
    // A scanner heard since the last command is answering: its last lines
    // get as long as a silent one would.
    await(text, unanswered(), silence_.awaiting() ? 0 : silence_limit(), stop);
    return !silent();
}

}  // namespace kyv
