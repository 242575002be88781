#include "keypad/rangeextender.h"

#include "keypad/searchranges.h"
#include "keypad/session.h"
#include "link/conversation.h"
#include "link/portscript.h"
#include "link/protocol.h"
#include "memory/searchrangefields.h"
#include "memory/tables.h"
#include "platform/numbers.h"

namespace kyv {

QStringList preset_range_commands(int row) {
    const auto& p = state().search_presets[row];
    QStringList commands{QStringLiteral("KEY01"),
                         QStringLiteral("LL") + limit_field(p[rng::kLower]) + QStringLiteral(" J"),
                         QStringLiteral("LU") + limit_field(p[rng::kUpper]) + QStringLiteral(" J"),
                         QStringLiteral("TA S J ") + p[rng::kTag],
                         QStringLiteral("KEY01"),
                         QStringLiteral("KEY09"),
                         QStringLiteral("CB J"),
                         QStringLiteral("RM ") + p[rng::kMode]};
    for (const char* step : {"5", "7.5", "10", "12.5", "25", "50", "100"})
        if (p[rng::kStep] == QLatin1String(step))
            commands << QStringLiteral("ST ") + QLatin1String(step) + u'K';
    return commands;
}

void load_preset_range(KeypadSession& session, int row) {
    if (row < 1 || row > 200 || !(val(state().search_presets[row][rng::kLower]) > 0)) return;
    session.name_values(QStringLiteral("Search bank J"));
    PortScript& script = session.script();
    bool first = true;
    for (const QString& command : preset_range_commands(row)) {
        // The pause before each command: from the one before.
        if (first ? !script.pause(key_delay()) : !script.key_pause()) return;
        if (!is_key_command(command)) {
            script.send(command);
        } else if (!script.press(command,
                                 first ? QStringLiteral("the range")
                                       : QStringLiteral("the search with its mode and step"))) {
            // A key the scanner did not take leaves it where the rest would
            // go astray: the first takes it out of any menu before the
            // range goes in, the others start the search that the mode and
            // step are for (else they would set the channel it holds).
            return;
        }
        first = false;
    }
}

}  // namespace kyv
