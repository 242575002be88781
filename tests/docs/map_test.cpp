// The map of the code, docs/ARCHITECTURE.md, held to the code where it can
// be: its layer table gives the levels tools/check-layers.sh enforces, no
// file of src/memory includes a widget header, the rows of its table of
// tables stand in the files it names, and every file it names exists.
#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <map>

namespace kyv {
namespace {

const QString kMapRoot = QStringLiteral(KYV_TESTS_DIR "/..");

QString map_read(const QString& relative) {
    QFile file(kMapRoot + u'/' + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The cells (trimmed) of the rows of the first table after the heading line
// `heading`, without its head and separator rows.
QList<QStringList> map_table(const QString& text, const QString& heading) {
    QList<QStringList> rows;
    const QStringList lines = text.split(u'\n');
    const qsizetype at = lines.indexOf(heading);
    EXPECT_GE(at, 0) << "no heading " << heading.toStdString();
    if (at < 0) return rows;
    bool in_table = false;
    for (qsizetype i = at + 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!line.startsWith(u'|')) {
            if (in_table || line.startsWith(u'#')) break;
            continue;
        }
        if (!in_table) {  // the head, then the separator
            in_table = true;
            ++i;
            continue;
        }
        QStringList cells = line.split(u'|');
        cells = cells.mid(1, cells.size() - 2);
        for (QString& c : cells) c = c.trimmed();
        rows << cells;
    }
    return rows;
}

// The names in backticks of `text`.
QStringList map_quoted(const QString& text) {
    static const QRegularExpression quoted(QStringLiteral("`([^`\\n]+)`"));
    QStringList out;
    for (const auto& m : quoted.globalMatch(text)) out << m.captured(1);
    return out;
}

TEST(ArchitectureMap, LayersAreTheLevelsTheCheckEnforces) {
    std::map<QString, int> in_map;
    for (const QStringList& row : map_table(map_read(QStringLiteral("docs/ARCHITECTURE.md")),
                                            QStringLiteral("### The layers"))) {
        ASSERT_GE(row.size(), 2);
        bool number = false;
        const int level = row[0].toInt(&number);
        ASSERT_TRUE(number) << row[0].toStdString();
        for (const QString& folder : map_quoted(row[1])) in_map[folder] = level;
    }

    const QString script = map_read(QStringLiteral("tools/check-layers.sh"));
    const qsizetype from = script.indexOf(QStringLiteral("declare -A level=("));
    ASSERT_GE(from, 0);
    const QString list = script.mid(from, script.indexOf(u')', from) - from);
    std::map<QString, int> checked;
    static const QRegularExpression entry(QStringLiteral("\\[(\\w+)\\]=(\\d+)"));
    for (const auto& m : entry.globalMatch(list)) checked[m.captured(1)] = m.captured(2).toInt();

    ASSERT_FALSE(checked.empty());
    const auto levels_text = [](const std::map<QString, int>& levels) {
        QStringList out;
        for (const auto& [folder, level] : levels) out << folder + u'=' + QString::number(level);
        return out.join(u' ').toStdString();
    };
    EXPECT_EQ(levels_text(in_map), levels_text(checked)) << "the map, then tools/check-layers.sh";
    // And the map names every folder of src/.
    for (const QString& dir :
         QDir(kMapRoot + QStringLiteral("/src")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_TRUE(in_map.count(dir)) << "src/" << dir.toStdString() << " is not in the map";
}

TEST(ArchitectureMap, MemoryIncludesNoWidgetHeader) {
    // A header of Qt's widget module is one that stands in its folder.
    const QDir widget_headers(QLibraryInfo::path(QLibraryInfo::HeadersPath) +
                              QStringLiteral("/QtWidgets"));
    ASSERT_TRUE(widget_headers.exists(QStringLiteral("QWidget")))
        << "no Qt widget headers in " << widget_headers.path().toStdString();
    static const QRegularExpression include(
        QStringLiteral("^\\s*(?:#|%:)\\s*include(?:_next)?\\s*[<\"]([^>\"]+)[>\"]"));
    static const QRegularExpression ours(QStringLiteral("(^|/)widgets/"));
    int files = 0;
    QDirIterator it(kMapRoot + QStringLiteral("/src/memory"), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        int number = 0;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            ++number;
            const auto m = include.match(line);
            if (!m.hasMatch()) continue;
            const QString name = m.captured(1);
            EXPECT_FALSE(name.startsWith(QLatin1String("QtWidgets")) ||
                         ours.match(name).hasMatch() || widget_headers.exists(name))
                << QFileInfo(path).fileName().toStdString() << ":" << number << " includes "
                << name.toStdString();
        }
    }
    EXPECT_GT(files, 0);
}

TEST(ArchitectureMap, TheTablesItNamesStandInTheFilesItNames) {
    const QList<QStringList> rows = map_table(map_read(QStringLiteral("docs/ARCHITECTURE.md")),
                                              QStringLiteral("### The five tables"));
    ASSERT_FALSE(rows.isEmpty());
    for (const QStringList& row : rows) {
        ASSERT_GE(row.size(), 3);
        QString sources;
        for (const QString& file : map_quoted(row[2])) {
            EXPECT_TRUE(QFile::exists(kMapRoot + QStringLiteral("/src/") + file))
                << file.toStdString();
            sources += map_read(QStringLiteral("src/") + file);
        }
        for (QString name : map_quoted(row[1])) {
            name.remove(QStringLiteral("()"));
            // Its definition or declaration: "kModels = ", "kLinkKinds[] = ",
            // "setting_rows() {", "data_kinds();".
            const QRegularExpression defined(
                QStringLiteral("\\b%1\\s*(=|\\[\\]\\s*=|\\(\\)\\s*[{;])")
                    .arg(QRegularExpression::escape(name)));
            EXPECT_TRUE(defined.match(sources).hasMatch())
                << row[0].toStdString() << ": " << name.toStdString() << " not in "
                << row[2].toStdString();
        }
    }
}

TEST(ArchitectureMap, EveryFileItNamesExists) {
    // A name with a folder: a file from the checkout's root or from src/, or
    // a pair of files named without their ending ("editor/freqentry").
    static const QRegularExpression path(QStringLiteral("^[\\w.-]+(/[\\w.-]+)+/?$"));
    for (const QString& doc :
         {QStringLiteral("docs/ARCHITECTURE.md"), QStringLiteral("docs/extending.md")}) {
        for (const QString& name : map_quoted(map_read(doc))) {
            if (!path.match(name).hasMatch()) continue;
            const QStringList places = {name, QStringLiteral("src/") + name,
                                        QStringLiteral("src/") + name + QStringLiteral(".h")};
            bool found = false;
            for (const QString& p : places) found = found || QFileInfo::exists(kMapRoot + u'/' + p);
            EXPECT_TRUE(found) << doc.toStdString() << " names " << name.toStdString();
        }
    }
}

}  // namespace
}  // namespace kyv
