// The main grid holds a working copy of one bank, `current_bank`, as display
// texts. `commit_bank` writes it back into the memory table as codes,
// `show_bank` draws the bank into the grid, and `show_empty_status` tells in
// the status bar which banks hold data. The undo copies are kept by the
// editor's undo steps (editor/undostep.h).
//
// The grid's columns belong to the scanner model they were laid out for
// (`grid_model`): a commit reads them by that layout, and `show_bank` lays
// the grid out again first when the model flags have changed since (a
// transfer or a tool met another scanner), so no bank is ever shown or
// committed under the other family's columns.
//
// The code below the editor (memory files, imports, transfers) reaches the
// commit and the redraw of the main grid through the main window's hooks
// (`MainHooks::commit_bank`, `show_bank`, memory/hooks.h); the undo copies
// of whole banks are memory/undocopies.h.
#pragma once

#include "memory/tables.h"

namespace kyv {

class FlexGrid;

// The family's captions into `grid_caption`, with `grid_cols` and
// `grid_colcount`; the model becomes the grid's model.
void set_family_columns();
// Column count, header captions and default column widths from the layout
// tables into the grid.
void lay_out_columns(FlexGrid& grid);
// Whether the model differs from the one the grid was laid out for (never
// before the first layout).
bool grid_model_changed();
// The model the grid is laid out for, or the model before the first layout;
// its marks ("not available") are the ones the grid's cells show.
ScannerModel shown_model();
// The family whose columns the grid shows: its layout's, or the model's
// before the first layout. Whatever writes into the grid's cells by field
// finds the column by it.
Family grid_family();
// The grid laid out for the model: the columns here, the rest of the window
// (menu caption, title, edit-bar lists, alignment) through the main window's
// `follow_model` hook. The grid is not redrawn.
void follow_model(FlexGrid& grid);

// Commits the grid into bank `current_bank` of the memory table. Only the
// cells changed since `show_bank` drew them are written back (converted by
// the family the grid shows; a frequency as typed); every other field keeps
// its stored value, so a model change converts nothing and a value the grid
// shows in another form stays as stored. The table check, which callers run
// before a save or a transfer, gives frequencies their form and names what
// it changes, in the bank shown as in every other. The cells of a channel
// that was empty when shown (which show nothing of what it holds) are
// taken as they stand, but for its frequency, once a cell of its line was
// changed; a line nobody changed keeps what it holds. A current bank outside 0..10
// is reported ("Create error, ...") and nothing changes.
void commit_bank(FlexGrid& grid);

// Writes one cell: field `code` (a data field, or fld::kComment) of channel `row` of
// the current bank into grid row `row`, column `column`. A value the grid's
// model does not take gets the cell note "not available on the " and the
// model's name.
void show_cell(FlexGrid& grid, int code, int row, int column);

// Redraws every data cell of the grid from bank `current_bank`; the cursor
// and selection stay where they were, the cursor cell is no longer being
// edited (the next character typed starts its text anew), and for the main
// grid the edit bar shows the cursor cell's new value
// (`MainHooks::grid_redrawn`). A grid laid out for another model is laid out
// again first (`follow_model`), without a
// commit: whatever the grid held was committed by its own layout before the
// model changed.
void show_bank(FlexGrid& grid);

// Redraws the data cells of one row from the table, as `show_bank` does:
// the commit takes them as shown, not as changed.
void show_row(FlexGrid& grid, int row);

// Shows `empty_status_text()` where the main window installed it (the second
// status-bar panel, `MainHooks::set_empty_status`).
void show_empty_status();

}  // namespace kyv
