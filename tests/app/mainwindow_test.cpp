/*
 * Tests the main memory window through the MainWindowTest fixture: each test starts the window,
 * drives its actions, bank tabs, hooks or layout, and checks the shared State, the grid, the
 * status bar and the menus. The fixture's start() builds the window held in `window`, and SetUp
 * keeps a plain pointer to it. Hooks the window installs must all be gone once `window` is reset.
 * Some tests write program files (window.dat, tabw250.ini) and read them back, one of them by
 * restarting the window.
 */
#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>

#include "app/mainwindow_fixture.h"
#include "editor/gridbank.h"
#include "memory/hooks.h"
#include "memory/layouttables.h"
#include "memory/tables.h"
#include "platform/twips.h"
#include "trunk/trunkdata.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

using test::MainWindowTest;

// Starts the window before every test and keeps `w` on it, so tests reach its widgets directly;
// after window.reset() `w` must not be used again.
class MainWindow : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // ASSERT stops the test here if start() fails, before `w` is set.
        ASSERT_NE(start(), nullptr);
        w = window.get();
    }
    FlexGrid& grid() { return *w->memtabel; }

    // Not owned: the fixture's `window` owns the window.
    MemTab* w = nullptr;
};

// Each of these actions must exist with its exact caption while staying invisible; the loop stops
// at the first name that finds no action.
TEST_F(MainWindow, HiddenEntriesExistButNeverShow) {
    struct Hidden {
        const char* name;
        const char* caption;
    } hidden[] = {
        {"open_special", "Open special"},
        {"imp_icf", "Import &ICF File"},
        {"imp_trset", "Trunk Settings from MEM file"},
        {"imp_search", "Search Range Data from MEM file"},
        {"print_setup", "Setup Printer Layout"},
        {"filenaam(0)", "-"},
        {"filenaam(1)", "No old Files"},
        {"filenaam(4)", "file4"},
        {"backup_restore", "&Backup and Restore"},
        {"paste_special", "Paste Line Special"},
        {"bk0(11)", "Search / Edge"},
        {"nu_hbar", "Helpbar"},
        {"remove_pskip", "Clear All &Pskip Channels"},
        {"sort_oldup", "&Ascending OLD"},
        {"sort_olddown", "&Descending OLD"},
        {"send_debug", "Send Data Debug"},
        {"lockout_freqs", "&Lockout Frequencies"},
        {"offset_presets", "Preset &Offset Settings"},
    };
    for (const Hidden& h : hidden) {
        const QAction* a = w->action(QString::fromLatin1(h.name));
        ASSERT_NE(a, nullptr) << h.name;
        EXPECT_FALSE(a->isVisible()) << h.name;
        EXPECT_EQ(a->text(), QString::fromLatin1(h.caption));
    }
    // Of the hidden entries, only these two are also checked to be disabled.
    EXPECT_FALSE(w->action(QStringLiteral("bk0(11)"))->isEnabled());
    EXPECT_FALSE(w->action(QStringLiteral("nu_hbar"))->isEnabled());
}

