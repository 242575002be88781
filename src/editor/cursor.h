// How the editor moves the grid's cursor and writes the selection.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace kyv {

class FlexGrid;

// Puts the cursor on (row, col) and the selection's other corner on
// (row_sel, col_sel) in one selection change, and scrolls the cursor cell
// into view. A value outside the grid changes nothing.
void select_cells(FlexGrid& grid, int row, int col, int row_sel, int col_sel);

// The cursor on (row, col) as the whole selection, scrolled into view.
void move_cursor(FlexGrid& grid, int row, int col);

// The texts of the selected cells as they stand, row by row: what the cells
// that refuse a text typed into the block go back to.
struct SelectedTexts {
    int top = 0, left = 0, bottom = -1, right = -1;
    std::vector<QString> texts;
    // The text kept for cell (row, col); no value outside the rectangle.
    std::optional<QString> at(int row, int col) const;
};
SelectedTexts selected_texts(const FlexGrid& grid);

// Writes `text` into every selected cell (the grid's repeat fill), leaving
// the grid in single-cell fill. The cells of the cursor's column take it as
// it is (their own keys or list chose it); a cell of another column takes
// what its column makes of it (`fill_cell_text`: a coded column only a text
// of its list, as its code's text) and refuses anything else, so that no
// coded cell ever holds a text that is no code of its column. A cell that
// refuses keeps what it holds, or, given `kept`, goes back to its text there:
// typing blanks every selected cell at its first key, and a cell may have
// taken the text typed so far ("1" is a delay, "1.3965" is none). Main grid
// only.
void write_selection(FlexGrid& grid, const QString& text, const SelectedTexts* kept = nullptr);

}  // namespace kyv
