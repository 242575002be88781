#include "editor/cursor.h"

#include "widgets/flexgrid.h"

namespace kyv {

void select_cells(FlexGrid& grid, int row, int col, int row_sel, int col_sel) {
    grid.set_selection(row, col, row_sel, col_sel);
    grid.scroll_to_cell(grid.row(), grid.col());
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
