// The user manual's captions of the settings, checked against the settings
// tables: "The options" has a line for each tab of the options dialog, names
// every option the dialog shows on the line of its tab, and quotes nothing
// the dialog does not show; "The pages" names every box of a setting of the
// control panel, with its frame, on the line of its page.
#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <map>

#include "app/softset.h"
#include "memory/settingtable.h"
#include "panel/panelsettings.h"
#include "support/fixture.h"
#include "widgets/tabstrip.h"

namespace kyv {
namespace {

// A section of the manual: its text, blanks simplified, and its bullets
// ("- **Name:** text") by their names.
struct ManualSection {
    QString text;
    std::map<QString, QString> bullets;
};

// The section under the one heading of level two that `heading` matches.
ManualSection manual_section(const QRegularExpression& heading) {
    QFile file(QStringLiteral(KYV_TESTS_DIR "/../docs/manual.md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    ManualSection section;
    int found = 0;
    bool in = false;
    QString* bullet = nullptr;
    static const QRegularExpression bullet_head(QStringLiteral("^- \\*\\*(.+?):\\*\\*(.*)$"));
    for (const QString& line : lines) {
        if (line.startsWith(u'#')) {
            in = line.startsWith(QLatin1String("## ")) && heading.match(line).hasMatch();
            found += in;
            bullet = nullptr;
            continue;
        }
        if (!in) continue;
        section.text += u' ' + line;
        if (const auto m = bullet_head.match(line); m.hasMatch()) {
            bullet = &section.bullets[m.captured(1)];
            *bullet = m.captured(2);
        } else if (bullet && line.startsWith(QLatin1String("  "))) {
            *bullet += u' ' + line;
        } else {
            bullet = nullptr;
        }
    }
    EXPECT_EQ(found, 1) << heading.pattern().toStdString();
    section.text = section.text.simplified();
    for (auto& [name, text] : section.bullets) text = text.simplified();
    return section;
}

// The texts a text quotes ("...").
QSet<QString> quoted(const QString& text) {
    static const QRegularExpression quote(QStringLiteral("\"([^\"]+)\""));
    QSet<QString> out;
    for (auto it = quote.globalMatch(text); it.hasNext();) out << it.next().captured(1).simplified();
    return out;
}

bool names(const ManualSection& s, const QString& bullet, const QString& text) {
    const auto it = s.bullets.find(bullet);
    return it != s.bullets.end() && quoted(it->second).contains(text.simplified());
}

// The tab of the options dialog that shows a page's settings.
QString tab_of(Page page) {
    switch (page) {
        case Page::General:
            return QStringLiteral("General");
        case Page::Bandplan:
            return QStringLiteral("Bandplan");
        case Page::Tags:
            return QStringLiteral("Tags");
        case Page::Trunk:
            return QStringLiteral("Trunk");
        case Page::VirtualControl:
        case Page::Apco25:  // in its own group on the same tab
            return QStringLiteral("Virtual Control");
        case Page::Backup:
            return QStringLiteral("Backup");
        case Page::None:
            break;
    }
    return {};
}

using ManualSettings = test::AppTest;

TEST_F(ManualSettings, TheOptionsNamesEveryOptionOnItsTabAndOnlyWhatTheDialogShows) {
    const ManualSection options =
        manual_section(QRegularExpression(QStringLiteral("^## [0-9.]+ The options")));

    // What the dialog shows: the table's captions and list entries, and the
    // dialog's own controls, but none of the rows it never shows.
    QSet<QString> shown;
    QSet<QString> never;
    for (const SettingRow& r : setting_rows()) {
        if (r.page == Page::None) continue;
        SCOPED_TRACE(r.key);
        ASSERT_NE(r.caption, nullptr);
        const QString caption = QString::fromLatin1(r.caption).simplified();
        if (r.shown == Shown::Never) {
            never << caption;
            continue;
        }
        EXPECT_TRUE(names(options, tab_of(r.page), caption))
            << "\"" << caption.toStdString() << "\" is not named on the line of its tab \""
            << tab_of(r.page).toStdString() << "\"";
        shown << caption;
        for (const char* choice : r.choices) shown << QString::fromLatin1(choice);
    }
    Softset d;
    d.load();
    const auto own = [&](const QString& text) {
        const QString plain = QString(text).remove(u'&').simplified();
        if (!plain.isEmpty() && !never.contains(plain)) shown << plain;
    };
    own(d.windowTitle());
    // One line for each tab.
    QStringList tabs, lines;
    for (int t = 0; t < d.tabbed1->tab_count(); ++t) {
        tabs << d.tabbed1->tab_caption(t);
        own(tabs.last());
    }
    for (const auto& [name, text] : options.bullets) lines << name;
    tabs.sort();
    EXPECT_EQ(lines.join(u'|').toStdString(), tabs.join(u'|').toStdString());
    for (const QAbstractButton* b : d.findChildren<QAbstractButton*>()) own(b->text());
    for (const QGroupBox* g : d.findChildren<QGroupBox*>()) own(g->title());
    for (const QLabel* l : d.findChildren<QLabel*>()) own(l->text());
    QStringList unknown;
    for (const QString& text : quoted(options.text))
        if (!shown.contains(text)) unknown << text;
    EXPECT_TRUE(unknown.isEmpty()) << "quoted in \"The options\" but not shown by the dialog: "
                                   << unknown.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(ManualSettings, ThePagesNamesEveryBoxOfAPanelSettingOnItsPage) {
    const ManualSection pages =
        manual_section(QRegularExpression(QStringLiteral("^## [0-9.]+ The pages")));
    int boxes = 0;
    for (const panel::VfoRow& r : panel::vfo_ini().rows) {
        if (r.shown == panel::Shown::Nowhere) continue;
        SCOPED_TRACE(r.key);
        ++boxes;
        ASSERT_NE(r.page, nullptr);
        ASSERT_NE(r.caption, nullptr);
        const QString page = QString::fromLatin1(r.page);
        EXPECT_TRUE(names(pages, page, QString::fromLatin1(r.caption)))
            << "\"" << r.caption << "\" is not named on the line of its page \"" << r.page
            << "\"";
        if (r.frame) {
            EXPECT_TRUE(names(pages, page, QString::fromLatin1(r.frame))) << r.frame;
        }
    }
    EXPECT_GT(boxes, 0);
}

}  // namespace
}  // namespace kyv
