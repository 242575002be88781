// What saves that the end of the program cut off left, as the next start
// (or the open or save of a file) finds it through their records
// (platform/saverecord.h), and the kept copies that later saves met: the
// copy of a file saved whole again, and a copy saved over. A kept copy is
// removed only when the user says so (`delete_kept_copy`).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/saverecord.h"

namespace kyv {

// What a save that the end of the program cut off left for the user, as
// the next start finds it:
// - `KeptCopy`: an in-place save was cut while it wrote the file, which may
//   hold neither the old nor the new contents whole; `copy` holds the old
//   contents. The file is known by what it is (its inode and the time it
//   was made, or where its disk does not tell that time, its inode holding
//   what the cut rewriting left), under any of its names: `now` is `Cut`
//   while it stands under `file` (and `names`, its other names that lead to
//   it), found under the names the program knows, or in their folders under
//   another name (renamed: `was` then gives the name it was saved by);
//   `Gone` or `Replaced` while it is found nowhere (nothing, or another
//   file, stands under `file`: it may have been moved or removed);
//   `ToLeftover` while it is found nowhere and `file` leads to the copy
//   itself (a link the user made to get the old table back). The copy
//   stays until the user deletes it; it is named at every start, and when
//   the file or the copy is opened, until a save writes that very file
//   whole again and the user has chosen whether to keep the copy
//   (`take_saved_copies`). A whole save of another file under its name
//   ends nothing. `saved_over`: the user has saved a table over the copy
//   since, which it holds now instead of the old contents.
// - `Unplaced`: a save was cut after its temporary file held the new
//   contents whole and before that file took the old one's place: `copy`,
//   the temporary file, holds the only copy of what was being saved, and
//   `now` says what stands under `file` (also named `names`) now
//   (`ToLeftover`: `file` leads to the temporary file itself). It is never
//   removed; it is named at every start while it is there and no other
//   file stands under `file` holding what it holds.
// - `Away`: the record of a save to `file` whose folder is not there now
//   (an unplugged stick, a share not mounted) or cannot be entered now
//   (`cannot_enter`: its rights were taken away, a share mounted with
//   others), so that what the save left cannot be looked at: the record,
//   `record`, is kept and named at every start until the folder is back
//   and it can be settled. `copy` is the kept copy of the file's old
//   contents when that is within reach.
// - `PartWritten`: a save was cut while it wrote its temporary file, or
//   the copy of the file's old contents, `copy`, before the file itself
//   was touched: `copy` holds part of what it was to hold (or nothing), on
//   a disk that does not tell when files were made, where its record
//   cannot prove it the program's (its first chunks are too little). It
//   is left as it is and named at every start until the user deletes it.
// - `Unreadable`: a record, or a list of records kept beside their files,
//   `file`, that cannot be read (`why`): what it notes cannot be looked at.
//   It is left as it is and named at every start while it is so.
struct InterruptedSave {
    enum class Kind { KeptCopy, Unplaced, Away, PartWritten, Unreadable };
    // What stands under `file` now, against what the save found there.
    enum class Now {
        Cut,         // the file the save was cut in (`KeptCopy`)
        AsBefore,    // the file as the save found it
        Changed,     // the file, changed since the save (or made since)
        Gone,        // nothing: the file was there, and is no longer
        NeverMade,   // nothing: the save was to make the file
        Replaced,    // another file (`KeptCopy`)
        ToLeftover,  // the kept copy, or the temporary file, itself
        Unknown,     // not to be seen (`Away`, `PartWritten`, `Unreadable`)
    };
    Kind kind = Kind::KeptCopy;
    Now now = Now::Cut;
    QString file;       // the file that was being written
    QStringList names;  // its other names that lead to it now
    QString copy;       // the kept copy, or the temporary file
    QString record;     // the record (`KeptCopy`, `Away`, `PartWritten`)
    // `Away`: the folder is there, but cannot be entered (or listed) now.
    bool cannot_enter = false;
    // `KeptCopy` found under a name the program did not know: the name the
    // save was made through.
    QString was;
    // The names of the file the program knows that lead to `copy` itself
    // (`KeptCopy`, `Unplaced`).
    QStringList to_leftover;
    // `KeptCopy`: the copy holds a table the user saved over it.
    bool saved_over = false;
    // `Unreadable`: why it cannot be read.
    QString why;
};

// Settles what saves left when the program ended in the middle of one and
// gives what the user is to be told of, the newest first: the records of
// the cache folder, of the program folder's list and of the lists beside
// the files of `folders` (those the caller knows). It acts only on files
// whose records prove them the program's (platform/saverecord.h); whatever
// else lies in the cache folder or beside a file stays as it is, and is not
// named. Removed on the way, without a word: a temporary file that holds
// less than the save was to write (its file was not touched) or the same
// as its file; a kept copy cut short (its file was not touched yet) or that
// another file holds whole again: the file it was kept of, or, where no
// name leads to that file any more, the file now under its name (a name
// that leads to the copy or the temporary file itself is no other file:
// what it is left with is named). A record is forgotten only once it is
// proven spent (its file was renamed into place, or is gone, or is another
// file, while its folder is there, or has been settled), or shown not to
// be the program's: one that names a file which does not hold what it
// marks, or gives no time made for a file whose disk tells it, is struck,
// and the file left alone and not named; so is a list entry that the
// program did not write (its mark is not the list's) whose record is not
// in its folder. A record whose file cannot be reached is kept. A file
// that holds its record's first chunks only, on a disk that does not tell
// when files were made, proves nothing: nothing is removed on its word,
// its record is kept, and it is named (`PartWritten`). A record or a list
// that cannot be read is named (`Unreadable`) and left. A file that no
// name the program knows leads to any more is looked for by what it is in
// the folders of those names. What a running save holds is left alone.
std::vector<InterruptedSave> settle_interrupted_saves(const QStringList& folders = {});

// What the records know of the file at `path` that is about to be opened,
// settled as a start settles (with the list beside the file): the cut
// saves whose file it is, known by what it is under whatever name it is
// opened (`is_copy` false; the save then says `Cut` with `path` as its
// file), and those whose kept copy it is (`is_copy` true). Nothing else of
// what the start would name is given.
struct KnownCut {
    InterruptedSave save;
    bool is_copy = false;
};
std::vector<KnownCut> cut_saves_of(const QString& path);

// A kept copy that a save met: the file it was kept of saved whole again
// (`FileSavedWhole`; `saved_over`: the copy holds a table the user saved
// over it, not the old contents), or the copy itself saved over for the
// first time (`CopySavedOver`, its record naming the new file from then
// on and noting that it holds a table the user saved, so that the copy
// stays the kept copy of `file`). Nothing is removed: the user is to
// choose.
struct SavedCopy {
    enum class Kind { FileSavedWhole, CopySavedOver };
    Kind kind = Kind::FileSavedWhole;
    // The file that was cut, as its name now leads to it (the name the
    // copy's record gives it, else the name it was saved by).
    QString file;
    QString copy;
    QString record;
    bool saved_over = false;
};
// The kept copies that saves met since the last call, oldest first, each
// once; the caller tells the user and asks.
std::vector<SavedCopy> take_saved_copies();

// What a cut save left that a save to `path` would write over, a link
// followed: a kept copy (`KeptCopy`, or `Away` while its file's folder
// cannot be seen), or a temporary file that holds the only copy of what
// was being saved (`Unplaced`), as the start names it. None when `path`
// leads to no such file.
std::optional<InterruptedSave> leftover_at(const QString& path);

// Deletes the kept copy `copy` with its record `record`, where the record
// proves the copy the program's (a copy already gone ends its record).
// False with the reason in `why` when it cannot be: the copy is then left
// as it is.
bool delete_kept_copy(const QString& copy, const QString& record, QString* why = nullptr);
// Lets the kept copy of the record `record` go as the user's own file: the
// record is forgotten, the copy stays and is no longer named.
void release_kept_copy(const QString& record);

namespace posix {

// After a save to `path` (absolute) has put `bytes` in its place: notes for
// `take_saved_copies` the kept copies of the file it wrote whole (the file
// `before` describes as it was before the save, holding what `old` gives,
// read only when needed; none when nothing was there, which ends nothing)
// and the kept copy it wrote over, whose record is made to name the new
// file. Records that stand for nothing on the way are forgotten.
void note_saved_copies(const std::optional<FileState>& before,
                       const std::function<std::optional<QByteArray>()>& old,
                       const QByteArray& path, const QByteArray& bytes);

// Removes a kept copy or temporary file and its record: the file first, as
// a record without its file stands for nothing.
void remove_with_record(const QByteArray& file, const QByteArray& record,
                        RecordList* list = nullptr);

}  // namespace posix

}  // namespace kyv
