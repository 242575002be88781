/*
 * Drives CsvFile, the advanced import window: frequencies harvested from the clipboard or a file
 * fill a found list, moves pass entries to a selected list, and the selected entries are written
 * into a bank from a start channel, or to the clipboard. Writing to the table runs the commit_bank
 * hook first and redraws the bank once. The window is also reached from the menu command as a
 * modal dialog, and from advanced_import_from_clipboard as one modeless window that each call
 * reuses.
 */
#include "exchange/csvfile.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "exchange/exchange_fixture.h"
#include "exchange/exchangecommands.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "widgets/controls.h"

namespace kyv {
namespace {

class AdvancedImport : public test::ExchangeTest {
  protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        // Besides counting, the hook writes a tag into slot 50 of the current bank, as a pending
        // grid edit would; ExportToTable checks that this tag is still there after the export
        // covers slot 50.
        hooks().commit_bank = [this] {
            ++commits;
            // What the grid holds goes into the table.
            state().memdata[state().current_bank][50][fld::kTag] = QStringLiteral("typed");
        };
    }
    void TearDown() override {
        // A modeless window made by advanced_import_from_clipboard outlives the test body;
        // deleting it here means the next test starts without one.
        if (CsvFile* w = advanced_import_window()) delete w;
        AppTest::TearDown();
    }
    static QPushButton* button(QWidget& w, const char* name) {
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static void set_clipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    // Numbers counting up from `from`, each with .500 appended: entries(100, 3) is 100.500,
    // 101.500, 102.500.
    static QStringList entries(int from, int count) {
        QStringList out;
        for (int i = 0; i < count; ++i) out << QStringLiteral("%1.500").arg(from + i);
        return out;
    }
};

TEST_F(AdvancedImport, ClipboardListsAndMoves) {
    state().current_bank = kDummyBank;
    CsvFile w;
    // With the Dummy bank current, the bank list starts on bank 1; the start channel starts at 1.
    EXPECT_EQ(w.bank_list()->currentText(), QStringLiteral("1"));
    EXPECT_EQ(w.start_box()->text(), QStringLiteral("1"));
    set_clipboard(
        QStringLiteral("<td>145.500</td><td>146.000</td>\r\n145.500 F118.1MHz 0.000\r\n"));
    button(w, "Command8")->click();
    EXPECT_EQ(w.found(), (QStringList{"145.500", "146.000", "118.1"}));
    EXPECT_EQ(w.found_count()->text(), QStringLiteral("3"));

    // A move takes the current entry, to the end of the other list.
    ui_.expect_message(QStringLiteral("Select an item from the left list."))
        .expect_message(QStringLiteral("Select an item from the right list."));
    // With no current row, both moves only show the scripted messages.
    w.found_list()->setCurrentRow(-1);
    w.move_right();
    w.move_left();
    w.found_list()->setCurrentRow(1);
    w.move_right();
    w.found_list()->setCurrentRow(0);
    w.move_right();
    // Each move appends, so row 1's entry comes before row 0's.
    EXPECT_EQ(w.selected(), (QStringList{"146.000", "145.500"}));
    EXPECT_EQ(w.selected_count()->text(), QStringLiteral("2"));
    w.selected_list()->setCurrentRow(0);
    w.move_left();
    EXPECT_EQ(w.found(), (QStringList{"118.1", "146.000"}));
    w.move_all_right();
    EXPECT_EQ(w.selected(), (QStringList{"145.500", "118.1", "146.000"}));
    w.move_all_left();
    EXPECT_EQ(w.found(), (QStringList{"145.500", "118.1", "146.000"}));
    // Command4 empties the found list.
    button(w, "Command4")->click();
    EXPECT_EQ(w.found_count()->text(), QStringLiteral("0"));

    // "100 >>" moves the first hundred.
    set_clipboard(entries(100, 150).join(u' '));
    w.import_from_clipboard();
    // Of 100.500..249.500, the first hundred go right, so 200.500 heads what is left.
    w.move_100_right();
    EXPECT_EQ(w.selected().size(), 100);
    EXPECT_EQ(w.found().first(), QStringLiteral("200.500"));
    // A new import empties both lists.
    set_clipboard(QStringLiteral("446.000"));
    w.import_from_clipboard();
    EXPECT_EQ(w.found(), QStringList{"446.000"});
    EXPECT_TRUE(w.selected().isEmpty());
}

TEST_F(AdvancedImport, ExportToTable) {
    State& s = state();
    s.current_bank = 3;
    CsvFile w;
    // The bank list follows the current bank: index 3 shows 4.
    EXPECT_EQ(w.bank_list()->currentText(), QStringLiteral("4"));
    set_clipboard(entries(100, 150).join(u','));
    w.import_from_clipboard();

    // Nothing selected: asked; No stays, and nothing is written.
    ui_.expect_message(
        QStringLiteral("You did not select any frequencies. Close this window anyway?"),
        Answer::No);
    // Command2 writes to the table; with nothing selected it asks first, and No leaves the window
    // and bank 4 as they were.
    button(w, "Command2")->click();
    EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("?"));
    EXPECT_EQ(ui_.prompts.back().icon, Icon::Question);
    EXPECT_EQ(s.memdata[3][1][fld::kFreq], QStringLiteral("Empty"));

