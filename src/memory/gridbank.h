// The main grid holds a working copy of one bank, `current_bank`, as display
// texts. `commit_bank` writes it back into the memory table as codes,
// `show_bank` draws the bank into the grid, `save_undo_bank` commits and
// keeps the bank's undo copy, and `show_empty_status` tells in the status bar
// which banks hold data.
#pragma once

#include <QString>
#include <functional>

#include "memory/tables.h"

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

// The channels of banks 0..10 as they stand (fields 1..12 of slots 1..100
// and their comments): taken before a command that changes banks as a whole
// without going through the grid (a read from the scanner).
struct BankChannels {
    Table3<QString, 11, 101, 13> fields;
    Table2<QString, 11, 101> comments;
};
BankChannels bank_channels();

// Every bank whose channels now differ from `before` gets `before` as its
// undo copy, marked available: Undo after such a command brings the bank
// back as it stood, not an older copy. Banks left unchanged keep theirs.
void keep_undo_copies(const BankChannels& before);

// Shows `empty_status_text()` where the main window installed it (the second
// status-bar panel).
void show_empty_status();
void set_empty_status_target(std::function<void(const QString&)> target);

}  // namespace kyv
