#include "editor/cursor.h"

#include <optional>

#include "editor/gridbank.h"
#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "widgets/flexgrid.h"

namespace kyv {

void select_cells(FlexGrid& grid, int row, int col, int row_sel, int col_sel) {
    grid.set_selection(row, col, row_sel, col_sel);
    grid.scroll_to_cell(grid.row(), grid.col());
}

void move_cursor(FlexGrid& grid, int row, int col) {
    select_cells(grid, row, col, row, col);
}

std::optional<QString> SelectedTexts::at(int row, int col) const {
    if (row < top || row > bottom || col < left || col > right) return std::nullopt;
    return texts[static_cast<std::size_t>((row - top) * (right - left + 1) + (col - left))];
}

SelectedTexts selected_texts(const FlexGrid& grid) {
    SelectedTexts out{grid.sel_top(), grid.sel_left(), grid.sel_bottom(), grid.sel_right(), {}};
    for (int r = out.top; r <= out.bottom; ++r)
        for (int c = out.left; c <= out.right; ++c) out.texts.push_back(grid.text_matrix(r, c));
    return out;
}

void write_selection(FlexGrid& grid, const QString& text, const SelectedTexts* kept) {
    grid.set_fill_style(FillStyle::Single);
    const Family family = grid_family();
    for (int c = grid.sel_left(); c <= grid.sel_right(); ++c) {
        std::optional<QString> taken = text;
        const auto field = column_field_of(family, c);
        if (c != grid.col() && field) taken = fill_cell_text(*field, text, family);
        for (int r = grid.sel_top(); r <= grid.sel_bottom(); ++r) {
            if (taken) {
                grid.set_text_matrix(r, c, *taken);
            } else if (const auto before = kept ? kept->at(r, c) : std::nullopt) {
                grid.set_text_matrix(r, c, *before);
            }
        }
    }
}

}  // namespace kyv