    // 150 selected from channel 1: the first 100 fill the bank, in the
    // table's form.
    w.move_all_right();
    // From start channel 1, entries 1..100 fill channels 1..100 in the table's form, 100.500 as
    // 0100.5000; the other 50 are not written.
    button(w, "Command2")->click();
    EXPECT_EQ(s.memdata[3][1][fld::kFreq], QStringLiteral("0100.5000"));
    EXPECT_EQ(s.memdata[3][100][fld::kFreq], QStringLiteral("0199.5000"));
    EXPECT_EQ(s.memdata[3][50][fld::kTag], QStringLiteral("typed"));  // committed first
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(s.datachanged, 1);
    EXPECT_EQ(w.selected().size(), 150);  // the lists stay

    // Five entries from channel 98 into the Dummy bank: 98, 99, 100 only.
    s.datachanged = 0;
    set_clipboard(entries(400, 5).join(u' '));
    w.import_from_clipboard();
    w.move_all_right();
    // List index 10 is the Dummy bank; starting at 98, only channels 98..100 exist, so
    // 400.5..402.5 go in and the last two entries are dropped.
    w.bank_list()->set_list_index(10);
    w.start_box()->setText(QStringLiteral("98"));
    w.export_to_table();
    EXPECT_EQ(s.memdata[kDummyBank][97][fld::kFreq], QStringLiteral("Empty"));
    EXPECT_EQ(s.memdata[kDummyBank][98][fld::kFreq], QStringLiteral("0400.5000"));
    EXPECT_EQ(s.memdata[kDummyBank][100][fld::kFreq], QStringLiteral("0402.5000"));
    EXPECT_EQ(s.datachanged, 0);  // the Dummy bank is not kept in the file

