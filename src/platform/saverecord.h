// The records a save keeps of what it makes, in one format for both kinds
// of file a save makes:
//
// - the temporary file that a save writes beside the file it replaces and
//   then renames over it;
// - the kept copy of a file's old contents while the file is written in
//   place: in the user's cache folder, or, where that takes none, beside
//   the file under a hidden name (".scan.mem.old-x1y2z3").
//
// A record lies in the cache folder; where that folder takes none (it is
// read-only, another user's, a file, a link that leads nowhere, or its disk
// is full) it lies beside the file the save is for, under a hidden name
// (".scan.mem.tmp-x1y2z3.save-a1b2c3"), and the list of such records in
// the program folder (`beside_list`) names it, so that the next start finds
// it. Only where neither place can take the record is the save refused.
//
// A save makes the file, then its record, then writes the file's bytes, so
// that no such file ever stands without its record while it holds anything;
// where the file system allows, the file (and the record itself) is made
// without a name and named only once its record stands (whole), so that a
// kill never leaves a file without its record, nor a record half written.
// The record names the file by its path, device, inode and the time it was
// made, gives the size it is to reach and a content mark of every chunk of
// it, names the file it is for (its path, the other names of it the save
// knew, its folder, and its device, inode, size and times as the save found
// it) and the process that wrote it. It is synced, with its folder, before
// the first byte is written.
//
// Only a file that its record proves to be the program's is ever acted on
// (`prove`): it must have the name the program gives such a file, in the
// place it makes it (`in_its_place`), be the very file the save made (its
// inode and the time it was made: an inode number alone proves nothing, as
// the system gives a removed file's number to the next file it makes, and
// without the time made nothing is proven) and hold the exact size with the
// marks of its chunks, or its first chunks where a kill cut the write (the
// system cuts between chunks). A file in the cache folder that is not a
// record in this format is never touched.
//
// The tags of the names the file layer gives these files are declared here
// and nowhere else.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace kyv {

// A save's temporary file, beside its target: the target's name, the tag
// and six letters or digits ("scan.mem.tmp-x1y2z3").
inline constexpr char kTempTag[] = ".tmp-";
// A kept copy of old contents, in the cache folder ("scan.mem.old-x1y2z3"),
// or hidden beside its file (".scan.mem.old-x1y2z3").
inline constexpr char kCopyTag[] = ".old-";
// A record: the name of the file it records, the tag and six letters or
// digits; in the cache folder "scan.mem.old-x1y2z3.save-a1b2c3", beside its
// file hidden (".scan.mem.tmp-x1y2z3.save-a1b2c3").
inline constexpr char kRecordTag[] = ".save-";

// The folder where saves keep their records and where an in-place save
// keeps the old contents while it writes: "kyv250" in the user's cache
// folder ($XDG_CACHE_HOME, else ~/.cache). Tests point it at a folder of
// their own (which also forgets the retired copies not yet taken).
QString keep_folder();
void set_keep_folder(const QString& folder);

// The list of the records that saves keep beside their files:
// "saverecords.lst" in the program folder.
QString beside_list();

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
// time. Without the time made on either side (a file system that does not
// tell it, or a record that does not give it) nothing is proven: false. The
// device is not compared (a disk mounted again may get another number).
bool is_that_file(const FileState& now, const FileState& then);
// Whether `now` may be the file `then` describes: its inode, and the time
// made the same or not told (then the device the same). Enough to name a
// file, never to remove anything.
bool may_be_that_file(const FileState& now, const FileState& then);

struct SaveRecord {
    enum class Kind { Temp, Copy };
    Kind kind = Kind::Temp;
    QByteArray file;  // the temporary file or the kept copy
    FileState id;     // its device, inode and time it was made
    qint64 size = 0;  // the bytes it is to hold
    QList<QByteArray> marks;  // the content mark of each chunk of them
    QByteArray target;        // the absolute path of the file it is for
    // The file's other names that the save knew of: the path it was saved
    // through (a link), its other names (hard links) in its folder.
    QList<QByteArray> names;
    std::optional<FileState> folder;  // the target's folder; none: not told
    std::optional<FileState> before;  // that file as the save found it; none: not there
    QByteArray process;               // the process that wrote the record
};

