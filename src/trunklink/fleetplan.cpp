#include "trunklink/fleetplan.h"

#include <array>

#include "link/protocol.h"
#include "memory/tables.h"
#include "trunklink/menuwalk.h"
#include "link/portscript.h"
#include "trunklink/trunkmenus.h"
#include "trunklink/trunkwire.h"

namespace kyv {

namespace {

constexpr double kBlockWait = 0.1;
constexpr double kPlanPause = 0.05;
constexpr double kDisplayWait = 0.1;
const QString kUnusedBase = QStringLiteral("0000.0000");

// The display query of a band plan screen: the reply to "LCD2", then at
// least the display's pause before the next key; "" when it answered with
// an error.
QString plan_display(PortScript& script) {
    const auto reply = script.ask(QStringLiteral("LCD2"));
    script.pause_after_sent(kDisplayWait);
    return reply && display_line_complete(*reply, 2) ? *reply : QString();
}

// The pause, then `enters` times ENTER and a pause.
void next_screen(PortScript& script, int enters) {
    script.pause(kPlanPause);
    for (int i = 0; i < enters; ++i) {
        script.send(QString::fromLatin1(kEnterKey));
        script.pause_after_sent(kPlanPause);
    }
}

}  // namespace

void read_fleetmap(PortScript& script, int bank, BankConfigs& configs, BankItems& items,
                   QStringList& unread) {
    const QString name = QStringLiteral("the fleet map read of bank %1").arg(bank + 1);
    // A key the scanner took neither way leaves it in a menu: nothing more
    // goes out.
    if (!script.leave(name, {}, QString::fromLatin1(family_menus().fleet_open_key)) &&
        script.ended())
        return;
    script.key_pause();
    std::array<QString, 8> blocks = configs[0];
    QStringList missed;
    for (int n = 0; n < 8; ++n) {
        const auto reply = script.ask(fleet_query(bank, n));
        script.pause_after_sent(kBlockWait);
        if (script.stopped()) return;
        if (const auto code = parse_fleet_code(*reply, bank, n))
            blocks[n] = *code;
        else
            missed << QStringLiteral("fleet map block %1").arg(n);
    }
    configs[0] = blocks;
    unread << missed;
    items[tbs::kFleetChoice] = QString::number(fleet_preset_of(blocks));
    script.key_pause();
    script.leave(name, {}, QString::fromLatin1(kScrollKey));
}

void write_fleetmap(PortScript& script, int bank, QStringList& refused) {
    // A code typed with one digit goes with two; the table keeps it as typed.
    std::array<QString, 8> blocks;
    for (int i = 0; i < 8; ++i) {
        blocks[i] = state().fleetmap_table[bank][0][i];
        if (blocks[i].size() == 1) blocks[i] = u'0' + blocks[i];
    }
    for (int i = 0; i < 8; ++i) {
        if (fleet_block_misplaced(blocks, i))
            refused << QStringLiteral("bank %1 fleet map block %2 \"%3\"")
                           .arg(bank + 1)
                           .arg(i)
                           .arg(blocks[i]);
        else if (!fleet_block_skipped(i, blocks[i]))
            script.send(fleet_command(bank, i, blocks[i]));
        if (!script.pause(kBlockWait)) return;
    }
    script.key_pause();
    script.leave(QStringLiteral("the end of the fleet map of bank %1").arg(bank + 1));
}

void read_bandplan_lcd(PortScript& script, int digit, BankConfigs& result, QStringList& unread) {
    // Read into a copy: the result changes only when the walk was not
    // stopped.
    BankConfigs configs = result;
    QStringList missed;
    const char* const items[] = {"frequency", "step", "offset"};
    const auto store = [&](int config, int item, const std::optional<QString>& value) {
        if (value)
            configs[config][item] = *value;
        else
            missed << QStringLiteral("base %1 %2").arg(config + 1).arg(QLatin1String(items[item]));
    };
    state().comm_input.clear();
    script.walk(QString::fromLatin1(kTrunkSettingsMenu), [&] {
        // A walk keyed again reads every screen again.
        configs = result;
        missed.clear();
        script.pause(kPlanPause);
        for (const QString& k :
             {QString::fromLatin1(kScrollKey), QString::fromLatin1(kMenuKey), digit_key_command(2),
              digit_key_command(2), digit_key_command(digit), QString::fromLatin1(kEnterKey),
              QString::fromLatin1(kEnterKey), QString::fromLatin1(kEnterKey),
              QString::fromLatin1(kEnterKey)}) {
            script.send(k);
            script.pause_after_sent(kPlanPause);
        }
        store(0, 0, parse_base_frequency(plan_display(script)));
        next_screen(script, 1);
        store(0, 1, parse_base_step(plan_display(script)));
        next_screen(script, 1);
        store(0, 2, parse_base_offset(plan_display(script)));
        // Whether the scanner shows a configuration's step and offset follows
        // from its base: without it the walk does not know which screen is
        // next and reads no further.
        bool lost_track = false;
        for (int config = 1; config <= 2 && !lost_track; ++config) {
            next_screen(script, 2);
            const auto base = parse_base_frequency(plan_display(script));
            lost_track = !base;
            store(config, 0, base);
            if (lost_track) {
                for (int c = config; c <= 2; ++c)
                    for (int item = c == config ? 1 : 0; item < 3; ++item)
                        missed << QStringLiteral("base %1 %2").arg(c + 1).arg(
                                      QLatin1String(items[item]));
                continue;
            }
            if (configs[config][0] == kUnusedBase) continue;
            next_screen(script, 1);
            store(config, 1, parse_base_step(plan_display(script)));
            next_screen(script, 1);
            store(config, 2, parse_base_offset(plan_display(script)));
        }
        const bool third_unused = configs[2][0] == kUnusedBase;
        script.send(QString::fromLatin1(
            lost_track || third_unused ? family_menus().plan_short_end_key : kScanKey));
    });
    if (script.stopped()) return;
    result = configs;
    unread << missed;
}

}  // namespace kyv
