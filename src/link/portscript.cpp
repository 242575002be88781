#include "link/portscript.h"

#include <algorithm>
#include <utility>

#include "link/protocol.h"
#include "platform/clock.h"
#include "platform/serialport.h"
#include "platform/wait.h"

namespace kyv {

namespace {

// How many replies of a paced poll may be outstanding: one on the line and
// the next query's on its way, so that the replies follow one another.
constexpr int kPollWindow = 2;

}  // namespace

PortScript::PortScript(Conversation& talk, std::function<bool()> stop,
                       std::function<void(const ExchangeFailure&)> on_lost)
    : talk_(talk), stop_(std::move(stop)), on_lost_(std::move(on_lost)) {}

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
    if (halted_ && (whole_ == 0 || !port().is_open())) ended_ = true;
    return ended_;
}

bool PortScript::wait_ends() {
    if (!port().is_open()) return true;
    return stopped();
}

void PortScript::lose(const ExchangeFailure& failure) {
    if (ended_ && lost_) return;
    ended_ = true;
    lost_ = true;
    if (on_lost_) on_lost_(failure);
}

void PortScript::failed(const Exchange& ex) {
    if (ex.end == Exchange::End::Stopped && port().is_open()) {
        stopped();
        return;
    }
    // STOP and the closing window close the port on purpose.
    if ((ex.end == Exchange::End::Stopped || ex.end == Exchange::End::PortClosed) &&
        (halted_ || (stop_ && stop_()))) {
        halted_ = ended_ = true;
        return;
    }
    auto failure = exchange_failure(ex);
    if (!failure) {
        // A wait that the closed port ended.
        failure = exchange_failure({Exchange::End::PortClosed, {}, ex.command});
    }
    if (!menu_.isEmpty()) {
        failure->details << QStringLiteral("The scanner may be left inside %1.").arg(menu_);
        left_in_ = menu_;
    }
    lose(*failure);
}

std::optional<QString> PortScript::ask(const QString& command) {
    const auto form = ReplyForm::to_send(command);
    if (!form) {
        Exchange ex;
        ex.end = Exchange::End::UnknownCommand;
        ex.command = command;
        failed(ex);
        return std::nullopt;
    }
    return ask(command, *form);
}

std::optional<QString> PortScript::ask(const QString& command, const ReplyForm& form) {
    if (stopped()) return std::nullopt;
    last_sent_ = clock().now();
    const bool key = is_key_command(command);
    const auto ends = [this] { return wait_ends(); };
    const Exchange ex = key ? talk_.press(command, ends) : talk_.ask(command, form, ends);
    // A key of a walk whose reply was lost (the display answered in its
    // place): the walk cannot go on from where it is.
    if (key && walk_try_ > 0 && ex.display_asked && ex.answered()) {
        skipping_ = true;
        walk_refused_ = walk_try_ == 2;
        walk_key_ = command;
        return std::nullopt;
    }
    switch (ex.end) {
        case Exchange::End::Answered:
            return ex.reply;
        case Exchange::End::Refused:
        case Exchange::End::Unclear:
            // A query gives no value (its caller names it); a command of a
            // send was not taken.
            if (form.acknowledges()) note_not_taken(command);
            return QString();
        case Exchange::End::Unanswered:
        case Exchange::End::NoCr:
        case Exchange::End::Stopped:
        case Exchange::End::PortClosed:
        case Exchange::End::UnknownCommand:
            break;
    }
    failed(ex);
    return std::nullopt;
}

PortScript::Pressed PortScript::press_key(const QString& key) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (stopped()) return Pressed::Ended;
        last_sent_ = clock().now();
        const Exchange ex = talk_.press(key, [this] { return wait_ends(); });
        if (ex.answered() && !ex.key_refused) return Pressed::Taken;
        // A display that the scanner refused as well tells nothing more: the
        // key counts as refused.
        if (!ex.answered() && !ex.no_value()) {
            failed(ex);
            return Pressed::Ended;
        }
    }
    return Pressed::Refused;
}

bool PortScript::press(const QString& key, const QString& setting) {
    const Pressed pressed = press_key(key);
    if (pressed == Pressed::Refused)
        not_taken_ << setting + QStringLiteral(" (\"") + key + QStringLiteral("\")");
    return pressed == Pressed::Taken;
}

