// The grid's keys, double-click and toggles in the main window.
#include "editor/editor_fixture.h"

namespace kyv {
namespace {

// Fixture for the keys tests: each test starts with a window opened by start_model(0, 0, 0); a
// test that needs the other family drops this window and starts a new one, as
// RecordColumnOfTheBc785Family does.
class Keys : public test::EditorWindowTest {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        start_model(0, 0, 0);
    }
    // Cells `first`..`last` of a column, joined by "|".
    QString column(int field_code, int first, int last) {
        QStringList out;
        for (int r = first; r <= last; ++r) out << cell(r, field_code);
        return out.join(u'|');
    }
    void fill_column(int field_code, int first, int last, const QString& text) {
        for (int r = first; r <= last; ++r) set_cell(r, field_code, text);
    }
    // Adds KeypadModifier so the grid sees the numeric keypad's key. The text is "+" for Key_Plus
    // and "-" for any other key, so this helper is meant only for plus and minus.
    void keypad(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        key(k, mods | Qt::KeypadModifier,
            k == Qt::Key_Plus ? QStringLiteral("+") : QStringLiteral("-"));
    }
};

// Tab goes to the column after the selection's right edge, not after the cursor. A selection of
// row 3, columns 2 to 4, ends as the single cell 3,5 ("row,col-row,col").
TEST_F(Keys, TabMovesToTheColumnAfterTheSelectionAndWraps) {
    select(3, 2, 3, 4);
    key(Qt::Key_Tab);
    EXPECT_EQ(sel(), QStringLiteral("3,5-3,5"));
    EXPECT_FALSE(w->frame3d3->isHidden());  // the edit bar follows: Beep Alert buttons
    // From the last data column to the first and back.
    const int last = state().grid_cols;
    select(3, last);
    key(Qt::Key_Tab);
    EXPECT_EQ(sel(), QStringLiteral("3,1-3,1"));
    EXPECT_FALSE(w->Text1->isHidden());
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(sel(), QStringLiteral("3,%1-3,%1").arg(last));
    // A selection drawn from column 4 back to 2 still counts 2 as its left edge, so Backtab lands
    // on column 1.
    select(3, 4, 3, 2);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(sel(), QStringLiteral("3,1-3,1"));
}

// With Ctrl held, Tab and Backtab move the focus out of the grid, to Text1 and to tabbed1. The
// grid's selection is checked to stay at 3,2.
TEST_F(Keys, CtrlTabLeavesTheGridForTheNextAndThePreviousControl) {
    w->show();
    QApplication::setActiveWindow(w);
    select(3, 2);
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        QWidget* to;
    } cases[] = {
        {Qt::Key_Tab, Qt::ControlModifier, w->Text1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, w->tabbed1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to->objectName().toStdString());
        // The focus goes back into the grid before each case, because the case before it moved the
        // focus away.
        grid().setFocus();
        ASSERT_EQ(QApplication::focusWidget(), &grid());
        key(c.key, c.mods);
        EXPECT_EQ(QApplication::focusWidget(), c.to);
        EXPECT_EQ(sel(), QStringLiteral("3,2-3,2"));
    }
}

