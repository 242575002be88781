// How the editor's commands mark the data changed (`datachanged` 1): when
// what the memory file keeps of the bank shown has changed, in the memory
// table or in the grid's working copy. The Dummy bank is never saved, so a
// change there marks nothing.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "memory/channelfields.h"

namespace kyv {

class FlexGrid;

// The channels (their data fields) and comments of the bank shown, kept when it
// is made; `mark_if_changed` compares them with the table.
class ChannelWatch {
  public:
    ChannelWatch();
    void mark_if_changed() const;

  private:
    int bank_;
    std::vector<std::array<QString, kFieldCount>> channels_;
    std::vector<QString> comments_;
};

// The data cells of the grid, kept when it is made; `mark_if_changed`
// compares them with the grid.
class CellWatch {
  public:
    explicit CellWatch(const FlexGrid& grid);
    void mark_if_changed() const;

  private:
    const FlexGrid& grid_;
    std::vector<QString> cells_;
};

// `datachanged` 1 when a memory bank (not the Dummy bank) is shown.
void mark_bank_changed();

// The texts of the grid's data cells, row by row.
std::vector<QString> grid_data_cells(const FlexGrid& grid);

}  // namespace kyv