// toolbar_button(bar, n) counts from 1 and includes separators, so button n sits at index n - 1 of
// the bar's actions; toolbar 1 has 31 entries, 9 of them separators.
TEST_F(MainWindow, ToolbarButtonsByNumber) {
    struct Toolbar {
        int index;
        int count;
        std::vector<int> separators;
        std::vector<std::pair<int, const char*>> tooltips;
    } bars[] = {
        {1,
         31,
         {2, 5, 7, 11, 14, 20, 24, 26, 29},
         {{1, "End program"},
          {3, "Open a file from disk"},
          {6, "Undo"},
          {19, "Clear selected area"},
          {23, "Fill line with default data"},
          {28, "Send data to scanner"},
          {30, ""},
          {31, ""}}},
        {2,
         30,
         {2, 5, 7, 11, 14, 20, 23, 25, 28},
         {{1, "Print option"},
          {4, "WebCatcher"},
          {6, "Direct Tune"},
          {16, "Sort Decending"},
          {27, "Software setup"},
          {29, "Shift Channel Down"},
          {30, "Shift Channel up"}}},
    };
    for (const Toolbar& t : bars) {
        SCOPED_TRACE(t.index);
        QToolBar* bar = t.index == 1 ? w->Toolbar1 : w->Toolbar2;
        EXPECT_EQ(bar->actions().size(), t.count);
        for (int n = 1; n <= t.count; ++n) {
            const QAction* a = w->toolbar_button(t.index, n);
            ASSERT_NE(a, nullptr) << n;
            EXPECT_EQ(bar->actions().indexOf(a), n - 1);
            // Separators carry no icon, so only real buttons must have one.
            const bool separator =
                std::find(t.separators.begin(), t.separators.end(), n) != t.separators.end();
            EXPECT_EQ(a->isSeparator(), separator) << n;
            if (!separator) {
                EXPECT_FALSE(a->icon().isNull()) << n;
            }
        }
        // Only the listed tooltips are checked; an empty string means the button has no tooltip.
        for (const auto& [n, tip] : t.tooltips)
            EXPECT_EQ(w->toolbar_button(t.index, n)->toolTip(), QString::fromLatin1(tip)) << n;
    }
    // One past the 31 entries of toolbar 1 gives no action.
    EXPECT_EQ(w->toolbar_button(1, 32), nullptr);
}

// Switching tabs first commits the grid into the bank left (bank 0), then draws bank 2; the grid
// edit on row 3 lands in memdata[0][3], its mode text "NFM" stored as "3", while bank 2's stored
// mode "2" is drawn as "AM".
TEST_F(MainWindow, BankTabsCommitTheBankLeftAndDrawTheNewOne) {
    State& s = state();
    s.memdata[2][5][fld::kFreq] = QStringLiteral("0453.2500");
    s.memdata[2][5][fld::kMode] = QStringLiteral("2");
    grid().set_text_matrix(3, 1, QStringLiteral("0146.5200"));
    grid().set_text_matrix(3, 9, QStringLiteral("NFM"));
    grid().set_row(7);
    grid().set_col(4);

    w->tabbed1->set_tab(2);
    EXPECT_EQ(s.current_bank, 2);
    EXPECT_EQ(s.memdata[0][3][fld::kFreq], QStringLiteral("0146.5200"));
    EXPECT_EQ(s.memdata[0][3][fld::kMode], QStringLiteral("3"));
    // Looking at another bank is no change: the bank left keeps its undo
    // copy as it was.
    EXPECT_EQ(s.undo_available[0], 0);
    EXPECT_EQ(grid().text_matrix(5, 1), QStringLiteral("0453.2500"));
    EXPECT_EQ(grid().text_matrix(5, 9), QStringLiteral("AM"));
    EXPECT_EQ(grid().text_matrix(3, 1), QString());
    // Row headers continue the bank's numbering: the third bank's rows 1 to 100 read 201 to 300.
    EXPECT_EQ(grid().text_matrix(1, 0), QStringLiteral("201"));
    EXPECT_EQ(grid().text_matrix(100, 0), QStringLiteral("300"));
    // A redraw puts the cursor and the selection back on row 1, column 1.
    EXPECT_EQ(grid().row(), 1);
    EXPECT_EQ(grid().col(), 1);
    EXPECT_EQ(grid().row_sel(), 1);
    EXPECT_EQ(grid().col_sel(), 1);
    EXPECT_TRUE(grid().visible());
    EXPECT_FALSE(ui_.busy);
    EXPECT_EQ(w->Label9->caption(), QStringLiteral("Bank 3"));
    EXPECT_EQ(w->StatusBar1->panel_text(3), QStringLiteral("Bank 3"));
    // Here banks 1 and 3, the only ones given data, show their digits in panel 2.
    EXPECT_EQ(w->StatusBar1->panel_text(2), QStringLiteral("1---3---------------- "));
    EXPECT_TRUE(w->action(QStringLiteral("bk0(2)"))->isChecked());
    EXPECT_FALSE(w->action(QStringLiteral("bk0(0)"))->isChecked());
    // Switching banks is not counted as a change to the data.
    EXPECT_EQ(s.datachanged, 0);

    // Back to bank 1: the edit was kept.
    w->tabbed1->set_tab(0);
    EXPECT_EQ(grid().text_matrix(3, 1), QStringLiteral("0146.5200"));
    EXPECT_EQ(grid().text_matrix(3, 9), QStringLiteral("NFM"));
    EXPECT_EQ(grid().text_matrix(1, 0), QStringLiteral("1"));
}

