#include "platform/interruptedsaves.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <chrono>
#include <functional>
#include <iostream>
#include <iterator>
#include <numeric>
#include <optional>
#include <random>
#include <set>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/filefaults.h"
#include "platform/safesave.h"
#include "platform/saverecord.h"
#include "support/child_process.h"
#include "support/save_folders.h"

namespace kyv {
namespace {

using test::bytes_of;
using test::id_of;
using test::killed_at;
using test::record_line;
using test::SaveFolders;
using test::set_record_line;
using Kind = InterruptedSave::Kind;
using Now = InterruptedSave::Now;

// Writes `bytes` over the file at `path` as another program does: in place
// when `same_file`, else as a new file under its name.
void overwrite(const QString& path, const QByteArray& bytes, bool same_file = true) {
    if (!same_file) QFile::remove(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// What a start names, to compare.
struct Named {
    Kind kind;
    Now now;
    QString file;
};
std::vector<Named> named(const std::vector<InterruptedSave>& found) {
    std::vector<Named> out;
    for (const InterruptedSave& k : found) out.push_back({k.kind, k.now, k.file});
    return out;
}
bool operator==(const Named& a, const Named& b) {
    return a.kind == b.kind && a.now == b.now && a.file == b.file;
}
void PrintTo(const Named& n, std::ostream* os) {
    *os << "{kind " << static_cast<int>(n.kind) << ", now " << static_cast<int>(n.now) << ", "
        << n.file.toStdString() << "}";
}

// The kill of a program that writes a file in place, after the new contents
// are written and before the file is cut to their size: the file holds the
// new contents and the old ones' tail, the old contents stay in the cache
// folder with a record that names the file by its path, device and inode,
// and they are named at every start until a save writes the file whole
// again, which removes nothing: it hands the copy on for the user to choose,
// and deleting it takes its record with it.
TEST(InterruptedSaves, AKillInTheMiddleOfAnInPlaceSaveLeavesTheOldContentsFound) {
    SaveFolders folders;
    const QString path = folders.files() + QStringLiteral("/data.mem");
    const QByteArray old(5000, 'o');
    ASSERT_TRUE(save_file(path, old));
    folders.refuse_new_files(folders.files());
    ASSERT_TRUE(
        killed_at(SaveStep::InPlaceWritten, [&] { save_file(path, QByteArray(1000, 'n')); }));
    EXPECT_EQ(bytes_of(path), QByteArray(1000, 'n') + QByteArray(4000, 'o'));
    ASSERT_EQ(folders.records().size(), 1);
    const QString record = folders.records()[0];
    EXPECT_TRUE(bytes_of(record).startsWith("KYV250 save record 1\nkind copy\n"));
    EXPECT_EQ(record_line(record, "target"), QFile::encodeName(path));
    const QList<QByteArray> before = record_line(record, "before").split(' ');
    const QList<QByteArray> id = id_of(path).split(' ');
    ASSERT_EQ(before.size(), 5);
    EXPECT_EQ((QList<QByteArray>{before[0], before[1], before[4]}), id);
    for (int start = 0; start < 2; ++start) {
        const std::vector<InterruptedSave> kept = settle_interrupted_saves();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(named(kept)[0], (Named{Kind::KeptCopy, Now::Cut, path}));
        EXPECT_TRUE(kept[0].copy.startsWith(folders.keep() + QStringLiteral("/data.mem.old-")));
        EXPECT_EQ(bytes_of(kept[0].copy), old);
        EXPECT_EQ(QFile::decodeName(record_line(record, "file")), kept[0].copy);
    }
    const QString copy = settle_interrupted_saves()[0].copy;
    ASSERT_TRUE(take_saved_copies().empty());
    // Written whole, in place as before: the copy stays, and the save
    // hands it on.
    ASSERT_TRUE(save_file(path, "whole\r\n"));
    const std::vector<SavedCopy> saved = take_saved_copies();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].kind, SavedCopy::Kind::FileSavedWhole);
    EXPECT_EQ(saved[0].file, path);
    EXPECT_EQ(saved[0].copy, copy);
    EXPECT_EQ(saved[0].record, record);
    EXPECT_TRUE(take_saved_copies().empty());
    EXPECT_EQ(bytes_of(copy), old);
    // The user deletes it: the copy and its record go.
    QString why;
    EXPECT_TRUE(delete_kept_copy(copy, record, &why)) << why.toStdString();
    EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
    EXPECT_TRUE(settle_interrupted_saves().empty());
}

// What the starts after such a kill find, and say, when the file or the
// copy has changed meanwhile. A copy is named while its file stands under
// its name as the file the save was cut in (a disk mounted again may give
// it another device number); once the file is gone, or another file stands
// there, the copy is named saying so, at every start: the file that was cut
// may have been moved, so the copy stays for it and for the user, and is
// never offered over another file. A copy that the file holds whole again
// goes without a word. Whatever the record does not prove to be the
// program's copy (changed, put there by someone else, a record cut short)
// is left alone and not named.
TEST(InterruptedSaves, AKeptCopyIsNamedWhileItsFileIsTheOneThatWasCut) {
    const QByteArray old(5000, 'o');
    struct Case {
        const char* what;
        std::function<void(const QString& file, const QString& copy, const QString& record)>
            change;
        std::optional<Named> first, second;  // what the two starts name
        bool copy_stays;                     // the copy is there, as it was, after them
        bool record_stays;
    } cases[] = {
        {"left as the kill left it", [](auto&, auto&, auto&) {},
         Named{Kind::KeptCopy, Now::Cut, {}}, Named{Kind::KeptCopy, Now::Cut, {}}, true, true},
        {"the disk mounted again under another device number",
         [](const QString&, const QString&, const QString& record) {
             QList<QByteArray> before = record_line(record, "before").split(' ');
             before[0] = QByteArray::number(before[0].toLongLong() + 1);
             ASSERT_TRUE(set_record_line(record, "before", before.join(' ')));
         },
         Named{Kind::KeptCopy, Now::Cut, {}}, Named{Kind::KeptCopy, Now::Cut, {}}, true, true},
        {"the old contents copied back over the file",
         [&](const QString& file, auto&, auto&) { overwrite(file, old); }, std::nullopt,
         std::nullopt, false, false},
        {"the file removed",
         [](const QString& file, auto&, auto&) { ASSERT_TRUE(QFile::remove(file)); },
         Named{Kind::KeptCopy, Now::Gone, {}}, Named{Kind::KeptCopy, Now::Gone, {}}, true, true},
        {"the file replaced by another",
         [](const QString& file, auto&, auto&) { overwrite(file, "another table", false); },
         Named{Kind::KeptCopy, Now::Replaced, {}}, Named{Kind::KeptCopy, Now::Replaced, {}}, true,
         true},
        {"the file replaced by one that holds the old contents",
         [&](const QString& file, auto&, auto&) { overwrite(file, old, false); }, std::nullopt,
         std::nullopt, false, false},
        {"the copy removed by the user",
         [](auto&, const QString& copy, auto&) { ASSERT_TRUE(QFile::remove(copy)); },
         std::nullopt, std::nullopt, false, false},
        {"the copy changed by someone",
         [](auto&, const QString& copy, auto&) { overwrite(copy, QByteArray(5000, 'x')); },
         std::nullopt, std::nullopt, true, false},
        {"another file put under the copy's name",
         [&](auto&, const QString& copy, auto&) { overwrite(copy, old, false); }, std::nullopt,
         std::nullopt, true, false},
        {"its record cut short",
         [](auto&, auto&, const QString& record) {
             const QByteArray text = bytes_of(record);
             overwrite(record, text.left(text.size() - 4));
         },
         std::nullopt, std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolders folders;
        const QString path = folders.files() + QStringLiteral("/data.mem");
        ASSERT_TRUE(save_file(path, old));
        folders.refuse_new_files(folders.files());
        ASSERT_TRUE(
            killed_at(SaveStep::InPlaceWritten, [&] { save_file(path, QByteArray(1000, 'n')); }));
        ASSERT_EQ(folders.records().size(), 1);
        const QString record = folders.records()[0];
        const QString copy = QFile::decodeName(record_line(record, "file"));
        c.change(path, copy, record);
        const QByteArray copy_bytes = bytes_of(copy);
        const QByteArray record_bytes = bytes_of(record);
        for (const auto& [start, want] : {std::pair{0, c.first}, std::pair{1, c.second}}) {
            SCOPED_TRACE(start);
            const std::vector<InterruptedSave> found = settle_interrupted_saves();
            ASSERT_EQ(found.size(), want ? 1u : 0u);
            if (want) {
                EXPECT_EQ(named(found)[0], (Named{want->kind, want->now, path}));
                EXPECT_EQ(found[0].copy, copy);
            }
        }
        EXPECT_EQ(QFileInfo::exists(copy), c.copy_stays);
        if (c.copy_stays) {
            EXPECT_EQ(bytes_of(copy), copy_bytes);
        }
        EXPECT_EQ(QFileInfo::exists(record), c.record_stays);
        if (c.record_stays) {
            EXPECT_EQ(bytes_of(record), record_bytes);
        }
    }

}

// Files of other programs with the names of the program's own leftovers,
// beside the user's file and in the cache folder, for the start to leave
// alone and not to name: name and bytes.
const std::pair<const char*, QByteArray> kLookalikes[] = {
    {"data.mem.tmp-abc123", "another program's"},
    {"notes.tmp-backup", "notes"},
    {"plan.tmp-2026ab", "a plan"},
    {"data.mem.old-abcdef", "old data"},
    {".kyv250-probe-q1w2e3", ""},
    {"data.mem.save-a1b2c3", "not a record"},
};
const std::pair<const char*, QByteArray> kCacheLookalikes[] = {
    {"notes.save-abc123", "a note"},
    {"photo.old-abc123", "a photo"},
    {"data.mem.old-abcdef", "old data without its record"},
    {"data.mem.tmp-a1b2c3.save-abcdef", "not a record either"},
};

// A save cut off at each of its steps, on both ways: the normal one (a
// temporary file renamed over the file) and in place (the file's folder
// takes no new file). The start removes what the save's record proves to be
// its own and holds nothing of its own, names what may hold the only copy
// of something, and leaves every file of another program with the names of
// its leftovers byte for byte, beside the file and in the cache folder. What
// it names it names again at the next start.
TEST(InterruptedSaves, AStartRemovesOnlyWhatItsRecordsProveAndNamesWhatMayBeTheOnlyCopy) {
    const QByteArray old(12000, 'o');
    const QByteArray fresh(10000, 'n');
    struct Case {
        SaveStep at;
        bool in_place;
        QByteArray file;            // the file after the kill ("" : the old one)
        std::optional<Kind> named;  // what the start names
    } cases[] = {
        {SaveStep::TempHalfWritten, false, {}, std::nullopt},
        {SaveStep::TempWritten, false, {}, Kind::Unplaced},
        {SaveStep::TempSynced, false, {}, Kind::Unplaced},
        {SaveStep::Renamed, false, fresh, std::nullopt},
        {SaveStep::CopyHalfKept, true, {}, std::nullopt},
        {SaveStep::InPlaceHalfWritten, true, fresh.left(4096) + old.mid(4096), Kind::KeptCopy},
        {SaveStep::InPlaceWritten, true, fresh + old.mid(10000), Kind::KeptCopy},
    };
    // (Also where the file system makes no file without a name.)
    for (const bool unnamed : {true, false})
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.at));
        SCOPED_TRACE(unnamed ? "files made without a name first" : "files made under their names");
        SaveFolders folders;
        set_unnamed_files(unnamed);
        const QString path = folders.files() + QStringLiteral("/data.mem");
        ASSERT_TRUE(save_file(path, old));
        for (const auto& [name, bytes] : kLookalikes)
            ASSERT_TRUE(save_file(folders.files() + u'/' + QLatin1String(name), bytes));
        for (const auto& [name, bytes] : kCacheLookalikes)
            ASSERT_TRUE(save_file(folders.keep() + u'/' + QLatin1String(name), bytes));
        const QStringList user_files = SaveFolders::listed(folders.files());
        const QStringList cache_files = SaveFolders::listed(folders.keep());
        if (c.in_place) folders.refuse_new_files(folders.files());
        ASSERT_TRUE(killed_at(c.at, [&] { save_file(path, fresh); }));
        EXPECT_EQ(bytes_of(path), c.file.isEmpty() ? old : c.file);
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            const std::vector<InterruptedSave> found = settle_interrupted_saves();
            ASSERT_EQ(found.size(), c.named ? 1u : 0u);
            QStringList files = user_files, cache = cache_files;
            if (c.named) {
                EXPECT_EQ(found[0].kind, *c.named);
                EXPECT_EQ(found[0].file, path);
                const QString left = QFileInfo(found[0].copy).fileName();
                if (c.named == Kind::Unplaced) {
                    EXPECT_EQ(found[0].now, Now::AsBefore);
                    EXPECT_EQ(QFileInfo(found[0].copy).path(), folders.files());
                    EXPECT_EQ(bytes_of(found[0].copy), fresh);
                    files << left;
                } else {
                    EXPECT_EQ(QFileInfo(found[0].copy).path(), folders.keep());
                    EXPECT_EQ(bytes_of(found[0].copy), old);
                    cache << left;
                }
                cache << QFileInfo(folders.records().value(0)).fileName();
            }
            files.sort();
            cache.sort();
            EXPECT_EQ(SaveFolders::listed(folders.files()), files);
            EXPECT_EQ(SaveFolders::listed(folders.keep()), cache);
            for (const auto& [name, bytes] : kLookalikes)
                EXPECT_EQ(bytes_of(folders.files() + u'/' + QLatin1String(name)), bytes) << name;
            for (const auto& [name, bytes] : kCacheLookalikes)
                EXPECT_EQ(bytes_of(folders.keep() + u'/' + QLatin1String(name)), bytes) << name;
        }
        EXPECT_EQ(bytes_of(path), c.file.isEmpty() ? old : c.file);
    }
}

