// The system calls under the file layer, for its own sources only (the
// reader, the safe save, the save records, the line writer and the log
// file): a file descriptor that closes itself, opening, reading, writing and
// syncing without being cut off by a signal, new files of unused names, the
// folder of a path, the system's reason for an error, and the check a
// folder passes before the file layer makes anything in it
// (`set_new_file_check`, platform/folders.h). Code outside the file layer
// uses the services of platform/textfile.h.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/folders.h"

namespace kyv::posix {

// A path as the system spells it.
QByteArray native(const QString& path);

// The system's reason for the error `code`; never empty and never
// "Success".
QString reason(int code);

// "<path> is not a regular file".
QString not_a_file_text(const QString& path);

// What the link at `name` holds; none when `name` is no link.
std::optional<QByteArray> link_text(const QByteArray& name);

// A file descriptor that closes itself.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1);
    // Closes the descriptor and tells whether the close went well (a
    // network file system reports a failed write only here).
    bool close();

  private:
    int fd_;
};

// open(2) with O_CLOEXEC, again when a signal interrupts it.
int open_fd(const QByteArray& path, int flags, mode_t mode = 0);

// Writes all of `data`; false with errno set when a write fails.
bool write_all(int fd, const char* data, qsizetype size);

// Reads everything of `fd` from its start into `out`.
bool read_all(int fd, QByteArray& out);

// fsync(2), where a file system that cannot sync (a pipe, a read-only
// mount) counts as synced.
bool sync_fd(int fd);
// Syncs the folder `folder` itself: the names made or changed in it stand.
void sync_folder(const QByteArray& folder);

// The folder of the path `name` ("." for a bare name).
QByteArray folder_of(const QByteArray& name);

// The check a folder passes before the file layer makes a new file or
// folder in it (`set_new_file_check`); none lets every folder.
NewFileCheck& new_file_check();

// Whether the new-file check lets `folder` take a new file or folder; sets
// errno EACCES when it does not.
bool may_make_in(const QByteArray& folder);

// Opens `name` with `flags`, which create it; -1 with errno EACCES when the
// new-file check refuses its folder.
int open_new(const QByteArray& name, int flags, mode_t mode);

// Makes the folder `folder` (a clean path) and the folders above it that
// are missing: 0, or the system's error for the first that could not be
// made.
int make_folders(const QByteArray& folder);

// The letters and digits that make a new file's name unused.
inline constexpr qsizetype kRandomLength = 6;

// A name for a new file of its own after `path` (the file name cut off at
// `file_start`): `tag` and `kRandomLength` random letters and digits added.
// A file name too long to take the additions (and `spare` more characters)
// is cut (between characters) so that the new name still fits the folder.
QByteArray random_name(const QByteArray& path, qsizetype file_start, const char* tag,
                       qsizetype spare = 0);

// Creates a new file of a `random_name` that is not in use yet; -1 with
// errno set when the folder takes none.
int create_unused(const QByteArray& path, qsizetype file_start, const char* tag, mode_t mode,
                  QByteArray& name, qsizetype spare = 0);

// A new file without a name in `folder` (O_TMPFILE), open for reading and
// writing, that gets its name (`give_name`) only once what must stand
// before it does: a kill before that leaves nothing behind. -1 with errno
// set: EACCES where the folder takes no new file (or the new-file check
// refuses it); an error for which `no_unnamed_files` holds where the file
// system makes no such file, or the system cannot name it later.
int open_unnamed(const QByteArray& folder, mode_t mode);
bool no_unnamed_files(int error);
// Gives the file `fd` that `open_unnamed` made the new name `name`: 0, or
// the error (EEXIST where the name is taken).
int give_name(int fd, const QByteArray& name);

// Whether `name` ends in `tag` and the letters and digits that
// `create_unused` puts after it.
bool ends_in_tag(const QByteArray& name, const char* tag);

// Whether the file `st` describes at `path` is one the user may not write
// (see `is_read_only_file`).
bool read_only(const QByteArray& path, const struct stat& st);

// What is at `path` (`name` as the system spells it), for a writer that
// would write over it: `st` describes it when `exists`. The reason it may
// not be written over (something other than a regular file, or a file the
// user may not write); empty when it may, or when nothing is there.
QString write_refusal(const QString& path, const QByteArray& name, struct stat& st, bool& exists);

// Opens the regular file `name` (not through a link) for reading, without
// waiting on anything; -1 when it is no such file.
int open_regular(const QByteArray& name);

// The names in `folder` ("." and ".." aside); none when it cannot be read.
std::vector<QByteArray> entries_of(const QByteArray& folder);

bool same_file(const struct stat& a, const struct stat& b);

// Whether another file than the open file `fd` stands at `other` (a link
// followed: another device or inode than `fd`'s) and holds the same bytes,
// a regular file. A name that leads to `fd`'s own file is no other file:
// it proves nothing of what `fd` holds standing anywhere else.
bool another_file_holds(int fd, const QByteArray& other);

// Sets `error` to `why` (when given) and gives false.
bool fail_with(QString* error, const QString& why);

}  // namespace kyv::posix
