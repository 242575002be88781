// The user's files across a whole run of the program: saves that meet the
// size the process may write or end in the middle, settings files and
// stores that cannot be read, a data folder and a cache folder that cannot
// be written, the file dialogs' first folder and the save question at exit.
//
// What depends on the process itself (a signal, a kill, a plain user's
// permissions, a start that must not block) runs in a child process started
// from this test program (support/child_process.h).
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "app/commands.h"
#include "app/startup.h"
#include "editor/editor_fixture.h"
#include "memory/channelfields.h"
#include "memory/datafiles.h"
#include "memory/filecommands.h"
#include "memory/hooks.h"
#include "memory/memfile.h"
#include "memory/settings.h"
#include "memory/tables.h"
#include "platform/filelock.h"
#include "platform/settingsstore.h"
#include "platform/textfile.h"
#include "platform/timer.h"
#include "support/child_process.h"
#include "support/fake_serial_port.h"
#include "support/real_boxes.h"
#include "support/save_folders.h"
#include "support/text_lines.h"
#include "support/watching_ui.h"

namespace kyv {
namespace {

using test::Child;
using test::child_value;
using test::ChildResult;
using test::run_child_test;

QByteArray file_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList files_in(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

class UsersFiles : public test::EditorWindowTest {
  protected:
    void SetUp() override {
        // A child that is to run as a plain user gives up root first, with
        // the folders the fixture has already made handed over.
        ASSERT_TRUE(test::become_plain_user_in_child(dir_.path()));
        EditorWindowTest::SetUp();
    }
    // The folders a child is to work in: the parent's.
    std::vector<std::pair<QByteArray, QByteArray>> folders_for_child() const {
        return {{"KYV250_TEST_PROGRAM", program_path({}).toLocal8Bit()},
                {"KYV250_TEST_CONFIG", settings_root().toLocal8Bit()},
                {"KYV250_TEST_KEEP", keep_folder().toLocal8Bit()}};
    }
    // Exits the program as the user does, with Ok to "Exit KYV250?" and
    // nothing else asked.
    void exit_program() {
        ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
        window->close();
        EXPECT_TRUE(ui_.script_done());
    }
    // Exits the program with the table changed since its last save, as the
    // user does who keeps the file as it is: Ok to "Exit KYV250?", No to
    // "Save data?".
    void exit_without_saving() {
        ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
        ui_.expect_message(QStringLiteral("Save data?"), Answer::No);
        window->close();
        EXPECT_TRUE(ui_.script_done());
    }
    // In a child: gives up root when asked and takes the parent's folders.
    void take_parents_folders() {
        ASSERT_TRUE(test::in_child());
        ASSERT_TRUE(test::child_setup());
        set_program_folder(child_value("KYV250_TEST_PROGRAM"));
        set_settings_root(child_value("KYV250_TEST_CONFIG"));
        set_keep_folder(child_value("KYV250_TEST_KEEP"));
    }
    // Makes `folder` take no new file, for root through the file layer's
    // check (permissions do not bind root), for a plain user by its mode.
    static void lock_for_root(const QString& folder) {
        set_new_file_check([folder](const QString& f) {
            return QDir::cleanPath(f) != QDir::cleanPath(folder);
        });
    }
    // Runs the child test `name` on two saved tables, as root and as a
    // plain user: "KYV250_TEST_TARGET" in a folder of its own,
    // "KYV250_TEST_IN_PLACE" in a folder that takes no new file (chmod 500
    // for a plain user; a child that runs as root locks it itself), with
    // `env` added. Afterwards the child must have passed and left nothing
    // beside the files or in the cache folder.
    void run_child_saves(const std::string& name,
                         std::vector<std::pair<QByteArray, QByteArray>> env) {
        const bool root = geteuid() == 0;
        const QString folder = temp_path(QStringLiteral("files"));
        const QString locked = temp_path(QStringLiteral("locked"));
        const QString target = folder + QStringLiteral("/scan.mem");
        const QString in_place = locked + QStringLiteral("/scan.mem");
        const auto mode = [](const QString& f, mode_t m) {
            return ::chmod(QFile::encodeName(f).constData(), m) == 0;
        };
        for (const bool plain_user : {false, true}) {
            // (Not root: the tests' own user is the plain user.)
            if (plain_user && !root) continue;
            SCOPED_TRACE(plain_user ? "plain user" : "root");
            for (const QString& f : {folder, locked, keep_folder()}) {
                QDir(f).removeRecursively();
                ASSERT_TRUE(QDir().mkpath(f));
            }
            reset_state();
            fill_table(10);
            ASSERT_TRUE(write_memfile(target));
            ASSERT_TRUE(write_memfile(in_place));
            if (plain_user) {
                ASSERT_TRUE(test::give_to_plain_user(dir_.path()));
                ASSERT_TRUE(mode(dir_.path(), 0711));
            }
            if (plain_user || !root) {
                ASSERT_TRUE(mode(locked, 0500));
            }
            auto child_env = folders_for_child();
            child_env.emplace_back("KYV250_TEST_TARGET", target.toLocal8Bit());
            child_env.emplace_back("KYV250_TEST_IN_PLACE", in_place.toLocal8Bit());
            for (const auto& v : env) child_env.push_back(v);
            const ChildResult r = run_child_test(name, child_env, plain_user);
            for (const QString& f : {locked, keep_folder()}) ASSERT_TRUE(mode(f, 0700));
            EXPECT_TRUE(r.passed()) << r.text();
            EXPECT_EQ(files_in(folder), QStringList{QStringLiteral("scan.mem")});
            EXPECT_EQ(files_in(locked), QStringList{QStringLiteral("scan.mem")});
            EXPECT_EQ(files_in(keep_folder()), QStringList());
        }
    }
    // A table whose file is `extra` bytes or so larger than an empty one's.
    static void fill_table(int comment_length) {
        State& s = state();
        for (int b = 0; b <= 9; ++b) {
            for (int slot = 1; slot <= 100; ++slot) {
                s.memdata[b][slot][fld::kFreq] = QStringLiteral("0155.1250");
                s.memdata[b][slot][fld::kTag] = QStringLiteral("FIRE %1").arg(slot);
                s.memcomment[b][slot] = QString(comment_length, u'c');
            }
        }
        if (hooks().show_bank) hooks().show_bank();
        s.datachanged = 1;
    }
    // From a program that does not run, an empty folder of `f` and an
    // empty cache folder: the file `f` with a second name `g` (a hard
    // link), holding a table, then a save of another table cut in place
    // through `f` by a kill in the middle of its rewriting. The old table's
    // bytes, the cut file's, and the copy of the old contents in the cache
    // folder (empty when the kill left none).
    struct CutInPlace {
        QByteArray old, cut;
        QString copy;
    };
    CutInPlace cut_in_place(const QString& f, const QString& g) {
        CutInPlace c;
        const QString folder = QFileInfo(f).path();
        QDir(folder).removeRecursively();
        QDir(keep_folder()).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(folder));
        window.reset();
        reset_state();
        fill_table(30);
        EXPECT_TRUE(write_memfile(f));
        c.old = file_bytes(f);
        EXPECT_EQ(::link(QFile::encodeName(f), QFile::encodeName(g)), 0);
        fill_table(10);
        EXPECT_TRUE(
            test::killed_at(SaveStep::InPlaceWritten, [&] { save_file(f, memfile_bytes()); }));
        c.cut = file_bytes(f);
        EXPECT_NE(c.cut, c.old);
        const QStringList copies =
            files_in(keep_folder()).filter(QRegularExpression(QStringLiteral("old-[a-z0-9]{6}$")));
        if (copies.size() == 1) c.copy = keep_folder() + u'/' + copies[0];
        return c;
    }
    // The user's memory file for the save tests, in a folder of its own.
    QString user_file() const { return temp_path(QStringLiteral("files/scan.mem")); }

    // The warning about one kept copy of a file cut in place, at the start
    // and when the file is opened, with its question (`names`: the file's
    // other names).
    static QString kept_copy_message(const QString& file, const QString& copy,
                                     const QStringList& names = {}) {
        const QString also =
            names.isEmpty() ? QString()
                            : QStringLiteral("\r\nThe same file also has these names:\r\n") +
                                  names.join(QStringLiteral("\r\n"));
        return QStringLiteral("A save of ") + file +
               QStringLiteral(" was interrupted; its old contents are kept as ") + copy + u'.' +
               also +
               QStringLiteral(
                   "\r\nThe file may hold neither the old nor the new contents whole. The copy "
                   "stays until you delete it: KYV250 names the file and the copy at every start "
                   "and whenever either is opened, until the file is saved whole again.\r\n"
                   "Delete the copy now?");
    }
    // The question after a save of the file that was cut wrote it whole.
    static QString saved_whole_message(const QString& file, const QString& copy) {
        return file +
               QStringLiteral(
                   " is saved whole again. The copy of its old contents that an interrupted save "
                   "had kept is still there:\r\n") +
               copy + QStringLiteral("\r\nDelete the copy? If you keep it, KYV250 names it no more.");
    }
    // What is said when the kept copy of the cut file `file` is opened, and
    // when it is saved over.
    static QString copy_opened_message(const QString& copy, const QString& file) {
        return copy + QStringLiteral(" is the copy of the old contents of ") + file +
               QStringLiteral(
                   " that KYV250 kept when a save of it was interrupted.\r\nThat file may hold "
                   "neither the old nor the new contents whole. The copy stays until you delete "
                   "it: KYV250 names the file and the copy at every start until the file is "
                   "saved whole again.");
    }
    // The question before a save over the kept copy of `file` (reached
    // through `through` when that is not the copy itself).
    static QString save_over_copy_question(const QString& copy, const QString& file,
                                           const QString& through = {}) {
        return (through.isEmpty() ? QString() : through + QStringLiteral(" leads to ") + copy +
                                                    QStringLiteral(".\r\n")) +
               copy + QStringLiteral(" is the copy of the old contents of ") + file +
               QStringLiteral(
                   " that KYV250 kept when a save of it was interrupted.\r\nIt may be the only "
                   "whole copy of that table. Save over it?");
    }
    // The warning about a file cut in place whose kept copy the user has
    // saved a table over: no question.
    static QString saved_over_message(const QString& file, const QString& copy,
                                      const QStringList& names = {}) {
        const QString also =
            names.isEmpty() ? QString()
                            : QStringLiteral("\r\nThe same file also has these names:\r\n") +
                                  names.join(QStringLiteral("\r\n"));
        return QStringLiteral("A save of ") + file + QStringLiteral(" was interrupted; ") + copy +
               QStringLiteral(", where KYV250 kept its old contents, holds a table you saved "
                              "there since.") +
               also +
               QStringLiteral(
                   "\r\nThe file may hold neither the old nor the new contents whole. KYV250 "
                   "names it at every start and whenever it is opened, until it is saved whole "
                   "again.");
    }
    // The start's message about a kept copy whose file is no longer there
    // (`gone`) or is another file now, said at every start.
    static QString released_message(const QString& file, const QString& copy, bool gone) {
        const QString until = QStringLiteral(
            " The copy stays until you delete it; KYV250 names it at every start.\r\nDelete the "
            "copy now?");
        if (gone)
            return QStringLiteral("A save of ") + file +
                   QStringLiteral(
                       " was interrupted, and the file is no longer there.\r\nIts old contents "
                       "are kept as ") +
                   copy + QStringLiteral(". That may be the only copy of them.") + until;
        return QStringLiteral("A save of ") + file +
               QStringLiteral(
                   " was interrupted, and another file stands under that name now.\r\nThe old "
                   "contents of the file that was cut are kept as ") +
               copy + QStringLiteral(". It is not offered for the new file.") + until;
    }
    // Starts the program again after an exit, expecting the splash and, when
    // not empty, the message `told` first, answered `answer`.
    void restart(const QString& told = {}, Answer answer = Answer::Ok) {
        window.reset();
        reset_state();
        ui_.prompts.clear();
        if (!told.isEmpty()) ui_.expect_message(told, answer);
        ASSERT_NE(start(), nullptr);
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(ui_.prompts.size(), told.isEmpty() ? 1u : 2u);
        if (!told.isEmpty() && !ui_.prompts.empty()) {
            EXPECT_EQ(ui_.prompts.front().text, told);
        }
    }
    // The start's message about one temporary file that holds the only copy
    // of what a cut-off save was writing, saying `now` of the file.
    static QString unplaced_message(
        const QString& file, const QString& temp,
        const QString& now = QStringLiteral("The file holds what it held before the save.")) {
        return QStringLiteral("A save of ") + file +
               QStringLiteral(
                   " was interrupted before the new file took its place; what was being saved "
                   "is only in ") +
               temp + QStringLiteral(".\r\n") + now +
               QStringLiteral(
                   " KYV250 never removes that file; it is named at every start until you "
                   "delete or move it.");
    }
    // The exit's message naming what it could not keep: what, the file and
    // why, for each.
    struct Part {
        const char* what;
        QString path;
        QString why;
    };
    static QString not_kept_text(const std::vector<Part>& parts) {
        QStringList lines;
        for (const Part& p : parts)
            lines << QLatin1String(p.what) + QStringLiteral(" could not be kept:") << p.path
                  << p.why;
        return lines.join(QStringLiteral("\r\n"));
    }
    // The files the exit writes into the program folder, with what they keep,
    // in the order the exit names them (window.dat when `window` is 1).
    static std::vector<Part> program_folder_parts(const QString& folder, const QString& why,
                                                  bool window_dat) {
        std::vector<Part> parts = {{"The copy of the table", folder + "/lastused.sav", why},
                                   {"The bank tags", folder + "/names.dat", why},
                                   {"The trunk types", folder + "/TTYPE.dat", why},
                                   {"The options", folder + "/setup.ini", why},
                                   {"The default channel data", folder + "/defdata.ini", why}};
        if (window_dat)
            parts.push_back({"The window's place and size", folder + "/window.dat", why});
        parts.push_back({"The column widths", folder + "/tabw250.ini", why});
        return parts;
    }

    // No test reaches a serial device of the machine.
    test::FakePortFactory ports_;
};

// ---------------------------------------------------------------- saves

// A save that would write more than the process may write (ulimit -f) fails
// like any write: "File too large", the old file as it was, nothing left
// beside it or in the cache folder, whether the file is replaced or (in a
// folder that takes no new file) written in place. It runs in a process of
// its own where the signal the system sends for such a write is at its
// default, which ends the process unless the program's start has asked for
// the failure instead (the last case shows it). As root and as a plain user.
TEST_F(UsersFiles, ASavePastTheSizeLimitFailsAndKeepsTheOldFile) {
    if (geteuid() != 0) GTEST_SKIP() << "runs its cases as root and as a plain user";
    struct Case {
        const char* what;
        int child;           // the cases of a child run in one process
        bool locked;         // the file's folder takes no new file: written in place
    } cases[] = {
        {"root, replaced", 0, false},
        {"root, in place", 0, true},
        {"plain user, replaced", 1, false},
        {"plain user, in place", 1, true},
        {"without the program's start the signal ends the process", 2, false},
    };
    reset_state();
    std::vector<std::pair<QByteArray, QByteArray>> env[3];
    int count[3] = {0, 0, 0};
    std::vector<QByteArray> old;
    for (const Case& c : cases) {
        const QString folder = temp_path(QStringLiteral("files%1").arg(old.size()));
        const QString target = folder + QStringLiteral("/scan.mem");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(write_memfile(target));
        old.push_back(file_bytes(target));
        if (c.child == 1) {
            ASSERT_TRUE(test::give_to_plain_user(folder));
        }
        if (c.locked && c.child == 1) {
            ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        const QByteArray n = QByteArray::number(count[c.child]++);
        env[c.child].emplace_back("KYV250_TEST_TARGET_" + n, target.toLocal8Bit());
        env[c.child].emplace_back("KYV250_TEST_LOCKED_" + n, c.locked ? "1" : "0");
    }
    // The program's folders, and the folders above the files, for the plain
    // user.
    ASSERT_TRUE(QDir().mkpath(keep_folder()));
    for (const QString& f : {keep_folder(), program_path({}), settings_root()})
        ASSERT_TRUE(test::give_to_plain_user(f));
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0711), 0);
    for (int child = 0; child < 3; ++child) {
        SCOPED_TRACE(child);
        env[child].emplace_back("KYV250_TEST_SAVES", QByteArray::number(count[child]));
        // (A whole number of pages: where the write past it stops.)
        env[child].emplace_back("KYV250_TEST_LIMIT",
                                QByteArray::number((old[0].size() + 8191) / 4096 * 4096));
        env[child].emplace_back("KYV250_TEST_START", child < 2 ? "1" : "0");
        for (auto& v : folders_for_child()) env[child].push_back(v);
        const ChildResult r =
            run_child_test("UsersFiles.DISABLED_SavesPastTheSizeLimit", env[child], child == 1);
        if (child < 2) {
            EXPECT_TRUE(r.passed()) << r.text();
        } else {
            EXPECT_TRUE(r.killed_by(SIGXFSZ)) << r.text();
        }
    }
    for (std::size_t i = 0; i < old.size(); ++i) {
        const QString folder = temp_path(QStringLiteral("files%1").arg(i));
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner));
    }
    // The process that the signal ended left its temporary file, with the
    // record that proves it the program's: the next start removes both, as
    // the file holds less than the save was to write.
    EXPECT_TRUE(settle_interrupted_saves().empty());
    for (std::size_t i = 0; i < old.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QString folder = temp_path(QStringLiteral("files%1").arg(i));
        EXPECT_EQ(file_bytes(folder + QStringLiteral("/scan.mem")), old[i]);
        EXPECT_EQ(files_in(folder), QStringList{QStringLiteral("scan.mem")});
    }
    EXPECT_EQ(files_in(keep_folder()), QStringList());
}