// bk0(10) opens the dummy bank, tab 10, whose rows are numbered 1001 to 1100.
TEST_F(MainWindow, TheDummyBankAndTheViewMenusBankItems) {
    w->action(QStringLiteral("bk0(10)"))->trigger();
    const State& s = state();
    EXPECT_EQ(w->tabbed1->tab(), 10);
    EXPECT_EQ(s.current_bank, 10);
    EXPECT_EQ(grid().text_matrix(1, 0), QStringLiteral("1001"));
    EXPECT_EQ(grid().text_matrix(100, 0), QStringLiteral("1100"));
    EXPECT_EQ(w->StatusBar1->panel_text(3), QStringLiteral("Dummy Bank"));
    // Exactly one of the twelve bank items, bk0(0) to bk0(11), is checked.
    for (int i = 0; i <= 11; ++i)
        EXPECT_EQ(w->action(QStringLiteral("bk0(%1)").arg(i))->isChecked(), i == 10) << i;

    // Choosing the shown bank again only renews the marks.
    grid().set_text_matrix(2, 1, QStringLiteral("146.52"));
    // The bank is already shown, so no commit happens and the grid edit never reaches memdata[10].
    w->action(QStringLiteral("bk0(10)"))->trigger();
    EXPECT_EQ(s.memdata[10][2][fld::kFreq], QString());  // no switch, no commit
    EXPECT_TRUE(w->action(QStringLiteral("bk0(10)"))->isChecked());
}

