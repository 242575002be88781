#include "trunklink/portscript.h"

#include <utility>

#include "link/protocol.h"
#include "platform/clock.h"
#include "platform/serialport.h"
#include "platform/wait.h"

namespace kyv {

PortScript::PortScript(SerialPort& port, std::function<bool()> stop,
                       std::function<void(const QStringList&)> on_lost)
    : port_(port), stop_(std::move(stop)), on_lost_(std::move(on_lost)) {}

QString PortScript::section() const {
    // A script that has ended (its port failed) finishes nothing.
    if (whole_ == 0 || ended_) return {};
    return section_.isEmpty() ? QStringLiteral("the menu walk") : section_;
}

bool PortScript::stopped() {
    if (ended_ || skipping_) return true;
    if (!halted_ && stop_ && stop_()) halted_ = true;
    // Inside a whole section STOP waits for its end, unless the port is
    // closed and the section could not go on anyway.
    if (halted_ && (whole_ == 0 || !port_.is_open())) ended_ = true;
    return ended_;
}

bool PortScript::wait_ends() {
    if (!port_.is_open()) return true;
    return stopped();
}

void PortScript::lose(const QStringList& details) {
    if (ended_ && lost_) return;
    ended_ = true;
    lost_ = true;
    if (on_lost_) on_lost_(details);
}

std::optional<QString> PortScript::ask(const QString& command) {
    return ask(command, ReplyForm::of(command));
}

std::optional<QString> PortScript::ask(const QString& command, const ReplyForm& form) {
    if (stopped()) return std::nullopt;
    last_sent_ = clock().now();
    // A key of a walk is not pressed twice.
    const bool key = walk_try_ > 0 && command.startsWith(QLatin1String("KEY"));
    const Exchange ex =
        Conversation(port_).ask(command, form, [this] { return wait_ends(); }, !key);
    switch (ex.end) {
        case Exchange::End::Answered:
            return ex.reply;
        case Exchange::End::Stopped:
            if (port_.is_open() || halted_ || (stop_ && stop_())) {
                stopped();
                ended_ = ended_ || !port_.is_open();
                return std::nullopt;
            }
            [[fallthrough]];
        case Exchange::End::PortClosed:
            // STOP and the closing window close the port on purpose.
            if (halted_ || (stop_ && stop_())) {
                halted_ = ended_ = true;
                return std::nullopt;
            }
            lose({});
            return std::nullopt;
        case Exchange::End::Unanswered:
        case Exchange::End::NoCr:
            break;
    }
    // The walk's first try ends here; the walk is keyed once more.
    if (key && walk_try_ == 1) {
        skipping_ = true;
        return std::nullopt;
    }
    QStringList details{key ? QStringLiteral("No reply to \"%1\".").arg(command)
                            : unanswered_text(command)};
    if (!menu_.isEmpty())
        details << QStringLiteral("The scanner may be left inside %1.").arg(menu_);
    lose(details);
    return std::nullopt;
}

void PortScript::walk(const QString& menu, const std::function<void()>& body) {
    Whole section(*this, {}, menu);
    for (walk_try_ = 1; walk_try_ <= 2; ++walk_try_) {
        skipping_ = false;
        // Keyed again, the walk first takes the scanner out of the menu the
        // first try left it in (not every walk opens with the leave key).
        if (walk_try_ == 2) {
            send(leave_key());
            key_pause();
        }
        body();
        if (!skipping_) break;
    }
    skipping_ = false;
    walk_try_ = 0;
}

bool PortScript::pause(double seconds) {
    if (stopped()) return false;
    pump_wait_for(seconds, [this] { return wait_ends(); });
    if (!port_.is_open() && !ended_ && !halted_ && !(stop_ && stop_())) lose({});
    return !stopped();
}

bool PortScript::pause_after_sent(double seconds) {
    const double left = last_sent_ + seconds - clock().now();
    return left > 0 ? pause(left) : !stopped();
}

bool PortScript::key_pause() {
    return pause_after_sent(key_delay());
}

}  // namespace kyv
