#include "keypad/session.h"

#include <algorithm>
#include <utility>

#include "link/protocol.h"
#include "link/stopreport.h"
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
            return {QLatin1String(kScanKey), QLatin1String(kScanKey), idf, cdf, quf};
    }
    return {};
}

// ---- the tally of units

int UnitTally::add_numbers(const QString& noun, const QString& nouns, int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) numbers.push_back(n);
    return add_numbers(noun, nouns, numbers);
}

int UnitTally::add_numbers(const QString& noun, const QString& nouns,
                           const std::vector<int>& numbers) {
    groups_.push_back(Group{noun, nouns, {}, numbers, 0});
    return static_cast<int>(groups_.size()) - 1;
}

int UnitTally::add_names(const QString& noun, const QString& nouns, const QStringList& names) {
    groups_.push_back(Group{noun, nouns, names, {}, 0});
    return static_cast<int>(groups_.size()) - 1;
}

bool UnitTally::complete() const {
    for (const Group& g : groups_)
        if (g.done < g.size()) return false;
    return true;
}

QString UnitTally::part(const Group& group, int from, int to, bool noun) const {
    const int count = to - from;
    const QString units = group.numbers.empty()
                              ? and_list(group.names.mid(from, count))
                              : numbers_text(std::vector<int>(group.numbers.begin() + from,
                                                              group.numbers.begin() + to));
    if (!noun) return units;
    return (count == 1 ? group.noun : group.nouns) + u' ' + units;
}

QString UnitTally::text() const {
    QStringList done, kept;
    int kept_count = 0;
    for (const Group& g : groups_) {
        const int size = g.size();
        const int d = std::clamp(g.done, 0, size);
        if (d > 0) done << part(g, 0, d, true);
        // The one group of a tally, named among those done, is not named
        // again.
        if (d < size) kept << part(g, d, size, d == 0 || groups_.size() > 1);
        kept_count += size - d;
    }
    const char* verb = deed_ == Deed::Read ? "read" : deed_ == Deed::Sent ? "sent" : "set";
    QString kept_words;
    switch (deed_) {
        case Deed::Read:
            kept_words = kept_count == 1 ? QStringLiteral("kept as it was")
                                         : QStringLiteral("kept as they were");
            break;
        case Deed::Sent:
            kept_words = QStringLiteral("not sent");
            break;
        case Deed::Set:
            kept_words = QStringLiteral("not set");
            break;
    }
    QStringList parts;
    if (!done.isEmpty()) parts << done.join(QStringLiteral(", ")) + u' ' + QLatin1String(verb);
    if (!kept.isEmpty()) parts << kept.join(QStringLiteral(", ")) + u' ' + kept_words;
    return parts.join(QStringLiteral("; "));
}

// ---- messages

QString model_change_text(const ScannerModel& held, const ScannerModel& found) {
    return QStringLiteral(
               "The scanner on the line is a %1. The program was set for the %2 and "
               "now works for the %1.")
        .arg(found.name(), held.name());
}

