/*
 * Checks that write_lines and LineWriter encode text into a single-byte code page with CR LF line
 * ends, that a cancelled LineWriter leaves the earlier file untouched, and that paths that are not
 * regular files are refused with a reason instead of being replaced.
 */
#include "platform/linewriter.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace kyv {
namespace {

TEST(LineWriter, WritesTheCodePageWithCrLfAndKeepsTheOldFileOnFailure) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    // The empty second string still produces a line end, so the file ends with two CR LF pairs.
    ASSERT_TRUE(write_lines(path, {QStringLiteral("caf\u00e9 \u20ac\u201c"), QString()}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_EQ(written, QByteArray("caf\xe9 \x80\x93\r\n\r\n"));
    f.close();

    LineWriter w;
    ASSERT_TRUE(w.open(path));
    w.line(QStringLiteral("half"));
    // Cancelling after a partial write must discard it; the reread below compares against the
    // first write byte for byte.
    w.cancel();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);

    // Where no file can be written the writer says why; a device, a pipe or
    // a folder is never replaced by a file.
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    struct Case {
        QString path;
        const char* why;
    } cases[] = {
        {dir.filePath(QStringLiteral("no/such/folder/x.txt")), "No such file or directory"},
        {pipe, "is not a regular file"},
        {dir.path(), "is not a regular file"},
        {QStringLiteral("/dev/null"), "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString why;
        EXPECT_FALSE(write_lines(c.path, {QStringLiteral("x")}, &why));
        EXPECT_TRUE(why.contains(QLatin1String(c.why))) << why.toStdString();
    }
    EXPECT_FALSE(QFileInfo(pipe).isFile());
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/null")).isFile());
}

}  // namespace
}  // namespace kyv
