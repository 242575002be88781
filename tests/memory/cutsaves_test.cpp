// What the user is told of saves that the end of an earlier run cut off,
// after the repairs a user makes by hand: every message is judged against
// the files as they stand when it is shown, and no whole copy of a table
// goes without the user's Yes. The start is the settling of what the saves
// left with its message, the open is the reading of a memory file (which
// names a cut file before its table is shown), the save is Save of the
// file opened.
#include "memory/cutsaves.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include "memory/filecommands.h"
#include "memory/memfile.h"
#include "platform/filefaults.h"
#include "platform/interruptedsaves.h"
#include "platform/safesave.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/save_folders.h"
#include "support/watching_ui.h"

namespace kyv {
namespace {

using test::bytes_of;
using test::killed_at;

// A table whose memory file differs by `n` from the others'.
QByteArray fill_table(int n) {
    State& s = state();
    for (int b = 0; b <= 9; ++b) {
        for (int slot = 1; slot <= 100; ++slot) {
            s.memdata[b][slot][fld::kFreq] = QStringLiteral("0155.1250");
            s.memdata[b][slot][fld::kTag] = QStringLiteral("T%1 %2").arg(n).arg(slot);
            s.memcomment[b][slot] = QString(n % 40, u'c');
        }
    }
    s.datachanged = 1;
    return memfile_bytes();
}

// The file at `path`, links followed; none when nothing is there.
std::optional<struct stat> stat_of(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return st;
}

bool same_file(const QString& a, const QString& b) {
    const auto sa = stat_of(a), sb = stat_of(b);
    return sa && sb && sa->st_dev == sb->st_dev && sa->st_ino == sb->st_ino;
}

// What the files are, for judging what is said of them: the whole tables
// that matter, and the file a save was cut in.
struct World {
    QString files;                        // the user's folder
    QByteArray old_table, new_table;      // before the cut save, and what it wrote
    QByteArray edited;                    // a table the user saved over a leftover
    QByteArray saved;                     // the table the user's last save wrote
    std::optional<struct stat> cut;       // the file the save was cut in, as it was
    std::optional<struct stat> original;  // the user's file before the cut save
    QString leftover;                     // what the cut save left: a copy, a temporary file