TEST_F(Keys, CtrlDAndCtrlUShiftTheChannelInTheGridOnly) {
    // Fill Down as its command will be bound.
    int fill_downs = 0;
    QAction* fill_down = w->action(QStringLiteral("menu_fd"));
    fill_down->setEnabled(true);
    QObject::connect(fill_down, &QAction::triggered, [&fill_downs] { ++fill_downs; });
    // Rows 4 to 6 get 0154.0000 to 0156.0000 and tags T4 to T6. After a shift, row 5's channel can
    // then be found where it went, and the tag of the swapped row can be found in row 5.
    for (int r = 4; r <= 6; ++r) {
        set_cell(r, fld::kFreq, QStringLiteral("0%1.0000").arg(150 + r));
        set_cell(r, fld::kTag, QStringLiteral("T%1").arg(r));
    }
    struct Case {
        int shiftdir;
        int key;
        int to_row;
    } cases[] = {
        {0, Qt::Key_D, 4},  // Shift Channel Down: towards channel 1
        {0, Qt::Key_U, 6},
        {1, Qt::Key_D, 6},
        {1, Qt::Key_U, 4},
    };
    // shiftdir decides which key goes which way. With 0, Ctrl+D moves row 5's channel to row 4 and
    // Ctrl+U moves it to row 6; with 1 the two keys swap. The cursor follows the channel to column
    // 1 of its new row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shiftdir * 100 + c.key);
        cfg().shiftdir = static_cast<i16>(c.shiftdir);
        select(5, 2);
        // The text is the letter's control character: Key_D minus Key_A plus 1 gives 4.
        key(c.key, Qt::ControlModifier, QString(QChar(c.key - Qt::Key_A + 1)));
        EXPECT_EQ(cell(c.to_row, fld::kFreq), QStringLiteral("0155.0000"));
        EXPECT_EQ(cell(c.to_row, fld::kTag), QStringLiteral("T5"));
        EXPECT_EQ(cell(5, fld::kTag), QStringLiteral("T%1").arg(c.to_row));
        EXPECT_EQ(sel(), QStringLiteral("%1,1-%1,1").arg(c.to_row));
        // Back again for the next case.
        select(c.to_row, 1);
        // The opposite key, pressed from the new row, brings the channel back, so each case starts
        // from T4, T5, T6.
        key(c.key == Qt::Key_D ? Qt::Key_U : Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(cell(5, fld::kTag), QStringLiteral("T5"));
    }
    // None of the Ctrl+D presses made in the grid reached Fill Down.
    EXPECT_EQ(fill_downs, 0);
    // Outside the grid Ctrl+D is Fill Down.
    press(w->Text1, Qt::Key_D, Qt::ControlModifier, QStringLiteral("\x04"));
    EXPECT_EQ(fill_downs, 1);
    // Edge lines beep and change nothing; several lines: the up shift does
    // nothing, the down shift beeps.
    cfg().shiftdir = 0;
    // With shiftdir 0, row 1 has no row in Ctrl+D's direction and row 100 none in Ctrl+U's, so
    // these two presses give the two beeps.
    select(1, 1);
    key(Qt::Key_D, Qt::ControlModifier);
    select(100, 1);
    key(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(ui_.beeps, 2);
    // On the three-row selection Ctrl+U adds no beep and Ctrl+D adds one. The tags stay T4|T5|T6
    // either way.
    select(4, 1, 6, 1);
    key(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(ui_.beeps, 2);
    key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(ui_.beeps, 3);
    EXPECT_EQ(column(fld::kTag, 4, 6), QStringLiteral("T4|T5|T6"));
}

TEST_F(Keys, MenuKeysRunTheirItemsFromTheGridAndTheEditBox) {
    int select_alls = 0;
    QAction* select_all = w->action(QStringLiteral("tabselect"));
    select_all->setEnabled(true);
    QObject::connect(select_all, &QAction::triggered, [&select_alls] { ++select_alls; });
    select(3, col_of(fld::kMode));
    set_cell(3, fld::kMode, QStringLiteral("FM"));
    // Ctrl+A in the mode column runs tabselect instead of writing a value. A plain A in that
    // column writes AM, as LettersAndDigitsWriteValues shows.
    key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(select_alls, 1);
    EXPECT_EQ(cell(3, fld::kMode), QStringLiteral("FM"));  // not "AM"
    press(w->Text1, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(select_alls, 2);
    // The same key runs the item from Text1 and from the tone box's line edit; each press adds one
    // to the count.
    press(w->ctc->lineEdit(), Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(select_alls, 3);
}

// Delete is the key the Edit menu shows for its Delete: it asks as the item
// does, and blanks the selection with the undo copy kept.
TEST_F(Keys, DeleteRunsTheEditMenusDelete) {
    for (int r = 3; r <= 5; ++r) {
        set_cell(r, fld::kFreq, QStringLiteral("0146.0000"));
        set_cell(r, fld::kTag, QStringLiteral("Tag"));
        set_cell(r, fld::kTrunk, QStringLiteral("On"));
    }
    // The selection covers columns 1 and 2 only, so the trunk cells filled above must survive the
    // delete.
    select(3, 1, 5, 2);
    // Answering No leaves the cells as they were. Answering Yes at 797 blanks the selected
    // frequency and tag cells, and script_done checks that both scripted questions were asked.
    ui_.expect_message(QStringLiteral("Are you sure?"), Answer::No);
    key(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    EXPECT_EQ(column(fld::kFreq, 3, 5), QStringLiteral("0146.0000|0146.0000|0146.0000"));
    ui_.expect_message(QStringLiteral("Are you sure?"), Answer::Yes);
    key(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(column(fld::kFreq, 3, 5), QStringLiteral("||"));
    EXPECT_EQ(column(fld::kTag, 3, 5), QStringLiteral("||"));
    EXPECT_EQ(column(fld::kTrunk, 3, 5), QStringLiteral("On|On|On"));
    // Ctrl+Z brings the tags back from the copy the delete kept.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(column(fld::kTag, 3, 5), QStringLiteral("Tag|Tag|Tag"));
    // Without the questions, at once.
    cfg().expert = 1;
    select(3, 1, 5, 2);
    const std::size_t prompts = ui_.prompts.size();
    key(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    EXPECT_EQ(column(fld::kTag, 3, 5), QStringLiteral("||"));
    EXPECT_EQ(ui_.prompts.size(), prompts);
}

TEST_F(Keys, SpaceAndDoubleClickToggleOnOffCells) {
    const int trunk = col_of(fld::kTrunk);
    set_cell(3, fld::kTrunk, QStringLiteral("Off"));
    // Clicking an On/Off cell shows its two buttons, with the cell's value in brackets.
    click(3, trunk);
    EXPECT_EQ(buttons(), QStringList({"[Off]", "On"}));
    space();
    EXPECT_EQ(cell(3, fld::kTrunk), QStringLiteral("On"));
    EXPECT_EQ(buttons(), QStringList({"Off", "[On]"}));
    space();
    EXPECT_EQ(cell(3, fld::kTrunk), QStringLiteral("Off"));
    // A double-click toggles the cell as Space does.
    double_click(3, trunk);
    EXPECT_EQ(cell(3, fld::kTrunk), QStringLiteral("On"));

    // Rows 5..9 with mixed values: first "Off" for all, then "On".
    const int lockout = col_of(fld::kLockout);
    // r % 2 gives On in rows 5, 7 and 9 and Off in rows 6 and 8. Over this mixed selection the
    // first Space writes Off everywhere and the second writes On.
    for (int r = 5; r <= 9; ++r) set_cell(r, fld::kLockout, r % 2 ? "On" : "Off");
    drag(5, lockout, 9, lockout);
    space();
    EXPECT_EQ(column(fld::kLockout, 5, 9), QStringLiteral("Off|Off|Off|Off|Off"));
    space();
    EXPECT_EQ(column(fld::kLockout, 5, 9), QStringLiteral("On|On|On|On|On"));

    // A whole column follows row 2.
    fill_column(fld::kBeep, 1, 100, QStringLiteral("Off"));
    set_cell(2, fld::kBeep, QStringLiteral("On"));
    select(1, col_of(fld::kBeep), 100, col_of(fld::kBeep));
    space();
    EXPECT_EQ(column(fld::kBeep, 1, 100), QStringList(100, QStringLiteral("Off")).join(u'|'));
}

TEST_F(Keys, SpaceCyclesTheMode) {
    const int mode = col_of(fld::kMode);
    set_cell(3, fld::kMode, QStringLiteral("NFM"));
    click(3, mode);
    // The mode buttons run AM, FM, WFM, NFM, and Space steps forward through them, wrapping from
    // NFM to AM.
    EXPECT_EQ(buttons(), QStringList({"AM", "FM", "WFM", "[NFM]"}));
    const char* const expected[] = {"AM", "FM", "WFM", "NFM", "AM"};
    for (const char* e : expected) {
        space();
        EXPECT_EQ(cell(3, fld::kMode), QLatin1String(e));
    }
    // The whole column: "NFM" in row 2 gives "FM" everywhere.
    fill_column(fld::kMode, 1, 100, QStringLiteral("AM"));
    set_cell(2, fld::kMode, QStringLiteral("NFM"));
    select(1, mode, 100, mode);
    space();
    EXPECT_EQ(column(fld::kMode, 1, 100), QStringList(100, QStringLiteral("FM")).join(u'|'));
}

TEST_F(Keys, LettersAndDigitsWriteValues) {
    // Each case gives a column, a key with its modifiers, and the value before and after. N, O and
    // 1 write On and F and 0 write Off, from either keyboard and with Shift. In the mode column F
    // and M give FM, W gives WFM, A gives AM and N gives NFM, while 1 and O change nothing. Any
    // Ctrl or Alt leaves the cell as it was.
    struct Case {
        int field_code;
        int key;
        Qt::KeyboardModifiers mods;
        const char* before;
        const char* after;
    } cases[] = {
        {fld::kTrunk, Qt::Key_N, Qt::NoModifier, "Off", "On"},
        {fld::kTrunk, Qt::Key_O, Qt::NoModifier, "Off", "On"},
        {fld::kBeep, Qt::Key_1, Qt::NoModifier, "Off", "On"},
        {fld::kLockout, Qt::Key_1, Qt::KeypadModifier, "Off", "On"},
        {fld::kAtten, Qt::Key_N, Qt::ShiftModifier, "Off", "On"},
        // Held with Ctrl or Alt a key is a command's, never a value.
        {fld::kAtten, Qt::Key_N, Qt::ControlModifier, "Off", "Off"},
        {fld::kTrunk, Qt::Key_O, Qt::AltModifier, "Off", "Off"},
        {fld::kBeep, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier, "Off", "Off"},
        {fld::kLockout, Qt::Key_0, Qt::AltModifier, "On", "On"},
        {fld::kMode, Qt::Key_A, Qt::AltModifier, "FM", "FM"},
        {fld::kMode, Qt::Key_W, Qt::ControlModifier, "AM", "AM"},
        {fld::kTrunk, Qt::Key_F, Qt::NoModifier, "On", "Off"},
        {fld::kBeep, Qt::Key_0, Qt::NoModifier, "On", "Off"},
        {fld::kAtten, Qt::Key_0, Qt::KeypadModifier, "On", "Off"},
        {fld::kTrunk, Qt::Key_A, Qt::NoModifier, "On", "On"},
        {fld::kMode, Qt::Key_F, Qt::NoModifier, "AM", "FM"},
        {fld::kMode, Qt::Key_M, Qt::NoModifier, "AM", "FM"},
        {fld::kMode, Qt::Key_W, Qt::NoModifier, "AM", "WFM"},
        {fld::kMode, Qt::Key_A, Qt::NoModifier, "FM", "AM"},
        {fld::kMode, Qt::Key_N, Qt::NoModifier, "AM", "NFM"},
        {fld::kMode, Qt::Key_1, Qt::NoModifier, "AM", "AM"},
        {fld::kMode, Qt::Key_O, Qt::NoModifier, "AM", "AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("code %1 key %2").arg(c.field_code).arg(c.key).toStdString());
        // Rows 4..6 selected, from the column into the frequency column.
        fill_column(c.field_code, 3, 7, QLatin1String(c.before));
        set_cell(5, fld::kFreq, QStringLiteral("0150.0000"));
        select(4, col_of(c.field_code), 6, col_of(c.field_code));
        // The text is the key's character in lower case; Key_N gives "n".
        key(c.key, c.mods, QString(QChar(c.key)).toLower());
        const QString after = QLatin1String(c.after);
        EXPECT_EQ(column(c.field_code, 3, 7),
                  QStringList({c.before, after, after, after, c.before}).join(u'|'));
    }
    // Every selected cell, whatever its column.
    set_cell(4, fld::kAtten, QStringLiteral("Off"));
    set_cell(4, fld::kLockout, QStringLiteral("Off"));
    // The selection spans the lockout and attenuator columns; one N writes On into each selected
    // cell.
    select(4, col_of(fld::kLockout), 4, col_of(fld::kAtten));
    key(Qt::Key_N);
    EXPECT_EQ(cell(4, fld::kAtten), QStringLiteral("On"));
    EXPECT_EQ(cell(4, fld::kLockout), QStringLiteral("On"));
}

TEST_F(Keys, SpaceStepsTheStepList) {
    const int step = col_of(fld::kStep);
    set_cell(3, fld::kStep, QStringLiteral("Auto"));
    set_cell(4, fld::kStep, QStringLiteral("Auto"));
    click(3, step);
    // The click loads the cell's value into the step box.
    EXPECT_EQ(w->combostep->currentText(), QStringLiteral("Auto"));
    select(3, step, 4, step);
    space();  // the empty last entry blanks the cells
    EXPECT_EQ(column(fld::kStep, 3, 4), QStringLiteral("|"));
    space();
    EXPECT_EQ(column(fld::kStep, 3, 4), QStringLiteral("5.0|5.0"));
    space(Qt::ShiftModifier);  // one place before the first entry: no entry, cells kept
    EXPECT_EQ(w->combostep->list_index(), -1);
    EXPECT_EQ(column(fld::kStep, 3, 4), QStringLiteral("5.0|5.0"));
    // A second Shift+Space lands on entry 0, and the cells still keep 5.0.
    space(Qt::ShiftModifier);
    EXPECT_EQ(column(fld::kStep, 3, 4), QStringLiteral("5.0|5.0"));
    EXPECT_EQ(w->combostep->list_index(), 0);
    // Space and then Shift+Space return to the same entry, so the cells are unchanged.
    space();
    space(Qt::ShiftModifier);
    EXPECT_EQ(column(fld::kStep, 3, 4), QStringLiteral("5.0|5.0"));
    double_click(3, step);
    EXPECT_EQ(cell(3, fld::kStep), QStringLiteral("7.5"));  // after the cell's own "5.0"
}

TEST_F(Keys, ToneListKeys) {
    const int tone = col_of(fld::kPlDpl);
    const int last = w->ctc->list_count() - 1;
    // The tone list ends in an empty entry.
    ASSERT_EQ(w->ctc->list_item(last), QString());
    set_cell(3, fld::kPlDpl, QStringLiteral("None"));
    click(3, tone);
    // From None, Space gives 67.0 and Shift+Space goes back.
    space();
    EXPECT_EQ(cell(3, fld::kPlDpl), QStringLiteral("67.0"));
    space(Qt::ShiftModifier);
    EXPECT_EQ(cell(3, fld::kPlDpl), QStringLiteral("None"));
    // Keypad plus jumps ten entries forward, to index 10. With Shift it does nothing, and keypad
    // minus jumps ten entries back, to 0.
    keypad(Qt::Key_Plus);
    EXPECT_EQ(cell(3, fld::kPlDpl), w->ctc->list_item(10));
    keypad(Qt::Key_Plus, Qt::ShiftModifier);  // not with Shift
    EXPECT_EQ(w->ctc->list_index(), 10);
    keypad(Qt::Key_Minus);
    EXPECT_EQ(w->ctc->list_index(), 0);
    EXPECT_EQ(cell(3, fld::kPlDpl), QStringLiteral("None"));
    w->ctc->setCurrentIndex(9);  // ten back from the tenth entry: no entry, cell kept
    keypad(Qt::Key_Minus);
    EXPECT_EQ(w->ctc->list_index(), -1);
    EXPECT_EQ(cell(3, fld::kPlDpl), QStringLiteral("None"));
    keypad(Qt::Key_Minus);
    EXPECT_EQ(w->ctc->list_index(), 0);
    // Fewer than ten entries before the end: to the first entry.
    w->ctc->setCurrentIndex(last - 5);
    keypad(Qt::Key_Plus);
    EXPECT_EQ(w->ctc->list_index(), 0);
    EXPECT_EQ(cell(3, fld::kPlDpl), QStringLiteral("None"));
    // The main keyboard's plus is no list key.
    key(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    EXPECT_EQ(w->ctc->list_index(), 0);
    // A double-click steps forward as Space does, giving 67.0.
    double_click(3, tone);
    EXPECT_EQ(cell(3, fld::kPlDpl), QStringLiteral("67.0"));
}

TEST_F(Keys, SpaceStepsTheDelayList) {
    const int delay = col_of(fld::kDelay);
    set_cell(3, fld::kDelay, QStringLiteral("None"));
    click(3, delay);
    // The delay list cycles None, 2, empty and back to None. A double-click steps forward, and
    // Shift+Space steps back from 2 to None.
    EXPECT_EQ(w->offsetcombo->currentText(), QStringLiteral("None"));
    space();
    EXPECT_EQ(cell(3, fld::kDelay), QStringLiteral("2"));
    space();
    EXPECT_EQ(cell(3, fld::kDelay), QString());
    space();
    EXPECT_EQ(cell(3, fld::kDelay), QStringLiteral("None"));
    double_click(3, delay);
    EXPECT_EQ(cell(3, fld::kDelay), QStringLiteral("2"));
    space(Qt::ShiftModifier);
    EXPECT_EQ(cell(3, fld::kDelay), QStringLiteral("None"));
}

TEST_F(Keys, DoubleClickOnTextCellsOnlyMarksTheTable) {
    set_cell(3, fld::kFreq, QStringLiteral("0146.0000"));
    set_cell(3, fld::kTag, QStringLiteral("Tag"));
    // datachanged is cleared first, so the test can see that a double-click on the frequency or
    // tag cell sets it without changing either text.
    state().datachanged = 0;
    double_click(3, 1);
    double_click(3, 2);
    EXPECT_EQ(state().datachanged, 1);
    EXPECT_EQ(cell(3, fld::kFreq), QStringLiteral("0146.0000"));
    EXPECT_EQ(cell(3, fld::kTag), QStringLiteral("Tag"));
}

TEST_F(Keys, RecordColumnOfTheBc785Family) {
    // The window from SetUp is dropped, and start_model(1, 0, 0) opens the family whose Record
    // column is column 5.
    window.reset();
    start_model(1, 0, 0);
    const int record = col_of(fld::kRecord);
    ASSERT_EQ(record, 5);
    set_cell(3, fld::kRecord, QStringLiteral("Off"));
    click(3, record);
    EXPECT_EQ(buttons(), QStringList({"[Off]", "On"}));
    space();
    EXPECT_EQ(cell(3, fld::kRecord), QStringLiteral("On"));
    // F writes Off here as it does in the other On/Off columns.
    key(Qt::Key_F);
    EXPECT_EQ(cell(3, fld::kRecord), QStringLiteral("Off"));
    // Mode in column 10, step in column 11.
    set_cell(3, fld::kMode, QStringLiteral("FM"));
    // In this family the mode is in column 10, so W is checked there directly through text_matrix.
    select(3, 10);
    key(Qt::Key_W);
    EXPECT_EQ(grid().text_matrix(3, 10), QStringLiteral("WFM"));
}

}  // namespace
}  // namespace kyv