// A record proves a temporary file the program's only while the file is
// the one it made, with the size and the content the record gives: a file
// that another program put in its place, or a user's note written under its
// name that got its inode, is left alone and not named; one that holds
// what its file holds goes, as it holds nothing of its own. What the start
// says of the file the save was for is what stands there now.
TEST(InterruptedSaves, ARecordProvesItsTemporaryFileOnlyWhileItIsThatFile) {
    struct Case {
        const char* what;
        bool file_there;  // the file was there before the save
        std::function<void(const QString& temp, const QString& file, const QString& record)>
            after;
        bool temp_stays;  // the temporary file stays as it was
        std::optional<Now> named;
    } cases[] = {
        {"left as the kill left it", true, [](auto&, auto&, auto&) {}, true, Now::AsBefore},
        {"a save as a new file", false, [](auto&, auto&, auto&) {}, true, Now::NeverMade},
        {"a save as a new file that was made since", false,
         [](auto&, const QString& file, auto&) { overwrite(file, "made since"); }, true,
         Now::Changed},
        {"the file changed since", true,
         [](auto&, const QString& file, auto&) { overwrite(file, "changed"); }, true,
         Now::Changed},
        {"the file removed since", true,
         [](auto&, const QString& file, auto&) { ASSERT_TRUE(QFile::remove(file)); }, true,
         Now::Gone},
        {"replaced by another program's file", true,
         [](const QString& temp, auto&, auto&) { overwrite(temp, "someone else's", false); },
         true, std::nullopt},
        {"a user's note under its name that got its inode", true,
         [](const QString& temp, auto&, const QString& record) {
             overwrite(temp, "my note", false);
             ASSERT_TRUE(set_record_line(record, "id", id_of(temp)));
         },
         true, std::nullopt},
        {"a user's note of a whole chunk under its name that got its inode", true,
         [](const QString& temp, auto&, const QString& record) {
             overwrite(temp, QByteArray(4096, 'm'), false);
             ASSERT_TRUE(set_record_line(record, "id", id_of(temp)));
         },
         true, std::nullopt},
        {"copied over the file by the user", true,
         [](const QString& temp, const QString& file, auto&) {
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_TRUE(QFile::copy(temp, file));
         },
         false, std::nullopt},
        {"removed by the user", true,
         [](const QString& temp, auto&, auto&) { ASSERT_TRUE(QFile::remove(temp)); }, false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolders folders;
        const QString path = folders.files() + QStringLiteral("/data.mem");
        if (c.file_there) {
            ASSERT_TRUE(save_file(path, "old"));
        }
        ASSERT_TRUE(
            killed_at(SaveStep::TempSynced, [&] { save_file(path, QByteArray(9000, 'n')); }));
        const QStringList temps = QDir(folders.files()).entryList({QStringLiteral("data.mem.tmp-*")});
        ASSERT_EQ(temps.size(), 1);
        const QString temp = folders.files() + u'/' + temps[0];
        ASSERT_EQ(folders.records().size(), 1);
        c.after(temp, path, folders.records()[0]);
        const QByteArray temp_bytes = bytes_of(temp);
        const std::vector<InterruptedSave> found = settle_interrupted_saves();
        ASSERT_EQ(found.size(), c.named ? 1u : 0u);
        if (c.named) {
            EXPECT_EQ(named(found)[0], (Named{Kind::Unplaced, *c.named, path}));
            EXPECT_EQ(found[0].copy, temp);
        }
        EXPECT_EQ(QFileInfo::exists(temp), c.temp_stays);
        if (c.temp_stays) {
            EXPECT_EQ(bytes_of(temp), temp_bytes);
        }
        // A record that stands for nothing is gone.
        EXPECT_EQ(folders.records().size(), c.named ? 1 : 0);
    }
}

// Runs `save` in a child process that stops at `at`, the step of a save,
// and stays there: a save that runs. The child's number; it is killed with
// `end_child`.
pid_t stopped_at(SaveStep at, const std::function<void()>& save) {
    pid_t pid = -1;
    return WIFSTOPPED(test::save_in_child(at, SIGSTOP, save, &pid)) ? pid : -1;
}
void end_child(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// What a running save holds is left to it: its temporary file and its kept
// copy are locked; on a file system without locks the process that wrote
// the record is seen to run. Once it has ended, the next start finds what it
// left.
TEST(InterruptedSaves, WhatARunningSaveHoldsIsLeftToIt) {
    for (const bool locks : {true, false}) {
        for (const bool in_place : {false, true}) {
            SCOPED_TRACE(std::string(locks ? "locks" : "no locks") +
                         (in_place ? ", in place" : ""));
            SaveFolders folders;
            const QString path = folders.files() + QStringLiteral("/data.mem");
            ASSERT_TRUE(save_file(path, QByteArray(9000, 'o')));
            if (in_place) folders.refuse_new_files(folders.files());
            if (!locks) set_lock_fault([](const QString&) { return ENOLCK; });
            const pid_t child =
                stopped_at(in_place ? SaveStep::InPlaceWritten : SaveStep::TempSynced,
                           [&] { save_file(path, QByteArray(8000, 'n')); });
            ASSERT_GT(child, 0);
            const QStringList files = SaveFolders::listed(folders.files());
            const QStringList cache = SaveFolders::listed(folders.keep());
            EXPECT_TRUE(settle_interrupted_saves().empty());
            EXPECT_EQ(SaveFolders::listed(folders.files()), files);
            EXPECT_EQ(SaveFolders::listed(folders.keep()), cache);
            end_child(child);
            const std::vector<InterruptedSave> found = settle_interrupted_saves();
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].kind, in_place ? Kind::KeptCopy : Kind::Unplaced);
        }
    }
}

