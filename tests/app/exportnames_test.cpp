// The Save dialog of every export offers no name holding a pattern: its
// filter carries "*.csv" (or "*.pdf"), its name box starts empty, and a name
// typed without an extension gets the export's, one typed with an extension
// keeps it. Walked over every choice of the CSV export window, the panel's
// CSV files and the print to a file, and once through the real dialog, as
// a user types a name into it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "exchange/csvexport.h"
#include "exchange/expcsvd.h"
#include "memory/tables.h"
#include "panel/runninglog.h"
#include "platform/print.h"
#include "platform/ui.h"
#include "support/fixture.h"
#include "widgets/controls.h"

namespace kyv {
namespace {

class ExportNames : public test::AppTest {
  protected:
    void TearDown() override {
        set_ui(&ui_);
        AppTest::TearDown();
    }
    // The request of the last file dialog, held to the rule.
    void expect_plain_offer(const char* extension) {
        ASSERT_FALSE(ui_.prompts.empty());
        const FileDialogRequest& req = ui_.prompts.back().file;
        EXPECT_EQ(req.kind, FileDialogRequest::Kind::Save);
        EXPECT_FALSE(req.file_name.contains(u'*') || req.file_name.contains(u'?'))
            << req.file_name.toStdString();
        EXPECT_TRUE(req.filter.contains(QStringLiteral("*") + QLatin1String(extension),
                                        Qt::CaseInsensitive))
            << req.filter.toStdString();
    }
};

// A name typed with and without an extension, and the file it gives.
struct TypedName {
    const char* typed;
    const char* file;  // "%e": the export's extension added
};
const TypedName kTypedNames[] = {
    {"trunkids", "trunkids%e"},
    {"trunkids.csv", "trunkids.csv"},
    {"trunkids.txt", "trunkids.txt"},
    {"in.folder/trunkids", "in.folder/trunkids%e"},
};

// One export: runs it with `path` typed into its Save dialog; the file it
// writes then stands at the name the rule gives.
struct ExportRoad {
    const char* name;
    const char* extension;
    std::function<void(test::ScriptedUi&, const QString& path)> run;
};

TEST_F(ExportNames, EveryExportsFileHasTheTypedNameAndItsExtension) {
    state().crlf = QStringLiteral("\r\n");
    std::vector<ExportRoad> exports;
    // Every choice of the CSV export window, as its own option buttons offer
    // them.
    {
        ExpCsvD probe;
        for (OptionButton* o : probe.findChildren<OptionButton*>()) {
            if (o->isHidden() || !o->isEnabled()) continue;
            const QString object = o->objectName();
            exports.push_back(
                {"CSV export", ".CSV", [object](test::ScriptedUi& ui, const QString& path) {
                     ui.expect_file(path);
                     ExpCsvD dialog;
                     auto* option = dialog.findChild<OptionButton*>(object);
                     ASSERT_NE(option, nullptr);
                     option->click();
                     dialog.ok_clicked();
                 }});
        }
        ASSERT_GE(exports.size(), 5u);
    }
    for (const bool in_dialog : {true, false}) {
        exports.push_back({"a CSV file of the panel", ".csv",
                           [in_dialog](test::ScriptedUi& ui, const QString& path) {
                               ui.expect_file(path);
                               const auto name = panel::ask_csv_file_name(in_dialog);
                               ASSERT_TRUE(name.has_value());
                               QFile f(*name);
                               ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                           }});
    }
    exports.push_back({"a print to a file", ".pdf", [](test::ScriptedUi& ui, const QString& path) {
                           QPrinter& printer = system_printer();
                           printer.setOutputFormat(QPrinter::PdfFormat);
                           printer.setOutputFileName({});
                           ui.expect_file(path);
                           Printer p(open_print_device());
                           p.print_at(1, QStringLiteral("x"));
                           p.end_doc();
                       }});

    int n = 0;
    for (const ExportRoad& e : exports) {
        for (const TypedName& t : kTypedNames) {
            SCOPED_TRACE(std::string(e.name) + ", typed " + t.typed);
            const QString folder = temp_path(QStringLiteral("export%1").arg(n++));
            QDir().mkpath(folder + QStringLiteral("/in.folder"));
            const QString typed = folder + u'/' + QLatin1String(t.typed);
            QString file = QLatin1String(t.file);
            file.replace(QStringLiteral("%e"), QLatin1String(e.extension));
            e.run(ui_, typed);
            EXPECT_TRUE(ui_.script_done());
            expect_plain_offer(e.extension);
            EXPECT_TRUE(QFile::exists(folder + u'/' + file))
                << QDir(folder).entryList(QDir::Files).join(u' ').toStdString();
            EXPECT_EQ(QDir(folder).entryList(QDir::Files).size() +
                          QDir(folder + QStringLiteral("/in.folder")).entryList(QDir::Files).size(),
                      1);
        }
    }
}

// The CSV export's own dialog, as a user meets it: the name box is empty,
// "trunkids" typed into it and Enter give the file trunkids.CSV in the
// folder shown, never a name made of a pattern and the typed text.
TEST_F(ExportNames, ANameTypedIntoTheRealDialogIsTheFilesName) {
    QtUi real;
    set_ui(&real);
    const QString folder = temp_path(QStringLiteral("real"));
    QDir().mkpath(folder);
    QString offered;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(folder);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        offered = name->text();
        name->setFocus();
        for (const QChar c : QStringLiteral("trunkids")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(name, &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(name, &enter);
        if (dialog->isVisible()) QMetaObject::invokeMethod(dialog, "accept");
    });
    const QString path = ask_csv_path();
    EXPECT_EQ(offered, QString());
    EXPECT_EQ(QDir::cleanPath(path), QDir::cleanPath(folder + QStringLiteral("/trunkids.CSV")));
}

}  // namespace
}  // namespace kyv