TEST_F(UsersFiles, DISABLED_SavesPastTheSizeLimit) {
    take_parents_folders();
    const bool start_program = child_value("KYV250_TEST_START") == QLatin1String("1");
    if (start_program) {
        ASSERT_NE(start(), nullptr);
    }
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t unlimited = limit.rlim_cur;
    const int saves = child_value("KYV250_TEST_SAVES").toInt();
    ASSERT_GT(saves, 0);
    for (int k = 0; k < saves; ++k) {
        const QByteArray n = QByteArray::number(k);
        const QString target = child_value("KYV250_TEST_TARGET_" + n);
        SCOPED_TRACE(target.toStdString());
        set_new_file_check(nullptr);
        if (child_value("KYV250_TEST_LOCKED_" + n) == QLatin1String("1") && geteuid() == 0)
            lock_for_root(QFileInfo(target).path());
        if (start_program)
            ui_.expect_message(QStringLiteral("The file could not be saved:\r\n") + target +
                               QStringLiteral("\r\nFile too large"));
        fill_table(40);
        set_fnaam(target);
        limit.rlim_cur = child_value("KYV250_TEST_LIMIT").toULongLong();
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        EXPECT_FALSE(save_command());
        limit.rlim_cur = unlimited;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(state().datachanged, 1);
    }
}

// The program killed while it writes a file in place, after the new table is
// written over the old one and before the file is cut to its size: the file
// holds the new table and the old one's tail. The next start names the file
// and the copy of its old contents in the cache folder and asks whether to
// delete the copy; No keeps it, and every start names it again until the
// file is saved whole: that save names the copy and asks again, Yes
// deletes it, and the start after it names nothing. As root and as a plain
// user.
TEST_F(UsersFiles, AKillInTheMiddleOfASaveIsNamedUntilTheFileIsSavedWhole) {
    if (geteuid() != 0) GTEST_SKIP() << "runs its cases as root and as a plain user";
    for (const bool plain_user : {false, true}) {
        SCOPED_TRACE(plain_user ? "plain user" : "root");
        const QString folder = QFileInfo(user_file()).path();
        QDir(folder).removeRecursively();
        QDir(keep_folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        reset_state();
        fill_table(40);
        ASSERT_TRUE(write_memfile(user_file()));
        const QByteArray old = file_bytes(user_file());
        if (plain_user) {
            ASSERT_TRUE(test::give_to_plain_user(dir_.path()));
            ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        auto env = folders_for_child();
        env.emplace_back("KYV250_TEST_TARGET", user_file().toLocal8Bit());
        // (The child is the program that runs on the program folder.)
        window.reset();
        const ChildResult r = run_child_test("UsersFiles.DISABLED_KilledInASave", env, plain_user);
        ASSERT_TRUE(r.killed_by(SIGKILL)) << r.text();
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner));
        // The new, shorter table over the old one, whose tail is still there.
        const QByteArray cut = file_bytes(user_file());
        ASSERT_EQ(cut.size(), old.size());
        EXPECT_NE(cut, old);
        EXPECT_TRUE(cut.startsWith(QByteArray(kMemfileHeader)));
        EXPECT_EQ(cut.right(100), old.right(100));
        const QStringList kept = files_in(keep_folder());
        ASSERT_EQ(kept.size(), 2);
        const QString copy = keep_folder() + u'/' + kept[0];
        EXPECT_EQ(file_bytes(copy), old);

        // The next two starts name it; the copy stays.
        const QString told = kept_copy_message(user_file(), copy);
        for (int start = 0; start < 2; ++start) {
            restart(told, Answer::No);
            EXPECT_EQ(ui_.prompts.front().text, told);
            EXPECT_EQ(ui_.prompts.front().opens_on, Answer::No);
            EXPECT_EQ(files_in(keep_folder()), kept);
            EXPECT_EQ(file_bytes(copy), old);
        }
        // Saved whole: the save names the copy; Yes deletes it with its note.
        set_fnaam(user_file());
        ui_.expect_message(saved_whole_message(user_file(), copy), Answer::Yes);
        EXPECT_TRUE(save_command());
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(files_in(keep_folder()), QStringList());
        exit_program();

        // The start after it names nothing.
        restart();
        EXPECT_EQ(files_in(keep_folder()), QStringList());
        exit_program();
    }
}

TEST_F(UsersFiles, DISABLED_KilledInASave) {
    take_parents_folders();
    const QString target = child_value("KYV250_TEST_TARGET");
    if (geteuid() == 0) lock_for_root(QFileInfo(target).path());
    ASSERT_NE(start(), nullptr);
    fill_table(0);
    set_fnaam(target);
    set_save_step_hook([](SaveStep s) {
        if (s == SaveStep::InPlaceWritten) ::raise(SIGKILL);
    });
    save_command();
    ADD_FAILURE() << "the save was not killed";
}

// ---------------------------------------------------------------- the start

// What a settings file or store can be that its reader must refuse, and the
// reason the start gives.
enum class Kind { Pipe, Folder, DeadLink, Loop, TooLarge, Unreadable };

// The settings files and stores in the order the start reads them; the files
// that setup.ini points to are read only while a readable setup.ini says so.
const char* const kStartFiles[] = {
    "config/machine.ini", "program/setup.ini",   "program/com250.ini",
    "program/ports.ini",  "program/SEARCH.TXT",  "config/QuorvinKYV250.ini",
    "program/defdata.ini", "program/window.dat", "program/names.dat",
    "program/TTYPE.dat",  "program/tabw250.ini", "program/bandplan.dat",
};
bool read_only_by_setup(const QString& file) {
    return file.endsWith(QLatin1String("window.dat")) ||
           file.endsWith(QLatin1String("tabw250.ini"));
}

// What a file is, to tell that the exit left it as it was.
QString signature(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(st.st_mode)
        .arg(st.st_uid)
        .arg(st.st_ino)
        .arg(QFile::symLinkTarget(path))
        .arg(S_ISREG(st.st_mode) ? QString::number(qHash(file_bytes(path))) + u' ' +
                                       QString::number(st.st_size)
                                 : QString());
}

// Each settings file and store of the program as a pipe, a folder, a link
// that leads nowhere, a link that leads to itself, a file too large and a
// file the user may not read: the start does not block, one message names
// every file with its reason, the program runs on its defaults, and the
// exit leaves every one of them as it was. Once with a setup.ini that can be
// read and points to the files it governs, once with setup.ini refused too.
// The starts run in child processes with a time limit, the unreadable files
// as a plain user (root reads any file).
TEST_F(UsersFiles, SettingsFilesAndStoresThatCannotBeReadAreNamedAndKept) {
    if (geteuid() != 0) GTEST_SKIP() << "runs its cases as root and as a plain user";
    const QByteArray big(2 * 1024 * 1024, '1');
    struct Start {
        QString folder;  // holds program/ and config/
        bool setup_refused;
        QStringList signatures;  // of every file but a setup.ini the exit writes
    };
    std::vector<Start> starts;
    std::vector<std::pair<QByteArray, QByteArray>> env[2];  // root, plain user
    int count[2] = {0, 0};
    const auto signatures = [](const Start& st) {
        QStringList out;
        for (const char* name : kStartFiles) {
            const QString file = QString::fromLatin1(name);
            if (st.setup_refused || !file.endsWith(QLatin1String("setup.ini")))
                out << signature(st.folder + u'/' + file);
        }
        return out;
    };
    for (const Kind kind : {Kind::Pipe, Kind::Folder, Kind::DeadLink, Kind::Loop, Kind::TooLarge,
                            Kind::Unreadable}) {
        for (const bool setup_refused : {false, true}) {
            const QString folder =
                temp_path(QStringLiteral("start%1").arg(static_cast<int>(starts.size())));
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/program")));
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/config")));
            if (!setup_refused) {
                ASSERT_TRUE(save_file(folder + QStringLiteral("/program/setup.ini"),
                                      "[setup]\r\nwindow=1\r\ntabwidth=1\r\n"));
            }
            QStringList named, whys;
            for (const char* name : kStartFiles) {
                const QString file = QString::fromLatin1(name);
                const QString path = folder + u'/' + file;
                if (!setup_refused && file.endsWith(QLatin1String("setup.ini"))) continue;
                const QByteArray native = QFile::encodeName(path);
                QString why;
                switch (kind) {
                    case Kind::Pipe:
                        ASSERT_EQ(::mkfifo(native.constData(), 0644), 0);
                        why = QStringLiteral("It is not a regular file.");
                        break;
                    case Kind::Folder:
                        ASSERT_TRUE(QDir().mkpath(path));
                        why = QStringLiteral("It is not a regular file.");
                        break;
                    case Kind::DeadLink: {
                        const QString gone = folder + QStringLiteral("/gone/") + file;
                        ASSERT_TRUE(QFile::link(gone, path));
                        why = QStringLiteral("It is a link to ") + gone +
                              QStringLiteral(", which is not there.");
                        break;
                    }
                    case Kind::Loop:
                        ASSERT_TRUE(QFile::link(path, path));
                        why = QStringLiteral("Too many levels of symbolic links");
                        break;
                    case Kind::TooLarge:
                        ASSERT_TRUE(save_file(path, big));
                        why = QStringLiteral("The file is larger than 1 MB.");
                        break;
                    case Kind::Unreadable:
                        ASSERT_TRUE(save_file(path, "[setup]\r\n"));
                        ASSERT_EQ(::chmod(native.constData(), 0), 0);
                        why = QStringLiteral("Permission denied");
                        break;
                }
                if (setup_refused && read_only_by_setup(file)) continue;
                named << path;
                whys << why;
            }
            const int who = kind == Kind::Unreadable ? 1 : 0;
            if (who == 1) {
                ASSERT_TRUE(test::give_to_plain_user(folder));
            }
            const QByteArray n = QByteArray::number(count[who]++);
            env[who].emplace_back("KYV250_TEST_FOLDER_" + n, folder.toLocal8Bit());
            env[who].emplace_back("KYV250_TEST_NAMED_" + n, named.join(u'\n').toLocal8Bit());
            env[who].emplace_back("KYV250_TEST_WHYS_" + n, whys.join(u'\n').toLocal8Bit());
            starts.push_back({folder, setup_refused, {}});
            starts.back().signatures = signatures(starts.back());
        }
    }
    // The cache folder where the exit's saves keep their records.
    ASSERT_TRUE(QDir().mkpath(keep_folder()));
    for (const int who : {0, 1}) {
        SCOPED_TRACE(who == 1 ? "plain user" : "root");
        env[who].emplace_back("KYV250_TEST_STARTS", QByteArray::number(count[who]));
        env[who].emplace_back("KYV250_TEST_KEEP", keep_folder().toLocal8Bit());
        // The plain user's starts are its own; it passes through the rest.
        if (who == 1) {
            ASSERT_TRUE(test::give_to_plain_user(keep_folder()));
            ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0711), 0);
        }
        const ChildResult r = run_child_test("UsersFiles.DISABLED_StartsWithRefusedFiles",
                                             env[who], who == 1, std::chrono::seconds(60));
        EXPECT_TRUE(r.passed()) << r.text();
    }
    for (const Start& st : starts) {
        SCOPED_TRACE(st.folder.toStdString());
        EXPECT_EQ(signatures(st), st.signatures);
        EXPECT_FALSE(QFileInfo::exists(st.folder + QStringLiteral("/gone")));
    }
}

TEST_F(UsersFiles, DISABLED_StartsWithRefusedFiles) {
    take_parents_folders();
    const int starts = child_value("KYV250_TEST_STARTS").toInt();
    ASSERT_GT(starts, 0);
    for (int k = 0; k < starts; ++k) {
        const QByteArray n = QByteArray::number(k);
        const QString folder = child_value("KYV250_TEST_FOLDER_" + n);
        SCOPED_TRACE(folder.toStdString());
        set_program_folder(folder + QStringLiteral("/program"));
        set_settings_root(folder + QStringLiteral("/config"));
        const QStringList named = child_value("KYV250_TEST_NAMED_" + n).split(u'\n');
        const QStringList whys = child_value("KYV250_TEST_WHYS_" + n).split(u'\n');
        ASSERT_EQ(named.size(), whys.size());
        QString message =
            QStringLiteral("These settings files could not be read and were ignored:");
        for (int i = 0; i < named.size(); ++i)
            message += QStringLiteral("\r\n") + named[i] + QStringLiteral("\r\n") + whys[i];
        message += QStringLiteral(
            "\r\nThe program runs on its defaults and leaves the files as they are.");
        window.reset();
        reset_state();
        ui_.prompts.clear();
        ui_.expect_modal(QStringLiteral("info"), test::run_splash);
        ui_.expect_message(message);
        window = start_main_window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(ui_.script_done());
        ASSERT_EQ(ui_.prompts.size(), 2u);
        EXPECT_EQ(ui_.prompts.back().text, message);
        // The defaults: the first run's model.
        EXPECT_EQ(state().model.ubc33(), 1);
        EXPECT_EQ(cfg().opendir, QDir::homePath());
        exit_program();
        EXPECT_EQ(ui_.prompts.size(), 3u);
    }
}

// A data folder that is there but takes no new file: the start says so, and
// the exit names every file it could not write there with what it was to
// keep (the copy of the table, the settings), each with the system's
// reason; nothing else is asked. As root (the file layer's check)
// and as a plain user (the folder's mode).
TEST_F(UsersFiles, ADataFolderThatCannotBeWrittenIsNamed) {
    if (geteuid() != 0) GTEST_SKIP() << "runs its cases as root and as a plain user";
    for (const bool plain_user : {false, true}) {
        SCOPED_TRACE(plain_user ? "plain user" : "root");
        if (plain_user) {
            ASSERT_TRUE(test::give_to_plain_user(dir_.path()));
            ASSERT_TRUE(QFile::setPermissions(program_path({}), QFile::ReadOwner | QFile::ExeOwner));
        }
        const ChildResult r = run_child_test("UsersFiles.DISABLED_StartInALockedDataFolder",
                                             folders_for_child(), plain_user);
        EXPECT_TRUE(r.passed()) << r.text();
        ASSERT_TRUE(QFile::setPermissions(program_path({}), QFile::ReadOwner | QFile::WriteOwner |
                                                                QFile::ExeOwner));
        EXPECT_EQ(files_in(program_path({})), QStringList());
    }
}

TEST_F(UsersFiles, DISABLED_StartInALockedDataFolder) {
    take_parents_folders();
    if (geteuid() == 0) lock_for_root(program_folder());
    ui_.expect_message(QStringLiteral("The folder for KYV250's settings and files cannot be "
                                      "written:\r\n") +
                       program_folder() +
                       QStringLiteral("\r\nPermission denied\r\nSettings, the last table and "
                                      "backups will not be kept."));
    ASSERT_NE(start(), nullptr);
    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    const QString named = not_kept_text(
        program_folder_parts(program_folder(), QStringLiteral("Permission denied"), false));
    ui_.expect_message(named);
    window->close();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.prompts.size(), 4u);
    EXPECT_EQ(ui_.messages().back(), named);
}

// KYV250_DATA_DIR naming a file: the start says that the folder cannot be
// made, the exit names the copy of the table and the settings it cannot
// keep, each with the system's reason, not that the folder is missing.
TEST_F(UsersFiles, ADataFolderThatIsAFileIsNamedWithTheSystemsReason) {
    const QString file = temp_path(QStringLiteral("data"));
    ASSERT_TRUE(save_file(file, "not a folder"));
    struct Environment {
        explicit Environment(const QString& folder) {
            qputenv("KYV250_DATA_DIR", folder.toLocal8Bit());
        }
        ~Environment() { qunsetenv("KYV250_DATA_DIR"); }
    } environment(file);
    set_program_folder({});
    ASSERT_EQ(program_folder(), file);
    ui_.expect_message(
        QStringLiteral("Cannot make the folder for KYV250's settings and files:\r\n") + file +
        QStringLiteral("\r\nNot a directory\r\n"));
    ui_.expect_modal(QStringLiteral("info"), test::run_splash);
    window = start_main_window();
    ASSERT_NE(window, nullptr);
    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    const QString told =
        not_kept_text(program_folder_parts(file, QStringLiteral("Not a directory"), false));
    ui_.expect_message(told);
    window->close();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.messages().back(), told);
    EXPECT_EQ(file_bytes(file), QByteArray("not a folder"));
}

// A save in place (the file's folder takes no new file) with a cache folder
// that cannot be made: the message gives the real reason, not that the
// cache folder is not there, and names the file's folder, tried too.
TEST_F(UsersFiles, ACacheFolderThatCannotBeMadeIsNamedWithItsReason) {
    ASSERT_NE(start(), nullptr);
    const QString folder = QFileInfo(user_file()).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(write_memfile(user_file()));
    const QByteArray old = file_bytes(user_file());
    // (The saves so far made it for their records.)
    ASSERT_TRUE(QDir(keep_folder()).removeRecursively());
    set_new_file_check([&](const QString& f) {
        return QDir::cleanPath(f) != folder && QDir::cleanPath(f) != QFileInfo(keep_folder()).path();
    });
    fill_table(10);
    set_fnaam(user_file());
    ui_.expect_message(QStringLiteral("The file could not be saved:\r\n") + user_file() +
                       QStringLiteral("\r\nNo copy of the old file could be kept: ") +
                       keep_folder() + QStringLiteral(": Permission denied; ") + folder +
                       QStringLiteral(": Permission denied"));
    EXPECT_FALSE(save_command());
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(file_bytes(user_file()), old);
}

// A settings file that is a link is read where it points, and the exit
// writes it there: the link stays.
TEST_F(UsersFiles, ASettingsFileThatIsALinkIsFollowed) {
    const QString mine = temp_path(QStringLiteral("mine/setup.ini"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(mine).path()));
    ASSERT_TRUE(save_file(mine, "[setup]\r\ndelay1=150\r\n"));
    ASSERT_TRUE(QFile::link(mine, program_path(QStringLiteral("setup.ini"))));
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(cfg().delay1, 150);
    cfg().delay1 = 300;
    exit_program();
    EXPECT_TRUE(QFileInfo(program_path(QStringLiteral("setup.ini"))).isSymLink());
    EXPECT_TRUE(file_bytes(mine).contains("\r\ndelay1=300\r\n"));
}

// A preset list that a window reads when it opens, refused: named the first
// time, as the settings files are, and not again.
TEST_F(UsersFiles, APresetListThatCannotBeReadIsNamedOnce) {
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(::mkfifo(QFile::encodeName(program_path(QStringLiteral("SEARCH.TXT"))).constData(),
                       0644),
              0);
    ui_.expect_message(QStringLiteral("This settings file could not be read and was ignored:\r\n") +
                       program_path(QStringLiteral("SEARCH.TXT")) +
                       QStringLiteral("\r\nIt is not a regular file."));
    load_searchtxt();
    load_searchtxt();
    EXPECT_TRUE(ui_.script_done());
}

