#include "trunk/trtags.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <memory>

#include "platform/placement.h"
#include "trunk/editrunk.h"
#include "trunk/listtags.h"
#include "trunk/trunk_fixture.h"
#include "trunk/vervangtrunk.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

using test::type_keys;
void key(QWidget* w, int k, const QString& text, Qt::KeyboardModifiers m = Qt::NoModifier) {
    test::press_key(w, k, text, m);
}

class TrTagsTest : public test::TrunkTest {
  protected:
    void SetUp() override {
        TrunkTest::SetUp();
        state().model = ScannerModel::BC785D;
    }
    std::unique_ptr<TrTags> open() { return std::make_unique<TrTags>(); }
    static QString cell(const TrTags& d, int row, int col) {
        return d.grid1->text_matrix(row, col);
    }
    static void set_cell(TrTags& d, int row, int col, const char* text) {
        d.grid1->set_text_matrix(row, col, QString::fromUtf8(text));
    }
    static void select(TrTags& d, int row, int col, int row_sel, int col_sel) {
        d.grid1->set_row(row);
        d.grid1->set_col(col);
        d.grid1->set_row_sel(row_sel);
        d.grid1->set_col_sel(col_sel);
    }
    auto& entry(int bank, int slot) { return state().trunk_id_table[bank][slot]; }
};

TEST_F(TrTagsTest, TenthEntriesLiveInSlotZeroOfTheirList) {
    entry(0, 0) = {"100", "TENTH", "1", "0", "spare"};
    entry(0, 1) = {"101", "FIRST", "0", "1", ""};
    state().list_tags[0][0] = QStringLiteral("POLICE");
    auto d = open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Trunk Id's:"));
    EXPECT_EQ(cell(*d, 10, 0), QStringLiteral("1-10"));
    EXPECT_EQ(cell(*d, 10, 1), QStringLiteral("100"));
    EXPECT_EQ(cell(*d, 10, 3), QStringLiteral("On"));
    EXPECT_EQ(cell(*d, 10, 4), QStringLiteral(" "));
    EXPECT_EQ(cell(*d, 1, 4), QStringLiteral("On"));
    EXPECT_EQ(cell(*d, 5, 5), QStringLiteral("POLICE"));
    EXPECT_EQ(d->working_copy()[0][10][4], QStringLiteral("spare"));
    EXPECT_EQ(d->grid1->text_matrix(0, 5), QStringLiteral("Scan List Tag"));
    for (int b = 0; b <= 9; ++b) EXPECT_EQ(state().list_tags[b][10], QStringLiteral("Dummy"));
    EXPECT_EQ(state().backup_hold, 1);

    set_cell(*d, 100, 1, "123");
    set_cell(*d, 100, 2, "AB\"CDEFGHIJKLMNOPQRS");
    // A tag longer than a tag keeps is cut, and named.
    ui_.expect_message(QStringLiteral("Bank 1, 10-10: \"AB CDEFGHIJKLMNOPQRS\" became \"AB CDEFGHIJKLMNO\""));
    d->Command4->click();
    EXPECT_TRUE(d->unloaded());
    EXPECT_EQ(state().backup_hold, 0);
    EXPECT_EQ(entry(0, 90)[0], QStringLiteral("123"));
    EXPECT_EQ(entry(0, 90)[1], QStringLiteral("AB CDEFGHIJKLMNO"));
    EXPECT_EQ(entry(0, 90)[2], QStringLiteral("0"));  // empty flags of a shown bank become "0"
    EXPECT_EQ(entry(0, 0)[4], QStringLiteral("spare"));
    EXPECT_EQ(entry(0, 100)[0], QString());
    EXPECT_EQ(state().datachanged, 1);
    EXPECT_EQ(memfile_lines(QStringLiteral("TD90")).value(0),
              QStringLiteral("TD90 ,\"123\",\"AB CDEFGHIJKLMNO\",\"0\",\"0\",\"\""));
}