// A kept copy stands for the very file it was taken of, by whatever name:
// a whole save through a link to its folder, through another name of the
// file (a hard link), or of the file after its disk got another device
// number, hands it on for the user to choose (the copy stays until then);
// a whole save of another file that now stands under its name, or of
// another file of the same name elsewhere, does not. The user keeps it:
// the copy stays, its record goes, and nothing is named any more.
TEST(InterruptedSaves, AWholeSaveOfTheFileOrItsNameOffersItsKeptCopy) {
    struct Case {
        const char* what;
        const char* saved_as;  // relative to the folder holding "files"
        std::function<void(const QString& file, const QString& record)> before;
        bool removes;
    } cases[] = {
        {"through a link to its folder", "link/data.mem", {}, true},
        {"through a second name of the file", "files/second.mem", {}, true},
        {"by its own name", "files/data.mem", {}, true},
        {"another file now under its name", "files/data.mem",
         [](const QString& file, auto&) { overwrite(file, "a good table", false); }, false},
        {"after its disk got another device number", "files/data.mem",
         [](auto&, const QString& record) {
             QList<QByteArray> before = record_line(record, "before").split(' ');
             before[0] = QByteArray::number(before[0].toLongLong() + 1);
             ASSERT_TRUE(set_record_line(record, "before", before.join(' ')));
         },
         true},
        {"another file of that name", "elsewhere/data.mem", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolders folders;
        const QString top = folders.top();
        const QString path = folders.files() + QStringLiteral("/data.mem");
        ASSERT_TRUE(save_file(path, QByteArray(3000, 'o')));
        ASSERT_EQ(::link(QFile::encodeName(path),
                         QFile::encodeName(folders.files() + QStringLiteral("/second.mem"))),
                  0);
        ASSERT_TRUE(QFile::link(folders.files(), top + QStringLiteral("/link")));
        ASSERT_TRUE(QDir(top).mkdir(QStringLiteral("elsewhere")));
        ASSERT_TRUE(save_file(top + QStringLiteral("/elsewhere/data.mem"), "another"));
        folders.refuse_new_files(folders.files());
        ASSERT_TRUE(killed_at(SaveStep::InPlaceWritten, [&] { save_file(path, "new"); }));
        const std::vector<InterruptedSave> kept = settle_interrupted_saves();
        ASSERT_EQ(kept.size(), 1u);
        if (c.before) c.before(path, folders.records()[0]);

        QString why;
        EXPECT_TRUE(save_file(top + u'/' + QLatin1String(c.saved_as), "whole\r\n", &why))
            << why.toStdString();
        const std::vector<SavedCopy> saved = take_saved_copies();
        ASSERT_EQ(saved.size(), c.removes ? 1u : 0u);
        EXPECT_EQ(bytes_of(kept[0].copy), QByteArray(3000, 'o'));
        if (c.removes) {
            EXPECT_EQ(saved[0].kind, SavedCopy::Kind::FileSavedWhole);
            EXPECT_EQ(saved[0].file, path);
            EXPECT_EQ(saved[0].copy, kept[0].copy);
            EXPECT_EQ(bytes_of(path), QByteArray("whole\r\n"));
            release_kept_copy(saved[0].record);
            EXPECT_TRUE(folders.records().isEmpty());
            EXPECT_EQ(bytes_of(kept[0].copy), QByteArray(3000, 'o'));
        }
        EXPECT_EQ(settle_interrupted_saves().size(), c.removes ? 0u : 1u);
    }
}


// The file layer's own handle on a file, for the records a test forges.
posix::SaveRecord record_of(posix::SaveRecord::Kind kind, const QString& file,
                            const QString& target) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    const posix::SaveRecord r =
        posix::record_for(kind, QFile::encodeName(file), fd, bytes_of(file),
                          QFile::encodeName(target), posix::state_at(QFile::encodeName(target)));
    ::close(fd);
    return r;
}

// Records that no save of the program made, written by hand into the cache
// folder and beside a file (and the list of those noting them), that name
// the user's files: by the inode alone without the time the file was made,
// with the marks of the file's contents copied in, or naming a file that is
// not where the program keeps what it makes, or not named as it names it
// (the user's file itself, a file in another folder, a copy beside the file
// that is not hidden). Had they been the program's, each file would go as
// holding the same as its file. Records without the times made, in the
// program's form, that name another program's files with the program's
// names beside the file (a hidden old copy, a temporary file), their marks
// copied in: the disk tells when files were made, so the program would have
// noted it. A list entry written by hand with the hidden name of a record
// and a folder that is not the file's. Nothing is removed on their word,
// nothing is named, at any start; the list entries are struck at the first.
TEST(InterruptedSaves, ForgedRecordsRemoveNothing) {
    using SaveRecord = posix::SaveRecord;
    SaveFolders folders;
    const QString files = folders.files();
    const QString path = files + QStringLiteral("/data.mem");
    const QByteArray table(9000, 't');
    ASSERT_TRUE(save_file(path, table));
    ASSERT_TRUE(QDir(folders.top()).mkdir(QStringLiteral("elsewhere")));
    // The user's files, all holding what data.mem holds.
    const QString twin = files + QStringLiteral("/data.mem.tmp-abc123");
    const QString old = files + QStringLiteral("/data.mem.old-abcdef");
    const QString cached = folders.keep() + QStringLiteral("/data.mem.old-a1b2c3");
    const QString other = folders.top() + QStringLiteral("/elsewhere/data.mem.tmp-x1y2z3");
    const QString notes = files + QStringLiteral("/notes.txt");
    for (const QString& f : {twin, old, cached, other, notes}) ASSERT_TRUE(save_file(f, table));
    // Another program's files with the names of the program's own.
    const QString their_copy = files + QStringLiteral("/.data.mem.old-ghi789");
    const QString their_temp = files + QStringLiteral("/data.mem.tmp-def456");
    const QByteArray their_bytes = "another program's table";
    for (const QString& f : {their_copy, their_temp}) ASSERT_TRUE(save_file(f, their_bytes));
    const auto no_time = [](SaveRecord& r) { r.id.born = 0; };
    const auto no_times = [](SaveRecord& r) {
        r.id.born = 0;
        if (r.before) r.before->born = 0;
    };
    struct Case {
        const char* what;
        SaveRecord::Kind kind;
        QString file;
        std::function<void(SaveRecord&)> change;
        bool beside;  // written beside the file, noted in the list
    } cases[] = {
        {"a temporary file by its inode, without the time made", SaveRecord::Kind::Temp, twin,
         no_time, false},
        {"the same, beside the file", SaveRecord::Kind::Temp, twin, no_time, true},
        {"a kept copy by its inode, without the time made", SaveRecord::Kind::Copy, cached,
         no_time, false},
        {"the user's file itself", SaveRecord::Kind::Temp, path, {}, false},
        {"the user's file itself, beside it", SaveRecord::Kind::Temp, path, {}, true},
        {"a file in another folder", SaveRecord::Kind::Temp, other, {}, false},
        {"a copy beside the file, not hidden", SaveRecord::Kind::Copy, old, {}, false},
        {"a note of the user's as the kept copy", SaveRecord::Kind::Copy, notes, {}, true},
        {"another program's hidden copy, without the times made", SaveRecord::Kind::Copy,
         their_copy, no_times, false},
        {"the same, beside the file", SaveRecord::Kind::Copy, their_copy, no_times, true},
        {"another program's temporary file, without the times made", SaveRecord::Kind::Temp,
         their_temp, no_times, false},
        {"the same, beside the file", SaveRecord::Kind::Temp, their_temp, no_times, true},
    };
    for (const Case& c : cases) {
        SaveRecord r = record_of(c.kind, c.file, path);
        if (c.change) c.change(r);
        if (c.beside) {
            folders.refuse_new_files(folders.keep());
            ASSERT_FALSE(posix::write_record(r).isEmpty()) << c.what;
            folders.allow_new_files();
        } else {
            ASSERT_FALSE(posix::write_record(r).isEmpty()) << c.what;
        }
    }
    // List entries that name a user's file as a record: any file, and a
    // note that quotes the first lines of a record (which, were it a
    // record, would be one cut off as it was written, and go).
    const QString quoting = files + QStringLiteral("/record.txt");
    const QByteArray quoted = "KYV250 save record 1\nkind temp\n";
    ASSERT_TRUE(save_file(quoting, quoted));
    {
        posix::RecordList list(true);
        ASSERT_TRUE(list.ok());
        ASSERT_TRUE(list.note(QFile::encodeName(notes), QFile::encodeName(path), std::nullopt));
        ASSERT_TRUE(
            list.note(QFile::encodeName(quoting), QFile::encodeName(path), std::nullopt));
    }
    // A line written by hand: the hidden name of a record beside the file,
    // which is not there, and a folder that is not the file's.
    {
        const posix::FileState folder =
            posix::state_at(QFile::encodeName(files)).value_or(posix::FileState{});
        QFile list(beside_list());
        ASSERT_TRUE(list.open(QIODevice::Append));
        list.write("+ " + QFile::encodeName(files) + "/.data.mem.tmp-abc123.save-def456\t" +
                   QFile::encodeName(path) + '\t' + QByteArray::number(folder.device) + ' ' +
                   QByteArray::number(folder.inode + 1000) + ' ' +
                   QByteArray::number(folder.born) + '\n');
    }
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        EXPECT_TRUE(settle_interrupted_saves().empty());
        for (const QString& f : {path, twin, old, cached, other, notes})
            EXPECT_EQ(bytes_of(f), table) << f.toStdString();
        for (const QString& f : {their_copy, their_temp})
            EXPECT_EQ(bytes_of(f), their_bytes) << f.toStdString();
        EXPECT_EQ(bytes_of(quoting), quoted);
        EXPECT_EQ(SaveFolders::listed_beside(), QStringList{});
    }
    // Without the forgery, the first of them stands for nothing (the file
    // holds what its file holds) and goes.
    SaveRecord r = record_of(SaveRecord::Kind::Temp, twin, path);
    ASSERT_FALSE(posix::write_record(r).isEmpty());
    EXPECT_TRUE(settle_interrupted_saves().empty());
    EXPECT_FALSE(QFileInfo::exists(twin));
    // On a disk that does not tell when files were made, a record proves
    // its file by the inode with the exact size and every mark: a record
    // whose marks the file does not hold is struck, and the file left.
    set_birth_times(false);
    SaveRecord unheld = record_of(SaveRecord::Kind::Temp, their_temp, path);
    unheld.marks[0] = QByteArray(16, '0');
    const QByteArray record = posix::write_record(unheld);
    ASSERT_FALSE(record.isEmpty());
    EXPECT_TRUE(settle_interrupted_saves().empty());
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(record)));
    EXPECT_EQ(bytes_of(their_temp), their_bytes);
}

