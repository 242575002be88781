/*
 * Moves the grid's cursor and writes text into its selection. select_cells and move_cursor set the
 * selection and scroll; write_selection writes the cursor column as given and other columns by
 * field kind; blank_selection clears every selected cell; write_column touches only the cursor's
 * column.
 */
#include "editor/cursor.h"

#include <optional>

#include "editor/gridbank.h"
#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "widgets/flexgrid.h"

namespace kyv {

void select_cells(FlexGrid& grid, int row, int col, int row_sel, int col_sel) {
    grid.set_selection(row, col, row_sel, col_sel);
    // Scrolls to the cell the grid holds after the change, not to the arguments.
    grid.scroll_to_cell(grid.row(), grid.col());
}

void move_cursor(FlexGrid& grid, int row, int col) {
    select_cells(grid, row, col, row, col);
}

void write_selection(FlexGrid& grid, const QString& text) {
    grid.set_fill_style(FillStyle::Single);
    const Family family = grid_family();
    const auto own = column_field_of(family, grid.col());
    const auto kind_of = [](int field) { return channel_field(field).kind; };
    for (int c = grid.sel_left(); c <= grid.sel_right(); ++c) {
        std::optional<QString> taken = text;
        const auto field = column_field_of(family, c);
        // A column with no field code takes the text unchanged, like the cursor's own column.
        if (c != grid.col() && field) {
            // Only a column where the value means what it means in its own.
            taken = own && kind_of(*field) == kind_of(*own) ? fill_cell_text(*field, text, family)
                                                           : std::nullopt;
        }
        // Skips a column whose kind differs from the cursor's, or where fill_cell_text gives
        // nothing.
        if (!taken) continue;
        for (int r = grid.sel_top(); r <= grid.sel_bottom(); ++r) grid.set_text_matrix(r, c, *taken);
    }
}

void blank_selection(FlexGrid& grid) {
    // Repeat fill makes the single set_text blank the whole selection; restoring single fill keeps
    // later writes to one cell.
    grid.set_fill_style(FillStyle::Repeat);
    grid.set_text(QString());
    grid.set_fill_style(FillStyle::Single);
}

void write_column(FlexGrid& grid, const QString& text) {
    grid.set_fill_style(FillStyle::Single);
    for (int r = grid.sel_top(); r <= grid.sel_bottom(); ++r) grid.set_text_matrix(r, grid.col(), text);
}

}  // namespace kyv
