// The memory tools opened from the main window as a user opens them: menu
// items, toolbar buttons, the grid's pop-up menu and shortcut keys.
#include "app/mainwindow_fixture.h"
#include "app/memtab.h"
#include "memory/tables.h"
#include "support/fake_serial_port.h"
#include "tools/actbank.h"
#include "tools/banktags.h"
#include "tools/defdata.h"
#include "tools/easy2.h"
#include "tools/editmenu.h"
#include "tools/find.h"
#include "tools/vervang.h"
#include "trunk/trtags.h"
#include "trunk/trunkdata.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

// Each test works the main window as a user does, scripting the tool window with
// `ui_.expect_modal`, whose callback runs when the dialog of that name opens, and then checks the
// shared state.
class ToolCommands : public test::MainWindowTest {
  protected:
    // A fatal failure here skips the test body, so no test runs with `w` still null.
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_NE(start(), nullptr);
        w = window.get();
    }

    FlexGrid& grid() { return *w->memtabel; }
    // A frequency typed into the grid (as the frequency entry leaves it) and
    // not yet committed.
    void edit(int row, const char* freq) {
        // Column 1 holds the frequency: the tests read the same text back through `freq`, which
        // reads fld::kFreq of the table.
        grid().set_text_matrix(row, 1, QString::fromLatin1(freq));
    }
    // Reads the table rather than the grid, so comparing it with what `edit` typed shows whether
    // the grid's text was stored.
    static QString freq(int bank, int slot) { return state().memdata[bank][slot][fld::kFreq]; }

    MemTab* w = nullptr;
    test::FakePortFactory ports_;
};

// The frequency typed at row 3 is moved to row 10 of bank 0. option3d1[1] selects the move, and
// picker indexes 2 and 9 stand for rows 3 and 10: afterwards row 10 holds the text and row 3 is
// empty.
TEST_F(ToolCommands, CopyMoveSwapChannelsFromTheEditMenu) {
    State& s = state();
    edit(3, "0146.5200");
    ui_.expect_modal(QStringLiteral("editmenu"), [&](QDialog& dialog) {
        auto& d = static_cast<EditMenu&>(dialog);
        // Opened from the channel menu item, the window works on channels, not banks.
        EXPECT_FALSE(d.bank_mode());
        // The grid's edit reached the table.
        EXPECT_EQ(freq(0, 3), QStringLiteral("0146.5200"));
        d.option3d1[1]->set_value(true);
        d.Combo1[0]->set_list_index(2);
        d.Combo1[1]->set_list_index(9);
        d.Command3->click();
        return 1;
    });
    choose("copy_channhels");
    EXPECT_TRUE(ui_.script_done());
    // The bank as it stood before the move, the grid's edit in it, is the
    // undo copy.
    EXPECT_EQ(s.undo_available[0], 1);
    EXPECT_EQ(s.undo_bank[0][3][fld::kFreq], QStringLiteral("0146.5200"));
    EXPECT_EQ(grid().text_matrix(10, 1), QStringLiteral("0146.5200"));
    EXPECT_EQ(grid().text_matrix(3, 1), QString());
    EXPECT_EQ(s.datachanged, 1);

    // Toolbar 1 button 12 opens it too; Cancel changes nothing but the data
    // still count as changed.
    s.datachanged = 0;
    ui_.expect_modal(QStringLiteral("editmenu"), [](QDialog& d) {
        static_cast<EditMenu&>(d).Command2->click();
        return 0;
    });
    click(1, 12);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(s.datachanged, 1);
}

