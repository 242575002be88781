// The table check: puts every used channel of banks 0..10 into a form the
// scanners accept before the table is saved, sent or checked by the user.
#pragma once

namespace kyv {

// Walks channels 1..100 of banks 0..10: normalises and clamps frequencies
// (an empty channel keeps its other fields, except that the PL/DPL text
// "None" the grid stores for code 0 becomes "0" in every channel),
// resets out-of-range codes and flags, cuts tags to 16 characters, clears
// tone and trunk settings where they cannot apply, corrects the step code
// from the frequency (`option12`, band plans 0..4) and clears the trunk flag
// of channels outside their bank's trunk band (unless `option5` is 1).
// Callers commit the grid first and redraw it afterwards.
void check_table();

}  // namespace kyv
