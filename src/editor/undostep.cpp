#include "editor/undostep.h"

#include <QString>
#include <memory>
#include <vector>

#include "editor/changewatch.h"
#include "editor/gridbank.h"
#include "memory/tables.h"
#include "memory/undocopies.h"
#include "widgets/flexgrid.h"

namespace kyv {

namespace {

struct OpenStep {
    int depth = 0;
    bool keeps = true;
    // The grid's data cells and the channels of every bank as the change
    // found them (the grid committed).
    std::vector<QString> cells;
    std::unique_ptr<BankChannels> before;
    // The Applies ended before it began (memory/undocopies.h).
    int applies = 0;
};

OpenStep& open_step() {
    static OpenStep step;
    return step;
}

// The bank shown is one the grid commits into.
bool committable_bank() {
    const int bank = state().current_bank;
    return bank >= 0 && bank <= kDummyBank;
}

// Whether the grid holds texts the table has not taken yet: cells changed
// since the bank was drawn or last committed, or, for a grid that shows no
// drawn bank, cells changed since `cells`. A grid just drawn from the table
// needs no commit (which would take the hidden fields of its empty channels
// from their blank cells).
bool grid_uncommitted(const FlexGrid& grid, const std::vector<QString>& cells) {
    const State& s = state();
    if (s.grid_shown_bank != s.current_bank) return grid_data_cells(grid) != cells;
    for (int r = 1; r <= 100 && r < grid.rows(); ++r) {
        for (int c = 1; c <= s.grid_cols && c < 16 && c < grid.cols(); ++c)
            if (grid.text_matrix(r, c) != s.grid_shown[r][c]) return true;
    }
    return false;
}

}  // namespace

void begin_undo_step(FlexGrid& grid) {
    OpenStep& step = open_step();
    if (step.depth++ > 0) return;
    step.keeps = committable_bank();
    if (!step.keeps) return;
    step.cells = grid_data_cells(grid);
    if (grid_uncommitted(grid, step.cells)) commit_bank(grid);
    step.before = std::make_unique<BankChannels>(bank_channels());
    step.applies = applies_kept();
}

void end_undo_step(FlexGrid& grid) {
    OpenStep& step = open_step();
    if (step.depth == 0 || --step.depth > 0) return;
    const std::unique_ptr<BankChannels> before = std::move(step.before);
    const std::vector<QString> cells = std::move(step.cells);
    step.cells.clear();
    if (!before || !committable_bank()) return;
    if (grid_uncommitted(grid, cells)) commit_bank(grid);
    if (!step.keeps) return;
    // A window's Applies inside the change kept their own copies: the
    // change keeps only what changed after the last of them.
    keep_undo_copies(step.applies != applies_kept() ? channels_after_apply() : *before);
}

void keep_no_undo_copy() {
    open_step().keeps = false;
}

bool undo_step_open() {
    return open_step().depth > 0;
}

}  // namespace kyv