// A memory file that cannot be read, at Open and when lastfile.ini names it
// at the start: a file of another owner that the user may not read, a pipe
// (which is not waited on) and a folder. The message names the file and the
// system's reason; nothing else changes. In a process of its own, as a plain
// user when the tests run as root (root reads any file).
TEST_F(UsersFiles, AFileThatCannotBeReadIsNamedWithItsReason) {
    const bool root = geteuid() == 0;
    const QString folder = temp_path(QStringLiteral("files"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString locked = folder + QStringLiteral("/locked.mem");
    ASSERT_TRUE(write_memfile(locked));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe.mem")).constData(), 0644),
              0);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("folder.mem")));
    if (root) {
        ASSERT_TRUE(QDir().mkpath(keep_folder()));
        ASSERT_TRUE(test::give_to_plain_user(dir_.path()));
        ASSERT_EQ(::chown(QFile::encodeName(locked).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0600), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0711), 0);
    } else {
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    }
    auto env = folders_for_child();
    env.emplace_back("KYV250_TEST_FOLDER", folder.toLocal8Bit());
    const ChildResult r =
        run_child_test("UsersFiles.DISABLED_OpensFilesThatCannotBeRead", env, root);
    EXPECT_TRUE(r.passed()) << r.text();
}

TEST_F(UsersFiles, DISABLED_OpensFilesThatCannotBeRead) {
    take_parents_folders();
    const QString folder = child_value("KYV250_TEST_FOLDER");
    const QString not_a_file = QStringLiteral("It is not a regular file.");
    const struct {
        const char* name;
        QString why;
    } cases[] = {
        {"locked.mem", QStringLiteral("Permission denied")},
        {"pipe.mem", not_a_file},
        {"folder.mem", not_a_file},
    };
    const auto message = [&](const QString& path, const QString& why) {
        return QStringLiteral("Not a valid file! Line:  / 10 /  Error: 75\r\n") + path +
               QStringLiteral("\r\n") + why;
    };
    ASSERT_NE(start(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + u'/' + QString::fromLatin1(c.name);
        ui_.expect_file(path);
        ui_.expect_message(message(path, c.why));
        choose("tabopen");
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(ui_.messages().back(), message(path, c.why));
        EXPECT_EQ(state().fnaam, QStringLiteral("Untitled"));
    }
    ASSERT_TRUE(
        save_file(program_folder() + QStringLiteral("/setup.ini"), "[setup]\r\nloadlast=1\r\n"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + u'/' + QString::fromLatin1(c.name);
        ASSERT_TRUE(write_lines(program_folder() + QStringLiteral("/lastfile.ini"), {path}));
        window.reset();
        reset_state();
        ASSERT_NE(start(), nullptr);
        ui_.expect_message(message(path, c.why));
        window->Timer4->fire();
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(ui_.messages().back(), message(path, c.why));
        EXPECT_EQ(state().fnaam, QStringLiteral("Untitled"));
        EXPECT_EQ(cfg().loadlast, 1);
    }
}

// The exit names the settings it could not keep, with the reason, as it
// names the copy of the table: the scanner model chosen since the start when
// the user made the store read-only, the folders when the settings folder
// takes no new file and machine.ini is not there. The files stay as they
// were. A store whose last line ends in a backslash keeps the model: the
// next start has it.
TEST_F(UsersFiles, SettingsThatTheExitCannotKeepAreNamed) {
    const QString store = user_store_file(QStringLiteral("QuorvinKYV250"));
    const QByteArray carried = "[model]\r\nubc33=0\r\nnote=C:\\";
    ASSERT_TRUE(save_file(store, carried));
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(state().model, ScannerModel::BC250D);
    state().model = ScannerModel::BC785D;
    exit_program();
    window.reset();
    reset_state();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(state().model, ScannerModel::BC785D);
    EXPECT_EQ(get_setting(QStringLiteral("QuorvinKYV250"), QStringLiteral("model"),
                          QStringLiteral("note"), {}),
              QStringLiteral("C:"));

    // Read-only, and no machine.ini where no new file may be made.
    const QByteArray kept = file_bytes(store);
    ASSERT_EQ(::chmod(QFile::encodeName(store).constData(), 0444), 0);
    ASSERT_TRUE(QFile::remove(machine_store_file()));
    const QString config = QDir::cleanPath(settings_root());
    set_new_file_check([config](const QString& f) { return QDir::cleanPath(f) != config; });
    state().model = ScannerModel::BC796D;
    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    const QString named = QStringLiteral("The scanner model could not be kept:\r\n") + store +
                          QStringLiteral(
                              "\r\nThe file is read-only.\r\n"
                              "The remembered folders could not be kept:\r\n") +
                          machine_store_file() + QStringLiteral("\r\nPermission denied");
    ui_.expect_message(named);
    window->close();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.messages().back(), named);
    EXPECT_EQ(file_bytes(store), kept);
    EXPECT_FALSE(QFileInfo::exists(machine_store_file()));
}

// Files of other programs with the names of the leftovers of a cut-off save
// (a temporary file, a kept copy, a record, the probe of a folder) beside
// the user's last file, in the data folder, in its backup folder and in the
// program's own cache folder, and a user's note written under the name of a
// leftover the user removed, which got the leftover's inode: the start
// leaves every one as it is, byte for byte, and names none of them. A copy
// of old contents in the cache folder without its record is no longer the
// program's, whatever it holds.
TEST_F(UsersFiles, TheStartLeavesOtherProgramsFilesWithTheNamesOfLeftovers) {
    const QString folder = temp_path(QStringLiteral("files"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(program_path(QStringLiteral("backup"))));
    ASSERT_TRUE(QDir().mkpath(keep_folder()));
    fill_table(10);
    ASSERT_TRUE(write_memfile(user_file()));
    ASSERT_TRUE(write_lines(program_path(QStringLiteral("lastfile.ini")), {user_file()}));
    ASSERT_TRUE(save_file(program_path(QStringLiteral("setup.ini")), "[setup]\r\nloadlast=1\r\n"));
    const char* const names[] = {"scan.mem.tmp-abc123",  "notes.tmp-backup",
                                 "plan.tmp-2026ab",      "scan.mem.old-abcdef",
                                 "setup.ini.tmp-a1b2c3", "x membackup.mem.tmp-zzzzzz",
                                 ".kyv250-probe-q1w2e3", "scan.mem.tmp-abcdef.save-abcdef"};
    std::vector<std::pair<QString, QByteArray>> others;
    for (const QString& f : {folder, program_folder(), program_path(QStringLiteral("backup"))}) {
        for (const char* name : names) {
            const QString path = f + u'/' + QLatin1String(name);
            const QByteArray bytes = QByteArray(name) == ".kyv250-probe-q1w2e3"
                                         ? QByteArray()
                                         : "another program's " + QByteArray(name);
            ASSERT_TRUE(save_file(path, bytes));
            others.emplace_back(path, bytes);
        }
    }
    const std::pair<const char*, QByteArray> cached[] = {
        {"scan.mem.old-aaaaaa", file_bytes(user_file())},
        {"setup.ini.old-bbbbbb", "[setup]\r\ndelay1=300\r\n"},
        {"notes.save-abc123", "a note"},
        {"photo.old-abc123", "a photo"},
    };
    for (const auto& [name, bytes] : cached) {
        const QString path = keep_folder() + u'/' + QLatin1String(name);
        ASSERT_TRUE(save_file(path, bytes));
        others.emplace_back(path, bytes);
    }
    // A save cut off with the whole new table in its temporary file, which
    // the user removed; a note of the user's took its name and its inode.
    fill_table(0);
    ASSERT_TRUE(
        test::killed_at(SaveStep::TempSynced, [&] { save_file(user_file(), memfile_bytes()); }));
    const QStringList temps =
        QDir(folder).entryList({QStringLiteral("scan.mem.tmp-*")}, QDir::Files).filter(
            QRegularExpression(QStringLiteral("^scan\\.mem\\.tmp-(?!abc123|abcdef)")));
    ASSERT_EQ(temps.size(), 1);
    const QString note = folder + u'/' + temps[0];
    ASSERT_TRUE(QFile::remove(note));
    ASSERT_TRUE(save_file(note, "my note"));
    others.emplace_back(note, "my note");
    const QStringList records = files_in(keep_folder()).filter(temps[0]);
    ASSERT_EQ(records.size(), 1);
    ASSERT_TRUE(test::set_record_line(keep_folder() + u'/' + records[0], "id", test::id_of(note)));

    reset_state();
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.prompts.size(), 1u);
    for (const auto& [path, bytes] : others) {
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        EXPECT_EQ(file_bytes(path), bytes) << path.toStdString();
    }
    // The record that proved nothing is gone; nothing else is.
    QStringList cache;
    for (const auto& [name, bytes] : cached) cache << QLatin1String(name);
    cache.sort();
    EXPECT_EQ(files_in(keep_folder()), cache);
}

// A save of the user's file cut off at each of its steps by a kill, on the
// normal way (a temporary file renamed over the file) and in place (the
// folder takes no new file), through one name of the file; then the file
// saved whole through another (a link to its folder, a second name of the
// file). The next start names what may be the only copy of something: the
// old contents kept of a file written in part (by both its names, in its
// folder as the folder is, whatever link it was saved through), a
// temporary file that holds the whole new table the file never got. The
// whole save removes a kept copy and says which; the start after it names
// nothing but a temporary file that still holds the only copy of what the
// cut save wrote. No file the user did not ask to change is gone or
// changed: other programs' files with the names of the program's leftovers
// stay byte for byte.
TEST_F(UsersFiles, ASaveCutAtEveryStepIsNamedWhileItMayHoldTheOnlyCopy) {
    enum class Named { Nothing, KeptCopy, Unplaced };
    struct Case {
        SaveStep at;
        bool in_place;
        Named named;
    } cases[] = {
        {SaveStep::TempHalfWritten, false, Named::Nothing},
        {SaveStep::TempWritten, false, Named::Unplaced},
        {SaveStep::TempSynced, false, Named::Unplaced},
        {SaveStep::Renamed, false, Named::Nothing},
        {SaveStep::CopyHalfKept, true, Named::Nothing},
        {SaveStep::InPlaceHalfWritten, true, Named::KeptCopy},
        {SaveStep::InPlaceWritten, true, Named::KeptCopy},
    };
    const QString folder = QFileInfo(user_file()).path();
    const QString link = temp_path(QStringLiteral("filelink"));
    const std::pair<const char*, QByteArray> others[] = {
        {"scan.mem.tmp-abc123", "another program's temporary file"},
        {"scan.mem.old-abcdef", "another program's old copy"},
        {"notes.tmp-backup", "notes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.at));
        QDir(folder).removeRecursively();
        QDir(keep_folder()).removeRecursively();
        QFile::remove(link);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::link(folder, link));
        set_new_file_check(nullptr);
        window.reset();
        reset_state();
        fill_table(40);
        ASSERT_TRUE(write_memfile(user_file()));
        const QByteArray old = file_bytes(user_file());
        for (const auto& [name, bytes] : others)
            ASSERT_TRUE(save_file(folder + u'/' + QLatin1String(name), bytes));
        // The save goes through one name, the whole save through another.
        const QString second = folder + QStringLiteral("/second.mem");
        QString cut_as = user_file(), saved_as = link + QStringLiteral("/scan.mem");
        if (c.in_place) {
            ASSERT_EQ(::link(QFile::encodeName(user_file()), QFile::encodeName(second)), 0);
            cut_as = link + QStringLiteral("/scan.mem");
            saved_as = second;
        }
        auto env = folders_for_child();
        env.emplace_back("KYV250_TEST_TARGET", cut_as.toLocal8Bit());
        env.emplace_back("KYV250_TEST_STEP", QByteArray::number(static_cast<int>(c.at)));
        env.emplace_back("KYV250_TEST_LOCKED", c.in_place ? "1" : "0");
        const ChildResult r = run_child_test("UsersFiles.DISABLED_CutInASave", env);
        ASSERT_TRUE(r.killed_by(SIGKILL)) << r.text();
        QStringList left = files_in(folder);

        // The next start.
        QString told, leftover;
        if (c.named == Named::KeptCopy) {
            const QStringList kept = files_in(keep_folder()).filter(QStringLiteral(".old-"));
            ASSERT_EQ(kept.size(), 2);  // the copy and its note
            leftover = keep_folder() + u'/' + kept[0];
            EXPECT_EQ(file_bytes(leftover), old);
            // By both its names, in its folder as the folder is (the link
            // it was saved through followed).
            told = kept_copy_message(user_file(), leftover, {second});
        } else if (c.named == Named::Unplaced) {
            const QStringList temps =
                QDir(folder)
                    .entryList({QStringLiteral("scan.mem.tmp-*")}, QDir::Files)
                    .filter(QRegularExpression(QStringLiteral("^scan\\.mem\\.tmp-(?!abc123)")));
            ASSERT_EQ(temps.size(), 1);
            leftover = folder + u'/' + temps[0];
            EXPECT_EQ(file_bytes(user_file()), old);
            told = unplaced_message(user_file(), leftover);
        }
        restart(told, c.named == Named::KeptCopy ? Answer::No : Answer::Ok);

        // Saved whole through the other name; the kept copy is offered, and
        // deleted.
        fill_table(20);
        set_fnaam(saved_as);
        if (c.named == Named::KeptCopy)
            ui_.expect_message(saved_whole_message(user_file(), leftover), Answer::Yes);
        EXPECT_TRUE(save_command());
        EXPECT_TRUE(ui_.script_done());
        const QByteArray whole = file_bytes(user_file());
        EXPECT_EQ(whole, memfile_bytes());
        EXPECT_EQ(file_bytes(saved_as), whole);
        exit_program();

        // The start after it, which says that the file has changed since
        // the cut save.
        restart(c.named == Named::Unplaced
                    ? unplaced_message(user_file(), leftover,
                                       QStringLiteral("The file has been changed since the save."))
                    : QString());
        for (const auto& [name, bytes] : others)
            EXPECT_EQ(file_bytes(folder + u'/' + QLatin1String(name)), bytes) << name;
        // The cut save's leftovers in the folder are gone, but a temporary
        // file that holds the only copy of its table.
        QStringList now = files_in(folder);
        QStringList want = {QStringLiteral("scan.mem")};
        for (const auto& [name, bytes] : others) want << QLatin1String(name);
        if (c.in_place) want << QStringLiteral("second.mem");
        if (c.named == Named::Unplaced) {
            want << QFileInfo(leftover).fileName();
            EXPECT_NE(file_bytes(leftover), whole);
        }
        now.sort();
        want.sort();
        EXPECT_EQ(now, want) << left.join(u' ').toStdString();
        EXPECT_EQ(files_in(keep_folder()).isEmpty(), c.named != Named::Unplaced);
        exit_program();
    }
}

TEST_F(UsersFiles, DISABLED_CutInASave) {
    take_parents_folders();
    const QString target = child_value("KYV250_TEST_TARGET");
    if (child_value("KYV250_TEST_LOCKED") == QLatin1String("1"))
        lock_for_root(QFileInfo(target).path());
    ASSERT_NE(start(), nullptr);
    fill_table(0);
    set_fnaam(target);
    const auto at = static_cast<SaveStep>(child_value("KYV250_TEST_STEP").toInt());
    set_save_step_hook([at](SaveStep s) {
        if (s == at) ::raise(SIGKILL);
    });
    save_command();
    ADD_FAILURE() << "the save was not killed";
}

// Full file systems under the program folder and under the settings folder
// (a write there fails with "No space left on device"): the exit names
// every file it could not write, with what it was to keep, and leaves each
// as it was; the toolbar unticked before the exit comes back at the next
// start, as the user was told.
TEST_F(UsersFiles, FullFileSystemsAtExitNameEveryFileNotWritten) {
    ASSERT_TRUE(save_file(program_path(QStringLiteral("setup.ini")),
                          "[setup]\r\nloadlast=1\r\nwindow=1\r\ntoolbar=1\r\n"));
    // A first run writes every file.
    ASSERT_NE(start(), nullptr);
    const QString folder = QFileInfo(user_file()).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(write_memfile(user_file()));
    set_fnaam(user_file());
    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    window->close();
    ASSERT_TRUE(ui_.script_done());
    const QStringList folders = {QDir::cleanPath(program_folder()),
                                 QDir::cleanPath(settings_root())};
    std::map<QString, QByteArray> before;
    for (const QString& f : folders) {
        for (const QString& name : files_in(f))
            before[f + u'/' + name] = file_bytes(f + u'/' + name);
    }
    ASSERT_EQ(before.size(), 10u);

    window.reset();
    reset_state();
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(cfg().toolbar, 1);
    choose("mnu_toolb");
    ASSERT_EQ(cfg().toolbar, 0);
    // Settings the stores keep, changed, and a file open.
    state().model = ScannerModel::BC296D;
    cfg().opendir = temp_path(QStringLiteral("elsewhere"));
    fill_table(5);
    const QString other = folder + QStringLiteral("/other.mem");
    ASSERT_TRUE(write_memfile(other));
    set_fnaam(other);
    set_write_fault(
        [&](const QString& f) { return folders.contains(QDir::cleanPath(f)) ? ENOSPC : 0; });
    const QString full = QStringLiteral("No space left on device");
    const QString program = program_folder(), config = settings_root();
    const QString named = not_kept_text({
        {"The scanner model", config + QStringLiteral("/QuorvinKYV250.ini"), full},
        {"The copy of the table", program + QStringLiteral("/lastused.sav"), full},
        {"The name of the last file", program + QStringLiteral("/lastfile.ini"), full},
        {"The remembered folders", config + QStringLiteral("/machine.ini"), full},
        {"The bank tags", program + QStringLiteral("/names.dat"), full},
        {"The trunk types", program + QStringLiteral("/TTYPE.dat"), full},
        {"The options", program + QStringLiteral("/setup.ini"), full},
        {"The default channel data", program + QStringLiteral("/defdata.ini"), full},
        {"The window's place and size", program + QStringLiteral("/window.dat"), full},
        {"The column widths", program + QStringLiteral("/tabw250.ini"), full},
    });
    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    ui_.expect_message(named);
    window->close();
    set_write_fault(nullptr);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.messages().back(), named);
    std::map<QString, QByteArray> after;
    for (const QString& f : folders) {
        for (const QString& name : files_in(f))
            after[f + u'/' + name] = file_bytes(f + u'/' + name);
    }
    EXPECT_EQ(after, before);

    window.reset();
    reset_state();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(cfg().toolbar, 1);
}