    bool holds(const QString& path, const QByteArray& bytes) const {
        return stat_of(path) && bytes_of(path) == bytes;
    }
    bool is_cut(const QString& path) const {
        const auto st = stat_of(path);
        return cut && st && st->st_dev == cut->st_dev && st->st_ino == cut->st_ino;
    }
    // Every regular file under the test's folders (the cache folder and the
    // user's folder), by its path.
    std::vector<QString> all_files(const QString& top) const {
        std::vector<QString> out;
        QDirIterator it(top, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (!QFileInfo(p).isSymLink()) out.push_back(p);
        }
        return out;
    }
    // Which of the whole tables some file under `top` holds.
    std::set<QByteArray> tables_held(const QString& top) const {
        std::set<QByteArray> held;
        for (const QString& p : all_files(top)) {
            const QByteArray b = bytes_of(p);
            for (const QByteArray* t : {&old_table, &new_table, &edited, &saved}) {
                if (!t->isEmpty() && b == *t) held.insert(*t);
            }
        }
        return held;
    }
};

// The sentences the program says of cut saves, each with what must be true
// of the files when it is said. `m` holds the captures (paths).
struct Claim {
    const char* pattern;
    std::function<bool(const World&, const QRegularExpressionMatch& m)> holds;
};

// A path in a message: no blank, comma, semicolon or parenthesis; it ends
// where a blank, a line end or the message's end follows, or a point, a
// comma, a semicolon or a parenthesis that one of those follows.
const QString kPath = QStringLiteral("(/[^\\s,;()]+?)(?=[.,;)]?(?:\\s|$))");

std::vector<Claim> claims() {
    return {
        // The file cut in place.
        {"A save of %P was interrupted; its old contents are kept as %P\\.",
         [](const World& w, const auto& m) {
             return w.is_cut(m.captured(1)) && w.holds(m.captured(2), w.old_table);
         }},
        {"A save of %P was interrupted; that file is now %P, and its old contents are kept as "
         "%P\\.",
         [](const World& w, const auto& m) {
             return !w.is_cut(m.captured(1)) && w.is_cut(m.captured(2)) &&
                    w.holds(m.captured(3), w.old_table);
         }},
        {"A save of %P was interrupted; %P, where KYV250 kept its old contents, holds a table "
         "you saved there since\\.",
         [](const World& w, const auto& m) {
             return w.is_cut(m.captured(1)) && w.holds(m.captured(2), w.edited);
         }},
        {"A save of %P was interrupted; that file is now %P, and %P, where KYV250 kept its old "
         "contents, holds a table you saved there since\\.",
         [](const World& w, const auto& m) {
             return !w.is_cut(m.captured(1)) && w.is_cut(m.captured(2)) &&
                    w.holds(m.captured(3), w.edited);
         }},
        {"A save of %P was interrupted, and the file is no longer there\\.",
         [](const World&, const auto& m) { return !stat_of(m.captured(1)); }},
        {"A save of %P was interrupted, and another file stands under that name now\\.",
         [](const World& w, const auto& m) {
             return stat_of(m.captured(1)) && !w.is_cut(m.captured(1));
         }},
        {"A save of %P was interrupted, and %P now leads to %P, where KYV250 kept its old "
         "contents; the file that was cut is not found under the names KYV250 knows\\.",
         [](const World& w, const auto& m) {
             return m.captured(1) == m.captured(2) && same_file(m.captured(2), m.captured(3)) &&
                    !w.is_cut(m.captured(1));
         }},
        {"Its old contents are kept as %P\\.",
         [](const World& w, const auto& m) { return w.holds(m.captured(1), w.old_table); }},
        {"The old contents of the file that was cut are kept as %P\\.",
         [](const World& w, const auto& m) { return w.holds(m.captured(1), w.old_table); }},
        {"\\r\\n%P, where KYV250 kept its old contents, holds a table you saved there since\\. "
         "It is left as your file",
         [](const World& w, const auto& m) { return w.holds(m.captured(1), w.edited); }},
        // The temporary file that holds the only copy of a save.
        {"A save of %P was interrupted before the new file took its place; what was being "
         "saved is only in %P\\.",
         [](const World& w, const auto& m) {
             if (!w.holds(m.captured(2), w.new_table)) return false;
             // No other file holds it.
             for (const QString& p : w.all_files(w.files)) {
                 if (!same_file(p, m.captured(2)) && bytes_of(p) == w.new_table) return false;
             }
             return !w.holds(m.captured(1), w.new_table) || same_file(m.captured(1), m.captured(2));
         }},
        {"A save of %P was interrupted before the new file took its place;[\\s\\S]*\\r\\nThe "
         "file holds what it held before the save\\.",
         [](const World& w, const auto& m) {
             const auto st = stat_of(m.captured(1));
             return w.holds(m.captured(1), w.old_table) && st && w.original &&
                    st->st_ino == w.original->st_ino;
         }},
        {"A save of %P was interrupted before the new file took its place;[\\s\\S]*\\r\\nThe "
         "file is no longer there\\.",
         [](const World&, const auto& m) { return !stat_of(m.captured(1)); }},
        {"A save of %P was interrupted before the new file took its place;[\\s\\S]*\\r\\nThe "
         "file has been changed since the save\\.",
         [](const World& w, const auto& m) {
             const auto st = stat_of(m.captured(1));
             return st &&
                    (!w.holds(m.captured(1), w.old_table) || st->st_ino != w.original->st_ino);
         }},
        {"A save of %P was interrupted before the new file took its place; what was being "
         "saved is only in %P\\.[\\s\\S]*\\r\\n%P leads to that file now\\.",
         [](const World&, const auto& m) {
             return m.captured(1) == m.captured(3) && same_file(m.captured(3), m.captured(2));
         }},
        // A file part-written before the save touched its file.
        {"A save of %P was interrupted before it touched the file, while it wrote %P, which "
         "holds only part of what it was to hold\\.",
         [](const World& w, const auto& m) {
             const QByteArray part = bytes_of(m.captured(2));
             const QByteArray& whole =
                 m.captured(2).contains(QStringLiteral(".tmp-")) ? w.new_table : w.old_table;
             return stat_of(m.captured(2)) && part.size() < whole.size() && whole.startsWith(part);
         }},
        // A kept copy opened, or about to be saved over: who keeps it and
        // what it holds, then where its file is.
        {"^%P leads to %P\\.\\r\\n",
         [](const World&, const auto& m) { return same_file(m.captured(1), m.captured(2)); }},
        {"%P is the copy of the old contents of %P(?: \\(now %P\\))? that KYV250 kept",
         [](const World& w, const auto& m) {
             return w.holds(m.captured(1), w.old_table) &&
                    (m.captured(3).isEmpty() || w.is_cut(m.captured(3)));
         }},
        {"%P is where KYV250 kept the old contents of %P(?: \\(now %P\\))? when a save of it "
         "was interrupted; it holds a table you saved there since\\.",
         [](const World& w, const auto& m) {
             return w.holds(m.captured(1), w.edited) &&
                    (m.captured(3).isEmpty() || w.is_cut(m.captured(3)));
         }},
        {"%P (?:is the copy of|is where KYV250 kept) the old contents of %P(?: \\(now %P\\))?"
         "[^\\r]*\\r\\nThat file may hold neither",
         [](const World& w, const auto& m) {
             return w.is_cut(m.captured(3).isEmpty() ? m.captured(2) : m.captured(3));
         }},
        {"%P (?:is the copy of|is where KYV250 kept) the old contents of %P[^\\r]*\\r\\nThat "
         "file is no longer there\\.",
         [](const World&, const auto& m) { return !stat_of(m.captured(2)); }},
        {"%P (?:is the copy of|is where KYV250 kept) the old contents of %P[^\\r]*\\r\\n"
         "Another file stands under that name now\\.",
         [](const World& w, const auto& m) {
             return stat_of(m.captured(2)) && !w.is_cut(m.captured(2));
         }},
        {"That file is not found under the names KYV250 knows, and %P leads to this copy now\\.",
         [](const World& w, const auto& m) {
             return !w.is_cut(m.captured(1)) && same_file(m.captured(1), w.leftover);
         }},
        // A save whose folder is not to be seen now.
        {"A save to %P was interrupted; its folder is not there now\\.",
         [](const World&, const auto& m) { return !stat_of(QFileInfo(m.captured(1)).path()); }},
        // After a save.
        {"%P is saved whole again\\. The copy of its old contents that an interrupted save had "
         "kept is still there:\\r\\n%P\\r\\n",
         [](const World& w, const auto& m) {
             return w.holds(m.captured(1), w.saved) && w.holds(m.captured(2), w.old_table);
         }},
        {"(?:^|\\r\\n)%P holds what a save of %P was writing when it was interrupted\\.",
         [](const World& w, const auto& m) {
             return w.holds(m.captured(1), w.new_table) && !w.holds(m.captured(2), w.new_table);
         }},
        {"%P is saved whole again\\. %P, where KYV250 had kept its old contents, holds a table "
         "you saved there since;",
         [](const World& w, const auto& m) {
             return w.holds(m.captured(1), w.saved) && w.holds(m.captured(2), w.edited);
         }},
        // What a reading says of a file that is no memory file.
        {"^Not a valid file! Line: ", [](const World&, const auto&) { return true; }},
        {"^File is not compatible with this version\\.",
         [](const World&, const auto&) { return true; }},
    };
}

// The names listed after "The same file also has these names:" (each the
// file that was cut), and those said to lead to the copy or to "that file"
// (each the leftover).
bool listed_names_hold(const World& w, const QString& text) {
    const QString head = QStringLiteral("The same file also has these names:\r\n");
    if (const qsizetype at = text.indexOf(head); at >= 0) {
        for (const QString& line : text.mid(at + head.size()).split(QStringLiteral("\r\n"))) {
            if (!line.startsWith(u'/')) break;
            if (!w.is_cut(line)) return false;
        }
    }
    static const QRegularExpression leads(
        QStringLiteral("(?:\\r\\n|\\. |; )(/[^\\r;]+?) leads? to (?:the copy|that file|it) now"));
    for (auto it = leads.globalMatch(text); it.hasNext();) {
        for (const QString& n : it.next().captured(1).split(QStringLiteral(", "))) {
            if (!same_file(n, w.leftover)) return false;
        }
    }
    return true;
}

// The UI service of the sweep: every message is judged as it is shown and
// answered as a careful user answers (No to every question, OK), but Yes to
// saving over a leftover when `save_over` is set.
class Judge : public test::WatchingUi {
  public:
    Judge(test::ScriptedUi& inner, const World& world)
        : WatchingUi(inner, [this](const Message& m) { return answer(m); }), world_(world) {}

