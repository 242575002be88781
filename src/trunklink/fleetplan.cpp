#include "trunklink/fleetplan.h"

#include <array>

#include "link/protocol.h"
#include "memory/tables.h"
#include "trunklink/portscript.h"
#include "trunklink/trunkmenus.h"
#include "trunklink/trunkwire.h"

namespace kyv {

namespace {

constexpr double kBlockWait = 0.1;
constexpr double kPlanPause = 0.05;
constexpr double kDisplayWait = 0.1;
// How often a base frequency screen is asked for before the walk gives up.
constexpr int kBaseAsks = 3;
const QString kUnusedBase = QStringLiteral("0000.0000");

// The display query of a band plan screen: the reply to "LCD2", waited for
// until the line has come whole; "" when it has not.
QString plan_display(PortScript& script) {
    const QString reply = script.ask(QStringLiteral("LCD2"), kDisplayWait, [](const QString& text) {
        return display_line_complete(text, 2);
    });
    return display_line_complete(reply, 2) ? reply : QString();
}

// The pause, then `enters` times ENTER and a pause.
void next_screen(PortScript& script, int enters) {
    script.pause(kPlanPause);
    for (int i = 0; i < enters; ++i) {
        script.send(QString::fromLatin1(kEnterKey));
        script.pause(kPlanPause);
    }
}

}  // namespace

void read_fleetmap(PortScript& script, int bank) {
    auto& blocks_table = state().fleetmap_table[bank][0];
    script.receive_events(false);
    script.send(QString::fromLatin1(family_menus().fleet_open_key));
    script.key_pause();
    script.drop();
    std::array<QString, 8> blocks;
    for (int n = 0; n < 8; ++n) blocks[n] = blocks_table[n];
    for (int n = 0; n < 8; ++n) {
        const QString reply = script.ask(fleet_query(bank, n), kBlockWait);
        if (script.stopped()) return;
        if (const auto code = parse_fleet_code(reply, bank, n)) blocks[n] = *code;
    }
    for (int n = 0; n < 8; ++n) blocks_table[n] = blocks[n];
    state().trunk_bank_settings[bank][tbs::kFleetChoice] = QString::number(fleet_preset_of(blocks));
    script.key_pause();
    script.send(QString::fromLatin1(kScrollKey));
}

void write_fleetmap(PortScript& script, int bank) {
    auto& blocks_table = state().fleetmap_table[bank][0];
    script.drop();
    for (int i = 0; i < 8; ++i) {
        QString code = blocks_table[i];
        if (code.size() == 1) code = u'0' + code;
        if (!fleet_block_skipped(i, code)) script.send(fleet_command(bank, i, code));
        if (!script.pause(kBlockWait)) return;
        blocks_table[i] = code;
    }
    script.key_pause();
    script.send(leave_key());
}

void read_bandplan_lcd(PortScript& script, int digit, int bank) {
    // Read into a copy: the table changes only when the walk was not stopped.
    auto configs = state().fleetmap_table[bank];
    const auto store = [&](int config, int item, const std::optional<QString>& value) {
        if (value) configs[config][item] = *value;
    };
    script.receive_events(false);
    script.drop();
    state().comm_input.clear();
    {
        PortScript::Whole walk(script);
        script.pause(kPlanPause);
        for (const QString& k :
             {QString::fromLatin1(kScrollKey), QString::fromLatin1(kMenuKey), digit_key_command(2),
              digit_key_command(2), digit_key_command(digit), QString::fromLatin1(kEnterKey),
              QString::fromLatin1(kEnterKey), QString::fromLatin1(kEnterKey),
              QString::fromLatin1(kEnterKey)}) {
            script.send(k);
            script.pause(kPlanPause);
        }
        store(0, 0, parse_base_frequency(plan_display(script)));
        next_screen(script, 1);
        store(0, 1, parse_base_step(plan_display(script)));
        next_screen(script, 1);
        store(0, 2, parse_base_offset(plan_display(script)));
        // Whether the scanner shows a configuration's step and offset follows
        // from its base: a base that does not come is asked for again (the
        // screen stays as it is, so a late answer is as good), and without
        // it the walk does not know which screen is next and reads no
        // further.
        bool lost_track = false;
        for (int config = 1; config <= 2 && !lost_track; ++config) {
            next_screen(script, 2);
            std::optional<QString> base;
            for (int ask = 0; ask < kBaseAsks && !base && !script.stopped(); ++ask)
                base = parse_base_frequency(plan_display(script));
            lost_track = !base;
            store(config, 0, base);
            if (lost_track || configs[config][0] == kUnusedBase) continue;
            next_screen(script, 1);
            store(config, 1, parse_base_step(plan_display(script)));
            next_screen(script, 1);
            store(config, 2, parse_base_offset(plan_display(script)));
        }
        const bool third_unused = configs[2][0] == kUnusedBase;
        script.send(QString::fromLatin1(
            lost_track || third_unused ? family_menus().plan_short_end_key : kScanKey));
    }
    if (!script.stopped()) state().fleetmap_table[bank] = configs;
}

}  // namespace kyv
