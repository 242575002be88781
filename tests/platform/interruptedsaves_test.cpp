#include "platform/interruptedsaves.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/filefaults.h"
#include "platform/safesave.h"
#include "platform/saverecord.h"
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
// again, which removes them and hands them on to be named.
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
    ASSERT_TRUE(take_retired_copies().empty());
    // Written whole, in place as before: the copy and its record go, and
    // the save hands them on.
    ASSERT_TRUE(save_file(path, "whole\r\n"));
    EXPECT_EQ(SaveFolders::listed(folders.keep()), QStringList{});
    EXPECT_TRUE(settle_interrupted_saves().empty());
    const std::vector<RetiredCopy> retired = take_retired_copies();
    ASSERT_EQ(retired.size(), 1u);
    EXPECT_EQ(retired[0].file, path);
    EXPECT_EQ(retired[0].copy, copy);
    EXPECT_TRUE(take_retired_copies().empty());
}

// What the starts after such a kill find, and say, when the file or the
// copy has changed meanwhile. A copy is named while its file stands under
// its name as the file the save was cut in (a disk mounted again may give
// it another device number); once the file is gone, or another file stands
// there, the copy is named once more, saying so, and then no longer: it is
// never offered over another file, and it stays for the user. A copy that
// the file holds whole again goes without a word. Whatever the record does
// not prove to be the program's copy (changed, put there by someone else,
// a record cut short) is left alone and not named.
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
         Named{Kind::Released, Now::Gone, {}}, std::nullopt, true, false},
        {"the file replaced by another",
         [](const QString& file, auto&, auto&) { overwrite(file, "another table", false); },
         Named{Kind::Released, Now::Replaced, {}}, std::nullopt, true, false},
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
        {SaveStep::InPlaceHalfWritten, true, fresh.left(5000) + old.mid(5000), Kind::KeptCopy},
        {SaveStep::InPlaceWritten, true, fresh + old.mid(10000), Kind::KeptCopy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.at));
        SaveFolders folders;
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

// A kept copy stands for the file it was taken of and for the name it was
// saved under: a whole save through a link to its folder, through another
// name of the file (a hard link), of another file that now stands under its
// name, or of the file after its disk got another device number, removes it
// and hands it on to be named; a save of another file of the same name
// elsewhere does not.
TEST(InterruptedSaves, AWholeSaveOfTheFileOrItsNameRemovesItsKeptCopy) {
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
         [](const QString& file, auto&) { overwrite(file, "a good table", false); }, true},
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
        const std::vector<RetiredCopy> retired = take_retired_copies();
        EXPECT_EQ(settle_interrupted_saves().size(), c.removes ? 0u : 1u);
        ASSERT_EQ(retired.size(), c.removes ? 1u : 0u);
        if (c.removes) {
            EXPECT_EQ(retired[0].file, path);
            EXPECT_EQ(retired[0].copy, kept[0].copy);
            EXPECT_EQ(bytes_of(path), QByteArray("whole\r\n"));
            EXPECT_TRUE(folders.records().isEmpty());
        }
    }
}

}  // namespace
}  // namespace kyv
