#include "platform/safesave.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <climits>

#include "platform/filefaults.h"
#include "platform/filelock.h"
#include "platform/folders.h"
#include "platform/linewriter.h"
#include "platform/saverecord.h"
#include "support/file_limits.h"
#include "support/save_folders.h"

namespace kyv {
namespace {

using test::bytes_of;
using test::SaveFolders;
using test::system_reason;

mode_t mode_of(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Every way a save meets the user's file: the old file stays byte for byte
// (with its mode) unless the new one stands complete, a read-only file is
// never replaced, a folder that takes no new file gets the file written in
// place with the old contents kept in the cache folder until it stands, a
// save whose record cannot be made in the cache folder keeps it beside the
// file (noted in the program folder's list, or where that takes none, in a
// list beside the file), one whose record no place takes writes nothing and
// names every place it tried with its reason, and the reason is the real
// one. Root and plain users alike.
TEST(SaveFile, KeepsTheUsersFileOrWritesItInPlace) {
    const QString kReadOnly = QString::fromLatin1(kReadOnlyReason);
    const QString kDenied = system_reason(EACCES);
    const QString kFull = system_reason(EFBIG);
    // The message where no place takes the copy or the record: the places
    // tried, each with its reason (%1: the cache folder, %2: the file's).
    const QString kNoCopy = QStringLiteral("No copy of the old file could be kept: %1: ");
    const QString kNoRecord = QStringLiteral("No record of the save could be kept: %1: ");
    struct Case {
        const char* what;
        bool exists;         // an old file of 3000 bytes is there
        mode_t mode;         // its mode
        bool locked_folder;  // the file's folder takes no new file
        bool locked_keep;    // nor does the cache folder
        bool locked_home;    // the cache folder is not there and cannot be made
        rlim_t limit;        // a full disk: no file grows past this (0: none)
        bool saved;
        QString why;            // the reason given ("" when saved)
        bool full_keep = false;       // the cache folder's disk is full
        bool locked_program = false;  // the program folder takes no new file (no list)
        bool full_files = false;      // the disk of the file's folder is full
    } cases[] = {
        {"a new file", false, 0, false, false, false, 0, true, {}},
        {"a file replaced", true, 0640, false, false, false, 0, true, {}},
        {"a full disk", true, 0644, false, false, false, 4096, false, kFull},
        {"a read-only file", true, 0444, false, false, false, 0, false, kReadOnly},
        {"a read-only file in a locked folder", true, 0444, true, false, false, 0, false,
         kReadOnly},
        {"a locked folder: written in place", true, 0640, true, false, false, 0, true, {}},
        {"a locked folder on a full disk: the old contents come back", true, 0644, true, false,
         false, 4096, false, kFull},
        {"a new file in a locked folder", false, 0, true, false, false, 0, false, kDenied},
        {"a locked folder and no room for the kept copy", true, 0644, true, true, false, 0, false,
         kNoCopy + kDenied + QStringLiteral("; %2: ") + kDenied},
        // The reason is why the cache folder could not be made, not that
        // it is not there.
        {"a locked folder and a cache folder that cannot be made", true, 0644, true, false, true,
         0, false, kNoCopy + kDenied + QStringLiteral("; %2: ") + kDenied},
        // The record goes beside the file.
        {"a cache folder that takes no record", true, 0644, false, true, false, 0, true, {}},
        {"a new file and a cache folder that takes no record", false, 0, false, true, false, 0,
         true, {}},
        {"a cache folder that cannot be made", true, 0644, false, false, true, 0, true, {}},
        {"a cache folder on a full disk", true, 0644, false, false, false, 0, true, {}, true},
        {"a locked folder and a cache folder on a full disk", true, 0644, true, false, false, 0,
         false, kNoCopy + system_reason(ENOSPC) + QStringLiteral("; %2: ") + kDenied, true},
        // A save needs only the folder of its file: where the program
        // folder takes no list, the list goes beside the file too.
        {"neither the cache folder nor the program folder takes a record", true, 0644, false,
         true, false, 0, true, {}, false, true},
        {"a new file, and neither of those takes a record", false, 0, false, true, false, 0, true,
         {}, false, true},
        {"a cache folder on a full disk, and no list in the program folder", true, 0644, false,
         false, false, 0, true, {}, true, true},
        // Without its record, a save cut off could leave the only copy of
        // the new file unnamed: where no place takes it nothing is written.
        {"no place takes a record", true, 0644, false, true, false, 0, false,
         kNoRecord + kDenied + QStringLiteral("; %3: ") + kDenied + QStringLiteral("; %2: ") +
             system_reason(ENOSPC),
         false, true, true},
        {"a new file, and no place takes a record", false, 0, false, true, false, 0, false,
         kNoRecord + kDenied + QStringLiteral("; %3: ") + kDenied + QStringLiteral("; %2: ") +
             system_reason(ENOSPC),
         false, true, true},
    };
    const QByteArray old(3000, 'o');
    const QByteArray fresh(9000, 'n');
    // (Also where the file system makes no file without a name.)
    for (const bool unnamed : {true, false})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(unnamed ? "files made without a name first" : "files made under their names");
        SaveFolders folders;
        set_unnamed_files(unnamed);
        const QString path = folders.files() + QStringLiteral("/data.mem");
        if (c.exists) {
            ASSERT_TRUE(save_file(path, old));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        }
        if (c.locked_folder) folders.refuse_new_files(folders.files());
        if (c.locked_keep) folders.refuse_new_files(folders.keep());
        if (c.locked_home) {
            // (The saves above made it for their records.)
            ASSERT_TRUE(QDir(folders.keep()).removeRecursively());
            folders.refuse_new_files(QFileInfo(folders.keep()).path());
        }
        if (c.full_keep || c.full_files) {
            const QString keep = QDir::cleanPath(folders.keep());
            const QString files = QDir::cleanPath(folders.files());
            set_write_fault([keep, files, c](const QString& f) {
                return (c.full_keep && f == keep) || (c.full_files && f == files) ? ENOSPC : 0;
            });
        }
        if (c.locked_program) folders.refuse_new_files(folders.program());
        QString why = QStringLiteral("not set");
        bool saved = false;
        if (c.limit > 0) {
            test::FileSizeLimit full(c.limit);
            ASSERT_TRUE(full.ok());
            saved = save_file(path, fresh, &why);
        } else {
            saved = save_file(path, fresh, &why);
        }
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(why, c.why.contains(u'%') ? QString(c.why)
                                                  .replace(QStringLiteral("%1"), folders.keep())
                                                  .replace(QStringLiteral("%2"), folders.files())
                                                  .replace(QStringLiteral("%3"), beside_list())
                                            : c.why);
        EXPECT_EQ(bytes_of(path), c.saved ? fresh : c.exists ? old : QByteArray());
        if (c.exists) {
            EXPECT_EQ(mode_of(path), c.mode);
        }
        // Nothing is left beside the file, nor in the cache folder, nor
        // noted in the list.
        EXPECT_EQ(SaveFolders::listed(folders.files()),
                  c.exists || c.saved ? QStringList{QStringLiteral("data.mem")} : QStringList{});
        EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
        EXPECT_EQ(SaveFolders::listed_beside(), QStringList{});

        // The line writer of the documents and settings goes the same way.
        if (c.exists && !c.saved && c.limit == 0) {
            LineWriter w;
            if (w.open(path)) {
                w.line(QStringLiteral("new"));
                EXPECT_FALSE(w.commit());
            }
            EXPECT_EQ(w.error(), why);
            EXPECT_EQ(bytes_of(path), old);
        }
    }
}

// A file whose name is as long as the folder allows leaves no room to add to
// it: the temporary file and the kept copy take a shorter name, and the file
// is saved like any other.
TEST(SaveFile, ANameAsLongAsTheFolderAllowsIsSavedToo) {
    SaveFolders folders;
    // 125 letters of two bytes each: 255 bytes in all.
    const QString name = QString(125, u'\u00e9') + QStringLiteral("a.mem");
    ASSERT_EQ(QFile::encodeName(name).size(), NAME_MAX);
    const QString path = folders.files() + u'/' + name;
    ASSERT_TRUE(save_file(path, "old\r\n"));
    QString why;
    EXPECT_TRUE(save_file(path, "new\r\n", &why)) << why.toStdString();
    EXPECT_EQ(bytes_of(path), QByteArray("new\r\n"));
    EXPECT_TRUE(save_file_in_place(path, "in place\r\n", &why)) << why.toStdString();
    EXPECT_EQ(bytes_of(path), QByteArray("in place\r\n"));
    EXPECT_EQ(SaveFolders::listed(folders.files()), QStringList{name});
    EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
}

// Runs `attempt` as a user who may not create files in the folder: as root
// (which may write anywhere) in a child process that has given up root.
bool as_plain_user(const std::function<bool()>& attempt) {
    if (geteuid() != 0) return attempt();
    const pid_t pid = fork();
    if (pid == 0) {
        const bool ok = setgid(65534) == 0 && setuid(65534) == 0 && attempt();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The same with the system's own permissions, as a user they bind: in a
// folder where only the file itself is writable the file is written in
// place, a new file is refused with the system's reason, and a read-only
// file stays as it is.
TEST(SaveFile, AFolderThatTakesNoNewFileAsAPlainUser) {
    SaveFolders folders;
    const QString folder = folders.files();
    const QString path = folder + QStringLiteral("/data.txt");
    const QString fixed = folder + QStringLiteral("/fixed.txt");
    ASSERT_TRUE(write_lines(path, {QStringLiteral("old")}));
    ASSERT_TRUE(write_lines(fixed, {QStringLiteral("old")}));
    ASSERT_TRUE(QDir().mkpath(folders.keep()));
    auto mode = [](const QString& p, mode_t m) {
        return chmod(QFile::encodeName(p).constData(), m) == 0;
    };
    ASSERT_TRUE(mode(QFileInfo(folder).path(), 0755) && mode(path, 0666) && mode(fixed, 0444) &&
                mode(folders.keep(), 0777) && mode(folder, 0555));
    const QString denied = system_reason(EACCES);
    EXPECT_TRUE(as_plain_user([&] {
        QString why;
        return write_lines(path, {QStringLiteral("new")}, &why) && why.isEmpty();
    }));
    EXPECT_TRUE(as_plain_user([&] {
        QString why;
        return !write_lines(folder + QStringLiteral("/other.txt"), {}, &why) && why == denied;
    }));
    EXPECT_TRUE(as_plain_user([&] {
        QString why;
        return !write_lines(fixed, {QStringLiteral("new")}, &why) &&
               why == QString::fromLatin1(kReadOnlyReason);
    }));
    ASSERT_TRUE(mode(folder, 0755));
    EXPECT_EQ(bytes_of(path), QByteArray("new\r\n"));
    EXPECT_EQ(bytes_of(fixed), QByteArray("old\r\n"));
    EXPECT_EQ(SaveFolders::listed(folder),
              (QStringList{QStringLiteral("data.txt"), QStringLiteral("fixed.txt")}));
    EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
}

struct stat stat_of(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// A save keeps what the user's file is besides its contents: its owner and
// group (a file the group may read stays readable to the group) and its
// other names (hard links, which all show the new contents). Where a new
// file could not carry them, the file is written in place, with its old
// contents kept in the cache folder until it stands. As root, which may give
// a file any owner, and as a plain user, who may not.
TEST(SaveFile, KeepsTheFilesOwnerGroupAndOtherNames) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
    constexpr uid_t kUser = 65534;
    constexpr gid_t kGroup = 65534;
    struct Case {
        const char* what;
        bool plain_user;  // the save runs as user and group 65534
        uid_t uid;        // the file's owner, group and mode
        gid_t gid;
        mode_t mode;
        bool other_name;  // the file has a second name
        bool in_place;    // written in place (the file's inode stays)
    } cases[] = {
        {"root: another user's file of another group", false, 1234, 4321, 0640, false, false},
        {"root: a file with a second name", false, 1234, 4321, 0644, true, true},
        {"a plain user's own file", true, kUser, kGroup, 0644, false, false},
        {"a plain user's file of a group the user is not in", true, kUser, 0, 0664, false, true},
        {"a file of root that a plain user may write", true, 0, kGroup, 0666, false, true},
        {"a plain user's file with a second name", true, kUser, kGroup, 0644, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolders folders;
        const QString folder = folders.files();
        const QString path = folder + QStringLiteral("/data.mem");
        const QString other = folder + QStringLiteral("/copy.mem");
        ASSERT_TRUE(save_file(path, "old\r\n"));
        if (c.other_name) {
            ASSERT_EQ(::link(QFile::encodeName(path), QFile::encodeName(other)), 0);
        }
        ASSERT_TRUE(QDir().mkpath(folders.keep()));
        for (const QString& f : {QFileInfo(folder).path(), folder, folders.keep()})
            ASSERT_EQ(::chown(QFile::encodeName(f).constData(), kUser, kGroup), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        const ino_t inode = stat_of(path).st_ino;

        const auto save = [&] {
            QString why;
            return write_lines(path, {QStringLiteral("new")}, &why) && why.isEmpty();
        };
        if (c.plain_user) {
            EXPECT_TRUE(as_plain_user(save));
        } else {
            EXPECT_TRUE(save());
        }
        const struct stat st = stat_of(path);
        EXPECT_EQ(bytes_of(path), QByteArray("new\r\n"));
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_ino == inode, c.in_place);
        if (c.other_name) {
            EXPECT_EQ(bytes_of(other), QByteArray("new\r\n"));
            EXPECT_EQ(st.st_nlink, 2u);
        }
        // Nothing is left beside the file, nor in the cache folder.
        EXPECT_EQ(SaveFolders::listed(folder).size(), c.other_name ? 2 : 1);
        EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
    }
}

// A link is followed: the file it names is written, and made when it is not
// there yet; the link stays as it is. A link that leads back to itself, or to
// a folder that is not there, is refused with the reason.
TEST(SaveFile, WritesWhereALinkPoints) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.mem"));
    const QString gone = dir.filePath(QStringLiteral("gone/real.mem"));
    struct Case {
        const char* what;
        QString link_to;   // what the link holds ("" : a second link to `target`)
        bool target_there;
        bool saved;
        QString why;
    } cases[] = {
        {"a link to a file", target, true, true, {}},
        {"a link by a relative name", QStringLiteral("real.mem"), true, true, {}},
        {"a link to a file that is not there yet", target, false, true, {}},
        {"a link to a link", {}, true, true, {}},
        {"a link into a folder that is not there", gone, false, false,
         QStringLiteral("It is a link to ") + gone + QStringLiteral(", whose folder is not there.")},
        {"a link to itself", QStringLiteral("data.mem"), false, false,
         system_reason(ELOOP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString link = dir.filePath(QStringLiteral("data.mem"));
        const QString middle = dir.filePath(QStringLiteral("middle.mem"));
        QFile::remove(link);
        QFile::remove(middle);
        QFile::remove(target);
        if (c.target_there) {
            ASSERT_TRUE(write_lines(target, {QStringLiteral("old")}));
        }
        if (c.link_to.isEmpty()) {
            ASSERT_EQ(::symlink(QFile::encodeName(target), QFile::encodeName(middle)), 0);
            ASSERT_EQ(::symlink(QFile::encodeName(middle), QFile::encodeName(link)), 0);
        } else {
            ASSERT_EQ(::symlink(QFile::encodeName(c.link_to), QFile::encodeName(link)), 0);
        }
        const QByteArray held = QFile::encodeName(QFile::symLinkTarget(link));
        QString why = QStringLiteral("not set");
        EXPECT_EQ(save_file(link, "new\r\n", &why), c.saved);
        EXPECT_EQ(why, c.why);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFile::encodeName(QFile::symLinkTarget(link)), held);
        if (c.saved) {
            EXPECT_EQ(bytes_of(target), QByteArray("new\r\n"));
        }
        if (!c.saved) {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
    }
}

// A save waits while another save holds the file (another instance of the
// program), on either way, and fails saying so when that goes on past its
// wait: the file, and its folder and the cache folder, stay as they were.
// A save that waited while the other put a new file in the old one's place
// writes the file that then stands there.
TEST(SaveFile, ASecondSaveOfTheSameFileWaitsOrSaysItCannotSaveNow) {
    for (const bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "in place" : "replaced");
        SaveFolders folders;
        const QString path = folders.files() + QStringLiteral("/data.mem");
        ASSERT_TRUE(save_file(path, "old"));
        if (in_place) folders.refuse_new_files(folders.files());
        const int held = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        set_lock_wait(50);
        QString why;
        EXPECT_FALSE(save_file(path, "new", &why));
        EXPECT_EQ(why, QString::fromLatin1(kBusyReason));
        EXPECT_EQ(bytes_of(path), QByteArray("old"));
        EXPECT_EQ(SaveFolders::listed(folders.files()), QStringList{QStringLiteral("data.mem")});
        EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});

        // The other save puts a new file in place and ends while this one
        // waits.
        set_lock_wait(-1);
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const QString next = QFileInfo(path).path() + QStringLiteral("/next");
            QFile f(next);
            if (f.open(QIODevice::WriteOnly)) f.write("the other's");
            f.close();
            ::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData());
            ::close(held);
        });
        const bool saved = save_file(path, "mine", &why);
        other.join();
        EXPECT_TRUE(saved) << why.toStdString();
        EXPECT_EQ(bytes_of(path), QByteArray("mine"));
        EXPECT_EQ(SaveFolders::listed(folders.files()), QStringList{QStringLiteral("data.mem")});
        EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
    }
}

