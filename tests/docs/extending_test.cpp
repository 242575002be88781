// The worked extensions of docs/extending.md are diffs against the code as
// it stands: every line a diff keeps or removes, and every place its hunks
// are anchored at, must still stand in the file the diff names, in the
// order the diff gives them. A diff that the code has moved away from fails
// here, naming its line in the document, before a reader follows it.
#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kyv {
namespace {

const QString kDocsRoot = QStringLiteral(KYV_TESTS_DIR "/..");

// One line of a diff that the code must hold.
struct DiffLine {
    enum class Sort {
        Anchor,   // "@@ text": a line of the file holds the text
        Before,   // "@@ (before name)": the name stands further on
        After,    // "@@ (after name)": as Before, and the hunk goes on behind it
        Kept,     // " line": a context line
        Removed,  // "-line"
    };
    Sort sort = Sort::Kept;
    QString text;
    int doc_line = 0;  // 1-based, in the document
};

// The part of a diff that changes one file.
struct FileDiff {
    QString path;           // as the "+++" line names it, without "b/"
    bool new_file = false;  // "--- /dev/null": nothing of it stands yet
    int doc_line = 0;
    std::vector<DiffLine> lines;
};

// The file parts of every ```diff block of `doc`. A hunk header in
// parentheses that is no "before"/"after" a name ("@@ (the scanner menu)")
// describes the place in words and asks nothing of the file.
std::vector<FileDiff> doc_diffs(const QString& doc) {
    static const QRegularExpression near(QStringLiteral("^\\((before|after) (\\w+)\\)$"));
    std::vector<FileDiff> diffs;
    const QStringList lines = doc.split(u'\n');
    bool in_diff = false;
    FileDiff* file = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r')) line.chop(1);
        const int at = static_cast<int>(i) + 1;
        if (!in_diff) {
            in_diff = line.startsWith(QLatin1String("```diff"));
            continue;
        }
        if (line.startsWith(QLatin1String("```"))) {
            in_diff = false;
            file = nullptr;
            continue;
        }
        if (line.startsWith(QLatin1String("--- "))) continue;
        if (line.startsWith(QLatin1String("+++ "))) {
            FileDiff d;
            d.path = line.mid(4);
            if (d.path.startsWith(QLatin1String("b/"))) d.path = d.path.mid(2);
            d.new_file = i > 0 && lines[i - 1].startsWith(QLatin1String("--- /dev/null"));
            d.doc_line = at;
            diffs.push_back(d);
            file = &diffs.back();
            continue;
        }
        if (!file) {
            ADD_FAILURE() << "docs line " << at << ": diff text before its \"+++\" line";
            continue;
        }
        if (line.startsWith(QLatin1String("@@"))) {
            const QString header = line.mid(2).trimmed();
            if (header.isEmpty()) continue;
            if (const auto m = near.match(header); m.hasMatch()) {
                file->lines.push_back({m.captured(1) == QLatin1String("before")
                                           ? DiffLine::Sort::Before
                                           : DiffLine::Sort::After,
                                       m.captured(2), at});
            } else if (!header.startsWith(u'(')) {
                file->lines.push_back({DiffLine::Sort::Anchor, header, at});
            }
        } else if (line.startsWith(u'-')) {
            file->lines.push_back({DiffLine::Sort::Removed, line.mid(1), at});
        } else if (line.startsWith(u' ') || line.isEmpty()) {
            // An empty line is a kept empty line whose blank was trimmed.
            file->lines.push_back({DiffLine::Sort::Kept, line.mid(1), at});
        } else if (!line.startsWith(u'+')) {
            ADD_FAILURE() << "docs line " << at << ": not a line of a diff: " << line.toStdString();
        }
    }
    return diffs;
}

// What of `diff` no longer stands in `file` (the lines of the file it
// names), one line each: every kept and removed line whole, each anchor
// within a line, all of them in the diff's order.
QStringList stale_lines(const FileDiff& diff, const QStringList& file) {
    QStringList stale;
    qsizetype from = 0;
    const auto find = [&](const QString& text, bool whole) -> qsizetype {
        for (qsizetype i = from; i < file.size(); ++i)
            if (whole ? file[i] == text : file[i].contains(text)) return i;
        return -1;
    };
    for (const DiffLine& l : diff.lines) {
        const bool whole = l.sort == DiffLine::Sort::Kept || l.sort == DiffLine::Sort::Removed;
        const qsizetype at = find(l.text, whole);
        if (at < 0) {
            const bool elsewhere = std::any_of(file.begin(), file.end(), [&](const QString& f) {
                return whole ? f == l.text : f.contains(l.text);
            });
            stale << QStringLiteral("line %1: \"%2\" does not stand in %3%4")
                         .arg(l.doc_line)
                         .arg(l.text, diff.path,
                              elsewhere ? QStringLiteral(" after the lines before it") : QString());
            continue;
        }
        if (l.sort != DiffLine::Sort::Before) from = at + 1;
    }
    return stale;
}