// The names of a file as a start names them: the file and its other names.
std::set<QString> names_of(const InterruptedSave& k) {
    std::set<QString> names{k.file};
    for (const QString& n : k.names) names.insert(n);
    return names;
}

// The folder of a cut save away at a start (an unplugged stick, a share
// not mounted: the folder moved away, or an empty folder in its place, as a
// mount point holds while nothing is mounted on it): the record is kept and
// the save named, saying that its folder is not there, at every start. Once
// the folder is back, what the save left is named as ever, until it is
// settled (the temporary file deleted, or the file saved whole); a save cut
// after its file took its place leaves nothing to name. On the normal way,
// in place (the copy in the cache folder) and with the record beside the
// file (the cache folder takes none).
TEST(InterruptedSaves, TheRecordOfASaveWhoseFolderIsAwayIsKept) {
    const QByteArray old(9000, 'o');
    const QByteArray fresh(7000, 'n');
    struct Case {
        const char* what;
        SaveStep at;
        bool in_place, beside, empty_folder;
        std::optional<Kind> back;  // what is named once the folder is back
    } cases[] = {
        {"the temporary file", SaveStep::TempSynced, false, false, false, Kind::Unplaced},
        {"the temporary file, an empty folder in its place", SaveStep::TempSynced, false, false,
         true, Kind::Unplaced},
        {"in place", SaveStep::InPlaceWritten, true, false, false, Kind::KeptCopy},
        {"in place, an empty folder in its place", SaveStep::InPlaceWritten, true, false, true,
         Kind::KeptCopy},
        {"the record beside the file", SaveStep::TempSynced, false, true, false, Kind::Unplaced},
        {"the record beside the file, an empty folder in its place", SaveStep::TempSynced,
         false, true, true, Kind::Unplaced},
        {"renamed into place", SaveStep::Renamed, false, false, false, std::nullopt},
        {"renamed into place, the record beside the file", SaveStep::Renamed, false, true, true,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolders folders;
        const QString path = folders.files() + QStringLiteral("/data.mem");
        const QString away = folders.top() + QStringLiteral("/away");
        ASSERT_TRUE(save_file(path, old));
        if (c.in_place) folders.refuse_new_files(folders.files());
        if (c.beside) folders.refuse_new_files(folders.keep());
        ASSERT_TRUE(killed_at(c.at, [&] { save_file(path, fresh); }));
        set_new_file_check(nullptr);
        const QStringList cache = SaveFolders::listed(folders.keep());
        const QStringList beside = SaveFolders::listed_beside();
        EXPECT_EQ(beside.size(), c.beside ? 1 : 0);
        ASSERT_TRUE(QDir().rename(folders.files(), away));
        if (c.empty_folder) {
            ASSERT_TRUE(QDir().mkdir(folders.files()));
        }
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            const std::vector<InterruptedSave> found = settle_interrupted_saves();
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].kind, Kind::Away);
            EXPECT_FALSE(found[0].cannot_enter);
            EXPECT_EQ(found[0].file, path);
            EXPECT_FALSE(found[0].record.isEmpty());
            if (c.in_place) {
                EXPECT_EQ(bytes_of(found[0].copy), old);
            } else {
                EXPECT_EQ(found[0].copy, QString());
            }
            // Kept, as it was.
            EXPECT_EQ(SaveFolders::listed(folders.keep()), cache);
            EXPECT_EQ(SaveFolders::listed_beside(), beside);
        }
        if (c.empty_folder) {
            ASSERT_TRUE(QDir().rmdir(folders.files()));
        }
        ASSERT_TRUE(QDir().rename(away, folders.files()));
        std::vector<InterruptedSave> found = settle_interrupted_saves();
        ASSERT_EQ(found.size(), c.back ? 1u : 0u);
        if (c.back) {
            EXPECT_EQ(found[0].kind, *c.back);
            EXPECT_EQ(found[0].file, path);
            // Named until it is settled.
            found = settle_interrupted_saves();
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].kind, *c.back);
            if (c.back == Kind::Unplaced) {
                EXPECT_EQ(bytes_of(found[0].copy), fresh);
                ASSERT_TRUE(QFile::remove(found[0].copy));
            } else {
                ASSERT_TRUE(save_file(path, "whole"));
                const std::vector<SavedCopy> saved = take_saved_copies();
                ASSERT_EQ(saved.size(), 1u);
                EXPECT_TRUE(delete_kept_copy(saved[0].copy, saved[0].record));
            }
            EXPECT_TRUE(settle_interrupted_saves().empty());
        }
        EXPECT_EQ(bytes_of(path), c.at == SaveStep::Renamed ? fresh
                                  : c.back == Kind::KeptCopy ? QByteArray("whole")
                                                             : old);
        EXPECT_EQ(SaveFolders::listed(folders.files()), QStringList{QStringLiteral("data.mem")});
        EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
        EXPECT_EQ(SaveFolders::listed_beside(), QStringList{});
    }
}

// Runs `body` as a plain user, whom file permissions bind: as root, in a
// child process that gives up root, its failures reported there and
// counted here; as any other user, as it is.
void as_plain_user(const QString& folder, const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    ASSERT_TRUE(test::give_to_plain_user(folder));
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(test::kPlainGroup) != 0 ||
            setuid(test::kPlainUser) != 0)
            _exit(2);
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the plain user's part failed";
}

// A plain user's cut save whose folder the user cannot enter now (a share
// mounted with other permissions, a folder whose rights were taken away):
// what the save left cannot be looked at, so its record is kept and the
// save named as one whose folder is not there, at every start, whether the
// record lies in the cache folder or beside the file. Once the folder can
// be entered again, what the save left is named as ever, until settled.
TEST(InterruptedSaves, ASaveWhoseFolderAPlainUserCannotEnterIsKept) {
    const QByteArray old(9000, 'o');
    const QByteArray fresh(7000, 'n');
    struct Case {
        const char* what;
        SaveStep at;
        bool in_place, beside;
        Kind back;  // what is named once the folder can be entered
    } cases[] = {
        {"the temporary file", SaveStep::TempSynced, false, false, Kind::Unplaced},
        {"in place, the copy in the cache folder", SaveStep::InPlaceWritten, true, false,
         Kind::KeptCopy},
        {"the record beside the file", SaveStep::TempSynced, false, true, Kind::Unplaced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolders folders;
        const QString path = folders.files() + QStringLiteral("/data.mem");
        ASSERT_TRUE(QDir().mkpath(folders.keep()));
        as_plain_user(folders.top(), [&] {
            const auto mode = [](const QString& f, mode_t m) {
                return ::chmod(QFile::encodeName(f).constData(), m) == 0;
            };
            ASSERT_TRUE(save_file(path, old));
            // (In place: a second name of the file.)
            if (c.in_place) {
                ASSERT_EQ(::link(QFile::encodeName(path),
                                 QFile::encodeName(folders.files() + QStringLiteral("/g.mem"))),
                          0);
            }
            if (c.beside) {
                ASSERT_TRUE(mode(folders.keep(), 0500));
            }
            ASSERT_TRUE(killed_at(c.at, [&] { save_file(path, fresh); }));
            const QStringList cache = SaveFolders::listed(folders.keep());
            const QStringList beside = SaveFolders::listed_beside();
            EXPECT_EQ(beside.size(), c.beside ? 1 : 0);
            ASSERT_TRUE(mode(folders.files(), 0));
            for (int start = 0; start < 2; ++start) {
                SCOPED_TRACE(start);
                const std::vector<InterruptedSave> found = settle_interrupted_saves();
                ASSERT_EQ(found.size(), 1u);
                EXPECT_EQ(found[0].kind, Kind::Away);
                EXPECT_TRUE(found[0].cannot_enter);
                EXPECT_EQ(found[0].file, path);
                EXPECT_FALSE(found[0].record.isEmpty());
                if (c.in_place) {
                    EXPECT_EQ(bytes_of(found[0].copy), old);
                }
                EXPECT_EQ(SaveFolders::listed(folders.keep()), cache);
                EXPECT_EQ(SaveFolders::listed_beside(), beside);
            }
            ASSERT_TRUE(mode(folders.files(), 0700));
            std::vector<InterruptedSave> found = settle_interrupted_saves();
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].kind, c.back);
            EXPECT_EQ(found[0].file, path);
            if (c.back == Kind::Unplaced) {
                EXPECT_EQ(bytes_of(found[0].copy), fresh);
                ASSERT_TRUE(QFile::remove(found[0].copy));
            } else {
                ASSERT_TRUE(save_file(path, "whole"));
                const std::vector<SavedCopy> saved = take_saved_copies();
                ASSERT_EQ(saved.size(), 1u);
                EXPECT_TRUE(delete_kept_copy(saved[0].copy, saved[0].record));
            }
            EXPECT_TRUE(settle_interrupted_saves().empty());
            EXPECT_EQ(SaveFolders::listed_beside(), QStringList{});
            ASSERT_TRUE(mode(folders.keep(), 0700));
            EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
        });
    }
}