// A file system whose locks fail (flock gives ENOLCK, as a network home
// without its lock service does, or EOPNOTSUPP, or ENOSYS) has no holder to
// wait for: the save goes on without the lock, on either way, whether the
// file's folder, the cache folder or both have no locks, and says nothing
// of another program. A lock that another really holds still makes the save
// wait and then fail saying so, also where the cache folder has no locks.
TEST(SaveFile, AFileSystemWithoutLocksStillSaves) {
    struct Case {
        const char* what;
        int error;
        bool files, keep;  // the folders whose locks fail
        bool in_place;
        bool held;  // another holds the file's lock
    } cases[] = {
        {"ENOLCK in the file's folder", ENOLCK, true, false, false, false},
        {"ENOLCK everywhere, in place", ENOLCK, true, true, true, false},
        {"EOPNOTSUPP everywhere", EOPNOTSUPP, true, true, false, false},
        {"EOPNOTSUPP in the cache folder, in place", EOPNOTSUPP, false, true, true, false},
        {"ENOSYS everywhere, in place", ENOSYS, true, true, true, false},
        {"a held lock, the cache folder without locks", ENOLCK, false, true, false, true},
        {"a held lock, in place, the cache folder without locks", EOPNOTSUPP, false, true, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolders folders;
        const QString path = folders.files() + QStringLiteral("/data.mem");
        ASSERT_TRUE(save_file(path, "old\r\n"));
        if (c.in_place) folders.refuse_new_files(folders.files());
        const int held = c.held ? ::open(QFile::encodeName(path).constData(), O_RDONLY) : -1;
        if (c.held) {
            ASSERT_EQ(::flock(held, LOCK_EX), 0);
        }
        const QString files = QDir::cleanPath(folders.files());
        const QString keep = QDir::cleanPath(folders.keep());
        set_lock_fault([&](const QString& folder) {
            return (c.files && folder == files) || (c.keep && folder == keep) ? c.error : 0;
        });
        set_lock_wait(50);
        QString why = QStringLiteral("not set");
        EXPECT_EQ(save_file(path, "new\r\n", &why), !c.held);
        set_lock_wait(-1);
        if (held >= 0) ::close(held);
        EXPECT_EQ(why, c.held ? QString::fromLatin1(kBusyReason) : QString());
        EXPECT_EQ(bytes_of(path), c.held ? QByteArray("old\r\n") : QByteArray("new\r\n"));
        EXPECT_EQ(SaveFolders::listed(folders.files()), QStringList{QStringLiteral("data.mem")});
        EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
    }
}

}  // namespace
}  // namespace kyv
