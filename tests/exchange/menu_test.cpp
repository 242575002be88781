// The import, export and print windows reached as the user reaches them: the
// main window's menu items, toolbar buttons and the web catcher panel, with
// the grid committed before and redrawn after.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/mainwindow_fixture.h"
#include "app/webcatcher.h"
#include "editor/gridbank.h"
#include "exchange/csvfile.h"
#include "exchange/exchangecommands.h"
#include "exchange/harvest.h"
#include "exchange/icf.h"
#include "exchange/icfwindow.h"
#include "exchange/memimportwindow.h"
#include "memory/memfile.h"
#include "memory/tables.h"
#include "memory/undocopies.h"
#include "platform/textfile.h"
#include "support/child_process.h"
#include "support/print_devices.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

class ExchangeMenus : public test::MainWindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::become_plain_user_in_child(dir_.path()));
        MainWindowTest::SetUp();
        ASSERT_NE(start(), nullptr);
        w = window.get();
    }
    void TearDown() override {
        if (CsvFile* modeless = advanced_import_window()) delete modeless;
        MainWindowTest::TearDown();
    }
    FlexGrid& grid() { return *w->memtabel; }
    static void click(QDialog& d, const char* name) {
        d.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }

    MemTab* w = nullptr;
};

// Print takes the grid's edits, checked as a save checks them: the printout
// holds what the file will hold.
TEST_F(ExchangeMenus, PrintButtonPrintsWhatTheGridShows) {
    test::ScopedPrintLog printing;
    grid().set_text_matrix(3, 1, QStringLiteral("146.52"));  // typed, not committed
    ui_.expect_modal(QStringLiteral("printie"), [](QDialog& d) {
        click(d, "Command1");
        return d.result();
    });
    QAction* button = w->toolbar_button(2, 1);
    ASSERT_TRUE(button->isEnabled());
    button->trigger();
    EXPECT_EQ(printing.log->sheets(), 2);
    EXPECT_TRUE(printing.log->texts.contains(QStringLiteral("0146.5200")));
    EXPECT_EQ(grid().text_matrix(3, 1), QStringLiteral("0146.5200"));
}

TEST_F(ExchangeMenus, ImportFromAMemoryFileThroughTheMenu) {
    State& s = state();
    s.memdata[0][1][fld::kFreq] = QStringLiteral("0851.0125");
    const QString path = temp_path(QStringLiteral("other.mem"));
    ASSERT_TRUE(write_memfile(path));
    s.memdata[0][1][fld::kFreq] = QStringLiteral("0");
    s.datachanged = 0;
    grid().set_text_matrix(5, 2, QStringLiteral("Typed"));  // typed, not committed

    // A cancelled file choice: nothing shown, still counted as a change.
    ui_.expect_file(std::nullopt);
    choose("imp_ic2");
    EXPECT_EQ(s.datachanged, 1);

    s.datachanged = 0;
    ui_.expect_file(path).expect_modal(QStringLiteral("i2cpart"), [](QDialog& d) {
        auto& win = static_cast<MemImportWindow&>(d);
        win.target_option(0)->click();
        win.ok_button()->click();
        return d.result();
    });
    choose("imp_ic2");
    EXPECT_EQ(s.datachanged, 1);
    EXPECT_EQ(s.undo_available[0], 1);  // the undo copy was kept first
    EXPECT_EQ(grid().text_matrix(1, 1), QStringLiteral("0851.0125"));
    // The import copies the whole file bank: the typed tag reached the table
    // before it and was then replaced with the file's channel 5.
    EXPECT_EQ(grid().text_matrix(5, 2), QString());
    EXPECT_EQ(s.undo_bank[0][5][fld::kTag], QStringLiteral("Typed"));
}