    // The start channel is a whole channel 1..100.
    const struct {
        const char* typed;
        const char* shown;
    } starts[] = {{"250", "100"}, {"0", "1"},   {"-5", "1"},
                  {"abc", "1"},   {"2.5", "2"}, {"3.5", "4"}};
    // Leaving the box clamps it to 1..100, turns text that is no number into 1, and rounds halves
    // to the even channel: 2.5 to 2, 3.5 to 4.
    for (const auto& c : starts) {
        w.start_box()->setText(QString::fromLatin1(c.typed));
        w.start_box_left();
        EXPECT_EQ(w.start_box()->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // A fraction typed and not yet left writes consecutive channels.
    w.bank_list()->set_list_index(0);
    // Not yet left, 1.5 still starts at channel 2: 400.5 in 2 through 404.5 in 6, with channel 1
    // untouched.
    w.start_box()->setText(QStringLiteral("1.5"));
    w.export_to_table();
    EXPECT_EQ(s.memdata[0][1][fld::kFreq], QStringLiteral("Empty"));
    EXPECT_EQ(s.memdata[0][2][fld::kFreq], QStringLiteral("0400.5000"));
    EXPECT_EQ(s.memdata[0][3][fld::kFreq], QStringLiteral("0401.5000"));
    EXPECT_EQ(s.memdata[0][6][fld::kFreq], QStringLiteral("0404.5000"));

    // The channels the import made are whole, as typed ones: the check
    // finds nothing to fill in or change in them.
    for (int slot : {2, 3, 6}) {
        const auto& ch = s.memdata[0][slot];
        // Every field from the trunk on is filled, as for a typed channel.
        for (int f = fld::kTrunk; f < kFieldCount; ++f)
            EXPECT_FALSE(ch[f].trimmed().isEmpty()) << slot << " field " << f;
    }
    for (auto& ch : s.memdata[kDummyBank]) ch[fld::kFreq] = QStringLiteral("0");
    EXPECT_TRUE(check_table().empty());

    // Nothing selected and Yes: the window closes without writing.
    w.move_all_left();
    // Shown first, so isVisible afterwards tells whether Yes closed it.
    w.show();
    ui_.expect_message(QStringLiteral("Close this window anyway?"), Answer::Yes);
    w.export_to_table();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(AdvancedImport, StartBoxKeys) {
    CsvFile w;
    w.start_box()->clear();
    const struct {
        Qt::Key key;
        const char* text;
    } keys[] = {{Qt::Key_1, "1"},     {Qt::Key_A, "a"},     {Qt::Key_Period, "."},
                {Qt::Key_Space, " "}, {Qt::Key_Minus, "-"}, {Qt::Key_Plus, "+"},
                {Qt::Key_Slash, "/"}, {Qt::Key_2, "2"}};
    for (const auto& k : keys) {
        // Each key carries its text, and the box filters it: digits, point, minus and slash stay,
        // while the letter, space and plus are refused.
        QKeyEvent e(QEvent::KeyPress, k.key, Qt::NoModifier, QString::fromLatin1(k.text));
        QApplication::sendEvent(w.start_box(), &e);
    }
    EXPECT_EQ(w.start_box()->text(), QStringLiteral("1.-/2"));
}

TEST_F(AdvancedImport, ExportToClipboardAndFiles) {
    CsvFile w;
    set_clipboard(QStringLiteral("145.500 146.000"));
    w.import_from_clipboard();
    ui_.expect_message(QStringLiteral("You did not select any frequencies."), Answer::No);
    // No at the question leaves the clipboard as it was.
    w.export_to_clipboard();
    EXPECT_EQ(ui_.prompts.back().icon, Icon::Question);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("145.500 146.000"));
    w.move_all_right();
    w.export_to_clipboard();
    // Selected entries go out one per line, each line ending in CRLF.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("145.500\r\n146.000\r\n"));

    const QString path = temp_path(QStringLiteral("page.htm"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<tr><td>460.0250</td><td>Fire</td></tr>\r\n<tr><td>453.1000</td></tr>\r\n");
    f.close();
    ui_.expect_file(std::nullopt).expect_file(path);
    // File prompts are scripted: first a cancelled choice, then the written page.
    w.import_from_file();  // cancelled: the lists stay
    EXPECT_EQ(w.selected().size(), 2);
    w.import_from_file();
    // The page's td cells yield both numbers; a file import empties the selected list, as a
    // clipboard import does.
    EXPECT_EQ(w.found(), (QStringList{"460.0250", "453.1000"}));
    EXPECT_TRUE(w.selected().isEmpty());
    EXPECT_TRUE(ui_.prompts.back().file.filter.startsWith(
        QStringLiteral("Comma Sep. File(*.csv *.txt)|*.csv;*.txt|")));
}

TEST_F(AdvancedImport, MenuCommandAndWebCatcher) {
    // The menu command's modal window is rejected at once.
    ui_.expect_modal(QStringLiteral("csvfile"), [](QDialog&) { return QDialog::Rejected; });
    show_advanced_import();

    // The web catcher's button: a modeless window that imports the clipboard.
    set_clipboard(QStringLiteral("Frequencies: 154.430, 154.445"));
    // The call shows a modeless window, imports the clipboard into it, and commits the grid once.
    CsvFile* w = advanced_import_from_clipboard();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->found(), (QStringList{"154.430", "154.445"}));
    EXPECT_EQ(commits, 1);
    // Pressed again: the same window imports again.
    set_clipboard(QStringLiteral("155.000"));
    // A second call returns the same window, now holding the new clipboard's entries.
    EXPECT_EQ(advanced_import_from_clipboard(), w);
    EXPECT_EQ(w->found(), QStringList{"155.000"});
    // The menu brings the open window forward instead of a second one.
    show_advanced_import();
    EXPECT_EQ(advanced_import_window(), w);
}

}  // namespace
}  // namespace kyv
