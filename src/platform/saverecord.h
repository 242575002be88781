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
// (".scan.mem.tmp-x1y2z3.save-a1b2c3"), and a list of such records names
// it, so that a start finds it: the list in the program folder
// (`beside_list`), or, where that takes no entry either, the hidden list
// beside the file (`folder_list`), which a start reads for the folders it
// knows (the last file's, the open dialog's, the backups') and an open or
// a save reads for the file's own folder. A save needs only the folder its
// file is in: it is refused only where no place takes the record, naming
// every place it tried and why (`PlacesTried`).
//
// A save makes the file, then its record, then writes the file's bytes, so
// that no such file ever stands without its record while it holds anything;
// where the file system allows, the file (and the record itself) is made
// without a name and named only once its record stands (whole), so that a
// kill never leaves a file without its record, nor a record half written.
// The record names the file by its path, inode and the time it was made,
// gives the size it is to reach and a content mark of every chunk of it,
// names the file it is for (its path, the other names of it the save knew,
// its folder, and its inode, size and times as the save found it), for a
// kept copy what that file holds at each point of its rewriting
// (`CutMarks`), and the process that wrote it. It is synced, with its
// folder, before the first byte is written.
//
// Only a file that its record proves to be the program's is ever acted on
// (`prove`): it must have the name the program gives such a file, in the
// place it makes it (`in_its_place`), be the very file the save made and
// hold the exact size with the marks of its chunks (or its first chunks,
// where a kill cut the write: the system cuts between chunks). The very
// file is its inode made at the same time; where the disk does not tell
// when files were made, its inode with the exact size and every mark. An
// inode number alone proves nothing, as the system gives a removed file's
// number to the next file it makes; a device number proves nothing either
// way, as a disk mounted again may get another. A record that gives no
// time made for a file whose disk tells it is no record of the program's,
// which would have noted it. A file in the cache folder that is not a
// record in this format is never touched.
//
// The tags of the names the file layer gives these files are declared here
// and nowhere else.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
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
// their own (which also forgets the copies saved over not yet taken).
QString keep_folder();
void set_keep_folder(const QString& folder);

// The list of the records that saves keep beside their files:
// "saverecords.lst" in the program folder.
QString beside_list();
// The list of the records kept beside the files of `folder` where the
// program folder takes no entry: hidden in that folder
// (".kyv250-saverecords.lst").
QString folder_list(const QString& folder);

namespace posix {

// A file as a save found it: device, inode, size, the time of its last
// change and the time it was made (nanoseconds; 0 where the file system
// does not tell). The device is the one the file system gives now (see
// `set_device_numbers`); it is noted, never compared across starts.
struct FileState {
    qint64 device = 0, inode = 0, size = 0, changed = 0, born = 0;
};
// The state of the open file `fd`, or of the file at `path` (a link
// followed); none when it cannot be had.
std::optional<FileState> state_of(int fd);
std::optional<FileState> state_at(const QByteArray& path);
// Whether `now` is the file `then` describes by its inode made at the same
// time. Without the time made on either side (a file system that does not
// tell it, or a record that does not give it) this proves nothing: false
// (the contents must prove it then). The device is not compared (a disk
// mounted again may get another number).
bool is_that_file(const FileState& now, const FileState& then);
// Whether `now` may be the file `then` describes: its inode, and the time
// made the same where both tell it. Enough to say what stands under a name,
// never to remove anything.
bool may_be_that_file(const FileState& now, const FileState& then);

// What a file written in place holds while it is rewritten, for knowing it
// where its disk does not tell when files were made: the new contents
// written over the old ones chunk by chunk, so that each chunk holds the
// one or the other (until the file is cut to the new size). The sizes and
// the marks of both; `join`, the mark of the chunk where the new contents
// end inside a chunk of the old ones (empty where they do not).
struct CutMarks {
    qint64 old_size = 0, new_size = 0;
    QList<QByteArray> old_marks, new_marks;
    QByteArray join;
};
CutMarks cut_marks(const QByteArray& old_bytes, const QByteArray& new_bytes);
// Whether `bytes` are what the file may hold while it is rewritten.
bool in_cut_state(const QByteArray& bytes, const CutMarks& cut);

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
    // A kept copy: what its file holds while it is rewritten; none in a
    // record that does not tell.
    std::optional<CutMarks> cut;
    // A kept copy that the user has saved a table over: it holds that table,
    // no longer the old contents of its file.
    bool saved_over = false;
    QByteArray process;  // the process that wrote the record
};

// A record for `file`, open as `fd`, that is to hold `bytes`, for the file
// `target` (`before` as the save found it; none when it was not there; its
// other names `names`), written by this process.
SaveRecord record_for(SaveRecord::Kind kind, const QByteArray& file, int fd,
                      const QByteArray& bytes, const QByteArray& target,
                      const std::optional<FileState>& before,
                      const QList<QByteArray>& names = {});