// "Import All banks" replaces banks without a question: each bank it
// replaced keeps what it held as its undo copy, and Undo on that bank brings
// it back. So does a bank "Export To Table" wrote over.
TEST_F(ExchangeMenus, UndoBringsBackEveryBankAnImportReplaced) {
    State& s = state();
    // A memory file and an .icf file whose banks differ from the table's.
    for (int b = 0; b <= 9; ++b)
        s.memdata[b][1][fld::kFreq] = QStringLiteral("0%1.0000").arg(400 + b);
    const QString mem = temp_path(QStringLiteral("other.mem"));
    ASSERT_TRUE(write_memfile(mem));
    const QString icf = temp_path(QStringLiteral("radio.icf"));
    {
        QFile f(icf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("26240001\r\n#Comment=undo\r\n");
        for (int i = 0; i < 401; ++i) f.write("00181001465200000000000000414243444546\r\n");
    }
    const auto import_all = [](QDialog& d) {
        static_cast<BankImportDialog&>(d).import_all_button()->click();
        return d.result();
    };
    const struct {
        const char* command;
        const char* window;
        QString file;
        int banks;  // banks 1.. the import replaces
    } cases[] = {
        {"imp_ic2", "i2cpart", mem, 10},
        {"impadv", "icfpart2", icf, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The table: each bank its own channels, as the grid shows them.
        for (int b = 0; b <= kDummyBank; ++b) {
            for (int slot = 1; slot <= 100; ++slot) {
                s.memdata[b][slot][fld::kFreq] = QStringLiteral("0%1.%2").arg(150 + b).arg(
                    slot, 4, 10, QLatin1Char('0'));
                s.memdata[b][slot][fld::kTag] = QStringLiteral("B%1 C%2").arg(b + 1).arg(slot);
            }
        }
        w->tabbed1->set_tab(0);
        show_bank(grid());
        commit_bank(grid());  // the bank shown as the grid writes it back
        const BankChannels before = bank_channels();
        ui_.expect_file(c.file).expect_modal(QLatin1String(c.window), import_all);
        choose(c.command);
        ASSERT_TRUE(ui_.script_done());
        const BankChannels imported = bank_channels();
        for (int b = 0; b <= kDummyBank; ++b)
            EXPECT_EQ(imported.fields[b] == before.fields[b], b >= c.banks) << "bank " << b + 1;
        for (int b = 0; b < c.banks; ++b) {
            SCOPED_TRACE(b + 1);
            w->tabbed1->set_tab(b);
            choose("tabundo");
            EXPECT_TRUE(bank_channels().fields[b] == before.fields[b]);
            EXPECT_EQ(grid().text_matrix(1, 1), before.fields[b][1][fld::kFreq]);
        }
    }

    // "Export To Table" into bank 4 while bank 1 is shown.
    w->tabbed1->set_tab(0);
    const BankChannels before = bank_channels();
    QGuiApplication::clipboard()->setText(QStringLiteral("154.430 154.445"));
    ui_.expect_modal(QStringLiteral("csvfile"), [](QDialog& d) {
        auto& import = static_cast<CsvFile&>(d);
        import.import_from_clipboard();
        import.move_all_right();
        import.bank_list()->set_list_index(3);
        import.export_to_table();
        import.export_to_table();  // pressed twice: the same again
        return QDialog::Rejected;
    });
    choose("imp_csv");
    EXPECT_EQ(state().memdata[3][1][fld::kFreq], QStringLiteral("0154.4300"));
    w->tabbed1->set_tab(3);
    choose("tabundo");
    EXPECT_TRUE(bank_channels().fields == before.fields);
}

TEST_F(ExchangeMenus, ExportAndImportWindowsFromTheFileMenu) {
    State& s = state();
    ui_.expect_modal(QStringLiteral("expcsvd"), [](QDialog&) { return QDialog::Rejected; })
        .expect_file(std::nullopt)
        .expect_modal(QStringLiteral("csvfile"), [](QDialog&) { return QDialog::Rejected; });
    choose("expcsv");
    choose("impadv");
    choose("imp_csv");
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(s.datachanged, 1);
}

TEST_F(ExchangeMenus, WebCatcherImportKeepsTheGridEdits) {
    State& s = state();
    choose("catch");
    Info2* panel = w->web_catcher();
    ASSERT_NE(panel, nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("<td>154.430</td><td>154.445</td>"));
    grid().set_text_matrix(3, 2, QStringLiteral("Typed"));  // typed, not committed
    panel->command1()->click();
    CsvFile* import = advanced_import_window();
    ASSERT_NE(import, nullptr);
    EXPECT_FALSE(import->isModal());
    EXPECT_EQ(import->found(), (QStringList{"154.430", "154.445"}));

    // The user goes on typing into the grid, then exports into the bank shown.
    grid().set_text_matrix(4, 2, QStringLiteral("Later"));
    import->move_all_right();
    import->export_to_table();
    EXPECT_EQ(grid().text_matrix(1, 1), QStringLiteral("0154.4300"));
    EXPECT_EQ(grid().text_matrix(2, 1), QStringLiteral("0154.4450"));
    EXPECT_EQ(s.memdata[0][3][fld::kTag], QStringLiteral("Typed"));
    EXPECT_EQ(s.memdata[0][4][fld::kTag], QStringLiteral("Later"));
    EXPECT_EQ(s.datachanged, 1);
}

// What a user may pick by mistake in every reader's file dialog: a file the
// user may not read, a folder, a named pipe (which blocks whoever opens it),
// /dev/zero (which never ends), a terminal (which never answers) and a file
// larger than any of the kind. Each gives one message, the reader's own
// words followed by the file and why it could not be read (a file too large
// names the bound instead); nothing hangs, and the tables stay as they
// were. In a process of its own with a time limit, so that a reader that
// waits on the pipe fails instead of holding up the tests; as a plain user
// when the tests run as root (root reads any file).
TEST_F(ExchangeMenus, EveryReaderNamesWhyItCannotReadAFile) {
    const bool root = geteuid() == 0;
    // The files the user may not read, one for each kind of name: the
    // parent's (as root: root's own).
    const QString locked = temp_path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    for (const char* ext : {"mem", "csv", "icf", "txt"}) {
        const QByteArray file =
            QFile::encodeName(locked + QStringLiteral("/locked.") + QString::fromLatin1(ext));
        ASSERT_TRUE(save_file(QFile::decodeName(file), "KYV250 MEM V1.02\r\n"));
        ASSERT_EQ(::chmod(file.constData(), root ? 0600 : 0), 0);
    }
    // The plain user passes through the parent's folder.
    if (root) {
        ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0711), 0);
    }
    const test::ChildResult r =
        test::run_child_test("ExchangeMenus.DISABLED_EveryReaderRefusesWhatItCannotRead",
                             {{"KYV250_TEST_LOCKED", locked.toLocal8Bit()}}, root);
    EXPECT_TRUE(r.passed()) << r.text();
}