// A kept copy's warning ends once the very file that was cut has been saved
// whole: the file cut in place, then saved whole, also after the disk came
// back under another device number (the file cut is still found by its
// inode and the time it was made, and named, until it is saved). The whole
// save names the copy and asks; Yes deletes it, and the starts after name
// nothing. A file
// that the user replaced with a good file of the same name, or removed,
// gets the copy named at every start, saying so, whether or not the new
// file is saved whole (that ends nothing: the older table is never offered
// over it, nor removed for it), until the user deletes the copy.
TEST_F(UsersFiles, AKeptCopysWarningEndsWhenThatVeryFileIsSavedWhole) {
    struct Case {
        const char* what;
        bool other_device;  // the disk came back under another device number
        bool replaced;      // the user put a good file of the same name in its place
        bool removed;       // the user removed the file
        bool saved;         // the program saves the file of that name whole then
    } cases[] = {
        {"saved whole", false, false, false, true},
        {"saved whole after the disk got another device number", true, false, false, true},
        {"replaced by another of the same name and saved whole", false, true, false, true},
        {"the same after the disk got another device number", true, true, false, true},
        {"replaced and not saved", false, true, false, false},
        {"removed", false, false, true, false},
    };
    const QString folder = QFileInfo(user_file()).path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        QDir(keep_folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        set_new_file_check(nullptr);
        window.reset();
        reset_state();
        fill_table(25);
        const QByteArray good = memfile_bytes();
        fill_table(30);
        ASSERT_TRUE(write_memfile(user_file()));
        const QByteArray old = file_bytes(user_file());
        fill_table(10);
        lock_for_root(folder);
        ASSERT_TRUE(test::killed_at(SaveStep::InPlaceWritten,
                                    [&] { save_file(user_file(), memfile_bytes()); }));
        set_new_file_check(nullptr);
        const QStringList copies =
            files_in(keep_folder()).filter(QRegularExpression(QStringLiteral("old-[a-z0-9]{6}$")));
        ASSERT_EQ(copies.size(), 1);
        const QString copy = keep_folder() + u'/' + copies[0];
        if (c.other_device) {
            const QString record = keep_folder() + u'/' + files_in(keep_folder()).filter(
                                                              QStringLiteral(".save-"))[0];
            QList<QByteArray> before = test::record_line(record, "before").split(' ');
            before[0] = QByteArray::number(before[0].toLongLong() + 1);
            ASSERT_TRUE(test::set_record_line(record, "before", before.join(' ')));
        }
        // The start after the kill names the copy while the file is the one
        // cut, wherever its disk is now. Then the user replaces or removes
        // the file as it runs (as another program writes it: a new file of
        // the same name), and the program may save the file of that name
        // whole.
        restart(kept_copy_message(user_file(), copy), Answer::No);
        if (c.replaced) {
            ASSERT_TRUE(QFile::remove(user_file()));
            QFile f(user_file());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(good), good.size());
        }
        if (c.removed) {
            ASSERT_TRUE(QFile::remove(user_file()));
        }
        if (c.saved) {
            fill_table(20);
            set_fnaam(user_file());
            if (!c.replaced)
                ui_.expect_message(saved_whole_message(user_file(), copy), Answer::Yes);
            EXPECT_TRUE(save_command());
            EXPECT_TRUE(ui_.script_done());
            EXPECT_EQ(QFileInfo::exists(copy), c.replaced);
        }
        exit_program();
        if (c.replaced || c.removed) {
            // Named at every start, until the user deletes the copy.
            for (int start = 0; start < 2; ++start) {
                restart(released_message(user_file(), copy, c.removed), Answer::No);
                exit_program();
                EXPECT_EQ(file_bytes(copy), old);
            }
            ASSERT_TRUE(QFile::remove(copy));
        }
        // Nothing is named any more, and nothing is left of the save.
        restart();
        exit_program();
        EXPECT_EQ(files_in(keep_folder()), QStringList());
    }
}

// On a disk that does not tell when files were made, the file that was cut
// is known by its inode holding what the cut rewriting left: the start names
// it with its copy, and a whole save of it names the copy and asks. No keeps
// the copy as a file of the user's, named no more.
TEST_F(UsersFiles, ACutFileOnADiskThatDoesNotTellWhenFilesWereMade) {
    struct Reset {
        ~Reset() {
            set_birth_times(true);
            set_new_file_check(nullptr);
        }
    } reset;
    set_birth_times(false);
    const QString folder = QFileInfo(user_file()).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    fill_table(30);
    ASSERT_TRUE(write_memfile(user_file()));
    fill_table(10);
    lock_for_root(folder);
    ASSERT_TRUE(test::killed_at(SaveStep::InPlaceWritten,
                                [&] { save_file(user_file(), memfile_bytes()); }));
    set_new_file_check(nullptr);
    const QStringList copies =
        files_in(keep_folder()).filter(QRegularExpression(QStringLiteral("old-[a-z0-9]{6}$")));
    ASSERT_EQ(copies.size(), 1);
    const QString copy = keep_folder() + u'/' + copies[0];
    const QByteArray old = file_bytes(copy);
    restart(kept_copy_message(user_file(), copy), Answer::No);
    exit_program();
    restart(kept_copy_message(user_file(), copy), Answer::No);
    fill_table(20);
    set_fnaam(user_file());
    ui_.expect_message(saved_whole_message(user_file(), copy), Answer::No);
    EXPECT_TRUE(save_command());
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(file_bytes(user_file()), memfile_bytes());
    exit_program();
    restart();
    exit_program();
    EXPECT_EQ(file_bytes(copy), old);
    EXPECT_EQ(files_in(keep_folder()), QStringList{copies[0]});
}

// Save As to a new name, cut off before the new file took the name: the
// start says that the file was not made, and where the table is. Once
// someone has made a file of that name, it says so.
TEST_F(UsersFiles, ASaveAsCutBeforeItsFileWasMadeSaysSo) {
    const QString folder = QFileInfo(user_file()).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    fill_table(10);
    ASSERT_TRUE(test::killed_at(SaveStep::TempSynced,
                                [&] { save_file(user_file(), memfile_bytes()); }));
    const QStringList temps =
        QDir(folder).entryList({QStringLiteral("scan.mem.tmp-*")}, QDir::Files);
    ASSERT_EQ(temps.size(), 1);
    const QString temp = folder + u'/' + temps[0];
    EXPECT_FALSE(QFileInfo::exists(user_file()));
    restart(unplaced_message(user_file(), temp,
                             QStringLiteral("The save was to make the file, which is not there.")));
    exit_program();
    ASSERT_TRUE(save_file(user_file(), "made since"));
    restart(unplaced_message(user_file(), temp,
                             QStringLiteral("The file has been changed since the save.")));
    exit_program();
}

// A file system whose locks fail (a network home without its lock service:
// flock gives ENOLCK; or EOPNOTSUPP): the user's saves, normal and in
// place, and every file of the exit are written without a word of another
// program. A lock that another instance really holds gives the busy message
// after the wait. As root and as a plain user, in processes of their own.
TEST_F(UsersFiles, AFileSystemWithoutLocksStillSaves) {
    for (const int error : {ENOLCK, EOPNOTSUPP}) {
        SCOPED_TRACE(std::strerror(error));
        run_child_saves("UsersFiles.DISABLED_SavesWithoutLocks",
                        {{"KYV250_TEST_ERROR", QByteArray::number(error)}});
    }
}

TEST_F(UsersFiles, DISABLED_SavesWithoutLocks) {
    take_parents_folders();
    const int error = child_value("KYV250_TEST_ERROR").toInt();
    set_lock_fault([error](const QString&) { return error; });
    ASSERT_NE(start(), nullptr);
    int n = 0;
    for (const char* key : {"KYV250_TEST_TARGET", "KYV250_TEST_IN_PLACE"}) {
        const QString target = child_value(key);
        SCOPED_TRACE(target.toStdString());
        set_new_file_check(nullptr);
        if (std::strcmp(key, "KYV250_TEST_IN_PLACE") == 0 && geteuid() == 0)
            lock_for_root(QFileInfo(target).path());
        fill_table(++n);
        set_fnaam(target);
        EXPECT_TRUE(save_command());
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(file_bytes(target), memfile_bytes());
    }
    set_new_file_check(nullptr);
    exit_program();
    EXPECT_EQ(ui_.prompts.size(), 2u);
    for (const char* name : {"lastused.sav", "setup.ini", "names.dat", "TTYPE.dat"})
        EXPECT_TRUE(QFileInfo::exists(program_folder() + u'/' + QLatin1String(name))) << name;

    // A lock that another holds, where locks work.
    set_lock_fault(nullptr);
    window.reset();
    reset_state();
    ASSERT_NE(start(), nullptr);
    const QString target = child_value("KYV250_TEST_TARGET");
    const QByteArray before = file_bytes(target);
    const int held = ::open(QFile::encodeName(target).constData(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    set_lock_wait(50);
    fill_table(9);
    set_fnaam(target);
    ui_.expect_message(QStringLiteral("The file could not be saved:\r\n") + target +
                       QStringLiteral("\r\n") + QString::fromLatin1(kBusyReason));
    EXPECT_FALSE(save_command());
    ::close(held);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(file_bytes(target), before);
}

// ------------------------------------------- a file that a save was cut in

// The UI service of the test, with a look at the tables each time a message
// box comes up: what the main window had open then.
class Watching : public test::WatchingUi {
  public:
    Watching(test::ScriptedUi& inner, std::function<void()> on_message)
        : WatchingUi(inner, [look = std::move(on_message)](const Message&) {
              look();
              return std::optional<Answer>();
          }) {}
};

// A file with two names, f.mem and g.mem, cut in place through f by a kill
// in the middle of its rewriting, then each road a user may take with it:
// its second name opened and saved, its second name reopened at the start
// as the last file and saved, Save As under a new name, the kept copy
// opened and saved, the copy opened and saved as the file that was cut, and
// the question answered Yes at the start, at the open and after the save.
// Every road names the file and the copy first: at the start, and on
// opening, before the opened table is shown. No road loses the last whole
// copy of the old table unless the user says Yes: the copy stays after every
// save until the user has been asked, and while the file is still the cut
// one, the next start names it again.
TEST_F(UsersFiles, EveryRoadWithACutFileNamesItAndKeepsTheLastWholeCopy) {
    enum class Road {
        SecondNameOpenedAndSaved,
        SecondNameReopenedAsTheLastFile,
        OpenedAndSavedAsANewFile,
        CopyOpenedAndSaved,
        CopyOpenedAndSavedAsTheCutFile,
        SavedAndTheCopyDeleted,
        DeletedAtTheStart,
        DeletedAtTheOpen,
    };
    struct Case {
        const char* what;
        Road road;
    } cases[] = {
        {"its second name opened, then saved", Road::SecondNameOpenedAndSaved},
        {"its second name reopened as the last file, then saved",
         Road::SecondNameReopenedAsTheLastFile},
        {"opened, then saved as a new file", Road::OpenedAndSavedAsANewFile},
        {"the kept copy opened, then saved", Road::CopyOpenedAndSaved},
        {"the kept copy opened, then saved as the file that was cut",
         Road::CopyOpenedAndSavedAsTheCutFile},
        {"opened and saved, the copy deleted then", Road::SavedAndTheCopyDeleted},
        {"the copy deleted at the start", Road::DeletedAtTheStart},
        {"the copy deleted as the file is opened", Road::DeletedAtTheOpen},
    };
    const QString folder = temp_path(QStringLiteral("files"));
    const QString f = folder + QStringLiteral("/f.mem"), g = folder + QStringLiteral("/g.mem");
    const QString h = folder + QStringLiteral("/h.mem");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CutInPlace kill = cut_in_place(f, g);
        const QByteArray &old = kill.old, &cut = kill.cut;
        const QString& copy = kill.copy;
        ASSERT_FALSE(copy.isEmpty());
        const QString warning = kept_copy_message(f, copy, {g});
        const bool reopened = c.road == Road::SecondNameReopenedAsTheLastFile;
        QFile::remove(program_path(QStringLiteral("lastfile.ini")));
        QFile::remove(program_path(QStringLiteral("setup.ini")));
        if (reopened) {
            setup_ini("loadlast=1\r\n");
            write_program_file(QStringLiteral("lastfile.ini"), QFile::encodeName(g) + "\r\n");
        }

        // The start names it, and asks.
        const bool deleted_at_start = c.road == Road::DeletedAtTheStart;
        restart(warning, deleted_at_start ? Answer::Yes : Answer::No);
        EXPECT_EQ(QFileInfo::exists(copy), !deleted_at_start);
        if (deleted_at_start) {
            exit_program();
            restart();
            exit_program();
            EXPECT_EQ(files_in(keep_folder()), QStringList());
            EXPECT_EQ(file_bytes(f), cut);
            continue;
        }

        // Opened: the warning comes before the table is shown. (The table
        // is empty after the start.)
        const auto open = [&](const QString& path, const QString& told, Answer answer) {
            bool table_shown = false;
            {
                Watching watch(ui_, [&] {
                    table_shown = table_shown || state().fnaam == path ||
                                  !state().memdata[0][1][fld::kFreq].trimmed().isEmpty();
                });
                ui_.expect_file(path);
                ui_.expect_message(told, answer);
                choose("tabopen");
            }
            EXPECT_TRUE(ui_.script_done());
            EXPECT_FALSE(table_shown) << "the table was shown before the warning";
            EXPECT_EQ(state().fnaam, path);
        };
        // The last file reopened after the start: named before its table is
        // shown, as any open.
        const auto reopen = [&](const QString& path, const QString& told) {
            bool table_shown = false;
            {
                Watching watch(ui_, [&] {
                    table_shown = table_shown || state().fnaam == path ||
                                  !state().memdata[0][1][fld::kFreq].trimmed().isEmpty();
                });
                ui_.expect_message(told, Answer::No);
                ASSERT_TRUE(window->Timer4->enabled());
                window->Timer4->fire();
            }
            EXPECT_TRUE(ui_.script_done());
            EXPECT_FALSE(table_shown) << "the table was shown before the warning";
            EXPECT_EQ(state().fnaam, path);
        };
        switch (c.road) {
            case Road::SecondNameOpenedAndSaved:
            case Road::SecondNameReopenedAsTheLastFile:
            case Road::SavedAndTheCopyDeleted: {
                if (reopened) {
                    reopen(g, warning);
                } else {
                    open(g, warning, Answer::No);
                }
                // Ctrl+S: the mixed table saved whole; the copy is offered.
                const bool yes = c.road == Road::SavedAndTheCopyDeleted;
                ui_.expect_message(saved_whole_message(f, copy), yes ? Answer::Yes : Answer::No);
                EXPECT_TRUE(save_command());
                EXPECT_TRUE(ui_.script_done());
                EXPECT_EQ(QFileInfo::exists(copy), !yes);
                if (!yes) {
                    EXPECT_EQ(file_bytes(copy), old);
                }
                exit_program();
                // The user chose: nothing is named any more.
                restart();
                exit_program();
                EXPECT_EQ(files_in(keep_folder()),
                          yes ? QStringList() : QStringList{QFileInfo(copy).fileName()});
                break;
            }
            case Road::OpenedAndSavedAsANewFile:
                open(f, warning, Answer::No);
                ui_.expect_file(h);
                choose("tabsaveas");
                EXPECT_TRUE(ui_.script_done());
                EXPECT_EQ(file_bytes(h), memfile_bytes());
                exit_program();
                // f is still the file that was cut.
                restart(warning, Answer::No);
                exit_program();
                EXPECT_EQ(file_bytes(copy), old);
                break;
            case Road::CopyOpenedAndSaved: {
                open(copy, copy_opened_message(copy, f), Answer::Ok);
                // Edited, then Ctrl+S: asked first; No writes nothing.
                fill_table(20);
                ui_.expect_message(save_over_copy_question(copy, f), Answer::No);
                EXPECT_FALSE(save_command());
                EXPECT_TRUE(ui_.script_done());
                EXPECT_EQ(ui_.prompts.back().opens_on, Answer::No);
                EXPECT_EQ(file_bytes(copy), old);
                // Yes saves over it, with nothing more said.
                ui_.expect_message(save_over_copy_question(copy, f), Answer::Yes);
                EXPECT_TRUE(save_command());
                EXPECT_TRUE(ui_.script_done());
                const QByteArray edited = memfile_bytes();
                EXPECT_EQ(file_bytes(copy), edited);
                exit_program();
                // The copy, saved over, is still the kept copy of f: f is
                // named as cut, the copy as holding the table the user
                // saved, and no deleting is offered.
                for (int start = 0; start < 2; ++start) {
                    restart(saved_over_message(f, copy, {g}));
                    exit_program();
                }
                EXPECT_EQ(file_bytes(f), cut);
                EXPECT_EQ(file_bytes(copy), edited);
                // Opened again and saved: nothing asked, the copy holds the
                // user's table.
                restart(saved_over_message(f, copy, {g}));
                ui_.expect_file(copy);
                ui_.expect_message(
                    copy + QStringLiteral(" is where KYV250 kept the old contents of ") + f +
                    QStringLiteral(" when a save of it was interrupted; it holds a table you "
                                   "saved there since.\r\nThat file may hold neither the old nor "
                                   "the new contents whole. KYV250 names it at every start until "
                                   "it is saved whole again."));
                choose("tabopen");
                EXPECT_TRUE(save_command());
                EXPECT_TRUE(ui_.script_done());
                // f saved whole: the copy is the user's file, never offered
                // for deleting.
                set_fnaam(f);
                ui_.expect_message(f + QStringLiteral(" is saved whole again. ") + copy +
                                   QStringLiteral(", where KYV250 had kept its old contents, "
                                                  "holds a table you saved there since; it is "
                                                  "left as your file, and KYV250 names it no "
                                                  "more."));
                EXPECT_TRUE(save_command());
                EXPECT_TRUE(ui_.script_done());
                EXPECT_EQ(file_bytes(copy), edited);
                exit_program();
                restart();
                exit_program();
                EXPECT_EQ(file_bytes(copy), edited);
                break;
            }
            case Road::CopyOpenedAndSavedAsTheCutFile:
                open(copy, copy_opened_message(copy, f), Answer::Ok);
                ui_.expect_file(f);
                ui_.expect_message(saved_whole_message(f, copy), Answer::No);
                choose("tabsaveas");
                EXPECT_TRUE(ui_.script_done());
                EXPECT_EQ(file_bytes(g), file_bytes(f));
                EXPECT_EQ(file_bytes(f), memfile_bytes());
                EXPECT_EQ(file_bytes(copy), old);
                exit_program();
                restart();
                exit_program();
                break;
            case Road::DeletedAtTheOpen:
                open(g, warning, Answer::Yes);
                EXPECT_FALSE(QFileInfo::exists(copy));
                exit_program();
                restart();
                exit_program();
                EXPECT_EQ(files_in(keep_folder()), QStringList());
                break;
            case Road::DeletedAtTheStart:
                break;
        }
        EXPECT_EQ(files_in(folder).filter(QStringLiteral(".save-")), QStringList());
    }
}

// The user's own repairs after a save of f.mem (a second name g.mem) cut
// in place, as a user makes them with a shell, then the program as a user
// works it: the start, Open of each name through the File menu, Ctrl+S.
// - g.mem removed, f.mem moved to f-broken.mem, f.mem made a link to the
//   kept copy (the old table got back): the start names the cut file where
//   it is now and says that f.mem leads to the copy, and offers no
//   deleting; Open of f.mem names the copy before its table shows; Ctrl+S
//   asks before it saves over the copy (No keeps it); every start names it
//   again and removes nothing.
// - g.mem removed, f.mem renamed f-renamed.mem: the start says where the
//   file is now, not that it is gone; Open of f-renamed.mem names it
//   before its table shows; its whole save offers the copy.
TEST_F(UsersFiles, TheUsersOwnRepairsOfACutFileKeepItsCopyAndAreToldTruly) {
    const QString folder = temp_path(QStringLiteral("files"));
    const QString f = folder + QStringLiteral("/f.mem"), g = folder + QStringLiteral("/g.mem");
    const QString broken = folder + QStringLiteral("/f-broken.mem");
    const QString renamed = folder + QStringLiteral("/f-renamed.mem");
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "f.mem made a link to the copy" : "f.mem renamed");
        const CutInPlace kill = cut_in_place(f, g);
        const QByteArray &old = kill.old, &cut = kill.cut;
        const QString& copy = kill.copy;
        ASSERT_FALSE(copy.isEmpty());
        const QStringList kept = files_in(keep_folder());
        ASSERT_TRUE(QFile::remove(g));
        const QString moved = linked ? broken : renamed;
        ASSERT_TRUE(QFile::rename(f, moved));
        if (linked) {
            ASSERT_TRUE(QFile::link(copy, f));
        }
        const QString where = QStringLiteral("A save of ") + f +
                               QStringLiteral(" was interrupted; that file is now ") + moved +
                               QStringLiteral(", and its old contents are kept as ") + copy +
                               u'.';
        const QString mixed = QStringLiteral(
            "\r\nThe file may hold neither the old nor the new contents whole. ");
        const QString told =
            linked ? where + QStringLiteral("\r\n") + f + QStringLiteral(" leads to the copy now.") +
                         mixed +
                         QStringLiteral("KYV250 keeps the copy while a name of yours leads to it, "
                                        "and names the file and the copy at every start and "
                                        "whenever either is opened, until the file is saved "
                                        "whole again.")
                   : where + mixed +
                         QStringLiteral("The copy stays until you delete it: KYV250 names the "
                                        "file and the copy at every start and whenever either is "
                                        "opened, until the file is saved whole again.\r\nDelete "
                                        "the copy now?");
        for (int start = 0; start < 2; ++start) {
            restart(told, linked ? Answer::Ok : Answer::No);
            EXPECT_EQ(ui_.prompts.front().buttons, linked ? Buttons::Ok : Buttons::YesNo);
            EXPECT_EQ(files_in(keep_folder()), kept);
            EXPECT_EQ(file_bytes(copy), old);
            exit_program();
        }
        restart(told, linked ? Answer::Ok : Answer::No);
        // Open: named before the table shows.
        const QString opened = linked ? f : renamed;
        bool table_shown = false;
        {
            Watching watch(ui_, [&] {
                table_shown = table_shown || state().fnaam == opened ||
                              !state().memdata[0][1][fld::kFreq].trimmed().isEmpty();
            });
            ui_.expect_file(opened);
            if (linked) {
                ui_.expect_message(
                    f + QStringLiteral(" leads to ") + copy + QStringLiteral(".\r\n") + copy +
                    QStringLiteral(" is the copy of the old contents of ") + f +
                    QStringLiteral(" (now ") + broken +
                    QStringLiteral(") that KYV250 kept when a save of it was interrupted.\r\nThat "
                                   "file may hold neither the old nor the new contents whole. "
                                   "KYV250 keeps the copy while a name of yours leads to it, and "
                                   "names the file and the copy at every start until the file "
                                   "is saved whole again."));
            } else {
                ui_.expect_message(told, Answer::No);
            }
            choose("tabopen");
        }
        EXPECT_TRUE(ui_.script_done());
        EXPECT_FALSE(table_shown) << "the table was shown before the warning";
        EXPECT_EQ(state().fnaam, opened);
        if (linked) {
            // Ctrl+S over the copy: asked first; No writes nothing.
            fill_table(20);
            ui_.expect_message(
                f + QStringLiteral(" leads to ") + copy + QStringLiteral(".\r\n") + copy +
                    QStringLiteral(" is the copy of the old contents of ") + f +
                    QStringLiteral(" (now ") + broken +
                    QStringLiteral(") that KYV250 kept when a save of it was interrupted.\r\n"
                                   "It may be the only whole copy of that table. Save over it?"),
                Answer::No);
            MainWindowTest::key(Qt::Key_S, Qt::ControlModifier);
            EXPECT_TRUE(ui_.script_done());
            EXPECT_EQ(ui_.prompts.back().opens_on, Answer::No);
            EXPECT_EQ(file_bytes(copy), old);
            EXPECT_EQ(file_bytes(broken), cut);
            exit_without_saving();
            restart(told);
            exit_program();
        } else {
            // Saved whole where it is now: the copy is offered.
            ui_.expect_message(saved_whole_message(renamed, copy), Answer::Yes);
            MainWindowTest::key(Qt::Key_S, Qt::ControlModifier);
            EXPECT_TRUE(ui_.script_done());
            EXPECT_FALSE(QFileInfo::exists(copy));
            exit_program();
            restart();
            exit_program();
        }
        if (linked) {
            EXPECT_EQ(file_bytes(copy), old);
            EXPECT_EQ(file_bytes(f), old);
        }
    }
}

