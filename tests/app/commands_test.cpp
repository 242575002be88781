// The main window's commands driven as a user drives them: menu items,
// toolbar buttons and shortcut keys on the real window, the scripted UI
// answering every question.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolBar>
#include <QWindow>
#include <functional>

#include "app/about.h"
#include "app/commands.h"
#include "app/mainwindow_fixture.h"
#include "app/softset.h"
#include "app/webcatcher.h"
#include "editor/gridbank.h"
#include "memory/filecommands.h"
#include "memory/hooks.h"
#include "memory/memfile.h"
#include "memory/settings.h"
#include "memory/tables.h"
#include "panel/panelentry.h"
#include "platform/desktop.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"
#include "platform/textfile.h"
#include "platform/timer.h"
#include "support/accessible_action.h"
#include "support/fake_serial_port.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

// The entries of a menu as the user sees them, submenus indented:
// "name|caption" with "|key" when the item has a shortcut, "-" for a line.
void walk(const QMenu* m, const QString& indent, QStringList& out) {
    // Lists each action of the menu in its order, so a moved, renamed or re-keyed item changes the
    // list and fails the comparison in the menu test.
    for (const QAction* a : m->actions()) {
        // A separator is written as "-" before the visibility check, so even a hidden separator
        // still appears in the list.
        if (a->isSeparator()) {
            out << indent + u'-';
            continue;
        }
        // A hidden item is skipped together with its submenu, because the recursion below is never
        // reached for it.
        if (!a->isVisible()) continue;
        // The object name comes first so each line names the action that tests look up with
        // `item()`, and the caption keeps its '&' mnemonic as set.
        QString line = indent + a->objectName() + u'|' + a->text();
        // QKeySequence::toString gives the portable form, e.g. "Ctrl+S", so an item without a key
        // ends at its caption, as in "tabopen|&Open".
        if (!a->shortcut().isEmpty()) line += u'|' + a->shortcut().toString();
        out << line;
        // Each submenu level adds two spaces, so an entry two levels down, such as "
        // impadv|...", sits under "  mnuimp2|&Import".
        if (a->menu()) walk(a->menu(), indent + QStringLiteral("  "), out);
    }
}

// Each test gets the real main window from the base fixture. Paths sent to the desktop opener are
// recorded in `opened` instead of being launched. Open and save dialogs start in a fresh temporary
// folder, `files`.
class Commands : public test::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The opener reports success for every path, so the help and manual commands take their
        // success branch; HelpFileAndManual later installs one that fails.
        set_desktop_opener([this](const QString& path) {
            opened << path;
            return true;
        });
        // ASSERT inside SetUp ends the test here if the window did not start, so `w` is never set
        // from a null window.
        ASSERT_NE(start(), nullptr);
        w = window.get();
        files = temp_path(QStringLiteral("files"));
        // The folder is created now because the open and save tests write their files into it and
        // compare the dialog's initial folder with it.
        QDir().mkpath(files);
        // The open-file folder is set after the start, so whatever the start-up read for it is
        // replaced for each test.
        cfg().opendir = files;
    }
    void TearDown() override {
        // The opener and the command services are reset before the base teardown, so a failing
        // opener or a replaced clipboard import from one test does not reach the next.
        set_desktop_opener({});
        reset_command_services();
        MainWindowTest::TearDown();
    }

    // Dereferences `memtabel` with no check; the start assertion in SetUp is what keeps `w`
    // non-null here.
    FlexGrid& grid() { return *w->memtabel; }
    // Looks an action up by the object name the menu walk prints, e.g. "tabundo" or "bk0(3)".
    QAction* item(const char* name) { return w->action(QString::fromLatin1(name)); }
    // The window is closed as the desktop closes it (its close box).
    void desktop_close() {
        // Without a native window handle the close request could not be sent, so the test stops
        // here instead of dereferencing null.
        ASSERT_NE(w->windowHandle(), nullptr);
        // Closing through QWindow reaches the widget's close event the way the desktop's close box
        // does, so the exit questions and the saving on exit both run.
        w->windowHandle()->close();
    }
    // Joins with '/', so `name` may hold a subfolder, as "gone/new.mem" does in the Save As test.
    QString file(const QString& name) const { return files + u'/' + name; }
    // A memory file holding `freq` on channel 1 of bank 1; the tables stay.
    QString memory_file(const QString& name, const QString& freq) {
        State& s = state();
        // The whole table is copied so it can be put back after the write; only the file differs
        // from the window's data.
        const auto keep = s.memdata;
        // Index 0 is bank 1 and index 1 is channel 1, so the file holds `freq` at the grid's row
        // 1, column 1 once it is opened.
        s.memdata[0][1][fld::kFreq] = freq;
        // EXPECT rather than ASSERT: a failed write is reported, but the table is still restored
        // and the path returned.
        EXPECT_TRUE(write_memfile(file(name)));
        s.memdata = keep;
        return file(name);
    }
    // Typed into the grid: the data counts as changed.
    void type(int row, int col, const QString& text) {
        // Setting the cell alone leaves the change mark as it was, which
        // NewWithoutUnsavedDataAsksNothing relies on.
        grid().set_text_matrix(row, col, text);
        // The mark is what makes New, Open and Exit ask "Save data?", so every test that wants
        // that question types through this helper.
        state().datachanged = 1;
    }

    // Not owned: the fixture's `window` holds the window, and the tests that restart it set `w`
    // again after `start()`.
    MemTab* w = nullptr;
    QString files;
    // Paths in the order the desktop opener received them; the help test compares whole lists, so
    // each call counts.
    QStringList opened;
};

// ---------------------------------------------------------------- the menus

TEST_F(Commands, EveryMenuItemWithItsCaptionAndKey) {
    // The Delete key appears in the caption itself, padded with 30 spaces, not as a shortcut, so
    // the walk shows no "|Del" part.
    const QString del = QStringLiteral("tab_delete|&Delete") + QString(30, u' ') + "Del";
    const QString clear_lines =
        QStringLiteral("memtab_delline|&Clear Selected Lines") + QString(10, u' ') + "Shift Del";
    // Order matters: QStringList equality compares the entries one by one, so the menus, their
    // items and every separator must line up exactly.
    const QStringList expected = {
        "mnu_file|&File",
        "  menunew|&New",
        "  -",
        "  tabopen|&Open",
        "  savenu|&Save|Ctrl+S",
        "  tabsaveas|Save &As",
        "  -",
        "  mnuimp2|&Import",
        "    impadv|Import ICF File &Advanced...",
        "    -",
        "    imp_ic2|Frequencies from MEM File...",
        "    -",
        "    imp_trtags|Trunk ID's and Tags from MEM file",
        "  -",
        "  open_780file|Open KYV780 mem file",
        "  -",
        "  expcsv|&Export CSV Data",
        "  -",
        "  menuprint|&Print...",
        "  -",
        "  imp_csv|Advanced &Data Import",
        "  catch|Web Frequency &Catcher",
        "  -",
        "  exit_tab|E&xit",
        "mnu_edit|&Edit",
        "  tabundo|&Undo|Ctrl+Z",
        "  -",
        "  tab_cut|Cu&t|Ctrl+X",
        "  tab_copy|&Copy|Ctrl+C",
        "  tab_paste|&Paste|Ctrl+V",
        "  " + del,
        "  -",
        "  cut_line|Cut Line(s)",
        "  copy_line|Copy Line(s)",
        "  paste_line|Paste Line(s)",
        "  -",
        "  copy_channhels|Copy/Move/Swap Memory C&hannels",
        "  swapbanks|Copy/Move/Swap Memory &Banks",
        "  -",
        "  edit_shiftup|Shift Channel Up",
        "  edit_shiftdown|Shift Channel Down",
        "  -",
        "  tabselect|Select &All|Ctrl+A",
        "  -",
        "  menufind|&Find...|Ctrl+F",
        "  menu_repl|Replace|Ctrl+R",
        "  -",
        "  menucreate|C&lear Current Bank",
        "mnu_view|&View",
        // The bank items carry the bank tags ("Bank: 1" .. at the first
        // start).
        "  bk0(0)|Bank: 1",
        "  bk0(1)|Bank: 2",
        "  bk0(2)|Bank: 3",
        "  bk0(3)|Bank: 4",
        "  bk0(4)|Bank: 5",
        "  bk0(5)|Bank: 6",
        "  bk0(6)|Bank: 7",
        "  bk0(7)|Bank: 8",
        "  bk0(8)|Bank: 9",
        "  bk0(9)|Bank: 10",
        "  bk0(10)|Dummy",
        "  -",
        "  mnu_toolb|Toolbar",
        "  -",
        "  restable|Reset Table Width",
        "mnu_options|&Options",
        "  " + clear_lines,
        "  memtab_inslin|&Insert Empty Line",
        "  memtab_remlines|Remove &All Empty Lines",
        "  memtab_shiftup|&Remove Selected Lines  ",
        "  -",
        "  remove_pass|Clear All &Lockout Channels",
        "  -",
        "  menu_fd|&Fill Down|Ctrl+D",
        "  menu_fs|Fill Series|Ctrl+T",
        "  -",
        "  emptystatus|Show Bank Empty Status",
        "  -",
        "  memdupli|Find &Duplicate Channels",
        "    fd_curbank|in Current Bank",
        "    fd_allbanks|in All Banks",
        "    find_duplisub|Including Subtone",
        "  remove_dupli|Remove D&uplicate Channels",
        "  -",
        "  memtab_sort|&Sort by Frequency ",
        "    sort_allb|&Ascending",
        "    sort_rangedown|&Descending",
        "  tabeasy|&Easy Fill",
        "  -",
        "  checktab|Check Data In &Table",
        "  -",
        "  runband|Check Table using &Bandplan",
        "    runband1|Current Bank",
        "    runband2|All Banks",
        "  -",
        "  tag_ption|Table Tags Options",
        "    center_tags|Center Memory Tags",
        "    rem_space|Remove Leading Spaces",
        "men_ar5|U&BC3300",  // the model's name, Alt+B
        "  menread|&Read Data From Scanner|F5",
        "  memsend|&Send Data To Scanner|F6",
        "  -",
        "  vc|&Virtual Control|F12",
        "  -",
        "  ditun|Direct Tune",
        "  -",
        "  mnu_prioch|Priority Channels",
        "  -",
        "  other82|&Other Options",
        "  -",
        "  setdelay|&Easy program",
        "  -",
        "  comset|Rs232 &Communication and Scanner Model Setup",
        "mnu_trunk|&Trunk",
        "  mnu_idlist|&ID List",
        "  trunkset|&System Settings",
        "mnu_search|Sea&rch",
        "  redit|&Range Editor",
        "  sextend_item|Search Range &Extender",
        "mnu_setup|&Setup",
        "  tbtags|&Bank Tags",
        "  -",
        "  set_search|&Active Banks",
        "  -",
        "  setdef|Setup &Default Data",
        "  soft_options|&Software Options",
        "mnu_help|&Help",
        "  help_edit|&Contents",
        "  srchelp|&Search For Help On..",
        "  -",
        "  open_manaul|Read User Manual",
        "  -",
        "  shortkey|&Keyboard Shortcuts",
        "  -",
        "  hpabout|&About",
    };
    // Top-level entries carry no indent and their menus start at two spaces, matching the layout
    // of `expected`.
    QStringList seen;
    for (const QAction* a : w->menuBar()->actions()) {
        seen << a->objectName() + u'|' + a->text();
        walk(a->menu(), QStringLiteral("  "), seen);
    }
    EXPECT_EQ(seen, expected);

    QStringList popup;
    // The grid's pop-up menu is walked from no indent, so its entries are compared without leading
    // spaces.
    walk(w->tabpop, {}, popup);
    EXPECT_EQ(popup,
              QStringList({"popcut|Cut ", "popcopy|Copy", "tabpaste|Paste", "pop_delete|Delete",
                           "-", "popcline|Cut Line", "popcopyline|Copy Line",
                           "poppasteline|Paste Line", "-", "popdel|Clear Selected Lines",
                           "popinster|Insert Line", "popshift|Remove Selected Lines", "-",
                           "pop_shiftup|Shift Channel Up", "pop_shiftdown|Shift Channel Down", "-",
                           "easypopup|Easy Fill", "-", "popfill|Fill Down"}));
}

