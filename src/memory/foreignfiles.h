// Imports of memory data from files this program does not write: the memory
// file of the sibling product for scanners with 10 banks of 50 channels
// (levels V1.00 .. V1.07) and the "special" CSV file. Both replace the
// channel table. An imported file does not become the current file: the
// file name is "Untitled" afterwards, so Save asks for a name of its own.
#pragma once

#include <QString>

namespace kyv {

// The File menu's "Open KYV780 mem file": the clear-table question, a file
// dialog (in the folder it was last given; the import does not change that
// folder), then `openfile7`.
void open_780file_command();
// The File menu's "Open special": the clear-table question, a file dialog,
// then `open_spfile`.
void openspecial_command();

// The items of a channel record in a sibling product's memory file: the
// channel number and its twelve fields, which stand in the order of this
// program's fields 0 .. 12. The record is that product's: it has these items
// whatever fields this program's channels have. At level 7 the channel's
// comment follows them.
inline constexpr int k780ChannelItems = 13;

// Reads a sibling product's memory file. A file that is not one, or of no
// known level, is refused with a message; a file that cannot be read to the
// end of its level, or whose records do not end where they should, is
// reported with the reader's counters and the error number. A refused file
// changes nothing: the tables, the file name and the tag pick-lists stay as
// they were. Returns whether the file was taken over.
bool openfile7(const QString& file_name);

// Reads the special file: per bank, 50 channels (tag and frequency) and 150
// trunk IDs with tags, one record a line. A file that cannot be read to its
// end, or whose records do not end where they should, is reported and
// changes nothing, as above. Returns whether the file was taken over.
bool open_spfile(const QString& file_name);

}  // namespace kyv
