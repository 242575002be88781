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
// deletes them and names any that could not be deleted. A copy that the
// user has saved a table over, whose file is not the one that was cut any
// more, is said to be the user's file and let go.
void tell_interrupted_saves(const std::vector<InterruptedSave>& found);

// Before the file at `path` is opened: when a save was cut in that very
// file (known by what it is, under whatever name), it is named with its
// other names and the copy of its old contents, and the user may delete
// the copy (not one that a name of the user's leads to, nor one the user
// saved a table over); when it is a copy kept of such a file, that is
// named. Nothing is said otherwise.
void tell_cut_file_opened(const QString& path);

// Before a save to `path`: when `path` leads to a copy of old contents that
// KYV250 kept (and the user has not saved over yet), or to the temporary
// file that holds what a cut save was writing, it may be the only whole
// copy of that table: the user is asked whether to save over it (the box
// opens on No). True when the save may go on.
bool ask_before_saving_over_copy(const QString& path);

// After a save: the kept copies the saves since the last call met
// (`take_saved_copies`). A file saved whole again: its copy is named and the
// user chooses whether to delete it (Yes) or keep it as a file of their own
// that is named no more (No); a copy the user has saved a table over is
// named as that, left as the user's file and named no more, never offered
// for deleting. The copy itself saved over the first time: named as
// holding the saved table, unless the user was asked before the save.
void ask_about_saved_copies();

}  // namespace kyv