// The lists of the records kept beside their files (the program folder's,
// and the one beside the file where the program folder takes no entry) and
// a record in the cache folder, each made unreadable as a user may: its
// rights taken away (as a plain user, whom they bind), a folder in its
// place, its first line changed by hand, a line written into it by hand, a
// record with a line cut out. Every start names it with its place and the
// reason and leaves it as it is; what it alone notes cannot be looked at
// meanwhile (a damaged line leaves the others read). Once it is whole
// again the cut save it notes is named as ever.
TEST(InterruptedSaves, ListsAndRecordsThatCannotBeReadAreNamed) {
    enum class Where { ProgramList, FolderList, Record };
    struct Case {
        const char* what;
        Where where;
        bool plain_user;
        // Damages the file at `path` (its bytes were `bytes`); gives the
        // reason the start is to give.
        std::function<QString(const QString& path, const QByteArray& bytes)> damage;
        bool save_named;  // the cut save it notes is named meanwhile
    };
    const auto mode = [](const QString& f, mode_t m) {
        return ::chmod(QFile::encodeName(f).constData(), m) == 0;
    };
    const auto no_rights = [&](const QString& path, const QByteArray&) {
        EXPECT_TRUE(mode(path, 0));
        return test::system_reason(EACCES);
    };
    const auto a_folder = [](const QString& path, const QByteArray&) {
        EXPECT_TRUE(QFile::rename(path, path + QStringLiteral(".aside")));
        EXPECT_TRUE(QDir().mkdir(path));
        return test::system_reason(EISDIR);
    };
    const auto first_line_changed = [](const QString& path, const QByteArray& bytes) {
        overwrite(path, "# my notes\n" + bytes.mid(bytes.indexOf('\n') + 1));
        return path + QStringLiteral(" is no list of KYV250's");
    };
    const auto line_written_in = [](const QString& path, const QByteArray& bytes) {
        overwrite(path, bytes + "checked by hand\n");
        return QStringLiteral("Line %1 is not in its form.").arg(bytes.count('\n') + 1);
    };
    const auto line_cut_out = [](const QString& path, const QByteArray& bytes) {
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeIf([](const QByteArray& l) { return l.startsWith("size "); });
        overwrite(path, lines.join('\n'));
        return QStringLiteral("It is damaged: a part of it is missing or not in its form.");
    };
    const Case cases[] = {
        {"the program folder's list, its rights taken away", Where::ProgramList, true, no_rights,
         false},
        {"the program folder's list, a folder in its place", Where::ProgramList, false, a_folder,
         false},
        {"the program folder's list, its first line changed", Where::ProgramList, false,
         first_line_changed, false},
        {"the program folder's list, a line written in", Where::ProgramList, false,
         line_written_in, true},
        {"the list beside the file, its rights taken away", Where::FolderList, true, no_rights,
         false},
        {"the list beside the file, its first line changed", Where::FolderList, false,
         first_line_changed, false},
        {"the list beside the file, a line written in", Where::FolderList, false, line_written_in,
         true},
        {"a record, its rights taken away", Where::Record, true, no_rights, false},
        {"a record, a line cut out", Where::Record, false, line_cut_out, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.plain_user && geteuid() != 0) continue;
        SaveFolders folders;
        const QString path = folders.files() + QStringLiteral("/data.mem");
        ASSERT_TRUE(QDir().mkpath(folders.keep()));
        const auto body = [&] {
            ASSERT_TRUE(save_file(path, "old table"));
            // Where the record goes: beside the file, noted in the program
            // folder's list or in the list beside the file; or in the cache.
            if (c.where != Where::Record) folders.refuse_new_files(folders.keep());
            if (c.where == Where::FolderList) folders.refuse_new_files(folders.program());
            ASSERT_TRUE(killed_at(SaveStep::TempSynced, [&] { save_file(path, "new table"); }));
            folders.allow_new_files();
            const QString damaged = c.where == Where::ProgramList ? beside_list()
                                    : c.where == Where::FolderList
                                        ? folder_list(folders.files())
                                        : folders.records().value(0);
            ASSERT_TRUE(QFileInfo::exists(damaged));
            const QByteArray bytes = bytes_of(damaged);
            const QString why = c.damage(damaged, bytes);
            for (int start = 0; start < 2; ++start) {
                SCOPED_TRACE(start);
                const std::vector<InterruptedSave> found =
                    settle_interrupted_saves({folders.files()});
                ASSERT_EQ(found.size(), c.save_named ? 2u : 1u);
                const auto unreadable =
                    std::find_if(found.begin(), found.end(), [](const InterruptedSave& k) {
                        return k.kind == Kind::Unreadable;
                    });
                ASSERT_NE(unreadable, found.end());
                EXPECT_EQ(unreadable->file, damaged);
                EXPECT_EQ(unreadable->why, why);
            }
            // Made whole again: it is named no more, and the save it notes
            // is named as ever.
            if (QFileInfo(damaged).isDir()) {
                ASSERT_TRUE(QDir().rmdir(damaged));
                ASSERT_TRUE(QFile::rename(damaged + QStringLiteral(".aside"), damaged));
            }
            ASSERT_TRUE(mode(damaged, 0600));
            overwrite(damaged, bytes);
            const std::vector<InterruptedSave> found = settle_interrupted_saves({folders.files()});
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].kind, Kind::Unplaced);
            EXPECT_EQ(bytes_of(found[0].copy), "new table");
        };
        if (c.plain_user) {
            as_plain_user(folders.top(), body);
        } else {
            body();
        }
    }
}

// A disk that does not tell when files were made (an older or a network
// file system): a save's record then proves its file by the inode with the
// exact size and every mark. What may hold the only copy of something is
// named at every start: the temporary file with the whole new table, the
// kept copy of a file cut in place, which is known by its inode holding
// what the cut rewriting left. A whole save of that file hands the copy on
// for the user to choose. A temporary file or kept copy cut short proves
// nothing: it is left as it is, its record kept, and named at every start
// as part-written, its file untouched, until the user deletes it; a save
// cut after its file took its place leaves nothing. What the user deletes
// ends its record.
TEST(InterruptedSaves, ADiskThatDoesNotTellWhenFilesWereMade) {
    const QByteArray old(12000, 'o');
    const QByteArray fresh(10000, 'n');
    struct Case {
        SaveStep at;
        bool in_place;
        std::optional<Kind> named;
    } cases[] = {
        {SaveStep::TempHalfWritten, false, Kind::PartWritten},
        {SaveStep::TempSynced, false, Kind::Unplaced},
        {SaveStep::Renamed, false, std::nullopt},
        {SaveStep::CopyHalfKept, true, Kind::PartWritten},
        {SaveStep::InPlaceHalfWritten, true, Kind::KeptCopy},
        {SaveStep::InPlaceWritten, true, Kind::KeptCopy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.at));
        SaveFolders folders;
        set_birth_times(false);
        const QString path = folders.files() + QStringLiteral("/data.mem");
        ASSERT_TRUE(save_file(path, old));
        if (c.in_place) folders.refuse_new_files(folders.files());
        ASSERT_TRUE(killed_at(c.at, [&] { save_file(path, fresh); }));
        const QStringList files = SaveFolders::listed(folders.files());
        const QByteArray file = bytes_of(path);
        QString copy;
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            const std::vector<InterruptedSave> found = settle_interrupted_saves();
            ASSERT_EQ(found.size(), c.named ? 1u : 0u);
            EXPECT_EQ(SaveFolders::listed(folders.files()), files);
            EXPECT_EQ(bytes_of(path), file);
            if (!c.named) continue;
            EXPECT_EQ(found[0].kind, *c.named);
            EXPECT_EQ(found[0].file, path);
            copy = found[0].copy;
            if (c.named == Kind::Unplaced) {
                EXPECT_EQ(found[0].now, Now::AsBefore);
                EXPECT_EQ(bytes_of(copy), fresh);
            } else if (c.named == Kind::PartWritten) {
                // Part of what it was to hold, the file as it was.
                const QByteArray whole = c.in_place ? old : fresh;
                EXPECT_LT(bytes_of(copy).size(), whole.size());
                EXPECT_TRUE(whole.startsWith(bytes_of(copy)));
                EXPECT_EQ(bytes_of(path), old);
                EXPECT_EQ(QFileInfo(copy).path(),
                          c.in_place ? folders.keep() : folders.files());
            } else {
                EXPECT_EQ(found[0].now, Now::Cut);
                EXPECT_EQ(bytes_of(copy), old);
            }
        }
        const bool temp_left = c.named == Kind::Unplaced ||
                               (c.named == Kind::PartWritten && !c.in_place);
        EXPECT_EQ(files.size(), temp_left ? 2 : 1);
        EXPECT_EQ(folders.records().size(), c.named ? 1 : 0);
        if (c.named == Kind::KeptCopy) {
            // A whole save of the file (in place, as its folder takes no
            // new file) knows it for the one that was cut.
            ASSERT_TRUE(save_file(path, "whole"));
            const std::vector<SavedCopy> saved = take_saved_copies();
            ASSERT_EQ(saved.size(), 1u);
            EXPECT_EQ(saved[0].copy, copy);
            EXPECT_EQ(bytes_of(copy), old);
        }
        // The user deletes what is named.
        if (!copy.isEmpty()) {
            ASSERT_TRUE(QFile::remove(copy));
        }
        EXPECT_TRUE(settle_interrupted_saves().empty());
        EXPECT_EQ(SaveFolders::listed(folders.files()), QStringList{QStringLiteral("data.mem")});
        EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
    }
}

// A disk that does not tell when files were made, mounted again under
// another device number (a stick plugged in again) after a save on it was
// cut: the file that was cut in place is still that file, named by both its
// names (its inode holds what the cut rewriting left), and a file a cut
// save never touched still holds what it held before; its folder is there,
// whatever its number, so once the user deletes what was named, the record
// goes and nothing is named again. With the records in the cache folder and
// beside the files.
TEST(InterruptedSaves, ADiskWithoutBirthTimesMountedAgainUnderAnotherNumber) {
    const QByteArray old(12000, 'o');
    const QByteArray fresh(7000, 'n');
    struct Case {
        const char* what;
        bool in_place;  // cut in place (the file has two names)
        bool beside;    // the cache folder takes no record
    } cases[] = {
        {"in place, the copy in the cache folder", true, false},
        {"in place, the copy beside the file", true, true},
        {"the temporary file, its record in the cache folder", false, false},
        {"the temporary file, its record beside it", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolders folders;
        set_birth_times(false);
        const QString f = folders.files() + QStringLiteral("/f.mem");
        const QString g = folders.files() + QStringLiteral("/g.mem");
        ASSERT_TRUE(save_file(f, old));
        if (c.in_place) {
            ASSERT_EQ(::link(QFile::encodeName(f), QFile::encodeName(g)), 0);
        }
        if (c.beside) folders.refuse_new_files(folders.keep());
        ASSERT_TRUE(killed_at(c.in_place ? SaveStep::InPlaceWritten : SaveStep::TempSynced,
                              [&] { save_file(f, fresh); }));
        set_new_file_check(nullptr);
        const QByteArray cut = bytes_of(f);
        // Plugged in again: every file and folder on it has another device
        // number now.
        set_device_numbers([](qint64 real) { return real + 7; });
        QString left;
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            const std::vector<InterruptedSave> found = settle_interrupted_saves();
            ASSERT_EQ(found.size(), 1u);
            if (c.in_place) {
                EXPECT_EQ(named(found)[0], (Named{Kind::KeptCopy, Now::Cut, f}));
                EXPECT_EQ(names_of(found[0]), (std::set<QString>{f, g}));
                EXPECT_EQ(bytes_of(found[0].copy), old);
            } else {
                EXPECT_EQ(named(found)[0], (Named{Kind::Unplaced, Now::AsBefore, f}));
                EXPECT_EQ(bytes_of(found[0].copy), fresh);
            }
            left = found[0].copy;
        }
        EXPECT_EQ(bytes_of(f), cut);
        // The user deletes what was named: its record goes with it.
        ASSERT_TRUE(QFile::remove(left));
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            EXPECT_TRUE(settle_interrupted_saves().empty());
        }
        EXPECT_EQ(folders.records(), QStringList{});
        EXPECT_EQ(SaveFolders::records_beside(folders.files()), QStringList{});
        EXPECT_EQ(SaveFolders::listed_beside(), QStringList{});
    }
}

