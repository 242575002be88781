// What the status line says when STOP ends a step of a transfer, for every
// kind alike (the channels here, the trunk and search kinds a layer above).
//
// Each step tells what it is (`begin`: "the channel read", with its first
// part "channel 1") and which part of it it has done last (`done`:
// "channel 12"). At STOP the status line says at once what is being
// finished (`finishing`: the part in progress, or else the step), and once
// the step has wound up what was finished (`ended`): "Stopped after channel
// 12", or "Stopped before channel 1" when no part was done. A transfer whose
// scanner is lost ends with the communication time-out instead
// (`comm_timeout_text`), never with a text of STOP.
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

namespace kyv {

class StopReport {
  public:
    // A step begins: `what` is the step, `first` its first part; nothing of
    // it is done yet.
    void begin(const QString& what, const QString& first) {
        what_ = what;
        first_ = first;
        done_.clear();
    }
    // The part `part` of the running step is done.
    void done(const QString& part) { done_ = part; }

    // "STOP: finishing `part`, please wait.." (the step when `part` is
    // empty).
    QString finishing(const QString& part = {}) const {
        return QStringLiteral("STOP: finishing ") + (part.isEmpty() ? what_ : part) +
               QStringLiteral(", please wait..");
    }
    // "Stopped after" the part done last, or "Stopped before" the first.
    QString ended() const {
        return done_.isEmpty() ? QStringLiteral("Stopped before ") + first_
                               : QStringLiteral("Stopped after ") + done_;
    }

  private:
    QString what_;
    QString first_;
    QString done_;
};

// The scanner does not answer or the port failed: the message (titled
// "Error") that ends a transfer of any kind.
inline QString comm_timeout_text() {
    return QStringLiteral(
        "Communication Timeout. Please check if scanner is switched on/connected/in remote "
        "mode.");
}

// The trunk type changes `sent` (bank 0..9, the command) an upload has
// made on the scanner: "the trunk type of bank 3 was sent: "TR C 6"", "the
// trunk types of banks 3, 5 were sent: ..."; empty when none.
inline QString trunk_types_sent_text(const std::vector<std::pair<int, QString>>& sent) {
    if (sent.empty()) return {};
    QStringList banks, commands;
    for (const auto& [bank, command] : sent) {
        banks << QString::number(bank + 1);
        commands << u'"' + command + u'"';
    }
    const bool one = sent.size() == 1;
    return (one ? QStringLiteral("the trunk type of bank ")
                : QStringLiteral("the trunk types of banks ")) +
           banks.join(QStringLiteral(", ")) +
           (one ? QStringLiteral(" was sent: ") : QStringLiteral(" were sent: ")) +
           commands.join(QStringLiteral(", "));
}

// Numbers `first` to `last` for the user: "3", "1–3".
inline QString span_text(int first, int last) {
    return first == last ? QString::number(first)
                         : QString::number(first) + QChar(0x2013) + QString::number(last);
}

// The numbers `numbers` (each once, in any order) for the user, each run of
// them as a span: "1–3, 5".
inline QString numbers_text(std::vector<int> numbers) {
    std::sort(numbers.begin(), numbers.end());
    QStringList runs;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        runs << span_text(numbers[i], numbers[j]);
        i = j + 1;
    }
    return runs.join(QStringLiteral(", "));
}

// "a", "a and b", "a, b and c".
inline QString and_list(const QStringList& items) {
    if (items.size() < 2) return items.value(0);
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           items.last();
}

// What a step of a transfer has done and what it has left when STOP or a
// lost scanner ends it, each part as the user knows it ("channels 201–210",
// "the trunk bank settings of banks 1–3"). The transfer window names them
// with the whole job around them (`TransferEngine::whole_job_text`).
struct JobPart {
    JobPart() = default;
    JobPart(QStringList done_parts, QStringList left_parts, bool many = false)
        : done(std::move(done_parts)), left(std::move(left_parts)), left_many(many) {}

    QStringList done;
    QStringList left;
    // What is left is more than one thing ("kept as they were").
    bool left_many = false;
    // The part of an upload in progress ("bank 3"), neither sent nor left
    // as the scanner had it when the scanner is lost in it: a lost
    // scanner's message names it (`incomplete_text`). STOP lets it finish.
    QString in_progress;
    bool empty() const { return done.isEmpty() && left.isEmpty(); }
};

// "a and b read; c kept as it was" (`read`), or "a and b sent; c not sent,
// the scanner keeps its own"; the first half or the second alone when the
// other has nothing.
inline QString job_text(const JobPart& part, bool read) {
    QStringList halves;
    if (!part.done.isEmpty())
        halves << and_list(part.done) + (read ? QStringLiteral(" read") : QStringLiteral(" sent"));
    if (!part.left.isEmpty()) {
        const bool many = part.left_many || part.left.size() > 1;
        halves << and_list(part.left) +
                      (!read  ? QStringLiteral(" not sent, the scanner keeps its own")
                       : many ? QStringLiteral(" kept as they were")
                              : QStringLiteral(" kept as it was"));
    }
    return halves.join(QStringLiteral("; "));
}

// `text` as a sentence of its own: its first letter a capital, a full stop
// at its end.
inline QString as_sentence(const QString& text) {
    return text.left(1).toUpper() + text.mid(1) + u'.';
}

// Channel `number` for the user: "channel 12".
inline QString channel_part(int number) {
    return QStringLiteral("channel %1").arg(number);
}

// What the time-out adds when it cut an upload short in `part` ("bank
// 3"): the scanner may have taken some of its commands and not the others.
inline QString incomplete_text(const QString& part) {
    return as_sentence(part + QStringLiteral(" may be incomplete: send it again"));
}

// The same of channel `number`.
inline QString incomplete_channel_text(int number) {
    return incomplete_text(channel_part(number));
}

}  // namespace kyv
