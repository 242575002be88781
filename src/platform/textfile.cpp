#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kyv {

QString error_description(int number) {
    switch (number) {
        case err::kInvalidCall:
            return QStringLiteral("Invalid procedure call or argument");
        case err::kOverflow:
            return QStringLiteral("Overflow");
        case err::kSubscript:
            return QStringLiteral("Subscript out of range");
        case err::kTypeMismatch:
            return QStringLiteral("Type mismatch");
        case err::kBadFileName:
            return QStringLiteral("Bad file name or number");
        case err::kFileNotFound:
            return QStringLiteral("File not found");
        case err::kFileAlreadyOpen:
            return QStringLiteral("File already open");
        case err::kDiskFull:
            return QStringLiteral("Disk full");
        case err::kInputPastEnd:
            return QStringLiteral("Input past end of file");
        case err::kPermissionDenied:
            return QStringLiteral("Permission denied");
        case err::kPathFileAccess:
            return QStringLiteral("Path/File access error");
        case err::kPathNotFound:
            return QStringLiteral("Path not found");
        default:
            return QStringLiteral("Application-defined or object-defined error");
    }
}

// ---------------------------------------------------------------- code page

namespace {

// Characters of the bytes 0x80..0x9F; 0 marks the five bytes the code page
// leaves undefined, which stand for the character of their own number.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char encode_char(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    if (c < 0xA0) return kHigh[c - 0x80] == 0 ? static_cast<char>(c) : '?';
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

namespace {

// The text of every single byte, made once. Items of one character ("0",
// "1", a flag) are most of what the memory files hold; handing out a shared
// copy of these saves an allocation for each of them.
// Made apart from the decoder, whose frame then holds no text of its own.
[[gnu::noinline]] const std::array<QString, 256>* make_single_byte_texts() {
    auto* t = new std::array<QString, 256>;
    for (int b = 0; b < 256; ++b) {
        const char16_t c = b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0 ? kHigh[b - 0x80]
                                                                         : static_cast<char16_t>(b);
        (*t)[b] = QString(QChar(c));
    }
    return t;
}

const QString& single_byte_text(unsigned char byte) {
    static const auto* const texts = make_single_byte_texts();
    return (*texts)[byte];
}

// Writes `text` in the code page to `out`, which has room for text.size()
// bytes. (Out of line, as the decoder is: see `decode_8bit`.)
[[gnu::noinline]] void encode_to(const QString& text, char* out) {
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Four characters at a time where all of them are ASCII: most text
        // is.
        for (; i + 4 <= size; i += 4) {
            std::uint64_t word;
            std::memcpy(&word, in + i, 8);
            if (word & 0xFF80FF80FF80FF80ULL) {
                for (int k = 0; k < 4; ++k) out[i + k] = encode_char(in[i + k]);
            } else {
                out[i] = static_cast<char>(word);
                out[i + 1] = static_cast<char>(word >> 16);
                out[i + 2] = static_cast<char>(word >> 32);
                out[i + 3] = static_cast<char>(word >> 48);
            }
        }
    }
    for (; i < size; ++i) out[i] = encode_char(in[i]);
}

// Text holding bytes 0x80..0x9F, made apart from `decode_8bit`, whose frame
// then holds no text of its own.
[[gnu::noinline]] QString decode_with_high_bytes(const char* data, qsizetype size) {
    QString out(size, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        o[i] = b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0 ? kHigh[b - 0x80] : b;
    }
    return out;
}

}  // namespace

// Out of line: the fuzzers' coverage leaves the code page's byte loops out
// (fuzz/coverage_ignore.txt), as they take no decision of a file's structure.
[[gnu::noinline]] QString decode_8bit(const char* data, qsizetype size) {
    if (size == 1) return single_byte_text(static_cast<unsigned char>(data[0]));
    // Eight bytes at a time while none has its high bit set: most text is
    // plain ASCII.
    qsizetype first = 0;
    for (; first + 8 <= size; first += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + first, 8);
        if (word & 0x8080808080808080ULL) break;
    }
    while (first < size && (static_cast<unsigned char>(data[first]) < 0x80 ||
                            static_cast<unsigned char>(data[first]) >= 0xA0))
        ++first;
    if (first == size) return QString::fromLatin1(data, size);
    return decode_with_high_bytes(data, size);
}

QByteArray encode_8bit(const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    encode_to(text, out.data());
    return out;
}

// ---------------------------------------------------------------- files

namespace {

// The tag of the note beside a kept copy (see `write_in_place`).
constexpr const char kNoteTag[] = ".path";
// The tags of a kept copy, of a save's temporary file and of its record,
// each followed by `kRandomLength` letters and digits. What the start
// removes it knows by the notes and records of the cache folder, never by
// these names alone.
constexpr const char kCopyTag[] = ".old-";
constexpr const char kTempTag[] = ".tmp-";
constexpr const char kRecordTag[] = ".save-";
// The name of the file that tells whether a folder takes new files, where
// the file system cannot make a file without a name.
constexpr const char kProbeBase[] = ".kyv250-";
constexpr const char kProbeTag[] = "probe-";

// The letters and digits that make a new file's name unused.
constexpr qsizetype kRandomLength = 6;

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// The system's reason for `code`; never empty and never "Success".
QString reason(int code) {
    if (code == 0) return error_description(err::kPathFileAccess);
    return QString::fromLocal8Bit(std::strerror(code));
}

QString not_a_file_text(const QString& path) {
    return QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(path));
}

// What the link at `name` holds, none when `name` is no link.
std::optional<QByteArray> link_text(const QByteArray& name) {
    struct stat st;
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(name.constData(), target.data(), static_cast<size_t>(target.size()));
    if (n < 0) return QByteArray();
    target.truncate(n);
    return target;
}

