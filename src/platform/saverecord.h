// The records a save keeps in the user's cache folder, in one format for
// both kinds of file a save makes:
//
// - the temporary file that a save writes beside the file it replaces and
//   then renames over it;
// - the kept copy of a file's old contents, in the cache folder, while the
//   file is written in place.
//
// A save makes the file, then its record, then writes the file's bytes, so
// that no such file ever stands without its record while it holds anything.
// The record names the file by its path, device, inode and the time it was
// made, gives the size it is to reach and a content mark of every chunk of
// it, names the file it is for (its path, and its device, inode, size and
// times as the save found it) and the process that wrote it. It is synced, with its
// folder, before the first byte is written.
//
// Only a file that its record proves to be the program's is ever acted on
// (`prove`): the name, device and inode alone prove nothing (a file a user
// writes under the name of a removed leftover may get its inode), while the
// exact size with the marks of its chunks does, also for a file that a kill
// cut short, which the system cuts between chunks. A file in the cache
// folder that is not a record in this format is never touched.
//
// The tags of the names the file layer gives these files are declared here
// and nowhere else.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace kyv {

// A save's temporary file, beside its target: the target's name, the tag
// and six letters or digits ("scan.mem.tmp-x1y2z3").
inline constexpr char kTempTag[] = ".tmp-";
// A kept copy of old contents, in the cache folder ("scan.mem.old-x1y2z3").
inline constexpr char kCopyTag[] = ".old-";
// A record, in the cache folder: the name of the file it records, the tag
// and six letters or digits ("scan.mem.old-x1y2z3.save-a1b2c3").
inline constexpr char kRecordTag[] = ".save-";

// The folder where saves keep their records and where an in-place save
// keeps the old contents while it writes: "kyv250" in the user's cache
// folder ($XDG_CACHE_HOME, else ~/.cache). Tests point it at a folder of
// their own (which also forgets the retired copies not yet taken).
QString keep_folder();
void set_keep_folder(const QString& folder);

namespace posix {

// A file as a save found it: device, inode, size, the time of its last
// change and the time it was made (nanoseconds; 0 where the file system
// does not tell).
struct FileState {
    qint64 device = 0, inode = 0, size = 0, changed = 0, born = 0;
};
// The state of the open file `fd`, or of the file at `path` (a link
// followed); none when it cannot be had.
std::optional<FileState> state_of(int fd);
std::optional<FileState> state_at(const QByteArray& path);
// Whether `now` is the file `then` describes: its inode, made at the same
// time. An inode number alone proves nothing: the system gives a removed
// file's number to the next file it makes. The device is not compared where
// the times tell (a disk mounted again may get another number).
bool is_that_file(const FileState& now, const FileState& then);

struct SaveRecord {
    enum class Kind { Temp, Copy };
    Kind kind = Kind::Temp;
    QByteArray file;  // the temporary file or the kept copy
    FileState id;     // its device, inode and time it was made
    qint64 size = 0;  // the bytes it is to hold
    QList<QByteArray> marks;  // the content mark of each chunk of them
    QByteArray target;        // the absolute path of the file it is for
    std::optional<FileState> before;  // that file as the save found it; none: not there
    QByteArray process;               // the process that wrote the record
};

// A record for `file`, open as `fd`, that is to hold `bytes`, for the file
// `target` (`before` as the save found it; none when it was not there),
// written by this process.
SaveRecord record_for(SaveRecord::Kind kind, const QByteArray& file, int fd,
                      const QByteArray& bytes, const QByteArray& target,
                      const std::optional<FileState>& before);

// Writes `record` into the cache folder and syncs it and the folder: the
// record's name, or empty with errno set (the folder could not be made or
// takes no new file, the disk is full).
QByteArray write_record(const SaveRecord& record);

enum class RecordRead {
    Read,      // a whole record
    CutShort,  // a record whose writing was cut off
    Foreign,   // no record of this format: not the program's
};
RecordRead read_record(const QByteArray& name, SaveRecord& record);

// Whether `name` (of the cache folder) has the name of a record.
bool record_name(const QByteArray& name);

// Where a save that the step hook stops "half written" stops: at a chunk
// boundary, as a kill stops a write.
qsizetype half_point(qsizetype size);

enum class Proof {
    Whole,     // the file holds all that its record says, byte for byte
    CutShort,  // it holds the first chunks of it, or nothing: a write cut off
    None,      // it is not the file its record made
};
// What the open file `fd` is to its `record`.
Proof prove(int fd, const SaveRecord& record);

// Whether the file `fd` (its path `name`) that `record` names is held by a
// save that runs: its lock is held, or, on a file system without locks, the
// process that wrote the record still runs.
bool held_by_a_save(int fd, const QByteArray& name, const SaveRecord& record);

// Whether the paths `a` and `b` name one place: the same name in the same
// folder, the folders' links followed.
bool same_path(const QByteArray& a, const QByteArray& b);

// The lock of the cache folder itself (see platform/filelock.h): the open
// folder, -1 where it cannot be opened or is held past `lock_wait` (the
// caller then goes on without it). `held` tells whether the lock is held.
int lock_keep_folder(const QByteArray& keep, bool* held = nullptr);

}  // namespace posix

}  // namespace kyv
