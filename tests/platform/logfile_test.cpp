#include "platform/logfile.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <cerrno>

#include "platform/folders.h"
#include "platform/linewriter.h"
#include "support/file_limits.h"
#include "support/save_folders.h"

namespace kyv {
namespace {

using test::bytes_of;
using test::SaveFolders;
using test::system_reason;

// A log starts afresh and holds every line as soon as it is written, so a
// run that ends abruptly leaves exactly its own lines.
TEST(LogFile, StartsAfreshAndHoldsEachLineAtOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rxdat.txt"));
    ASSERT_TRUE(write_lines(path, {QStringLiteral("the last run's line")}));
    LogFile log;
    ASSERT_TRUE(log.open(path));
    EXPECT_EQ(bytes_of(path), QByteArray());
    log.line(QStringLiteral("caf\u00e9 one"));
    EXPECT_EQ(bytes_of(path), QByteArray("caf\xe9 one\r\n"));
    log.line(QStringLiteral("two"));
    EXPECT_EQ(bytes_of(path), QByteArray("caf\xe9 one\r\ntwo\r\n"));
    log.close();
    EXPECT_EQ(bytes_of(path), QByteArray("caf\xe9 one\r\ntwo\r\n"));

    // Nothing but a regular file is logged into; a pipe is not waited on.
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& p : {pipe, dir.path(), QStringLiteral("/dev/null")}) {
        EXPECT_FALSE(log.open(p));
        EXPECT_TRUE(log.error().contains(QLatin1String("is not a regular file")));
        log.line(QStringLiteral("dropped"));
    }
    EXPECT_FALSE(log.open(dir.filePath(QStringLiteral("no/folder/log.txt"))));
    EXPECT_EQ(log.error(), system_reason(ENOENT));

    // A read-only log is left as it is; a folder that takes no new file
    // gets no new log, but a log already there starts afresh.
    {
        SaveFolders folders;
        const QString fixed = folders.files() + QStringLiteral("/txlog.txt");
        ASSERT_TRUE(write_lines(fixed, {QStringLiteral("kept")}));
        ASSERT_EQ(::chmod(QFile::encodeName(fixed).constData(), 0444), 0);
        EXPECT_FALSE(log.open(fixed));
        EXPECT_EQ(log.error(), QString::fromLatin1(kReadOnlyReason));
        EXPECT_EQ(bytes_of(fixed), QByteArray("kept\r\n"));
        folders.refuse_new_files(folders.files());
        EXPECT_FALSE(log.open(folders.files() + QStringLiteral("/rxdat.txt")));
        EXPECT_EQ(log.error(), system_reason(EACCES));
        ASSERT_EQ(::chmod(QFile::encodeName(fixed).constData(), 0644), 0);
        EXPECT_TRUE(log.open(fixed));
        log.close();
        EXPECT_EQ(SaveFolders::listed(folders.files()), QStringList{QStringLiteral("txlog.txt")});
        EXPECT_EQ(bytes_of(fixed), QByteArray());
    }

    // A disk that fills up closes the log; what was written stays.
    ASSERT_TRUE(log.open(path));
    {
        test::FileSizeLimit full(64);
        for (int i = 0; i < 10; ++i) log.line(QStringLiteral("0123456789"));
    }
    EXPECT_FALSE(log.is_open());
    EXPECT_EQ(log.error(), system_reason(EFBIG));
    EXPECT_TRUE(bytes_of(path).startsWith("0123456789\r\n0123456789\r\n"));
}

}  // namespace
}  // namespace kyv