// The tags are padded to show how each view treats spaces. The picker keeps them and marks bank 2
// EMPTY. The tab captions keep the leading spaces. The bank menu item trims them.
TEST_F(ToolCommands, CopyMoveSwapBanksRenamesTheTabs) {
    State& s = state();
    s.bank_tags[0] = QStringLiteral("AIR");
    s.bank_tags[1] = QStringLiteral("  MARINE");
    edit(1, "0118.1000");
    ui_.expect_modal(QStringLiteral("editmenu"), [&](QDialog& dialog) {
        auto& d = static_cast<EditMenu&>(dialog);
        EXPECT_TRUE(d.bank_mode());
        // While the window is open the manager mode carries a trailing 1; once it closes it reads
        // "Memory Manager" again.
        EXPECT_EQ(s.manager_mode, QStringLiteral("Memory Manager1"));
        EXPECT_EQ(d.Combo1[0]->list_item(0), QStringLiteral("1: AIR "));
        EXPECT_EQ(d.Combo1[0]->list_item(1), QStringLiteral("2:   MARINE  -  EMPTY"));
        // check3d1 makes the tags travel with the banks and is stored as cfg().copytags.
        // option3d1[2] swaps the bank at source index 0 with the bank at target index 1, so the
        // tags and the typed channel trade places.
        d.check3d1->setChecked(true);
        d.option3d1[2]->set_value(true);
        d.Combo1[1]->set_list_index(1);
        d.Command3->click();
        return 1;
    });
    click(1, 13);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(s.manager_mode, QStringLiteral("Memory Manager"));
    EXPECT_EQ(freq(1, 1), QStringLiteral("0118.1000"));
    EXPECT_EQ(w->tabbed1->tab_caption(0), QStringLiteral("1:   MARINE"));
    EXPECT_EQ(w->tabbed1->tab_caption(1), QStringLiteral("2: AIR"));
    EXPECT_EQ(w->action(QStringLiteral("bk0(0)"))->text(), QStringLiteral("MARINE"));
    EXPECT_EQ(grid().text_matrix(1, 1), QString());  // bank 1 is empty now
    EXPECT_EQ(cfg().copytags, 1);
    EXPECT_EQ(s.datachanged, 1);
}

// The inner script is registered inside the outer one, before Command2 opens the bank window, so
// it is waiting when that window appears.
TEST_F(ToolCommands, TrunkIdEditorOpensTheBankModeOverTheMainGrid) {
    State& s = state();
    s.trunk_id_table[0][3][0] = QStringLiteral("1234");
    edit(2, "0453.5000");  // not committed when the trunk editor opens
    ui_.expect_modal(QStringLiteral("trtags"), [&](QDialog& ids) {
        auto& t = static_cast<TrTags&>(ids);
        EXPECT_TRUE(t.Command2->isEnabled());
        ui_.expect_modal(QStringLiteral("editmenu"), [&](QDialog& dialog) {
            auto& d = static_cast<EditMenu&>(dialog);
            // By the time the bank window opens, the grid's uncommitted edit has reached the
            // table.
            EXPECT_EQ(freq(0, 2), QStringLiteral("0453.5000"));
            EXPECT_TRUE(d.check3d2[1]->isChecked());
            d.check3d2[0]->setChecked(true);  // the channels travel too
            d.Combo1[1]->set_list_index(4);
            d.Command3->click();
            return 1;
        });
        t.Command2->click();
        // Command4 closes the trunk editor, so the checks below run after both windows are gone.
        t.Command4->click();
        return 1;
    });
    choose("mnu_idlist");
    EXPECT_TRUE(ui_.script_done());
    // Both the trunk ID of slot 3 and the channel at slot 2 reached bank index 4, while bank 0
    // still shows the frequency at row 2.
    EXPECT_EQ(s.trunk_id_table[4][3][0], QStringLiteral("1234"));
    EXPECT_EQ(freq(4, 2), QStringLiteral("0453.5000"));
    EXPECT_EQ(grid().text_matrix(2, 1), QStringLiteral("0453.5000"));
    EXPECT_EQ(s.datachanged, 1);
    EXPECT_EQ(s.manager_mode, QStringLiteral("Memory Manager"));
}

// set_tab(2) makes bank 2 current; the selection runs from the cursor row 9 to row 5.
TEST_F(ToolCommands, EasyFillFromThePopupTakesTheSelection) {
    State& s = state();
    w->tabbed1->set_tab(2);
    ASSERT_EQ(s.current_bank, 2);
    grid().set_row(9);
    grid().set_row_sel(5);
    ui_.expect_modal(QStringLiteral("easy2"), [](QDialog& dialog) {
        auto& d = static_cast<Easy2&>(dialog);
        // The window opens holding the cursor row's end first, "209", and the selection end "205".
        EXPECT_EQ(d.Text1->text(), QStringLiteral("209"));
        EXPECT_EQ(d.Text2->text(), QStringLiteral("205"));
        // Start 162.4 with step 25. Slot 5 gets 162.4000 and each following slot adds 0.025, so
        // slot 9 gets 162.4 + 4 × 0.025 = 162.5000. The fill starts at the lower slot although
        // Text1 holds the cursor row.
        d.Text6->setText(QStringLiteral("162.4"));
        d.Combo3->setEditText(QStringLiteral("25"));
        d.ef[1]->click();
        d.Command4->click();
        return 1;
    });
    choose("easypopup");
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(freq(2, 5), QStringLiteral("0162.4000"));
    EXPECT_EQ(freq(2, 9), QStringLiteral("0162.5000"));
    EXPECT_EQ(grid().text_matrix(9, 1), QStringLiteral("0162.5000"));
    EXPECT_EQ(s.datachanged, 1);
    EXPECT_EQ(s.undo_available[2], 1);

    // Toolbar 2 button 19 opens the same window, and Command3 leaves without filling.
    ui_.expect_modal(QStringLiteral("easy2"), [](QDialog& d) {
        static_cast<Easy2&>(d).Command3->click();
        return 0;
    });
    click(2, 19);
    EXPECT_TRUE(ui_.script_done());
}