bool PortScript::leave_menu(const QString& menu) {
    const QString leave = leave_key();
    const auto named = [](const QString& key, const QString& caption) {
        return u'"' + key + QStringLiteral("\" (") + caption + u')';
    };
    const QString leave_named = named(leave, leave_key_caption());
    const QString scan_named = named(QLatin1String(kScanKey), QLatin1String(kScanKeyCaption));
    switch (press_key(leave)) {
        case Pressed::Taken:
            left_in_.clear();
            return true;
        case Pressed::Ended:
            return false;
        case Pressed::Refused:
            break;
    }
    switch (press_key(QLatin1String(kScanKey))) {
        case Pressed::Taken:
            left_in_.clear();
            menu_notes_ << QStringLiteral(
                               "The scanner did not take %1, also when pressed again; "
                               "%2 took it out of %3.")
                               .arg(leave_named, scan_named, menu);
            return true;
        case Pressed::Ended:
            return false;
        case Pressed::Refused:
            break;
    }
    left_in_ = menu;
    menu_notes_ << QStringLiteral(
                       "The scanner did not take %1 nor %2, also when pressed again: "
                       "it may still be in %3. Press %4 or %5 on the scanner to "
                       "leave it.")
                       .arg(leave_named, scan_named, menu, leave_key_caption(),
                            QLatin1String(kScanKeyCaption));
    return false;
}

bool PortScript::poll(const QStringList& queries, double pace,
                      const std::function<void(int, const QString&)>& on_reply,
                      const std::function<void(int)>& on_send,
                      const std::function<void(int)>& on_error) {
    if (stopped() || queries.isEmpty()) return !stopped();
    const auto ends = [this] { return wait_ends(); };
    const auto sent = [&](int index) {
        last_sent_ = clock().now();
        if (on_send) on_send(index);
    };
    const Conversation::PollEnd end =
        talk_.poll(queries, pace, kPollWindow, on_reply, sent, ends, on_error);
    if (end.end == Exchange::End::Answered) return !stopped();
    failed(end.exchange);
    return false;
}

ExchangeFailure menu_left_failure(const QString& key, const QString& other,
                                  const QString& menu) {
    return ExchangeFailure{
        QStringLiteral("The scanner did not leave its menu."),
        QString(),
        {QStringLiteral("It took neither \"%1\" nor \"%2\", each pressed twice.")
             .arg(key, other),
         QStringLiteral("It may still be inside %1: press SCAN on the scanner to leave it, "
                        "then start again.")
             .arg(menu.isEmpty() ? QStringLiteral("a menu") : menu)}};
}

bool PortScript::leave(const QString& what, const QString& menu, const QString& key) {
    const QString first = key.isEmpty() ? leave_key() : key;
    const QString other =
        first == QLatin1String(kScanKey) ? leave_key() : QString::fromLatin1(kScanKey);
    if (press(first, what)) return true;
    if (ended_) return false;
    if (press(other, what)) return true;
    if (ended_) return false;
    // Whatever would follow might go into the open menu.
    lose(menu_left_failure(first, other, menu));
    return false;
}

void PortScript::walk(const QString& menu, const std::function<void()>& body,
                      const QString& setting) {
    Whole section(*this, {}, menu);
    walk_refused_ = false;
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
    // A walk the scanner refused twice leaves the menu (by SCAN when the
    // leave key is refused), within the section, so that STOP does not
    // leave the scanner in it; the setting it was to key in is named.
    if (std::exchange(walk_refused_, false)) {
        if (!setting.isEmpty())
            not_taken_ << setting + QStringLiteral(" (\"") + walk_key_ + QStringLiteral("\")");
        if (go_on_in_menu_)
            leave_menu(menu);
        else
            leave(QStringLiteral("the way out of ") + menu, menu);
        key_pause();
    }
}

bool PortScript::pause(double seconds) {
    if (stopped()) return false;
    pump_wait_for(seconds, [this] { return wait_ends(); });
    if (!port().is_open() && !ended_ && !halted_ && !(stop_ && stop_())) {
        Exchange ex;
        ex.end = Exchange::End::PortClosed;
        failed(ex);
    }
    return !stopped();
}

bool PortScript::pause_after_sent(double seconds) {
    // A command the conversation sent again (a query left unanswered, a
    // key's display) counts as the last one sent.
    const double left = std::max(last_sent_, talk_.last_sent()) + seconds - clock().now();
    return left > 0 ? pause(left) : !stopped();
}

bool PortScript::key_pause() {
    return pause_after_sent(key_delay());
}

}  // namespace kyv