// A file with two names (hard links) cut in place through one of them: the
// start names it by both, and the warning and the kept copy last exactly
// until that very file is whole again, by whatever name. A new file moved
// over one of its names, the file moved aside and a new file saved under
// its name (Save As), whole saves of those new files: the warning goes on,
// naming the names that still lead to the file that was cut; a whole save
// of that file through any name ends it and says so. A file with one name
// moved aside in its folder, with another saved in its place, is found by
// what it is and named where it is now, with the name it was saved by, at
// every start until it is saved whole there.
TEST(InterruptedSaves, ACutFileIsNamedUntilThatVeryFileIsWhole) {
    const QByteArray old(9000, 'o');
    struct Case {
        const char* what;
        bool hard_link;
        const char* cut_through;
        std::function<void(const QString& folder)> then;
        QStringList still_named;  // the names named after `then` (none: gone or replaced)
        const char* whole_through;
        const char* was = nullptr;  // found under another name: the name it was saved by
    } cases[] = {
        {"a new file moved over the first name", true, "f.mem",
         [](const QString& d) {
             overwrite(d + QStringLiteral("/new"), "a new table");
             ASSERT_TRUE(QFile::rename(d + QStringLiteral("/f.mem"), d + QStringLiteral("/gone")));
             ASSERT_TRUE(::rename(QFile::encodeName(d + QStringLiteral("/new")),
                                  QFile::encodeName(d + QStringLiteral("/f.mem"))) == 0);
             ASSERT_TRUE(QFile::remove(d + QStringLiteral("/gone")));
             // The new file saved whole ends nothing.
             ASSERT_TRUE(save_file(d + QStringLiteral("/f.mem"), "the new table saved"));
         },
         {QStringLiteral("g.mem")}, "g.mem"},
        {"a new file moved over the second name", true, "f.mem",
         [](const QString& d) {
             overwrite(d + QStringLiteral("/new"), "a new table");
             ASSERT_TRUE(::rename(QFile::encodeName(d + QStringLiteral("/new")),
                                  QFile::encodeName(d + QStringLiteral("/g.mem"))) == 0);
             ASSERT_TRUE(save_file(d + QStringLiteral("/g.mem"), "the new table saved"));
         },
         {QStringLiteral("f.mem")}, "f.mem"},
        {"the file moved aside and another saved under its name", true, "f.mem",
         [](const QString& d) {
             ASSERT_TRUE(QFile::rename(d + QStringLiteral("/f.mem"), d + QStringLiteral("/aside.mem")));
             ASSERT_TRUE(save_file(d + QStringLiteral("/f.mem"), "saved as"));
             ASSERT_TRUE(save_file(d + QStringLiteral("/f.mem"), "saved again"));
         },
         {QStringLiteral("g.mem")}, "aside.mem"},
        {"cut through the second name, whole through the first", true, "g.mem", {},
         {QStringLiteral("g.mem"), QStringLiteral("f.mem")}, "f.mem"},
        {"one name: moved aside and another saved under its name", false, "f.mem",
         [](const QString& d) {
             ASSERT_TRUE(QFile::rename(d + QStringLiteral("/f.mem"), d + QStringLiteral("/aside.mem")));
             ASSERT_TRUE(save_file(d + QStringLiteral("/f.mem"), "saved as"));
         },
         {QStringLiteral("aside.mem")}, "aside.mem", "f.mem"},
        {"one name: moved aside, nothing in its place", false, "f.mem",
         [](const QString& d) {
             ASSERT_TRUE(QFile::rename(d + QStringLiteral("/f.mem"), d + QStringLiteral("/aside.mem")));
         },
         {QStringLiteral("aside.mem")}, "aside.mem", "f.mem"},
        {"one name: moved to another folder and another saved under its name", false, "f.mem",
         [](const QString& d) {
             ASSERT_TRUE(QDir(d).mkdir(QStringLiteral("sub")));
             ASSERT_TRUE(QFile::rename(d + QStringLiteral("/f.mem"),
                                       d + QStringLiteral("/sub/aside.mem")));
             ASSERT_TRUE(save_file(d + QStringLiteral("/f.mem"), "saved as"));
         },
         {}, "sub/aside.mem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolders folders;
        const QString d = folders.files();
        const auto at = [&](const QString& name) { return d + u'/' + name; };
        ASSERT_TRUE(save_file(at(QStringLiteral("f.mem")), old));
        if (c.hard_link) {
            ASSERT_EQ(::link(QFile::encodeName(at(QStringLiteral("f.mem"))),
                             QFile::encodeName(at(QStringLiteral("g.mem")))),
                      0);
        }
        // (One name: its folder takes no new file.)
        if (!c.hard_link) folders.refuse_new_files(d);
        const QString cut = at(QLatin1String(c.cut_through));
        ASSERT_TRUE(killed_at(SaveStep::InPlaceWritten, [&] { save_file(cut, "new"); }));
        set_new_file_check(nullptr);
        std::vector<InterruptedSave> found = settle_interrupted_saves();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(named(found)[0], (Named{Kind::KeptCopy, Now::Cut, cut}));
        std::set<QString> all{at(QStringLiteral("f.mem"))};
        if (c.hard_link) all.insert(at(QStringLiteral("g.mem")));
        EXPECT_EQ(names_of(found[0]), all);
        const QString copy = found[0].copy;
        if (c.then) c.then(d);
        EXPECT_TRUE(take_saved_copies().empty());
        for (int start = 0; start < 2; ++start) {
            found = settle_interrupted_saves();
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].copy, copy);
            EXPECT_EQ(bytes_of(copy), old);
            std::set<QString> named_now;
            for (const QString& n : c.still_named) named_now.insert(at(n));
            if (c.still_named.isEmpty()) {
                EXPECT_EQ(found[0].kind, Kind::KeptCopy);
                EXPECT_EQ(found[0].now, Now::Replaced);
                EXPECT_EQ(found[0].file, at(QStringLiteral("f.mem")));
            } else {
                EXPECT_EQ(found[0].now, Now::Cut);
                EXPECT_EQ(found[0].file, at(c.still_named[0]));
                EXPECT_EQ(names_of(found[0]), named_now);
            }
            EXPECT_EQ(found[0].was, c.was ? at(QLatin1String(c.was)) : QString());
        }
        // Opened by any name that leads to it, it is known by what it is.
        const QString whole = at(QLatin1String(c.whole_through));
        const std::vector<KnownCut> known = cut_saves_of(whole);
        ASSERT_EQ(known.size(), 1u);
        EXPECT_FALSE(known[0].is_copy);
        EXPECT_EQ(known[0].save.now, Now::Cut);
        EXPECT_EQ(known[0].save.copy, copy);
        EXPECT_TRUE(known[0].save.file == whole || known[0].save.names.contains(whole));
        QString why;
        EXPECT_TRUE(save_file(at(QLatin1String(c.whole_through)), "whole", &why))
            << why.toStdString();
        const std::vector<SavedCopy> saved = take_saved_copies();
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(saved[0].copy, copy);
        EXPECT_EQ(bytes_of(copy), old);
        EXPECT_TRUE(delete_kept_copy(saved[0].copy, saved[0].record, &why)) << why.toStdString();
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_TRUE(settle_interrupted_saves().empty());
        EXPECT_TRUE(folders.records().isEmpty());
    }
}

