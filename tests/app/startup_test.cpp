/*
 * Tests the main window's start-up: the menus, lists and grid columns each model gets, the values
 * a first run sets, the rejection of a bad port, the timers and window placement that settings
 * arm, column widths and tags read from the program's files, and how unreadable settings files are
 * reported and kept. The scripted `ui_` is told before each start which splash, message or answer
 * to expect, in order, and `script_done` checks that every expected prompt came. The
 * `ProgramFolderStart` fixture points the data folder at a temporary location and checks how a
 * first start seeds it from the folder beside the program, and that a whole session writes nothing
 * there.
 */
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QWindow>

#include "app/mainwindow_fixture.h"
#include "memory/layouttables.h"
#include "memory/settings.h"
#include "memory/tables.h"
#include "panel/panelentry.h"
#include "platform/fonts.h"
#include "platform/timer.h"
#include "platform/twips.h"
#include "support/fake_serial_port.h"
#include "widgets/flexgrid.h"

#include <sys/stat.h>

namespace kyv {
namespace {

using test::MainWindowTest;

// Collects a list's entries by index from 0 to `list_count() - 1`, so a whole list is compared in
// one check; a trailing empty entry counts like any other.
QStringList items(const ListCombo* c) {
    QStringList out;
    for (int i = 0; i < c->list_count(); ++i) out << c->list_item(i);
    return out;
}

// Reads the header row from column 1 on. Column 0 holds the channel labels and is skipped, so a
// grid with 11 data columns gives the 10 captions of `kColumns0`.
QStringList captions(const FlexGrid* g) {
    QStringList out;
    for (int c = 1; c < g->cols(); ++c) out << g->text_matrix(0, c);
    return out;
}

// Each expected step list ends with an empty entry that the list itself holds. The 296 lists add
// 6.25, and the 3300 lists also add 20.0.
const QStringList kSteps250 = {"5.0", "7.5", "10.0", "12.5", "25.0", "50.0", "100.0", "Auto", ""};
const QStringList kSteps296 = {"5.0",  "6.25", "7.5",   "10.0", "12.5",
                               "25.0", "50.0", "100.0", "Auto", ""};
const QStringList kSteps3300 = {"5.0",  "6.25", "7.5",   "10.0", "12.5", "20.0",
                                "25.0", "50.0", "100.0", "Auto", ""};
const QStringList kDelays250 = {"None", "2", ""};
// The BC785D family's delay list; the other models get the three entries of `kDelays250`.
const QStringList kDelays785 = {"None", "1", "2", "4", "Inf.", "-2", "-5", "-10", ""};
// Ten captions for the models without recording. `kColumns1` adds "Record" for eleven, and these
// counts drive the `grid_cols` and `grid_colcount` checks below.
const QStringList kColumns0 = {"Freq. (MHz)", "Tag",      "Trunk",      "Delay Time", "Beep Alert",
                               "PL/DPL",      "Lock Out", "Attenuator", "Mode",       "Step"};
const QStringList kColumns1 = {"Freq. (MHz)", "Tag",        "Trunk",  "Delay Time",
                               "Record",      "Beep Alert", "PL/DPL", "Lock Out",
                               "Attenuator",  "Mode",       "Step"};

// Each model is set by its three flags, given in the order `set_model` takes them (bc785d, x96,
// ubc33), and is checked for the menu title of `men_ar5`, both step and delay lists, and the grid
// captions.
TEST_F(MainWindowTest, EachModelStartsWithItsMenuListsAndColumns) {
    struct Model {
        const char* name;
        int bc785d, x96, ubc33;
        const char* menu;
        QStringList steps, delays, columns;
    } models[] = {
        {"BC250D", 0, 0, 0, "&BC250D", kSteps250, kDelays250, kColumns0},
        {"BC785D", 1, 0, 0, "&BC785D", kSteps250, kDelays785, kColumns1},
        {"BC296D", 0, 1, 0, "&BC296D", kSteps296, kDelays250, kColumns0},
        {"BC796D", 1, 1, 0, "&BC796D", kSteps296, kDelays785, kColumns1},
        {"UBC3300", 0, 0, 1, "U&BC3300", kSteps3300, kDelays250, kColumns0},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(m.name);
        // Each model starts from fresh state, so nothing from the previous model's start carries
        // over.
        reset_state();
        set_model(m.bc785d, m.x96, m.ubc33);
        ASSERT_NE(start(), nullptr);
        ASSERT_TRUE(ui_.script_done());

        MemTab* w = shown_main_window();
        ASSERT_EQ(w, window.get());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Zentrakon for Uniden BC250/785/296/796/3300"));
        // Eleven tabs: ten banks, then "Dummy" at index 10. A single `arg` fills both `%1`
        // markers, so for i = 0 the caption is "1: Bank: 1".
        ASSERT_EQ(w->tabbed1->tab_count(), 11);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(w->tabbed1->tab_caption(i), QStringLiteral("%1: Bank: %1").arg(i + 1));
        EXPECT_EQ(w->tabbed1->tab_caption(10), QStringLiteral("Dummy"));
        EXPECT_EQ(w->tabbed1->tab(), 0);
        EXPECT_EQ(w->menu(QStringLiteral("men_ar5"))->title(), QString::fromLatin1(m.menu));
        EXPECT_EQ(items(w->combostep), m.steps);
        EXPECT_EQ(items(w->step2), m.steps);
        EXPECT_EQ(items(w->offsetcombo), m.delays);
        EXPECT_EQ(items(w->off2), m.delays);
        EXPECT_EQ(captions(w->memtabel), m.columns);

        const State& s = state();
        // The column count leaves out the label column, which `grid_colcount` includes: for
        // `kColumns1` that is 11 and 12. The 101 rows are the header plus 100 channels.
        EXPECT_EQ(s.grid_cols, m.columns.size());
        EXPECT_EQ(s.grid_colcount, m.columns.size() + 1);
        EXPECT_EQ(w->memtabel->rows(), 101);
        EXPECT_EQ(s.loading, 0);
        EXPECT_EQ(s.current_bank, 0);
        EXPECT_EQ(s.datachanged, 0);
        // Closing asks the exit question; answering Ok lets the window close, and the reset
        // destroys it before the next model starts.
        ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
        w->close();
        window.reset();
    }
}

// A start with no settings written before it.
TEST_F(MainWindowTest, AFirstRunOpensMaximisedOnAnEmptyBank1) {
    ASSERT_NE(start(), nullptr);
    MemTab* w = window.get();
    const State& s = state();
    EXPECT_TRUE(w->isMaximized());
    // Without stored flags the model is the UBC3300.
    EXPECT_EQ(w->menu(QStringLiteral("men_ar5"))->title(), QStringLiteral("U&BC3300"));
    // The grid: labels 1..100, empty cells, the cursor on channel 1.
    EXPECT_EQ(w->memtabel->text_matrix(1, 0), QStringLiteral("1"));
    // Channel labels run from row 1 to row 100, and the cells start empty.
    EXPECT_EQ(w->memtabel->text_matrix(100, 0), QStringLiteral("100"));
    EXPECT_EQ(w->memtabel->text_matrix(1, 1), QString());
    EXPECT_EQ(w->memtabel->row(), 1);
    EXPECT_EQ(w->memtabel->col(), 1);
    EXPECT_EQ(w->memtabel->row_sel(), 1);
    EXPECT_TRUE(w->memtabel->visible());
    EXPECT_EQ(w->memtabel->fixed_color(), QColor(0, 255, 255));
    // The header row's height is in twips.
    EXPECT_EQ(w->memtabel->row_height(0), 500);
    // The tone lists.
    EXPECT_EQ(w->ctc->list_count(), 286);
    EXPECT_EQ(items(w->ctc), items(w->ctc2));
    EXPECT_EQ(w->ctc->list_item(0), QStringLiteral("None"));
    EXPECT_EQ(w->ctc->list_item(38), s.ctcss_table[38]);
    EXPECT_EQ(w->ctc->list_item(39), s.dcs_table[0]);
    EXPECT_EQ(w->ctc->list_item(143), QStringLiteral("-67.0"));
    EXPECT_EQ(w->ctc->list_item(284), QStringLiteral("-754"));
    EXPECT_EQ(w->ctc->list_item(285), QString());
    // The DCS lists keep their own length, and each pair of lists holds the same entries.
    EXPECT_EQ(w->dcsc->list_count(), 104);
    EXPECT_EQ(items(w->dcsc), items(w->dcsc2));
    // The values the start-up sets.
    EXPECT_EQ(s.priority_channel[0], 1);
    EXPECT_EQ(s.priority_channel[9], 901);
    EXPECT_EQ(s.manager_mode, QStringLiteral("Memory Manager"));
    EXPECT_EQ(s.list_tags[2][6], QStringLiteral("Bank 3 List 7"));
    EXPECT_EQ(s.list_tags[10][0], QString());
    EXPECT_EQ(s.bank_tags[11], QStringLiteral("Search"));
    EXPECT_EQ(s.band_table1[0][0].isEmpty(), false);
    EXPECT_EQ(s.default_field_value[1], 1);
    EXPECT_EQ(s.toggle_values[11][3], QStringLiteral("NFM"));
    EXPECT_EQ(s.memdata[12][0][1], QString());
    EXPECT_EQ(w->cmdialog2_flags(), 4102);
    EXPECT_FALSE(w->command2->isVisible());
    // `command2` sits 500 twips, converted to pixels, right of `Text1`'s right edge.
    EXPECT_EQ(w->command2->x(), w->Text1->x() + w->Text1->width() + twips_to_px(500));
    // The timers: the backup minute runs, the one-shots stay stopped.
    EXPECT_TRUE(w->Timer3->enabled());
    EXPECT_EQ(w->Timer3->interval(), 60000);
    EXPECT_FALSE(w->Timer4->enabled());
    EXPECT_FALSE(w->Timer6->enabled());
    EXPECT_FALSE(w->Timer1->enabled());
    EXPECT_FALSE(w->Timer5->enabled());
    // The font probe: both fonts' stand-ins are installed.
    EXPECT_EQ(s.font_found, 1);
    EXPECT_TRUE(font_installed(QStringLiteral("Lucida Console")));
}

// Ports 0 and 20 lie outside 1..19. An empty value converts to 0, so its message also reads "Value
// is set at: 0".
TEST_F(MainWindowTest, ABadPortEndsTheProgramBeforeAnyWindowShows) {
    for (const char* port : {"0", "20", ""}) {
        SCOPED_TRACE(port);
        write_program_file(QStringLiteral("com250.ini"),
                           QByteArray("[com]\r\nport=") + port + "\r\n");
        ui_.expect_message(QStringLiteral("Value is set at: ") +
                           QString::number(QByteArray(port).toInt()) +
                           QStringLiteral(". Value must be between 1 and 19."));
        // A null window means the program ended; no window was shown.
        EXPECT_EQ(start_main_window(), nullptr);
        EXPECT_EQ(shown_main_window(), nullptr);
        // No splash was shown.
        for (const auto& p : ui_.prompts) EXPECT_NE(p.kind, test::Prompt::Kind::Modal);
    }
}

// With `loadlast` and `vstart` set, Timer4 is armed at 200 ms and Timer6 at 750 ms.
TEST_F(MainWindowTest, OneShotTimersAreArmedBySettings) {
    setup_ini("loadlast=1\r\nvstart=1\r\n");
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(window->Timer4->enabled());
    EXPECT_EQ(window->Timer4->interval(), 200);
    EXPECT_TRUE(window->Timer6->enabled());
    EXPECT_EQ(window->Timer6->interval(), 750);
    // The panel it opens talks to a port of the test, never the machine's.
    test::FakePortFactory ports;
    // They fire once.
    window->Timer4->fire();
    window->Timer6->fire();
    EXPECT_FALSE(window->Timer4->enabled());
    EXPECT_FALSE(window->Timer6->enabled());
    // Timer6 opened the control panel; it goes with the window, as at exit.
    EXPECT_NE(panel::open_panel_window(), nullptr);
    panel::close_panel();
    // Runs the pending deferred deletes, so the closed panel window is really gone before it is
    // looked up again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel::open_panel_window(), nullptr);
}

// Each case writes a `window.dat` with left, top, width, height and a state line. A state of 2
// maximises the window; 0 and 1 place it.
TEST_F(MainWindowTest, WindowDatPlacesTheWindow) {
    struct Case {
        const char* file;  // nullptr: no window.dat
        bool maximised;
        int left, top, width, height;  // twips, when not maximised
    } cases[] = {
        {nullptr, true, 0, 0, 0, 0},
        {" 1500 \r\n 900 \r\n 6000 \r\n 4500 \r\n 0 \r\n", false, 1500, 900, 6000, 4500},
        // Negative values read as 100 and 1000; 1 is not minimised. The
        // window then gets its smallest size.
        {"-5\r\n-1\r\n-3\r\n-4\r\n 1 \r\n", false, 100, 100, 4500, 3600},
        {" 1500 \r\n 900 \r\n 6000 \r\n 4500 \r\n 2 \r\n", true, 0, 0, 0, 0},
        // Off the 800 x 800 (12000 x 12000 twips) test screen, zero-sized or
        // larger than the screen: brought onto it.
        {" 99999 \r\n 99999 \r\n 6000 \r\n 4500 \r\n 0 \r\n", false, 6000, 7500, 6000, 4500},
        {" 1500 \r\n 900 \r\n 0 \r\n 0 \r\n 0 \r\n", false, 1500, 900, 4500, 3600},
        {" 1500 \r\n 900 \r\n 99999 \r\n 99999999999999999999 \r\n", false, 0, 0, 12000, 12000},
    };
    // The test screen is 800 by 800 px, which the cases treat as 12000 twips, or 15 twips per
    // pixel. A window at 99999, 99999 of 6000 by 4500 twips is moved so it ends at the screen
    // edge: 12000 - 6000 = 6000 and 12000 - 4500 = 7500.
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "none");
        // State and the old `window.dat` are cleared each round, so the case without a file cannot
        // read the previous case's placement.
        reset_state();
        QFile::remove(program_path(QStringLiteral("window.dat")));
        // Turns on restoring the window from `window.dat`.
        setup_ini("window=1\r\n");
        if (c.file) write_program_file(QStringLiteral("window.dat"), c.file);
        ASSERT_NE(start(), nullptr);
        EXPECT_EQ(window->isMaximized(), c.maximised);
        if (!c.maximised) {
            EXPECT_EQ(window->x(), twips_to_px(c.left));
            EXPECT_EQ(window->y(), twips_to_px(c.top));
            EXPECT_EQ(window->width(), twips_to_px(c.width));
            EXPECT_EQ(window->height(), twips_to_px(c.height));
        }
        window.reset();
    }
}

