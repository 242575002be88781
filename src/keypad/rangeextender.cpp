#include "keypad/rangeextender.h"

#include "keypad/searchranges.h"
#include "keypad/session.h"
#include "link/conversation.h"
#include "link/portscript.h"
#include "link/protocol.h"
#include "link/stopreport.h"
#include "memory/searchrangefields.h"
#include "memory/tables.h"
#include "platform/numbers.h"

namespace kyv {

namespace {

// The extender's own HOLD key (its "HOLD" button): it holds a search on
// every model.
const char* const kHoldKey = "KEY07";

QString step_command(const QString& step) {
    for (const char* s : {"5", "7.5", "10", "12.5", "25", "50", "100"})
        if (step == QLatin1String(s)) return QStringLiteral("ST ") + QLatin1String(s) + u'K';
    return {};
}

// What search bank J holds of the preset: each of its parts the preset's or
// its own.
struct BankJ {
    bool lower = false, upper = false, tag = false;
    QString text() const {
        QStringList preset, own;
        (lower ? preset : own) << QStringLiteral("lower limit");
        (upper ? preset : own) << QStringLiteral("upper limit");
        (tag ? preset : own) << QStringLiteral("tag");
        if (own.isEmpty()) return QStringLiteral("Search bank J holds the preset range");
        if (preset.isEmpty()) return QStringLiteral("Search bank J keeps its own range");
        return QStringLiteral("Search bank J holds the preset's %1 and its own %2")
            .arg(and_list(preset), and_list(own));
    }
};

}  // namespace

QStringList preset_range_commands(int row) {
    const auto& p = state().search_presets[row];
    QStringList commands{QLatin1String(kScanKey),
                         QStringLiteral("LL") + limit_field(p[rng::kLower]) + QStringLiteral(" J"),
                         QStringLiteral("LU") + limit_field(p[rng::kUpper]) + QStringLiteral(" J"),
                         QStringLiteral("TA S J ") + p[rng::kTag],
                         QStringLiteral("CB J"),
                         QLatin1String(kScanKey),
                         QStringLiteral("KEY09"),
                         QStringLiteral("RM ") + p[rng::kMode]};
    const QString step = step_command(p[rng::kStep]);
    if (!step.isEmpty()) commands << step;
    return commands;
}

void load_preset_range(KeypadSession& session, int row) {
    if (row < 1 || row > 200 || !(val(state().search_presets[row][rng::kLower]) > 0)) return;
    session.name_values(QStringLiteral("Search bank J"));
    session.summary(QStringLiteral("search bank J kept as it was"));
    if (!session.scanner_on_line(no_scanner_text())) return;
    PortScript& script = session.script();
    const QStringList commands = preset_range_commands(row);
    const QString& lower = commands[1];
    const QString& upper = commands[2];
    const QString& tag = commands[3];
    const QString not_started = QStringLiteral("the search was not started.");
    BankJ bank;
    // Each command after the pause before it, from the one before; the
    // first after a pause of its own. Its reply, or no value when the script
    // has ended.
    bool first = true;
    const auto ask = [&](const QString& command) -> std::optional<QString> {
        if (first ? !script.pause(key_delay()) : !script.key_pause()) return std::nullopt;
        first = false;
        return script.ask(command);
    };
    const auto press = [&](const QString& key, const QString& what) {
        if (first ? !script.pause(key_delay()) : !script.key_pause()) return false;
        first = false;
        return script.press(key, what);
    };
    {
        // The range goes into bank J whole, or bank J keeps its own: STOP
        // lets it finish.
        PortScript::Whole unit(script, QStringLiteral("search bank J"));
        // SCAN first takes the scanner out of any menu before the range goes
        // in.
        if (!press(commands[0], QStringLiteral("the range"))) return;
        // Bank J's own limits, to put back should the scanner refuse a later
        // part of the range.
        const auto own_lower = ask(QStringLiteral("LL J"));
        const auto own_upper = own_lower ? ask(QStringLiteral("LU J")) : std::nullopt;
        if (!own_upper) return;
        const auto own = [](const std::optional<QString>& reply, const char* marker) {
            const auto limit = limit_from_reply(*reply, marker);
            return limit ? QString::fromLatin1(marker) + limit_field(*limit) + QStringLiteral(" J")
                         : QString();
        };
        const QString lower_back = own(own_lower, "LL");
        const QString upper_back = own(own_upper, "LU");
        // A part refused: what was set of the range goes back, and nothing
        // more is sent.
        const auto refused = [&](const QString& why) {
            if (bank.lower && !lower_back.isEmpty()) {
                const auto back = ask(lower_back);
                if (back && !back->isEmpty()) bank.lower = false;
            }
            if (bank.upper && !upper_back.isEmpty()) {
                const auto back = ask(upper_back);
                if (back && !back->isEmpty()) bank.upper = false;
            }
            session.note(bank.text() + QStringLiteral("; ") + why);
            session.summary(bank.text().left(1).toLower() + bank.text().mid(1) +
                            QStringLiteral("; the search not started"));
        };
        for (const auto& [command, part] :
             {std::pair{lower, &bank.lower}, std::pair{upper, &bank.upper},
              std::pair{tag, &bank.tag}}) {
            const auto reply = ask(command);
            if (!reply) return;
            if (reply->isEmpty()) {
                refused(not_started);
                return;
            }
            *part = true;
        }
        // Bank J alone is searched.
        const auto active = ask(commands[4]);
        if (!active) return;
        if (active->isEmpty()) {
            session.note(bank.text() +
                         QStringLiteral(", but it could not be made the only "
                                        "active search bank: ") +
                         not_started);
            session.summary(QStringLiteral("search bank J loaded; the search not started"));
            return;
        }
    }
    session.summary(QStringLiteral("search bank J loaded; the search not started"));
    if (script.stopped()) return;
    {
        PortScript::Whole search(script, QStringLiteral("the search"));
        const QString what = QStringLiteral("the search with its mode and step");
        if (!press(commands[5], what) || !press(commands[6], what)) {
            if (!script.ended()) session.note(bank.text() + QStringLiteral("; ") + not_started);
            return;
        }
        // The mode and the step are the search's: refused, the search that
        // runs without them is held.
        for (qsizetype k = 7; k < commands.size(); ++k) {
            const auto reply = ask(commands[k]);
            if (!reply) return;
            if (reply->isEmpty()) {
                const bool held =
                    press(QLatin1String(kHoldKey), QStringLiteral("holding the search"));
                session.note(bank.text() +
                             (held ? QStringLiteral("; the search was held (HOLD): press SRCH to "
                                                    "search it with the scanner's own mode and "
                                                    "step.")
                                   : QStringLiteral("; the search runs with the scanner's own "
                                                    "mode and step.")));
                session.summary(QStringLiteral("search bank J loaded; the search not started"));
                return;
            }
        }
    }
    session.summary(QStringLiteral("search bank J loaded and searched"), true);
}

}  // namespace kyv
