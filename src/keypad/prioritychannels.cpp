/*
 * Checks, reads and sends the priority channel of each of ten banks, where bank b owns channels
 * 100 x b + 1 to 100 x b + 100. The check and the refusal test a box against that same range: the
 * check repairs a value, while the refusal explains to the user why a value is wrong. The read and
 * the send follow one pattern. Each first names the values and tallies banks 1..10, and returns
 * early when no scanner answers. It then makes one exchange per bank inside a PortScript::Whole,
 * refreshes the summary and pauses before the next bank. The UI stays busy for the whole loop.
 */
#include "keypad/prioritychannels.h"

#include "keypad/session.h"
#include "link/portscript.h"
#include "link/prioritywire.h"
#include "memory/tables.h"
#include "platform/numbers.h"
#include "platform/ui.h"

namespace kyv {

namespace {

// The least time from a query to the next, and from a channel sent to the
// next.
constexpr double kPriorityReadWait = 0.1;
constexpr double kPrioritySendWait = 0.2;

}  // namespace

QString check_priority_box(int bank, const QString& text) {
    const double v = val(text);
    const int first = 100 * bank + 1;
    QString box = text;
    // Bank 2 gives first = 201, so "150" becomes "201" while "250" is kept; bank 0 turns "5" into
    // "005".
    if (v < first || v > first + 99) box = QString::number(first);
    return QString::number(text_to_int16(box)).rightJustified(3, u'0');
}

std::optional<QString> priority_refusal(int bank, const QString& text) {
    const double v = val(text);
    const int first = 100 * bank + 1;
    if (v >= first && v <= first + 99) return std::nullopt;
    const QString what = text.isEmpty()
                             ? QStringLiteral("No channel is typed for bank %1.").arg(bank + 1)
                             : QStringLiteral("%1 is no channel of bank %2.").arg(text).arg(bank + 1);
    // The two sentences are joined by CRLF, so the message shows as two lines.
    return what + QStringLiteral("\r\n") +
           QStringLiteral("The priority channel of bank %1 is one of its channels, %2 to %3.")
               .arg(bank + 1)
               .arg(first)
               .arg(first + 99);
}

std::optional<QString> priority_from_reply(const QString& reply, int bank) {
    const auto channel = parse_priority_reply(reply, bank);
    if (!channel) return std::nullopt;
    return QString::number(*channel).rightJustified(3, u'0');
}

void read_priority_channels(KeypadSession& session, PriorityBoxes& boxes) {
    session.name_values(QStringLiteral("Priority channels"));
    UnitTally tally(Deed::Read);
    const int banks = tally.add_numbers(QStringLiteral("bank"), QStringLiteral("banks"), 1, 10);
    session.summary(tally);
    if (!session.scanner_on_line(no_scanner_text())) return;
    PortScript& script = session.script();
    ui().set_busy(true);
    for (int b = 0; b < 10; ++b) {
        session.summary(tally);
        {
            // A query that went out gets its reply before STOP ends the read.
            PortScript::Whole unit(script);
            const auto reply = script.ask(priority_query(b));
            // A missing reply ends the whole read, not just this bank, so every later box keeps
            // its value.
            if (!reply) break;
            if (const auto channel = priority_from_reply(*reply, b))
                boxes[b] = *channel;
            else
                session.not_read(QStringLiteral("bank"), QString::number(b + 1));
            tally.done(banks);
        }
        session.summary(tally);
        // A failed pause, such as one cut short by STOP, ends the loop between banks; the busy
        // flag is still cleared below.
        if (!script.pause_after_sent(kPriorityReadWait)) break;
    }
    ui().set_busy(false);
}

void send_priority_channels(KeypadSession& session, PriorityBoxes& boxes) {
    session.name_values(QStringLiteral("Priority channels"));
    UnitTally tally(Deed::Sent);
    const int banks = tally.add_numbers(QStringLiteral("bank"), QStringLiteral("banks"), 1, 10);
    session.summary(tally);
    if (!session.scanner_on_line(no_scanner_text())) return;
    PortScript& script = session.script();
    ui().set_busy(true);
    // All ten boxes are rewritten with their checked values before the first send, so they stay
    // changed even if the send stops early.
    for (int b = 0; b < 10; ++b) boxes[b] = check_priority_box(b, boxes[b]);
    for (int b = 0; b < 10; ++b) {
        session.summary(tally);
        {
            PortScript::Whole unit(script);
            // A failed send ends the loop, and the remaining banks are not sent.
            if (!script.send(priority_command(b, boxes[b]))) break;
            tally.done(banks);
        }
        session.summary(tally);
        if (!script.pause_after_sent(kPrioritySendWait)) break;
    }
    ui().set_busy(false);
}

}  // namespace kyv