TEST_F(MainWindow, HooksReachTheWindow) {
    MainHooks& h = hooks();
    // All eight hooks must be set before any is called.
    ASSERT_TRUE(h.show_progress && h.hide_progress && h.show_bank && h.commit_bank &&
                h.bank_captions_changed && h.fnaam_changed && h.fill_tag_combos &&
                h.clear_tag_combos);
    // A fixed size gives the status bar panels known places for the progress bar.
    w->resize(1000, 700);
    h.show_progress(40);
    EXPECT_TRUE(w->prstatus->isVisible());
    EXPECT_EQ(w->prstatus->value(), 40);
    // The progress bar sits in panel 4, 40 twips in from its left, 100 twips narrower than it, 60
    // twips below the bar's top.
    const QRect panel = w->StatusBar1->panel_rect(4).translated(w->StatusBar1->pos());
    EXPECT_EQ(w->prstatus->x(), panel.x() + twips_to_px(40));
    EXPECT_EQ(w->prstatus->width(), panel.width() - twips_to_px(100));
    EXPECT_EQ(w->prstatus->y(), w->StatusBar1->y() + twips_to_px(60));
    h.hide_progress();
    EXPECT_FALSE(w->prstatus->isVisible());
    // Hiding also resets the value to 0.
    EXPECT_EQ(w->prstatus->value(), 0);

    State& s = state();
    s.memdata[0][9][fld::kFreq] = QStringLiteral("0162.4750");
    // show_bank redraws the current bank from memdata, so the stored frequency appears on row 9.
    h.show_bank();
    EXPECT_EQ(grid().text_matrix(9, 1), QStringLiteral("0162.4750"));
    EXPECT_EQ(w->StatusBar1->panel_text(2), QStringLiteral("1-------------------- "));
    grid().set_text_matrix(9, 2, QStringLiteral("WX"));
    // commit_bank copies the grid back: grid column 2 goes to the kTag field.
    h.commit_bank();
    EXPECT_EQ(s.memdata[0][9][fld::kTag], QStringLiteral("WX"));

    // The tag's leading blank stays in the tab caption ("5:" plus blank plus " Air"), but the menu
    // item shows "Air".
    s.bank_tags[4] = QStringLiteral(" Air");
    s.bank_tags[10] = QStringLiteral("Spare");
    h.bank_captions_changed();
    EXPECT_EQ(w->tabbed1->tab_caption(4), QStringLiteral("5:  Air"));
    // The dummy tab keeps its caption "Dummy", while its menu item takes the tag.
    EXPECT_EQ(w->tabbed1->tab_caption(10),
              QStringLiteral("Dummy"));  // the reader leaves the Dummy tab
    EXPECT_EQ(w->action(QStringLiteral("bk0(4)"))->text(), QStringLiteral("Air"));
    EXPECT_EQ(w->action(QStringLiteral("bk0(10)"))->text(), QStringLiteral("Spare"));

    set_fnaam(QStringLiteral("/tmp/a.mem"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Zentrakon for Uniden UBC3300 - [ /tmp/a.mem ]"));

    // With easy_tags on, the tag box gets an empty first entry and then the tags, "Alpha" before
    // "zulu" though stored second.
    s.cfg.easy_tags = 1;
    s.tag_list[1] = QStringLiteral("zulu");
    s.tag_list[2] = QStringLiteral("Alpha");
    s.tag_count = 2;
    s.bank_tag_list[3][1] = QStringLiteral("x");
    s.bank_tag_count[3] = 1;
    h.fill_tag_combos();
    ASSERT_EQ(w->textcombo->list_count(), 3);
    EXPECT_EQ(w->textcombo->list_item(0), QString());
    EXPECT_EQ(w->textcombo->list_item(1), QStringLiteral("Alpha"));
    // Each bank box holds an empty entry plus that bank's own tags: bank 3 has one tag, bank 4
    // none.
    EXPECT_EQ(w->bankcombo[3]->list_count(), 2);
    EXPECT_EQ(w->bankcombo[4]->list_count(), 1);
    h.clear_tag_combos();
    EXPECT_EQ(w->textcombo->list_count(), 0);
}

// Once the window is gone its hooks are cleared, and calls that would reach it do nothing.
TEST_F(MainWindow, HooksAreRemovedWithTheWindow) {
    window.reset();
    EXPECT_FALSE(hooks().show_bank);
    EXPECT_FALSE(hooks().commit_bank);
    show_empty_status();  // nothing to show it in: no effect
}

// Every hook the window and its editor install goes with them: none stays
// behind pointing into the window (the trunk editors' way to the memory
// manager among them).
TEST_F(MainWindow, NoHookOutlivesTheWindow) {
    // At least one hook is set while the window lives, and none once it is reset.
    EXPECT_GT(installed_hook_count(), 0);
    ASSERT_TRUE(hooks().main_grid);
    ASSERT_TRUE(hooks().make_bank_manager);
    window.reset();
    EXPECT_EQ(installed_hook_count(), 0);
    EXPECT_FALSE(bank_manager_available());
}

// Sizes are compared in twips, with a tolerance of 16; W is the frame width, or the client width
// plus 8 when the frame is not wider.
TEST_F(MainWindow, TheArrangementFollowsTheWindowsSize) {
    w->showNormal();
    w->resize(1100, 760);
    w->arrange();
    auto tw = [](int px) { return px_to_twips(px); };
    const double W =
        tw(w->frameGeometry().width() > w->width() ? w->frameGeometry().width() : w->width() + 8);
    // Tabs are W - 350 wide, the panel W - 900, and the grid 50 less than the panel.
    EXPECT_NEAR(tw(w->tabbed1->width()), W - 350, 16);
    EXPECT_NEAR(tw(w->Picture1->width()), W - 900, 16);
    EXPECT_NEAR(tw(w->memtabel->width()), tw(w->Picture1->width()) - 50, 16);
    EXPECT_NEAR(tw(w->tabbed1->y()), tw(w->CoolBar1->height()) + 100, 16);
    EXPECT_NEAR(tw(w->Picture1->y()), tw(w->tabbed1->y()) + 800, 16);
    EXPECT_NEAR(tw(w->Picture1->height()), tw(w->tabbed1->height()) - 1000, 16);
    EXPECT_NEAR(tw(w->memtabel->height()), tw(w->Picture1->height()) - 50, 16);
    EXPECT_EQ(w->frame3d2->width(), w->tabbed1->width());
    // Column 0 is made just wide enough for " Channel ".
    EXPECT_NEAR(w->memtabel->col_width(0), w->text_width_twips(QStringLiteral(" Channel ")), 1);

    // Hiding the toolbars moves the tabs and the grid up by their height.
    const int tab_top = w->tabbed1->y();
    const int panel_top = w->Picture1->y();
    const int bars = w->Toolbar1->height() + w->Toolbar2->height();
    // mnu_toolb toggles cfg.toolbar and its check mark; with the toolbars hidden the tabs and
    // panel rise by both toolbars' heights.
    w->action(QStringLiteral("mnu_toolb"))->trigger();
    EXPECT_EQ(state().cfg.toolbar, 0);
    EXPECT_FALSE(w->action(QStringLiteral("mnu_toolb"))->isChecked());
    EXPECT_NEAR(w->tabbed1->y(), tab_top - bars, 1);
    EXPECT_NEAR(w->Picture1->y(), panel_top - bars, 1);
    w->action(QStringLiteral("mnu_toolb"))->trigger();
    EXPECT_EQ(state().cfg.toolbar, 1);
    EXPECT_TRUE(w->action(QStringLiteral("mnu_toolb"))->isChecked());
    EXPECT_EQ(w->tabbed1->y(), tab_top);

    // A small window: sizes the window refuses are passed over.
    w->resize(120, 90);
    w->arrange();
    SUCCEED();
}

// At every width the window can take, each of the eleven bank tabs shows
// above the grid's panel and a click on it opens its bank.
TEST_F(MainWindow, EveryBankTabStaysReachable) {
    // Long tags on banks 1 to 10 make the tabs wide, so narrow windows must still fit all eleven.
    for (int b = 0; b <= 9; ++b) state().bank_tags[b] = QStringLiteral("Bank tag of sixteen");
    w->set_bank_captions(MemTab::DummyTab::TagAlone);
    w->showNormal();
    for (int width : {800, 640, 420, 200}) {
        SCOPED_TRACE(width);
        w->resize(width, 600);
        w->arrange();
        const QRect panel = w->Picture1->geometry();
        // Going from tab 10 down to 0 means every click changes the bank, starting from bank 0.
        for (int i = 10; i >= 0; --i) {
            SCOPED_TRACE(i);
            const QRect tab = w->tabbed1->tab_rect(i).translated(w->tabbed1->pos());
            ASSERT_FALSE(tab.isEmpty());
            // Each tab lies inside the tab strip and clear of the grid's panel at every width
            // tried.
            EXPECT_FALSE(tab.intersects(panel));
            EXPECT_TRUE(w->tabbed1->geometry().contains(tab));
            const QPoint at = w->tabbed1->tab_rect(i).center();
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(at),
                              w->tabbed1->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            // The press is given in the strip's own coordinates; the bank opened must be the tab's
            // index.
            QApplication::sendEvent(w->tabbed1, &press);
            EXPECT_EQ(state().current_bank, i);
        }
    }
}

// A screen reader reaches every bank through the bank tabs, named as they
// read, and its press opens the bank as a click does.
TEST_F(MainWindow, BankTabsSpeakToAssistiveTechnology) {
    state().bank_tags[2] = QStringLiteral("Fire");
    w->set_bank_captions(MemTab::DummyTab::TagAlone);
    state().memdata[2][1][fld::kFreq] = QStringLiteral("0460.5000");
    w->showNormal();
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(w->tabbed1);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->role(), QAccessible::PageTabList);
    // Eleven children: banks 1 to 10 and the dummy bank.
    ASSERT_EQ(tabs->childCount(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(tabs->child(i)->text(QAccessible::Name), w->tabbed1->tab_caption(i)) << i;
    // With DummyTab::TagAlone, bank 3's caption reads "3: Fire".
    EXPECT_EQ(tabs->child(2)->text(QAccessible::Name), QStringLiteral("3: Fire"));
    // The accessible press opens bank 2 and draws its data, just as a click does.
    tabs->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(state().current_bank, 2);
    EXPECT_TRUE(tabs->child(2)->state().selected);
    EXPECT_EQ(w->memtabel->text_matrix(1, 1), QStringLiteral("0460.5000"));
}

TEST_F(MainWindow, WindowPositionIsSavedAndRestored) {
    w->showNormal();
    // Position and size fit inside the 800 x 800 test screen.
    w->setGeometry(120, 90, 600, 420);  // on the 800 x 800 test screen
    w->save_window_pos();
    const QStringList lines = QString::fromLatin1(read_program_file(QStringLiteral("window.dat")))
                                  .split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6);  // five lines, each ended by CR LF
    EXPECT_EQ(lines[4], QStringLiteral(" 0 "));
    EXPECT_EQ(lines[5], QString());
    EXPECT_EQ(lines[2], QStringLiteral(" %1 ").arg(std::lround(px_to_twips(w->width()))));

    window.reset();
    reset_state();
    // window=1 in the ini makes the restarted window take its size back from window.dat.
    setup_ini("window=1\r\n");
    ASSERT_NE(start(), nullptr);
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->width(), 600);
    EXPECT_EQ(window->height(), 420);

    window->showMaximized();
    window->save_window_pos();
    EXPECT_TRUE(read_program_file(QStringLiteral("window.dat")).endsWith(" 2 \r\n"));
}

// Widths go to the file of the family shown, tabw250.ini for BC250D; the other family's file is
// not written.
TEST_F(MainWindow, ColumnWidthsAreSavedForTheFamilyShown) {
    grid().set_col_width(2, 3333);
    w->save_column_widths();
    const QStringList lines = QString::fromLatin1(read_program_file(QStringLiteral("tabw250.ini")))
                                  .split(QStringLiteral("\r\n"));
    // A line for each column of the family, then the end of the last.
    ASSERT_EQ(lines.size(), column_count(Family::BC250D) + 1);
    // The file's lines start at grid column 1, so grid column 2 is lines[1] and index 1 of
    // read_column_widths.
    EXPECT_EQ(lines[1], QStringLiteral(" 3333 "));
    EXPECT_FALSE(QFile::exists(program_path(QStringLiteral("tabw785.ini"))));
    EXPECT_EQ(read_column_widths(Family::BC250D)[1], 3333);

    // The family changes: the other file is written, a width for each of
    // its columns.
    state().model = ScannerModel::BC785D;
    set_family_columns();
    w->layout_grid();
    w->save_column_widths();
    EXPECT_EQ(read_column_widths(Family::BC785D).size(),
              static_cast<std::size_t>(column_count(Family::BC785D)));
    EXPECT_EQ(grid().text_matrix(0, 5), QStringLiteral("Record"));
    // State's column_width is one ahead of the grid's columns: grid column 5 takes
    // column_width[6].
    EXPECT_EQ(grid().col_width(5), state().column_width[6]);
}

// An unknown caption keeps its column's width, while the next column still takes its width from
// column_width, one index ahead.
TEST_F(MainWindow, LayoutGridLeavesAColumnWithAnUnknownCaptionAsItWas) {
    State& s = state();
    grid().set_col_width(3, 4321);
    s.grid_caption[3] = QStringLiteral("Nothing");
    w->layout_grid();
    EXPECT_EQ(grid().text_matrix(0, 3), QStringLiteral("Nothing"));
    EXPECT_EQ(grid().col_width(3), 4321);
    EXPECT_EQ(grid().col_width(4), s.column_width[5]);
}

}  // namespace
}  // namespace kyv