// The BC785D reads `tabw785.ini` and holds each width to 100..7000, so 50 becomes 100 and 8000
// becomes 7000. The `tabw250.ini` written beside it has no effect on this model.
TEST_F(MainWindowTest, ColumnWidthsAreRestoredWithinTheirLimits) {
    // BC785D: 11 widths, 100..7000.
    set_model(1, 0, 0);
    setup_ini("tabwidth=1\r\n");
    write_program_file(QStringLiteral("tabw785.ini"),
                       " 50 \r\n 8000 \r\n 100 \r\n 7000 \r\n 1234 \r\n 600 \r\n 600 \r\n 600 \r\n "
                       "600 \r\n 600 \r\n 6999 \r\n");
    write_program_file(QStringLiteral("tabw250.ini"), " 5 \r\n");
    ASSERT_NE(start(), nullptr);
    const std::vector<int> expected = {100, 7000, 100, 7000, 1234, 600, 600, 600, 600, 600, 6999};
    for (int c = 1; c <= 11; ++c) EXPECT_EQ(window->memtabel->col_width(c), expected[c - 1]) << c;
    window.reset();

    // BC250D: 10 widths, 10..9000; a short file changes only its columns.
    reset_state();
    set_model(0, 0, 0);
    // The BC250D reads `tabw250.ini` and holds widths to 10..9000: 5 becomes 10, 9500 becomes
    // 9000, and "abc" ends at the lower limit of 10. Only four lines are given, so column 5 keeps
    // its default.
    write_program_file(QStringLiteral("tabw250.ini"), " 5 \r\n 9500 \r\n abc \r\n 2500 \r\n");
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(window->memtabel->col_width(1), 10);
    EXPECT_EQ(window->memtabel->col_width(2), 9000);
    EXPECT_EQ(window->memtabel->col_width(3), 10);
    EXPECT_EQ(window->memtabel->col_width(4), 2500);
    // Grid column 5 is the field at index 7 of `column_width`, because the grid and the field
    // table do not number alike.
    EXPECT_EQ(window->memtabel->col_width(5), state().column_width[7]);  // Beep Alert's default
}

