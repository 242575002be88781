#include "trunklink/portscript.h"

#include <algorithm>
#include <utility>

#include "link/protocol.h"
#include "platform/clock.h"
#include "platform/serialport.h"
#include "platform/wait.h"

namespace kyv {

namespace {

// The reply lines a command is answered with.
int reply_lines(const QString& command) {
    return command == QLatin1String("LCD") ? 4 : 1;
}

// The command's first word, which the replies of its kind share.
QString command_word(const QString& command) {
    return command.section(u' ', 0, 0);
}

// Queries whose replies carry no bank or item: a reply to an earlier query
// of the same word cannot be told from the answer.
bool keyless(const QString& word) {
    for (const char* w : {"LL", "LU", "LCD", "LCD2", "LCD3", "LCD4"})
        if (word == QLatin1String(w)) return true;
    return false;
}

}  // namespace

PortScript::PortScript(SerialPort& port, std::function<bool()> stop, std::function<void()> on_lost)
    : port_(port), stop_(std::move(stop)), on_lost_(std::move(on_lost)) {}

QString PortScript::section() const {
    // A script that has ended (its port failed) finishes nothing.
    if (whole_ == 0 || ended_) return {};
    return section_.isEmpty() ? QStringLiteral("the menu walk") : section_;
}

bool PortScript::stopped() {
    if (ended_) return true;
    if (!halted_ && stop_ && stop_()) halted_ = true;
    // Inside a whole section STOP waits for its end, unless the port is
    // closed and the section could not go on anyway.
    // A silent scanner ends it anywhere, also a section that STOP waits
    // for: the rest of it would go into the silence.
    if (halted_ && (whole_ == 0 || !port_.is_open()))
        ended_ = true;
    else if (silent())
        lose();
    return ended_;
}

void PortScript::listen() {
    const qsizetype pending = port_.in_buffer_count();
    if (pending > 0 && pending != seen_pending_) silence_.heard(clock().now());
    seen_pending_ = pending;
}

bool PortScript::silent() {
    if (!silence_.awaiting()) return false;
    // Input that came since the last look is an answer, taken or not (what
    // was waiting before is not).
    listen();
    return silence_.silent(clock().now());
}

void PortScript::lose() {
    ended_ = true;
    lost_ = true;
    if (on_lost_) on_lost_();
}

void PortScript::check_port() {
    if (ended_ || port_.is_open()) return;
    ended_ = true;
    // STOP and the closing window close the port on purpose.
    if (halted_ || (stop_ && stop_())) {
        halted_ = true;
        return;
    }
    lose();
}

void PortScript::send(const QString& command) {
    if (stopped()) return;
    send_command(port_, command);
    check_port();
    if (ended_) return;
    const QString word = command_word(command);
    for (int i = reply_lines(command); i > 0; --i) due_.push_back(word);
    // The input waiting now came before the command.
    before_sent_ = port_.in_buffer_count();
    silence_.sent(clock().now());
}

bool PortScript::pause(double seconds) {
    if (stopped()) return false;
    // Looking at the port in every slice notices a failed port at once; what
    // has arrived stays pending (the window's receive handler may be the one
    // to take it).
    pump_wait_for(seconds, [this] {
        if (!ended_) {
            listen();
            check_port();
        }
        return stopped();
    });
    return !stopped();
}

bool PortScript::key_pause() {
    return pause(key_delay());
}

void PortScript::collect() {
    if (ended_) return;
    const QString got = port_.input();
    // Input seen waiting before was heard then; only what came since is news.
    if (got.size() > seen_pending_) silence_.heard(clock().now());
    seen_pending_ = 0;
    check_port();
    if (got.isEmpty()) return;
    inbox_ += got;
    count_lines(got);
}

void PortScript::count_lines(const QString& got) {
    const qsizetype before = std::min(before_sent_, got.size());
    before_sent_ = 0;
    const int old_lines = static_cast<int>(got.left(before).count(u'\r'));
    const int new_lines = static_cast<int>(got.mid(before).count(u'\r'));
    silence_.lines(old_lines, new_lines);
    if (old_lines + new_lines > 0) replied(old_lines + new_lines);
}

void PortScript::replied(int lines) {
    lines_ += lines;
    for (; lines > 0 && !due_.empty(); --lines) due_.pop_front();
    if (due_.empty()) owing_since_ = -1;
}

QString PortScript::take() {
    if (stopped()) return {};
    collect();
    if (ended_) return {};
    return std::exchange(inbox_, QString());
}

void PortScript::drop() {
    take();
}

void PortScript::receive_events(bool on) {
    port_.set_rthreshold(on ? 1 : 0);
}

void PortScript::wait_until(const std::function<bool()>& done, double until) {
    const double left = until - clock().now();
    if (left <= 0) return;
    // The wait ends on a reply: its bytes must wake it as they come, also
    // while the window's receive handler is off.
    SerialPort::InputWatch watch(port_);
    pump_wait_for(left, [&] { return stopped() || done(); });
}

void PortScript::wait_due(const std::function<void()>& take) {
    if (due_.empty()) return;
    wait_until(
        [&] {
            take();
            return due_.empty();
        },
        clock().now() + reply_limit());
}

bool PortScript::send_and_await(const QString& command, double least,
                                const std::function<bool()>& answered) {
    send(command);
    if (stopped()) return false;
    const double sent_at = clock().now();
    pause(least);
    if (!stopped() && !answered()) wait_until(answered, sent_at + std::max(least, reply_limit()));
    return !stopped();
}

void PortScript::settle(const QString& next) {
    if (stopped()) return;
    collect();
    const int lines_before = lines_;
    wait_due([this] { collect(); });
    // Replies that have not come are given up, unless one of them answers a
    // query of the kind that goes out next and could pass for its answer:
    // the scanner answers in order, so they are still owed and the next
    // query passes over the first lines that come. The debt is written off
    // when the query before came short and nothing has come since (its
    // lines were the answers, the owed replies were lost), and when it has
    // lasted as long as a silent scanner's.
    const bool quiet = lines_ == lines_before;
    if (!due_.empty()) {
        const bool owed =
            !next.isEmpty() && std::find(due_.begin(), due_.end(), next) != due_.end();
        if (owing_since_ < 0) owing_since_ = clock().now();
        if (!owed || (came_short_ && quiet) || clock().now() - owing_since_ > silence_limit()) {
            due_.clear();
            owing_since_ = -1;
        }
    }
    came_short_ = false;
    drop();
}

QString PortScript::after_owed(int owed) const {
    qsizetype from = 0;
    for (int i = 0; i < owed; ++i) {
        const qsizetype cr = inbox_.indexOf(u'\r', from);
        if (cr < 0) return {};
        from = cr + 1;
    }
    return inbox_.mid(from);
}

QString PortScript::ask(const QString& command, double least,
                        const std::function<bool(const QString&)>& complete) {
    const QString word = command_word(command);
    settle(keyless(word) ? word : QString());
    // The first lines to come answer earlier queries.
    const int owed = static_cast<int>(due_.size());
    const int lines_before = lines_;
    const auto done = [&] {
        collect();
        return due_.empty() || (complete && complete(after_owed(owed)));
    };
    // A reply that has not come by the end is still waited for, and
    // dropped, by the next `settle`: it never passes for the answer to a
    // later query.
    if (!send_and_await(command, least, done)) return {};
    collect();
    // Lines came, but not the owed ones and the answer too: which is which
    // cannot be told, so none is taken.
    const int came = lines_ - lines_before;
    came_short_ = owed > 0 && came > 0 && came < owed + reply_lines(command);
    const QString answer = came_short_ ? QString() : after_owed(owed);
    inbox_.clear();
    return answer;
}

std::optional<QString> PortScript::next_line() {
    const qsizetype cr = inbox_.indexOf(u'\r');
    if (cr < 0) return std::nullopt;
    QString line = inbox_.left(cr);
    inbox_.remove(0, cr + 1);
    while (line.startsWith(u'\n')) line.remove(0, 1);
    return line;
}

void PortScript::await_due(const std::function<void(const QString& line)>& line) {
    if (stopped()) return;
    const auto hand_on = [&] {
        collect();
        while (const auto next = next_line()) line(*next);
    };
    hand_on();
    wait_due(hand_on);
    // Those that have not come by now are given up; should one come after
    // all, its key tells it from a later answer.
    due_.clear();
    owing_since_ = -1;
    came_short_ = false;
}

bool PortScript::ask_lines(const QString& command, double least,
                           const std::function<bool(const QString& line, bool sent)>& line) {
    // The replies still due from earlier commands come first: the scanner
    // answers in order.
    await_due([&](const QString& text) { line(text, false); });
    if (stopped()) return false;
    bool answered = false;
    // Hands on what has come whole; true once the answer is among it.
    const auto hand_on = [&] {
        collect();
        while (!answered) {
            const auto next = next_line();
            if (!next) break;
            answered = line(*next, true);
        }
        return answered;
    };
    if (!send_and_await(command, least, hand_on)) return false;
    return hand_on();
}

bool PortScript::read_reply(QString& text, double limit) {
    if (stopped()) return false;
    text += std::exchange(inbox_, QString());
    const qsizetype before = text.size();
    const bool complete = port_.read_until_cr(text, limit);
    seen_pending_ = 0;
    if (text.size() > before) silence_.heard(clock().now());
    check_port();
    count_lines(text.mid(before));
    // The reply waited for in full did not come: it is not waited for again.
    if (!complete && text.mid(before).count(u'\r') == 0) silence_.give_up();
    return complete;
}

bool PortScript::answered() {
    if (stopped()) return false;
    const LastReply end = await_last_reply(
        silence_, port_, [this] { collect(); }, [this] { return stopped(); });
    if (end == LastReply::Silent && !stopped()) lose();
    return end == LastReply::Answered && !stopped();
}

}  // namespace kyv
