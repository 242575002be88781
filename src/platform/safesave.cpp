#include "platform/safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filefaults.h"
#include "platform/filelock.h"
#include "platform/interruptedsaves.h"
#include "platform/posixfile.h"
#include "platform/saverecord.h"

namespace kyv {

using namespace posix;

namespace {

std::function<void(SaveStep)>& save_step_hook() {
    static std::function<void(SaveStep)> hook;
    return hook;
}

void step(SaveStep s) {
    if (const auto& hook = save_step_hook()) hook(s);
}

// Writes `size` bytes to `fd` as `write_all` does, unless the write fault of
// the folder of `name` fails them first; with a step hook set, in two parts
// with `half` told after the first `first` bytes.
bool write_file_bytes(int fd, const QByteArray& name, const char* data, qsizetype size,
                      qsizetype first, SaveStep half) {
    if (const int why = write_fault_of(name)) {
        errno = why;
        return false;
    }
    if (!save_step_hook()) return write_all(fd, data, size);
    if (!write_all(fd, data, first)) return false;
    step(half);
    return write_all(fd, data + first, size - first);
}

// Writes `size` bytes over the open file `fd` (the file `name`) from its
// start, cuts it to that size and syncs it. Written over the old bytes first,
// the file needs new room on the disk only for what it grows by. Until the
// cut the file holds the new bytes and, when they are shorter, the old
// contents' tail. `steps`: the save's steps are told (not when the old
// contents go back).
bool rewrite(int fd, const QByteArray& name, const char* data, qsizetype size, bool steps) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return false;
    if (steps) {
        if (!write_file_bytes(fd, name, data, size, half_point(size),
                              SaveStep::InPlaceHalfWritten))
            return false;
        step(SaveStep::InPlaceWritten);
    } else if (!write_all(fd, data, size)) {
        return false;
    }
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0 && sync_fd(fd);
}

// Opens the existing regular file `name` for a save and takes its lock (see
// the top of the header): the file the name leads to once the lock is
// held. 0 when it is open in `fd` and `st` describes it (also where the
// file system takes no lock); ENOENT when nothing is there; EWOULDBLOCK
// when another save holds it past `lock_wait`; otherwise the system's
// error.
int open_locked(const QByteArray& name, Fd& fd, struct stat& st) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        fd.reset(open_fd(name, O_RDWR | O_NONBLOCK | O_NOCTTY));
        // A file the user may write but not read is still locked (the
        // in-place way, which reads it, then fails).
        if (!fd.ok() && errno == EACCES) fd.reset(open_fd(name, O_WRONLY | O_NONBLOCK | O_NOCTTY));
        if (!fd.ok()) return errno;
        if (::fstat(fd.get(), &st) != 0) return errno;
        if (!S_ISREG(st.st_mode)) return EISDIR;
        switch (wait_for_lock(fd.get(), name)) {
            case Lock::Busy:
                return EWOULDBLOCK;
            case Lock::None:
                // No lock on this file system: there was nothing to wait
                // for, as on a system without locks.
                return 0;
            case Lock::Held:
                break;
        }
        // The save that held it may have put another file in its place, or
        // removed it.
        struct stat now;
        if (::stat(name.constData(), &now) != 0) return errno;
        if (same_file(now, st)) return 0;
    }
    return EWOULDBLOCK;
}

// The reason for an error of `open_locked`.
QString locked_reason(int why, const QString& path) {
    if (why == EWOULDBLOCK) return QString::fromLatin1(kBusyReason);
    if (why == EISDIR) return not_a_file_text(path);
    return reason(why);
}

// Takes the lock of the new file `fd` (`name`) for as long as the returned
// copy of it stays open: another instance's start then leaves it alone.
int locked_copy(int fd, const QByteArray& name) {
    Fd lock(fd >= 0 ? ::dup(fd) : -1);
    if (lock.ok()) try_lock(lock.get(), name);
    return lock.release();
}

QByteArray absolute_of(const QByteArray& name) {
    return native(QFileInfo(QFile::decodeName(name)).absoluteFilePath());
}

// The absolute path of `name` in its folder as the folder is, the links on
// the way to it followed (the file's own name kept): what a save keeps
// names the folder so, and still finds it once the link it was reached
// through is gone. `name` as it is where its folder cannot be resolved.
QByteArray in_real_folder(const QByteArray& name) {
    const QByteArray absolute = absolute_of(name);
    char buffer[PATH_MAX];
    const qsizetype slash = absolute.lastIndexOf('/');
    if (slash < 0 || !::realpath(folder_of(absolute).constData(), buffer)) return absolute;
    QByteArray real(buffer);
    if (!real.endsWith('/')) real += '/';
    return real + absolute.mid(slash + 1);
}

