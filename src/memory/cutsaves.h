// What the program tells the user of saves that the end of an earlier run
// cut off (platform/interruptedsaves.h), wherever it meets them: the start
// names all of them, an open names the file it opens (before its table is
// shown) when a save was cut in it or when it is a copy kept of one, and a
// save names the copy of old contents kept of the file it wrote whole, or
// the copy it wrote over. A kept copy is removed only when the user says
// so: every warning about one offers to delete it, and "No", the answer the
// box opens on, keeps it.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/interruptedsaves.h"

namespace kyv {

// The start's message about what cut-off saves left (`found`, the newest
// first; nothing when it is empty): one thing alone in a message of its
// own, several in a list below one explanation. Where kept copies of old
// contents are among them, the message asks whether to delete them; Yes
// deletes them and names any that could not be deleted.
void tell_interrupted_saves(const std::vector<InterruptedSave>& found);

// Before the file at `path` is opened: when a save was cut in that very
// file (under any of its names), it is named with its other names and the
// copy of its old contents, and the user may delete the copy; when it is a
// copy kept of such a file, that is named. Nothing is said otherwise.
void tell_cut_file_opened(const QString& path);

// After a save: the kept copies the saves since the last call met
// (`take_saved_copies`). A file saved whole again: its copy is named and the
// user chooses whether to delete it (Yes) or keep it as a file of their own
// that is named no more (No). The copy itself saved over: named, with the
// file it stays the kept copy of.
void ask_about_saved_copies();

}  // namespace kyv