TEST_F(Commands, EveryCommandCanRunAndUndoWaitsForACopy) {
    // An empty list means no command failed to resolve at start-up.
    EXPECT_EQ(commands_unavailable(), QStringList());
    // Undo waits for a copy of the bank shown, in the menu as on the toolbar.
    EXPECT_FALSE(item("tabundo")->isEnabled());
    // Toolbar 1's sixth button is checked here; the loop below skips it by name together with the
    // Undo menu item.
    EXPECT_FALSE(w->toolbar_button(1, 6)->isEnabled());
    // Every other visible item, button and pop-up item runs its command.
    for (QAction* a : w->findChildren<QAction*>()) {
        const QString name = a->objectName();
        // Separators, unnamed actions, hidden ones and submenu holders are left out because they
        // run no command of their own.
        if (a->isSeparator() || name.isEmpty() || !a->isVisible() || a->menu() ||
            name == QLatin1String("tabundo") || name == QLatin1String("Toolbar1(6)"))
            continue;
        // The action's name is streamed into the failure, so a disabled command is named in the
        // test output.
        EXPECT_TRUE(a->isEnabled()) << name.toStdString();
    }
    // A disabled item's key does nothing: the mark alone does not enable Undo.
    State& s = state();
    // The undo mark and a changed undo copy are set directly, which leaves the action disabled;
    // Ctrl+Z must therefore leave channel 1's tag cell empty.
    s.undo_available[0] = 1;
    s.undo_bank[0][1][fld::kTag] = QStringLiteral("UNDONE");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid().text_matrix(1, 2), QString());
    // Only the start-up splash was shown, so the key produced no message either.
    EXPECT_TRUE(ui_.prompts.size() == 1);  // only the splash
}

TEST_F(Commands, WrappingAroundAWindowThatMayCloseItselfWhileLoading) {
    State& s = state();
    // Typed into the grid and not committed; the wrapper commits it before the step runs, as the
    // next assertions show.
    grid().set_text_matrix(2, 1, QStringLiteral("0146.5200"));
    // Static so the capture-free command function can read it.
    static bool window_stayed = true;
    // The step writes channel 3 and returns whether the window is still there, which decides
    // whether the bank is redrawn afterwards.
    const Command import{"impadv", kKeepUndo | kMarkChanged | kShowBank, [](MemTab&) {
                             state().memdata[0][3][fld::kFreq] = QStringLiteral("0162.5500");
                             return window_stayed;
                         }};
    // The file dialog was cancelled: marked changed, not redrawn.
    window_stayed = false;
    // With `false` the wrapper still keeps the undo copy and sets the change mark, but the grid's
    // row 3 stays blank.
    run_wrapped(*w, import);
    EXPECT_EQ(s.memdata[0][2][fld::kFreq], QStringLiteral("0146.5200"));  // committed as the step began
    EXPECT_EQ(s.undo_available[0], 1);
    EXPECT_EQ(s.datachanged, 1);
    EXPECT_EQ(grid().text_matrix(3, 1), QString());
    window_stayed = true;
    // With `true` the bank is shown again, so row 3 now displays the frequency the step wrote.
    run_wrapped(*w, import);
    EXPECT_EQ(grid().text_matrix(3, 1), QStringLiteral("0162.5500"));

    // The panel guard stops a command before anything else.
    static int runs;
    runs = 0;
    // The panel guard is tested together with a commit, to show that the guard acts before the
    // grid is committed.
    const Command guarded{"redit", kPanelGuard | kCommit, [](MemTab&) { ++runs; }};
    s.panel_open = 1;
    const QString before = s.memdata[0][4][fld::kFreq];
    // An uncommitted edit that must not reach the table while the guard refuses.
    grid().set_text_matrix(4, 1, QStringLiteral("450"));
    ui_.expect_message(QStringLiteral("Not possible while Virtual Control is running"));
    run_wrapped(*w, guarded);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(s.memdata[0][4][fld::kFreq], before);  // not committed
    // The refusal carries the program's own title.
    EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("KYV250"));
    s.panel_open = 0;
    // With the panel closed the same command runs once.
    run_wrapped(*w, guarded);
    EXPECT_EQ(runs, 1);
}

TEST_F(Commands, CopyMoveSwapBanksRenamesTheTabsAfterwards) {
    // Records the mode while the banks window is open, because it is put back once the command
    // returns.
    static QString mode_while_shown;
    // The inner callback stands in for the banks window: it renames bank 2 and the eleventh tab,
    // and writes channel 1.
    const Command banks{"swapbanks", kKeepUndo | kMarkChanged | kRedraw, [](MemTab& w) {
                            memory_banks_command(w, [](MemTab&) {
                                State& s = state();
                                mode_while_shown = s.manager_mode;
                                // Leading spaces are kept in the tab caption, "2: " + "  Moved"
                                // giving "2:   Moved", but the View item reads just "Moved".
                                s.bank_tags[1] = QStringLiteral("  Moved");
                                // Index 10 is the eleventh tab, whose caption has no number
                                // prefix, so it reads "Spare" exactly.
                                s.bank_tags[10] = QStringLiteral("Spare");
                                s.memdata[0][1][fld::kFreq] = QStringLiteral("0155.0000");
                            });
                        }};
    run_wrapped(*w, banks);
    // The mode reads "Memory Manager1" while the window is open and is set back afterwards.
    EXPECT_EQ(mode_while_shown, QStringLiteral("Memory Manager1"));
    EXPECT_EQ(state().manager_mode, QStringLiteral("Memory Manager"));
    EXPECT_EQ(w->tabbed1->tab_caption(1), QStringLiteral("2:   Moved"));
    EXPECT_EQ(w->tabbed1->tab_caption(10), QStringLiteral("Spare"));
    EXPECT_EQ(item("bk0(1)")->text(), QStringLiteral("Moved"));
    EXPECT_EQ(grid().text_matrix(1, 1), QStringLiteral("0155.0000"));
    // kMarkChanged sets the mark even though the callback left it alone.
    EXPECT_EQ(state().datachanged, 1);
}

