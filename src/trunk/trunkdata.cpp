#include "trunk/trunkdata.h"

#include <algorithm>

#include "memory/listmessage.h"
#include "memory/trunkidfields.h"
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

bool bank_manager_available() {
    return static_cast<bool>(hooks().make_bank_manager);
}

void run_bank_manager(const BankManagerTicks& ticks, const std::function<void(QDialog&)>& show) {
    const auto& make = hooks().make_bank_manager;
    if (!make) return;
    state().manager_mode = QStringLiteral("Memory Manager1");
    if (std::unique_ptr<QDialog> dialog = make(ticks)) show(*dialog);
    state().manager_mode = QStringLiteral("Memory Manager");
}

}  // namespace kyv
