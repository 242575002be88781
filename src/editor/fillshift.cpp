/*
 * Fills and moves grid cell texts for the editor's commands. Each command that changes cells
 * builds an `UndoStep` and a `CellWatch` before touching the grid and calls `mark_if_changed`
 * after, so its changes are one undo step and the data is marked changed only when a cell differs.
 * Fill Series checks every tag it would write with `refuse_bulk_tags` before that. `fil_defdata`
 * and the two line shifts build no step of their own; the shifts get theirs from `edit_shiftup`
 * and `edit_shiftdown`.
 */
#include "editor/fillshift.h"

#include <algorithm>
#include <vector>

#include "editor/changewatch.h"
#include "editor/cursor.h"
#include "editor/fields.h"
#include "editor/gridbank.h"
#include "editor/undostep.h"
#include "memory/bulktags.h"
#include "memory/cellcodes.h"
#include "memory/helpers.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "platform/ui.h"
#include "widgets/flexgrid.h"

namespace kyv {

std::optional<int> default_item_column(int item, Family family) {
    const auto field = default_item_field(item, family);
    if (!field) return std::nullopt;
    return column_of_field(family, *field);
}

std::optional<QString> default_item_text(int item, int value, Family family) {
    const auto code = default_item_code(item, value, family);
    if (!code) return std::nullopt;
    return item == defitem::kDelay ? delay_text(*code) : flag_text(*code);
}

void fill_down(FlexGrid& grid) {
    const UndoStep step(grid);
    const CellWatch watch(grid);
    const int row = grid.row();
    // Columns and lines run from the cursor to the selection end, so a selection whose end lies
    // above or left of the cursor runs no loop.
    for (int c = grid.col(); c <= grid.col_sel(); ++c) {
        const QString text = grid.text_matrix(row, c);
        for (int r = row + 1; r <= grid.row_sel(); ++r) grid.set_text_matrix(r, c, text);
    }
    watch.mark_if_changed();
}

std::optional<SeriesStart> series_start(const QString& tag) {
    const QString t = right_trimmed(tag);
    qsizetype digits = 0;
    // Counts at most six trailing ASCII digits: "Ch 12" gives head "Ch " and value 12; "A1234567"
    // gives head "A1" and value 234567.
    while (digits < 6 && digits < t.size() && t[t.size() - 1 - digits].isDigit() &&
           t[t.size() - 1 - digits].unicode() < 128)
        ++digits;
    if (digits == 0) return std::nullopt;
    return SeriesStart{t.left(t.size() - digits), t.right(digits).toLong()};
}

void fill_series(FlexGrid& grid) {
    constexpr int kTagColumn = 2;
    if (grid.col_sel() != grid.col() || grid.col() != kTagColumn) return;
    const auto start = series_start(grid.text());
    if (!start) return;
    const int row = grid.row();
    const int last = grid.row_sel();
    // A single-line selection, or one drawn upwards, has nothing to fill.
    if (last <= row) return;
    // Every tag of the series at once: one longer than the scanner keeps
    // stops the fill, named, before any cell changes.
    std::vector<BulkTag> tags;
    const int bank = std::clamp<int>(state().current_bank, 0, kDummyBank);
    for (int r = row + 1; r <= last; ++r)
        tags.push_back({QStringLiteral("Channel %1").arg(100 * bank + r),
                        start->head + QString::number(start->value + (r - row))});
    // This return comes before the undo step is built, so a refused series changes nothing.
    if (refuse_bulk_tags(QStringLiteral("Nothing was filled"), tags)) return;
    const UndoStep step(grid);
    const CellWatch watch(grid);
    for (int r = row + 1; r <= last; ++r)
        grid.set_text_matrix(r, kTagColumn, tags[static_cast<std::size_t>(r - row - 1)].tag);
    move_cursor(grid, last, kTagColumn);
    watch.mark_if_changed();
}

void fil_defdata(FlexGrid& grid) {
    const State& s = state();
    for (int item = 0; item <= 6; ++item) {
        if (s.default_field_enabled[static_cast<std::size_t>(item)] != 1) continue;
        // The columns and texts of the family the grid shows.
        const Family family = grid_family();
        const auto col = default_item_column(item, family);
        const auto text =
            default_item_text(item, s.default_field_value[static_cast<std::size_t>(item)], family);
        // An item is written only when its family has both a column and a text for it.
        if (col && text) grid.set_text_matrix(grid.row(), *col, *text);
    }
    // The default trunk flag only where trunking applies: the table check
    // would clear it at once.
    const Family family = grid_family();
    const int trunk = family_column(fld::kTrunk, family);
    // Nothing more is done unless the family has a trunk column, the line now shows "On" there and
    // default item 0 is enabled.
    if (trunk == 0 || grid.text_matrix(grid.row(), trunk) != QLatin1String("On") ||
        s.default_field_enabled[0] != 1)
        return;
    const QString mode = mode_code(grid.text_matrix(grid.row(), family_column(fld::kMode, family)))
                             .value_or(QString());
    const int bank = std::clamp<int>(s.current_bank, 0, kDummyBank);
    // When `trunk_flag_applies` rejects the line's frequency and mode for the bank's trunk type,
    // the flag goes back to "Off".
    if (!trunk_flag_applies(grid.text_matrix(grid.row(), family_column(fld::kFreq, family)), mode,
                            s.trunk_type[bank]))
        grid.set_text_matrix(grid.row(), trunk, QStringLiteral("Off"));
}

namespace {

// Exchanges the data cells of two lines; the cursor follows to `to`.
void swap_lines(FlexGrid& grid, int from, int to) {
    for (int c = 1; c < grid.cols(); ++c) {
        const QString a = grid.text_matrix(from, c);
        grid.set_text_matrix(from, c, grid.text_matrix(to, c));
        grid.set_text_matrix(to, c, a);
    }
    move_cursor(grid, to, 1);
}

}  // namespace

void shift_channel_up(FlexGrid& grid) {
    if (grid.row_sel() != grid.row() || grid.row() < 1) return;
    // The grid's last line has no line after it to swap with.
    if (grid.row() >= grid.rows() - 1) {
        ui().beep();
        return;
    }
    swap_lines(grid, grid.row(), grid.row() + 1);
}

void shift_channel_down(FlexGrid& grid) {
    if (grid.row_sel() != grid.row() || grid.row() <= 1) {
        ui().beep();
        return;
    }
    swap_lines(grid, grid.row(), grid.row() - 1);
}

void edit_shiftup(FlexGrid& grid) {
    const UndoStep step(grid);
    const CellWatch watch(grid);
    // With `shiftdir` 1 the two menu commands exchange their directions.
    if (cfg().shiftdir == 1) {
        shift_channel_down(grid);
    } else {
        shift_channel_up(grid);
    }
    watch.mark_if_changed();
}

void edit_shiftdown(FlexGrid& grid) {
    const UndoStep step(grid);
    const CellWatch watch(grid);
    if (cfg().shiftdir == 1) {
        shift_channel_up(grid);
    } else {
        shift_channel_down(grid);
    }
    watch.mark_if_changed();
}

}  // namespace kyv
