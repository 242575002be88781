// The main window's line, clipboard and selection commands on the grid
// `memtabel` and the bank it shows (`current_bank`), and Undo.
//
// A line command works on the lines from the cursor row down to the
// selection's end row (a selection drawn upwards holds no line); the rules
// behind them are in bankrules.h. Every command that changes the bank is one
// undo step (editor/undostep.h): Ctrl+Z afterwards takes back that command,
// and nothing before it. A command marks the data changed when a memory bank
// changed. The confirmations "Are you
// sure?" (Yes/No, question icon, title " ") are skipped with the setting
// `expert` 1.
#pragma once

namespace kyv {

class FlexGrid;

// ---- selection
// Widens the selection to whole lines: columns 1..`grid_cols` of the rows
// from the cursor row to the selection's end row.
void select_lines(FlexGrid& grid);
// Every data cell of the bank, the cursor on row 1, column 1.
void select_all(FlexGrid& grid);
// Blanks every selected cell in one write (one undo step).
void clear_selection(FlexGrid& grid);

// ---- clipboard (the system clipboard's text, and the program's own format)
// Copies the selected cells as text: cells joined by TAB, lines by CR LF, no
// break after the last line; beside it the same lines with the stored codes
// of their fields (editor/cliptext.h). A single empty cell leaves the
// clipboard as it was. Commits the grid; copying is no change (the undo
// copies stay).
void copy_lines(FlexGrid& grid);
// `copy_lines`, then the selected cells blanked.
void cut_lines(FlexGrid& grid);
// Pastes lines copied in this program field by field, whatever family they
// were copied under, when the cursor stands in the column of the first
// field copied that the grid's family shows: each value goes into its own
// field of the lines from the cursor line on, a field without a column
// included. Otherwise pastes the clipboard's text from the cursor
// cell on: the selection becomes the range the text covers (cut at the last
// line and column), the text fills it (TAB to the next cell, CR LF to the
// next line), what lies beyond is dropped, and a cell its line has no field
// for keeps its text. A cell that cannot take its text (a frequency that is
// no plain number, a tag with a character a tag cannot hold, a text that
// is no entry of a coded column's list: `cell_takes_text`) stops the paste
// before anything changes, with a beep and a message naming each such
// cell, each cell judged with every character as it came (a tag with "é" is
// refused, never taken without it); characters beyond plain ASCII in text
// past the range go with the rest of it, with a beep. Otherwise
// marks the data changed, and the paste is one undo step. The lines pasted
// into then take the table's form at once: a channel the paste made gets
// what a typed frequency gets in the fields it did not bring, the lines are
// checked as a save checks them and the used ones drawn again, and a
// message names what the check changed (a pasted "146.52345" shows as
// 0146.5234 and is named now, not by the next save).
void paste_lines(FlexGrid& grid);

// ---- line commands (menu items of the main window)
// Delete: asks, then `clear_selection`.
void tab_delete(FlexGrid& grid);
// Clear Current Bank: always asks; blanks the grid, the bank's channels and
// their comments (the search ranges stay), marks the data changed.
void menucreate(FlexGrid& grid);
// Clear Selected Lines: asks; the data fields of the lines become "".
void memtab_delline(FlexGrid& grid);
// Insert Empty Line: as many empty lines at the cursor as lines are
// selected. Warns (Yes/No, critical icon, title "Warning") when a channel
// the insertion pushes out of the bank holds a frequency.
void memtab_inslin(FlexGrid& grid);
// Remove All Empty Lines: the channels with a frequency close up from line 1.
void memtab_remlines(FlexGrid& grid);
// Remove Selected Lines: asks; the lines below move up.
void memtab_shiftup(FlexGrid& grid);

// ---- undo
// Puts the bank's undo copy back and redraws, when the bank has one
// (`undo_available`): the bank as it stood before its last change, with the
// tag and trunk data that change took with its channels (a bank copy). The copy
// stays, marked as put back: the menu item waits for a new copy, the
// toolbar's Undo puts the same copy back again.
void tabundo(FlexGrid& grid);

}  // namespace kyv