// Row 7 is typed straight into the grid, so find and replace work on what the grid shows.
TEST_F(ToolCommands, FindAndReplaceByTheirKeys) {
    State& s = state();
    grid().set_text_matrix(7, 1, QStringLiteral("155.19"));
    grid().set_text_matrix(7, 2, QStringLiteral("SHERIFF"));
    ui_.expect_modal(QStringLiteral("find"), [](QDialog& dialog) {
        auto& d = static_cast<Find&>(dialog);
        d.Text1->setText(QStringLiteral("155.1"));
        d.Command1->click();
        EXPECT_EQ(d.Label2->text(), QStringLiteral("7"));
        EXPECT_EQ(d.Label4->text(), QStringLiteral("1"));
        return 0;
    });
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(ui_.script_done());
    // Searching stores nothing.
    EXPECT_EQ(s.datachanged, 0);

    ui_.expect_modal(QStringLiteral("vervang"), [](QDialog& dialog) {
        auto& d = static_cast<Vervang&>(dialog);
        d.Text1->setText(QStringLiteral("SHER"));
        d.Text2->setText(QStringLiteral("SH"));
        // "SHERIFF" with "SHER" replaced by "SH" becomes "SHIFF", and that counts as a data
        // change.
        d.Command1->click();
        d.Command2->click();
        return 0;
    });
    key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(grid().text_matrix(7, 2), QStringLiteral("SHIFF"));
    EXPECT_EQ(s.datachanged, 1);

    ui_.expect_modal(QStringLiteral("find"), [](QDialog&) { return 0; });
    click(2, 21);
    EXPECT_TRUE(ui_.script_done());
}

// A tab caption is the bank's number, ": " and the tag with its leading space, so " POLICE" gives
// "3:  POLICE". The bank menu item shows the tag trimmed. Index 10's caption starts with "D".
TEST_F(ToolCommands, BankTagsActiveBanksAndDefaultDataFromTheSetupMenu) {
    State& s = state();
    ui_.expect_modal(QStringLiteral("banknamen"), [](QDialog& dialog) {
        auto& d = static_cast<BankNamen&>(dialog);
        d.Text1[2]->setText(QStringLiteral(" POLICE"));
        d.Text1[10]->setText(QStringLiteral("Spare"));
        d.cmd_ok->click();
        return 1;
    });
    click(2, 26);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(w->tabbed1->tab_caption(2), QStringLiteral("3:  POLICE"));
    EXPECT_EQ(w->tabbed1->tab_caption(10), QStringLiteral("D: Spare"));
    EXPECT_EQ(w->action(QStringLiteral("bk0(2)"))->text(), QStringLiteral("POLICE"));
    EXPECT_EQ(s.datachanged, 1);

    s.datachanged = 0;
    ui_.expect_modal(QStringLiteral("ACTBANK"), [](QDialog& dialog) {
        auto& d = static_cast<ActBank&>(dialog);
        // cmd_clr[0] clears the marks before Check1[3] is set, so only index 3 of scan_bank_active
        // ends up 1.
        d.cmd_clr[0]->click();
        d.Check1[3]->setChecked(true);
        d.cmd_ok->click();
        return 1;
    });
    choose("set_search");
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(s.scan_bank_active, (std::array<i16, 10>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.datachanged, 1);

    ui_.expect_modal(QStringLiteral("defdata"), [](QDialog& dialog) {
        auto& d = static_cast<DefData&>(dialog);
        // Check1[4] and picker index 1 of field 4 are stored in default_field_enabled[4] and
        // default_field_value[4].
        d.Check1[4]->setChecked(true);
        d.Combo1[4]->set_list_index(1);
        d.Command1->click();
        return 1;
    });
    choose("setdef");
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(s.default_field_enabled[4], 1);
    EXPECT_EQ(s.default_field_value[4], 1);
}

}  // namespace
}  // namespace kyv