// The cache folder takes no record (it takes no new file, a file stands in
// its place, or a link that leads nowhere): saves keep their records beside
// their files, hidden, noted in the list in the program folder, and leave
// nothing once they stand; an in-place save keeps the old contents hidden
// beside the file too. A save cut off is found through the list and named
// as any other, with every name of its file, until it is settled. Where the
// program folder takes no list either, the list goes beside the file too.
// Only where no place takes the record is the save refused, naming every
// place it tried and why.
TEST(InterruptedSaves, RecordsBesideTheFileWhenTheCacheFolderTakesNone) {
    enum class Cache { TakesNoFile, AFile, ALinkToNowhere };
    for (const Cache cache : {Cache::TakesNoFile, Cache::AFile, Cache::ALinkToNowhere}) {
        SCOPED_TRACE(static_cast<int>(cache));
        SaveFolders folders;
        const QString d = folders.files();
        const QString f = d + QStringLiteral("/f.mem"), g = d + QStringLiteral("/g.mem");
        const QString fresh = d + QStringLiteral("/new.mem");
        ASSERT_TRUE(save_file(f, QByteArray(9000, 'o')));
        ASSERT_EQ(::link(QFile::encodeName(f), QFile::encodeName(g)), 0);
        ASSERT_TRUE(QDir(folders.keep()).removeRecursively());
        switch (cache) {
            case Cache::TakesNoFile:
                ASSERT_TRUE(QDir().mkdir(folders.keep()));
                folders.refuse_new_files(folders.keep());
                break;
            case Cache::AFile:
                overwrite(folders.keep(), "a file");
                break;
            case Cache::ALinkToNowhere:
                ASSERT_TRUE(QFile::link(folders.top() + QStringLiteral("/nowhere"), folders.keep()));
                break;
        }
        const auto only = [&](const QStringList& names) {
            EXPECT_EQ(SaveFolders::listed(d), names);
            EXPECT_EQ(SaveFolders::listed_beside(), QStringList{});
        };
        // Saves that stand: replaced, made anew, in place under two names.
        QString why;
        EXPECT_TRUE(save_file(f, QByteArray(8000, 'a'), &why)) << why.toStdString();
        EXPECT_TRUE(save_file(fresh, QByteArray(8000, 'b'), &why)) << why.toStdString();
        EXPECT_EQ(bytes_of(f), QByteArray(8000, 'a'));
        EXPECT_EQ(bytes_of(g), QByteArray(8000, 'a'));
        EXPECT_EQ(bytes_of(fresh), QByteArray(8000, 'b'));
        only({QStringLiteral("f.mem"), QStringLiteral("g.mem"), QStringLiteral("new.mem")});

        // Cut with the whole new table in its temporary file.
        ASSERT_TRUE(killed_at(SaveStep::TempSynced, [&] { save_file(fresh, "the new table"); }));
        ASSERT_EQ(SaveFolders::records_beside(d).size(), 1);
        EXPECT_EQ(SaveFolders::listed_beside(), SaveFolders::records_beside(d));
        std::vector<InterruptedSave> found = settle_interrupted_saves();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(named(found)[0], (Named{Kind::Unplaced, Now::AsBefore, fresh}));
        EXPECT_EQ(bytes_of(found[0].copy), QByteArray("the new table"));
        ASSERT_TRUE(QFile::remove(found[0].copy));
        EXPECT_TRUE(settle_interrupted_saves().empty());
        only({QStringLiteral("f.mem"), QStringLiteral("g.mem"), QStringLiteral("new.mem")});

        // Cut in place: the old contents hidden beside the file.
        ASSERT_TRUE(killed_at(SaveStep::InPlaceWritten, [&] { save_file(f, "in place"); }));
        for (int start = 0; start < 2; ++start) {
            found = settle_interrupted_saves();
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(named(found)[0], (Named{Kind::KeptCopy, Now::Cut, f}));
            EXPECT_EQ(found[0].names, QStringList{g});
            EXPECT_TRUE(found[0].copy.startsWith(d + QStringLiteral("/.f.mem.old-")));
            EXPECT_EQ(bytes_of(found[0].copy), QByteArray(8000, 'a'));
        }
        EXPECT_TRUE(save_file(g, "whole", &why)) << why.toStdString();
        const std::vector<SavedCopy> saved = take_saved_copies();
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_TRUE(delete_kept_copy(saved[0].copy, saved[0].record, &why)) << why.toStdString();
        EXPECT_TRUE(settle_interrupted_saves().empty());
        only({QStringLiteral("f.mem"), QStringLiteral("g.mem"), QStringLiteral("new.mem")});

        // The program folder takes no list: the list goes beside the file,
        // and the saves go through all the same, leaving nothing.
        folders.refuse_new_files(folders.program());
        ASSERT_TRUE(QFile::remove(beside_list()));
        EXPECT_TRUE(save_file(fresh, QByteArray(7000, 'c'), &why)) << why.toStdString();
        EXPECT_TRUE(save_file(f, QByteArray(7000, 'd'), &why)) << why.toStdString();
        EXPECT_EQ(bytes_of(g), QByteArray(7000, 'd'));
        only({QStringLiteral("f.mem"), QStringLiteral("g.mem"), QStringLiteral("new.mem")});
        EXPECT_FALSE(QFileInfo::exists(beside_list()));
        // No place at all: the file's folder is full. The message names
        // every place tried, with why. (In place, the copy has no place
        // either.)
        set_write_fault([&](const QString& folder) {
            return QDir::cleanPath(folder) == QDir::cleanPath(d) ? ENOSPC : 0;
        });
        EXPECT_FALSE(save_file(fresh, "refused", &why));
        EXPECT_TRUE(why.startsWith(QStringLiteral("No record of the save could be kept: ") +
                                   QDir::cleanPath(folders.keep()) + QStringLiteral(": ")))
            << why.toStdString();
        EXPECT_TRUE(why.endsWith(QStringLiteral("; ") + beside_list() +
                                 QStringLiteral(": Permission denied; ") + d +
                                 QStringLiteral(": No space left on device")))
            << why.toStdString();
        set_write_fault(nullptr);
        folders.refuse_new_files(d);
        EXPECT_FALSE(save_file(f, "refused", &why));
        EXPECT_TRUE(why.startsWith(QStringLiteral("No copy of the old file could be kept: ") +
                                   QDir::cleanPath(folders.keep()) + QStringLiteral(": ")))
            << why.toStdString();
        EXPECT_TRUE(why.endsWith(QStringLiteral("; ") + d + QStringLiteral(": Permission denied")))
            << why.toStdString();
        EXPECT_EQ(bytes_of(f), QByteArray(7000, 'd'));
        EXPECT_EQ(bytes_of(fresh), QByteArray(7000, 'c'));
        only({QStringLiteral("f.mem"), QStringLiteral("g.mem"), QStringLiteral("new.mem")});
    }
}

// The user's file, saved again and again in a child process that is killed,
// 100 times, through every road a save takes: renamed into place, through a
// link, in place under each name of a file with two names, and saved as new
// files. Half the kills come at a random time within a few saves, half at a
// random step of one of the first saves (most of a save's time goes in
// work that leaves nothing to name). After each kill the file stands whole,
// with the old or the new table, or the next start names it, with every
// name it has (and what it names holds a whole table); then the user
// settles that, a file cut in place by one of the roads a user takes with
// it (its second name opened and saved, Save As, its kept copy opened and
// saved, the copy saved as the file): each opening names it first, and no
// road loses the last whole copy of the old table. Nothing else is left
// beside the files nor in the cache folder. The same with the records
// beside the files (the cache folder takes none). What the kills hit is
// counted.
struct SweepCount {
    int kills = 0;
    int at_steps = 0;    // killed at a step of a save (the others at random times)
    int named = 0;       // the start named something
    int empty_left = 0;  // empty files left without a record (no unnamed files)
    int unproven = 0;    // files cut short named as part-written (no birth times)
    int roads[4] = {};   // each road taken with a file that was cut (`user_road`)
};

void print(const char* what, const SweepCount& count) {
    std::cout << what << ": kills " << count.kills << " (" << count.at_steps
              << " at steps), named " << count.named << ", roads with a cut file "
              << count.roads[0] << ' ' << count.roads[1] << ' ' << count.roads[2] << ' '
              << count.roads[3] << ", empty files left " << count.empty_left
              << ", cut short named " << count.unproven << "\n";
}

// Whether a road names the file that was cut (or its kept copy) on opening
// `opened`: what `cut_saves_of` gives for it holds the save `s`.
bool names_on_opening(const QString& opened, const InterruptedSave& s, bool as_copy) {
    for (const KnownCut& known : cut_saves_of(opened)) {
        if (known.is_copy == as_copy && known.save.copy == s.copy) return true;
    }
    return false;
}

// The road `road` a user takes with the file `s` names as cut in place
// (`whole` tells a whole table): each opening names it first, no save loses
// the last whole copy of the old table (the copy stays until the user says
// so), and the road ends with the file saved whole and the copy deleted.
void user_road(int road, const InterruptedSave& s,
              const QString& other, const std::function<bool(const QByteArray&)>& whole) {
    const QByteArray old = bytes_of(s.copy);
    EXPECT_TRUE(whole(old));
    // The file's other name, where it has one.
    const QString second = s.names.isEmpty() ? s.file : s.names[0];
    // Saves the file `path` whole; the copy is offered, still whole, and
    // the user deletes it.
    const auto saved_whole = [&](const QString& path, const QByteArray& bytes) {
        EXPECT_TRUE(save_file(path, bytes));
        const std::vector<SavedCopy> saved = take_saved_copies();
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(saved[0].kind, SavedCopy::Kind::FileSavedWhole);
        EXPECT_EQ(saved[0].copy, s.copy);
        EXPECT_EQ(bytes_of(s.copy), old);
        EXPECT_TRUE(delete_kept_copy(saved[0].copy, saved[0].record));
    };
    switch (road) {
        case 0:
            // Its second name opened, then saved.
            EXPECT_TRUE(names_on_opening(second, s, false));
            saved_whole(second, bytes_of(second));
            break;
        case 1: {
            // Opened, then saved as a new file: nothing ends.
            EXPECT_TRUE(names_on_opening(s.file, s, false));
            EXPECT_TRUE(save_file(other, bytes_of(s.file)));
            EXPECT_TRUE(take_saved_copies().empty());
            const std::vector<InterruptedSave> again = settle_interrupted_saves();
            EXPECT_EQ(again.size(), 1u);
            EXPECT_EQ(bytes_of(s.copy), old);
            saved_whole(s.file, old);
            break;
        }
        case 2: {
            // The kept copy opened and saved: it stays the kept copy.
            EXPECT_TRUE(names_on_opening(s.copy, s, true));
            EXPECT_TRUE(save_file(s.copy, old));
            const std::vector<SavedCopy> saved = take_saved_copies();
            EXPECT_EQ(saved.size(), 1u);
            EXPECT_TRUE(!saved.empty() && saved[0].kind == SavedCopy::Kind::CopySavedOver);
            const std::vector<InterruptedSave> again = settle_interrupted_saves();
            EXPECT_EQ(again.size(), 1u);
            EXPECT_TRUE(!again.empty() && again[0].copy == s.copy && again[0].now == Now::Cut);
            saved_whole(s.file, bytes_of(s.file));
            break;
        }
        default:
            // The kept copy opened, then saved as the file that was cut.
            EXPECT_TRUE(names_on_opening(s.copy, s, true));
            saved_whole(s.file, old);
            EXPECT_EQ(bytes_of(s.file), old);
            break;
    }
}

