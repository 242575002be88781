#include "platform/readfile.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/textreader.h"

namespace kyv {
namespace {

// What the reader refuses before reading: a missing file is error 53; a
// folder, a device that would never end (/dev/zero), a terminal that would
// never answer, a pipe that would block for ever are no file (error 75, said
// so), and a file past the reader's bound is too large, the message naming
// the bound. A file that cannot be read gives the system's reason. A file of
// exactly the bound is read.
TEST(ReadFile, RefusesWhatIsNoFileOrTooLarge) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const int pty = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(pty, 0);
    ASSERT_EQ(grantpt(pty), 0);
    ASSERT_EQ(unlockpt(pty), 0);
    const QString terminal = QString::fromLatin1(ptsname(pty));
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'x'));
    }
    const QString dead = dir.filePath(QStringLiteral("dead.ini"));
    const QString gone = dir.filePath(QStringLiteral("gone/setup.ini"));
    ASSERT_TRUE(QFile::link(gone, dead));
    const QString loop = dir.filePath(QStringLiteral("loop.ini"));
    ASSERT_TRUE(QFile::link(loop, loop));
    using R = FileError::Refusal;
    struct Case {
        QString path;
        qint64 limit;
        int error;
        R refusal;
        QString description;
    } cases[] = {
        {QStringLiteral("/nonexistent/file.mem"), 2048, 53, R::None,
         QStringLiteral("No such file or directory")},
        // A file under a file: missing too.
        {big + QStringLiteral("/inner.ini"), 2048, 53, R::None,
         QStringLiteral("Not a directory")},
        {QStringLiteral("/dev/zero"), 2048, 75, R::NotAFile,
         QStringLiteral("/dev/zero is not a regular file")},
        {QStringLiteral("/dev/null"), 2048, 75, R::NotAFile,
         QStringLiteral("/dev/null is not a regular file")},
        {terminal, 2048, 75, R::NotAFile, terminal + QStringLiteral(" is not a regular file")},
        {pipe, 2048, 75, R::NotAFile, pipe + QStringLiteral(" is not a regular file")},
        {dir.path(), 2048, 75, R::NotAFile, dir.path() + QStringLiteral(" is not a regular file")},
        {big, 2047, 75, R::TooLarge,
         QStringLiteral("The file is too large: ") + big +
             QStringLiteral("\r\nA file of this kind is read up to 2047 bytes.")},
        // A link that leads nowhere is not taken for a missing file: it is
        // the user's and names where the file should be.
        {dead, 2048, 53, R::BrokenLink,
         QStringLiteral("It is a link to ") + gone + QStringLiteral(", which is not there.")},
        {loop, 2048, 75, R::None, QStringLiteral("Too many levels of symbolic links")},
        // A file that opens but whose reading fails: the system's reason.
        {QStringLiteral("/proc/self/mem"), 2048, 75, R::None, QStringLiteral("Input/output error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const bool missing = c.path.startsWith(QLatin1String("/nonexistent")) ||
                             c.path.endsWith(QLatin1String("/inner.ini"));
        try {
            TextReader r(c.path, c.limit);
            ADD_FAILURE() << "read";
        } catch (const FileError& e) {
            EXPECT_EQ(e.number(), c.error);
            EXPECT_EQ(e.refusal(), c.refusal);
            EXPECT_EQ(e.description(), c.description);
            EXPECT_EQ(e.missing(), missing);
        }
        // The reading that takes a missing file for none refuses the rest
        // alike.
        try {
            EXPECT_FALSE(read_file_if_there(c.path, c.limit).has_value());
            EXPECT_TRUE(missing);
        } catch (const FileError& e) {
            EXPECT_FALSE(missing);
            EXPECT_EQ(e.refusal(), c.refusal);
            EXPECT_EQ(e.description(), c.description);
        }
    }
    ::close(pty);
    EXPECT_EQ(read_file(big, 2048), QByteArray(2048, 'x'));
    EXPECT_EQ(read_file_if_there(big, 2048), QByteArray(2048, 'x'));
    EXPECT_EQ(size_text(10 * 1024 * 1024), QStringLiteral("10 MB"));
    EXPECT_EQ(size_text(256 * 1024), QStringLiteral("256 KB"));
}

// A source of bytes answers for the paths it holds, disk file or not, with
// the reader's bound applied as to a file; a path it does not hold is read
// from the disk; without a source only the disk counts.
TEST(ReadFile, TakesTheBytesOfAGivenSource) {
    QTemporaryDir dir;
    const QString on_disk = dir.filePath(QStringLiteral("disk.ini"));
    {
        QFile f(on_disk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("from the disk");
    }
    const QString given = dir.filePath(QStringLiteral("given.mem"));
    set_file_source([&](const QString& path) -> std::optional<QByteArray> {
        if (path == given || path == on_disk) return QByteArray("given bytes");
        return std::nullopt;
    });
    EXPECT_EQ(read_file(given, 64), QByteArray("given bytes"));
    EXPECT_EQ(read_file_if_there(on_disk, 64), QByteArray("given bytes"));
    EXPECT_EQ(TextReader(given, 64).read_line(), QStringLiteral("given bytes"));
    try {
        read_file(given, 10);
        ADD_FAILURE() << "read past the bound";
    } catch (const FileError& e) {
        EXPECT_EQ(e.refusal(), FileError::Refusal::TooLarge);
    }
    EXPECT_FALSE(read_file_if_there(dir.filePath(QStringLiteral("none.ini")), 64).has_value());
    set_file_source(nullptr);
    EXPECT_EQ(read_file(on_disk, 64), QByteArray("from the disk"));
    EXPECT_FALSE(read_file_if_there(given, 64).has_value());
}

}  // namespace
}  // namespace kyv
