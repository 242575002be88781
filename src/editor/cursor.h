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

// Writes `text` into every selected cell (the grid's repeat fill), leaving
// the grid in single-cell fill.
void write_selection(FlexGrid& grid, const QString& text);

}  // namespace kyv