// Without `tabwidth` set, the `tabw250.ini` value of 5 is not applied. Each grid column takes its
// field's width: column 1 takes index 1, 5 takes 7, and 10 takes 12.
TEST_F(MainWindowTest, WithoutTabwidthTheColumnsTakeTheirFieldWidths) {
    write_program_file(QStringLiteral("tabw250.ini"), " 5 \r\n");
    ASSERT_NE(start(), nullptr);
    const State& s = state();
    EXPECT_EQ(window->memtabel->col_width(1), s.column_width[1]);
    EXPECT_EQ(window->memtabel->col_width(2), s.column_width[2]);
    EXPECT_EQ(window->memtabel->col_width(5), s.column_width[7]);
    EXPECT_EQ(window->memtabel->col_width(10), s.column_width[12]);
    // The Trunk field's width is the measured width of its padded caption in twips, within half a
    // twip.
    EXPECT_NEAR(s.column_width[3], window->text_width_twips(QStringLiteral("  Trunk  ")), 0.5);
}

TEST_F(MainWindowTest, AlignmentToolbarAndTagSettings) {
    // An `align` of 7 is stored back as 0, which left-aligns every column. `toolbar=0` hides both
    // toolbars and unticks the menu item, while `Picture2` stays shown.
    setup_ini("align=7\r\ntoolbar=0\r\nremtags=1\r\nremtrunk=1\r\n");
    write_program_file(
        QStringLiteral("names.dat"),
        "Police\r\n  Fire\r\nBank: 3\r\nB4\r\nB5\r\nB6\r\nB7\r\nB8\r\nB9\r\nB10\r\nSpare\r\n");
    write_program_file(QStringLiteral("ttype.dat"),
                       "1\r\n6\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    ASSERT_NE(start(), nullptr);
    const State& s = state();
    EXPECT_EQ(s.cfg.align, 0);
    for (int c = 0; c <= s.grid_cols; ++c)
        EXPECT_EQ(window->memtabel->col_alignment(c), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(s.cfg.toolbar, 0);
    EXPECT_FALSE(window->Toolbar1->isVisible());
    EXPECT_FALSE(window->Toolbar2->isVisible());
    EXPECT_TRUE(window->Picture2->isVisible());
    EXPECT_FALSE(window->action(QStringLiteral("mnu_toolb"))->isChecked());
    // A `names.dat` line becomes a tab caption after the bank number, keeping its leading spaces.
    // The eleventh line names the last tab and gets no number.
    EXPECT_EQ(window->tabbed1->tab_caption(0), QStringLiteral("1: Police"));
    EXPECT_EQ(window->tabbed1->tab_caption(1), QStringLiteral("2:   Fire"));
    EXPECT_EQ(window->tabbed1->tab_caption(10), QStringLiteral("Spare"));
    // The bank menu entry `bk0(i)` carries line i + 1 of `names.dat` with its leading spaces gone,
    // so `bk0(1)` shows "Fire".
    EXPECT_EQ(window->action(QStringLiteral("bk0(1)"))->text(), QStringLiteral("Fire"));
    EXPECT_EQ(window->action(QStringLiteral("bk0(10)"))->text(), QStringLiteral("Spare"));
    // The second `ttype.dat` line lands at index 1.
    EXPECT_EQ(s.trunk_type[1], QStringLiteral("6"));
}

TEST_F(MainWindowTest, CentredAlignmentAndAToolbarSettingOfTwo) {
    setup_ini("align=1\r\ntoolbar=2\r\n");
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(window->memtabel->col_alignment(4), Qt::AlignHCenter | Qt::AlignVCenter);
    // A toolbar setting of 2 is kept as is, and the toolbar stays visible.
    EXPECT_EQ(state().cfg.toolbar, 2);  // neither hidden nor shown by the start-up
    EXPECT_TRUE(window->Toolbar1->isVisible());
}

// Builds the window by hand and calls `load`, so its visibility can be checked before it is shown.
TEST_F(MainWindowTest, AMissingCustomBandPlanIsReportedBeforeTheWindowShows) {
    setup_ini("bandplan=2\r\n");
    ui_.expect_modal(QStringLiteral("info"), test::run_splash);
    // A custom band plan whose data is missing brings a message, scripted here with empty text.
    // `bandplan` then falls back to 0, and the window stays hidden through `load`.
    ui_.expect_message(QString());
    window = std::make_unique<MemTab>();
    ASSERT_TRUE(window->load());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(cfg().bandplan, 0);
}

// Settings and data files that cannot be read (too large, not a regular
// file) are named once at start-up with the reason; the program runs on its
// defaults for them, and the exit leaves each of them as it is.
TEST_F(MainWindowTest, SettingsFilesThatCannotBeReadAreNamedAndKept) {
    // 2 MB is over the 1 MB limit the reader enforces.
    const QByteArray big(2 * 1024 * 1024, '1');
    const QString why_big = QStringLiteral("The file is larger than 1 MB.");
    const QString why_folder = QStringLiteral("It is not a regular file.");
    struct Case {
        const char* what;
        QByteArray setup;       // setup.ini
        QStringList big_files;  // 2 MB each
        QStringList folders;    // a folder where the file should be
        QStringList named;      // in the order the start-up reads them
        QStringList whys;
    } cases[] = {
        {"setup.ini", "[setup]\r\nloadlast=1\r\n" + big, {}, {}, {"setup.ini"}, {why_big}},
        {"the files setup.ini points to",
         "[setup]\r\nwindow=1\r\ntabwidth=1\r\n",
         {"window.dat", "names.dat", "TTYPE.dat", "tabw250.ini"},
         {"defdata.ini"},
         {"defdata.ini", "window.dat", "names.dat", "TTYPE.dat", "tabw250.ini"},
         {why_folder, why_big, why_big, why_big, why_big}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        reset_state();
        QDir(program_path({})).removeRecursively();
        QDir().mkpath(program_path({}));
        write_program_file(QStringLiteral("setup.ini"), c.setup);
        for (const QString& name : c.big_files) write_program_file(name, big);
        for (const QString& name : c.folders) QDir().mkpath(program_path(name));
        // The wording depends on the count: one name gives "This ... was" and "the file as it is",
        // more give "These ... were" and "the files as they are". Each name is followed by CRLF,
        // its full path, CRLF and its reason.
        QString message =
            c.named.size() == 1
                ? QStringLiteral("This settings file could not be read and was ignored:")
                : QStringLiteral("These settings files could not be read and were ignored:");
        for (int i = 0; i < c.named.size(); ++i)
            message += QStringLiteral("\r\n") + program_path(c.named[i]) + QStringLiteral("\r\n") +
                       c.whys[i];
        message +=
            c.named.size() == 1
                ? QStringLiteral(
                      "\r\nThe program runs on its defaults and leaves the file as it is.")
                : QStringLiteral(
                      "\r\nThe program runs on its defaults and leaves the files as they are.");
        // Prompts are counted from here: the splash and the message make two, and the exit
        // question makes a third.
        const std::size_t before = ui_.prompts.size();
        ui_.expect_modal(QStringLiteral("info"), test::run_splash);
        ui_.expect_message(message);
        window = start_main_window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ui_.script_done());
        EXPECT_EQ(ui_.prompts.back().text, message);
        EXPECT_EQ(ui_.prompts.back().icon, Icon::Exclamation);
        // The splash and the one message.
        EXPECT_EQ(ui_.prompts.size(), before + 2);

        // The defaults: no last file to open, the tags and trunk types of a
        // first run, the window maximised.
        const State& s = state();
        EXPECT_EQ(s.cfg.loadlast, 0);
        EXPECT_EQ(s.bank_tags[2], QStringLiteral("Bank: 3"));
        EXPECT_EQ(s.default_field_value[1], 1);
        EXPECT_TRUE(window->isMaximized());

        // Changes that the exit would save, to test that saving leaves the unreadable files
        // untouched.
        state().bank_tags[2] = QStringLiteral("Fire");
        state().trunk_type[4] = QStringLiteral("2");
        ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
        window->close();
        ASSERT_TRUE(ui_.script_done());
        EXPECT_EQ(ui_.prompts.size(), before + 3);
        // `setup.ini` keeps its size only where it was itself the unreadable file; otherwise the
        // exit rewrites it and its size changes.
        EXPECT_EQ(read_program_file(QStringLiteral("setup.ini")).size() == c.setup.size(),
                  c.named.contains(QStringLiteral("setup.ini")));
        for (const QString& name : c.big_files)
            EXPECT_EQ(read_program_file(name), big) << name.toStdString();
        for (const QString& name : c.folders)
            EXPECT_TRUE(QFileInfo(program_path(name)).isDir()) << name.toStdString();
    }
}

// The splash starts 10 twips high with a 25 ms Timer1. Each tick adds 45 twips, so 28 ticks reach
// 1270. The 29th tick reaches 1315, stops Timer1 and starts Timer2.
TEST_F(MainWindowTest, TheSplashGrowsAndClosesItself) {
    Info info;
    ASSERT_TRUE(info.load());
    EXPECT_EQ(info.height_twips(), 10);
    EXPECT_EQ(info.objectName(), QStringLiteral("info"));
    EXPECT_TRUE(info.timer1()->enabled());
    EXPECT_EQ(info.timer1()->interval(), 25);
    for (int i = 0; i < 28; ++i) info.timer1()->fire();
    EXPECT_EQ(info.height_twips(), 1270);
    EXPECT_FALSE(info.timer2()->enabled());
    info.timer1()->fire();
    EXPECT_EQ(info.height_twips(), 1315);
    EXPECT_FALSE(info.timer1()->enabled());
    EXPECT_TRUE(info.timer2()->enabled());
    EXPECT_EQ(state().main_caption, QStringLiteral("Zentrakon for Uniden BC250/785/296/796/3300"));
}

// A double-click arms Timer2 at 500 ms while the splash keeps growing. When Timer2 fires, the
// dialog is accepted and Timer2 stops.
TEST_F(MainWindowTest, ADoubleClickClosesTheSplashHalfASecondLater) {
    Info info;
    ASSERT_TRUE(info.load());
    info.timer1()->fire();
    info.picture2_dbl_click();
    EXPECT_TRUE(info.timer2()->enabled());
    EXPECT_EQ(info.timer2()->interval(), 500);
    EXPECT_TRUE(info.timer1()->enabled());  // still growing
    info.timer2()->fire();
    EXPECT_EQ(info.result(), QDialog::Accepted);
    EXPECT_FALSE(info.timer2()->enabled());
}

// ---------------------------------------------------------------- the program folder

// The program started with its files in the user's data folder, which the
// environment names, and the program itself in a folder of its own (`build`)
// that holds what an older version left beside it.
class ProgramFolderStart : public MainWindowTest {
  protected:
    // Saves both environment variables for TearDown to restore. `KYV250_DATA_DIR` is unset so the
    // data folder comes from `XDG_DATA_HOME`, as `xdg/kyv250` under the temporary folder.
    void SetUp() override {
        MainWindowTest::SetUp();
        saved_xdg_ = qgetenv("XDG_DATA_HOME");
        saved_named_ = qgetenv("KYV250_DATA_DIR");
        qunsetenv("KYV250_DATA_DIR");
        qputenv("XDG_DATA_HOME", temp_path(QStringLiteral("xdg")).toLocal8Bit());
        set_program_folder({});
        build_ = temp_path(QStringLiteral("build"));
        set_install_folder(build_);
        data_ = temp_path(QStringLiteral("xdg/kyv250"));
    }
    void TearDown() override {
        window.reset();
        qputenv("XDG_DATA_HOME", saved_xdg_);
        // A null value means the variable was unset before the test, so it is unset again rather
        // than set empty.
        if (saved_named_.isNull()) {
            qunsetenv("KYV250_DATA_DIR");
        } else {
            qputenv("KYV250_DATA_DIR", saved_named_);
        }
        MainWindowTest::TearDown();
    }

    // Writes `content` into the file `name` of the folder beside the program.
    void beside_program(const QString& name, const QByteArray& content) {
        const QString path = build_ + u'/' + name;
        // Creates the parent folders first, so nested names such as `backup/...` or `Manual/...`
        // can be written.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every file and folder under `folder` with its size, time and content.
    static QStringList tree(const QString& folder) {
        // Lists each entry with its path, size, modification time in ms and its contents in hex,
        // sorted. Any write, touch or new file changes the list. A folder cannot be opened for
        // reading, so it shows empty contents.
        QStringList out;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(info.filePath())
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch())
                       .arg(QString::fromLatin1(contents(info.filePath()).toHex()));
        }
        out.sort();
        return out;
    }

    QString build_, data_;
    QByteArray saved_xdg_, saved_named_;
};

// A first start makes the data folder and seeds it with the settings and
// files an older version kept beside the program, and with its backups; the
// logs and the manual stay where they are. A later start leaves the folder
// as it is.
TEST_F(ProgramFolderStart, AFirstStartMakesAndSeedsTheDataFolder) {
    // Files beside the program: four settings files and a backup are to be copied, while the log
    // and the manual are not.
    beside_program(QStringLiteral("setup.ini"), "[setup]\r\ndelay1=150\r\n");
    beside_program(QStringLiteral("ports.ini"), "1=/tmp/scanner\r\n");
    beside_program(QStringLiteral("lastused.sav"), "KYV250 MEM V1.02");
    beside_program(QStringLiteral("ttype.dat"), "2\r\n");
    beside_program(QStringLiteral("backup/01-02-2024_03_04_05 membackup.mem"), "backup");
    beside_program(QStringLiteral("rxdat.txt"), "log");
    beside_program(QStringLiteral("Manual/kyv250.pdf"), "%PDF-1.4");
    ASSERT_FALSE(QFileInfo::exists(data_));

    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(program_folder(), data_);
    EXPECT_TRUE(QFileInfo(data_).isDir());
    QStringList seeded = QDir(data_).entryList(QDir::Files);
    seeded.sort();
    // The seeded set is exactly these four files, so `rxdat.txt` and the manual were not copied.
    EXPECT_EQ(seeded, QStringList({"lastused.sav", "ports.ini", "setup.ini", "ttype.dat"}));
    EXPECT_EQ(contents(data_ + QStringLiteral("/ports.ini")), "1=/tmp/scanner\r\n");
    EXPECT_EQ(QDir(data_ + QStringLiteral("/backup")).entryList(QDir::Files),
              QStringList({"01-02-2024_03_04_05 membackup.mem"}));
    // The seeded settings are the ones the program started with.
    EXPECT_EQ(cfg().delay1, 150);
    // The backup folder is set to the data folder itself.
    EXPECT_EQ(cfg().backdir, data_);
    EXPECT_TRUE(ui_.script_done());

    // The next start takes the folder as it is.
    window.reset();
    reset_state();
    // Once the data folder exists, the start-up ignores the changed `setup.ini` beside the program
    // and does not bring back the removed `ports.ini`.
    beside_program(QStringLiteral("setup.ini"), "[setup]\r\ndelay1=300\r\n");
    ASSERT_TRUE(QFile::remove(data_ + QStringLiteral("/ports.ini")));
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(cfg().delay1, 150);
    EXPECT_FALSE(QFileInfo::exists(data_ + QStringLiteral("/ports.ini")));
}

// Nothing beside the program (an installed program): the folder is made
// empty and the program starts as on a first run.
TEST_F(ProgramFolderStart, AFirstStartOfAnInstalledProgram) {
    // An empty folder beside the program gives an empty data folder and first-run values: `delay1`
    // at 100, `opendir` at home, the window maximised.
    ASSERT_TRUE(QDir().mkpath(build_));
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(QFileInfo(data_).isDir());
    EXPECT_TRUE(QDir(data_).isEmpty());
    EXPECT_EQ(cfg().delay1, 100);
    EXPECT_EQ(cfg().opendir, QDir::homePath());
    EXPECT_EQ(cfg().backdir, data_);
    EXPECT_TRUE(window->isMaximized());
}

// Only files are taken over: a pipe or a folder beside the program that
// bears the name of a seed file is passed over (a pipe would hold the start
// up for good).
TEST_F(ProgramFolderStart, AFirstStartTakesOverFilesOnly) {
    beside_program(QStringLiteral("setup.ini"), "[setup]\r\ndelay1=150\r\n");
    // `names.dat` is made a named pipe and `window.dat` a folder. Neither may be copied, so
    // `setup.ini` alone arrives. `QDir::System` makes a copied pipe show up in the list.
    ASSERT_EQ(::mkfifo(QFile::encodeName(build_ + QStringLiteral("/names.dat")).constData(), 0666),
              0);
    ASSERT_TRUE(QDir().mkpath(build_ + QStringLiteral("/window.dat")));
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(QDir(data_).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("setup.ini")});
    EXPECT_EQ(cfg().delay1, 150);
    EXPECT_TRUE(ui_.script_done());
}