// The same with a save cut after its temporary file held the new table
// whole: f.mem moved to f-old.mem and made a link to the temporary file.
// The start names the temporary file, says that f.mem leads to it, and
// removes nothing, at every start; Ctrl+S of f.mem asks before it saves
// over it.
TEST_F(UsersFiles, AFileNameLinkedToTheTemporaryFileKeepsIt) {
    const QString folder = temp_path(QStringLiteral("files"));
    const QString f = folder + QStringLiteral("/f.mem");
    ASSERT_TRUE(QDir().mkpath(folder));
    fill_table(30);
    ASSERT_TRUE(write_memfile(f));
    fill_table(10);
    const QByteArray table = memfile_bytes();
    ASSERT_TRUE(test::killed_at(SaveStep::TempSynced, [&] { save_file(f, table); }));
    const QStringList temps = QDir(folder).entryList({QStringLiteral("f.mem.tmp-*")}, QDir::Files);
    ASSERT_EQ(temps.size(), 1);
    const QString temp = folder + u'/' + temps[0];
    ASSERT_TRUE(QFile::rename(f, folder + QStringLiteral("/f-old.mem")));
    ASSERT_TRUE(QFile::link(temp, f));
    const QString told = unplaced_message(f, temp, f + QStringLiteral(" leads to that file now."));
    for (int start = 0; start < 2; ++start) {
        restart(told);
        EXPECT_EQ(file_bytes(temp), table);
        exit_program();
    }
    restart(told);
    ui_.expect_file(f);
    choose("tabopen");
    EXPECT_TRUE(ui_.script_done());
    fill_table(20);
    ui_.expect_message(f + QStringLiteral(" leads to ") + temp + QStringLiteral(".\r\n") + temp +
                           QStringLiteral(" holds what a save of ") + f +
                           QStringLiteral(" was writing when it was interrupted.\r\nIt may be "
                                          "the only whole copy of that table. Save over it?"),
                       Answer::No);
    MainWindowTest::key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(file_bytes(temp), table);
    exit_without_saving();
    restart(told);
    exit_program();
}

// A disk that does not tell when files were made, mounted again under
// another device number after a save on it was cut: what the start says is
// true on both roads. The file cut in place is named by both its names with
// the copy of its old contents; the file a cut save never touched holds
// what it held before. Once the user has deleted what was named, nothing is
// named again (its folder is there, whatever its number).
TEST_F(UsersFiles, MessagesOnADiskWithoutBirthTimesMountedAgainAreTrue) {
    const QString folder = temp_path(QStringLiteral("files"));
    const QString f = folder + QStringLiteral("/f.mem"), g = folder + QStringLiteral("/g.mem");
    for (const bool in_place : {true, false}) {
        SCOPED_TRACE(in_place ? "in place" : "the temporary file");
        QDir(folder).removeRecursively();
        QDir(keep_folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        set_device_numbers(nullptr);
        set_birth_times(false);
        window.reset();
        reset_state();
        fill_table(30);
        ASSERT_TRUE(write_memfile(f));
        if (in_place) {
            ASSERT_EQ(::link(QFile::encodeName(f), QFile::encodeName(g)), 0);
        }
        fill_table(10);
        ASSERT_TRUE(test::killed_at(in_place ? SaveStep::InPlaceWritten : SaveStep::TempSynced,
                                    [&] { save_file(f, memfile_bytes()); }));
        set_device_numbers([](qint64 real) { return real + 7; });
        QString left;
        if (in_place) {
            const QStringList copies = files_in(keep_folder()).filter(
                QRegularExpression(QStringLiteral("old-[a-z0-9]{6}$")));
            ASSERT_EQ(copies.size(), 1);
            left = keep_folder() + u'/' + copies[0];
            restart(kept_copy_message(f, left, {g}), Answer::No);
        } else {
            const QStringList temps =
                QDir(folder).entryList({QStringLiteral("f.mem.tmp-*")}, QDir::Files);
            ASSERT_EQ(temps.size(), 1);
            left = folder + u'/' + temps[0];
            restart(unplaced_message(f, left));
        }
        exit_program();
        ASSERT_TRUE(QFile::remove(left));
        for (int start = 0; start < 2; ++start) {
            restart();
            exit_program();
        }
        EXPECT_EQ(files_in(keep_folder()), QStringList());
    }
    set_birth_times(true);
    set_device_numbers(nullptr);
}

// A plain user's save cut off in a folder the user cannot enter now (its
// rights taken away, a share mounted with others), and one on a stick
// unplugged since: every start message tells the two apart, alone and in a
// list. As a plain user, in a process of its own.
TEST_F(UsersFiles, AFolderThatCannotBeEnteredIsNotCalledGone) {
    if (geteuid() != 0) GTEST_SKIP() << "runs as a plain user from root";
    const QString top = temp_path(QStringLiteral("saves"));
    ASSERT_TRUE(QDir().mkpath(top));
    ASSERT_TRUE(QDir().mkpath(keep_folder()));
    ASSERT_TRUE(test::give_to_plain_user(dir_.path()));
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0711), 0);
    auto env = folders_for_child();
    env.emplace_back("KYV250_TEST_TOP", top.toLocal8Bit());
    const ChildResult r =
        run_child_test("UsersFiles.DISABLED_FoldersThatCannotBeEntered", env, true);
    EXPECT_TRUE(r.passed()) << r.text();
}

TEST_F(UsersFiles, DISABLED_FoldersThatCannotBeEntered) {
    take_parents_folders();
    const QString top = child_value("KYV250_TEST_TOP");
    const auto mode = [](const QString& f, mode_t m) {
        return ::chmod(QFile::encodeName(f).constData(), m) == 0;
    };
    struct Case {
        const char* what;
        bool in_place;  // the file has two names: written in place, its copy in the cache
        bool beside;    // the cache folder takes no record
    } cases[] = {
        {"the temporary file, its record in the cache folder", false, false},
        {"the temporary file, its record beside it", false, true},
        {"in place, its copy in the cache folder", true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = top + QStringLiteral("/locked%1").arg(n++);
        const QString file = folder + QStringLiteral("/a.mem");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(save_file(file, "old table"));
        if (c.in_place) {
            ASSERT_EQ(::link(QFile::encodeName(file),
                             QFile::encodeName(folder + QStringLiteral("/b.mem"))),
                      0);
        }
        if (c.beside) {
            ASSERT_TRUE(mode(keep_folder(), 0500));
        }
        ASSERT_TRUE(test::killed_at(c.in_place ? SaveStep::InPlaceWritten : SaveStep::TempSynced,
                                    [&] { save_file(file, "new table"); }));
        ASSERT_TRUE(mode(keep_folder(), 0700));
        ASSERT_TRUE(mode(folder, 0));
        ui_.prompts.clear();
        ui_.expect_message(QStringLiteral("A save to ") + file +
                           QStringLiteral(" was interrupted; its folder cannot be entered now. "
                                          "The record is kept until it can be."));
        tidy_interrupted_saves();
        EXPECT_TRUE(ui_.script_done());
        ASSERT_TRUE(mode(folder, 0700));
        // Named as ever once it can be entered; settled by the user.
        const std::vector<InterruptedSave> found = settle_interrupted_saves();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].kind, c.in_place ? InterruptedSave::Kind::KeptCopy
                                            : InterruptedSave::Kind::Unplaced);
        // (The temporary file, or the kept copy, deleted by the user.)
        ASSERT_TRUE(QFile::remove(found[0].copy));
        EXPECT_TRUE(settle_interrupted_saves().empty());
    }
    // One that cannot be entered, one whose stick is unplugged: one list.
    const QString locked = top + QStringLiteral("/locked"), stick = top + QStringLiteral("/stick");
    for (const QString& f : {locked, stick}) {
        ASSERT_TRUE(QDir().mkpath(f));
        ASSERT_TRUE(save_file(f + QStringLiteral("/a.mem"), "old table"));
        ASSERT_TRUE(test::killed_at(SaveStep::TempSynced,
                                    [&] { save_file(f + QStringLiteral("/a.mem"), "new"); }));
        // (Apart in time, so that the order is sure.)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(mode(locked, 0));
    ASSERT_TRUE(QDir().rename(stick, top + QStringLiteral("/stick.away")));
    ui_.prompts.clear();
    ui_.expect_message(
        QStringLiteral(
            "Saves of 2 files were interrupted. A save whose folder is not there now cannot be "
            "looked at: its record is kept, and named at every start, until the folder is back. "
            "A save whose folder cannot be entered now cannot be looked at: its record is kept, "
            "and named at every start, until the folder can be entered. The files:\r\n") +
        stick +
        QStringLiteral("/a.mem: its folder is not there now; the record is kept until it "
                       "is\r\n") +
        locked +
        QStringLiteral("/a.mem: its folder cannot be entered now; the record is kept until it "
                       "can be"));
    tidy_interrupted_saves();
    EXPECT_TRUE(ui_.script_done());
    ASSERT_TRUE(mode(locked, 0700));
}

// ------------------------------------------- a cache folder that takes no record

// What the cache folder is when it takes no record: a folder of root's
// (left by a run as root), a folder the user made read-only, a file in its
// place, a link that leads nowhere.
enum class Cache { OfRoot, ReadOnly, AFile, ALinkToNowhere };

struct CacheCase {
    const char* what;
    Cache cache;
    bool plain_user;
    const char* reason;  // why the cache folder takes nothing
};
constexpr CacheCase kCacheCases[] = {
    {"root: a cache folder that takes no new file", Cache::OfRoot, false, "Permission denied"},
    {"plain user: a cache folder of root's", Cache::OfRoot, true, "Permission denied"},
    {"plain user: a read-only cache folder", Cache::ReadOnly, true, "Permission denied"},
    {"a file in place of the cache folder", Cache::AFile, false, "Not a directory"},
    {"plain user: a file in place of the cache folder", Cache::AFile, true, "Not a directory"},
    {"a link that leads nowhere", Cache::ALinkToNowhere, false, "No such file or directory"},
};