// Makes the file a save writes, its temporary file or kept copy: a new file
// in the folder of `place`, named after it with `tag` (cut so that `spare`
// more characters fit). Where the file system allows, the file is made
// without a name and `named` stays false until `record_and_name` names it;
// otherwise it is made under its name, in `name`. -1 with errno set.
int new_save_file(const QByteArray& place, const char* tag, mode_t mode, qsizetype spare,
                  QByteArray& name, bool& named) {
    name.clear();
    named = false;
    const int fd = open_unnamed(folder_of(place), mode);
    if (fd >= 0 || !no_unnamed_files(errno)) return fd;
    named = true;
    return create_unused(place, place.lastIndexOf('/') + 1, tag, mode, name, spare);
}

// Makes the record `made` of the new file `fd` of `new_save_file` (its path
// and identity filled in here): for a file still without a name, the record
// first and then the name, so that no file stands without its record, and
// a kill between leaves a record of a file that is not there, which the
// next start forgets. The record's name, or empty with errno set and the
// places tried for the record in `tried`.
QByteArray record_and_name(int fd, const QByteArray& place, const char* tag, qsizetype spare,
                           SaveRecord& made, QByteArray& name, bool& named, PlacesTried& tried) {
    made.id = state_of(fd).value_or(FileState{});
    if (named) {
        made.file = absolute_of(name);
        return write_record(made, &tried);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = random_name(place, place.lastIndexOf('/') + 1, tag, spare);
        made.file = absolute_of(name);
        const QByteArray record = write_record(made, &tried);
        if (record.isEmpty()) return {};
        const int why = give_name(fd, name);
        if (why == 0) {
            named = true;
            return record;
        }
        forget_record(record);
        if (why != EEXIST) {
            errno = why;
            return {};
        }
    }
    errno = EEXIST;
    return {};
}

// The other names of the file `st` describes, at `path` (absolute), that
// its folder holds (hard links), absolute. Names in other folders are not
// looked for.
QList<QByteArray> other_names(const QByteArray& path, const struct stat& st) {
    QList<QByteArray> names;
    if (st.st_nlink <= 1) return names;
    const QByteArray folder = folder_of(path);
    const QByteArray own = path.mid(path.lastIndexOf('/') + 1);
    for (const QByteArray& name : entries_of(folder)) {
        if (name == own) continue;
        const QByteArray other = folder + '/' + name;
        struct stat ost;
        if (::lstat(other.constData(), &ost) == 0 && S_ISREG(ost.st_mode) && same_file(ost, st))
            names.append(other);
        if (names.size() + 1 >= static_cast<qsizetype>(st.st_nlink)) break;
    }
    return names;
}