// A data folder that cannot be made is named in a message; the program
// starts all the same.
TEST_F(ProgramFolderStart, ADataFolderThatCannotBeMadeIsNamed) {
    // Creates the parent folder, then puts a regular file at the data folder's path, so making the
    // folder fails.
    ASSERT_TRUE(QDir().mkpath(temp_path(QStringLiteral("xdg"))));
    {
        QFile blocker(data_);  // a file where the folder should be
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    ui_.expect_message(QStringLiteral("Cannot make the folder for KYV250's settings and files:"));
    ASSERT_NE(start(), nullptr);
    // The folder and the system's reason.
    EXPECT_TRUE(ui_.prompts.front().text.contains(data_ + QStringLiteral("\r\nNot a directory\r\n")));
    EXPECT_TRUE(ui_.script_done());
}

// A whole session, from a start to the exit, with an automatic backup:
// every file goes into the data folder, nothing is written beside the
// program, also when the folders stored by an older version name it.
TEST_F(ProgramFolderStart, TheRunningProgramNeverWritesBesideItself) {
    // The stored folders are set to a path that starts with the folder beside the program.
    // `opendir` falls back to home, and `savedir` and `backdir` to the data folder.
    beside_program(QStringLiteral("kyv250"), "program");
    beside_program(QStringLiteral("Manual/kyv250.pdf"), "%PDF-1.4");
    beside_program(QStringLiteral("setup.ini"), "[setup]\r\nloadlast=1\r\nwindow=1\r\n");
    beside_program(QStringLiteral("backup/old membackup.mem"), "backup");
    for (const char* name : {"opendir", "savedir", "backdir"})
        save_regsetting(QString::fromLatin1(name), build_ + u'x');
    const QStringList before = tree(build_);

    ASSERT_NE(start(), nullptr);
    MemTab* w = window.get();
    EXPECT_EQ(cfg().opendir, QDir::homePath());
    EXPECT_EQ(cfg().savedir, data_);
    EXPECT_EQ(cfg().backdir, data_);
    w->memtabel->set_text_matrix(1, 1, QStringLiteral("146.52"));
    // Marks unsaved data and enables backup with a one-minute delay, so firing Timer3 once writes
    // a backup. That makes two files in `backup`: the seeded one and the new one.
    state().datachanged = 1;
    cfg().backena = 1;
    cfg().backupdelay = 1;
    w->Timer3->fire();
    ui_.expect_message(QStringLiteral("Exit KYV250?"), Answer::Ok);
    // Closing through the window handle runs the exit question and then the save question. No
    // means nothing is saved.
    ui_.expect_message(QStringLiteral("Save data?"), Answer::No);
    ASSERT_NE(w->windowHandle(), nullptr);
    w->windowHandle()->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(ui_.script_done());

    // The folder beside the program is unchanged in every entry, size, time and content.
    EXPECT_EQ(tree(build_), before);
    for (const char* name :
         {"setup.ini", "lastused.sav", "defdata.ini", "names.dat", "TTYPE.dat", "window.dat"})
        EXPECT_TRUE(QFileInfo::exists(data_ + u'/' + QString::fromLatin1(name))) << name;
    EXPECT_EQ(QDir(data_ + QStringLiteral("/backup")).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(get_regsetting(QStringLiteral("backdir"), {}), data_);
}

}  // namespace
}  // namespace kyv