class CacheTakesNoRecord : public UsersFiles {
  protected:
    // In a child: Save of scan.mem in `files`, Save As of new.mem there and
    // the automatic backup into the child's backup folder, each file
    // holding what the table holds.
    void save_save_as_and_backup(const QString& files) {
        set_fnaam(files + QStringLiteral("/scan.mem"));
        EXPECT_TRUE(save_command());
        EXPECT_EQ(file_bytes(files + QStringLiteral("/scan.mem")), memfile_bytes());
        fill_table(21);
        ui_.expect_file(files + QStringLiteral("/new.mem"));
        choose("tabsaveas");
        EXPECT_EQ(file_bytes(files + QStringLiteral("/new.mem")), memfile_bytes());
        cfg().backena = 1;
        cfg().backupdelay = 1;
        cfg().backdir = child_value("KYV250_TEST_BACKUPS");
        window->Timer3->fire();
        EXPECT_EQ(files_in(cfg().backdir + QStringLiteral("/backup")).size(), 1);
    }
    QString files() const { return temp_path(QStringLiteral("files")); }
    QString locked() const { return temp_path(QStringLiteral("locked")); }
    QString backups() const { return temp_path(QStringLiteral("backups")); }
    // Sets the folders up for a child: the user's files (one in a folder
    // that takes no new file), the cache folder as `c` has it, everything
    // the plain user's when the child runs as one. The child's environment.
    std::vector<std::pair<QByteArray, QByteArray>> prepare(const CacheCase& c) {
        const auto mode = [](const QString& f, mode_t m) {
            return ::chmod(QFile::encodeName(f).constData(), m) == 0;
        };
        for (const QString& f : {files(), locked(), backups(), keep_folder()}) {
            if (QFileInfo(f).isDir() && !QFileInfo(f).isSymLink()) {
                EXPECT_TRUE(mode(f, 0700));
                QDir(f).removeRecursively();
            }
            QFile::remove(f);
        }
        for (const QString& f : {files(), locked(), backups()}) EXPECT_TRUE(QDir().mkpath(f));
        window.reset();
        reset_state();
        fill_table(10);
        EXPECT_TRUE(write_memfile(files() + QStringLiteral("/scan.mem")));
        EXPECT_TRUE(write_memfile(locked() + QStringLiteral("/scan.mem")));
        // (The saves made it for their records.)
        EXPECT_TRUE(QDir(keep_folder()).removeRecursively());
        switch (c.cache) {
            case Cache::OfRoot:
            case Cache::ReadOnly:
                EXPECT_TRUE(QDir().mkpath(keep_folder()));
                break;
            case Cache::AFile: {
                QFile f(keep_folder());
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("a file");
                break;
            }
            case Cache::ALinkToNowhere:
                EXPECT_TRUE(QFile::link(temp_path(QStringLiteral("nowhere")), keep_folder()));
                break;
        }
        // (Not root: the tests' own user is the plain user.)
        const bool root = geteuid() == 0;
        if (c.plain_user && root) {
            EXPECT_TRUE(test::give_to_plain_user(dir_.path()));
            EXPECT_TRUE(mode(dir_.path(), 0711));
            if (c.cache == Cache::OfRoot) {
                EXPECT_EQ(::lchown(QFile::encodeName(keep_folder()).constData(), 0, 0), 0);
                EXPECT_TRUE(mode(keep_folder(), 0755));
            }
        }
        if (c.plain_user || !root) {
            EXPECT_TRUE(mode(locked(), 0500));
            if (c.cache == Cache::ReadOnly) {
                EXPECT_TRUE(mode(keep_folder(), 0555));
            }
        }
        auto env = folders_for_child();
        env.emplace_back("KYV250_TEST_FILES", files().toLocal8Bit());
        env.emplace_back("KYV250_TEST_LOCKED", locked().toLocal8Bit());
        env.emplace_back("KYV250_TEST_BACKUPS", backups().toLocal8Bit());
        env.emplace_back("KYV250_TEST_REASON", c.reason);
        return env;
    }
    // After a child: the folders the parent's again.
    void take_back() {
        for (const QString& f : {locked(), keep_folder()}) {
            if (QFileInfo(f).isDir() && !QFileInfo(f).isSymLink())
                ::chmod(QFile::encodeName(f).constData(), 0700);
        }
    }
    // In a child: a child that runs as root makes the folder that takes no
    // new file, and a cache folder of root's or read-only, refuse new files
    // through the file layer's check.
    void lock_as_root() {
        if (geteuid() != 0) return;
        const QString refused = QDir::cleanPath(child_value("KYV250_TEST_LOCKED"));
        const QString keep = QDir::cleanPath(keep_folder());
        const bool cache = QFileInfo(keep).isDir() && !QFileInfo(keep).isSymLink();
        set_new_file_check([=](const QString& f) {
            const QString folder = QDir::cleanPath(f);
            return folder != refused && !(cache && folder == keep);
        });
    }
    // The hidden records beside the files, in every folder the saves write.
    QStringList records_beside() const {
        QStringList found;
        for (const QString& f : {files(), locked(), backups() + QStringLiteral("/backup"),
                                 program_folder(), settings_root()})
            for (const QString& name : files_in(f).filter(QStringLiteral(".save-")))
                found << f + u'/' + name;
        return found;
    }
    // The records the list notes and has not struck off.
    static QStringList listed() { return test::SaveFolders::listed_beside(); }
};

// A cache folder that takes no record (see `Cache`): Save, Save As, the
// automatic backup and the exit save all the same, each keeping its record
// beside its file while it writes, hidden and noted in the list in the
// program folder, and leave nothing behind; nothing is said. Only a file
// written in place in a folder that takes no new file, which can keep the
// copy of its old contents in neither place, is refused, with the cache
// folder's reason. As root and as a plain user, in processes of their own.
TEST_F(CacheTakesNoRecord, SaveSaveAsBackupAndExitStillSave) {
    for (const CacheCase& c : kCacheCases) {
        // (A folder of root's needs root.)
        if (c.cache == Cache::OfRoot && geteuid() != 0) continue;
        SCOPED_TRACE(c.what);
        auto env = prepare(c);
        const QByteArray old = file_bytes(locked() + QStringLiteral("/scan.mem"));
        const ChildResult r = run_child_test("CacheTakesNoRecord.DISABLED_Saves", env,
                                          c.plain_user && geteuid() == 0);
        take_back();
        EXPECT_TRUE(r.passed()) << r.text();
        EXPECT_EQ(files_in(files()),
                  (QStringList{QStringLiteral("new.mem"), QStringLiteral("scan.mem")}));
        EXPECT_EQ(files_in(locked()), QStringList{QStringLiteral("scan.mem")});
        EXPECT_EQ(file_bytes(locked() + QStringLiteral("/scan.mem")), old);
        EXPECT_EQ(files_in(backups() + QStringLiteral("/backup")).size(), 1);
        EXPECT_TRUE(QFileInfo::exists(program_path(QStringLiteral("lastused.sav"))));
        EXPECT_TRUE(QFileInfo::exists(program_path(QStringLiteral("setup.ini"))));
        EXPECT_EQ(records_beside(), QStringList());
        EXPECT_EQ(listed(), QStringList());
    }
}

TEST_F(CacheTakesNoRecord, DISABLED_Saves) {
    take_parents_folders();
    lock_as_root();
    const QString files = child_value("KYV250_TEST_FILES");
    const QString in_place = child_value("KYV250_TEST_LOCKED") + QStringLiteral("/scan.mem");
    ASSERT_NE(start(), nullptr);
    // Save, Save As and the automatic backup.
    fill_table(20);
    save_save_as_and_backup(files);
    EXPECT_TRUE(ui_.script_done());
    // In place in a folder that takes no new file: the copy of the old
    // contents has no place.
    fill_table(22);
    set_fnaam(in_place);
    ui_.expect_message(QStringLiteral("The file could not be saved:\r\n") + in_place +
                       QStringLiteral("\r\nNo copy of the old file could be kept: ") +
                       QDir::cleanPath(keep_folder()) + QStringLiteral(": ") +
                       child_value("KYV250_TEST_REASON") + QStringLiteral("; ") +
                       child_value("KYV250_TEST_LOCKED") + QStringLiteral(": Permission denied"));
    EXPECT_FALSE(save_command());
    EXPECT_TRUE(ui_.script_done());
    // The exit, with nothing to name.
    set_fnaam(files + QStringLiteral("/scan.mem"));
    state().datachanged = 0;
    exit_program();
}

// The same cache folders, each with a kill in one road of saving, the roads
// in turn: Save, Save As, the automatic backup and the exit, each cut after
// its temporary file held the whole new file and before that took the
// file's place. The next start
// finds the save through the list and names it: the file as it was (or not
// made yet), and where what was being saved is; once the user deletes that,
// nothing is named and nothing is left. As root and as a plain user.
TEST_F(CacheTakesNoRecord, AKillInEachRoadIsNamedAtTheNextStart) {
    const char* const roads[] = {"save", "save as", "backup", "exit"};
    for (std::size_t k = 0; k < std::size(kCacheCases); ++k) {
        // Each cache folder with one road, the roads in turn.
        const CacheCase& c = kCacheCases[k];
        if (c.cache == Cache::OfRoot && geteuid() != 0) continue;
        const char* road = roads[k % std::size(roads)];
        SCOPED_TRACE(std::string(c.what) + ", " + road);
        auto env = prepare(c);
        env.emplace_back("KYV250_TEST_ROAD", road);
        const ChildResult r =
            run_child_test("CacheTakesNoRecord.DISABLED_KilledInARoad", env,
                           c.plain_user && geteuid() == 0);
        take_back();
        ASSERT_TRUE(r.killed_by(SIGKILL)) << r.text();
        // The record beside the file, noted in the list.
        const QStringList records = records_beside();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(listed(), records);
        const QString target = QFile::decodeName(test::record_line(records[0], "target"));
        const QString temp = QFile::decodeName(test::record_line(records[0], "file"));
        EXPECT_FALSE(file_bytes(temp).isEmpty());
        // The next start names it.
        restart(unplaced_message(
            target, temp,
            QFileInfo::exists(target)
                ? QStringLiteral("The file holds what it held before the save.")
                : QStringLiteral("The save was to make the file, which is not there.")));
        exit_program();
        ASSERT_TRUE(QFile::remove(temp));
        EXPECT_TRUE(settle_interrupted_saves().empty());
        EXPECT_EQ(records_beside(), QStringList());
        EXPECT_EQ(listed(), QStringList());
    }
}

TEST_F(CacheTakesNoRecord, DISABLED_KilledInARoad) {
    take_parents_folders();
    lock_as_root();
    const QString files = child_value("KYV250_TEST_FILES");
    const QString road = child_value("KYV250_TEST_ROAD");
    ASSERT_NE(start(), nullptr);
    fill_table(20);
    set_save_step_hook([](SaveStep s) {
        if (s == SaveStep::TempSynced) ::raise(SIGKILL);
    });
    if (road == QLatin1String("save")) {
        set_fnaam(files + QStringLiteral("/scan.mem"));
        save_command();
    } else if (road == QLatin1String("save as")) {
        ui_.expect_file(files + QStringLiteral("/new.mem"));
        choose("tabsaveas");
    } else if (road == QLatin1String("backup")) {
        cfg().backena = 1;
        cfg().backupdelay = 1;
        cfg().backdir = child_value("KYV250_TEST_BACKUPS");
        window->Timer3->fire();
    } else {
        state().datachanged = 0;
        ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
        window->close();
    }
    ADD_FAILURE() << "the save was not killed";
}

// The cache folder and the program folder both root's (a first run under
// sudo leaves them so): a plain user's saves need only the folder their file
// is in. Save, Save As, the automatic backup and a save in place through a
// second name of the file all go through, each keeping its record (and the
// copy of old contents) hidden beside its file with the list that notes it,
// and leave nothing behind. Only a file in a folder that takes no new file,
// which can keep the copy of its old contents nowhere, is refused, the
// message naming every place tried and why. A save cut off is found at the
// next start through the list beside the last file.
TEST_F(CacheTakesNoRecord, ASaveNeedsOnlyTheFolderOfItsFile) {
    if (geteuid() != 0) GTEST_SKIP() << "the folders of root's need root";
    const CacheCase c{"plain user: the cache and program folders root's", Cache::OfRoot, true,
                      "Permission denied"};
    const QString file = files() + QStringLiteral("/scan.mem");
    const QString second = files() + QStringLiteral("/second.mem");
    for (const bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killed" : "saves");
        auto env = prepare(c);
        ASSERT_EQ(::link(QFile::encodeName(file), QFile::encodeName(second)), 0);
        if (kill) env.emplace_back("KYV250_TEST_KILL", "1");
        // The last file's folder, where the start looks; the program folder
        // root's, with what is in it.
        write_program_file(QStringLiteral("lastfile.ini"), QFile::encodeName(file) + "\r\n");
        for (const QString& name : files_in(program_folder()))
            ASSERT_EQ(::chown(QFile::encodeName(program_path(name)).constData(), 0, 0), 0);
        ASSERT_EQ(::chown(QFile::encodeName(program_folder()).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(program_folder()).constData(), 0755), 0);
        const QByteArray old = file_bytes(locked() + QStringLiteral("/scan.mem"));
        const ChildResult r =
            run_child_test("CacheTakesNoRecord.DISABLED_SavesBesideTheFile", env, true);
        take_back();
        if (!kill) {
            EXPECT_TRUE(r.passed()) << r.text();
            EXPECT_EQ(files_in(files()), (QStringList{QStringLiteral("new.mem"),
                                                      QStringLiteral("scan.mem"),
                                                      QStringLiteral("second.mem")}));
            EXPECT_EQ(file_bytes(file), file_bytes(second));
            EXPECT_EQ(files_in(locked()), QStringList{QStringLiteral("scan.mem")});
            EXPECT_EQ(file_bytes(locked() + QStringLiteral("/scan.mem")), old);
            EXPECT_EQ(files_in(backups() + QStringLiteral("/backup")).size(), 1);
            EXPECT_EQ(records_beside(), QStringList());
            continue;
        }
        ASSERT_TRUE(r.killed_by(SIGKILL)) << r.text();
        // The record beside the file, noted in the list beside it.
        const QStringList records = files_in(files()).filter(QStringLiteral(".save-"));
        ASSERT_EQ(records.size(), 1);
        EXPECT_TRUE(QFileInfo::exists(files() + QStringLiteral("/.kyv250-saverecords.lst")));
        const QString temp =
            QFile::decodeName(test::record_line(files() + u'/' + records[0], "file"));
        restart(unplaced_message(
            files() + QStringLiteral("/new.mem"), temp,
            QStringLiteral("The save was to make the file, which is not there.")));
        exit_program();
        ASSERT_TRUE(QFile::remove(temp));
        restart();
        exit_program();
        EXPECT_EQ(files_in(files()),
                  (QStringList{QStringLiteral("scan.mem"), QStringLiteral("second.mem")}));
    }
}

TEST_F(CacheTakesNoRecord, DISABLED_SavesBesideTheFile) {
    take_parents_folders();
    const QString files = child_value("KYV250_TEST_FILES");
    const QString locked = child_value("KYV250_TEST_LOCKED");
    ui_.expect_message(
        QStringLiteral("The folder for KYV250's settings and files cannot be written:"));
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(ui_.script_done());
    fill_table(20);
    if (child_value("KYV250_TEST_KILL") == QLatin1String("1")) {
        // A new file, saved the usual way (the temporary file renamed over
        // it), cut off before it took its place.
        set_fnaam(files + QStringLiteral("/new.mem"));
        set_save_step_hook([](SaveStep s) {
            if (s == SaveStep::TempSynced) ::raise(SIGKILL);
        });
        save_command();
        ADD_FAILURE() << "the save was not killed";
        return;
    }
    // Save, Save As and the automatic backup.
    save_save_as_and_backup(files);
    // In place, through the second name of the file.
    fill_table(22);
    set_fnaam(files + QStringLiteral("/second.mem"));
    EXPECT_TRUE(save_command());
    EXPECT_EQ(file_bytes(files + QStringLiteral("/scan.mem")), memfile_bytes());
    EXPECT_TRUE(ui_.script_done());
    // In place in a folder that takes no new file: the copy of the old
    // contents has no place, and every place tried is named.
    fill_table(23);
    set_fnaam(locked + QStringLiteral("/scan.mem"));
    ui_.expect_message(QStringLiteral("The file could not be saved:\r\n") + locked +
                       QStringLiteral("/scan.mem\r\nNo copy of the old file could be kept: ") +
                       QDir::cleanPath(keep_folder()) + QStringLiteral(": Permission denied; ") +
                       locked + QStringLiteral(": Permission denied"));
    EXPECT_FALSE(save_command());
    EXPECT_TRUE(ui_.script_done());
    // The exit names what the program folder could not keep.
    set_fnaam(files + QStringLiteral("/scan.mem"));
    state().datachanged = 0;
    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    ui_.expect_message(QStringLiteral("could not be kept:"));
    window->close();
    EXPECT_TRUE(ui_.script_done());
}

