// Sorting a range of a bank by frequency.
#pragma once

namespace kyv {

// Sorts slots `sort_from`..`sort_to` of bank `current_bank` by the numeric
// value of the frequency, ascending, channels of equal frequency keeping
// their order. The empty channels go to the end of the range and lose their
// other settings. Each channel takes its comment along; field 0 stays with
// the slot. A range given last slot first sorts the same slots.
void sort_all();

// The same range in descending order; the empty channels end up last and
// keep their settings.
void sort_alld();

}  // namespace kyv