// A record for `file`, open as `fd`, that is to hold `bytes`, for the file
// `target` (`before` as the save found it; none when it was not there; its
// other names `names`), written by this process.
SaveRecord record_for(SaveRecord::Kind kind, const QByteArray& file, int fd,
                      const QByteArray& bytes, const QByteArray& target,
                      const std::optional<FileState>& before,
                      const QList<QByteArray>& names = {});

// The list of the records kept beside their files (`beside_list`): each
// record is noted before it is made and struck off when it is removed.
// While a `RecordList` is open it holds the list's lock (another instance
// waits, as a save waits for a file); on a file system without locks it
// goes on without.
class RecordList {
  public:
    // Opens the list, made when `make` (and it is not there); `ok` tells
    // whether it could be opened. A file of that name that is no such list
    // is not used.
    explicit RecordList(bool make);
    ~RecordList();
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;
    bool ok() const { return fd_ >= 0; }
    // Whether this holds the list's lock (no save makes a record beside
    // its file meanwhile).
    bool held() const { return held_; }

    struct Entry {
        QByteArray record, target;
        std::optional<FileState> folder;  // the target's folder, when told
    };
    // The records noted and not struck off, in the order they were noted.
    std::vector<Entry> live() const;
    // Notes the record `record` of a save to `target` (whose folder
    // `folder` describes), synced; false with errno set when it could not
    // be.
    bool note(const QByteArray& record, const QByteArray& target,
              const std::optional<FileState>& folder);
    void strike(const QByteArray& record);
    // Empties the list when it notes nothing that is not struck off.
    void empty_when_done();

  private:
    bool append(const QByteArray& text);
    QByteArray path_;
    int fd_ = -1;
    bool held_ = false;
};

// Writes `record` and syncs it and its folder: in the cache folder, or,
// where that takes none, beside the file it is for, noted in the list. The
// record's name, or empty with errno set (the cache folder's error: it
// could be made in neither place).
QByteArray write_record(const SaveRecord& record);

// Removes the record `name`, struck off the list when it lies beside its
// file (through `list` when the caller holds it open).
void forget_record(const QByteArray& name, RecordList* list = nullptr);

enum class RecordRead {
    Read,      // a whole record
    CutShort,  // a record whose writing was cut off
    Foreign,   // no record of this format: not the program's
};
RecordRead read_record(const QByteArray& name, SaveRecord& record);

// Whether `name` (of the cache folder) has the name of a record.
bool record_name(const QByteArray& name);

// Whether the record `record` (its path) and the file it names lie where
// the program makes them, with the names it gives them: the record in the
// cache folder or beside its target, a temporary file beside its target, a
// kept copy in the cache folder or hidden beside its target, named after
// the target. A record that names any other file names no file of the
// program's.
bool in_its_place(const SaveRecord& record, const QByteArray& path);

// Where a save that the step hook stops "half written" stops: at a chunk
// boundary, as a kill stops a write.
qsizetype half_point(qsizetype size);

enum class Proof {
    Whole,     // the file holds all that its record says, byte for byte
    CutShort,  // it holds the first chunks of it, or nothing: a write cut off
    Changed,   // the file the record made, changed since by someone else
    Other,     // another file: the one the record made is no longer there
    Unproven,  // the same inode, but no time made to prove it that file
};
// What the open file `fd` is to its `record`.
Proof prove(int fd, const SaveRecord& record);
// Whether the open file `fd` has the inode `record` gives and holds every
// byte it marks. Where the record gives no time made this proves nothing:
// it is enough to name the file as what may be a save's only copy of
// something, never to remove anything.
bool holds_all_it_marks(int fd, const SaveRecord& record);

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