// The lines of a file of the tree, its line ends left off; no value when it
// cannot be read.
std::optional<QStringList> tree_lines(const QString& path) {
    QFile f(kDocsRoot + u'/' + path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    return lines;
}

TEST(ExtendingDiffs, EveryDiffStandsOnTheCodeAsItIs) {
    const auto doc = tree_lines(QStringLiteral("docs/extending.md"));
    ASSERT_TRUE(doc);
    const std::vector<FileDiff> diffs = doc_diffs(doc->join(u'\n'));
    ASSERT_FALSE(diffs.empty());
    for (const FileDiff& d : diffs) {
        SCOPED_TRACE("docs/extending.md line " + std::to_string(d.doc_line) + ": " +
                     d.path.toStdString());
        if (d.new_file) {
            EXPECT_FALSE(tree_lines(d.path)) << "a new file that is there already";
            continue;
        }
        const auto file = tree_lines(d.path);
        if (!file) {
            ADD_FAILURE() << "names a file that is not there";
            continue;
        }
        EXPECT_FALSE(d.lines.empty()) << "a diff that holds to nothing of its file";
        const QStringList stale = stale_lines(d, *file);
        EXPECT_TRUE(stale.isEmpty()) << stale.join(u'\n').toStdString();
    }
}

// The check itself, on a small file: what it finds stale and what it lets
// stand.
TEST(ExtendingDiffs, TheCheckFindsWhatNoLongerStands) {
    const QStringList file = {
        QStringLiteral("int first() {"),
        QStringLiteral("    return 1;"),
        QStringLiteral("}"),
        QString(),
        QStringLiteral("int second() {"),
        QStringLiteral("    return 2;"),
        QStringLiteral("}"),
    };
    const struct {
        const char* what;
        const char* diff;
        QStringList stale;  // the document lines named stale
    } cases[] = {
        {"kept and removed lines in order",
         "@@ int first() {\n     return 1;\n-}\n\n int second() {\n+    // two\n",
         {}},
        {"a word header and an empty hunk header ask nothing",
         "@@ (the second function)\n@@\n     return 2;\n",
         {}},
        {"a kept line changed since", "@@ int first() {\n     return 3;\n", {"line 5"}},
        {"a removed line gone", "-int third() {\n", {"line 4"}},
        {"lines out of order", " int second() {\n int first() {\n", {"line 5"}},
        {"a line is whole, not part of one", "     return\n", {"line 4"}},
        {"an anchor moved away", "@@ int zeroth() {\n+    x\n", {"line 4"}},
        {"an anchor holds what follows it", "@@ int second() {\n     return 1;\n", {"line 5"}},
        {"before a name that stands", "@@ (before second)\n+int between();\n int second() {\n", {}},
        {"before a name that does not", "@@ (before third)\n+int between();\n", {"line 4"}},
        {"after a name: the hunk goes on behind it",
         "@@ (after second)\n int first() {\n",
         {"line 5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString doc = QStringLiteral("```diff\n--- a/x.cpp\n+++ b/x.cpp\n") +
                            QLatin1String(c.diff) + QStringLiteral("```\n");
        const std::vector<FileDiff> diffs = doc_diffs(doc);
        ASSERT_EQ(diffs.size(), 1u);
        EXPECT_EQ(diffs[0].path, QStringLiteral("x.cpp"));
        QStringList named;
        for (const QString& s : stale_lines(diffs[0], file)) named << s.section(u':', 0, 0);
        EXPECT_EQ(named, c.stale);
    }
}

// A document's diffs are read block by block and file by file; only a diff
// block is read, and a new file's diff holds nothing to look up.
TEST(ExtendingDiffs, BlocksAndFilesAreReadApart) {
    const QString doc = QStringLiteral(
        "Text\n ```\n-not a diff\n```\n```cpp\n-neither\n```\n"
        "```diff\n--- a/a.cpp\n+++ b/a.cpp\n kept a\n--- a/b.h\n+++ b/b.h\n-removed b\n```\n"
        "```diff\n--- /dev/null\n+++ b/c.cpp\n+all new\n```\n");
    const std::vector<FileDiff> diffs = doc_diffs(doc);
    ASSERT_EQ(diffs.size(), 3u);
    EXPECT_EQ(diffs[0].path, QStringLiteral("a.cpp"));
    ASSERT_EQ(diffs[0].lines.size(), 1u);
    EXPECT_EQ(diffs[0].lines[0].text, QStringLiteral("kept a"));
    EXPECT_EQ(diffs[0].lines[0].doc_line, 11);
    EXPECT_EQ(diffs[1].path, QStringLiteral("b.h"));
    ASSERT_EQ(diffs[1].lines.size(), 1u);
    EXPECT_EQ(diffs[1].lines[0].sort, DiffLine::Sort::Removed);
    EXPECT_FALSE(diffs[1].new_file);
    EXPECT_EQ(diffs[2].path, QStringLiteral("c.cpp"));
    EXPECT_TRUE(diffs[2].new_file);
    EXPECT_TRUE(diffs[2].lines.empty());
}

}  // namespace
}  // namespace kyv
