#include "platform/readfile.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posixfile.h"

namespace kyv {

using namespace posix;

namespace {

QString broken_link_text(const QByteArray& target) {
    return QStringLiteral("It is a link to %1, which is not there.")
        .arg(QDir::toNativeSeparators(QFile::decodeName(target)));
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

FileSource& file_source() {
    static FileSource source;
    return source;
}

// `read_file`, or none for a missing file when `missing_ok` (a reader that
// often finds no file, such as the settings stores on a first start, is
// spared the exception).
std::optional<QByteArray> read_file_or_none(const QString& path, qint64 limit, bool missing_ok) {
    if (file_source()) {
        if (std::optional<QByteArray> given = file_source()(path)) {
            if (given->size() > limit)
                throw FileError(FileError::Refusal::TooLarge, too_large_message(path, limit));
            return given;
        }
    }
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

void set_file_source(FileSource source) {
    file_source() = std::move(source);
}

}  // namespace kyv