TEST_F(TrTagsTest, OkCleansTagsOfBanksNeverShownAndCancelKeepsTheTable) {
    entry(6, 35) = {"1", "A \"LONG\" TAG OF TWENTY", "", "", ""};
    entry(6, 36) = {"2", "TAB\tIN TAG", "", "", ""};
    auto d = open();
    ui_.expect_message(QStringLiteral("Bank 7, 4-5: \"A  LONG  TAG OF TWENTY\" became \"A  LONG  TAG OF \""));
    d->Command4->click();
    EXPECT_EQ(entry(6, 35)[1], QStringLiteral("A  LONG  TAG OF "));
    EXPECT_EQ(entry(6, 36)[1], QStringLiteral("TABIN TAG"));
    EXPECT_EQ(entry(6, 35)[2], QString());  // never shown: flags as they were

    const auto before = state().trunk_id_table;
    state().datachanged = 0;
    auto d2 = open();
    set_cell(*d2, 1, 1, "55");
    d2->SSTab1->set_tab(1);
    d2->SSTab1->set_tab(0);
    EXPECT_EQ(cell(*d2, 1, 1), QStringLiteral("55"));
    // The edit is dropped once the user agrees.
    ui_.expect_message(QStringLiteral("not stored"), Answer::Yes);
    d2->Command11->click();
    EXPECT_TRUE(d2->unloaded());
    EXPECT_EQ(state().trunk_id_table, before);
    EXPECT_EQ(state().datachanged, 0);
}

TEST_F(TrTagsTest, OpensOnTheCurrentBankWithItsLegend) {
    state().current_bank = 4;
    state().trunk_type[4] = QStringLiteral("8");
    state().trunk_type[5] = QStringLiteral("0");
    state().bank_tags[4] = QStringLiteral("COUNTY");
    auto d = open();
    EXPECT_EQ(d->SSTab1->tab(), 4);
    EXPECT_EQ(d->shown_tab(), 4);
    EXPECT_EQ(d->SSTab1->tab_caption(4), QStringLiteral("5: COUNTY"));
    EXPECT_EQ(d->Label4->text(), QStringLiteral("LT"));
    d->SSTab1->set_tab(5);
    EXPECT_EQ(d->Label4->text(), QString());
    EXPECT_TRUE(d->Label5_2->text().startsWith(QStringLiteral("AHHUUU")));
    state().trunk_type[6] = QStringLiteral("9");
    d->SSTab1->set_tab(6);
    EXPECT_EQ(d->Label4->text(), QStringLiteral("Edacs"));

    state().current_bank = 10;
    auto d2 = open();
    EXPECT_EQ(d2->shown_tab(), 0);
}

// The scan list tag column has its colour, and the tag column the fixed
// font when "Courier New" is there and the setting asks for it; the grid
// itself holds them, in every cell of the column.
TEST_F(TrTagsTest, ColumnColourAndFontAreTheGrids) {
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed font" : "no fixed font");
        state().font_found = 1;
        cfg().ffont = fixed ? 1 : 0;
        auto d = open();
        FlexGrid& g = *d->grid1;
        EXPECT_EQ(g.col_back_color(5), QColor(0, 128, 128));
        const QModelIndex list_tag = g.model()->index(49, 4);  // row 50, column 5
        EXPECT_EQ(g.model()->data(list_tag, Qt::BackgroundRole).value<QColor>(),
                  QColor(0, 128, 128));
        EXPECT_FALSE(g.model()->data(g.model()->index(49, 1), Qt::BackgroundRole).isValid());
        const QModelIndex tag = g.model()->index(99, 1);  // row 100, column 2
        if (fixed) {
            EXPECT_EQ(g.col_font(2).family(), QStringLiteral("Courier New"));
            EXPECT_EQ(g.model()->data(tag, Qt::FontRole).value<QFont>().family(),
                      QStringLiteral("Courier New"));
        } else {
            EXPECT_FALSE(g.model()->data(tag, Qt::FontRole).isValid());
        }
        EXPECT_FALSE(g.model()->data(g.model()->index(99, 0), Qt::FontRole).isValid());
    }
}

// The bank tabs stand in two rows of five, and bank tags of full length
// keep the window as wide as five of them: never one row of ten that runs
// past the screen.
TEST_F(TrTagsTest, BankTabsStandInTwoRowsOfFive) {
    for (int b = 0; b < 10; ++b) state().bank_tags[b] = QStringLiteral("WWWWWWWWWWWWWWWW");
    auto d = open();
    d->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(d->SSTab1->tab_rows(), 2);
    EXPECT_EQ(d->SSTab1->height(), d->SSTab1->tabs_height());
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(d->SSTab1->tab_rect(k).top(), k < 5 ? 0 : d->SSTab1->tabs_height() / 2) << k;
        EXPECT_EQ(d->SSTab1->shown_caption(k), d->SSTab1->tab_caption(k)) << k;
    }
    EXPECT_LT(d->width(), 7 * d->SSTab1->tab_rect(0).width());
}

