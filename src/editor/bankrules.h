// The table work behind the editor's line and table commands: each rule
// changes the channels of one bank of the memory table (banks 0..10, slots
// 1..`grid_rows`) and needs no window. The commands (linecommands.h,
// tablecommands.h) take the undo copy, ask their questions and redraw.
//
// A channel carries its comment along wherever a rule moves it, and takes it
// along when it is pushed out of the bank or removed.
#pragma once

#include <QString>
#include <optional>

namespace kyv {

// ---- tags

// A tag cut to 16 characters, trimmed of spaces at both ends and centred
// in 16 characters by spaces in front ((16 - length) / 2, halves to the
// even number); an empty or 16-character text stays as it is.
QString centred_tag(const QString& tag);
// A tag cut to 16 characters and, unless it is empty or 16 characters long,
// trimmed of spaces at both ends.
QString trimmed_tag(const QString& tag);
void centre_bank_tags(int bank);
void trim_bank_tags(int bank);

// ---- channels

// Every channel whose frequency text equals, character for character, that
// of a used channel in a lower slot gets the empty frequency "" and keeps
// its other fields.
void remove_duplicate_channels(int bank);
// Every locked-out channel (lockout "1") gets the frequency "Empty".
void clear_lockout_channels(int bank);

// The message of Show Bank Empty Status: the heading, a blank line, then one
// line for each bank without data.
QString bank_empty_message();

// Whether sorting `bank` calls for the EDACS warning: its trunk type is Edacs
// Wide ("6"), or Edacs Narrow ("7") while `quiet_edacs_narrow_sort` is 0, and one of its
// channels is a trunk channel.
bool edacs_sort_warning_due(int bank);

// ---- lines (a range from `row` down to `row_sel`; one drawn upwards holds
// no line)

// The data fields of the lines become "" (field 0 and the comment stay).
void clear_lines(int bank, int row, int row_sel);

// The highest slot holding a frequency among those that inserting `count`
// lines at `row` pushes out of the bank; none when nothing is lost.
std::optional<int> slot_lost_by_insert(int bank, int row, int count);
// Inserts `count` empty lines (" " fields, frequency "Empty", comment " ")
// at `row`; the lines from `row` on move down, those pushed beyond the last
// slot are gone.
void insert_empty_lines(int bank, int row, int count);

// Removes the lines `row`..`row_sel`: the lines below move up, and each line
// vacated at the end becomes blank ("" fields, frequency "Empty", comment
// " ").
void remove_lines(int bank, int row, int row_sel);

// Closes up the lines that hold a frequency from slot 1 on, in their order;
// every other line becomes blank (" " fields, frequency "Empty", comment
// " "). A channel whose frequency text is exactly "9999" comes out "Empty".
// Shows the progress bar while it works.
void remove_empty_lines(int bank);

// Puts the bank's undo copy (data fields and comments of slots
// 1..`grid_rows`) back into the memory table.
void restore_undo_copy(int bank);

}  // namespace kyv