TEST_F(ExchangeMenus, DISABLED_EveryReaderRefusesWhatItCannotRead) {
    ASSERT_TRUE(test::in_child());
    State& s = state();
    s.memdata[0][1][fld::kFreq] = QStringLiteral("0146.5200");
    s.memdata[0][1][fld::kTag] = QStringLiteral("KEEP");
    s.trunk_id_table[0][1][0] = QStringLiteral("1234");
    hooks().show_bank();
    hooks().commit_bank();  // as the import commands commit the grid
    const auto memdata = s.memdata;
    const auto trunk_ids = s.trunk_id_table;
    const auto tags = s.bank_tags;

    const int pty = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(pty, 0);
    ASSERT_EQ(grantpt(pty), 0);
    ASSERT_EQ(unlockpt(pty), 0);
    const QString terminal = QString::fromLatin1(ptsname(pty));
    int made = 0;
    // The hostile file of kind `kind` under a name with `ext`, which the
    // commands look for in the chosen name.
    auto hostile = [&](const QString& kind, const QString& ext, qint64 limit) {
        if (kind == QLatin1String("locked"))
            return test::child_value("KYV250_TEST_LOCKED") + QStringLiteral("/locked.") + ext;
        const QString path = temp_path(QStringLiteral("%1%2.%3").arg(kind).arg(++made).arg(ext));
        const QByteArray native = QFile::encodeName(path);
        if (kind == QLatin1String("pipe")) {
            EXPECT_EQ(mkfifo(native.constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            EXPECT_TRUE(QDir().mkpath(path));
        } else if (kind == QLatin1String("zero")) {
            EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QLatin1String("terminal")) {
            EXPECT_TRUE(QFile::link(terminal, path));
        } else {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            EXPECT_TRUE(f.resize(limit + 1));  // sparse: nothing is written
        }
        return path;
    };
    auto close_window = [](QDialog&) { return int(QDialog::Rejected); };
    struct Reader {
        const char* command;
        const char* ext;
        qint64 limit;
        const char* said;    // the reader's own words
        const char* window;  // the import window that opens after the message
    } readers[] = {
        {"tabopen", "mem", kMemfileLimit, "Not a valid file! Line:  / 10 /  Error: 75", nullptr},
        {"open_780file", "mem", kMemfileLimit, "Not a valid file! Line:  /  /  Error: 75", nullptr},
        {"open_special", "csv", kMemfileLimit, "Not a valid file! Line:  /  /  Error: 75", nullptr},
        {"impadv", "icf", kIcfFileLimit, "Not a valid file!", "icfpart2"},
        {"imp_ic2", "mem", kMemfileLimit, "Not a valid file!", "i2cpart"},
        {"imp_trtags", "mem", kMemfileLimit, "Not a valid file!", "trcpart"},
        {"imp_csv", "txt", FrequencyHarvest::kFileSizeLimit, "Not a valid file!", "csvfile"},
    };
    const QString not_a_file = QStringLiteral("It is not a regular file.");
    const struct {
        const char* kind;
        QString why;  // none: too large
    } kinds[] = {
        {"locked", QStringLiteral("Permission denied")},
        {"folder", not_a_file},
        {"pipe", not_a_file},
        {"zero", not_a_file},
        {"terminal", not_a_file},
        {"huge", {}},
    };
    for (const Reader& r : readers) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(r.command) + " " + k.kind);
            const QString path =
                hostile(QString::fromLatin1(k.kind), QString::fromLatin1(r.ext), r.limit);
            const QString said = k.why.isEmpty()
                                     ? too_large_message(path, r.limit)
                                     : QString::fromLatin1(r.said) + QStringLiteral("\r\n") + path +
                                           QStringLiteral("\r\n") + k.why;
            if (QLatin1String(r.command) == QLatin1String("imp_csv")) {
                ui_.expect_modal(QStringLiteral("csvfile"), [&](QDialog& d) {
                    ui_.expect_file(path).expect_message(said);
                    click(d, "Command1");
                    return int(QDialog::Rejected);
                });
            } else {
                ui_.expect_file(path).expect_message(said);
                if (r.window) ui_.expect_modal(QString::fromLatin1(r.window), close_window);
            }
            const auto before = ui_.messages().size();
            // Through its menu item ("Open special" is a hidden one).
            w->action(QString::fromLatin1(r.command))->trigger();
            EXPECT_TRUE(ui_.script_done());
            ASSERT_EQ(ui_.messages().size(), before + 1);
            EXPECT_EQ(ui_.messages().back(), said);
            EXPECT_TRUE(s.memdata == memdata);
            EXPECT_TRUE(s.trunk_id_table == trunk_ids);
            EXPECT_EQ(s.bank_tags, tags);
            // A reader that fails here may hang on the next file.
            if (HasFailure()) break;
        }
        if (HasFailure()) break;
    }
    ::close(pty);
}

}  // namespace
}  // namespace kyv
