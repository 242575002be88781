// What saves that the end of the program cut off left, as the next start
// finds it through their records (platform/saverecord.h), and the kept
// copies that later saves set aside because they wrote the copies' files
// whole.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/saverecord.h"

namespace kyv {

// What a save that the end of the program cut off left for the user, as
// the next start finds it:
// - `KeptCopy`: an in-place save was cut while it wrote the file, which may
//   hold neither the old nor the new contents whole; `copy` holds the old
//   contents. The file is known by what it is (its inode and the time it
//   was made), under any of its names: `now` is `Cut` while it stands under
//   `file` (and `names`, its other names the program knows that lead to it),
//   `Gone` or `Replaced` while none of its names leads to it (nothing, or
//   another file, stands under `file`: it may have been moved or removed).
//   It is named at every start until a save writes that very file whole
//   again, which removes the copy and says so (`take_retired_copies`), or
//   until the user deletes the copy. A whole save of another file under its
//   name ends nothing. Where the file system does not tell when files were
//   made, no save can prove the file whole, nor the copy the program's
//   (`until_deleted`): the copy is named until the user deletes it.
// - `Unplaced`: a save was cut after its temporary file held the new
//   contents whole and before that file took the old one's place: `copy`,
//   the temporary file, holds the only copy of what was being saved, and
//   `now` says what stands under `file` (also named `names`) now. It is
//   never removed; it is named at every start while it is there and differs
//   from `file`.
// - `Away`: the record of a save to `file` whose folder is not there now
//   (an unplugged stick, a share not mounted), so that what the save left
//   cannot be looked at: the record, `record`, is kept and named at every
//   start until the folder is back and it can be settled. `copy` is the kept
//   copy of the file's old contents when that is within reach.
struct InterruptedSave {
    enum class Kind { KeptCopy, Unplaced, Away };
    // What stands under `file` now, against what the save found there.
    enum class Now {
        Cut,        // the file the save was cut in (`KeptCopy`)
        AsBefore,   // the file as the save found it
        Changed,    // the file, changed since the save (or made since)
        Gone,       // nothing: the file was there, and is no longer
        NeverMade,  // nothing: the save was to make the file
        Replaced,   // another file (`KeptCopy`)
        Unknown,    // not to be seen (`Away`)
    };
    Kind kind = Kind::KeptCopy;
    Now now = Now::Cut;
    QString file;       // the file that was being written
    QStringList names;  // its other names that lead to it now
    QString copy;       // the kept copy, or the temporary file
    QString record;     // the record (`Away`)
    // `KeptCopy`: no save can prove that very file whole again (its file
    // system, or the copy's, does not tell when files were made), so the
    // copy stays until the user deletes it.
    bool until_deleted = false;
};

// Settles what saves left when the program ended in the middle of one and
// gives what the user is to be told of, the newest first. It acts only on
// files whose records prove them the program's (platform/saverecord.h);
// whatever else lies in the cache folder or beside a file stays as it is,
// and is not named. Removed on the way, without a word: a temporary file
// that holds less than the save was to write (its file was not touched) or
// the same as its file; a kept copy cut short (its file was not touched
// yet) or that its file holds whole again (or, where no name leads to its
// file any more, the file now under its name). A record is forgotten only
// once it is proven spent: its file was renamed into place, or is gone (or
// is another file) while its folder is there, or has been settled; a record
// whose file cannot be reached is kept. A record that gives no time its
// file was made proves nothing: nothing is removed on its word, and its
// record is kept; where the file holds every byte the record marks, it is
// named all the same (it may hold the only copy of something). What a
// running save holds is left alone.
std::vector<InterruptedSave> settle_interrupted_saves();

// A kept copy that a save removed because it wrote the copy's file whole:
// `file` is the file as its name now leads to it (the name the copy's
// record gives it, else the name it was saved by), `copy` the copy.
struct RetiredCopy {
    QString file;
    QString copy;
};
// The kept copies that saves removed since the last call, oldest first; the
// caller says which they were.
std::vector<RetiredCopy> take_retired_copies();

namespace posix {

// Removes the kept copies of the file a save has just written whole (or put
// a whole file in the place of, where it had no other name), saved by the
// name `path` (absolute): the copies whose cut file is the file `before`
// describes, as it was before the save (none when nothing was there, which
// ends nothing). What was removed is kept for `take_retired_copies`.
void retire_kept_copies(const std::optional<FileState>& before, const QByteArray& path);

// Removes a kept copy or temporary file and its record: the file first, as
// a record without its file stands for nothing.
void remove_with_record(const QByteArray& file, const QByteArray& record,
                        RecordList* list = nullptr);

}  // namespace posix

}  // namespace kyv