SweepCount kill_sweep(int kills, bool beside, bool unnamed, unsigned seed,
                      bool birth_times = true) {
    enum class Road { Rename, Link, FirstName, SecondName, SaveAs };
    constexpr Road roads[] = {Road::Rename, Road::Link, Road::FirstName, Road::SecondName,
                              Road::SaveAs};
    SweepCount count;
    std::mt19937 random(seed);
    // Two tables of the size of a memory file, of different lengths.
    QByteArray tables[2] = {QByteArray(128989, 'a'), QByteArray(110000, 'b')};
    for (QByteArray& t : tables) {
        for (qsizetype i = 0; i < t.size(); i += 97) t[i] = static_cast<char>('0' + i % 10);
    }
    const auto whole = [&](const QByteArray& bytes) {
        return bytes == tables[0] || bytes == tables[1];
    };
    for (int k = 0; k < kills; ++k) {
        const Road road = roads[k % 5];
        SCOPED_TRACE(k);
        SaveFolders folders;
        set_unnamed_files(unnamed);
        set_birth_times(birth_times);
        const QString d = folders.files();
        const QString f = d + QStringLiteral("/f.mem"), g = d + QStringLiteral("/g.mem");
        const QString real = folders.top() + QStringLiteral("/real.mem");
        if (road == Road::Link) {
            EXPECT_TRUE(save_file(real, tables[0]));
            EXPECT_TRUE(QFile::link(real, f));
        } else if (road != Road::SaveAs) {
            EXPECT_TRUE(save_file(f, tables[0]));
        }
        if (road == Road::FirstName || road == Road::SecondName) {
            EXPECT_EQ(::link(QFile::encodeName(f), QFile::encodeName(g)), 0);
        }
        EXPECT_TRUE(save_file(d + QStringLiteral("/f.mem.tmp-abc123"), "another program's"));
        if (beside) folders.refuse_new_files(folders.keep());
        const QString through = road == Road::SecondName ? g : f;
        // The time a save takes here, to kill within a few of them.
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < 3; ++i) save_file(folders.top() + QStringLiteral("/probe"), tables[i % 2]);
        const auto one = (std::chrono::steady_clock::now() - started) / 3;
        QFile::remove(folders.top() + QStringLiteral("/probe"));

        // Every other kill at a step of a save, the n-th time the child's
        // saves reach it; the others at a random time within a few saves.
        const bool at_step = k % 4 >= 2;
        const bool in_place = road == Road::FirstName || road == Road::SecondName;
        const SaveStep steps[] = {in_place ? SaveStep::CopyHalfKept : SaveStep::TempHalfWritten,
                                  in_place ? SaveStep::InPlaceHalfWritten : SaveStep::TempWritten,
                                  in_place ? SaveStep::InPlaceWritten : SaveStep::TempSynced,
                                  in_place ? SaveStep::InPlaceWritten : SaveStep::Renamed};
        const SaveStep step = steps[std::uniform_int_distribution<int>(0, 3)(random)];
        const int nth = std::uniform_int_distribution<int>(1, 3)(random);
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            ::close(ready[0]);
            int reached = 0;
            if (at_step) {
                set_save_step_hook([&](SaveStep s) {
                    if (s == step && ++reached == nth) ::raise(SIGKILL);
                });
            }
            const char go = 1;
            if (::write(ready[1], &go, 1) != 1) _exit(1);
            for (int i = 1;; ++i) {
                const QString path = road == Road::SaveAs
                                         ? d + QStringLiteral("/new%1.mem").arg(i)
                                         : through;
                save_file(path, tables[i % 2]);
            }
        }
        ::close(ready[1]);
        char go = 0;
        EXPECT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        if (!at_step) {
            std::uniform_int_distribution<long long> when(
                0, std::chrono::duration_cast<std::chrono::microseconds>(one).count() * 4 + 100);
            ::usleep(static_cast<useconds_t>(when(random)));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++count.kills;
        set_new_file_check(nullptr);

        // What stands, and what the next start names.
        const std::vector<InterruptedSave> found = settle_interrupted_saves();
        bool named = false;
        for (const InterruptedSave& s : found) {
            named = true;
            EXPECT_NE(s.kind, Kind::Away);
            if (s.kind == Kind::PartWritten) {
                // (Only where the disk does not tell when files were made.)
                EXPECT_FALSE(birth_times);
                ++count.unproven;
                continue;
            }
            EXPECT_TRUE(whole(bytes_of(s.copy))) << s.copy.toStdString();
            if (s.kind == Kind::KeptCopy) {
                EXPECT_EQ(s.now, Now::Cut);
                EXPECT_EQ(names_of(s), (std::set<QString>{f, g}));
            } else if (road == Road::Link) {
                EXPECT_EQ(s.file, real);
                EXPECT_EQ(s.names, QStringList{f});
            }
        }
        QStringList saved;
        if (road == Road::SaveAs) {
            for (const QString& n : SaveFolders::listed(d)) {
                if (n.startsWith(QStringLiteral("new")) && n.endsWith(QStringLiteral(".mem")))
                    saved << d + u'/' + n;
            }
        } else {
            saved << f;
            if (road == Road::FirstName || road == Road::SecondName) saved << g;
        }
        bool all_whole = true;
        for (const QString& p : saved) all_whole = all_whole && whole(bytes_of(p));
        EXPECT_TRUE(all_whole || named) << "neither whole nor named";
        if (road == Road::FirstName || road == Road::SecondName) {
            EXPECT_EQ(QFileInfo(f).size(), QFileInfo(g).size());
            EXPECT_EQ(bytes_of(f), bytes_of(g));
        }
        if (road == Road::Link) {
            EXPECT_TRUE(QFileInfo(f).isSymLink());
        }
        count.named += named;
        count.at_steps += at_step;

        // The user settles what was named: deletes the temporary file; takes
        // one of the roads with a file that was cut (its second name opened
        // and saved, saved as a new file, its kept copy opened and saved,
        // the copy saved as the file that was cut), each named on opening
        // and losing no whole copy, then deletes the copy once a save has
        // made the file whole.
        for (const InterruptedSave& s : found) {
            if (s.kind == Kind::Unplaced || s.kind == Kind::PartWritten) {
                EXPECT_TRUE(QFile::remove(s.copy));
                continue;
            }
            // The roads in turn, cut file by cut file.
            const int road = std::accumulate(std::begin(count.roads), std::end(count.roads), 0) % 4;
            user_road(road, s, d + QStringLiteral("/other.mem"), whole);
            ++count.roads[road];
        }
        EXPECT_TRUE(take_saved_copies().empty());
        EXPECT_TRUE(settle_interrupted_saves().empty());
        // Where the file system makes no file without a name, a kill between
        // the making of a file and of its record (or between the making of
        // a record and its first byte) leaves that file empty and without a
        // record, which no start touches: counted, and deleted as the user
        // would.
        // (Where the disk does not tell when files were made, a temporary
        // file or kept copy cut short, or still empty, proves nothing: it is
        // named as part-written, its file untouched, and the user deleted
        // it above.)
        if (!unnamed) {
            static const QRegularExpression leftover(
                QStringLiteral("\\.(tmp|old|save)-[a-z0-9]{6}$"));
            for (const QString& folder : {d, folders.keep(), folders.top()}) {
                for (const QString& n : SaveFolders::listed(folder)) {
                    const QString p = folder + u'/' + n;
                    if (n != QLatin1String("f.mem.tmp-abc123") && leftover.match(n).hasMatch() &&
                        QFileInfo(p).size() == 0) {
                        EXPECT_TRUE(QFile::remove(p));
                        ++count.empty_left;
                    }
                }
            }
        }
        QFile::remove(d + QStringLiteral("/other.mem"));
        QStringList want = {QStringLiteral("f.mem.tmp-abc123")};
        if (road != Road::SaveAs) want << QStringLiteral("f.mem");
        if (road == Road::FirstName || road == Road::SecondName) want << QStringLiteral("g.mem");
        for (const QString& p : saved) want << QFileInfo(p).fileName();
        want.removeDuplicates();
        want.sort();
        EXPECT_EQ(SaveFolders::listed(d), want)
            << SaveFolders::listed(d).join(u' ').toStdString();
        EXPECT_EQ(bytes_of(d + QStringLiteral("/f.mem.tmp-abc123")), QByteArray("another program's"));
        EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{})
            << SaveFolders::listed(folders.keep()).join(u' ').toStdString();
        EXPECT_EQ(SaveFolders::listed_beside(), QStringList{});
        if (::testing::Test::HasFailure()) break;
    }
    return count;
}

TEST(InterruptedSaves, AHundredKillsAtRandomMomentsLeaveTheFileWholeOrNamed) {
    const SweepCount count = kill_sweep(100, false, true, 20260101);
    print("records in the cache", count);
    EXPECT_EQ(count.kills, 100);
    EXPECT_EQ(count.empty_left, 0);
    // Each road with a file that was cut was taken.
    for (const int taken : count.roads) EXPECT_GT(taken, 0);
}

// The same with the records beside the files, on a file system that makes
// no file without a name, and on a disk that does not tell when files were
// made.
TEST(InterruptedSaves, KillsAtRandomMomentsWithTheRecordsBesideTheFiles) {
    const SweepCount count = kill_sweep(40, true, true, 20260102);
    print("records beside", count);
    EXPECT_EQ(count.kills, 40);
    EXPECT_EQ(count.empty_left, 0);
    const SweepCount named = kill_sweep(40, false, false, 20260103);
    print("no unnamed files", named);
    EXPECT_EQ(named.kills, 40);
    const SweepCount births = kill_sweep(40, false, true, 20260104, false);
    print("no birth times", births);
    EXPECT_EQ(births.kills, 40);
    EXPECT_EQ(births.empty_left, 0);
}

// The long sweep, to run by hand: KYV250_KILLS kills (default 3000) each
// way.
TEST(InterruptedSaves, DISABLED_ManyKillsAtRandomMoments) {
    const int kills = qEnvironmentVariableIsSet("KYV250_KILLS")
                          ? qEnvironmentVariableIntValue("KYV250_KILLS")
                          : 3000;
    print("records in the cache", kill_sweep(kills, false, true, 7));
    print("records beside", kill_sweep(kills, true, true, 8));
    print("no unnamed files, records in the cache", kill_sweep(kills, false, false, 9));
    print("no unnamed files, records beside", kill_sweep(kills, true, false, 10));
    print("no birth times", kill_sweep(kills, false, true, 11, false));
    print("no birth times, records beside", kill_sweep(kills, true, true, 12, false));
}

}  // namespace
}  // namespace kyv
