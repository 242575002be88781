#include "trunk/trunkdata.h"

namespace kyv {

TrunkChangeMark::TrunkChangeMark()
    : trunk_type_(state().trunk_type),
      trunk_id_table_(state().trunk_id_table),
      list_tags_(state().list_tags),
      trunk_bank_settings_(state().trunk_bank_settings),
      fleetmap_table_(state().fleetmap_table) {}

TrunkChangeMark::~TrunkChangeMark() {
    const State& s = state();
    if (s.trunk_type != trunk_type_ || s.trunk_id_table != trunk_id_table_ ||
        s.list_tags != list_tags_ || s.trunk_bank_settings != trunk_bank_settings_ ||
        s.fleetmap_table != fleetmap_table_)
        state().datachanged = 1;
}

namespace {
BankManagerMaker& maker() {
    static BankManagerMaker m;
    return m;
}
}  // namespace

void set_bank_manager_maker(BankManagerMaker m) {
    maker() = std::move(m);
}

bool bank_manager_available() {
    return static_cast<bool>(maker());
}

void run_bank_manager(const BankManagerTicks& ticks, const std::function<void(QDialog&)>& show) {
    if (!maker()) return;
    state().manager_mode = QStringLiteral("Memory Manager1");
    if (std::unique_ptr<QDialog> dialog = maker()(ticks)) show(*dialog);
    state().manager_mode = QStringLiteral("Memory Manager");
}

}  // namespace kyv