// The places a save tried for what it keeps (its record, a kept copy, the
// list entry of a record beside its file), each with the reason it took
// nothing; the first reason a place gave is kept.
struct PlacesTried {
    void add(const QByteArray& place, int error);
    void add(const QByteArray& place, const QString& why);
    bool empty() const { return places.empty(); }
    // "/home/u/.cache/kyv250: Permission denied; /srv/files: No space
    // left on device".
    QString text() const;
    std::vector<std::pair<QByteArray, QString>> places;
};

// A list of the records kept beside their files (`beside_list`, or a
// `folder_list`): each record is noted before it is made and struck off
// when it is removed. Each entry carries a mark made with the list's own
// key, so that an entry the program did not write (a line written or
// changed by hand) is known. While a `RecordList` is open it holds the
// list's lock (another instance waits, as a save waits for a file); on a
// file system without locks it goes on without.
class RecordList {
  public:
    // Opens the list at `path`, made when `make` (and it is not there);
    // `ok` tells whether it could be opened, and `error` why not. A file of
    // that name that is no such list is not used.
    RecordList(const QByteArray& path, bool make);
    // The list in the program folder.
    explicit RecordList(bool make);
    ~RecordList();
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;
    bool ok() const { return fd_ >= 0; }
    QString error() const { return error_; }
    // Whether nothing stands at the list's path (a list not made yet).
    bool missing() const { return missing_; }
    // The lines of the list that are no entry, struck entry or head that
    // the program writes, by their numbers from 1 (a line cut off at the
    // end as it was written aside).
    std::vector<int> unreadable_lines() const;
    const QByteArray& path() const { return path_; }
    // Whether this holds the list's lock (no save makes a record beside
    // its file meanwhile).
    bool held() const { return held_; }

    struct Entry {
        QByteArray record, target;
        std::optional<FileState> folder;  // the target's folder, when told
        bool marked = false;  // written by the program: its mark is the list's
    };
    // The records noted and not struck off, in the order they were noted.
    std::vector<Entry> live() const;
    // Whether the list notes `record` and has not struck it off.
    bool notes(const QByteArray& record) const;
    // Notes the record `record` of a save to `target` (whose folder
    // `folder` describes), synced; false with errno set when it could not
    // be.
    bool note(const QByteArray& record, const QByteArray& target,
              const std::optional<FileState>& folder);
    void strike(const QByteArray& record);
    // Empties the list when it notes nothing that is not struck off: the
    // program folder's is emptied, a folder's own list removed.
    void empty_when_done();

  private:
    bool append(const QByteArray& text);
    QByteArray key() const;
    QByteArray path_;
    int fd_ = -1;
    bool held_ = false;
    bool missing_ = false;
    bool own_folder_ = false;  // a folder's own list, removed when done
    QString error_;
};

// Writes `record` and syncs it and its folder: in the cache folder, or,
// where that takes none, beside the file it is for, noted in the program
// folder's list, or where that takes no entry, in the list beside the file.
// The record's name, or empty with errno set, and every place tried with
// its reason in `tried`.
QByteArray write_record(const SaveRecord& record, PlacesTried* tried = nullptr);

// Removes the record `name`, struck off the list that notes it when it
// lies beside its file (through `list` when the caller holds it open).
void forget_record(const QByteArray& name, RecordList* list = nullptr);

enum class RecordRead {
    Read,        // a whole record
    CutShort,    // a record whose writing was cut off
    Foreign,     // no record of this format: not the program's
    Damaged,     // a record of this format, whole, that cannot be read
    Unreadable,  // a file that cannot be opened or read (the reason in `why`)
};
RecordRead read_record(const QByteArray& name, SaveRecord& record, QString* why = nullptr);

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
    Unproven,  // its inode and first chunks, on a disk that does not tell
               // when files were made: too little to prove it
    Foreign,   // a record that gives no time made for a file whose disk
               // tells it: not the program's
};
// What the open file `fd` is to its `record`.
Proof prove(int fd, const SaveRecord& record);
// The same for a file `st` describes that holds `bytes`.
Proof prove(const FileState& st, const QByteArray& bytes, const SaveRecord& record);

// Whether the file `now` describes is the file the in-place save of `r`
// (a kept copy's record) was cut in: its inode made at the same time, or,
// where the time made is not told, its inode holding what the rewriting
// leaves at one of its points (`CutMarks`; read through `bytes` when
// needed). A record that gives no such marks names it by its inode.
bool is_cut_file(const FileState& now, const std::function<std::optional<QByteArray>()>& bytes,
                 const SaveRecord& r);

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
