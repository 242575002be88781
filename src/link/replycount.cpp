#include "link/replycount.h"

#include "link/protocol.h"
#include "platform/clock.h"
#include "platform/serialport.h"
#include "platform/wait.h"

namespace kyv {

void ReplyCount::send(const QString& command) {
    // What came before goes first: it answers earlier commands.
    take();
    send_command(port_, command);
    ++sent_;
    silence_.sent(clock().now());
}

QString ReplyCount::take() {
    const QString got = port_.input();
    if (!got.isEmpty()) {
        const int lines = static_cast<int>(got.count(u'\r'));
        silence_.heard(clock().now());
        silence_.lines(0, lines);
        lines_ += lines;
    }
    return got;
}

bool ReplyCount::silent() {
    if (!silence_.awaiting()) return false;
    if (port_.in_buffer_count() > 0) {
        silence_.heard(clock().now());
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
    pump_wait_for(limit, over);
}

bool ReplyCount::await_last(const std::function<bool()>& stop) {
    return await_last_reply(silence_, port_, [this] { take(); }, stop) != LastReply::Silent;
}

}  // namespace kyv
