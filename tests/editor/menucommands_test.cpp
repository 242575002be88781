// The editor's commands from the main window's menus, pop-up and toolbar.
#include "app/commands.h"
#include "editor/editor_fixture.h"

namespace kyv {
namespace {

// Each test starts the model with all three family flags at zero, after the base fixture's own
// setup.
class EditorCommands : public test::EditorWindowTest {
  protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        start_model(0, 0, 0);
    }
};

TEST_F(EditorCommands, CheckTableUsingBandplan) {
    cfg().bandplan = 1;
    // A used channel in bank 1, away from the rows under test, shows which commands reach other
    // banks.
    state().memdata[1][1][fld::kFreq] = QStringLiteral("0026.0000");
    state().memdata[1][1][fld::kMode] = QStringLiteral("0");
    for (int r : {3, 4}) {
        set_cell(r, fld::kFreq, QStringLiteral("0146.5200"));
        set_cell(r, fld::kMode, QStringLiteral("AM"));
    }
    // Rows 3..3: one cell, the whole bank.
    select(3, 1);
    // Cleared so the command starts with no data change recorded.
    state().datachanged = 0;
    w->action(QStringLiteral("runband1"))->trigger();
    EXPECT_EQ(cell(3, fld::kMode), QStringLiteral("FM"));
    EXPECT_EQ(cell(4, fld::kMode), QStringLiteral("FM"));
    EXPECT_EQ(cell(3, fld::kStep), QStringLiteral("5.0"));
    EXPECT_EQ(state().memdata[1][1][fld::kMode], QStringLiteral("0"));  // another bank
    // The command leaves the one-cell selection as it found it.
    EXPECT_EQ(sel(), QStringLiteral("3,1-3,1"));

    // Rows 4..5 only.
    set_cell(3, fld::kMode, QStringLiteral("NFM"));
    set_cell(4, fld::kMode, QStringLiteral("NFM"));
    // Row 3 is now outside the block, so its NFM must survive while row 4 becomes FM.
    select(4, 1, 5, 1);
    w->action(QStringLiteral("runband1"))->trigger();
    EXPECT_EQ(cell(3, fld::kMode), QStringLiteral("NFM"));
    EXPECT_EQ(cell(4, fld::kMode), QStringLiteral("FM"));

    // runband2 reaches past the shown bank: row 3 becomes FM again and bank 1's stored mode "0"
    // becomes "2".
    ASSERT_TRUE(run_command(*w, QStringLiteral("runband2")));
    EXPECT_EQ(cell(3, fld::kMode), QStringLiteral("FM"));
    EXPECT_EQ(state().memdata[1][1][fld::kMode], QStringLiteral("2"));
    EXPECT_TRUE(grid().visible());

    // Check Data In Table runs the bank's check with bank_bandplan_check, and names
    // what it changed.
    set_cell(3, fld::kMode, QStringLiteral("WFM"));
    select(3, 1);
    cfg().bank_bandplan_check = 1;
    // The scripted message must appear word for word, and script_done checks that it was shown.
    ui_.expect_message(QStringLiteral("Channel 3, Mode: \"WFM\" became \"FM\""));
    w->action(QStringLiteral("checktab"))->trigger();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(cell(3, fld::kMode), QStringLiteral("FM"));
}

// With shiftdir 0, "shift up" moves T5 from row 5 to row 6, and the cursor follows it to column 1.
// The toolbar button moves it back. With shiftdir 1, pop_shiftup moves it to row 4.
TEST_F(EditorCommands, ShiftChannelItemsFollowShiftdir) {
    for (int r = 4; r <= 6; ++r) set_cell(r, fld::kTag, QStringLiteral("T%1").arg(r));
    select(5, 2);
    w->action(QStringLiteral("edit_shiftup"))->trigger();
    EXPECT_EQ(cell(6, fld::kTag), QStringLiteral("T5"));
    EXPECT_EQ(sel(), QStringLiteral("6,1-6,1"));
    w->toolbar_button(2, 30)->trigger();  // Shift Channel Down
    EXPECT_EQ(cell(5, fld::kTag), QStringLiteral("T5"));
    EXPECT_EQ(sel(), QStringLiteral("5,1-5,1"));
    cfg().shiftdir = 1;
    w->action(QStringLiteral("pop_shiftup"))->trigger();
    EXPECT_EQ(cell(4, fld::kTag), QStringLiteral("T5"));
    EXPECT_EQ(sel(), QStringLiteral("4,1-4,1"));
}

}  // namespace
}  // namespace kyv
