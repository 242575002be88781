// The main window's commands on the whole bank shown (`current_bank`):
// the tag commands, Remove Duplicate Channels, Clear All Lockout Channels,
// Show Bank Empty Status and the two sorts. Each is one undo step
// (editor/undostep.h; Show Bank Empty Status only commits the grid), works
// on the memory table (bankrules.h) and redraws the grid; each marks the
// data changed when a memory bank changed.
#pragma once

namespace kyv {

class FlexGrid;

// Center Memory Tags / Remove Leading Spaces.
void center_tags(FlexGrid& grid);
void rem_space(FlexGrid& grid);
// Remove Duplicate Channels.
void remove_dupli(FlexGrid& grid);
// Clear All Lockout Channels.
void remove_pass(FlexGrid& grid);
// Show Bank Empty Status: the map of the banks in use in the status bar and
// a message naming the empty ones.
void emptystatus(FlexGrid& grid);

// Sort Ascending / Descending of the selected rows (cursor row to the
// selection's end row), or of the whole bank when one row is selected.
void sort_allb(FlexGrid& grid);
void sort_rangedown(FlexGrid& grid);
// 1 when the sort must not run: the user said No to the EDACS warning. 0
// when it may, or when no warning was due.
int sort_guard();

}  // namespace kyv
