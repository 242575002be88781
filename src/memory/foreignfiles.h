// Imports of memory data from files this program does not write: the memory
// file of the sibling product for scanners with 10 banks of 50 channels
// (levels V1.00 .. V1.07) and the "special" CSV file. Both replace the
// channel table. An imported file does not become the current file: the
// file name is "Untitled" afterwards, so Save asks for a name of its own.
#pragma once

#include <QString>

namespace kyv {

// The File menu's "Open KYV780 mem file": the clear-table question, a file
// dialog, then `openfile7`.
void open_780file_command();
// The File menu's "Open special": the clear-table question, a file dialog,
// then `open_spfile`.
void openspecial_command();

// Reads a sibling product's memory file. A file that is not one, or of no
// known level, is refused with a message; a file that cannot be read to the
// end of its level is reported with the reader's counters. In both cases the
// tables stay as they were. Returns whether the file was taken over.
bool openfile7(const QString& file_name);

// Reads the special file: per bank, 50 channels (tag and frequency) and 150
// trunk IDs with tags. A file that cannot be read to its end is reported and
// leaves the tables as they were. Returns whether the file was taken over.
bool open_spfile(const QString& file_name);

}  // namespace kyv
