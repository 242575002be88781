/*
 * Both watches take a snapshot before a command and compare it afterwards. `ChannelWatch` copies
 * the current bank's channels and comments from the shared state, and `CellWatch` copies the
 * grid's data cells. `mark_if_changed` sets `datachanged` to 1 at the first difference and never
 * clears it. Nothing is kept or compared unless the bank shown is 0..9. `CellWatch` holds a
 * reference to the grid, so the grid must outlive the watch.
 */
#include "editor/changewatch.h"

#include <algorithm>

#include "memory/tables.h"
#include "widgets/flexgrid.h"

namespace kyv {

namespace {

bool memory_bank(int bank) {
    return bank >= 0 && bank <= 9;
}

}  // namespace

std::vector<QString> grid_data_cells(const FlexGrid& grid) {
    std::vector<QString> out;
    // Skips row 0 and column 0; the `max` keeps an empty grid from asking for a negative size.
    out.reserve(static_cast<std::size_t>(std::max(0, (grid.rows() - 1) * (grid.cols() - 1))));
    for (int r = 1; r < grid.rows(); ++r) {
        for (int c = 1; c < grid.cols(); ++c) out.push_back(grid.text_matrix(r, c));
    }
    return out;
}

void mark_bank_changed() {
    if (memory_bank(state().current_bank)) state().datachanged = 1;
}

// The bank is fixed here, so a later change of `current_bank` does not alter which bank is
// compared.
ChannelWatch::ChannelWatch() : bank_(state().current_bank) {
    if (!memory_bank(bank_)) return;
    const State& s = state();
    channels_.assign(s.memdata[bank_].begin(), s.memdata[bank_].end());
    comments_.assign(s.memcomment[bank_].begin(), s.memcomment[bank_].end());
}

void ChannelWatch::mark_if_changed() const {
    if (!memory_bank(bank_)) return;
    State& s = state();
    for (std::size_t slot = 1; slot <= 100; ++slot) {
        const auto& now = s.memdata[bank_][slot];
        // Field 0 is not compared.
        for (int f = fld::kFreq; f < kFieldCount; ++f) {
            if (now[f] != channels_[slot][f]) {
                s.datachanged = 1;
                return;
            }
        }
        if (s.memcomment[bank_][slot] != comments_[slot]) {
            s.datachanged = 1;
            return;
        }
    }
}

CellWatch::CellWatch(const FlexGrid& grid) : grid_(grid) {
    if (memory_bank(state().current_bank)) cells_ = grid_data_cells(grid);
}

void CellWatch::mark_if_changed() const {
    if (!memory_bank(state().current_bank)) return;
    if (grid_data_cells(grid_) != cells_) state().datachanged = 1;
}

}  // namespace kyv
