// What saves that the end of the program cut off left, as the next start
// finds it in the cache folder (platform/saverecord.h), and the kept copies
// that later saves set aside because they wrote the copies' files whole.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "platform/saverecord.h"

namespace kyv {

// What a save that the end of the program cut off left for the user, as
// the next start finds it:
// - `KeptCopy`: an in-place save was cut while it wrote the file, which
//   stands under its name and may hold neither the old nor the new contents
//   whole; `copy` holds the old contents. It is named at every start until
//   a save writes that file whole again (by any of its names, or any file
//   under its name), which removes the copy and says so
//   (`take_retired_copies`), or until the user deletes it.
// - `Unplaced`: a save was cut after its temporary file held the new
//   contents whole and before that file took the old one's place: `copy`,
//   the temporary file, holds the only copy of what was being saved, and
//   `now` says what stands under `file` now. It is never removed; it is
//   named at every start while it is there and differs from `file`.
// - `Released`: a kept copy whose file is no longer there, or is another
//   file now (`now`), and which is so named once: the copy is no longer
//   offered for that name, and stays where it is until the user deletes it.
struct InterruptedSave {
    enum class Kind { KeptCopy, Unplaced, Released };
    // What stands under `file` now, against what the save found there.
    enum class Now {
        Cut,        // the file the save was cut in (`KeptCopy`)
        AsBefore,   // the file as the save found it
        Changed,    // the file, changed since the save (or made since)
        Gone,       // nothing: the file was there, and is no longer
        NeverMade,  // nothing: the save was to make the file
        Replaced,   // another file (`Released`)
    };
    Kind kind = Kind::KeptCopy;
    Now now = Now::Cut;
    QString file;  // the file that was being written
    QString copy;  // the kept copy, or the temporary file
};

// Settles what saves left when the program ended in the middle of one and
// gives what the user is to be told of, the newest first. It acts only on
// files whose records prove them the program's (platform/saverecord.h);
// whatever else lies in the cache folder or beside a file stays as it is,
// and is not named. Removed on the way, without a word: a temporary file
// that holds less than the save was to write (its file was not touched) or
// the same as its file; a kept copy cut short (its file was not touched
// yet) or that its file, or the file now under its name, holds whole; a
// record whose file is gone or is not the one it made. What a running save
// holds is left alone. The record of a `Released` copy goes, so it is named
// only once.
std::vector<InterruptedSave> settle_interrupted_saves();

// A kept copy that a save removed because it wrote the copy's file whole:
// `file` is the file as the copy's record names it, `copy` the copy.
struct RetiredCopy {
    QString file;
    QString copy;
};
// The kept copies that saves removed since the last call, oldest first; the
// caller says which they were.
std::vector<RetiredCopy> take_retired_copies();

namespace posix {

// Removes the kept copies of the file a save has just written whole, at
// `path` (absolute): the copies of that file (`before` describes it as it
// was before the save; none when nothing was there) and of any file that
// stood under its name. What was removed is kept for `take_retired_copies`.
void retire_kept_copies(const std::optional<FileState>& before, const QByteArray& path);

// Removes a kept copy and its record: the copy first, as a record without
// its copy stands for nothing.
void remove_with_record(const QByteArray& file, const QByteArray& record);

}  // namespace posix

}  // namespace kyv
