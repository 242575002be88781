// The user manual as the build makes it (docs/manual.md through the same
// code), checked against the program's own menus, and Help opening it.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include "app/help.h"
#include "app/mainwindow_fixture.h"
#include "manual/usermanual.h"
#include "memory/layouttables.h"
#include "platform/desktop.h"
#include "support/pdf_check.h"
#include "support/pdf_text.h"

namespace kyv {
namespace {

// A caption as the manual writes it: without the access-key marks and
// without the key name some captions carry after a run of blanks
// ("&Delete" + 30 blanks + "Del").
QString plain_caption(QString caption) {
    caption.remove(u'&');
    caption = caption.split(QRegularExpression(QStringLiteral("\\s{2,}"))).first();
    return caption.trimmed();
}

// The visible items of `menu` and its submenus, by their plain captions.
// The View menu's bank items carry the bank tags, which differ from user to
// user; the manual names them as such.
void captions(const QMenu* menu, QStringList& out) {
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        if (a->objectName().startsWith(QLatin1String("bk0("))) continue;
        out << plain_caption(a->text());
        if (a->menu()) captions(a->menu(), out);
    }
}

class Manual : public test::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        set_desktop_opener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    void TearDown() override {
        set_desktop_opener({});
        MainWindowTest::TearDown();
    }
    QStringList opened;
};

TEST_F(Manual, TheBuiltManualNamesEveryMenuAndHelpOpensIt) {
    // Beside the program, where the build puts it.
    const QString pdf_path = install_path(QStringLiteral("Manual/kyv250.pdf"));
    const QString error =
        build_user_manual(QStringLiteral(KYV_TESTS_DIR "/../docs/manual.md"), pdf_path);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QFile file(pdf_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    ASSERT_GT(test::pdf_page_count(pdf), 1);
    const QString text = test::comparable(test::pdf_text(pdf));

    // Every chapter is a bookmark leading to its page, and the contents on
    // the first page give that page's number.
    QFile source(QStringLiteral(KYV_TESTS_DIR "/../docs/manual.md"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QStringList chapters;
    for (const QByteArray& line : source.readAll().split('\n'))
        if (line.startsWith("# ")) chapters << QString::fromUtf8(line.mid(2)).trimmed();
    chapters.removeFirst();  // the title
    ASSERT_GT(chapters.size(), 10);
    const QStringList pages = test::pdf_page_texts(pdf);
    QStringList bookmarks;
    for (const test::PdfOutlineEntry& e : test::pdf_outline(pdf)) {
        if (e.level != 0) continue;
        bookmarks << e.title;
        ASSERT_GE(e.page, 1) << e.title.toStdString();
        EXPECT_TRUE(test::comparable(pages[e.page])
                        .startsWith(test::comparable(e.title)))  // the chapter starts its page
            << e.title.toStdString();
        EXPECT_TRUE(test::comparable(pages[0]).contains(test::comparable(e.title) +
                                                        QString::number(e.page + 1)))
            << e.title.toStdString();
    }
    EXPECT_EQ(bookmarks, chapters);

    ASSERT_NE(start(), nullptr);
    QStringList names;
    for (const QAction* a : window->menuBar()->actions()) {
        if (a->objectName() != QLatin1String("men_ar5")) names << plain_caption(a->text());
        captions(a->menu(), names);
    }
    // The scanner menu carries the name of the model set up.
    for (int code = 0; code < ScannerModel::kCount; ++code)
        names << plain_caption(scanner_menu_caption(QString(), ScannerModel::from_code(code), true));
    ASSERT_GT(names.size(), 80);
    QStringList missing;
    for (const QString& name : names)
        if (!text.contains(test::comparable(name))) missing << name;
    EXPECT_EQ(missing, QStringList());

    // Without a help file, Help opens the manual that comes with the program.
    ASSERT_FALSE(QFile::exists(help_file_path()));
    window->action(QStringLiteral("help_edit"))->trigger();
    window->action(QStringLiteral("srchelp"))->trigger();
    window->action(QStringLiteral("open_manaul"))->trigger();
    EXPECT_EQ(opened, QStringList({pdf_path, pdf_path, pdf_path}));
    EXPECT_TRUE(ui_.script_done());
}

}  // namespace
}  // namespace kyv