QString no_scanner_text() {
    return QStringLiteral(
        "No scanner detected at comport. Check baudrate/comport/scanner is in remote mode.");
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

// ---- the session

KeypadSession::KeypadSession() : port_(make_serial_port()), talk_(*port_) {}

KeypadSession::~KeypadSession() {
    close();
}

int KeypadSession::open(StartBurst burst, double burst_pause) {
    burst_ = burst;
    burst_pause_ = burst_pause;
    burst_sent_ = false;
    identified_ = false;
    const int error = open_scanner_port(*port_);
    talk_.reset();
    if (error != comerr::kNone) {
        // The serial link reports an unavailable device itself; every other
        // failure is said here, so that no window stays silent about a port
        // it cannot use.
        if (error != comerr::kDeviceUnavailable) report_port_unavailable(*port_);
        return error;
    }
    // The burst's keys are those of the scanner on the line: a scanner that
    // names no model gets none of it (the first script that finds one sends
    // it).
    if (identify({}) == 1) send_burst();
    return comerr::kNone;
}

bool KeypadSession::send_burst() {
    burst_sent_ = true;
    Conversation::pause(burst_pause_);
    for (const QString& command : start_burst_commands(burst_)) {
        const double sent = clock().now();
        // Each command of the burst goes once; what it answers says nothing,
        // but a key the scanner refuses may leave it in a menu the user left
        // open: the first script takes it out before anything else.
        const Exchange ex = talk_.ask(command, {}, Conversation::Resend::InOrder);
        Conversation::pause(sent + burst_pause_ - clock().now());
        if (is_key_command(command) && (ex.end == Exchange::End::Refused || ex.error()))
            menu_left_ = QStringLiteral("a menu");
        if (ex.end != Exchange::End::Answered && ex.end != Exchange::End::Refused) return false;
    }
    return true;
}

int KeypadSession::identify(const std::function<bool()>& stop) {
    const ScannerModel held = state().model;
    // No known model in the reply (a scanner that is off, a wrong rate)
    // leaves the model of the scanner the user has.
    const int found = identify_scanner(talk_, stop);
    if (found == 0) return 0;
    identified_ = true;
    if (state().model != held) {
        if (on_model) on_model();
        msgbox(model_change_text(held, state().model));
    }
    return 1;
}

bool KeypadSession::scanner_on_line(const QString& no_scanner) {
    if (!script_ || script_->stopped()) return false;
    if (identify([this] { return script_->stop_asked(); }) == 0) {
        if (!script_->stop_asked()) msgbox(no_scanner);
        return false;
    }
    // A scanner that answered "SI" and then left a command of the burst
    // unanswered fails the script's first command as well, which names it.
    if (!burst_sent_) send_burst();
    return !script_->stopped();
}

bool KeypadSession::scanner_known(const QString& no_scanner) {
    if (identified_ && burst_sent_) return script_ && !script_->stopped();
    return scanner_on_line(no_scanner);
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
    stop_ = false;
    script_ = std::make_unique<PortScript>(
        talk_, [this] { return stop_; },
        [&lost](const ExchangeFailure& failure) { lost = failure; });
    // A window holds back what would go into a menu the scanner did not
    // leave, names it, and takes the scanner out before its next script.
    script_->go_on_when_left_in_menu();
    what_ = QStringLiteral("Values");
    not_read_.clear();
    not_sent_.clear();
    notes_.clear();
    summary_.clear();
    summary_complete_ = false;
    // A script that ended with the scanner perhaps in a menu: it is taken
    // out before anything else goes to it.
    if (!menu_left_.isEmpty()) {
        const QString menu = std::exchange(menu_left_, QString());
        PortScript::Whole leaving(*script_, {}, menu);
        script_->leave_menu(menu);
    }
    if (!script_->ended()) script();
    const QStringList not_taken = script_->not_taken() + not_sent_;
    QStringList menu_notes = script_->menu_notes();
    menu_left_ = script_->left_in_menu();
    const bool stopped = !lost && stop_ && !summary_.isEmpty() && !summary_complete_;
    script_.reset();
    if (lost) {
        if (!summary_.isEmpty()) lost->details << as_sentence(summary_);
        msgbox(lost->message(line_end()), Buttons::Ok, Icon::None, lost->title);
    } else if (stopped) {
        msgbox(what_ + QStringLiteral(" stopped: ") + summary_ + u'.');
    }
    if (!not_read_.empty()) msgbox(not_read_.text(what_), Buttons::Ok, Icon::Exclamation);
    QStringList said;
    if (!not_taken.isEmpty()) said << not_sent_text(what_, not_taken);
    said << menu_notes << notes_;
    if (!said.isEmpty()) msgbox(said.join(line_end()), Buttons::Ok, Icon::Exclamation);
    return true;
}

}  // namespace kyv