// A start that finds every kind of what cut-off saves leave names them in
// one message, the newest first, with what becomes of each: the old
// contents of a file written in part, kept until the file is saved whole;
// a temporary file that holds the only copy of a table its file never got,
// never removed; the old contents of a file that is no longer there, kept
// for the user. The next start names them again.
TEST_F(UsersFiles, EveryKindOfLeftoverIsNamedInOneMessage) {
    const QString folder = QFileInfo(user_file()).path();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/locked")));
    const QString cut = folder + QStringLiteral("/locked/cut.mem");
    const QString gone = folder + QStringLiteral("/locked/gone.mem");
    const QString unplaced = user_file();
    fill_table(10);
    for (const QString& f : {cut, gone, unplaced}) ASSERT_TRUE(write_memfile(f));
    fill_table(0);
    const QByteArray table = memfile_bytes();
    lock_for_root(folder + QStringLiteral("/locked"));
    ASSERT_TRUE(test::killed_at(SaveStep::InPlaceWritten, [&] { save_file(gone, table); }));
    // (Apart in time, so that the order is sure.)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(test::killed_at(SaveStep::InPlaceWritten, [&] { save_file(cut, table); }));
    set_new_file_check(nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(test::killed_at(SaveStep::TempSynced, [&] { save_file(unplaced, table); }));
    ASSERT_TRUE(QFile::remove(gone));
    const auto copy_of = [&](const QString& file) {
        const QStringList copies = files_in(keep_folder()).filter(
            QRegularExpression(QFileInfo(file).fileName() + QStringLiteral("\\.old-[a-z0-9]{6}$")));
        return copies.size() == 1 ? keep_folder() + u'/' + copies[0] : QString();
    };
    const QStringList temps =
        QDir(folder).entryList({QStringLiteral("scan.mem.tmp-*")}, QDir::Files);
    ASSERT_EQ(temps.size(), 1);
    const QString named =
        QStringLiteral(
            "Saves of 3 files were interrupted. A file whose old contents are kept in a copy may "
            "hold neither the old nor the new contents whole. The copy stays until you delete "
            "it; KYV250 names it at every start until the file is saved whole again. A file "
            "whose save is in another file did not get what was being saved, which is only in "
            "that other file. KYV250 never removes that file; it is named at every start until "
            "you delete or move it. Old contents kept of a file that is no longer there, or is "
            "another file now, may be the only copy of them: the copy stays until you delete "
            "it. Delete the 2 copies of old contents listed? No keeps them. The files:\r\n") +
        unplaced + QStringLiteral(": what was being saved is in ") + folder + u'/' + temps[0] +
        QStringLiteral("; the file holds what it held before the save\r\n") + cut +
        QStringLiteral(": old contents kept as ") + copy_of(cut) + QStringLiteral("\r\n") + gone +
        QStringLiteral(": no longer there; its old contents are kept as ") + copy_of(gone);
    reset_state();
    ui_.expect_message(named, Answer::No);
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(ui_.script_done());
    ASSERT_FALSE(ui_.messages().isEmpty());
    EXPECT_EQ(ui_.messages().front(), named);
    EXPECT_EQ(ui_.prompts.front().buttons, Buttons::YesNo);
    EXPECT_EQ(ui_.prompts.front().opens_on, Answer::No);
    // Each is named again at the next start: the copy of the file that is
    // gone stays, and so does its warning. Yes then deletes both copies.
    EXPECT_FALSE(copy_of(gone).isEmpty());
    exit_program();
    window.reset();
    reset_state();
    ui_.prompts.clear();
    ui_.expect_message(named, Answer::Yes);
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(ui_.script_done());
    ASSERT_FALSE(ui_.messages().isEmpty());
    EXPECT_EQ(ui_.messages().front(), named);
    EXPECT_TRUE(copy_of(cut).isEmpty());
    EXPECT_TRUE(copy_of(gone).isEmpty());
    EXPECT_FALSE(QDir(folder).entryList({QStringLiteral("scan.mem.tmp-*")}, QDir::Files).isEmpty());
}

// Two saves cut off on a stick that is then unplugged (its folder moved
// away, an empty folder left where it was mounted): one in place, whose old
// contents are kept in the cache folder, one with the whole new table in its
// temporary file on the stick. Every start says that the saves were
// interrupted and that their folder is not there, and keeps their records;
// with the stick back, the start names what they left as ever.
TEST_F(UsersFiles, SavesWhoseFolderIsAwayAreNamedUntilItIsBack) {
    const QString stick = temp_path(QStringLiteral("stick"));
    const QString away = temp_path(QStringLiteral("stick.away"));
    const QString a = stick + QStringLiteral("/a.mem"), b = stick + QStringLiteral("/b.mem");
    ASSERT_TRUE(QDir().mkpath(stick));
    fill_table(10);
    ASSERT_TRUE(write_memfile(a));
    ASSERT_TRUE(write_memfile(b));
    fill_table(0);
    const QByteArray table = memfile_bytes();
    lock_for_root(stick);
    ASSERT_TRUE(test::killed_at(SaveStep::InPlaceWritten, [&] { save_file(a, table); }));
    set_new_file_check(nullptr);
    // (Apart in time, so that the order is sure.)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(test::killed_at(SaveStep::TempSynced, [&] { save_file(b, table); }));
    const QStringList copies = files_in(keep_folder()).filter(
        QRegularExpression(QStringLiteral("^a\\.mem\\.old-[a-z0-9]{6}$")));
    ASSERT_EQ(copies.size(), 1);
    const QString copy = keep_folder() + u'/' + copies[0];
    const QStringList temps = QDir(stick).entryList({QStringLiteral("b.mem.tmp-*")}, QDir::Files);
    ASSERT_EQ(temps.size(), 1);
    const QString temp = stick + u'/' + temps[0];

    ASSERT_TRUE(QDir().rename(stick, away));
    ASSERT_TRUE(QDir().mkdir(stick));
    const QString named =
        QStringLiteral(
            "Saves of 2 files were interrupted. A save whose folder is not there now cannot be "
            "looked at: its record is kept, and named at every start, until the folder is back. "
            "The files:\r\n") +
        b + QStringLiteral(": its folder is not there now; the record is kept until it is\r\n") +
        a +
        QStringLiteral(": its folder is not there now; the record is kept until it is; its old "
                       "contents are kept as ") +
        copy;
    for (int start = 0; start < 2; ++start) {
        restart(named);
        exit_program();
        EXPECT_FALSE(file_bytes(copy).isEmpty());
    }
    ASSERT_TRUE(QDir().rmdir(stick));
    ASSERT_TRUE(QDir().rename(away, stick));
    restart(QStringLiteral(
                "Saves of 2 files were interrupted. A file whose old contents are kept in a copy "
                "may hold neither the old nor the new contents whole. The copy stays until you "
                "delete it; KYV250 names it at every start until the file is saved whole again. A "
                "file whose save is in another file did not get what was being saved, which is "
                "only in that other file. KYV250 never removes that file; it is named at every "
                "start until you delete or move it. Delete the copy of old contents listed? No "
                "keeps it. The files:\r\n") +
                b + QStringLiteral(": what was being saved is in ") + temp +
                QStringLiteral("; the file holds what it held before the save\r\n") + a +
                QStringLiteral(": old contents kept as ") + copy,
            Answer::No);
    exit_program();
}

// One such save alone: the message names the file, the copy of its old
// contents and the record.
TEST_F(UsersFiles, ASaveWhoseFolderIsAwayIsNamedWithItsRecord) {
    const QString stick = temp_path(QStringLiteral("stick"));
    const QString file = stick + QStringLiteral("/a.mem");
    ASSERT_TRUE(QDir().mkpath(stick));
    fill_table(10);
    ASSERT_TRUE(write_memfile(file));
    fill_table(0);
    lock_for_root(stick);
    ASSERT_TRUE(
        test::killed_at(SaveStep::InPlaceWritten, [&] { save_file(file, memfile_bytes()); }));
    set_new_file_check(nullptr);
    const QStringList kept = files_in(keep_folder());
    ASSERT_EQ(kept.size(), 2);
    const QString copy =
        keep_folder() + u'/' +
        kept.filter(QRegularExpression(QStringLiteral("old-[a-z0-9]{6}$"))).value(0);
    const QString record = keep_folder() + u'/' + kept.filter(QStringLiteral(".save-")).value(0);
    ASSERT_TRUE(QDir(stick).removeRecursively());
    restart(QStringLiteral("A save to ") + file +
            QStringLiteral(" was interrupted; its folder is not there now. The record is kept "
                           "until it is.\r\nIts old contents are kept as ") +
            copy + QStringLiteral(".\r\nThe record: ") + record);
    exit_program();
    EXPECT_EQ(files_in(keep_folder()), kept);
}

// The start's message about cut-off saves, with 50 kept copies, on a screen
// of 1280 x 800: the box stays on the screen with its button, the list
// scrolls. In a process of its own, whose screen has that size.
TEST_F(UsersFiles, FiftyKeptCopiesFitTheScreen) {
    const QString folder = temp_path(QStringLiteral("files/a folder with a long name"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto file = [&](int i) { return folder + QStringLiteral("/scan%1.mem").arg(i); };
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(write_lines(file(i), {QStringLiteral("old")}));
    lock_for_root(folder);
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(test::killed_at(SaveStep::InPlaceWritten, [&] { save_file(file(i), "new"); }));
    set_new_file_check(nullptr);
    const QString screen = temp_path(QStringLiteral("screen.json"));
    ASSERT_TRUE(save_file(screen, R"({"screens": [{"name": "screen", "x": 0, "y": 0,
        "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})"));
    auto env = folders_for_child();
    env.emplace_back("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.toLocal8Bit());
    const ChildResult r = run_child_test("UsersFiles.DISABLED_FiftyKeptCopiesOnTheScreen", env);
    EXPECT_TRUE(r.passed()) << r.text();
    EXPECT_EQ(files_in(keep_folder()).size(), 100);
}

TEST_F(UsersFiles, DISABLED_FiftyKeptCopiesOnTheScreen) {
    take_parents_folders();
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen, QRect(0, 0, 1280, 800));
    test::BoxUi boxes_ui;
    test::RealBoxes boxes;
    boxes.answer(QStringLiteral("Saves of 50 files were interrupted"), Answer::No);
    bool seen = false;
    boxes.while_open = [&](QMessageBox& box) {
        seen = true;
        EXPECT_TRUE(screen.contains(box.frameGeometry())) << box.frameGeometry().height();
        // Both answers in sight; the box opens on No, which keeps the copies.
        for (const auto which : {QMessageBox::Yes, QMessageBox::No}) {
            QAbstractButton* button = box.button(which);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(
                screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
            EXPECT_TRUE(button->isVisible());
        }
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
        // The first line, with the question, stays in place; every copy is
        // listed below it.
        EXPECT_TRUE(box.text().endsWith(
            QStringLiteral("Delete the 50 copies of old contents listed? No keeps them. The files:")));
        const auto* list = box.findChild<QScrollArea*>();
        ASSERT_NE(list, nullptr);
        const auto* listed = qobject_cast<const QLabel*>(list->widget());
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->text().count(QStringLiteral(".mem.old-")), 50);
        EXPECT_TRUE(screen.contains(QRect(list->mapToGlobal(QPoint(0, 0)), list->size())));
    };
    tidy_interrupted_saves();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(boxes.faults, QStringList());
}

// Two instances of the program save one file in place at once (its folder
// takes no new file): the second starts its save while the first is
// between writing its table over the file and cutting the file to size,
// which takes half a second, or, where the second's wait is shorter, until
// the second has given up (so a busy machine cannot let the first end
// before the second tries). The file ends whole, as the table of one of
// them, never a mix: the second waits and saves after the first, or, when
// its wait is shorter than the first's save, says that it could not save
// and leaves the first's table. Nothing is left in the cache folder or
// beside the file.
TEST_F(UsersFiles, TwoInstancesSavingOneFileInPlaceLeaveItWhole) {
    const QString folder = QFileInfo(user_file()).path();
    for (const int wait : {-1, 100}) {
        SCOPED_TRACE(wait);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        reset_state();
        fill_table(60);
        ASSERT_TRUE(write_memfile(user_file()));
        std::vector<Child> children;
        for (const char* role : {"first", "second"}) {
            // Two runs of the program, each on a program folder of its own
            // (one folder takes one run), saving one file of the user's.
            auto env = folders_for_child();
            const QString own = temp_path(QStringLiteral("program-") + QLatin1String(role));
            ASSERT_TRUE(QDir().mkpath(own));
            env[0].second = own.toLocal8Bit();
            env.emplace_back("KYV250_TEST_TARGET", user_file().toLocal8Bit());
            env.emplace_back("KYV250_TEST_ROLE", role);
            env.emplace_back("KYV250_TEST_WAIT", QByteArray::number(wait));
            env.emplace_back("KYV250_TEST_INSIDE",
                             temp_path(QStringLiteral("inside")).toLocal8Bit());
            env.emplace_back("KYV250_TEST_DONE", temp_path(QStringLiteral("done")).toLocal8Bit());
            env.emplace_back("KYV250_TEST_TABLES",
                             temp_path(QStringLiteral("table-")).toLocal8Bit());
            children.push_back(
                test::start_child_test("UsersFiles.DISABLED_SavesInPlaceSlowly", env));
        }
        for (Child& child : children) {
            const ChildResult r = child.wait(std::chrono::seconds(60));
            EXPECT_TRUE(r.passed()) << r.text();
        }
        const QByteArray first = file_bytes(temp_path(QStringLiteral("table-first")));
        const QByteArray second = file_bytes(temp_path(QStringLiteral("table-second")));
        ASSERT_FALSE(first.isEmpty());
        ASSERT_NE(first, second);
        EXPECT_EQ(file_bytes(user_file()), wait < 0 ? second : first);
        EXPECT_EQ(files_in(folder), QStringList{QStringLiteral("scan.mem")});
        EXPECT_EQ(files_in(keep_folder()), QStringList());
        QFile::remove(temp_path(QStringLiteral("inside")));
        QFile::remove(temp_path(QStringLiteral("done")));
    }
}

TEST_F(UsersFiles, DISABLED_SavesInPlaceSlowly) {
    take_parents_folders();
    const QString target = child_value("KYV250_TEST_TARGET");
    const QString inside = child_value("KYV250_TEST_INSIDE");
    const QString done = child_value("KYV250_TEST_DONE");
    const bool first = child_value("KYV250_TEST_ROLE") == QLatin1String("first");
    const int wait = child_value("KYV250_TEST_WAIT").toInt();
    // Waits for `file` to be there (a limit that only a hang reaches).
    const auto wait_for = [](const QString& file) {
        const auto until = std::chrono::steady_clock::now() + test::kHangLimit;
        while (!QFileInfo::exists(file) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return QFileInfo::exists(file);
    };
    lock_for_root(QFileInfo(target).path());
    ASSERT_NE(start(), nullptr);
    fill_table(first ? 10 : 20);
    if (first) {
        // Half a second between writing the table and cutting the file,
        // where the second comes in; until the second gave up, where it
        // waits less.
        set_save_step_hook([&](SaveStep s) {
            if (s != SaveStep::InPlaceWritten) return;
            ASSERT_TRUE(save_file(inside, "first"));
            if (wait >= 0) {
                EXPECT_TRUE(wait_for(done));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        });
    } else {
        ASSERT_TRUE(wait_for(inside));
        set_lock_wait(wait);
    }
    const bool refused = !first && wait >= 0;
    if (refused)
        ui_.expect_message(QStringLiteral("The file could not be saved:\r\n") + target +
                           QStringLiteral("\r\n") + QString::fromLatin1(kBusyReason));
    set_fnaam(target);
    const bool saved = save_command();
    if (!first) {
        ASSERT_TRUE(save_file(done, "second"));
    }
    // The table this instance meant to save, as the save wrote it.
    ASSERT_TRUE(save_file(child_value("KYV250_TEST_TABLES") + (first ? "first" : "second"),
                          memfile_bytes()));
    EXPECT_EQ(saved, !refused);
    EXPECT_TRUE(ui_.script_done());
}

// The list of the records a save keeps beside the user's last file (the
// cache folder and the program folder take none), made unreadable as a
// user may: its rights taken away (as a plain user, whom they bind, in a
// process of its own), its first line changed by hand, a line written into
// it by hand. The start names it with its place and the reason, leaves it
// as it is, and names the cut save it notes again once it is whole.
TEST_F(UsersFiles, AnUnreadableListBesideTheLastFileIsNamedAtTheStart) {
    const QString folder = QFileInfo(user_file()).path();
    const QString list = folder_list(folder);
    // (Written as an editor writes it.)
    const auto write_list = [&](const QByteArray& bytes) {
        QFile out(list);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               out.write(bytes) == bytes.size();
    };
    struct Case {
        const char* what;
        bool plain_user;
        std::function<QString(const QByteArray& bytes)> damage;  // gives the line named
    } cases[] = {
        {"its rights taken away", true,
         [&](const QByteArray&) {
             EXPECT_EQ(::chmod(QFile::encodeName(list).constData(), 0), 0);
             return list + QStringLiteral(": cannot be read: ") + test::system_reason(EACCES);
         }},
        {"its first line changed", false,
         [&](const QByteArray& bytes) {
             EXPECT_TRUE(write_list("# mine\n" + bytes.mid(bytes.indexOf('\n') + 1)));
             return list + QStringLiteral(": cannot be read: ") + list +
                    QStringLiteral(" is no list of KYV250's");
         }},
        {"a line written in", false,
         [&](const QByteArray& bytes) {
             EXPECT_TRUE(write_list(bytes + "looked at\n"));
             return list + QStringLiteral(": cannot be read: Line %1 is not in its form.")
                               .arg(bytes.count('\n') + 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.plain_user && geteuid() != 0) continue;
        QDir(folder).removeRecursively();
        QDir(keep_folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        window.reset();
        reset_state();
        fill_table(10);
        ASSERT_TRUE(write_memfile(user_file()));
        ASSERT_TRUE(write_lines(program_path(QStringLiteral("lastfile.ini")), {user_file()}));
        // Neither the cache folder nor the program folder takes the record.
        set_new_file_check([](const QString& f) {
            return QDir::cleanPath(f) != QDir::cleanPath(keep_folder()) &&
                   QDir::cleanPath(f) != QDir::cleanPath(program_folder());
        });
        ASSERT_TRUE(test::killed_at(SaveStep::TempSynced, [&] { save_file(user_file(), "new"); }));
        set_new_file_check(nullptr);
        const QByteArray bytes = file_bytes(list);
        ASSERT_TRUE(bytes.startsWith("KYV250 save records"));
        const QStringList temps =
            QDir(folder).entryList({QStringLiteral("scan.mem.tmp-*")}, QDir::Files);
        ASSERT_EQ(temps.size(), 1);
        const QString temp = folder + u'/' + temps[0];
        const QString line = c.damage(bytes);
        const QString about = QStringLiteral(
            "What the saves it notes may have left cannot be looked at. KYV250 leaves it as it "
            "is and names it at every start while it cannot be read.");
        if (c.plain_user) {
            ASSERT_TRUE(test::give_to_plain_user(dir_.path()));
            ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0711), 0);
            auto env = folders_for_child();
            env.emplace_back("KYV250_TEST_TOLD",
                             (QStringLiteral("KYV250 cannot read ") + list +
                              QStringLiteral(", which it keeps to find what its saves leave: ") +
                              test::system_reason(EACCES) + QStringLiteral("\r\n") + about)
                                 .toLocal8Bit());
            const ChildResult r = run_child_test("UsersFiles.DISABLED_StartsBeside", env, true);
            EXPECT_TRUE(r.passed()) << r.text();
        } else {
            const bool listed = c.what == std::string("a line written in");
            for (int start = 0; start < 2; ++start) {
                window.reset();
                reset_state();
                ui_.prompts.clear();
                ui_.expect_message(listed ? line : QStringLiteral("KYV250 cannot read ") + list);
                ASSERT_NE(this->start(), nullptr);
                EXPECT_TRUE(ui_.script_done());
                const QString said = ui_.prompts.front().text;
                if (listed) {
                    // With the save it notes, in one list.
                    EXPECT_TRUE(said.contains(QStringLiteral("\r\n") + user_file() +
                                              QStringLiteral(": what was being saved is in ") +
                                              temp));
                } else {
                    EXPECT_EQ(said, QStringLiteral("KYV250 cannot read ") + list +
                                        QStringLiteral(", which it keeps to find what its saves "
                                                       "leave: ") +
                                        line.mid(line.lastIndexOf(QStringLiteral(": ")) + 2) +
                                        QStringLiteral("\r\n") + about);
                }
                exit_program();
            }
        }
        // Left as it is, and once whole again the save it notes is named.
        ASSERT_EQ(::chmod(QFile::encodeName(list).constData(), 0600), 0);
        if (!c.plain_user) {
            EXPECT_NE(file_bytes(list), bytes);
        }
        ASSERT_TRUE(write_list(bytes));
        restart(unplaced_message(user_file(), temp));
        exit_program();
        ASSERT_TRUE(QFile::remove(temp));
    }
}

// ------------------------------------------- two runs on one program folder

// Every file under `folder` with its bytes and the time it was last
// written, to tell that nothing there was written.
std::map<QString, std::pair<QByteArray, qint64>> folder_snapshot(const QString& folder) {
    std::map<QString, std::pair<QByteArray, qint64>> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st;
        ::lstat(QFile::encodeName(p).constData(), &st);
        out[p] = {file_bytes(p), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return out;
}

// What a second start on a program folder that a running KYV250 holds is
// told, when the one that runs heard its call to come forward, and when
// not.
QString second_start_message(const QString& folder, bool heard = true) {
    return QStringLiteral("KYV250 is running already with its settings and files in this "
                          "folder:\r\n") +
           folder +
           (heard ? QStringLiteral("\r\nIts window comes to the front. A second KYV250 would "
                                   "write the same files behind its back, so this one does not "
                                   "start.")
                  : QStringLiteral("\r\nA second KYV250 would write the same files behind the "
                                   "first one's back, so this one does not start. Switch to the "
                                   "KYV250 that runs, or end it first."));
}

// Runs the events until `done` holds (a limit that only a hang reaches).
bool events_until(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + test::kHangLimit;
    while (!done() && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Two starts on one program folder, the first in this process and in
// another (which runs on until it is told to end, or is killed): the second
// calls the first to the front (its minimised window is shown again), is
// told at once and ends, and no file of the folder is written by it,
// nothing of it settled or named; once the first has ended, by its exit
// or a kill, a start runs as ever. A start on another program folder runs
// beside the first. A run that holds the folder and does not hear the call
// leaves the second telling the user to switch to it.
TEST_F(UsersFiles, ASecondStartOnOneProgramFolderIsToldAndWritesNothing) {
    // A cut save for the start to settle, which the refused start leaves.
    const QString folder = QFileInfo(user_file()).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    fill_table(10);
    ASSERT_TRUE(write_memfile(user_file()));
    ASSERT_TRUE(test::killed_at(SaveStep::TempSynced, [&] { save_file(user_file(), "new"); }));
    const QStringList temps =
        QDir(folder).entryList({QStringLiteral("scan.mem.tmp-*")}, QDir::Files);
    ASSERT_EQ(temps.size(), 1);
    const QString told = unplaced_message(user_file(), folder + u'/' + temps[0]);

    // The first in this process, the second in another.
    ui_.expect_message(told);
    ASSERT_NE(start(), nullptr);
    fill_table(20);
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());
    const auto before = folder_snapshot(program_folder());
    const auto cache = folder_snapshot(keep_folder());
    auto env = folders_for_child();
    ChildResult r = run_child_test("UsersFiles.DISABLED_StartsSecond", env);
    EXPECT_TRUE(r.passed()) << r.text();
    EXPECT_EQ(folder_snapshot(program_folder()), before);
    EXPECT_EQ(folder_snapshot(keep_folder()), cache);
    EXPECT_TRUE(events_until([&] { return !window->isMinimized(); }));
    // On another program folder, it runs.
    auto other = env;
    other[0].second = temp_path(QStringLiteral("other")).toLocal8Bit();
    ASSERT_TRUE(QDir().mkpath(temp_path(QStringLiteral("other"))));
    other.emplace_back("KYV250_TEST_TOLD", told.toLocal8Bit());
    r = run_child_test("UsersFiles.DISABLED_StartsBeside", other);
    EXPECT_TRUE(r.passed()) << r.text();
    exit_without_saving();
    window.reset();

    // The first in another process, the second in this one; then the first
    // ends, by its exit and by a kill.
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the first killed" : "the first exits");
        QFile::remove(temp_path(QStringLiteral("started")));
        QFile::remove(temp_path(QStringLiteral("end")));
        auto first_env = folders_for_child();
        first_env.emplace_back("KYV250_TEST_STARTED", temp_path(QStringLiteral("started")).toLocal8Bit());
        first_env.emplace_back("KYV250_TEST_END", temp_path(QStringLiteral("end")).toLocal8Bit());
        first_env.emplace_back("KYV250_TEST_KILLED", killed ? "1" : "0");
        first_env.emplace_back("KYV250_TEST_TOLD", told.toLocal8Bit());
        Child first = test::start_child_test("UsersFiles.DISABLED_RunsUntilTold", first_env);
        const auto until = std::chrono::steady_clock::now() + test::kHangLimit;
        while (!QFileInfo::exists(temp_path(QStringLiteral("started"))) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(QFileInfo::exists(temp_path(QStringLiteral("started"))));
        const auto running = folder_snapshot(program_folder());
        ui_.prompts.clear();
        ui_.expect_message(second_start_message(program_folder()));
        EXPECT_EQ(start_main_window(), nullptr);
        EXPECT_TRUE(ui_.script_done());
        EXPECT_EQ(ui_.prompts.size(), 1u);
        EXPECT_EQ(folder_snapshot(program_folder()), running);
        ASSERT_TRUE(save_file(temp_path(QStringLiteral("end")), "end"));
        r = first.wait(test::kHangLimit);
        EXPECT_TRUE(killed ? r.killed_by(SIGKILL) : r.passed()) << r.text();
        // The first has ended: a start runs as ever.
        reset_state();
        ui_.prompts.clear();
        ui_.expect_message(told);
        ASSERT_NE(start(), nullptr);
        EXPECT_TRUE(ui_.script_done());
        exit_program();
        window.reset();
    }

    // A run that holds the folder and does not hear the call.
    ASSERT_EQ(claim_folder(program_folder()), FolderClaim::Held);
    env = folders_for_child();
    env.emplace_back("KYV250_TEST_UNHEARD", "1");
    r = run_child_test("UsersFiles.DISABLED_StartsSecond", env);
    EXPECT_TRUE(r.passed()) << r.text();
    release_folder_claim();
}

TEST_F(UsersFiles, DISABLED_StartsSecond) {
    take_parents_folders();
    ui_.expect_message(
        second_start_message(program_folder(), child_value("KYV250_TEST_UNHEARD").isEmpty()));
    EXPECT_EQ(start_main_window(), nullptr);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.prompts.size(), 1u);
}

TEST_F(UsersFiles, DISABLED_StartsBeside) {
    take_parents_folders();
    ui_.expect_message(child_value("KYV250_TEST_TOLD"));
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(ui_.script_done());
    exit_program();
}

TEST_F(UsersFiles, DISABLED_RunsUntilTold) {
    take_parents_folders();
    ui_.expect_message(child_value("KYV250_TEST_TOLD"));
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(ui_.script_done());
    window->showMinimized();
    ASSERT_TRUE(save_file(child_value("KYV250_TEST_STARTED"), "started"));
    // The second start calls it to the front meanwhile.
    const QString end = child_value("KYV250_TEST_END");
    EXPECT_TRUE(events_until([&] { return QFileInfo::exists(end); }));
    if (child_value("KYV250_TEST_KILLED") == QLatin1String("1")) ::raise(SIGKILL);
    // (The call came before the second start ended.)
    EXPECT_TRUE(events_until([&] { return !window->isMinimized(); }));
    exit_program();
}

// The settings store holding odd lines that the program's own keys share
// with the user's (a backslash at a line's end, quotes that never close,
// quotes in a comment, "@String(1)", a line of 600 KB, a byte order mark
// with CR LF, a key given twice, a section given twice): after a start, a
// change of the scanner model and the exit, every line the user wrote is
// still there in its order, only the model's own values changed, and the
// next start has the new model.
TEST_F(UsersFiles, TheStoresOddLinesStayThroughAModelChangeAndTheExit) {
    const QByteArray long_line = "note=" + QByteArray(600 * 1024, 'x') + "\r\n";
    const struct {
        const char* what;
        QByteArray text;
    } stores[] = {
        {"an open quote on the model's line", "[model]\r\nbc785d=\"0\r\n[other]\r\nkeep=yes\r\n"},
        {"a backslash on the model's line", "[model]\r\nbc785d=0\\\r\nx96=0\r\nkeep=yes\r\n"},
        {"a backslash at the end of the user's line", "[model]\r\nnote=C:\\\r\nbc785d=0\r\n"},
        {"an open quote in the user's line", "[model]\r\nnote=\"C:\r\nx96=0\r\nubc33=1\r\n"},
        {"quotes in a comment", "[model]\r\nubc33=0 ; note \"here\r\nx96=1 ; \"odd\r\n"},
        {"@String", "[model]\r\nbc785d=@String(1)\r\nname=@String(abc)\r\n"},
        {"a line of 600 KB", "[model]\r\n" + long_line + "x96=0\r\n"},
        {"a byte order mark with CR LF", "\xef\xbb\xbf[model]\r\nx96=0\r\n; mine\r\n"},
        {"a key given twice", "[model]\r\nx96=1\r\nx96=0 ; the last counts\r\n"},
        {"a section given twice",
         "[model]\r\nbc785d=0\r\n[other]\r\nk=v\r\n[model]\r\nx96=0\r\nmine=1\r\n"},
    };
    const QString store = user_store_file(QStringLiteral("QuorvinKYV250"));
    // Lines of the model's own values, which the exit writes.
    const auto programs = [](const QByteArray& line) {
        const QByteArray t = line.trimmed();
        return t.startsWith("bc785d=") || t.startsWith("x96=") || t.startsWith("ubc33=");
    };
    for (const auto& st : stores) {
        SCOPED_TRACE(st.what);
        ASSERT_TRUE(save_file(store, st.text));
        window.reset();
        reset_state();
        ASSERT_NE(start(), nullptr);
        state().model = ScannerModel::BC796D;
        exit_program();
        // Every line the user wrote, in its order.
        QList<QByteArray> users = test::lines_of(st.text);
        users.removeIf(programs);
        EXPECT_TRUE(test::in_order(users, test::lines_of(file_bytes(store))));
        // A byte order mark stays first.
        EXPECT_EQ(file_bytes(store).startsWith("\xef\xbb\xbf"), st.text.startsWith("\xef\xbb\xbf"));
        window.reset();
        reset_state();
        ASSERT_NE(start(), nullptr);
        EXPECT_EQ(state().model, ScannerModel::BC796D);
        exit_program();
    }
}

// ---------------------------------------------------------------- dialogs

// With no folder stored, the memory files' dialogs start in the user's home
// folder; the backups stay in the program folder.
TEST_F(UsersFiles, TheFileDialogsStartInTheHomeFolder) {
    ASSERT_NE(start(), nullptr);
    for (const char* item : {"tabopen", "tabsaveas", "open_780file"}) {
        SCOPED_TRACE(item);
        ui_.expect_file(std::nullopt);
        choose(item);
        ASSERT_TRUE(ui_.script_done());
        EXPECT_EQ(ui_.prompts.back().file.initial_dir, QDir::homePath());
    }
    EXPECT_EQ(backup_folder(), program_path(QStringLiteral("backup")));
}

// Save As onto a link: a link to a file that is not there yet is a name
// that is taken, so the replace question comes; Yes writes the file where
// the link points (the link stays), No writes nothing. A link into a folder
// that is not there is refused with its reason.
TEST_F(UsersFiles, SaveAsOntoALink) {
    ASSERT_NE(start(), nullptr);
    const QString folder = temp_path(QStringLiteral("files"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString link = folder + QStringLiteral("/link.mem");
    const QString target = folder + QStringLiteral("/real.mem");
    const QString gone = temp_path(QStringLiteral("gone/real.mem"));
    fill_table(0);
    struct Case {
        const char* what;
        QString points_to;
        Answer answer;
        bool written;
        QString refusal;  // the failure message's reason ("" for none)
    } cases[] = {
        {"No", target, Answer::No, false, {}},
        {"Yes", target, Answer::Yes, true, {}},
        {"a folder that is not there", gone, Answer::Yes, false,
         QStringLiteral("It is a link to ") + gone + QStringLiteral(", whose folder is not there.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(link);
        QFile::remove(target);
        ASSERT_TRUE(QFile::link(c.points_to, link));
        set_fnaam(QStringLiteral("Untitled"));
        ui_.expect_file(link);
        ui_.expect_message(link + QStringLiteral(" already exists.\r\nDo you want to replace it?"),
                           c.answer);
        if (!c.refusal.isEmpty())
            ui_.expect_message(QStringLiteral("The file could not be saved:\r\n") + link +
                               QStringLiteral("\r\n") + c.refusal);
        choose("tabsaveas");
        EXPECT_TRUE(ui_.script_done());
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFile::symLinkTarget(link), c.points_to);
        EXPECT_EQ(QFileInfo::exists(target), c.written);
        EXPECT_EQ(state().fnaam, c.written ? link : QStringLiteral("Untitled"));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(gone).path()));
    }
}

// ---------------------------------------------------------------- "Save data?"

// The exit asks "Save data?" only when the table differs from what the last
// save or open left (or the start, or New): keys in the grid that change
// nothing, a transfer window opened and closed without a read, an edit
// undone ask nothing.
TEST_F(UsersFiles, SaveDataIsAskedOnlyAfterAChange) {
    const QString saved = temp_path(QStringLiteral("saved.mem"));
    struct Case {
        const char* what;
        std::function<void()> before;
        bool asked;
    } cases[] = {
        {"nothing", [] {}, false},
        {"arrow keys", [this] {
             key(Qt::Key_Down);
             key(Qt::Key_Right);
             ASSERT_EQ(state().datachanged, 1);
         },
         false},
        {"a frequency typed", [this] {
             click(3, 1);
             type(QStringLiteral("146.52"));
             enter();
         },
         true},
        {"typed, saved, then keys", [this, saved] {
             click(3, 1);
             type(QStringLiteral("146.52"));
             enter();
             ui_.expect_file(saved);
             key(Qt::Key_S, Qt::ControlModifier);
             ASSERT_TRUE(QFile::exists(saved));
             key(Qt::Key_Up);
             key(Qt::Key_Alt);
         },
         false},
        {"typed, then undone", [this] {
             click(3, 1);
             type(QStringLiteral("146.52"));
             enter();
             key(Qt::Key_Z, Qt::ControlModifier);
             ASSERT_EQ(grid().text_matrix(3, 1), QString());
         },
         false},
        {"an opened file, then keys", [this, saved] {
             ui_.expect_file(saved);
             choose("tabopen");
             ASSERT_EQ(grid().text_matrix(3, 1), QStringLiteral("0146.5200"));
             key(Qt::Key_Down);
         },
         false},
        {"New, then keys", [this] {
             key(Qt::Key_Down);
             choose("menunew");
             key(Qt::Key_Down);
         },
         false},
        {"a file with empty channels that hold codes, then keys", [this, saved] {
             State& st = state();
             const auto keep = st.memdata;
             st.memdata[0][5][fld::kFreq] = QStringLiteral("0");
             st.memdata[0][5][fld::kMode] = QStringLiteral("2");
             st.memdata[0][5][fld::kStep] = QStringLiteral("4");
             ASSERT_TRUE(write_memfile(saved));
             st.memdata = keep;
             ui_.expect_file(saved);
             choose("tabopen");
             key(Qt::Key_Down);
         },
         false},
        {"the transfer window opened and closed", [this] {
             ui_.expect_modal(QStringLiteral("kyvomm8"), [](QDialog&) { return 0; });
             ASSERT_TRUE(run_command(*w, QStringLiteral("menread")));
             ASSERT_EQ(state().datachanged, 1);
         },
         false},
        {"a read that brought a channel", [this] {
             ui_.expect_modal(QStringLiteral("kyvomm8"), [](QDialog&) {
                 state().memdata[4][7][fld::kFreq] = QStringLiteral("0460.0000");
                 return 0;
             });
             ASSERT_TRUE(run_command(*w, QStringLiteral("menread")));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        reset_state();
        start_model(0, 0, 0);
        c.before();
        ASSERT_TRUE(ui_.script_done());
        ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
        if (c.asked) ui_.expect_message(QStringLiteral("Save data?"), Answer::No);
        window->close();
        EXPECT_TRUE(ui_.script_done());
        EXPECT_FALSE(window->isVisible());
    }
}

// Working out whether the table changed runs the grid's commit and the
// table check on the side: neither the note taken at an open or a save nor
// the question itself leaves anything of that run behind. A commit would cut
// a long comment of the bank shown and put a tag typed into the grid on the
// pick-lists; after the question the table, the lists and the grid's record
// of what it shows are as they were, and the next real commit still takes
// the tag.
TEST_F(UsersFiles, AskingWhetherTheTableChangedLeavesItAsItStands) {
    start_model(0, 0, 0);
    State& s = state();
    s.cfg.easy_tags = 1;
    const QString comment(60, u'c');
    s.memdata[0][4][fld::kFreq] = QStringLiteral("0155.1250");
    s.memcomment[0][4] = comment;
    ASSERT_TRUE(hooks().show_bank);
    hooks().show_bank();
    State before = s;
    note_table_saved();
    before.saved_table = s.saved_table;
    EXPECT_TRUE(s == before);
    EXPECT_EQ(s.memcomment[0][4], comment);

    const int tag_column = column_of_field(s.model.family(), fld::kTag);
    grid().set_text_matrix(4, tag_column, QStringLiteral("FIRE NORTH"));
    s.datachanged = 1;
    before = s;
    EXPECT_TRUE(table_changed());
    EXPECT_TRUE(s == before);
    EXPECT_EQ(s.memcomment[0][4], comment);
    EXPECT_EQ(std::count(s.tag_list.begin(), s.tag_list.end(), QStringLiteral("FIRE NORTH")), 0);

    hooks().commit_bank();
    EXPECT_EQ(s.memdata[0][4][fld::kTag], QStringLiteral("FIRE NORTH"));
    EXPECT_EQ(std::count(s.tag_list.begin(), s.tag_list.end(), QStringLiteral("FIRE NORTH")), 1);
}

}  // namespace
}  // namespace kyv
