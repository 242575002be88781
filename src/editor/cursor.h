// How the editor moves the grid's cursor and writes the selection.
#pragma once

#include <QString>

namespace kyv {

class FlexGrid;

// Puts the cursor on (row, col) and the selection's other corner on
// (row_sel, col_sel) in one selection change, and scrolls the cursor cell
// into view. A value outside the grid changes nothing.
void select_cells(FlexGrid& grid, int row, int col, int row_sel, int col_sel);

// The cursor on (row, col) as the whole selection, scrolled into view.
void move_cursor(FlexGrid& grid, int row, int col);

// Writes `text`, a value of the cursor's column (a key's, a list's, a value
// button's), into the selected cells (the grid's repeat fill), leaving the
// grid in single-cell fill. The cells of the cursor's column take it as it
// is (their own keys or list chose it); a cell of another column of the
// same kind (the on/off columns of a block) takes what its column makes of
// it (`fill_cell_text`: only a text of its list) and keeps its value for
// anything else, so that no coded cell ever holds a text that is no code of
// its column. A column of another kind keeps its cells: the value would
// mean something else there (a tone "100.0" a step, a tone "None" a
// delay). Main grid only.
void write_selection(FlexGrid& grid, const QString& text);

// Blanks every selected cell, whatever its column (Delete, Cut, a bank
// being left), leaving the grid in single-cell fill.
void blank_selection(FlexGrid& grid);

// Writes `text` into the cells of the cursor's column in the selected rows
// only: text typed (a frequency, a tag, as it grows key by key and as it is
// entered). It means something in the column typed into alone, and would be
// another value in any other (a delay "2", a flag "On", a frequency typed as
// a tag), so the other columns of a block keep theirs; the selection stays
// as the user drew it.
void write_column(FlexGrid& grid, const QString& text);

}  // namespace kyv
