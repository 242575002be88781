// Ctrl+Z takes back exactly the user's last change of the channels: every
// change is one undo step, whatever road it took (a key or a double-click in
// the grid, a pick in the edit bar, a menu item, a toolbar button, a pop-up
// item, a tool window, an import). A step begins before the change and ends
// after it. At its end every bank whose channels it changed keeps them as
// they stood before it as its undo copy (`keep_undo_copies`,
// memory/undocopies.h); a bank it did not change keeps the copy it had. So
// neither looking at another bank nor a command that changes nothing (Copy,
// a window closed with Cancel) takes a bank's last change out of reach.
//
// Steps nest: a command run inside another (the Delete key runs the Edit
// menu's Delete, a menu command calls the editor's) is part of it, and only
// the outermost step keeps copies. The Applies of a window the step showed
// are changes of their own (`ApplyStep`, memory/undocopies.h): the step
// keeps copies only of what changed after the last of them. The grid is committed where a step
// begins and where it ends, when it holds texts the table has not taken:
// between steps the table holds what the grid shows. Steps are taken on the bank shown when it is one of banks 1 to
// 10 or the Dummy bank.
#pragma once

namespace kyv {

class FlexGrid;

// The change begins: the channels of every bank as they stand are kept
// (by the outermost step).
void begin_undo_step(FlexGrid& grid);
// The change has ended: each bank it changed keeps the channels kept at its
// beginning as its undo copy (unless `keep_no_undo_copy` said otherwise).
void end_undo_step(FlexGrid& grid);
// The change in progress keeps no undo copy: it goes on with the change
// before it (typing on into the cell typed into), or it puts a copy back
// (Undo).
void keep_no_undo_copy();
// Whether a change is in progress.
bool undo_step_open();

// One change, from its construction to its end.
class UndoStep {
  public:
    explicit UndoStep(FlexGrid& grid) : grid_(grid) { begin_undo_step(grid_); }
    ~UndoStep() { end_undo_step(grid_); }
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

  private:
    FlexGrid& grid_;
};

}  // namespace kyv