// The window keeps one size, whatever trunk system the bank on the tab has
// (the EDACS notation is the longest, and shows whole on two lines), and
// stays in the middle of the screen: opened on any bank, and while the tabs
// are switched through all of them; on both families (the BC250D's grid has
// no Record column, so its notation has less room).
TEST_F(TrTagsTest, OneSizeForEveryBankTypeCentred) {
    for (const ScannerModel model : {ScannerModel::BC785D, ScannerModel::BC250D}) {
        SCOPED_TRACE(model.name().toStdString());
        state().model = model;
        // Bank k has trunk type code k (bank 0 "Unknown").
        for (int b = 0; b < 10; ++b) state().trunk_type[b] = QString::number(b);
        const QRect screen = screen_rect();
        int width = -1, height = -1;
        for (int first = 0; first < 10; ++first) {
            SCOPED_TRACE(first);
            state().current_bank = first;
            auto d = open();
            d->show();
            QCoreApplication::processEvents();
            if (width < 0) {
                width = d->width();
                height = d->height();
            }
            for (int tab = 0; tab < 10; ++tab) {
                SCOPED_TRACE(tab);
                d->SSTab1->set_tab(tab);
                QCoreApplication::processEvents();
                EXPECT_EQ(d->width(), width);
                EXPECT_EQ(d->height(), height);
                // The notation shows whole.
                EXPECT_LE(d->Label5_2->heightForWidth(d->Label5_2->width()), d->Label5_2->height());
                EXPECT_NEAR(d->frameGeometry().center().x(), screen.center().x(), 2);
            }
            d->Command11->click();
        }
    }
}

TEST_F(TrTagsTest, IdsAreNormalisedWhenTheGridIsStored) {
    state().trunk_type[0] = QStringLiteral("5");
    state().trunk_type[1] = QStringLiteral("9");
    auto d = open();
    set_cell(*d, 1, 1, " 12 ");
    set_cell(*d, 2, 1, "\u00e9\u00e9");
    d->SSTab1->set_tab(1);
    EXPECT_EQ(d->working_copy()[0][1][0], QStringLiteral("000012"));
    EXPECT_EQ(d->working_copy()[0][2][0], QStringLiteral("\u00e9\u00e9"));
    set_cell(*d, 1, 1, " 12 ");
    d->Command4->click();
    EXPECT_EQ(entry(1, 1)[0], QStringLiteral("12"));
}