    bool save_over = false;
    QStringList said;

  private:
    std::optional<Answer> answer(const Message& m) {
        said.push_back(m.text);
        judge(m.text);
        if (m.buttons == Buttons::Ok) return Answer::Ok;
        if (save_over && m.text.endsWith(QStringLiteral("Save over it?"))) return Answer::Yes;
        return harmless_answer(m.buttons);
    }
    void judge(const QString& text) {
        bool known = false;
        for (const Claim& c : claims()) {
            const QRegularExpression re(
                QString::fromLatin1(c.pattern).replace(QStringLiteral("%P"), kPath));
            const QRegularExpressionMatch m = re.match(text);
            if (!m.hasMatch()) continue;
            known = true;
            EXPECT_TRUE(c.holds(world_, m)) << "said falsely (" << c.pattern << "):\n"
                                            << text.toStdString();
        }
        EXPECT_TRUE(known) << "a message nothing judges:\n" << text.toStdString();
        EXPECT_TRUE(listed_names_hold(world_, text)) << text.toStdString();
    }
    const World& world_;
};

class CutSaves : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        state().crlf = QStringLiteral("\r\n");
        files_ = temp_path(QStringLiteral("files"));
        ASSERT_TRUE(QDir().mkpath(files_));
        ASSERT_TRUE(QDir().mkpath(keep_folder()));
    }
    void TearDown() override {
        set_birth_times(true);
        AppTest::TearDown();
    }
    // A start: what the saves left, settled and told.
    void start() const { tell_interrupted_saves(settle_interrupted_saves({files_})); }
    QString files_;
};

