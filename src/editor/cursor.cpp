#include "editor/cursor.h"

#include "platform/flexgrid.h"

namespace kyv {

void select_cells(FlexGrid& grid, int row, int col, int row_sel, int col_sel) {
    // Setting the cursor collapses the selection; a cursor that stays where
    // it is is left alone, so that only the corner moves.
    if (grid.row() != row || grid.col() != col) {
        grid.set_row(row);
        grid.set_col(col);
    }
    grid.set_row_sel(row_sel);
    grid.set_col_sel(col_sel);
    if (grid.row() >= 1 && grid.col() >= 1)
        grid.scrollTo(grid.model()->index(grid.row() - 1, grid.col() - 1));
}

void move_cursor(FlexGrid& grid, int row, int col) {
    select_cells(grid, row, col, row, col);
}

void write_selection(FlexGrid& grid, const QString& text) {
    grid.set_fill_style(FillStyle::Repeat);
    grid.set_text(text);
    grid.set_fill_style(FillStyle::Single);
}

}  // namespace kyv
