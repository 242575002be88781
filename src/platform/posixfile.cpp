/*
 * Wraps the POSIX calls under the file layer. Descriptors come from open_fd, with close-on-exec
 * and retried on EINTR, and Fd closes them at scope end unless release hands them on. Each path
 * that creates a file or folder (open_new, make_folders, open_unnamed) asks may_make_in first,
 * which consults the process-wide check. New names come from random_name, used at once by
 * create_unused or given later to an O_TMPFILE file by give_name.
 */
#include "platform/posixfile.h"

#include <QFile>
#include <QDir>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/fileerror.h"
#include "platform/filefaults.h"
#include "platform/folders.h"

namespace kyv::posix {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

QString reason(int code) {
    // Error code 0 has no useful system text, so the program's own access error description is
    // returned instead.
    if (code == 0) return error_description(err::kPathFileAccess);
    return QString::fromLocal8Bit(std::strerror(code));
}

QString not_a_file_text(const QString& path) {
    return QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(path));
}

std::optional<QByteArray> link_text(const QByteArray& name) {
    struct stat st;
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
    // readlink does not terminate its output and returns the byte count, so the buffer is cut to
    // n; a failed readlink after lstat found a link gives an empty text, not none.
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(name.constData(), target.data(), static_cast<size_t>(target.size()));
    if (n < 0) return QByteArray();
    target.truncate(n);
    return target;
}

void Fd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

bool Fd::close() {
    const int fd = fd_;
    // fd_ is cleared before closing, so the destructor never closes it a second time; closing
    // nothing counts as success.
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
}

int open_fd(const QByteArray& path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool write_all(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool read_all(int fd, QByteArray& out) {
    out.clear();
    if (::lseek(fd, 0, SEEK_SET) < 0) return false;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        out.append(buffer, n);
    }
}

bool sync_fd(int fd) {
    // EINVAL and EROFS mean the object cannot be synced at all, not that written data was lost.
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

void sync_folder(const QByteArray& folder) {
    Fd dir(open_fd(folder, O_RDONLY | O_DIRECTORY));
    if (dir.ok()) ::fsync(dir.get());
}

QByteArray folder_of(const QByteArray& name) {
    const qsizetype slash = name.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
}

NewFileCheck& new_file_check() {
    static NewFileCheck check;
    return check;
}

bool may_make_in(const QByteArray& folder) {
    const NewFileCheck& check = new_file_check();
    if (!check || check(QFile::decodeName(folder))) return true;
    errno = EACCES;
    return false;
}

int open_new(const QByteArray& name, int flags, mode_t mode) {
    if (!may_make_in(folder_of(name))) return -1;
    return open_fd(name, flags, mode);
}

int make_folders(const QByteArray& folder) {
    struct stat st;
    // An existing folder ends the recursion and an existing non-folder gives ENOTDIR; otherwise
    // parents are made first, and "/" (its own folder) or "." stops the climb. EEXIST from mkdir
    // is accepted, so a folder made meanwhile counts as made.
    if (::stat(folder.constData(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    const QByteArray parent = folder_of(folder);
    if (parent != folder && parent != ".") {
        if (const int why = make_folders(parent)) return why;
    }
    if (!may_make_in(parent)) return errno;
    if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST) return errno;
    return 0;
}

QByteArray random_name(const QByteArray& path, qsizetype file_start, const char* tag,
                       qsizetype spare) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = path;
    // Room for the file-name part is NAME_MAX less the tag, the six random characters and spare;
    // with NAME_MAX 255, a four-byte tag and spare 0, at most 245 bytes are kept.
    const qsizetype room =
        NAME_MAX - static_cast<qsizetype>(std::strlen(tag)) - kRandomLength - spare;
    if (path.size() - file_start > room) {
        qsizetype cut = file_start + room;
        // Not inside a character of several bytes.
        while (cut > file_start && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) --cut;
        name.truncate(cut);
    }
    name += tag;
    for (qsizetype i = 0; i < kRandomLength; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return name;
}

int create_unused(const QByteArray& path, qsizetype file_start, const char* tag, mode_t mode,
                  QByteArray& name, qsizetype spare) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = random_name(path, file_start, tag, spare);
        const int fd = open_new(name, O_RDWR | O_CREAT | O_EXCL, mode);
        // Only a taken name (EEXIST) tries another, up to 100 names; success or any other error
        // returns at once.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

int open_unnamed(const QByteArray& folder, mode_t mode) {
    // The name comes through the process's own view of its descriptors.
    if (!unnamed_files() || ::access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if (!may_make_in(folder)) return -1;
    return open_fd(folder, O_TMPFILE | O_RDWR, mode);
}

bool no_unnamed_files(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

int give_name(int fd, const QByteArray& name) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    // AT_SYMLINK_FOLLOW makes linkat follow the /proc entry to the open file itself, which gives
    // the unnamed file its first name.
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno;
}

bool ends_in_tag(const QByteArray& name, const char* tag) {
    const qsizetype tag_size = static_cast<qsizetype>(std::strlen(tag));
    const qsizetype at = name.size() - kRandomLength - tag_size;
    // at below 1 leaves no base name before the tag; after it only lowercase letters and digits,
    // the set random_name draws from, are accepted.
    if (at < 1 || name.mid(at, tag_size) != tag) return false;
    for (qsizetype i = name.size() - kRandomLength; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool read_only(const QByteArray& path, const struct stat& st) {
    // A mode without any write bit is read-only; otherwise faccessat with AT_EACCESS checks the
    // effective IDs, and only EACCES counts, so other failures do not mark the file read-only.
    if ((st.st_mode & 0222) == 0) return true;
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

QString write_refusal(const QString& path, const QByteArray& name, struct stat& st, bool& exists) {
    exists = ::stat(name.constData(), &st) == 0;
    if (!exists) return {};
    if (!S_ISREG(st.st_mode)) return not_a_file_text(path);
    if (read_only(name, st)) return QString::fromLatin1(kReadOnlyReason);
    return {};
}

int open_regular(const QByteArray& name) {
    Fd fd(open_fd(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    struct stat st;
    // O_NOFOLLOW makes a link fail to open and O_NONBLOCK keeps a FIFO from blocking the open;
    // anything not a regular file is closed again, so release gives -1.
    if (fd.ok() && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) fd.reset();
    return fd.release();
}

std::vector<QByteArray> entries_of(const QByteArray& folder) {
    std::vector<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return names;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool another_file_holds(int fd, const QByteArray& other) {
    Fd b(open_fd(other, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    struct stat sa, sb;
    if (!b.ok() || ::fstat(fd, &sa) != 0 || ::fstat(b.get(), &sb) != 0 || !S_ISREG(sb.st_mode) ||
        same_file(sa, sb) || sa.st_size != sb.st_size)
        return false;
    QByteArray bytes_a, bytes_b;
    return read_all(fd, bytes_a) && read_all(b.get(), bytes_b) && bytes_a == bytes_b;
}

bool fail_with(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

}  // namespace kyv::posix
