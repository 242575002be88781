// The safe save: a file written whole or not at all.
//
// `save_file` never replaces a file the user may not write: a read-only
// file is refused and stays as it is. Otherwise it writes the whole file
// into a temporary file beside the target, gives it the old file's owner,
// group and mode, syncs it and puts it in place only when every byte is on
// the disk, so a failure never leaves a truncated file where a good one
// stood. Where that new file cannot stand for the old one (the folder takes
// no new file, the old file has other names, that is hard links, or the new
// file cannot have its owner and group, or cannot be renamed over it) the
// file is written in place: its old contents are kept in memory and in a
// copy in the user's cache folder (or, where that takes none, hidden beside
// the file) first, and put back when the writing fails part-way. A link is
// followed: the file it names is written.
//
// Before the first byte goes into a temporary file or a kept copy, its
// record is made and synced, in the cache folder or, where that takes none,
// beside the file (platform/saverecord.h), so that a save the end of the
// program cuts off is found at the next start (platform/interruptedsaves.h)
// and nothing of it stays unnamed: a save needs only the folder its file is
// in, and one whose record no place takes is refused before it writes
// anything, naming every place it tried and why. A whole save of a file
// that an earlier save was cut in, or of the copy kept of its old
// contents, removes nothing: it notes the copy for the user to choose
// (`take_saved_copies`).
//
// A save holds a lock on the file it replaces or rewrites from before it
// reads it until the new contents stand, and checks that the name still
// leads to the file it locked: a second save of the same file, in this
// program or another instance of it, waits for the first to end (at most
// `lock_wait`), or fails saying that the file cannot be saved now. On a
// file system without locks the save goes on without (platform/filelock.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace kyv {

// Writes `bytes` as the file at `path` as described at the top: false when
// the file could not be written, the old file then being as it was, with the
// reason in `error` when given: `kReadOnlyReason`, `kBusyReason`, the
// places tried for the record or the copy with their reasons (no place took
// them), or the system's own ("No space left on device", "Permission
// denied", ...). A path that names something other than a regular file is
// refused.
bool save_file(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The in-place part of `save_file`, for an existing file whose folder takes
// no new file: the file is locked, its old contents are read into memory and
// kept in a copy in the cache folder (or hidden beside the file), with its
// record (without that copy nothing is touched), then the file is
// rewritten and synced; on a failure the old contents are written back. The
// kept copy and its record are removed once they are no longer needed; they
// stay only when even writing the old contents back failed, and `error`
// then names the copy.
bool save_file_in_place(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The steps of a save, for tests that stand in a kill of the program at
// each: the temporary file half written, written, synced, renamed into
// place; in place: the kept copy half written, the file half written, the
// file written (before it is cut to the new size). "Half written" stops
// where a kill stops a write: between chunks of the file (so a file smaller
// than two chunks holds nothing then).
enum class SaveStep {
    TempHalfWritten,
    TempWritten,
    TempSynced,
    Renamed,
    CopyHalfKept,
    InPlaceHalfWritten,
    InPlaceWritten,
};
// For tests: called at each step of a save (nullptr: none).
void set_save_step_hook(std::function<void(SaveStep)> hook);

}  // namespace kyv