TEST_F(Commands, PanelGuardOnTheSerialSetup) {
    state().panel_open = 1;
    ui_.expect_message(QStringLiteral("Not possible while Virtual Control is running"));
    // With the panel open the serial setup is refused; script_done confirms that the message was
    // the only thing asked.
    choose("comset");
    EXPECT_TRUE(ui_.script_done());
}

// ---------------------------------------------------------------- File

TEST_F(Commands, TheTitleKeepsTheStartCaptionUntilTheFileNameChanges) {
    // The caption the window carries from the start, before any file name has been set.
    const QString start_caption = QStringLiteral("Zentrakon for Uniden BC250/785/296/796/3300");
    EXPECT_EQ(w->windowTitle(), start_caption);
    // New and a cancelled Save As leave the name "Untitled" as it was.
    choose("menunew");
    ui_.expect_file(std::nullopt);
    choose("tabsaveas");
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(w->windowTitle(), start_caption);
    // Setting the file name switches the title to the form that names the file in brackets.
    set_fnaam(file(QStringLiteral("a.mem")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Zentrakon for Uniden UBC3300 - [ ") +
                                    file(QStringLiteral("a.mem")) + QStringLiteral(" ]"));
}

TEST_F(Commands, NewWithoutUnsavedDataAsksNothing) {
    State& s = state();
    // Written straight into the grid without the change mark, so New asks nothing, yet the cell
    // still gets cleared.
    grid().set_text_matrix(5, 1, QStringLiteral("0146.5200"));
    // The trunk ID is cleared by New while the trunk type set next survives it.
    s.trunk_id_table[0][3][0] = QStringLiteral("1234");
    s.trunk_type[0] = QStringLiteral("1");
    set_fnaam(file(QStringLiteral("a.mem")));
    choose("menunew");
    // One prompt: the start-up splash, so neither "This will clear your table." nor "Save data?"
    // came up.
    EXPECT_EQ(ui_.prompts.size(), 1u);  // the splash only
    EXPECT_EQ(grid().text_matrix(5, 1), QString());
    // New stores "0" as the cleared frequency and keeps the old value in the undo copy, so the
    // clear can be undone.
    EXPECT_EQ(s.memdata[0][5][fld::kFreq], QStringLiteral("0"));
    EXPECT_EQ(s.undo_bank[0][5][fld::kFreq], QStringLiteral("0146.5200"));
    EXPECT_EQ(s.trunk_id_table[0][3][0], QString());
    EXPECT_EQ(s.trunk_type[0], QStringLiteral("1"));
    EXPECT_EQ(s.fnaam, QStringLiteral("Untitled"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Zentrakon for Uniden UBC3300 - [ Untitled ]"));
    // The status bar's third panel gets this placeholder text after New.
    EXPECT_EQ(w->StatusBar1->panel_text(2), QStringLiteral("-------------------- "));
    // The cursor returns to the first channel's frequency cell.
    EXPECT_EQ(grid().row(), 1);
    EXPECT_EQ(grid().col(), 1);
    // With cleartag 0 the tags stay as they were: "Bank: 1" prefixed with its tab number.
    EXPECT_EQ(w->tabbed1->tab_caption(0), QStringLiteral("1: Bank: 1"));  // cleartag 0
}

TEST_F(Commands, NewWithUnsavedData) {
    State& s = state();
    // cleartag 1 makes New reset the bank tags as well, checked after the save below.
    s.cfg.cleartag = 1;
    type(1, 1, QStringLiteral("146.52"));

    // A first question comes before "Save data?"; Cancel there leaves the typed cell and the mark
    // as they were.
    ui_.expect_message(QStringLiteral("This will clear your table."), Answer::Cancel);
    choose("menunew");
    EXPECT_EQ(grid().text_matrix(1, 1), QStringLiteral("146.52"));
    EXPECT_EQ(s.datachanged, 1);

    // Yes without a file, the Save As dialog cancelled: nothing is lost. The
    // save's table check put the frequency into the table's form, which the
    // grid shows.
    ui_.expect_message(QStringLiteral("Save data?"), Answer::Yes);
    ui_.expect_file(std::nullopt);
    choose("menunew");
    EXPECT_EQ(grid().text_matrix(1, 1), QStringLiteral("0146.5200"));

    // Yes and a name: saved, then cleared.
    ui_.expect_message(QStringLiteral("Save data?"), Answer::Yes);
    // The name is given without an extension, and ".mem" is added to it, as the existence check
    // shows.
    ui_.expect_file(file(QStringLiteral("kept")));
    choose("menunew");
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("kept.mem"))));
    EXPECT_EQ(grid().text_matrix(1, 1), QString());
    // A save followed by the clear leaves nothing unsaved and the name back at "Untitled".
    EXPECT_EQ(s.datachanged, 0);
    EXPECT_EQ(s.fnaam, QStringLiteral("Untitled"));
    // cleartag 1: the tabs and View items take the default tags.
    EXPECT_EQ(w->tabbed1->tab_caption(0), QStringLiteral("Bank 1"));
    EXPECT_EQ(w->tabbed1->tab_caption(10), QStringLiteral("Dummy"));
    EXPECT_EQ(item("bk0(9)")->text(), QStringLiteral("Bank 10"));

    // No: cleared without saving.
    type(2, 1, QStringLiteral("150"));
    ui_.expect_message(QStringLiteral("Save data?"), Answer::No);
    choose("menunew");
    EXPECT_EQ(grid().text_matrix(2, 1), QString());
    // No clears without saving and leaves the mark at 0.
    EXPECT_EQ(s.datachanged, 0);
}

TEST_F(Commands, OpenAGoodAndABrokenFile) {
    State& s = state();
    const QString good = memory_file(QStringLiteral("good.mem"), QStringLiteral("0453.2500"));
    ui_.expect_file(good);
    // Toolbar 1, button 3.
    click(1, 3);  // "Open a file from disk"
    EXPECT_EQ(s.fnaam, good);
    EXPECT_EQ(grid().text_matrix(1, 1), QStringLiteral("0453.2500"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Zentrakon for Uniden UBC3300 - [ ") + good + " ]");
    // The file dialog was asked to start in the folder SetUp set as `opendir`.
    EXPECT_EQ(ui_.prompts.back().file.initial_dir, files);

    // A file cut short: reported, the table stays.
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The first 3000 bytes of a good file make one that ends early, which the reader must reject.
    const QByteArray head = in.read(3000);
    QFile broken(file(QStringLiteral("broken.mem")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(head);
    broken.close();
    ui_.expect_file(file(QStringLiteral("broken.mem")));
    ui_.expect_message(QStringLiteral("Not a valid file!"));
    choose("tabopen");
    // The failed read leaves both the stored table and the grid holding the file opened before.
    EXPECT_EQ(s.memdata[0][1][fld::kFreq], QStringLiteral("0453.2500"));
    EXPECT_EQ(grid().text_matrix(1, 1), QStringLiteral("0453.2500"));

    // With unsaved data: No opens without saving and leaves the mark.
    type(2, 1, QStringLiteral("146.52"));
    ui_.expect_message(QStringLiteral("Save data?"), Answer::No);
    ui_.expect_file(good);
    choose("tabopen");
    EXPECT_EQ(grid().text_matrix(2, 1), QString());
    // No opens without saving, but the mark set by typing is still 1 after the open.
    EXPECT_EQ(s.datachanged, 1);
    // The table is the file just opened: the next command asks nothing, and
    // a cancelled dialog does nothing.
    ui_.expect_file(std::nullopt);
    // No "Save data?" is scripted although the mark was 1; the cancelled dialog then leaves the
    // mark at 0 and the table as the opened file.
    choose("tabopen");
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(s.datachanged, 0);
    EXPECT_EQ(grid().text_matrix(1, 1), QStringLiteral("0453.2500"));
}

TEST_F(Commands, SaveAndSaveAs) {
    State& s = state();
    type(1, 1, QStringLiteral("146.52"));
    // Ctrl+S without a file asks for a name.
    ui_.expect_file(file(QStringLiteral("first")));
    key(Qt::Key_S, Qt::ControlModifier);
    const QString first = file(QStringLiteral("first.mem"));
    ASSERT_TRUE(QFile::exists(first));
    EXPECT_EQ(s.fnaam, first);
    EXPECT_EQ(s.datachanged, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Zentrakon for Uniden UBC3300 - [ ") + first + " ]");

    // With a file: written there, no dialog (toolbar button "Save a file").
    type(2, 1, QStringLiteral("150"));
    // Toolbar 1, button 4; with a file name set it writes in place and asks nothing.
    click(1, 4);
    EXPECT_TRUE(ui_.script_done());
    // The state is cleared and the file read back, so the assertion sees the disk and not the
    // window's memory.
    reset_state();
    ASSERT_TRUE(read_memfile(first));
    // The save stores the checked form: "150" is written as "0150.0000".
    EXPECT_EQ(state().memdata[0][2][fld::kFreq], QStringLiteral("0150.0000"));

    // Save As under another name.
    ui_.expect_file(file(QStringLiteral("second.MEM")));
    choose("tabsaveas");
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("second.MEM"))));
    EXPECT_EQ(state().fnaam, file(QStringLiteral("second.MEM")));

    // Save As cancelled: no file written, the file name stays.
    ui_.expect_file(std::nullopt);
    choose("tabsaveas");
    EXPECT_EQ(state().fnaam, file(QStringLiteral("second.MEM")));
    // Exactly two files: "first.mem" and "second.MEM"; the cancelled Save As wrote nothing.
    EXPECT_EQ(QDir(files).entryList(QDir::Files).size(), 2);
}

// A Save As that wrote no file leaves the window as it was: the title, the
// current file name and, at exit, lastfile.ini still name the open file. A
// read-only file chosen as the target is refused and stays as it is.
TEST_F(Commands, ASaveAsThatWroteNoFileKeepsTheOpenFile) {
    State& s = state();
    // loadlast 1 makes the exit write lastfile.ini, which the end of the test reads.
    s.cfg.loadlast = 1;
    const QString open = memory_file(QStringLiteral("open.mem"), QStringLiteral("0460.0000"));
    ASSERT_TRUE(read_memfile(open));
    const QString title = w->windowTitle();
    const QString fixed = memory_file(QStringLiteral("fixed.mem"), QStringLiteral("0150.0000"));
    // Write permission is removed for owner and group so the save must refuse this file.
    ASSERT_TRUE(QFile::setPermissions(fixed, QFile::ReadOwner | QFile::ReadGroup));
    QFile f(fixed);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are kept to prove afterwards that the refused save left the file untouched.
    const QByteArray fixed_bytes = f.readAll();
    f.close();
    // Sets the change mark, which each failed Save As must leave at 1.
    type(1, 1, QStringLiteral("146.52"));

    struct Case {
        const char* what;
        std::optional<QString> chosen;
        // The full expected text; an empty string means no message follows the dialog.
        QString message;  // "" for none
    } cases[] = {
        {"a read-only file", fixed,
         QStringLiteral("The file could not be saved:\r\n") + fixed +
             QStringLiteral("\r\nThe file is read-only.")},
        {"a missing folder", file(QStringLiteral("gone/new.mem")),
         QStringLiteral("The file could not be saved:\r\n") + file(QStringLiteral("gone/new.mem")) +
             QStringLiteral("\r\nThe folder does not exist.")},
        {"cancelled", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_.expect_file(c.chosen);
        // The script is given the message's first line, and the full text, with the path and the
        // reason, is compared after the command.
        if (!c.message.isEmpty())
            ui_.expect_message(QStringLiteral("The file could not be saved:"));
        const std::size_t before = ui_.prompts.size();
        choose("tabsaveas");
        EXPECT_TRUE(ui_.script_done());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(ui_.prompts.back().text, c.message);
        }
        // The file dialog counts as one prompt; a refusal adds its message as a second.
        EXPECT_EQ(ui_.prompts.size(), before + (c.message.isEmpty() ? 1 : 2));
        // After every case the file name and title still name the open file, not the chosen
        // target.
        EXPECT_EQ(s.fnaam, open);
        EXPECT_EQ(w->windowTitle(), title);
        EXPECT_EQ(s.datachanged, 1);
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), fixed_bytes);
    // No write bit for owner, group or others was added back by the attempt.
    EXPECT_EQ(QFileInfo(fixed).permissions() &
                  (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    // No at the save question closes without saving; lastfile.ini must still name the first file,
    // ending in CRLF.
    ui_.expect_message(QStringLiteral("Save data?"), Answer::No);
    choose("exit_tab");
    EXPECT_EQ(read_program_file(QStringLiteral("lastfile.ini")), open.toLatin1() + "\r\n");
}

TEST_F(Commands, AnImportFromAnotherProgramsFileMarksTheDataChanged) {
    // The special file: two header lines, then per bank a line, 50 channels
    // and 150 trunk IDs.
    QByteArray bytes = "header 1\r\nheader 2\r\n";
    // Ten banks, each a "bank" line, 50 channel lines and 150 trunk ID lines (k runs 0 to 149).
    for (int b = 0; b < 10; ++b) {
        bytes += "bank\r\n";
        // The quoted third field is the tag, which ends up in column 2 of the grid.
        for (int c = 1; c <= 50; ++c) bytes += "x,y,\"Tag\",146.5200,z\r\n";
        for (int k = 0; k <= 149; ++k) bytes += "a,b,c,\"Id\",100\r\n";
    }
    QFile f(file(QStringLiteral("sp.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    ui_.expect_file(std::nullopt);  // cancelled: nothing changed
    // Triggered through its action directly rather than through a menu; the cancelled dialog
    // leaves the mark at 0.
    item("open_special")->trigger();
    EXPECT_EQ(state().datachanged, 0);
    ui_.expect_file(file(QStringLiteral("sp.csv")));
    item("open_special")->trigger();
    EXPECT_EQ(grid().text_matrix(1, 2), QStringLiteral("Tag"));
    // A completed import sets the mark, so leaving afterwards asks to save.
    EXPECT_EQ(state().datachanged, 1);
}

TEST_F(Commands, TrunkMenuOpensTheTrunkEditorsAlsoWhileThePanelRuns) {
    state().panel_open = 1;
    // One modal is scripted per editor, each rejected at once, in the order the two menu items are
    // chosen.
    for (const char* name : {"trtags", "trunkconfig"}) {
        ui_.expect_modal(QString::fromLatin1(name), [](QDialog& d) {
            d.reject();
            return d.result();
        });
    }
    choose("mnu_idlist");
    choose("trunkset");
    EXPECT_TRUE(ui_.script_done());
    // The backup hold falls back to 0 once both editors are closed.
    EXPECT_EQ(state().backup_hold, 0);
}

TEST_F(Commands, SearchRangeExtenderOpensFromTheSearchMenu) {
    QMenu* search = w->menu(QStringLiteral("mnu_search"));
    ASSERT_NE(search, nullptr);
    QAction* extender = nullptr;
    // Found by caption rather than object name, so the check follows what the user sees in the
    // Search menu.
    for (QAction* a : search->actions()) {
        if (a->text() == QStringLiteral("Search Range &Extender")) extender = a;
    }
    ASSERT_NE(extender, nullptr);
    EXPECT_TRUE(extender->isVisible());
    EXPECT_TRUE(extender->isEnabled());
    // Any serial port the dialog opens comes from this factory while it lives.
    test::FakePortFactory ports;
    bool shown = false;
    // The dialog is rejected at once; `shown` proves the modal really ran.
    ui_.expect_modal(QStringLiteral("sextend"), [&](QDialog& d) {
        shown = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Search Range Extender"));
        return QDialog::Rejected;
    });
    extender->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(Commands, WebCatcher) {
    choose("catch");
    Info2* panel = w->web_catcher();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // The catcher is a non-modal panel, so the main window stays usable while it is shown.
    EXPECT_FALSE(panel->isModal());
    EXPECT_TRUE(panel->command1()->isEnabled());  // the advanced import takes the clipboard
    EXPECT_EQ(panel->command1()->text(), QStringLiteral("Press To Import"));
    // Toolbar 2, button 4 reuses the open panel instead of creating another one.
    click(2, 4);  // "WebCatcher": the same panel comes forward
    EXPECT_EQ(w->web_catcher(), panel);
    panel->resize(50, 50);
    // A resize below the minimum is clamped to the minimum size.
    EXPECT_EQ(panel->size(), panel->minimumSize());
    // The second button hides the panel rather than deleting it; the pointer stays valid for the
    // check after.
    panel->command2()->click();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(Commands, WebCatcherImportsThroughTheAdvancedImport) {
    // Static so the capture-free hook can store the widget it was handed.
    static QWidget* owner = nullptr;
    // The clipboard import is replaced for this test only; TearDown resets the command services.
    command_services().clipboard_import = [](QWidget* o) { owner = o; };
    choose("catch");
    Info2* panel = w->web_catcher();
    ASSERT_TRUE(panel->command1()->isEnabled());
    panel->command1()->click();
    // The import is called with the main window as its owner, not the catcher panel.
    EXPECT_EQ(owner, w);
}

// ---------------------------------------------------------------- exit

TEST_F(Commands, ExitWithEachAnswer) {
    State& s = state();
    // Cancel at "Exit KYV250?": the window stays; the model flags are stored.
    s.model = ScannerModel::BC785D;
    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Cancel);
    choose("exit_tab");
    EXPECT_TRUE(w->isVisible());
    const auto& p = ui_.prompts.back();
    EXPECT_EQ(p.title, QStringLiteral("Exit"));
    EXPECT_EQ(p.buttons, Buttons::OkCancel);
    EXPECT_EQ(p.icon, Icon::Question);
    // The model flag reads "1" under its key although the exit was cancelled, so it is written
    // before the question.
    EXPECT_EQ(get_setting(QStringLiteral("QuorvinKYV250"), QStringLiteral("model"),
                          QStringLiteral("bc785d"), {}),
              QStringLiteral("1"));
    // The exit copy is written only on a completed exit.
    EXPECT_FALSE(QFile::exists(program_path(QStringLiteral("lastused.sav"))));

    // Cancel at "Save data?" (toolbar "End program").
    type(1, 1, QStringLiteral("146.52"));
    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    ui_.expect_message(QStringLiteral("Save data?"), Answer::Cancel);
    // Toolbar 1, button 1 ("End program") runs the same exit path as the menu item.
    click(1, 1);
    EXPECT_TRUE(w->isVisible());
    // The save question carries the "Warning" title with a question icon.
    EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("Warning"));
    EXPECT_EQ(ui_.prompts.back().icon, Icon::Question);

    // Yes without a file and the Save As dialog cancelled: the window stays,
    // so the table is not lost.
    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    ui_.expect_message(QStringLiteral("Save data?"), Answer::Yes);
    ui_.expect_file(std::nullopt);
    choose("exit_tab");
    // Cancelling the Save As stops the exit, so the window is still shown and the exit copy is not
    // written.
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(QFile::exists(program_path(QStringLiteral("lastused.sav"))));

    // Yes with a name: saved, then the window closes.
    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    ui_.expect_message(QStringLiteral("Save data?"), Answer::Yes);
    // "at exit" gets ".mem" added like any Save As name, including one with a space.
    ui_.expect_file(file(QStringLiteral("at exit")));
    choose("exit_tab");
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("at exit.mem"))));
    // Only now, on a completed exit, is the exit copy written.
    EXPECT_TRUE(QFile::exists(program_path(QStringLiteral("lastused.sav"))));
}

TEST_F(Commands, ExitAnsweredNoAndExitWithoutQuestions) {
    type(1, 1, QStringLiteral("146.52"));
    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    ui_.expect_message(QStringLiteral("Save data?"), Answer::No);
    choose("exit_tab");
    // No closes the window even with unsaved data.
    EXPECT_FALSE(w->isVisible());
    // The exit copy holds the table as it stood, checked.
    reset_state();
    ASSERT_TRUE(read_memfile(program_path(QStringLiteral("lastused.sav"))));
    // The exit copy holds the checked form of the typed value: "146.52" as "0146.5200".
    EXPECT_EQ(state().memdata[0][1][fld::kFreq], QStringLiteral("0146.5200"));

    // exit_unasked 1 and nothing changed: no question at all.
    window.reset();
    reset_state();
    // option4 in setup.ini is what the exit_unasked setting is read from.
    setup_ini("option4=1\r\n");
    ASSERT_NE(start(), nullptr);
    w = window.get();
    // Prompts from the restart are counted first, so only the close itself is measured.
    const std::size_t before = ui_.prompts.size();
    desktop_close();
    EXPECT_FALSE(w->isVisible());
    // With exit_unasked 1 and nothing changed, the close adds no prompt at all.
    EXPECT_EQ(ui_.prompts.size(), before);
}

// The grid shows PL/DPL code 0 as "None" and stores that text back, also in
// a channel whose frequency was deleted; the exit copy holds the code.
TEST_F(Commands, TheExitCopyHoldsNoDisplayTextForTheToneCode) {
    State& s = state();
    // Two channels with a frequency and tone code 0, so one stays filled and one is emptied.
    for (int slot : {1, 2}) {
        s.memdata[0][slot][fld::kFreq] = QStringLiteral("0146.5200");
        s.memdata[0][slot][fld::kPlDpl] = QStringLiteral("0");
    }
    // The bank is redrawn from the table so the grid shows "None" for code 0.
    hooks().show_bank();
    ASSERT_EQ(grid().text_matrix(2, 6), QStringLiteral("None"));
    // Emptying the frequency commits "None" back with the row; the exit copy must still hold the
    // code.
    type(2, 1, QString());  // channel 2 emptied
    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    ui_.expect_message(QStringLiteral("Save data?"), Answer::No);
    choose("exit_tab");
    // The raw file is searched for the display text before it is parsed.
    EXPECT_FALSE(read_program_file(QStringLiteral("lastused.sav")).contains("None"));
    reset_state();
    ASSERT_TRUE(read_memfile(program_path(QStringLiteral("lastused.sav"))));
    EXPECT_EQ(state().memdata[0][1][fld::kPlDpl], QStringLiteral("0"));
    // An emptied frequency is written as "0000.0000", and its tone code stays "0".
    EXPECT_EQ(state().memdata[0][2][fld::kFreq], QStringLiteral("0000.0000"));
    EXPECT_EQ(state().memdata[0][2][fld::kPlDpl], QStringLiteral("0"));
}

TEST_F(Commands, ClosingAsTheDesktopDoesStoresEverything) {
    State& s = state();
    // loadlast and window settings make the exit write lastfile.ini and window.dat.
    s.cfg.loadlast = 1;
    s.cfg.window = 1;
    s.cfg.delay1 = 150;
    s.model = ScannerModel::UBC3300;
    s.bank_tags[2] = QStringLiteral("Fire");
    s.trunk_type[4] = QStringLiteral("2");
    // A default-data field is changed so that defdata.ini has something to write.
    s.default_field_value[1] = 0;
    cfg().backdir = files;
    const QString open = memory_file(QStringLiteral("open.mem"), QStringLiteral("0460.0000"));
    read_memfile(open);
    // The catcher is opened so that the close is seen to hide it along with the window.
    choose("catch");

    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    desktop_close();

    EXPECT_FALSE(w->isVisible());
    // The catcher panel is hidden by the main window's close.
    EXPECT_FALSE(w->web_catcher()->isVisible());
    // The exit copy starts with the memory file header, so it is a full memory file.
    EXPECT_TRUE(read_program_file(QStringLiteral("lastused.sav")).startsWith(kMemfileHeader));
    EXPECT_EQ(read_program_file(QStringLiteral("lastfile.ini")), open.toLatin1() + "\r\n");
    const QByteArray setup = read_program_file(QStringLiteral("setup.ini"));
    EXPECT_TRUE(setup.startsWith("[setup]\r\n"));
    EXPECT_TRUE(setup.contains("\r\nloadlast=1\r\n"));
    EXPECT_TRUE(setup.contains("\r\ndelay1=150\r\n"));
    EXPECT_FALSE(read_program_file(QStringLiteral("defdata.ini")).isEmpty());
    EXPECT_TRUE(read_program_file(QStringLiteral("names.dat")).contains("Fire\r\n"));
    EXPECT_TRUE(read_program_file(QStringLiteral("TTYPE.dat")).contains("2\r\n"));
    EXPECT_FALSE(read_program_file(QStringLiteral("window.dat")).isEmpty());
    EXPECT_FALSE(read_program_file(QStringLiteral("tabw250.ini")).isEmpty());
    const QString app = QStringLiteral("QuorvinKYV250");
    const QString model = QStringLiteral("model");
    // The new model sets its own flag, and the flag set at the start stays "1" as well.
    EXPECT_EQ(get_setting(app, model, QStringLiteral("x96"), {}), QStringLiteral("1"));
    EXPECT_EQ(get_setting(app, model, QStringLiteral("ubc33"), {}), QStringLiteral("1"));
    // The backup folder is kept in the settings store, not in setup.ini.
    EXPECT_EQ(get_regsetting(QStringLiteral("backdir"), {}), files);
    // The minute timer is stopped so no backup runs after the close.
    EXPECT_FALSE(w->Timer3->enabled());
    // The busy state is cleared on the way out.
    EXPECT_FALSE(ui_.busy);

    // A second close request after the unload passes without questions.
    w->close();
    EXPECT_TRUE(ui_.script_done());
}

// The files the exit writes into the program folder.
const QStringList kExitFiles = {"lastused.sav", "lastfile.ini", "names.dat",  "TTYPE.dat",
                                "setup.ini",    "defdata.ini",  "window.dat", "tabw250.ini"};

// A program folder that takes no new file but holds the program's files,
// each writable: every exit write reaches its file, written in place, and
// nothing new is left in the folder.
TEST_F(Commands, TheExitWritesReachAProgramFolderThatTakesNoNewFile) {
    State& s = state();
    s.cfg.loadlast = 1;
    s.cfg.window = 1;
    s.cfg.delay1 = 150;
    s.bank_tags[2] = QStringLiteral("Fire");
    s.trunk_type[4] = QStringLiteral("2");
    const QString open = memory_file(QStringLiteral("open.mem"), QStringLiteral("0460.0000"));
    ASSERT_TRUE(read_memfile(open));
    // Each file is filled with "old" first, so every exit write shows as a changed content.
    for (const QString& name : kExitFiles) write_program_file(name, "old\r\n");
    const QString folder = QDir::cleanPath(program_folder());
    // Reports the program folder as one that takes no new file, while every other folder still
    // does.
    set_new_file_check([&](const QString& f) { return QDir::cleanPath(f) != folder; });

    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    desktop_close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(ui_.script_done());

    // Each file differs from "old", so the write reached the existing file in place.
    for (const QString& name : kExitFiles)
        EXPECT_NE(read_program_file(name), QByteArray("old\r\n")) << name.toStdString();
    EXPECT_TRUE(read_program_file(QStringLiteral("lastused.sav")).startsWith(kMemfileHeader));
    EXPECT_EQ(read_program_file(QStringLiteral("lastfile.ini")), open.toLatin1() + "\r\n");
    EXPECT_TRUE(read_program_file(QStringLiteral("setup.ini")).contains("\r\ndelay1=150\r\n"));
    EXPECT_TRUE(read_program_file(QStringLiteral("names.dat")).contains("Fire\r\n"));
    // Hidden files are included, so a leftover temporary file would also be listed and fail the
    // comparison.
    QStringList listed = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QStringList expected = kExitFiles;
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
    // The keep folder must be empty as well, so no copy was set aside there.
    EXPECT_EQ(QDir(keep_folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Files the user made read-only are left as they are by the exit: the
// settings and the exit copy without a message; the settings stores too,
// but the settings they did not keep are named.
TEST_F(Commands, TheExitLeavesReadOnlyFilesAsTheyAre) {
    State& s = state();
    s.cfg.delay1 = 150;
    s.model = ScannerModel::BC785D;
    // Both stores are written now so their files exist before they are made read-only.
    save_folders();
    save_model_flags();
    const QStringList paths = {program_path(QStringLiteral("setup.ini")),
                               program_path(QStringLiteral("lastused.sav")),
                               settings_root() + QStringLiteral("/machine.ini"),
                               settings_root() + QStringLiteral("/QuorvinKYV250.ini")};
    // setup.ini holds delay1=300 while the state has 150, so any write would change its bytes.
    write_program_file(QStringLiteral("setup.ini"), "[setup]\r\ndelay1=300\r\n");
    write_program_file(QStringLiteral("lastused.sav"), "old\r\n");
    std::vector<QByteArray> before;
    for (const QString& p : paths) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p.toStdString();
        before.push_back(f.readAll());
        // Write permission is removed after the original bytes were read.
        ASSERT_TRUE(QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup));
    }
    // The model and opendir change after the stores were written, so the exit has new values for
    // both read-only stores.
    s.model = ScannerModel::BC250D;
    cfg().opendir = files + QStringLiteral("/elsewhere");

    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    // One message names both stores in this order, the model's store first, each with its path and
    // the reason.
    ui_.expect_message(QStringLiteral("The scanner model could not be kept:\r\n") + paths[3] +
                       QStringLiteral("\r\nThe file is read-only.\r\nThe remembered folders "
                                      "could not be kept:\r\n") +
                       paths[2] + QStringLiteral("\r\nThe file is read-only."));
    desktop_close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(ui_.script_done());
    // Each of the four read-only files is byte for byte what it was.
    for (std::size_t i = 0; i < static_cast<std::size_t>(paths.size()); ++i) {
        QFile f(paths[static_cast<qsizetype>(i)]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before[i]) << paths[static_cast<qsizetype>(i)].toStdString();
    }
    // The files that may be written are.
    EXPECT_FALSE(read_program_file(QStringLiteral("defdata.ini")).isEmpty());
}

// ---------------------------------------------------------------- timers

TEST_F(Commands, AutomaticBackupOnTheWindowsMinuteTimer) {
    State& s = state();
    ASSERT_TRUE(w->Timer3->enabled());
    // The timer ticks once a minute; each tick adds a counted minute.
    EXPECT_EQ(w->Timer3->interval(), 60000);
    s.cfg.backena = 1;
    // Two counted minutes are needed before a backup is written.
    s.cfg.backupdelay = 2;
    s.cfg.backdir = files;
    type(7, 1, QStringLiteral("155.34"));
    // Each change of the user's ends with the grid committed.
    hooks().commit_bank();

    w->Timer3->fire();
    // After one tick the counter reads 1, short of the two needed.
    EXPECT_EQ(w->backup_minutes(), 1);
    // A modal window is open: the minute is not counted.
    ui_.expect_modal(QStringLiteral("softset"), [this](QDialog& d) {
        // Ticks while a modal window is open leave the counter at 1.
        w->Timer3->fire();
        EXPECT_EQ(w->backup_minutes(), 1);
        d.reject();
        return d.result();
    });
    choose("soft_options");
    // The second counted minute reaches the delay of 2: the backup is written and the counter
    // falls back to 0.
    w->Timer3->fire();
    EXPECT_EQ(w->backup_minutes(), 0);

    // The backups go into a "backup" subfolder of backdir.
    const QStringList backups = QDir(files + "/backup").entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    // A date and time stamp, then " membackup.mem".
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^\\d\\d-\\d\\d-\\d{4}_\\d\\d_\\d\\d_\\d\\d membackup\\.mem$"))
                    .match(backups[0])
                    .hasMatch())
        << backups[0].toStdString();
    reset_state();
    ASSERT_TRUE(read_memfile(files + "/backup/" + backups[0]));
    // The backup is the table as the check leaves it, as Save writes it; the
    // table itself keeps the frequency as typed.
    EXPECT_EQ(state().memdata[0][7][fld::kFreq], QStringLiteral("0155.3400"));
}

TEST_F(Commands, BackupLeavesTheSaveQuestion) {
    State& s = state();
    s.cfg.backena = 1;
    s.cfg.backupdelay = 1;
    s.cfg.backdir = files;
    type(1, 1, QStringLiteral("146.52"));
    // With backupdelay 1 a single tick writes the backup.
    w->Timer3->fire();
    EXPECT_EQ(QDir(files + "/backup").entryList(QDir::Files).size(), 1);
    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    // The backup leaves the change mark set, so the exit still asks "Save data?", and Cancel keeps
    // the window.
    ui_.expect_message(QStringLiteral("Save data?"), Answer::Cancel);
    choose("exit_tab");
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Commands, TheLastFileReopensAtStartUp) {
    // A name with a comma and spaces checks that lastfile.ini's line is read back whole.
    const QString path = memory_file(QStringLiteral("a, b c.mem"), QStringLiteral("0145.0000"));
    window.reset();
    reset_state();
    setup_ini("loadlast=1\r\n");
    // lastfile.ini holds the path in Latin-1, ending in CRLF.
    write_program_file(QStringLiteral("lastfile.ini"), path.toLatin1() + "\r\n");
    ASSERT_NE(start(), nullptr);
    w = window.get();
    ASSERT_TRUE(w->Timer4->enabled());
    // The file is not opened during start-up itself but by this 200 ms timer.
    EXPECT_EQ(w->Timer4->interval(), 200);
    w->Timer4->fire();
    // The timer runs once and then stops.
    EXPECT_FALSE(w->Timer4->enabled());
    EXPECT_EQ(state().fnaam, path);
    EXPECT_EQ(grid().text_matrix(1, 1), QStringLiteral("0145.0000"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Zentrakon for Uniden UBC3300 - [ ") + path + " ]");
}

TEST_F(Commands, SmallTimers) {
    State& s = state();
    // Timer1: a window that wrote into the table has the grid redrawn.
    s.memdata[0][9][fld::kFreq] = QStringLiteral("0162.4750");
    // Asks for a redraw later; the 500 ms timer does it, so channel 9 appears only after the tick.
    hooks().redraw_later();
    ASSERT_TRUE(w->Timer1->enabled());
    EXPECT_EQ(w->Timer1->interval(), 500);
    w->Timer1->fire();
    EXPECT_FALSE(w->Timer1->enabled());
    EXPECT_EQ(grid().text_matrix(9, 1), QStringLiteral("0162.4750"));
    // Timer5: the stop request ends 3 s after the panel closed.
    s.abort_flag = 1;
    // Timer5 clears the stop request after 3000 ms and then turns itself off.
    w->Timer5->set_enabled(true);
    EXPECT_EQ(w->Timer5->interval(), 3000);
    w->Timer5->fire();
    EXPECT_EQ(s.abort_flag, 0);
    EXPECT_FALSE(w->Timer5->enabled());
    // The panel it opens talks to a port of the test, never the machine's.
    test::FakePortFactory ports;
    // Timer6: fires once; the control panel it opens closes again.
    s.cfg.vstart = 1;
    w->Timer6->set_enabled(true);
    w->Timer6->fire();
    EXPECT_FALSE(w->Timer6->enabled());
    EXPECT_EQ(s.panel_open, 1);
    panel::close_panel();
    // The panel's open flag falls only once its deferred deletion is delivered, so the posted
    // deletions are flushed before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.panel_open, 0);
}

// ---------------------------------------------------------------- Options

TEST_F(Commands, CheckDataInTable) {
    State& s = state();
    // The frequency is corrected too, but the message below names only the tag.
    grid().set_text_matrix(3, 1, QStringLiteral("146.52"));
    // The 21-character tag "A tag of twenty chars" is cut to its first 16, "A tag of twenty ",
    // trailing space included.
    grid().set_text_matrix(3, 2, QStringLiteral("A tag of twenty chars"));
    ui_.expect_message(
        QStringLiteral("The table check changed these values:\r\n\r\n"
                       "Channel 3, Tag: \"A tag of twenty chars\" became "
                       "\"A tag of twenty \""));
    // Toolbar 1, button 23.
    click(1, 23);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(s.memdata[0][3][fld::kTag], QStringLiteral("A tag of twenty "));
    EXPECT_EQ(grid().text_matrix(3, 2), QStringLiteral("A tag of twenty "));
    // The mark is set because the check changed the table.
    EXPECT_EQ(s.datachanged, 1);  // the check changed the table

    // Nothing to correct: nothing changed.
    s.datachanged = 0;
    // Toolbar 2, button 22 finds nothing to correct, so the mark stays 0.
    click(2, 22);
    EXPECT_EQ(s.datachanged, 0);

    // The band-plan check of the bank follows with bank_bandplan_check.
    static int checks;
    checks = 0;
    command_services().bandplan_check_bank = [] { ++checks; };
    // With bank_bandplan_check 1, the menu's table check also calls the band-plan check of the
    // bank once.
    s.cfg.bank_bandplan_check = 1;
    choose("checktab");
    EXPECT_EQ(checks, 1);
}

TEST_F(Commands, FindDuplicatesCommitsFirst) {
    // Two uncommitted cells; a duplicate is found only if the grid is committed before the search.
    grid().set_text_matrix(2, 1, QStringLiteral("146.52"));
    grid().set_text_matrix(9, 1, QStringLiteral("146.52"));
    ui_.expect_message(QStringLiteral("Duplicate Channel Found: 2 and 9"));
    // Toolbar 2, button 17 searches the current bank and reports channels 2 and 9.
    click(2, 17);
    ui_.expect_message(QStringLiteral("Duplicate Channel Found: 2 and 9"));
    choose("fd_allbanks");
    // No scripted message follows, so the search that includes subtones reports nothing here.
    choose("find_duplisub");  // no tones: nothing
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(Commands, SoftwareOptionsRoundTripIntoSetupIni) {
    State& s = state();
    s.cfg.round = 1;
    s.cfg.bandplan = 2;
    s.cfg.backupdelay = 30;
    s.cfg.loadlast = 0;
    s.cfg.opendir = files;
    const QString back = temp_path(QStringLiteral("back"));
    ui_.expect_modal(QStringLiteral("softset"), [&](QDialog& d) {
        auto& o = dynamic_cast<Softset&>(d);
        EXPECT_EQ(o.windowTitle(), QStringLiteral("Software Setup:"));
        // The dialog opens on tab 0, which shows only frame 0.
        EXPECT_EQ(o.tabbed1->tab(), 0);
        EXPECT_TRUE(o.Frame3d2[0]->isVisibleTo(&o));
        EXPECT_FALSE(o.Frame3d2[1]->isVisibleTo(&o));
        // bandplan 2 selects list index 2.
        EXPECT_EQ(o.Combo1->list_index(), 2);
        EXPECT_EQ(o.Label3->caption(), QStringLiteral("30"));
        // The delay reads "30" with "Minutes."; at 1 it reads "Minute.".
        EXPECT_EQ(o.Label4->caption(), QStringLiteral("Minutes."));
        EXPECT_EQ(o.Label6->caption(), files);
        o.tabbed1->set_tab(4);
        EXPECT_TRUE(o.Frame3d2[4]->isVisibleTo(&o));
        // Tab 4 shows its own frame and Frame1, and hides frame 0.
        EXPECT_TRUE(o.Frame1->isVisibleTo(&o));
        EXPECT_FALSE(o.Frame3d2[0]->isVisibleTo(&o));
        o.box(&Settings::loadlast)->click();      // "Load last used file at startup"
        // Band plan "None" also turns rounding off after Ok, as round 0 below shows.
        o.Combo1->set_list_index(0);  // band plan "None": no rounding
        // Index 2 of this list becomes align 2.
        o.Combo3->set_list_index(2);
        o.HScroll1->setValue(1);
        EXPECT_EQ(o.Label4->caption(), QStringLiteral("Minute."));
        o.HScroll1->setValue(45);
        ui_.expect_folder(back);
        // The chosen folder becomes the backup folder shown in Label5.
        o.Command4->click();
        EXPECT_EQ(o.Label5->caption(), back);
        ui_.expect_folder(std::nullopt);  // cancelled: the folder stays
        // A cancelled folder dialog leaves the open folder's label at `files`.
        o.Command3->click();
        EXPECT_EQ(o.Label6->caption(), files);
        EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("Choose a folder:"));
        // Ok stores the dialog's values; the dialog's result is returned to the script.
        o.Command1->click();
        return d.result();
    });
    // Toolbar 2, button 27 opens the same setup window as the menu item.
    click(2, 27);  // "Software setup"
    EXPECT_EQ(s.cfg.loadlast, 1);
    EXPECT_EQ(s.cfg.bandplan, 0);
    EXPECT_EQ(s.cfg.round, 0);
    EXPECT_EQ(s.cfg.align, 2);
    EXPECT_EQ(s.cfg.backupdelay, 45);
    EXPECT_EQ(s.cfg.backdir, back);
    EXPECT_EQ(s.cfg.opendir, files);
    // align 2 right-aligns the frequency column.
    EXPECT_EQ(grid().col_alignment(1), Qt::AlignRight | Qt::AlignVCenter);

    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    // The exit writes setup.ini, where each changed setting must now appear as its own line.
    desktop_close();
    const QByteArray setup = read_program_file(QStringLiteral("setup.ini"));
    for (const char* line : {"\r\nloadlast=1\r\n", "\r\nbandplan=0\r\n", "\r\nround=0\r\n",
                             "\r\nalign=2\r\n", "\r\nbackupdelay=45\r\n"})
        EXPECT_TRUE(setup.contains(line)) << line;
    // The backup folder goes to the settings store, not setup.ini.
    EXPECT_EQ(get_regsetting(QStringLiteral("backdir"), {}), back);
}

TEST_F(Commands, SoftwareOptionsCancelAndTheValuesTheListsCannotShow) {
    State& s = state();
    // bandplan 7 and model 1 have no entry in their lists, so both lists open with no choice (-1).
    s.cfg.bandplan = 7;
    s.cfg.model = 1;
    // textra is ticked in a box that is hidden for this model family.
    s.cfg.textra = 1;
    s.trunk_type[2] = QStringLiteral("5");
    // Cancel: no setting changes, but a trunk reset stays.
    ui_.expect_modal(QStringLiteral("softset"), [](QDialog& d) {
        auto& o = dynamic_cast<Softset&>(d);
        EXPECT_EQ(o.Combo1->list_index(), -1);
        EXPECT_EQ(o.Combo2->list_index(), -1);
        EXPECT_FALSE(o.box(&Settings::textra)->isVisibleTo(&o));  // family 0
        EXPECT_TRUE(o.box(&Settings::textra)->isChecked());
        o.box(&Settings::loadlast)->click();
        // The trunk reset acts at once: Cancel does not undo it, and it sets the mark.
        o.Command6->click();  // "Reset Trunk systems"
        o.Command2->click();
        return d.result();
    });
    choose("soft_options");
    // The loadlast click is dropped by Cancel.
    EXPECT_EQ(s.cfg.loadlast, 0);
    EXPECT_EQ(s.trunk_type[2], QStringLiteral("0"));
    EXPECT_EQ(s.datachanged, 1);

    // Ok: the lists without a choice give -1, the hidden record box keeps its
    // state, the two upload boxes exclude each other.
    ui_.expect_modal(QStringLiteral("softset"), [](QDialog& d) {
        auto& o = dynamic_cast<Softset&>(d);
        EXPECT_FALSE(o.box(&Settings::khz9)->isChecked());  // 9khz is off after every start
        // Ticking the automatic upload unticks the 9 kHz box.
        o.box(&Settings::khz9)->click();
        o.box(&Settings::auto_advanced_upload)->click();
        EXPECT_FALSE(o.box(&Settings::khz9)->isChecked());
        o.Command1->click();
        return d.result();
    });
    choose("soft_options");
    // Lists left without a choice store -1.
    EXPECT_EQ(s.cfg.bandplan, -1);
    EXPECT_EQ(s.cfg.model, -1);
    // The hidden record box keeps its state through Ok.
    EXPECT_EQ(s.cfg.textra, 1);
    EXPECT_EQ(s.cfg.auto_advanced_upload, 1);
    EXPECT_EQ(s.cfg.khz9, 0);
    save_setupini();
    const QByteArray setup = read_program_file(QStringLiteral("setup.ini"));
    // The -1 band plan is written as 0, and the -1 model writes no line at all.
    EXPECT_TRUE(setup.contains("\r\nbandplan=0\r\n"));
    EXPECT_FALSE(setup.contains("model="));
}

// The two upload boxes exclude each other however one is ticked: a click,
// Space or assistive technology's Toggle; the window shows the stored
// settings as they are, even both ticked (Ok settles them).
TEST_F(Commands, SoftwareOptionsUploadBoxesExcludeEachOtherHoweverTicked) {
    State& s = state();
    s.cfg.khz9 = 1;
    s.cfg.auto_advanced_upload = 1;
    ui_.expect_modal(QStringLiteral("softset"), [](QDialog& d) {
        auto& o = dynamic_cast<Softset&>(d);
        EXPECT_TRUE(o.box(&Settings::khz9)->isChecked());
        EXPECT_TRUE(o.box(&Settings::auto_advanced_upload)->isChecked());
        // Three ways of ticking a box, each run in turn against the same pair.
        const struct {
            const char* how;
            std::function<void(QCheckBox*)> tick;
        } ways[] = {
            {"click", [](QCheckBox* b) { b->click(); }},
            {"Space",
             [](QCheckBox* b) {
                 // A check box toggles on the release of Space, so both press and release are
                 // sent.
                 QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
                 QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
                 QApplication::sendEvent(b, &down);
                 QApplication::sendEvent(b, &up);
             }},
            {"Toggle action", [](QCheckBox* b) { test::accessible_toggle(b); }},
        };
        for (const auto& way : ways) {
            SCOPED_TRACE(way.how);
            // Both boxes are cleared first, so each way starts from the same state.
            o.box(&Settings::khz9)->setChecked(false);
            o.box(&Settings::auto_advanced_upload)->setChecked(false);
            way.tick(o.box(&Settings::khz9));
            EXPECT_TRUE(o.box(&Settings::khz9)->isChecked());
            way.tick(o.box(&Settings::auto_advanced_upload));
            EXPECT_TRUE(o.box(&Settings::auto_advanced_upload)->isChecked());
            EXPECT_FALSE(o.box(&Settings::khz9)->isChecked());
            way.tick(o.box(&Settings::khz9));
            EXPECT_TRUE(o.box(&Settings::khz9)->isChecked());
            EXPECT_FALSE(o.box(&Settings::auto_advanced_upload)->isChecked());
        }
        // The last tick left 9 kHz on and the automatic upload off; Ok stores that pair.
        o.Command1->click();
        return d.result();
    });
    choose("soft_options");
    EXPECT_EQ(s.cfg.khz9, 1);
    EXPECT_EQ(s.cfg.auto_advanced_upload, 0);
}

// ---------------------------------------------------------------- Help

TEST_F(Commands, HelpFileAndManual) {
    const QString hlp = program_path(QStringLiteral("Kyv250.hlp"));
    const QString manual = install_path(QStringLiteral("Manual/kyv250.pdf"));
    // Returns the full text of the latest prompt.
    const auto last_message = [this] { return ui_.prompts.back().text; };

    // Neither file: each command names what it looked for.
    ui_.expect_message(QStringLiteral("Cannot find the help file or the user manual"));
    choose("help_edit");
    EXPECT_EQ(last_message(), QStringLiteral("Cannot find the help file or the user manual\r\n") +
                                  hlp + QStringLiteral("\r\n") + manual);
    EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("Help"));
    ui_.expect_message(QStringLiteral("Cannot find the user manual"));
    choose("open_manaul");
    EXPECT_EQ(last_message(), QStringLiteral("Cannot find the user manual\r\n") + manual);
    // Nothing was handed to the desktop when neither file exists.
    EXPECT_TRUE(opened.isEmpty());

    // An installed program finds its manual in the documentation folder of
    // its prefix.
    const QString installed = temp_path(QStringLiteral("share/doc/kyv250/kyv250.pdf"));
    ASSERT_TRUE(QDir().mkpath(temp_path(QStringLiteral("share/doc/kyv250"))));
    {
        QFile pdf(installed);
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4");
    }
    choose("open_manaul");
    // Only the manual command ran here, so exactly one path was opened.
    EXPECT_EQ(opened, QStringList({installed}));
    opened.clear();

    // The manual beside the program comes first: Contents, its toolbar
    // button and Search open it.
    ASSERT_TRUE(QDir().mkpath(install_path(QStringLiteral("Manual"))));
    {
        QFile pdf(manual);
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4");
    }
    choose("help_edit");
    click(1, 31);
    choose("srchelp");
    choose("open_manaul");
    // Contents, toolbar 1's button 31, Search and the manual command each open the manual beside
    // the program: four paths.
    EXPECT_EQ(opened, QStringList({manual, manual, manual, manual}));

    // With the help file, Contents and Search open that.
    opened.clear();
    write_program_file(QStringLiteral("Kyv250.hlp"), "help");
    choose("help_edit");
    choose("srchelp");
    choose("open_manaul");
    // With the help file present, Contents and Search open it, while the manual command still
    // opens the manual.
    EXPECT_EQ(opened, QStringList({hlp, hlp, manual}));

    // A desktop without a viewer for the file is named, not passed over.
    set_desktop_opener([](const QString&) { return false; });
    ui_.expect_message(QStringLiteral("No program is set up to show the help file"));
    choose("help_edit");
    ui_.expect_message(QStringLiteral("No program is set up to show the user manual"));
    choose("open_manaul");
    EXPECT_EQ(last_message(),
              QStringLiteral("No program is set up to show the user manual\r\n") + manual);
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(Commands, KeyboardShortcutsAndThePopupHint) {
    ui_.expect_message(QStringLiteral("You can use these keyboard shortcuts,"));
    choose("shortkey");
    EXPECT_EQ(
        ui_.prompts.back().text,
        QStringLiteral("You can use these keyboard shortcuts,\r\n"
                       "depending on which column is active:\r\n"
                       "A = AM \r\nF = FM \r\nM = FM \r\nN = NFM \r\nW = WFM \r\n\r\n"
                       "CTRL + D = shift channel down \r\nCTRL + U = shift channel up \r\n\r\n"
                       "0 = Off \r\nF = Off \r\n1 = On \r\nN = On \r\n\r\n"
                       "Space = toggle data\r\n\r\n"
                       "Space = scroll list up\r\nShift-Space = scroll list down\r\n\r\n"
                       "L = toggle CTCSS/DCS lockout on/off\r\n"));
    EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("KYV250"));
    ui_.expect_message(
        QStringLiteral("Use right mouse button click in grid to show the popup menu"));
    // Toolbar 1, button 30 shows the pop-up hint as a message.
    click(1, 30);
}

// The About box right after the start, before any other window: its two
// line breaks are the `crlf` that the start-up sets.
TEST_F(Commands, AboutBoxShrinksAway) {
    ui_.expect_modal(QStringLiteral("about"), [](QDialog& d) {
        auto& box = dynamic_cast<About&>(d);
        // Label1 starts with the two CRLFs set at start-up.
        EXPECT_EQ(box.label1()->caption(), QStringLiteral("\r\n\r\nV1.33"));
        EXPECT_FALSE(box.timer1()->enabled());
        box.command1()->click();
        // A second click leaves the running timer as it is.
        box.command1()->click();  // again: the timer simply runs on
        EXPECT_TRUE(box.timer1()->enabled());
        EXPECT_EQ(box.timer1()->interval(), 100);
        const int width = box.width_twips();
        int ticks = 0;
        // Ticks are counted until the box's own timer stops; the cap of 100 only stops a timer
        // that never ends from hanging the test.
        while (box.timer1()->enabled() && ticks < 100) {
            box.timer1()->fire();
            ++ticks;
        }
        EXPECT_EQ(ticks, 7);  // 3600 twips high, 500 less every tick
        // Each tick also takes 400 twips from the width: 7 ticks make 2800.
        EXPECT_EQ(box.width_twips(), width - 7 * 400);
        return box.result();
    });
    choose("hpabout");
    EXPECT_TRUE(ui_.script_done());
}

TEST_F(Commands, ToolbarItemAndTheCommandsThatDoNothing) {
    // The first choose hides the toolbar and unchecks the item; the second shows it again.
    choose("mnu_toolb");
    EXPECT_TRUE(w->Toolbar1->isHidden());
    EXPECT_FALSE(item("mnu_toolb")->isChecked());
    choose("mnu_toolb");
    EXPECT_FALSE(w->Toolbar1->isHidden());
    EXPECT_TRUE(item("mnu_toolb")->isChecked());
    // "Reset Table Width" and toolbar 2's "Direct Tune" do nothing.
    choose("restable");
    // Toolbar 2, button 6 leaves Direct Tune unchecked and shows no message.
    click(2, 6);
    EXPECT_FALSE(item("ditun")->isChecked());
    // Only the start-up splash was shown: neither command asked anything.
    EXPECT_EQ(ui_.prompts.size(), 1u);
}

}  // namespace
}  // namespace kyv