// `save_file_in_place` for the file `target`, open in `file` with its lock
// held; `names`: the names it was saved through besides its own.
bool write_in_place(const QByteArray& target, Fd& file, const QByteArray& bytes, QString* error,
                    QList<QByteArray> names = {}) {
    // The old contents are kept twice before anything is touched: in
    // memory, to put them back when the writing fails, and in a copy in the
    // cache folder (or, where that takes none, hidden beside the file),
    // where they stay should the program end in the middle. The copy's
    // record names the file, by every name the save knows it by, so that
    // the next start can tell the user which file the copy belongs to and a
    // whole save of the file can tell which copies stand for it.
    QByteArray old;
    // (A file the user may write but not read was opened for writing only.)
    if (!read_all(file.get(), old))
        return fail_with(error, reason(errno == EBADF ? EACCES : errno));
    const QString keep = QDir::cleanPath(keep_folder());
    const QByteArray keep_name = native(keep);
    const QByteArray absolute = absolute_of(target);
    struct stat st;
    if (::fstat(file.get(), &st) == 0) names += other_names(absolute, st);
    const std::optional<FileState> before = state_of(file.get());
    SaveRecord made =
        record_for(SaveRecord::Kind::Copy, {}, -1, old, absolute, before, names);
    // What the file holds while it is rewritten, by which it is known
    // where its disk does not tell when files were made.
    made.cut = cut_marks(old, bytes);
    const QByteArray file_name = absolute.mid(absolute.lastIndexOf('/') + 1);
    // Every place tried for the copy and its record, with its reason, for
    // the message when none takes them.
    PlacesTried tried;
    const int keep_made = make_folders(keep_name);
    QByteArray copy_name, record;
    Fd copy, lock;
    const QByteArray in_cache = keep_name + '/' + file_name;
    for (const QByteArray& place : {in_cache, folder_of(absolute) + "/." + file_name}) {
        // A cache folder that could not be made takes no copy.
        if (place == in_cache && keep_made != 0) {
            tried.add(keep_name, keep_made);
            continue;
        }
        // Room for the record's name, which is the copy's with an addition.
        const qsizetype spare =
            static_cast<qsizetype>(std::strlen(kRecordTag)) + kRandomLength + 1;
        bool named = false;
        copy.reset(new_save_file(place, kCopyTag, 0600, spare, copy_name, named));
        if (!copy.ok()) {
            tried.add(folder_of(place), errno);
            continue;
        }
        // Held until the copy is no longer needed.
        lock.reset(locked_copy(copy.get(), place));
        record = record_and_name(copy.get(), place, kCopyTag, spare, made, copy_name, named, tried);
        if (record.isEmpty()) {
            copy.reset();
            if (named) ::unlink(copy_name.constData());
            continue;
        }
        if (!write_file_bytes(copy.get(), copy_name, old.constData(), old.size(),
                              half_point(old.size()), SaveStep::CopyHalfKept) ||
            !sync_fd(copy.get()) || !copy.close()) {
            tried.add(folder_of(copy_name), errno);
            copy.reset();
            remove_with_record(copy_name, record);
            record.clear();
            continue;
        }
        break;
    }
    if (record.isEmpty())
        return fail_with(error,
                         QStringLiteral("No copy of the old file could be kept: ") + tried.text());
    sync_folder(folder_of(copy_name));

    // (A network file system may report a failed write only at the close.)
    if (rewrite(file.get(), target, bytes.constData(), bytes.size(), true) && file.close()) {
        remove_with_record(copy_name, record);
        // Copies that saves cut off earlier kept of the file, or the copy
        // this save wrote over, are the user's to keep or delete.
        note_saved_copies(before, [&old] { return std::optional<QByteArray>(old); }, absolute,
                          bytes);
        if (error) error->clear();
        return true;
    }
    const int failure = errno;
    // The old contents go back; the disk held them before, so they fit
    // again.
    if (!file.ok()) file.reset(open_fd(target, O_RDWR | O_NONBLOCK | O_NOCTTY));
    if (file.ok() && rewrite(file.get(), target, old.constData(), old.size(), false) &&
        file.close()) {
        remove_with_record(copy_name, record);
        return fail_with(error, reason(failure));
    }
    return fail_with(error, reason(failure) + QStringLiteral("; the old file is kept as ") +
                                QDir::toNativeSeparators(QFile::decodeName(copy_name)));
}

// Follows the link at `name`, if it is one, to the path the file it names
// has, and leaves that path in `name`. False, with the reason in `why`, when
// the links run in a circle or the last one names a file that is not there
// in a folder that is not there either.
bool follow_links(QByteArray& name, QString& why) {
    bool followed = false;
    for (int hops = 0;; ++hops) {
        const std::optional<QByteArray> text = link_text(name);
        if (!text) break;
        if (hops == 40 || text->isEmpty()) {
            why = reason(hops == 40 ? ELOOP : errno);
            return false;
        }
        name = text->startsWith('/') ? *text : folder_of(name) + '/' + *text;
        followed = true;
    }
    struct stat st;
    if (followed && ::stat(name.constData(), &st) != 0 &&
        (::stat(folder_of(name).constData(), &st) != 0 || !S_ISDIR(st.st_mode))) {
        why = QStringLiteral("It is a link to %1, whose folder is not there.")
                  .arg(QDir::toNativeSeparators(QFile::decodeName(name)));
        return false;
    }
    return true;
}

// Whether a new file must stand in for the old one `st` describes: it
// cannot when other names share the file (hard links), which would keep the
// old contents, nor when the new file cannot have the old one's owner and
// group (the group's members would lose their access).
bool replace_in_place(int temp, const struct stat& st) {
    if (st.st_nlink > 1) return true;
    struct stat now;
    if (::fstat(temp, &now) != 0) return true;
    if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) &&
        ::fchown(temp, st.st_uid, st.st_gid) != 0)
        return true;
    return false;
}

}  // namespace

void set_save_step_hook(std::function<void(SaveStep)> hook) {
    save_step_hook() = std::move(hook);
}

bool save_file_in_place(const QString& path, const QByteArray& bytes, QString* error) {
    QByteArray target = native(path);
    struct stat st;
    bool exists = false;
    if (const QString why = write_refusal(path, target, st, exists); !why.isEmpty())
        return fail_with(error, why);
    // (The name it was saved by is one of its names.)
    target = in_real_folder(target);
    QList<QByteArray> names;
    if (const QByteArray through = absolute_of(native(path)); through != target)
        names.append(through);
    Fd file;
    if (const int why = open_locked(target, file, st))
        return fail_with(error, locked_reason(why, path));
    return write_in_place(target, file, bytes, error, names);
}

