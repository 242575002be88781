// The main grid holds a working copy of one bank, `current_bank`, as display
// texts. `commit_bank` writes it back into the memory table as codes,
// `show_bank` draws the bank into the grid, `save_undo_bank` commits and
// keeps the bank's undo copy, and `show_empty_status` tells in the status bar
// which banks hold data.
#pragma once

#include <QString>
#include <functional>

namespace kyv {

class FlexGrid;

// Commits the grid into bank `current_bank` of the memory table. A current
// bank outside 0..10 is reported ("Create error, ...") and nothing changes.
void commit_bank(FlexGrid& grid);

// Writes one cell: field `code` (1..12, 13 the comment) of channel `row` of
// the current bank into grid row `row`, column `column`.
void show_cell(FlexGrid& grid, int code, int row, int column);

// Redraws every data cell of the grid from bank `current_bank`; the cursor
// and selection stay where they were.
void show_bank(FlexGrid& grid);

// Commits the grid, then keeps fields 1..12 of channels 1..100 of the
// current bank and their comments as its undo copy and marks the copy
// available.
void save_undo_bank(FlexGrid& grid);

// Shows `empty_status_text()` where the main window installed it (the second
// status-bar panel).
void show_empty_status();
void set_empty_status_target(std::function<void(const QString&)> target);

}  // namespace kyv