TEST_F(TrTagsTest, TypingIntoTheGrid) {
    state().trunk_type[0] = QStringLiteral("1");
    state().trunk_type[1] = QStringLiteral("2");
    state().trunk_type[2] = QStringLiteral("0");
    auto d = open();
    QWidget* g = d->grid1;
    select(*d, 1, 1, 1, 1);
    // Motorola Type 2: digits and "i", no "-", no other letter, with a sound
    // for each key refused.
    type_keys(g, QStringLiteral("12-a/I3"));
    EXPECT_EQ(cell(*d, 1, 1), QStringLiteral("12I3"));
    EXPECT_EQ(ui_.beeps, 3);
    type_keys(g, QStringLiteral("45678"));
    // Six at most: the seventh character is refused, with a sound.
    EXPECT_EQ(cell(*d, 1, 1), QStringLiteral("12I345"));
    EXPECT_EQ(ui_.beeps, 6);
    key(g, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(cell(*d, 1, 1), QStringLiteral("12I34"));
    // Enter brings a typed ID into its notation; an ID nobody typed stays.
    set_cell(*d, 1, 1, "");
    type_keys(g, QStringLiteral("42"));
    set_cell(*d, 2, 1, "43");
    key(g, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(cell(*d, 1, 1), QStringLiteral("000042"));
    EXPECT_EQ(d->grid1->row(), 2);
    EXPECT_EQ(d->Text4->text(), QStringLiteral("43"));
    key(g, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(cell(*d, 2, 1), QStringLiteral("43"));
    EXPECT_EQ(d->grid1->row(), 3);

    d->SSTab1->set_tab(1);
    select(*d, 1, 1, 1, 1);
    type_keys(g, QStringLiteral("123-45"));
    EXPECT_EQ(cell(*d, 1, 1), QStringLiteral("123-45"));

    // Tags: fill mode over the selected block; the first character starts
    // new text, the next ones add to it.
    for (int r = 3; r <= 7; ++r) set_cell(*d, r, 2, "FD");
    select(*d, 3, 2, 7, 2);
    type_keys(g, QStringLiteral("X,\"Y"));
    for (int r = 3; r <= 7; ++r) EXPECT_EQ(cell(*d, r, 2), QStringLiteral("XY")) << r;
    key(g, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(d->grid1->row(), 4);
    // F2 edits the tag in place.
    key(g, Qt::Key_F2, QString());
    type_keys(g, QStringLiteral("Z"));
    EXPECT_EQ(cell(*d, 4, 2), QStringLiteral("XYZ"));

    // Enter at row 100 normalises and stays; columns 3..5 take no typing.
    d->SSTab1->set_tab(2);
    select(*d, 100, 1, 100, 1);
    set_cell(*d, 100, 1, " 7 ");
    key(g, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(d->grid1->row(), 100);
    EXPECT_EQ(cell(*d, 100, 1), QStringLiteral(" 7 "));
    select(*d, 5, 5, 5, 5);
    type_keys(g, QStringLiteral("Z"));
    EXPECT_EQ(cell(*d, 5, 5), QString());
}

TEST_F(TrTagsTest, TabKeysWalkTheColumns) {
    auto d = open();
    QWidget* g = d->grid1;
    select(*d, 4, 5, 6, 5);
    key(g, Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_EQ(d->grid1->col(), 1);
    EXPECT_EQ(d->grid1->row_sel(), 6);
    key(g, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    EXPECT_EQ(d->grid1->col(), 5);
    key(g, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    EXPECT_EQ(d->grid1->col(), 4);
}

// From the grid Ctrl+Tab reaches the buttons below it; an ID typed in the
// grid is stored by Ok pressed from the keyboard.
TEST_F(TrTagsTest, CtrlTabLeavesTheGridForTheButtons) {
    auto d = open();
    d->show();
    QApplication::setActiveWindow(d.get());
    QWidget* g = d->grid1;
    select(*d, 2, 1, 2, 1);
    g->setFocus();
    type_keys(g, QStringLiteral("123"));
    key(g, Qt::Key_Backtab, QString(), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), d->SSTab1);
    g->setFocus();
    key(g, Qt::Key_Tab, QStringLiteral("\t"), Qt::ControlModifier);
    EXPECT_EQ(d->grid1->col(), 1);
    QStringList reached;
    for (int i = 0; i < 4 && QApplication::focusWidget() != d->Command4; ++i) {
        reached << QApplication::focusWidget()->objectName();
        key(QApplication::focusWidget(), Qt::Key_Tab, QStringLiteral("\t"));
    }
    EXPECT_EQ(reached, QStringList({QStringLiteral("Command1"), QStringLiteral("Command11")}));
    ASSERT_EQ(QApplication::focusWidget(), d->Command4);
    key(d->Command4, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(entry(0, 2)[0], QStringLiteral("123"));
}

TEST_F(TrTagsTest, MarksByDoubleClickAndTheEntryBoxes) {
    state().trunk_type[0] = QStringLiteral("5");
    auto d = open();
    select(*d, 3, 4, 3, 4);
    d->grid1->on_dbl_click();
    EXPECT_EQ(cell(*d, 3, 4), QStringLiteral("On"));
    EXPECT_TRUE(d->Check1[1]->isChecked());
    d->grid1->on_dbl_click();
    EXPECT_EQ(cell(*d, 3, 4), QStringLiteral(" "));
    EXPECT_FALSE(d->Check1[1]->isChecked());
    // The Record box writes the current row.
    d->Check1[0]->setChecked(true);
    EXPECT_EQ(cell(*d, 3, 3), QStringLiteral("On"));

    // Whole column: every cell "Off", then row 1 "On", then all "On".
    set_cell(*d, 1, 4, "On");
    set_cell(*d, 2, 4, "On");
    select(*d, 1, 4, 100, 4);
    d->grid1->on_dbl_click();
    for (int r : {1, 2, 50, 100}) EXPECT_EQ(cell(*d, r, 4), QStringLiteral("Off")) << r;
    d->grid1->on_dbl_click();
    EXPECT_EQ(cell(*d, 1, 4), QStringLiteral("On"));
    EXPECT_EQ(cell(*d, 2, 4), QStringLiteral("Off"));
    d->grid1->on_dbl_click();
    for (int r : {1, 2, 50, 100}) EXPECT_EQ(cell(*d, r, 4), QStringLiteral("On")) << r;

    // ID box: Enter writes the normalised ID into column 1 of the row.
    select(*d, 7, 2, 7, 2);
    d->Text4->clear();
    type_keys(d->Text4, QStringLiteral("12"));
    key(d->Text4, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(cell(*d, 7, 1), QStringLiteral("000012"));
    EXPECT_EQ(d->grid1->row(), 7);
    // A Motorola Type 2 ID has six characters and no "-" nor letter but "i".
    const int beeps = ui_.beeps;
    type_keys(d->Text4, QStringLiteral("-x9"));
    EXPECT_EQ(d->Text4->text(), QStringLiteral("000012"));
    EXPECT_EQ(ui_.beeps, beeps + 3);
    // Tag box: 16 characters typed, the rest refused with a beep.
    d->Text5->clear();
    const int tag_beeps = ui_.beeps;
    type_keys(d->Text5, QStringLiteral("ABCDEFGHIJ,\"KLMNOPQRS"));
    EXPECT_EQ(d->Label6->text(), QStringLiteral("16"));
    EXPECT_EQ(ui_.beeps, tag_beeps + 5);
    key(d->Text5, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(cell(*d, 7, 2), QStringLiteral("ABCDEFGHIJKLMNOP"));
}

// The entry boxes show the entry under the cursor; Enter in one takes only
// what the user typed or changed there. On the shown entry's own text it
// changes nothing: an ID kept in another notation and a tag longer than the
// grid takes stay as stored.
TEST_F(TrTagsTest, EnterInAnEntryBoxTakesOnlyWhatWasTyped) {
    state().trunk_type[0] = QStringLiteral("1");  // Motorola: IDs of six digits
    entry(0, 7) = {"12", "SEVENTEEN LETTERS", "0", "0", ""};
    auto d = open();
    select(*d, 7, 2, 7, 2);
    ASSERT_EQ(d->Text4->text(), QStringLiteral("12"));
    key(d->Text4, Qt::Key_Return, QStringLiteral("\r"));
    key(d->Text5, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(cell(*d, 7, 1), QStringLiteral("12"));
    EXPECT_EQ(cell(*d, 7, 2), QStringLiteral("SEVENTEEN LETTERS"));
    EXPECT_FALSE(d->has_unstored && d->has_unstored());
    // Typed, the ID is taken in its notation.
    d->Text4->clear();
    type_keys(d->Text4, QStringLiteral("12"));
    key(d->Text4, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(cell(*d, 7, 1), QStringLiteral("000012"));
}

TEST_F(TrTagsTest, ColumnFillNeedsTheRecordFamily) {
    state().model = ScannerModel::BC250D;
    auto d = open();
    EXPECT_EQ(d->grid1->col_width(3), 0);
    EXPECT_FALSE(own_visible(d->Check1[0]));
    select(*d, 1, 4, 100, 4);
    d->grid1->on_dbl_click();
    EXPECT_EQ(cell(*d, 1, 4), QStringLiteral("On"));
    EXPECT_EQ(cell(*d, 2, 4), QStringLiteral(" "));
    d->grid1->on_dbl_click();
    EXPECT_EQ(cell(*d, 1, 4), QStringLiteral(" "));
    EXPECT_EQ(cell(*d, 2, 4), QStringLiteral(" "));
    // An empty cell stays as it is.
    set_cell(*d, 1, 4, "");
    d->grid1->on_dbl_click();
    EXPECT_EQ(cell(*d, 1, 4), QString());
}

TEST_F(TrTagsTest, ClipboardCopyCutAndPaste) {
    auto d = open();
    QClipboard* clip = QApplication::clipboard();
    set_cell(*d, 3, 1, "100");
    set_cell(*d, 3, 2, "POLICE");
    set_cell(*d, 4, 1, "200");
    set_cell(*d, 4, 2, "FIRE");
    select(*d, 3, 1, 4, 2);
    key(d->grid1, Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
    EXPECT_EQ(clip->text(), QStringLiteral("100\tPOLICE\r\n200\tFIRE"));
    EXPECT_EQ(cell(*d, 3, 1), QStringLiteral("100"));

    // A single empty cell leaves the clipboard; Cut still clears the cell.
    select(*d, 50, 2, 50, 2);
    d->copy_to_clipboard();
    EXPECT_EQ(clip->text(), QStringLiteral("100\tPOLICE\r\n200\tFIRE"));
    select(*d, 4, 2, 4, 2);
    d->cut_to_clipboard();
    EXPECT_EQ(clip->text(), QStringLiteral("FIRE"));
    EXPECT_EQ(cell(*d, 4, 2), QString());

    // A character a tag cannot hold refuses the whole paste, naming it.
    clip->setText(QStringLiteral("1\tA\u00e9\r\n2\tB\r\n3\tC\r\n"));
    select(*d, 99, 1, 99, 1);
    ui_.expect_message(QStringLiteral("10-9 Tag: \"A\u00e9\""));
    key(d->grid1, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(cell(*d, 99, 1), QString());
    // Paste at row 99 clamps at row 100.
    clip->setText(QStringLiteral("1\tA\r\n2\tB\r\n3\tC\r\n"));
    key(d->grid1, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(cell(*d, 99, 1), QStringLiteral("1"));
    EXPECT_EQ(cell(*d, 99, 2), QStringLiteral("A"));
    EXPECT_EQ(cell(*d, 100, 2), QStringLiteral("B"));
    EXPECT_EQ(d->grid1->row_sel(), 100);
    EXPECT_EQ(state().line_buffer, QStringLiteral("1\tA\r2\tB\r3\tC\r"));

    // Three cells a line at column 4: the block ends at column 4.
    clip->setText(QStringLiteral("On\tx\ty"));
    select(*d, 20, 4, 20, 4);
    d->paste_from_clipboard();
    EXPECT_EQ(cell(*d, 20, 4), QStringLiteral("On"));
    EXPECT_EQ(cell(*d, 20, 5), QString());
    // Two cells: columns 4 and 5 (the tag of the row's scan list).
    clip->setText(QStringLiteral("On\tNEW"));
    d->paste_from_clipboard();
    EXPECT_EQ(cell(*d, 20, 5), QStringLiteral("NEW"));
    EXPECT_EQ(state().list_tags[0][1], QStringLiteral("NEW"));

    // Delete leaves column 5 alone when it is current; Ctrl+X clears.
    select(*d, 20, 5, 20, 5);
    d->delete_selection();
    EXPECT_EQ(cell(*d, 20, 5), QStringLiteral("NEW"));
    select(*d, 3, 1, 3, 2);
    key(d->grid1, Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier);
    EXPECT_EQ(cell(*d, 3, 1), QString());
    EXPECT_EQ(clip->text(), QStringLiteral("100\tPOLICE"));
}

TEST_F(TrTagsTest, LineCommands) {
    auto d = open();
    for (int r = 1; r <= 100; ++r) set_cell(*d, r, 1, QByteArray::number(r).constData());
    select(*d, 10, 1, 10, 1);
    d->insert_line();
    EXPECT_EQ(cell(*d, 10, 1), QString());
    EXPECT_EQ(cell(*d, 11, 1), QStringLiteral("10"));
    EXPECT_EQ(cell(*d, 100, 1), QStringLiteral("99"));
    d->remove_line();
    EXPECT_EQ(cell(*d, 10, 1), QStringLiteral("10"));
    EXPECT_EQ(cell(*d, 99, 1), QStringLiteral("99"));
    EXPECT_EQ(cell(*d, 100, 1), QString());

    d->move_line_down();
    EXPECT_EQ(cell(*d, 10, 1), QStringLiteral("11"));
    EXPECT_EQ(cell(*d, 11, 1), QStringLiteral("10"));
    EXPECT_EQ(d->grid1->row(), 11);
    EXPECT_EQ(d->grid1->col_sel(), 4);
    d->move_line_up();
    EXPECT_EQ(cell(*d, 10, 1), QStringLiteral("10"));
    EXPECT_EQ(d->grid1->row(), 10);

    select(*d, 5, 1, 6, 1);
    d->move_line_down();
    EXPECT_EQ(ui_.beeps, 0);
    d->move_line_up();
    EXPECT_EQ(ui_.beeps, 1);
    d->insert_line();
    EXPECT_EQ(cell(*d, 5, 1), QStringLiteral("5"));
    select(*d, 1, 1, 1, 1);
    d->move_line_up();
    EXPECT_EQ(ui_.beeps, 2);
    select(*d, 100, 1, 100, 1);
    d->move_line_down();
    EXPECT_EQ(ui_.beeps, 3);

    set_cell(*d, 1, 2, " AB ");
    set_cell(*d, 2, 2, "ABCDEFGHIJKLMNOPQRST");
    d->centre_tags();
    EXPECT_EQ(cell(*d, 1, 2), QStringLiteral("       AB"));
    EXPECT_EQ(cell(*d, 2, 2), QStringLiteral("ABCDEFGHIJKLMNOP"));
    d->align_left();
    EXPECT_EQ(cell(*d, 1, 2), QStringLiteral("AB"));
}

TEST_F(TrTagsTest, SortsAndTheirUndo) {
    state().list_tags[0][5] = QStringLiteral("LIST6");
    auto d = open();
    EXPECT_FALSE(d->Command10->isEnabled());
    set_cell(*d, 1, 1, "30");
    set_cell(*d, 2, 1, "0");
    set_cell(*d, 3, 1, "20");
    set_cell(*d, 3, 4, "On");
    set_cell(*d, 55, 1, "10");
    set_cell(*d, 55, 2, "TEN");
    set_cell(*d, 60, 2, "NO ID");
    d->sort_lines(IdSort::IdAscending);
    EXPECT_TRUE(d->Command10->isEnabled());
    EXPECT_EQ(QStringList({cell(*d, 1, 1), cell(*d, 2, 1), cell(*d, 3, 1), cell(*d, 4, 1)}),
              QStringList({"0", "10", "20", "30"}));
    EXPECT_EQ(cell(*d, 2, 2), QStringLiteral("TEN"));
    EXPECT_EQ(cell(*d, 3, 4), QStringLiteral("On"));
    EXPECT_EQ(cell(*d, 60, 2), QStringLiteral("NO ID"));  // lines without ID keep their order
    EXPECT_EQ(cell(*d, 55, 5), QStringLiteral("LIST6"));

    d->sort_lines(IdSort::IdDescending);
    EXPECT_EQ(cell(*d, 1, 1), QStringLiteral("30"));
    EXPECT_EQ(cell(*d, 4, 1), QStringLiteral("0"));
    d->sort_lines(IdSort::TagAscending);
    EXPECT_EQ(cell(*d, 4, 2), QStringLiteral("TEN"));
    d->sort_lines(IdSort::TagDescending);
    EXPECT_EQ(cell(*d, 1, 2), QStringLiteral("TEN"));

    set_cell(*d, 2, 2, "EDIT");
    d->Command10->click();
    EXPECT_EQ(cell(*d, 4, 2), QStringLiteral("TEN"));
    EXPECT_EQ(cell(*d, 2, 2), QString());
    d->Command10->click();
    EXPECT_EQ(cell(*d, 4, 2), QStringLiteral("TEN"));

    d->SSTab1->set_tab(1);
    d->SSTab1->set_tab(0);
    EXPECT_FALSE(d->Command10->isEnabled());
}

TEST_F(TrTagsTest, ReplaceWindowWorksOnTheTagColumn) {
    auto d = open();
    set_cell(*d, 1, 2, "POLICE 1");
    set_cell(*d, 2, 2, "FIRE FIRE");
    select(*d, 50, 1, 50, 1);
    ui_.expect_modal(QStringLiteral("vervangtrunk"), [](QDialog& w) {
        auto& r = static_cast<VervangTrunk&>(w);
        r.Text1->setText(QStringLiteral("POL"));
        r.Text2->setText(QStringLiteral("SHERIFF"));
        r.Command1->click();
        r.Text1->setText(QStringLiteral("FIRE"));
        r.Text2->setText(QStringLiteral("EMS"));
        r.Command1->click();
        r.Command1->click();
        r.Command2->click();
        return 0;
    });
    d->replace_clicked();
    EXPECT_EQ(cell(*d, 1, 2), QStringLiteral("SHERIFFICE 1"));
    EXPECT_EQ(cell(*d, 2, 2), QStringLiteral("EMS EMS"));
}

TEST_F(TrTagsTest, IdCopyWindowFindsTheEditsAndItsChangesShowAtOnce) {
    state().current_bank = 2;
    auto d = open();
    set_cell(*d, 1, 1, "111");
    ui_.expect_modal(QStringLiteral("editrunk"), [this](QDialog& w) {
        EXPECT_EQ(entry(2, 1)[0], QStringLiteral("111"));
        auto& e = static_cast<EditTrunk&>(w);
        e.Option3D1[1]->set_value(true);
        e.Combo1[0]->set_list_index(1);
        e.Combo1[1]->set_list_index(0);  // the tenth entry of list 1
        e.Command3->click();
        return 1;
    });
    d->Command1->click();
    EXPECT_EQ(cell(*d, 10, 1), QStringLiteral("111"));
    EXPECT_EQ(cell(*d, 1, 1), QString());
    set_cell(*d, 2, 1, "222");
    ui_.expect_message(QStringLiteral("not stored"), Answer::Yes);
    d->Command11->click();
    EXPECT_EQ(entry(2, 0)[0], QStringLiteral("111"));
    EXPECT_EQ(entry(2, 2)[0], QString());
}

TEST_F(TrTagsTest, ScanListTagsEditedFromTheEditorStay) {
    state().current_bank = 1;
    auto d = open();
    set_cell(*d, 1, 1, "5");
    ui_.expect_modal(QStringLiteral("listtags"), [](QDialog& w) {
        EXPECT_EQ(listtags_bank(), 1);
        auto& l = static_cast<ListTags&>(w);
        l.Command6->click();
        l.Command1->click();
        return 1;
    });
    select(*d, 3, 5, 3, 5);
    d->grid1->on_dbl_click();  // double-click on a list tag
    EXPECT_EQ(cell(*d, 3, 5), QStringLiteral("Bank 2 List 1"));
    EXPECT_EQ(cell(*d, 1, 1), QStringLiteral("5"));  // the grid is not reloaded from the table
    ui_.expect_message(QStringLiteral("not stored"), Answer::Yes);
    d->Command11->click();
    EXPECT_EQ(state().list_tags[1][0], QStringLiteral("Bank 2 List 1"));
    EXPECT_EQ(entry(1, 1)[0], QString());
}

TEST_F(TrTagsTest, BankWindowHandOff) {
    auto d0 = open();
    EXPECT_FALSE(d0->Command2->isEnabled());
    BankManagerTicks ticks;
    QString mode;
    hooks().make_bank_manager = [&](const BankManagerTicks& t) -> std::unique_ptr<QDialog> {
        ticks = t;
        mode = state().manager_mode;
        auto w = std::make_unique<QDialog>();
        w->setObjectName(QStringLiteral("editmenu"));
        return w;
    };
    auto d = open();
    EXPECT_TRUE(d->Command2->isEnabled());
    set_cell(*d, 4, 1, "44");
    ui_.expect_modal(QStringLiteral("editmenu"), [this](QDialog&) {
        EXPECT_EQ(entry(0, 4)[0], QStringLiteral("44"));
        entry(0, 5)[0] = QStringLiteral("55");
        return 1;
    });
    d->Command2->click();
    EXPECT_EQ(mode, QStringLiteral("Memory Manager1"));
    EXPECT_TRUE(ticks.trunk_ids);
    EXPECT_FALSE(ticks.trunk_settings);
    EXPECT_EQ(state().manager_mode, QStringLiteral("Memory Manager"));
    EXPECT_EQ(cell(*d, 5, 1), QStringLiteral("55"));
}

TEST_F(TrTagsTest, IdListCommandShowsTheEditorModally) {
    ui_.expect_modal(QStringLiteral("trtags"), [](QDialog& w) {
        auto& d = static_cast<TrTags&>(w);
        d.grid1->set_text_matrix(10, 1, QStringLiteral("9"));
        d.Command4->click();
        return 1;
    });
    idlist_command();
    EXPECT_EQ(state().trunk_id_table[0][0][0], QStringLiteral("9"));
    EXPECT_EQ(state().backup_hold, 0);
}

// The ID editor and the two windows it opens stand in the middle of the
// screen, not over the window they were opened from.
TEST_F(TrTagsTest, EditorAndItsWindowsOpenCentredOnTheScreen) {
    QWidget owner;
    const QRect screen = screen_rect();
    owner.setGeometry(screen.x(), screen.y(), screen.width() / 3, screen.height() / 3);
    owner.show();
    QStringList seen;
    const auto centred = [&seen, screen](QDialog& w) {
        w.show();
        QApplication::processEvents();
        const QRect r = w.frameGeometry();
        EXPECT_NEAR(r.center().x(), screen.center().x(), 2) << w.objectName().toStdString();
        EXPECT_NEAR(r.center().y(), screen.center().y(), 2) << w.objectName().toStdString();
        seen << w.objectName();
    };
    ui_.expect_modal(QStringLiteral("trtags"), [&](QDialog& w) {
        centred(w);
        auto& d = static_cast<TrTags&>(w);
        for (const char* name : {"editrunk", "listtags"}) {
            ui_.expect_modal(QLatin1String(name), [&](QDialog& child) {
                centred(child);
                return 0;
            });
        }
        d.Command1->click();
        d.Command3->click();
        return 0;
    });
    idlist_command(&owner);
    EXPECT_EQ(seen, QStringList({"trtags", "editrunk", "listtags"}));
    EXPECT_TRUE(ui_.script_done());
}

}  // namespace
}  // namespace kyv
