// Band plans in the editor: the mode and step that a typed frequency takes
// from the band plan chosen by the setting `bandplan`, and the check that
// sets mode and step of stored channels from their bands.
#pragma once

#include <QString>
#include <optional>

#include "memory/bandplans.h"

namespace kyv {

class FlexGrid;

// What a band gives a typed frequency: the display texts for the mode and
// step cells (empty when the band's code has no text, which leaves the cell
// as it is) and the step text the frequency is rounded to (`band_step`:
// the step text, or "0" when the step code has no text).
struct BandDefaults {
    QString mode;
    QString step;
    QString band_step;
};

// The band defaults of `mhz` in the plan `bandplan` (1..5; the user plan of
// bank 12 for 2); no value when `bandplan` is 0 or out of range, `mhz` is 0,
// or the frequency lies below every band of the plan.
std::optional<BandDefaults> band_defaults(double mhz, int bandplan);

// ---- band-plan check of stored channels (mode and step codes from the band)

// Sets fields 11 and 12 of channel `slot` of `bank` to the codes of its band;
// an empty channel or one below every band is left alone.
void bandplan_check_channel(int bank, int slot);
// Checks channels `first`..`last` of `bank` (none when last < first).
void bandplan_check_range(int bank, int first, int last);
// Checks the bank shown in the grid: channels 1..100 when the selection's end
// row is its current row, else the current row to the end row.
void bandplan_check_bank(const FlexGrid& grid);
// The same for the main window's grid (nothing without one): "Check Table
// using Bandplan", "Current Bank", and "Check Data In Table".
void bandplan_check_bank();
// Checks channels 1..100 of banks 0..9, with the hourglass pointer.
void bandplan_check_all();

}  // namespace kyv
