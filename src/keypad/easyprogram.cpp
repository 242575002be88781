/*
 * The tables and steps behind the Easy Program window: row captions and choices, the command for
 * each row's choice, the range checks, and the channel-by-channel run. run_easy_program selects a
 * channel, sends the trunk key when that row is ticked On, then sends each later ticked row's
 * command in row order. It pauses after each command and counts the channel in the session's tally
 * once all its options are sent.
 */
#include "keypad/easyprogram.h"

#include "keypad/session.h"
#include "link/portscript.h"
#include "link/protocol.h"
#include "memory/tables.h"
#include "platform/numbers.h"

namespace kyv {

namespace {
// Indexed by row, 0..5 (kEasyRows).
const char* const kCaptions[] = {
    "Trunk:", "Delay:", "Record/Line out:", "Beep AL:", "Lock Out:", "Attenuator:"};
const char* const kDelayChoices[] = {"None", "1 sec",  "2 sec",  "4 sec",
                                     "Inf.", "-2 sec", "-5 sec", "-10 sec"};
// Parallel to kDelayChoices: the Delay list's position k sends entry k, so "2 sec" sends "DLN +2".
const char* const kDelayCommands[] = {"DLF",    "DLN +1", "DLN +2", "DLN +4",
                                      "DLN +-", "DLN -2", "DLN -5", "DLN -10"};
}  // namespace

QString easy_caption(int row) {
    return (row >= 0 && row < kEasyRows) ? QString::fromLatin1(kCaptions[row]) : QString();
}

QStringList easy_choices(int row) {
    if (row == 1) {
        QStringList out;
        for (const char* c : kDelayChoices) out << QString::fromLatin1(c);
        return out;
    }
    return {QStringLiteral("Off"), QStringLiteral("On")};
}

QString easy_command(int row, int choice, int channel) {
    // For the Off/On lists, position 1 is On; for Delay, `choice` is the position in the delay
    // table.
    const bool on = choice == 1;
    if (choice < 0) return {};
    switch (row) {
        case 0:
            return on ? QStringLiteral("KEY13H") : QString();
        case 1:
            // Positions past the eight delay entries send nothing.
            return choice < 8 ? QString::fromLatin1(kDelayCommands[choice]) : QString();
        case 2:
            return on ? QStringLiteral("ARN") : QStringLiteral("ARF");
        case 3:
            return (on ? QStringLiteral("BAN C ") : QStringLiteral("BAF C ")) +
                   channel_text(channel);
        case 4:
            return on ? QStringLiteral("LON") : QStringLiteral("LOF");
        case 5:
            return on ? QStringLiteral("ATN") : QStringLiteral("ATF");
        default:
            return {};
    }
}

std::optional<std::pair<int, int>> easy_range(const QString& start, const QString& end) {
    // The texts are compared as numbers: Start 5 with End 3 fails on first > last, and 0 or 1001
    // fail the bounds.
    const double first = val(start), last = val(end);
    if (first < 1 || last < 1 || first > last || first > 1000 || last > 1000) return std::nullopt;
    return std::pair{static_cast<int>(text_to_int16(start)), static_cast<int>(text_to_int16(end))};
}

std::pair<int, int> bank_range(int bank_number) {
    // Bank 3: 100 x 2 + 1 = 201, and 201 + 99 = 300.
    const int first = 100 * (bank_number - 1) + 1;
    return {first, first + 99};
}

void run_easy_program(KeypadSession& session, int first, int last, const EasyRows& rows,
                      const std::function<void(int channel)>& show_channel) {
    session.name_values(QStringLiteral("Channel options"));
    UnitTally tally(Deed::Set);
    const int channels =
        tally.add_numbers(QStringLiteral("channel"), QStringLiteral("channels"), first, last);
    session.summary(tally);
    if (!session.scanner_on_line(no_scanner_text())) return;
    PortScript& script = session.script();
    // delay1 is in milliseconds: 250 gives a 0.25 s pause.
    const double pause = cfg().delay1 / 1000.0;
    for (int ch = first; ch <= last; ++ch) {
        session.summary(tally);
        if (show_channel) show_channel(ch);
        // The abort check follows show_channel, so the label shows the channel that the run
        // stopped before.
        if (state().abort_flag == 1) return;
        // A channel gets all its options before STOP ends the run.
        PortScript::Whole unit(script, QStringLiteral("channel %1").arg(ch));
        const QString select = QStringLiteral("MA") + channel_text(ch);
        const auto selected = script.ask(select);
        script.pause_after_sent(pause);
        if (script.stopped()) return;
        // A channel the scanner did not select gets none of the options:
        // they would go to the channel selected before (the end of the
        // script names it).
        if (selected->isEmpty()) {
            script.note_not_taken(select);
            tally.done(channels);
            continue;
        }
        // The trunk key that the scanner refused, also when pressed again,
        // is named with its channel.
        if (rows[0].ticked && rows[0].choice == 1) {
            script.press(easy_command(0, 1, ch),
                         QStringLiteral("channel %1 trunk").arg(ch, 3, 10, QLatin1Char('0')));
            if (script.stopped()) return;
        }
        // Rows 1..5 go in row order; row 0, the trunk key, was handled above.
        for (int row = 1; row < kEasyRows; ++row) {
            if (!rows[row].ticked) continue;
            const QString command = easy_command(row, rows[row].choice, ch);
            // An empty command here means a ticked row with no choice; it still gets the pause.
            if (command.isEmpty()) {
                script.pause(pause);
            } else {
                script.send(command);
                script.pause_after_sent(pause);
            }
            if (script.stopped()) return;
        }
        // A channel is counted only after all its ticked options went out.
        tally.done(channels);
    }
    session.summary(tally);
}

}  // namespace kyv
