/*
 * Holds what the trunk editors share: a guard that flags the memory data changed, the listing of
 * stored IDs that their bank's trunk type refuses, and the hand-off to the bank manager window.
 * TrunkChangeMark copies the five trunk tables when built and compares them when destroyed.
 * refused_table_ids feeds name_refused_ids, both directly and through name_ids_new_types_refuse
 * after a type change. run_bank_manager puts manager_mode into bank mode around the window's life.
 */
#include "trunk/trunkdata.h"

#include <algorithm>

#include "memory/listmessage.h"
#include "memory/trunkidfields.h"
#include "memory/trunktypes.h"
#include "platform/ui.h"
#include "trunk/idrules.h"

namespace kyv {

TrunkChangeMark::TrunkChangeMark()
    : trunk_type_(state().trunk_type),
      trunk_id_table_(state().trunk_id_table),
      list_tags_(state().list_tags),
      trunk_bank_settings_(state().trunk_bank_settings),
      fleetmap_table_(state().fleetmap_table) {}

// Only what the memory file keeps counts: banks 1..10, slots 0..99 of the
// ID lists, scan lists 1..10, settings items 0..9 (the Dummy bank, the Dummy
// list and the swap slot are scratch).
TrunkChangeMark::~TrunkChangeMark() {
    const State& s = state();
    bool changed = false;
    // Every loop condition checks `changed`, so the scan stops at the first difference; b 0..9 are
    // the ten kept banks.
    for (int b = 0; b <= 9 && !changed; ++b) {
        changed = s.trunk_type[b] != trunk_type_[b] || s.fleetmap_table[b] != fleetmap_table_[b];
        for (int i = 0; i <= 9 && !changed; ++i) {
            changed = s.list_tags[b][i] != list_tags_[b][i] ||
                      s.trunk_bank_settings[b][i] != trunk_bank_settings_[b][i];
        }
        for (int slot = 0; slot <= 99 && !changed; ++slot)
            changed = s.trunk_id_table[b][slot] != trunk_id_table_[b][slot];
    }
    if (changed) state().datachanged = 1;
}

QStringList refused_table_ids(int first, int last) {
    const State& s = state();
    QStringList out;
    for (int b = std::max(first, 0) / 100; b <= std::min(last, 999) / 100; ++b) {
        // Rows are walked 1..100 and mapped to slots, so the output follows grid row order rather
        // than slot order.
        for (int row = 1; row <= 100; ++row) {
            const int slot = table_slot_of_row(row);
            const int entry = 100 * b + slot;
            if (entry < first || entry > last) continue;
            const QString& id = s.trunk_id_table[b][slot][tid::kId];
            if (!id_refusal(s.trunk_type[b], id).isEmpty()) out << refused_id_item(b, row, id);
        }
    }
    return out;
}

void name_refused_ids(const QString& head, const QStringList& ids) {
    if (ids.isEmpty()) return;
    ui().message(list_message(head, ids));
}

const QStringList& trunk_type_names() {
    // The list is built once, on the first call, from kTrunkTypes.
    static const QStringList names = [] {
        QStringList out;
        for (const TrunkTypeRow& row : kTrunkTypes) out << QString::fromLatin1(row.name);
        return out;
    }();
    return names;
}

void name_ids_new_types_refuse(const decltype(State::trunk_type)& types_before) {
    const State& s = state();
    QStringList heads, ids;
    for (int b = 0; b <= 9; ++b) {
        if (s.trunk_type[b] == types_before[b]) continue;
        const QStringList refused = refused_table_ids(100 * b, 100 * b + 99);
        if (refused.isEmpty()) continue;
        bool ok = false;
        // The type is stored as text; if it is not a number, or is out of range, the raw text
        // serves as the name.
        const int code = s.trunk_type[b].trimmed().toInt(&ok);
        const QString name = ok && code >= 0 && code < trunk_type_names().size()
                                 ? trunk_type_names()[code].trimmed()
                                 : s.trunk_type[b];
        // Only the first bank gets the full sentence; later ones join as short clauses, e.g.
        // "...IDs of Bank 2, the trunk type EDACS those of Bank 5".
        heads << (heads.isEmpty()
                      ? QStringLiteral("The trunk type %1 cannot take these IDs of Bank %2")
                      : QStringLiteral("the trunk type %1 those of Bank %2"))
                     .arg(name)
                     .arg(b + 1);
        ids << refused;
    }
    // When no bank had refused IDs, `ids` is empty and no message appears.
    name_refused_ids(heads.join(QStringLiteral(", ")) +
                         QStringLiteral(". They are kept as they are, marked in the ID List, and "
                                        "not sent to the scanner until they are mended:"),
                     ids);
}

bool bank_manager_available() {
    return static_cast<bool>(hooks().make_bank_manager);
}

void run_bank_manager(const BankManagerTicks& ticks, const std::function<void(QDialog&)>& show) {
    const auto& make = hooks().make_bank_manager;
    if (!make) return;
    // The mode is set before the window is made. It is reset after `show` returns, and also when
    // the maker returns null.
    state().manager_mode = QStringLiteral("Memory Manager1");
    if (std::unique_ptr<QDialog> dialog = make(ticks)) show(*dialog);
    state().manager_mode = QStringLiteral("Memory Manager");
}

}  // namespace kyv
