// Reports of channels that hold the same frequency. Each pair found is
// written as a line to dupl.txt in the program folder and shown in a message
// box, where OK goes on and Cancel ends the report.
#pragma once

namespace kyv {

// Pairs among slots 1..100 of `current_bank` ("Dummy" included).
void find_dupl_bank();
// Pairs among channels 1..1000 (banks 0..9).
void find_dupl_all();
// As find_dupl_all, for channels that also share the same PL/DPL code (the
// first channel's code not 0).
void find_dupl_subtone();

}  // namespace kyv
