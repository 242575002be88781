// Typing into the main window's grid and edit box.
#include "editor/editor_fixture.h"
#include "editor/freq_cases.h"
#include "editor/gridbank.h"

namespace kyv {
namespace {

using test::Scanner;

class Typing : public test::EditorWindowTest {
  protected:
    // Types every case of the table for `scanner` into rows of the grid, the
    // way a user enters a frequency, and compares the row's cells.
    void run_cases(Scanner scanner) {
        test::fill_user_plan();
        int row = 1;
        int count = 0;
        for (const test::FreqCase& c : test::freq_cases()) {
            if (c.scanner != scanner) continue;
            ++count;
            SCOPED_TRACE(QStringLiteral("%1 round %2 zero %3 plan %4 vhf_7k5_step %5")
                             .arg(QLatin1String(c.typed))
                             .arg(c.round)
                             .arg(c.zero)
                             .arg(c.bandplan)
                             .arg(c.vhf_7k5_step)
                             .toStdString());
            Settings& s = cfg();
            s.round = static_cast<i16>(c.round);
            s.zero = static_cast<i16>(c.zero);
            s.bandplan = static_cast<i16>(c.bandplan);
            s.vhf_7k5_step = static_cast<i16>(c.vhf_7k5_step);
            ed().set_band_step({});
            set_cell(row, fld::kMode, QStringLiteral("?"));
            set_cell(row, fld::kStep, QStringLiteral("?"));
            click(row, 1);
            type(QLatin1String(c.typed));
            enter();
            EXPECT_EQ(cell(row, fld::kFreq), QLatin1String(c.text));
            EXPECT_EQ(cell(row, fld::kMode), QLatin1String(c.mode));
            EXPECT_EQ(cell(row, fld::kStep), QLatin1String(c.step));
            EXPECT_EQ(sel(), QStringLiteral("%1,1-%1,1").arg(row + 1));
            row = row % 90 + 1;
        }
        EXPECT_GT(count, 0);
    }
};

TEST_F(Typing, FrequenciesOnTheBc250) {
    start_model(0, 0, 0);
    run_cases(Scanner::Bc250);
}

TEST_F(Typing, FrequenciesOnTheBc785) {
    start_model(1, 0, 0);
    run_cases(Scanner::Bc785);
}

TEST_F(Typing, FrequenciesOnTheUbc3300) {
    start_model(0, 1, 1);
    run_cases(Scanner::Ubc3300);
}

TEST_F(Typing, FrequencyKeysBuildTheCellText) {
    start_model(0, 0, 0);
    click(3, 1);
    type(QStringLiteral("146a.5x"));  // letters are refused
    EXPECT_EQ(cell(3, fld::kFreq), QStringLiteral("146.5"));
    key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(cell(3, fld::kFreq), QStringLiteral("146."));
    // Leaving the cell with an arrow key enters the frequency as Enter does;
    // the first character typed into the cell moved to starts its text anew,
    // the next ones add to it.
    key(Qt::Key_Down);
    EXPECT_EQ(cell(3, fld::kFreq), QStringLiteral("0146.0000"));
    set_cell(4, fld::kFreq, QStringLiteral("0147.0000"));
    type(QStringLiteral("15"));
    EXPECT_EQ(cell(4, fld::kFreq), QStringLiteral("15"));
    // Backspace and F2 edit the cell's text in place.
    set_cell(5, fld::kFreq, QStringLiteral("0440.9922"));
    key(Qt::Key_Down);
    key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    type(QStringLiteral("7"));
    EXPECT_EQ(cell(5, fld::kFreq), QStringLiteral("0440.997"));
    set_cell(6, fld::kFreq, QStringLiteral("0147.0000"));
    key(Qt::Key_Down);
    key(Qt::Key_F2);
    type(QStringLiteral("5"));
    EXPECT_EQ(cell(6, fld::kFreq), QStringLiteral("0147.00005"));
    // The 11th character is refused.
    type(QStringLiteral("9"));
    EXPECT_EQ(cell(6, fld::kFreq), QStringLiteral("0147.00005"));
    // A click: the next character replaces the text.
    click(4, 1);
    type(QStringLiteral("9"));
    EXPECT_EQ(cell(4, fld::kFreq), QStringLiteral("9"));
    key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(cell(4, fld::kFreq), QString());
}

TEST_F(Typing, EnterOnAnEmptyFrequencyOnlyMovesDown) {
    start_model(0, 0, 0);
    set_cell(5, fld::kFreq, QStringLiteral("Empty"));
    click(5, 1);
    enter();
    EXPECT_EQ(cell(5, fld::kFreq), QStringLiteral("Empty"));
    EXPECT_EQ(sel(), QStringLiteral("6,1-6,1"));
    enter();
    EXPECT_EQ(cell(6, fld::kFreq), QString());
    EXPECT_EQ(sel(), QStringLiteral("7,1-7,1"));
    // Typing over "Empty" replaces it.
    click(5, 1);
    type(QStringLiteral("150"));
    EXPECT_EQ(cell(5, fld::kFreq), QStringLiteral("150"));
    // Enter on the last row leaves the cursor where it is.
    click(100, 1);
    type(QStringLiteral("150"));
    enter();
    EXPECT_EQ(cell(100, fld::kFreq), QStringLiteral("0150.0000"));
    EXPECT_EQ(sel(), QStringLiteral("100,1-100,1"));
}

// Without a band plan the frequency goes into every selected row; the step
// marks and the default data only into the current row. The cursor goes to
// the row after the selection and is scrolled into view.
TEST_F(Typing, SelectedRowsTakeTheFrequency) {
    start_model(0, 0, 0);
    cfg().zero = 0;
    cfg().bandplan = 0;
    // The default trunk setting On, which the check would not give.
    state().default_field_enabled[0] = 1;
    state().default_field_value[0] = 1;
    grid().set_top_row(1);
    drag(85, 1, 89, 1);
    type(QStringLiteral("146.52"));
    for (int r = 85; r <= 89; ++r) EXPECT_EQ(cell(r, fld::kFreq), QStringLiteral("146.52"));
    enter();
    for (int r = 85; r <= 89; ++r) EXPECT_EQ(cell(r, fld::kFreq), QStringLiteral("0146.5200"));
    EXPECT_EQ(sel(), QStringLiteral("90,1-90,1"));
    // Default data (trunk On, delay "2", beep, lockout, attenuator Off when
    // no defdata.ini exists) in the current row only; the other rows' blank
    // cells get what the table check gives them.
    EXPECT_EQ(cell(85, fld::kTrunk), QStringLiteral("On"));
    EXPECT_EQ(cell(85, fld::kDelay), QStringLiteral("2"));
    EXPECT_EQ(cell(86, fld::kTrunk), QStringLiteral("Off"));
    EXPECT_EQ(cell(86, fld::kDelay), QStringLiteral("2"));

    drag(5, 1, 9, 1);
    type(QStringLiteral("146.00625"));
    enter();
    EXPECT_EQ(cell(9, fld::kFreq), QStringLiteral("0146.0062"));
    EXPECT_EQ(cell(5, fld::kStep), QStringLiteral("6.25"));
    EXPECT_EQ(cell(6, fld::kStep), QStringLiteral("5.0"));
}

// Enter and Tab move the cursor from code; it is scrolled into view.
TEST_F(Typing, TheCursorMovedByCodeIsScrolledIntoView) {
    start_model(0, 0, 0);
    auto on_screen = [this](int row) {
        const int y = grid().rowViewportPosition(row - 1);
        return y >= 0 && y + grid().rowHeight(row - 1) <= grid().viewport()->height();
    };
    grid().set_top_row(1);
    select(97, 1);
    ASSERT_FALSE(on_screen(98));
    type(QStringLiteral("150"));
    enter();
    EXPECT_EQ(sel(), QStringLiteral("98,1-98,1"));
    EXPECT_TRUE(on_screen(98));
    grid().set_top_row(1);
    key(Qt::Key_Tab);
    EXPECT_TRUE(on_screen(98));
}

TEST_F(Typing, EnteredFrequencyReachesTheBankOnCommit) {
    start_model(0, 0, 0);
    click(7, 1);
    type(QStringLiteral("162.55"));
    enter();
    commit_bank(grid());
    EXPECT_EQ(state().memdata[0][7][fld::kFreq], QStringLiteral("0162.5500"));
}

TEST_F(Typing, TagKeys) {
    start_model(0, 0, 0);
    click(2, 2);
    type(QStringLiteral("Fire \"Dept\" 123456"));  // the double quotes are refused
    EXPECT_EQ(cell(2, fld::kTag), QStringLiteral("Fire Dept 123456"));  // 16 characters
    type(QStringLiteral("78"));  // the 17th character is taken, the 18th refused
    EXPECT_EQ(cell(2, fld::kTag), QStringLiteral("Fire Dept 1234567"));
    key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    type(QStringLiteral("9"));
    EXPECT_EQ(cell(2, fld::kTag), QStringLiteral("Fire Dept 1234569"));
    // Enter keeps the 16 characters the scanner keeps, and says so in the
    // help line (no box).
    enter();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_TRUE(w->StatusBar1->panel_text(1).endsWith(
        QStringLiteral("Channel 2, Tag: \"Fire Dept 1234569\" became \"Fire Dept 123456\"")))
        << w->StatusBar1->panel_text(1).toStdString();
    EXPECT_EQ(cell(2, fld::kTag), QStringLiteral("Fire Dept 123456"));
    EXPECT_EQ(sel(), QStringLiteral("3,2-3,2"));
    // The first key typed into a tag moved to replaces it; after F2 (or
    // Backspace) typing adds to it.
    set_cell(3, fld::kTag, QStringLiteral("Police"));
    type(QStringLiteral("Fire"));
    EXPECT_EQ(cell(3, fld::kTag), QStringLiteral("Fire"));
    set_cell(4, fld::kTag, QStringLiteral("Police"));
    click(4, 2);
    key(Qt::Key_F2);
    type(QStringLiteral(" 2"));
    EXPECT_EQ(cell(4, fld::kTag), QStringLiteral("Police 2"));
}

TEST_F(Typing, EnteredTagGoesIntoThePickLists) {
    cfg().easy_tags = 1;
    start_model(0, 0, 0);
    state().cfg.easy_tags = 1;
    click(2, 2);
    type(QStringLiteral("Tower"));
    enter();
    EXPECT_GE(w->textcombo->findText(QStringLiteral("Tower")), 0);
    EXPECT_GE(w->bankcombo[0]->findText(QStringLiteral("Tower")), 0);
}

TEST_F(Typing, LockoutVariantOfATone) {
    start_model(0, 0, 0);
    const int col = col_of(fld::kPlDpl);
    set_cell(4, fld::kPlDpl, QStringLiteral("100.0"));
    set_cell(5, fld::kPlDpl, QStringLiteral("None"));
    select(4, col, 5, col);
    type(QStringLiteral("L"));
    EXPECT_EQ(cell(4, fld::kPlDpl), QStringLiteral("-100.0"));
    EXPECT_EQ(cell(5, fld::kPlDpl), QStringLiteral("None"));  // only the current cell
    type(QStringLiteral("l"));
    EXPECT_EQ(cell(4, fld::kPlDpl), QStringLiteral("100.0"));
    select(5, col);
    type(QStringLiteral("L"));
    EXPECT_EQ(cell(5, fld::kPlDpl), QStringLiteral("None"));
}

// ---- the edit box

TEST_F(Typing, EditBoxTakesAFrequencyTheStandardWay) {
    start_model(0, 1, 1);
    cfg().bandplan = 1;
    cfg().round = 0;
    click(3, 1);
    w->Text1->setText(QString());
    type(QStringLiteral("146.00 625x"), w->Text1);  // the blank and the letter are refused
    EXPECT_EQ(w->Text1->text(), QStringLiteral("146.00625"));
    // Pasted: leading blanks are dropped.
    w->Text1->setText(QStringLiteral("  146.00625"));
    w->Text1->setModified(true);
    enter(w->Text1);
    // The standard way even on the UBC3300: no band defaults, the mark only
    // (the mode is what the check gives a channel without one).
    EXPECT_EQ(cell(3, fld::kFreq), QStringLiteral("0146.0062"));
    EXPECT_EQ(cell(3, fld::kMode), QStringLiteral("FM"));
    EXPECT_EQ(cell(3, fld::kStep), QStringLiteral("6.25"));
    EXPECT_EQ(sel(), QStringLiteral("3,1-3,1"));  // the cursor stays

    cfg().zero = 1;
    w->Text1->setText(QStringLiteral("146.5"));
    w->Text1->setModified(true);
    enter(w->Text1);
    EXPECT_EQ(cell(3, fld::kFreq), QStringLiteral("146.5000"));
    EXPECT_EQ(cell(3, fld::kMode), QStringLiteral("FM"));
    // The box shows what was written, and a second Enter keeps it.
    EXPECT_EQ(w->Text1->text(), QStringLiteral("146.5000"));
    EXPECT_FALSE(w->Text1->isHidden());
    enter(w->Text1);
    EXPECT_EQ(cell(3, fld::kFreq), QStringLiteral("146.5000"));

    // Nothing for a box that reads as 0.
    w->Text1->setText(QStringLiteral("Empty"));
    w->Text1->setModified(true);
    enter(w->Text1);
    EXPECT_EQ(cell(3, fld::kFreq), QStringLiteral("146.5000"));
}

TEST_F(Typing, EditBoxTag) {
    start_model(0, 0, 0);
    drag(2, 2, 4, 2);
    EXPECT_FALSE(w->Text1->isHidden());
    EXPECT_EQ(w->Text1->maxLength(), 17);
    type(QStringLiteral("Air\"port 0123456789ABCDEF"), w->Text1);      // no double quote
    EXPECT_EQ(w->Text1->text(), QStringLiteral("Airport 012345678"));  // 17 characters
    EXPECT_EQ(w->Label1->caption(), QStringLiteral("17"));
    // At 17 characters Backspace still works.
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QApplication::sendEvent(w->Text1, &back);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("Airport 01234567"));
    type(QStringLiteral("9"), w->Text1);
    // Enter keeps 16 characters in every selected cell, and names them in
    // the help line (no box).
    enter(w->Text1);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_TRUE(w->StatusBar1->panel_text(1).endsWith(QStringLiteral(
        "Channels 2, 3, 4, Tag: \"Airport 012345679\" became \"Airport 01234567\"")))
        << w->StatusBar1->panel_text(1).toStdString();
    EXPECT_EQ(w->Text1->text(), QStringLiteral("Airport 01234567"));
    for (int r = 2; r <= 4; ++r) EXPECT_EQ(cell(r, fld::kTag), QStringLiteral("Airport 01234567"));
    EXPECT_EQ(sel(), QStringLiteral("2,2-4,2"));
}

TEST_F(Typing, KeysMarkTheTableChangedInMemoryBanksOnly) {
    start_model(0, 0, 0);
    state().datachanged = 0;
    click(2, 1);
    EXPECT_EQ(state().datachanged, 0);  // selecting a cell changes nothing
    key(Qt::Key_Down);
    EXPECT_EQ(state().datachanged, 1);
    state().datachanged = 0;
    type(QStringLiteral("1"), w->Text1);
    EXPECT_EQ(state().datachanged, 1);

    w->tabbed1->set_tab(10);
    ASSERT_EQ(state().current_bank, 10);
    state().datachanged = 0;
    click(2, 1);
    key(Qt::Key_Down);
    type(QStringLiteral("150"));
    enter();
    type(QStringLiteral("1"), w->Text1);
    double_click(3, col_of(fld::kTrunk));
    EXPECT_EQ(state().datachanged, 0);
    EXPECT_EQ(cell(3, fld::kFreq), QStringLiteral("0150.0000"));
}

}  // namespace
}  // namespace kyv