bool save_file(const QString& path_in, const QByteArray& bytes, QString* error) {
    // A link is followed: the file it names is the one written, and made
    // when it is not there yet.
    QByteArray target = native(path_in);
    if (QString why; !follow_links(target, why)) return fail_with(error, why);
    const QString path = QFile::decodeName(target);
    struct stat st;
    bool exists = false;
    // Renaming a new file over it would need only the folder's permission:
    // a file the user may not write is never replaced.
    if (const QString why = write_refusal(path, target, st, exists); !why.isEmpty())
        return fail_with(error, why);
    // What the save keeps names the folder as it is (see `in_real_folder`);
    // the name it was saved by is one of the file's names.
    target = in_real_folder(target);
    // The file that stands is locked until the new one stands in its place,
    // or has been written over (see the top of the header).
    Fd file;
    if (exists) {
        const int why = open_locked(target, file, st);
        if (why == ENOENT) {
            exists = false;
        } else if (why != 0) {
            return fail_with(error, locked_reason(why, path));
        }
    }
    const QByteArray absolute = absolute_of(target);
    // The name the file was saved through, when a link led to it.
    QList<QByteArray> names;
    if (const QByteArray through = absolute_of(native(path_in)); through != absolute)
        names.append(through);

    // A file with other names is written in place: a new file would keep
    // the old contents under them.
    if (exists && st.st_nlink > 1) return write_in_place(target, file, bytes, error, names);
    // The record is ready before the temporary file is made, so that a file
    // that must be made under its name (where the file system makes no
    // file without one) stands without its record for as short a time as
    // can be.
    const std::optional<FileState> before = exists ? state_of(file.get()) : std::nullopt;
    SaveRecord made =
        record_for(SaveRecord::Kind::Temp, {}, -1, bytes, absolute, before, names);
    QByteArray temp_name;
    bool named = false;
    Fd temp(new_save_file(target, kTempTag, 0666, 0, temp_name, named));
    // Held until the new file stands in its place.
    const Fd lock(locked_copy(temp.get(), target));
    if (!temp.ok()) {
        const int why = errno;
        // Only a folder that refuses new files leaves the in-place way open.
        if (exists && (why == EACCES || why == EPERM))
            return write_in_place(target, file, bytes, error, names);
        return fail_with(error, reason(why));
    }
    if (exists) {
        if (replace_in_place(temp.get(), st)) {
            temp.reset();
            if (named) ::unlink(temp_name.constData());
            return write_in_place(target, file, bytes, error, names);
        }
        ::fchmod(temp.get(), st.st_mode & 07777);
    }
    // The record goes before the first byte: a temporary file is only ever
    // acted on as a leftover when its record proves it the program's, and
    // one that may hold the only copy of the save is always named. Without
    // a record nothing is written.
    PlacesTried tried;
    const QByteArray record =
        record_and_name(temp.get(), target, kTempTag, 0, made, temp_name, named, tried);
    if (record.isEmpty()) {
        temp.reset();
        if (named) ::unlink(temp_name.constData());
        return fail_with(error,
                         QStringLiteral("No record of the save could be kept: ") + tried.text());
    }
    const auto drop_temp = [&] {
        temp.reset();
        remove_with_record(temp_name, record);
    };
    bool written = write_file_bytes(temp.get(), temp_name, bytes.constData(), bytes.size(),
                                    half_point(bytes.size()), SaveStep::TempHalfWritten);
    if (written) {
        step(SaveStep::TempWritten);
        written = sync_fd(temp.get());
    }
    if (written) {
        step(SaveStep::TempSynced);
        written = temp.close();
    }
    if (!written) {
        const int why = errno;
        drop_temp();
        return fail_with(error, reason(why));
    }
    if (::rename(temp_name.constData(), target.constData()) != 0) {
        const int why = errno;
        drop_temp();
        if (!exists) return fail_with(error, reason(why));
        // Some file systems do not let a file be renamed over another.
        return write_in_place(target, file, bytes, error, names);
    }
    step(SaveStep::Renamed);
    forget_record(record);
    sync_folder(folder_of(target));
    // (The old file is still open: what it held is read only where a kept
    // copy's record needs it to know the file.)
    note_saved_copies(
        before,
        [&file]() -> std::optional<QByteArray> {
            QByteArray held;
            if (!file.ok() || !read_all(file.get(), held)) return std::nullopt;
            return held;
        },
        absolute, bytes);
    if (error) error->clear();
    return true;
}

}  // namespace kyv
