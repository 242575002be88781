/*
 * Every entry point finds a band with `find_band` in one of two ways. `TypedDefaults` turns the
 * band into display texts for a typed frequency. `Check` writes the band's own mode and step codes
 * into channels of the shared memory table. The range check clamps slots to 1..100 and checks each
 * channel in turn; the grid overload picks the rows from the selection, and the all-banks pass
 * wraps banks 0..9 in the busy pointer.
 */
#include "editor/bandplan.h"

#include <algorithm>

#include "memory/bandplans.h"
#include "memory/cellcodes.h"
#include "memory/hooks.h"
#include "memory/tables.h"
#include "platform/numbers.h"
#include "platform/ui.h"
#include "widgets/flexgrid.h"

namespace kyv {

std::optional<BandDefaults> band_defaults(double mhz, int bandplan) {
    if (bandplan < 1 || bandplan > 5 || mhz == 0) return std::nullopt;
    const auto band = find_band(mhz, bandplan, BandUse::TypedDefaults);
    if (!band) return std::nullopt;
    BandDefaults d;
    d.mode = mode_text(band->mode);
    d.step = band_step_text(band->step, bandplan);
    // A step code without text gives `step` "" but `band_step` "0".
    d.band_step = d.step.isEmpty() ? QStringLiteral("0") : d.step;
    return d;
}

void bandplan_check_channel(int bank, int slot) {
    State& s = state();
    // No range check here: `bandplan_check_range` keeps bank in 0..10 and slot in 1..100 before it
    // calls, and other callers must do the same.
    auto& ch = s.memdata[static_cast<std::size_t>(bank)][static_cast<std::size_t>(slot)];
    const double f = val(ch[fld::kFreq]);
    if (f == 0) return;
    const auto band = find_band(f, s.cfg.bandplan, BandUse::Check);
    if (!band) return;
    // Stores the band's codes as they are, not the texts that `band_defaults` makes.
    ch[fld::kMode] = band->mode;
    ch[fld::kStep] = band->step;
}

void bandplan_check_range(int bank, int first, int last) {
    if (bank < 0 || bank > 10) return;
    // For example, first 0 and last 150 check slots 1..100.
    first = std::max(first, 1);
    last = std::min(last, 100);
    for (int slot = first; slot <= last; ++slot) bandplan_check_channel(bank, slot);
}

void bandplan_check_bank(const FlexGrid& grid) {
    int first = 1, last = 100;
    if (grid.row_sel() != grid.row()) {
        first = grid.row();
        last = grid.row_sel();
    }
    bandplan_check_range(state().current_bank, first, last);
}

void bandplan_check_bank() {
    if (!hooks().main_grid) return;
    if (const FlexGrid* grid = hooks().main_grid()) bandplan_check_bank(*grid);
}

void bandplan_check_all() {
    ui().set_busy(true);
    // Bank 10 is not visited.
    for (int bank = 0; bank <= 9; ++bank) bandplan_check_range(bank, 1, 100);
    ui().set_busy(false);
}

}  // namespace kyv