// A save killed at each of its steps, through the file's own name or
// through a link to its folder, on a disk that tells when files were made
// and on one that does not; then each repair a user makes by hand with
// what is left (none; the file's name made a link, or a second name, of
// the leftover; the leftover copied over the file; the file renamed; the
// folder's link removed; the leftover opened, edited and saved), then two
// starts, each followed by an Open of every name that leads to a file.
// Every message is true when it is shown, every question answered No (but
// Yes to saving over a kept copy, where the user saves over it), and no
// whole table that some file held is gone after any of them.
TEST_F(CutSaves, EveryRepairAfterAKillKeepsEveryWholeTableAndEveryMessageTrue) {
    enum class Repair {
        None,
        NameLinkedToLeftover,
        NameIsASecondNameOfLeftover,
        LeftoverCopiedOverFile,
        FileRenamed,
        FolderLinkRemoved,
        LeftoverOpenedEditedSaved,
    };
    const struct {
        Repair repair;
        const char* what;
    } repairs[] = {
        {Repair::None, "left as the kill left it"},
        {Repair::NameLinkedToLeftover, "the file's name made a link to the leftover"},
        {Repair::NameIsASecondNameOfLeftover, "the file's name made a second name of the leftover"},
        {Repair::LeftoverCopiedOverFile, "the leftover copied over the file"},
        {Repair::FileRenamed, "the file renamed"},
        {Repair::FolderLinkRemoved, "saved through a link to its folder, the link removed"},
        {Repair::LeftoverOpenedEditedSaved, "the leftover opened, edited and saved"},
    };
    const SaveStep steps[] = {SaveStep::TempHalfWritten, SaveStep::TempWritten,
                              SaveStep::TempSynced,      SaveStep::Renamed,
                              SaveStep::CopyHalfKept,    SaveStep::InPlaceHalfWritten,
                              SaveStep::InPlaceWritten};
    const QString f = files_ + QStringLiteral("/f.mem"), g = files_ + QStringLiteral("/g.mem");
    const QString link = temp_path(QStringLiteral("link"));
    for (const bool births : {true, false})
        for (const SaveStep step : steps)
            for (const auto& [repair, what] : repairs) {
                const bool in_place = step >= SaveStep::CopyHalfKept;
                SCOPED_TRACE(what);
                SCOPED_TRACE(static_cast<int>(step));
                SCOPED_TRACE(births ? "birth times" : "no birth times");
                QDir(files_).removeRecursively();
                QDir(keep_folder()).removeRecursively();
                QFile::remove(link);
                ASSERT_TRUE(QDir().mkpath(files_));
                ASSERT_TRUE(QFile::link(files_, link));
                set_birth_times(births);
                reset_state();
                state().crlf = QStringLiteral("\r\n");

                World w;
                w.files = files_;
                w.old_table = fill_table(1);
                ASSERT_TRUE(save_file(f, w.old_table));
                // In place: the file has a second name (a hard link), as a save
                // cannot put a new file in its place then.
                if (in_place) {
                    ASSERT_EQ(::link(QFile::encodeName(f), QFile::encodeName(g)), 0);
                }
                w.original = stat_of(f);
                w.new_table = fill_table(2);
                const QString through =
                    repair == Repair::FolderLinkRemoved ? link + QStringLiteral("/f.mem") : f;
                ASSERT_TRUE(killed_at(step, [&] { save_file(through, w.new_table); }));
                if (in_place) w.cut = stat_of(f);

                // What the kill left: a kept copy in the cache folder, or a
                // temporary file beside the file.
                QString leftover;
                static const QRegularExpression left(QStringLiteral("\\.(old|tmp)-[a-z0-9]{6}$"));
                for (const QString& folder : {files_, keep_folder()}) {
                    for (const QString& n : test::SaveFolders::listed(folder)) {
                        if (left.match(n).hasMatch()) leftover = folder + u'/' + n;
                    }
                }
                w.leftover = leftover;
                Judge judge(ui_, w);
                const QString top = temp_path({});
                std::set<QByteArray> held = w.tables_held(top);
                // Runs `action` (something the program does), then checks that no
                // whole table is gone.
                const auto then = [&](const char* action, const std::function<void()>& run) {
                    SCOPED_TRACE(action);
                    run();
                    const std::set<QByteArray> now = w.tables_held(top);
                    for (const QByteArray& t : held) {
                        EXPECT_TRUE(now.count(t)) << "a whole table is gone";
                    }
                    held = now;
                };

                // The repair.
                QStringList names{f};
                if (in_place) names << g;
                const QString moved = files_ + QStringLiteral("/f-moved.mem");
                if (!leftover.isEmpty()) {
                    names << leftover;
                    const QByteArray fn = QFile::encodeName(f), ln = QFile::encodeName(leftover);
                    switch (repair) {
                        case Repair::None:
                        case Repair::FolderLinkRemoved:
                            break;
                        case Repair::NameLinkedToLeftover:
                        case Repair::NameIsASecondNameOfLeftover:
                            // The cut or untouched file moved aside, its other name
                            // removed; the file's name leads to the leftover now.
                            QFile::remove(g);
                            ASSERT_TRUE(QFile::rename(f, moved));
                            names << moved;
                            if (repair == Repair::NameLinkedToLeftover) {
                                ASSERT_EQ(::symlink(ln.constData(), fn.constData()), 0);
                            } else {
                                ASSERT_EQ(::link(ln.constData(), fn.constData()), 0);
                            }
                            break;
                        case Repair::LeftoverCopiedOverFile: {
                            QFile out(f);
                            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                            out.write(bytes_of(leftover));
                            break;
                        }
                        case Repair::FileRenamed:
                            QFile::remove(g);
                            ASSERT_TRUE(QFile::rename(f, moved));
                            names.removeAll(g);
                            names << moved;
                            break;
                        case Repair::LeftoverOpenedEditedSaved: {
                            // (One that is no memory file is not opened.)
                            bool opened = false;
                            then("the leftover opened", [&] { opened = read_memfile(leftover); });
                            if (!opened) break;
                            // A leftover that holds a whole table is saved over only
                            // on the user's Yes, asked first.
                            const bool whole =
                                w.holds(leftover, w.old_table) || w.holds(leftover, w.new_table);
                            w.edited = fill_table(3);
                            w.saved = w.edited;
                            const qsizetype before = judge.said.size();
                            judge.save_over = true;
                            EXPECT_TRUE(save_command());
                            judge.save_over = false;
                            EXPECT_EQ(judge.said.mid(before)
                                          .filter(QStringLiteral("Save over it?"))
                                          .size(),
                                      whole ? 1 : 0);
                            EXPECT_TRUE(w.holds(leftover, w.edited));
                            break;
                        }
                    }
                }
                if (repair == Repair::FolderLinkRemoved) {
                    ASSERT_TRUE(QFile::remove(link));
                }

                // Two starts, each followed by an Open of every name. (What the
                // user's own repair lost is the user's doing.)
                held = w.tables_held(top);
                // A file cut in place is known by what it is: its kept copy, while
                // it is there, is named by the start with wherever the file stands
                // now (where a name leads to it), and on the open of any name that
                // leads to the file or the copy.
                const bool kept = step >= SaveStep::InPlaceHalfWritten;
                for (int n = 0; n < 2; ++n) {
                    SCOPED_TRACE(n);
                    qsizetype before = judge.said.size();
                    then("the start", [&] { start(); });
                    if (kept && QFileInfo::exists(leftover)) {
                        ASSERT_EQ(judge.said.size(), before + 1);
                        for (const QString& name : names) {
                            if (w.is_cut(name) && name != f) {
                                EXPECT_TRUE(judge.said.last().contains(name)) << name.toStdString();
                            }
                        }
                    }
                    for (const QString& name : names) {
                        if (!stat_of(name)) continue;
                        before = judge.said.size();
                        then("an open", [&] { read_memfile(name); });
                        if (kept && QFileInfo::exists(leftover) &&
                            (w.is_cut(name) || same_file(name, leftover))) {
                            EXPECT_GT(judge.said.size(), before) << name.toStdString();
                        }
                    }
                }
                // A leftover the starts left is named while the user has not made
                // it a file of their own (copied it over the file, saved a table
                // over it).
                if (!leftover.isEmpty() && QFileInfo::exists(leftover) &&
                    repair != Repair::LeftoverCopiedOverFile &&
                    repair != Repair::LeftoverOpenedEditedSaved) {
                    EXPECT_FALSE(judge.said.isEmpty());
                }
                if (HasFailure()) return;
            }
}

}  // namespace
}  // namespace kyv