QString broken_link_text(const QByteArray& target) {
    return QStringLiteral("It is a link to %1, which is not there.")
        .arg(QDir::toNativeSeparators(QFile::decodeName(target)));
}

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
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes the descriptor and tells whether the close went well (a
    // network file system reports a failed write only here).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int fd_;
};

int open_fd(const QByteArray& path, int flags, mode_t mode = 0) {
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

bool sync_fd(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

NewFileCheck& new_file_check() {
    static NewFileCheck check;
    return check;
}

QString& keep_folder_override() {
    static QString folder;
    return folder;
}

// The folder of the path `name` ("." for a bare name).
QByteArray folder_of(const QByteArray& name) {
    const qsizetype slash = name.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
}

// Whether the new-file check lets `folder` take a new file or folder; sets
// errno EACCES when it does not.
bool may_make_in(const QByteArray& folder) {
    const NewFileCheck& check = new_file_check();
    if (!check || check(QFile::decodeName(folder))) return true;
    errno = EACCES;
    return false;
}

// Opens `name` with `flags`, which create it; -1 with errno EACCES when the
// new-file check refuses its folder.
int open_new(const QByteArray& name, int flags, mode_t mode) {
    if (!may_make_in(folder_of(name))) return -1;
    return open_fd(name, flags, mode);
}

// Makes the folder `folder` (a clean path) and the folders above it that are
// missing: 0, or the system's error for the first that could not be made.
int make_folders(const QByteArray& folder) {
    struct stat st;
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

// Creates a new file of its own named after `path` (the file name cut off
// at `file_start`) with `tag` and a few characters that make the name
// unused; -1 with errno set when the folder takes none. A file name too long
// to take the additions (and `spare` more characters) is cut (between
// characters) so that the new name still fits the folder.
int create_unused(const QByteArray& path, qsizetype file_start, const char* tag, mode_t mode,
                  QByteArray& name, qsizetype spare = 0) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray base = path;
    const qsizetype room =
        NAME_MAX - static_cast<qsizetype>(std::strlen(tag)) - kRandomLength - spare;
    if (path.size() - file_start > room) {
        qsizetype cut = file_start + room;
        // Not inside a character of several bytes.
        while (cut > file_start && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) --cut;
        base.truncate(cut);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = base + tag;
        for (qsizetype i = 0; i < kRandomLength; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        const int fd = open_new(name, O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A new file of its own beside `path` (see `create_unused`).
int create_beside(const QByteArray& path, const char* tag, QByteArray& name) {
    return create_unused(path, path.lastIndexOf('/') + 1, tag, 0666, name);
}

// Whether the file `st` describes at `path` is one the user may not write
// (see `is_read_only_file`).
bool read_only(const QByteArray& path, const struct stat& st) {
    if ((st.st_mode & 0222) == 0) return true;
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// What is at `path` (`name` as the system spells it), for a writer that
// would write over it: `st` describes it when `exists`. The reason it may
// not be written over (something other than a regular file, or a file the
// user may not write); empty when it may, or when nothing is there.
QString write_refusal(const QString& path, const QByteArray& name, struct stat& st, bool& exists) {
    exists = ::stat(name.constData(), &st) == 0;
    if (!exists) return {};
    if (!S_ISREG(st.st_mode)) return not_a_file_text(path);
    if (read_only(name, st)) return QString::fromLatin1(kReadOnlyReason);
    return {};
}

// Reads everything of `fd` from its start into `out`.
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

void sync_folder(const QByteArray& folder) {
    Fd dir(open_fd(folder, O_RDONLY | O_DIRECTORY));
    if (dir.ok()) ::fsync(dir.get());
}

void sync_folder_of(const QByteArray& path) {
    sync_folder(folder_of(path));
}

bool fail_with(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

QString size_text(qint64 bytes) {
    constexpr qint64 kKb = 1024, kMb = 1024 * 1024;
    if (bytes >= kMb && bytes % kMb == 0) return QStringLiteral("%1 MB").arg(bytes / kMb);
    if (bytes >= kKb && bytes % kKb == 0) return QStringLiteral("%1 KB").arg(bytes / kKb);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString too_large_message(const QString& path, qint64 limit) {
    return QStringLiteral("The file is too large: %1\r\nA file of this kind is read up to %2.")
        .arg(QDir::toNativeSeparators(path), size_text(limit));
}

namespace {

// `read_file`, or none for a missing file when `missing_ok` (a reader that
// often finds no file, such as the settings stores on a first start, is
// spared the exception).
std::optional<QByteArray> read_file_or_none(const QString& path, qint64 limit, bool missing_ok) {
    const QByteArray name = native(path);
    struct stat st;
    // Where nothing at all is there, not even a link, the file is missing:
    // one look tells. That look also serves for anything but a link, which
    // is followed.
    bool there;
    if (::lstat(name.constData(), &st) != 0) {
        const int why = errno;
        if (why == ENOENT || why == ENOTDIR) {
            if (missing_ok) return std::nullopt;
            throw FileError(err::kFileNotFound, reason(why));
        }
        there = ::stat(name.constData(), &st) == 0;
    } else {
        there = !S_ISLNK(st.st_mode) || ::stat(name.constData(), &st) == 0;
    }
    // A device is not even opened: opening a serial port can already reset
    // what hangs on it.
    if (there && !S_ISREG(st.st_mode))
        throw FileError(FileError::Refusal::NotAFile, not_a_file_text(path));
    // Where nothing is there to open, the opening would only fail the same
    // way. Otherwise opened without waiting, so a pipe put there meanwhile
    // does not hold the program; what was opened is checked again.
    const bool nothing = !there && (errno == ENOENT || errno == ENOTDIR);
    Fd fd(nothing ? -1 : open_fd(name, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!fd.ok()) {
        if (errno == ENOENT || errno == ENOTDIR) {
            // A link whose file is not there is not a missing file: it is
            // the user's, and says where the file should be.
            const int why = errno;
            if (const auto target = link_text(name))
                throw FileError(FileError::Refusal::BrokenLink, broken_link_text(*target));
            if (missing_ok) return std::nullopt;
            throw FileError(err::kFileNotFound, reason(why));
        }
        if (errno == ENXIO || errno == ENODEV || errno == EISDIR)
            throw FileError(FileError::Refusal::NotAFile, not_a_file_text(path));
        // The system's reason ("Permission denied") tells the user more than
        // the number does.
        throw FileError(err::kPathFileAccess, reason(errno));
    }
    if (::fstat(fd.get(), &st) != 0) throw FileError(err::kPathFileAccess, reason(errno));
    if (!S_ISREG(st.st_mode)) throw FileError(FileError::Refusal::NotAFile, not_a_file_text(path));
    if (st.st_size > limit)
        throw FileError(FileError::Refusal::TooLarge, too_large_message(path, limit));
    // One byte more than the bound tells a file that grew meanwhile.
    QByteArray data(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == data.size()) {
            if (got > limit)
                throw FileError(FileError::Refusal::TooLarge, too_large_message(path, limit));
            data.resize(std::min<qsizetype>(2 * got + 4096, limit + 1));
        }
        const ssize_t n =
            ::read(fd.get(), data.data() + got, static_cast<size_t>(data.size() - got));
        if (n < 0) {
            if (errno == EINTR) continue;
            // A file that opens but cannot be read ("Input/output error").
            throw FileError(err::kPathFileAccess, reason(errno));
        }
        if (n == 0) break;
        got += n;
    }
    if (got > limit) throw FileError(FileError::Refusal::TooLarge, too_large_message(path, limit));
    data.truncate(got);
    return data;
}

}  // namespace

QByteArray read_file(const QString& path, qint64 limit) {
    return *read_file_or_none(path, limit, false);
}

std::optional<QByteArray> read_file_if_there(const QString& path, qint64 limit) {
    return read_file_or_none(path, limit, true);
}

bool is_read_only_file(const QString& path) {
    const QByteArray name = native(path);
    struct stat st;
    return ::stat(name.constData(), &st) == 0 && read_only(name, st);
}

QString keep_folder() {
    if (!keep_folder_override().isEmpty()) return keep_folder_override();
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/kyv250");
}

void set_keep_folder(const QString& folder) {
    keep_folder_override() = folder;
}

void set_new_file_check(NewFileCheck check) {
    new_file_check() = std::move(check);
}

QString make_folder(const QString& folder) {
    const int why = make_folders(native(QDir::cleanPath(folder)));
    return why == 0 ? QString() : reason(why);
}

QString folder_refusal(const QString& folder, bool* missing) {
    struct stat st;
    const bool there = ::stat(native(QDir::cleanPath(folder)).constData(), &st) == 0;
    const int why = there ? (S_ISDIR(st.st_mode) ? 0 : ENOTDIR) : errno;
    if (missing) *missing = why == ENOENT;
    return why == 0 ? QString() : reason(why);
}

QString new_file_refusal(const QString& folder) {
    const QByteArray name = native(QDir::cleanPath(folder));
    if (const QString why = folder_refusal(folder); !why.isEmpty()) return why;
    // The one sure answer is a file made (and removed again): permissions,
    // a file system mounted read-only and access rules all have their say.
    // A file without a name leaves nothing behind, whatever happens next.
    if (!may_make_in(name)) return reason(errno);
    Fd unnamed(open_fd(name, O_TMPFILE | O_WRONLY, 0600));
    if (unnamed.ok()) return {};
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return reason(errno);
    QByteArray probe;
    Fd fd(create_unused(name + '/' + kProbeBase, name.size() + 1, kProbeTag, 0600, probe));
    if (!fd.ok()) return reason(errno);
    fd.reset();
    ::unlink(probe.constData());
    return {};
}

void ignore_file_size_signal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

namespace {

std::function<void(SaveStep)>& save_step_hook() {
    static std::function<void(SaveStep)> hook;
    return hook;
}

WriteFault& write_fault() {
    static WriteFault fault;
    return fault;
}

int& lock_wait_override() {
    static int ms = -1;
    return ms;
}

std::vector<RetiredCopy>& retired_copies() {
    static std::vector<RetiredCopy> retired;
    return retired;
}

void step(SaveStep s) {
    if (const auto& hook = save_step_hook()) hook(s);
}

// Writes `size` bytes to `fd` as `write_all` does, unless the write fault of
// the folder of `name` fails them first; with a step hook set, in two halves
// with `half` between them.
bool write_file_bytes(int fd, const QByteArray& name, const char* data, qsizetype size,
                      SaveStep half) {
    if (const WriteFault& fault = write_fault()) {
        if (const int why = fault(QFile::decodeName(folder_of(name)))) {
            errno = why;
            return false;
        }
    }
    if (!save_step_hook()) return write_all(fd, data, size);
    const qsizetype first = size / 2;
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
        if (!write_file_bytes(fd, name, data, size, SaveStep::InPlaceHalfWritten)) return false;
        step(SaveStep::InPlaceWritten);
    } else if (!write_all(fd, data, size)) {
        return false;
    }
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0 && sync_fd(fd);
}

// Opens the regular file `name` (not through a link) for reading, without
// waiting on anything; -1 when it is no such file.
int open_regular(const QByteArray& name) {
    Fd fd(open_fd(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    struct stat st;
    if (fd.ok() && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) fd.reset();
    return fd.release();
}

// Takes the lock a save holds on its temporary file or kept copy while it
// works: another instance of the program that starts meanwhile sees the
// lock and leaves the file alone. False when another holds it.
bool take_lock(int fd) {
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

// Takes the lock of `fd`, waiting up to `lock_wait` for a save that holds
// it; false when it is still held then. The wait is for another process,
// so it counts real time (not the clock service's, which a test may hold
// still) and runs no events: a save is never re-entered.
bool wait_for_lock(int fd) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(lock_wait());
    for (;;) {
        if (take_lock(fd)) return true;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) return false;
        ::usleep(5000);
    }
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the existing regular file `name` for a save and takes its lock (see
// the top of the header): the file the name leads to once the lock is
// held. 0 when it is open in `fd` and `st` describes it; ENOENT when nothing
// is there; EWOULDBLOCK when another save holds it past `lock_wait`;
// otherwise the system's error.
int open_locked(const QByteArray& name, Fd& fd, struct stat& st) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        fd.reset(open_fd(name, O_RDWR | O_NONBLOCK | O_NOCTTY));
        // A file the user may write but not read is still locked (the
        // in-place way, which reads it, then fails).
        if (!fd.ok() && errno == EACCES) fd.reset(open_fd(name, O_WRONLY | O_NONBLOCK | O_NOCTTY));
        if (!fd.ok()) return errno;
        if (::fstat(fd.get(), &st) != 0) return errno;
        if (!S_ISREG(st.st_mode)) return EISDIR;
        if (!wait_for_lock(fd.get())) return EWOULDBLOCK;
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

// The lock of the cache folder itself, held while a save makes a record or
// a kept copy with its note, and while a start settles the folder: a start
// of another instance never finds them half made. -1 where the folder
// cannot be opened or is held past `lock_wait` (the save or the start then
// goes on without it).
int lock_keep_folder(const QByteArray& keep) {
    Fd dir(open_fd(keep, O_RDONLY | O_DIRECTORY));
    if (!dir.ok() || !wait_for_lock(dir.get())) return -1;
    return dir.release();
}

// A file of the cache folder holding NUL-separated fields (a path holds no
// NUL): none when it cannot be read or was cut short (its last field has no
// NUL after it).
std::optional<QList<QByteArray>> read_fields(const QByteArray& name) {
    Fd fd(open_regular(name));
    QByteArray text;
    if (!fd.ok() || !read_all(fd.get(), text) || !text.endsWith('\0')) return std::nullopt;
    text.chop(1);
    return text.split('\0');
}

QByteArray number(qint64 n) {
    return QByteArray::number(n);
}

// The record of a save's temporary file (see the top of the header), in the
// cache folder: the temporary file's device, inode and path, the size it is
// to reach and the path of the file it is to replace. Written once the
// temporary file is made and before anything is written into it; removed
// once it is renamed into place or removed again. Returns the record's
// name; empty when none could be made (the save goes on without: a cut
// leaves the temporary file then as the user's).
QByteArray write_record(const QByteArray& temp, int temp_fd, qsizetype size,
                        const QByteArray& target) {
    struct stat st;
    const QByteArray keep = native(QDir::cleanPath(keep_folder()));
    if (::fstat(temp_fd, &st) != 0 || make_folders(keep) != 0) return {};
    const Fd held(lock_keep_folder(keep));
    const qsizetype file_start = temp.lastIndexOf('/') + 1;
    QByteArray name;
    Fd fd(
        create_unused(keep + '/' + temp.mid(file_start), keep.size() + 1, kRecordTag, 0600, name));
    if (!fd.ok()) return {};
    const QByteArray text = number(size) + '\0' + number(static_cast<qint64>(st.st_dev)) + '\0' +
                            number(static_cast<qint64>(st.st_ino)) + '\0' + temp + '\0' + target +
                            '\0';
    if (write_all(fd.get(), text.constData(), text.size()) && fd.close()) return name;
    fd.reset();
    ::unlink(name.constData());
    return {};
}

// What a record says.
struct Record {
    qint64 size;
    qint64 device, inode;
    QByteArray temp, target;
};
std::optional<Record> read_record(const QByteArray& name) {
    const auto fields = read_fields(name);
    if (!fields || fields->size() != 5) return std::nullopt;
    bool ok[3] = {};
    Record r{(*fields)[0].toLongLong(&ok[0]), (*fields)[1].toLongLong(&ok[1]),
             (*fields)[2].toLongLong(&ok[2]), (*fields)[3], (*fields)[4]};
    if (!ok[0] || !ok[1] || !ok[2] || r.temp.isEmpty()) return std::nullopt;
    return r;
}

// Writes the note `note_name` before the copy beside it is written: the
// size of the old contents, the device and inode of the file they are of and
// its path, each ending in a line end (the path last: it may hold one). A
// note without its last line end was cut short; a copy shorter than its note
// says was cut short: either way the file itself had not been touched yet.
bool write_note(const QByteArray& note_name, qsizetype size, const struct stat& file_st,
                const QByteArray& file) {
    Fd note(open_new(note_name, O_WRONLY | O_CREAT | O_EXCL, 0600));
    const QByteArray text = number(size) + '\n' + number(static_cast<qint64>(file_st.st_dev)) +
                            ' ' + number(static_cast<qint64>(file_st.st_ino)) + '\n' + file + '\n';
    if (note.ok() && write_all(note.get(), text.constData(), text.size()) && sync_fd(note.get()) &&
        note.close())
        return true;
    const int why = errno;
    note.reset();
    ::unlink(note_name.constData());
    errno = why;
    return false;
}

// A kept copy goes before its note: a note without its copy stands for
// nothing, while a copy without its note would be named at the next start.
void remove_kept_copy(const QByteArray& copy_name) {
    ::unlink(copy_name.constData());
    ::unlink((copy_name + kNoteTag).constData());
}

// The names in `folder` ("." and ".." aside); none when it cannot be read.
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

// Whether `name` ends in `tag` and the letters and digits the file layer
// puts after it (names of the program's own cache folder only).
bool ends_in_tag(const QByteArray& name, const char* tag) {
    const qsizetype tag_size = static_cast<qsizetype>(std::strlen(tag));
    const qsizetype at = name.size() - kRandomLength - tag_size;
    if (at < 1 || name.mid(at, tag_size) != tag) return false;
    for (qsizetype i = name.size() - kRandomLength; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Whether the open file `fd` holds the same bytes as the regular file at
// `other` (a link followed).
bool same_contents(int fd, const QByteArray& other) {
    Fd b(open_fd(other, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    struct stat sa, sb;
    if (!b.ok() || ::fstat(fd, &sa) != 0 || ::fstat(b.get(), &sb) != 0 || !S_ISREG(sb.st_mode) ||
        sa.st_size != sb.st_size)
        return false;
    QByteArray bytes_a, bytes_b;
    return read_all(fd, bytes_a) && read_all(b.get(), bytes_b) && bytes_a == bytes_b;
}

// What a kept copy's note says: the size of the old contents and the
// device and inode of the file (none in notes of earlier versions, which
// held the path alone, or the size and the path), and the file's path. None
// for a note cut short.
struct Note {
    std::optional<qint64> size;
    std::optional<std::pair<qint64, qint64>> id;  // device, inode
    QByteArray file;
};
std::optional<Note> read_note(const QByteArray& note_name) {
    Fd fd(open_regular(note_name));
    QByteArray text;
    if (!fd.ok() || !read_all(fd.get(), text) || !text.endsWith('\n')) return std::nullopt;
    text.chop(1);
    // A path is absolute: a line of digits before it is the size, a line of
    // two numbers the device and inode.
    Note note;
    const auto digits = [](QByteArrayView v) {
        return !v.isEmpty() &&
               std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    for (int field = 0; field < 2; ++field) {
        const qsizetype line = text.indexOf('\n');
        if (line <= 0) break;
        const QByteArrayView head = QByteArrayView(text).first(line);
        const qsizetype blank = head.indexOf(' ');
        if (field == 0 && digits(head)) {
            note.size = head.toLongLong();
        } else if (field == 1 && note.size && blank > 0 && digits(head.first(blank)) &&
                   digits(head.sliced(blank + 1))) {
            note.id =
                std::pair(head.first(blank).toLongLong(), head.sliced(blank + 1).toLongLong());
        } else {
            break;
        }
        text.remove(0, line + 1);
    }
    note.file = text;
    return note;
}

// Whether a note names the file `st` describes, saved as `path`: by device
// and inode, or, for a note of an earlier version, by its path, or by the
// file its path leads to.
bool note_names(const Note& note, const struct stat* st, const QByteArray& path) {
    if (note.id) {
        return st && static_cast<qint64>(st->st_dev) == note.id->first &&
               static_cast<qint64>(st->st_ino) == note.id->second;
    }
    if (note.file == path) return true;
    struct stat there;
    return st && ::stat(note.file.constData(), &there) == 0 && same_file(there, *st);
}

// Removes the copies of the old contents of a file that earlier in-place
// saves kept and that a cut left: the file has just been written whole.
// `st` describes the file as it was before this save (none when it was not
// there), `path` is its absolute path. What was removed is kept for
// `take_retired_copies`.
void retire_kept_copies(const struct stat* st, const QByteArray& path) {
    const QByteArray keep = native(QDir::cleanPath(keep_folder()));
    const QByteArray note_tag(kNoteTag);
    for (const QByteArray& name : entries_of(keep)) {
        if (!name.endsWith(note_tag) || !ends_in_tag(name.chopped(note_tag.size()), kCopyTag))
            continue;
        const QByteArray copy_name = keep + '/' + name.chopped(note_tag.size());
        const std::optional<Note> note = read_note(keep + '/' + name);
        if (!note || !note_names(*note, st, path)) continue;
        Fd copy(open_regular(copy_name));
        // A copy that a running save holds is that save's own.
        if (copy.ok() && !take_lock(copy.get())) continue;
        remove_kept_copy(copy_name);
        if (copy.ok())
            retired_copies().push_back(
                {QFile::decodeName(note->file), QFile::decodeName(copy_name)});
    }
}

// `save_file_in_place` for the file `target` (`path`), open in `file` with
// its lock held; `st` describes it.
bool write_in_place(const QString& path, const QByteArray& target, Fd& file, const struct stat& st,
                    const QByteArray& bytes, QString* error) {
    // The old contents are kept twice before anything is touched: in
    // memory, to put them back when the writing fails, and in the cache
    // folder, where they stay should the program end in the middle. A note
    // beside the copy names the file, so that the next start can tell the
    // user which file the copy belongs to and a whole save of the file, by
    // any of its names, can tell which copies stand for it. The note is
    // written first: a copy never stands without it.
    QByteArray old;
    // (A file the user may write but not read was opened for writing only.)
    if (!read_all(file.get(), old))
        return fail_with(error, reason(errno == EBADF ? EACCES : errno));
    const QString keep = QDir::cleanPath(keep_folder());
    const auto no_copy = [&](int why) {
        return fail_with(error, QStringLiteral("No copy of the old file could be kept in %1: %2")
                                    .arg(QDir::toNativeSeparators(keep), reason(why)));
    };
    const QByteArray keep_name = native(keep);
    if (const int why = make_folders(keep_name)) return no_copy(why);
    const QByteArray keep_path = keep_name + '/';
    const qsizetype file_start = target.lastIndexOf('/') + 1;
    const QByteArray absolute = native(QFileInfo(path).absoluteFilePath());
    QByteArray copy_name;
    Fd held(lock_keep_folder(keep_name));
    Fd copy(create_unused(keep_path + target.mid(file_start), keep_path.size(), kCopyTag, 0600,
                          copy_name, sizeof kNoteTag - 1));
    // Held until the copy is no longer needed (see `take_lock`).
    Fd lock;
    if (copy.ok()) {
        lock.reset(::dup(copy.get()));
        if (lock.ok()) take_lock(lock.get());
    }
    const bool noted =
        copy.ok() && lock.ok() && write_note(copy_name + kNoteTag, old.size(), st, absolute);
    const int note_why = errno;
    held.reset();
    errno = note_why;
    if (!noted ||
        !write_file_bytes(copy.get(), copy_name, old.constData(), old.size(),
                          SaveStep::CopyHalfKept) ||
        !sync_fd(copy.get()) || !copy.close()) {
        const int why = errno;
        copy.reset();
        if (!copy_name.isEmpty()) remove_kept_copy(copy_name);
        return no_copy(why);
    }
    sync_folder(keep_name);

    // (A network file system may report a failed write only at the close.)
    if (rewrite(file.get(), target, bytes.constData(), bytes.size(), true) && file.close()) {
        remove_kept_copy(copy_name);
        // Copies that saves cut off earlier kept of the file stand for
        // nothing now.
        retire_kept_copies(&st, absolute);
        if (error) error->clear();
        return true;
    }
    const int why = errno;
    // The old contents go back; the disk held them before, so they fit
    // again.
    if (!file.ok()) file.reset(open_fd(target, O_RDWR | O_NONBLOCK | O_NOCTTY));
    if (file.ok() && rewrite(file.get(), target, old.constData(), old.size(), false) &&
        file.close()) {
        remove_kept_copy(copy_name);
        return fail_with(error, reason(why));
    }
    return fail_with(error, reason(why) + QStringLiteral("; the old file is kept as ") +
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

// The start's look at the record `name`: removes the temporary file it
// proves to be a leftover that holds nothing of its own, and the record
// when it stands for nothing now. Gives the temporary file that may hold
// the only copy of a save.
std::optional<InterruptedSave> settle_record(const QByteArray& name) {
    const std::optional<Record> record = read_record(name);
    // A record cut short: its temporary file had nothing written yet.
    if (!record) {
        ::unlink(name.constData());
        return std::nullopt;
    }
    Fd temp(open_regular(record->temp));
    struct stat st;
    // Gone (renamed into place, removed) or another file now: the record
    // stands for nothing, and whatever is there is not the program's.
    if (!temp.ok() || ::fstat(temp.get(), &st) != 0 ||
        static_cast<qint64>(st.st_dev) != record->device ||
        static_cast<qint64>(st.st_ino) != record->inode) {
        ::unlink(name.constData());
        return std::nullopt;
    }
    // A save that runs holds it.
    if (!take_lock(temp.get())) return std::nullopt;
    // Cut before it was written whole: the file it was for was never
    // touched. Or it holds what that file holds.
    if (st.st_size < record->size || same_contents(temp.get(), record->target)) {
        ::unlink(record->temp.constData());
        ::unlink(name.constData());
        return std::nullopt;
    }
    return InterruptedSave{InterruptedSave::Kind::Unplaced, QFile::decodeName(record->target),
                           QFile::decodeName(record->temp)};
}

}  // namespace

void set_save_step_hook(std::function<void(SaveStep)> hook) {
    save_step_hook() = std::move(hook);
}

void set_write_fault(WriteFault fault) {
    write_fault() = std::move(fault);
}

int lock_wait() {
    return lock_wait_override() >= 0 ? lock_wait_override() : 10000;
}

void set_lock_wait(int milliseconds) {
    lock_wait_override() = milliseconds;
}

std::vector<RetiredCopy> take_retired_copies() {
    return std::exchange(retired_copies(), {});
}

std::vector<InterruptedSave> settle_interrupted_saves(const QStringList& folders) {
    const QByteArray keep = native(QDir::cleanPath(keep_folder()));
    const Fd held(lock_keep_folder(keep));
    const QByteArray note_tag(kNoteTag);
    struct Found {
        InterruptedSave save;
        struct timespec when;
    };
    std::vector<Found> found;
    // Every copy of the folder, and every copy that a note names; every
    // record of a temporary file.
    std::vector<QByteArray> copies;
    for (QByteArray name : entries_of(keep)) {
        if (ends_in_tag(name, kRecordTag)) {
            const QByteArray record = keep + '/' + name;
            struct stat st;
            if (::lstat(record.constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            if (auto unplaced = settle_record(record)) found.push_back({*unplaced, st.st_mtim});
            continue;
        }
        if (name.endsWith(note_tag)) name.chop(note_tag.size());
        if (ends_in_tag(name, kCopyTag) &&
            std::find(copies.begin(), copies.end(), name) == copies.end())
            copies.push_back(name);
    }
    for (const QByteArray& name : copies) {
        const QByteArray copy_name = keep + '/' + name;
        const QByteArray note_name = copy_name + kNoteTag;
        Fd copy(open_regular(copy_name));
        struct stat st;
        if (!copy.ok()) {
            // A note without its copy stands for nothing; something other
            // than a file under a copy's name is not the program's.
            if (::lstat(copy_name.constData(), &st) != 0) ::unlink(note_name.constData());
            continue;
        }
        // A copy that a running save holds is that save's.
        if (!take_lock(copy.get()) || ::fstat(copy.get(), &st) != 0) continue;
        struct stat note_st;
        const bool noted = ::lstat(note_name.constData(), &note_st) == 0;
        InterruptedSave kept{InterruptedSave::Kind::KeptCopy, {}, QFile::decodeName(copy_name)};
        if (noted) {
            const std::optional<Note> note = read_note(note_name);
            // A note or a copy cut short: the file was not touched yet. A
            // copy that equals its file: the file holds its old contents
            // whole. The file is the one the note names: where its path
            // leads to another file now, the copy is not compared with it.
            struct stat file_st;
            const bool file_there = note && ::stat(note->file.constData(), &file_st) == 0;
            const bool same = file_there && note_names(*note, &file_st, note->file) &&
                              same_contents(copy.get(), note->file);
            if (!note || (note->size && st.st_size < *note->size) || same) {
                remove_kept_copy(copy_name);
                continue;
            }
            kept.file = QFile::decodeName(note->file);
        } else {
            // A copy whose note is not there: the file it stands for is
            // looked for by its name in the folders it may be in.
            const QByteArray of = name.chopped(kRandomLength + sizeof kCopyTag - 1);
            bool equal = st.st_size == 0;
            for (const QString& folder : folders) {
                if (!equal) equal = same_contents(copy.get(), native(folder) + '/' + of);
            }
            if (equal) {
                remove_kept_copy(copy_name);
                continue;
            }
        }
        found.push_back({kept, st.st_mtim});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.when.tv_sec != b.when.tv_sec) return a.when.tv_sec > b.when.tv_sec;
        if (a.when.tv_nsec != b.when.tv_nsec) return a.when.tv_nsec > b.when.tv_nsec;
        return a.save.copy < b.save.copy;
    });
    std::vector<InterruptedSave> out;
    for (Found& f : found) out.push_back(std::move(f.save));
    return out;
}

bool save_file_in_place(const QString& path, const QByteArray& bytes, QString* error) {
    const QByteArray target = native(path);
    struct stat st;
    bool exists = false;
    if (const QString why = write_refusal(path, target, st, exists); !why.isEmpty())
        return fail_with(error, why);
    Fd file;
    if (const int why = open_locked(target, file, st))
        return fail_with(error, locked_reason(why, path));
    return write_in_place(path, target, file, st, bytes, error);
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
    const QByteArray absolute = native(QFileInfo(path).absoluteFilePath());

    QByteArray temp_name;
    Fd temp(create_beside(target, kTempTag, temp_name));
    // Held until the new file stands in its place (see `take_lock`).
    Fd lock(temp.ok() ? ::dup(temp.get()) : -1);
    if (lock.ok()) take_lock(lock.get());
    if (!temp.ok()) {
        const int why = errno;
        // Only a folder that refuses new files leaves the in-place way open.
        if (exists && (why == EACCES || why == EPERM))
            return write_in_place(path, target, file, st, bytes, error);
        return fail_with(error, reason(why));
    }
    if (exists) {
        if (replace_in_place(temp.get(), st)) {
            temp.reset();
            ::unlink(temp_name.constData());
            return write_in_place(path, target, file, st, bytes, error);
        }
        ::fchmod(temp.get(), st.st_mode & 07777);
    }
    // The record goes before the first byte: a temporary file is only ever
    // removed as a leftover when its record proves it the program's.
    const QByteArray record = write_record(temp_name, temp.get(), bytes.size(), absolute);
    const auto drop_temp = [&] {
        temp.reset();
        ::unlink(temp_name.constData());
        if (!record.isEmpty()) ::unlink(record.constData());
    };
    bool written = write_file_bytes(temp.get(), temp_name, bytes.constData(), bytes.size(),
                                    SaveStep::TempHalfWritten);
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
        return write_in_place(path, target, file, st, bytes, error);
    }
    step(SaveStep::Renamed);
    if (!record.isEmpty()) ::unlink(record.constData());
    sync_folder_of(target);
    retire_kept_copies(exists ? &st : nullptr, absolute);
    if (error) error->clear();
    return true;
}

// ---------------------------------------------------------------- LineWriter

bool LineWriter::open(const QString& path) {
    cancel();
    error_.clear();
    // A device, a pipe or a folder is never replaced by a file, nor is a
    // read-only file: refused here already, as `commit` would refuse it.
    struct stat st;
    bool exists = false;
    error_ = write_refusal(path, native(path), st, exists);
    if (!error_.isEmpty()) return false;
    path_ = path;
    open_ = true;
    return true;
}

// The text is encoded straight into the file's bytes, which grow by
// doubling: no text of its own is made for each line.
char* LineWriter::append(const QString& text, qsizetype extra) {
    const qsizetype at = bytes_.size();
    bytes_.resize(at + text.size() + extra);
    char* out = bytes_.data() + at;
    encode_to(text, out);
    return out + text.size();
}

void LineWriter::write(const QString& text) {
    if (open_) append(text, 0);
}

void LineWriter::line(const QString& text) {
    if (!open_) return;
    char* end = append(text, 2);
    end[0] = '\r';
    end[1] = '\n';
}

bool LineWriter::commit() {
    if (!open_) return false;
    const bool ok = save_file(path_, bytes_, &error_);
    cancel();
    return ok;
}

void LineWriter::open_in_memory() {
    cancel();
    error_.clear();
    open_ = true;
}

QByteArray LineWriter::take_bytes() {
    QByteArray bytes = std::move(bytes_);
    cancel();
    return bytes;
}

void LineWriter::cancel() {
    open_ = false;
    bytes_.clear();
    path_.clear();
}

bool write_lines(const QString& path, const QStringList& lines, QString* error) {
    LineWriter w;
    bool ok = w.open(path);
    if (ok) {
        for (const QString& l : lines) w.line(l);
        ok = w.commit();
    }
    if (error) *error = w.error();
    return ok;
}

// ---------------------------------------------------------------- LogFile

LogFile::~LogFile() {
    close();
}

bool LogFile::open(const QString& path) {
    close();
    error_.clear();
    const QByteArray name = native(path);
    struct stat st;
    bool exists = false;
    error_ = write_refusal(path, name, st, exists);
    if (!error_.isEmpty()) return false;
    // Without waiting: a pipe put there meanwhile is refused, not waited on.
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY;
    Fd fd(exists ? open_fd(name, flags, 0666) : open_new(name, flags, 0666));
    if (!fd.ok()) {
        error_ = reason(errno);
        return false;
    }
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = not_a_file_text(path);
        return false;
    }
    fd_ = fd.release();
    return true;
}

void LogFile::line(const QString& text) {
    if (fd_ < 0) return;
    // Written straight to the system, so the line survives a crash of the
    // program; no sync, which would slow a transfer on a slow disk.
    const QByteArray bytes = encode_8bit(text) + "\r\n";
    if (!write_all(fd_, bytes.constData(), bytes.size())) {
        error_ = reason(errno);
        close();
    }
}

void LogFile::close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

QString item_text(const QString& value) {
    const bool plain = !value.contains(u',') && !value.startsWith(u' ') &&
                       !value.startsWith(u'\t') && !value.startsWith(u'"') &&
                       !value.contains(u'\r') && !value.contains(u'\n');
    if (plain) return value;
    QString v = value;
    v.replace(u'"', u'\'');
    return u'"' + v + u'"';
}

// ---------------------------------------------------------------- TextReader

namespace {

// What a byte is to the reader, looked up once per byte: the scans below
// run over whole files of tens of kilobytes, item by item.
enum ByteClass : unsigned char { kLineEndByte = 1, kCommaByte = 2, kBlankByte = 4 };

struct ByteClasses {
    unsigned char of[256] = {};
    constexpr ByteClasses() {
        of[static_cast<unsigned char>('\r')] = kLineEndByte;
        of[static_cast<unsigned char>('\n')] = kLineEndByte;
        of[static_cast<unsigned char>(',')] = kCommaByte;
        of[static_cast<unsigned char>(' ')] = kBlankByte;
        of[static_cast<unsigned char>('\t')] = kBlankByte;
    }
};
constexpr ByteClasses kByteClass;

inline unsigned char class_of(char c) {
    return kByteClass.of[static_cast<unsigned char>(c)];
}

// The first byte from `p` on that is of one of `classes`, or `end`.
// Out of line, so that the fuzzers' coverage can leave the byte loop out
// (fuzz/coverage_ignore.txt): it takes no decision of the file's structure,
// and tracing its two comparisons per byte cost more than the rest of a read.
[[gnu::noinline]] const char* find_class(const char* p, const char* end, unsigned classes) {
    while (p < end && (class_of(*p) & classes) == 0) ++p;
    return p;
}

// The first byte from `p` on that is no blank, or `end` (out of line as
// `find_class` is).
[[gnu::noinline]] const char* skip_blank_bytes(const char* p, const char* end) {
    while (p < end && class_of(*p) == kBlankByte) ++p;
    return p;
}

}  // namespace

TextReader::TextReader(const QString& path, qint64 limit) : data_(read_file(path, limit)) {}

TextReader TextReader::from_bytes(QByteArray data) {
    TextReader r;
    r.data_ = std::move(data);
    return r;
}

bool TextReader::at_line_end() const {
    return pos_ < data_.size() && (data_[pos_] == '\r' || data_[pos_] == '\n');
}

void TextReader::consume_line_end() {
    const qsizetype size = data_.size();
    if (pos_ >= size) return;
    const char* const d = data_.constData();
    if (d[pos_] == '\r') {
        ++pos_;
        if (pos_ < size && d[pos_] == '\n') ++pos_;
    } else if (d[pos_] == '\n') {
        ++pos_;
    }
}

void TextReader::skip_blanks() {
    const char* const begin = data_.constData();
    const char* const end = begin + data_.size();
    pos_ = skip_blank_bytes(begin + pos_, end) - begin;
}

QString TextReader::take(qsizetype from, qsizetype to) const {
    return decode_8bit(data_.constData() + from, to - from);
}

QString TextReader::read_line() {
    const ItemBounds line = scan_line();
    return take(line.from, line.to);
}

TextReader::ItemBounds TextReader::scan_line() {
    if (eof()) throw FileError(err::kInputPastEnd);
    const char* const begin = data_.constData();
    const qsizetype start = pos_;
    pos_ = find_class(begin + pos_, begin + data_.size(), kLineEndByte) - begin;
    const qsizetype end = pos_;
    consume_line_end();
    return {start, end};
}

QString TextReader::read_item() {
    const ItemBounds item = scan_item();
    return take(item.from, item.to);
}

TextReader::ItemBounds TextReader::scan_item() {
    const char* const begin = data_.constData();
    const char* const end = begin + data_.size();
    const char* p = skip_blank_bytes(begin + pos_, end);
    if (p == end) {
        pos_ = p - begin;
        throw FileError(err::kInputPastEnd);
    }
    const char* from = p;
    const char* to;
    if (*p == '"') {
        // A quoted item runs to the closing quote; whatever stands after it
        // up to the next comma or line end is skipped.
        ++from;
        const void* quote = std::memchr(from, '"', static_cast<size_t>(end - from));
        to = quote ? static_cast<const char*>(quote) : end;
        p = find_class(to, end, kCommaByte | kLineEndByte);
    } else {
        p = to = find_class(p, end, kCommaByte | kLineEndByte);
    }
    // The comma or the line end that ends the item is consumed.
    if (p < end) {
        if (*p == ',' || *p == '\n') {
            ++p;
        } else if (*p == '\r') {
            ++p;
            if (p < end && *p == '\n') ++p;
        }
    }
    pos_ = p - begin;
    return {from - begin, to - begin};
}

QString TextReader::read_number_field() {
    // Numbers may also stand on their own lines, so empty lines before one
    // are passed over.
    for (;;) {
        skip_blanks();
        if (eof()) throw FileError(err::kInputPastEnd);
        if (!at_line_end()) break;
        consume_line_end();
    }
    const char* const begin = data_.constData();
    const qsizetype start = pos_;
    pos_ = find_class(begin + pos_, begin + data_.size(), kCommaByte | kBlankByte | kLineEndByte) -
           begin;
    const QString text = take(start, pos_);
    skip_blanks();
    if (pos_ < data_.size() && begin[pos_] == ',') {
        ++pos_;
    } else {
        consume_line_end();
    }
    return text;
}

void TextReader::skip_lines(int count) {
    for (int i = 0; i < count; ++i) scan_line();
}

void TextReader::skip_items(int count) {
    for (int i = 0; i < count; ++i) scan_item();
}

}  // namespace kyv
