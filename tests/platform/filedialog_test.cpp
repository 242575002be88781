// The program's file and folder dialogs open large enough to show the files
// whole: no column of the detail view is narrower than what it shows (a
// size, a type, a date and time), with room for the names beside them. Each
// kind of dialog the UI service opens, on a folder with files of each size
// and a folder.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "platform/ui.h"

namespace kyv {
namespace {

// What is cut in the dialog open now, once its folder has been read; then
// the dialog is closed.
QStringList cut_columns() {
    QStringList faults;
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return {QStringLiteral("no file dialog open")};
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return {QStringLiteral("no detail view")};
    // The folder is read in the background: until its entries show.
    for (int i = 0; i < 400 && view->model()->rowCount(view->rootIndex()) < 2; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    if (view->model()->rowCount(view->rootIndex()) < 1) faults << QStringLiteral("no entry shown");
    const QHeaderView* header = view->header();
    const int avg = view->fontMetrics().averageCharWidth();
    const QAbstractItemModel* model = view->model();
    const int margins =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c)) continue;
        // Each entry's text with the margins a cell draws it in.
        int need = header->sectionSizeHint(c);
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
            const QString text = model->index(r, c, view->rootIndex()).data().toString();
            need = std::max(need, view->fontMetrics().horizontalAdvance(text) + margins);
        }
        // The names: at least twenty characters.
        const int want = c == 0 ? std::max(20 * avg, 0) : need;
        if (header->sectionSize(c) < want)
            faults << QStringLiteral("column \"%1\" is %2 px wide for %3 px")
                          .arg(header->model()->headerData(c, Qt::Horizontal).toString())
                          .arg(header->sectionSize(c))
                          .arg(want);
    }
    if (view->viewport()->width() < header->length())
        faults << QStringLiteral("the columns (%1 px) are wider than the view (%2 px)")
                      .arg(header->length())
                      .arg(view->viewport()->width());
    dialog->reject();
    return faults;
}

TEST(FileDialogs, OpenLargeEnoughToShowTheirColumns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        qint64 size;
    } files[] = {{"a.mem", 12}, {"big table of the county systems 2024.mem", 94710}, {"c.csv", 2048}};
    for (const auto& f : files) {
        QFile file(dir.filePath(QLatin1String(f.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(f.size, 'x'));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Scanner memory files")));

    const struct Kind {
        const char* name;
        std::function<void()> open;
    } kinds[] = {
        {"open",
         [&] {
             FileDialogRequest r;
             r.kind = FileDialogRequest::Kind::Open;
             r.title = QStringLiteral("Open");
             r.initial_dir = dir.path();
             r.filter = QStringLiteral("Memory files (*.mem)|*.mem|All files (*.*)|*.*");
             QtUi().file_dialog(r);
         }},
        {"save",
         [&] {
             FileDialogRequest r;
             r.kind = FileDialogRequest::Kind::Save;
             r.title = QStringLiteral("Save As");
             r.initial_dir = dir.path();
             r.filter = QStringLiteral("All files (*.*)|*.*");
             r.adjust_name = [](const QString& name) { return name; };
             QtUi().file_dialog(r);
         }},
        {"folder", [&] { QtUi().pick_folder(QStringLiteral("Folder"), dir.path()); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        QStringList faults{QStringLiteral("the dialog did not open")};
        QTimer::singleShot(0, [&] { faults = cut_columns(); });
        k.open();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

}  // namespace
}  // namespace kyv
