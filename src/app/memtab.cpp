/*
 * The main window of the memory editor. The constructor builds the menus from the command table,
 * both toolbars from the button tables, the edit bar, and the body (tab strip, grid, status bar).
 * It then adds the timers, installs the hooks through which lower layers call back into the
 * window, creates the editor over these controls and binds the commands. `load()` then runs
 * start-up in a fixed order behind the splash, each step reading what earlier steps filled into
 * the shared `state()`. Closing goes through `closeEvent`: `query_unload` asks the questions and
 * can keep the window open, and `unload` saves the settings and names in one message whatever
 * could not be kept.
 */
#include "app/memtab.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcutEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "app/commands.h"
#include "app/info.h"
#include "app/webcatcher.h"
#include "editor/cursor.h"
#include "editor/editor.h"
#include "editor/gridbank.h"
#include "editor/linecommands.h"
#include "link/directtune.h"
#include "link/serialsetup.h"
#include "memory/bandplans.h"
#include "memory/cutsaves.h"
#include "memory/datafiles.h"
#include "memory/filecommands.h"
#include "memory/helpers.h"
#include "memory/hooks.h"
#include "memory/layouttables.h"
#include "memory/settings.h"
#include "memory/tables.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/programfolder.h"
#include "platform/timer.h"
#include "platform/twips.h"
#include "platform/ui.h"
#include "tools/toolcommands.h"
#include "trunklink/enginehost.h"
#include "widgets/accessible.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"
#include "widgets/icons.h"
#include "widgets/keyboardroute.h"
#include "widgets/labelnames.h"

namespace kyv {

namespace {

// `tw` converts twips to pixels and `twips_of` converts back; the layout code below reasons in
// twips throughout.
int tw(double twips) {
    return twips_to_px(twips);
}
double twips_of(int px) {
    return px_to_twips(px);
}

// ---- toolbar tables

struct ButtonDef {
    // Position on its toolbar, counted from 1; any position in 1..count without an entry becomes a
    // separator in `build_toolbars`.
    int number;
    const char* tooltip;
    const char* icon;
    // What assistive technology calls a button without a tooltip.
    const char* name = nullptr;
};

// Skipped numbers (2, 5, 7, ...) are the separators between groups, for example one between End
// program and Open.
constexpr ButtonDef kToolbar1[] = {
    {1, "End program", "exit"},
    {3, "Open a file from disk", "open"},
    {4, "Save a file", "save"},
    {6, "Undo", "undo"},
    {8, "Cut", "cut"},
    {9, "Copy", "copy"},
    {10, "Paste", "paste"},
    {12, "Copy/Move/Swap channels", "channels"},
    {13, "Copy/Move/Swap Banks", "banks"},
    {15, "Clear selected lines", "clear_lines"},
    {16, "Insert empty line", "insert_line"},
    {17, "Remove empty lines", "remove_empty"},
    {18, "Remove lines and shift up", "shift_up"},
    {19, "Clear selected area", "clear_area"},
    {21, "Fill Down", "fill_down"},
    {22, "Fill Series", "fill_series"},
    {23, "Fill line with default data", "default_line"},
    {25, "Search Range Editor", "range"},
    {27, "Read data from scanner", "read"},
    {28, "Send data to scanner", "send"},
    {30, "", "popup_info", "Popup menu"},
    {31, "", "help", "Contents"},
};
// Positions 1..31 are built, so toolbar 1's last button sits at 31, the highest number
// `toolbar_button` accepts.
constexpr int kToolbar1Count = 31;

constexpr ButtonDef kToolbar2[] = {
    {1, "Print option", "print"},
    {3, "Advanced Data Import", "import"},
    {4, "WebCatcher", "web"},
    {6, "Direct Tune", "tune"},
    {8, "Cut Line(s)", "cut_lines"},
    {9, "Copy Line(s)", "copy_lines"},
    {10, "Paste Line(s)", "paste_lines"},
    {12, "Clear sheet", "clear_area"},
    {13, "Center memory tags", "center_tags"},
    {15, "Sort Ascending", "sort_up"},
    {16, "Sort Decending", "sort_down"},
    {17, "Find Duplicates", "find_dupl"},
    {18, "Remove Duplicates", "remove_dupl"},
    {19, "EasyFill", "easy_fill"},
    {21, "Find", "find"},
    {22, "Check data is valid", "check"},
    {24, "Virtual Control Panel", "panel"},
    {26, "Setup bank tags", "bank_tags"},
    {27, "Software setup", "setup"},
    {29, "Shift Channel Down", "shift_down_ch"},
    {30, "Shift Channel up", "shift_up_ch"},
};
// Toolbar 2 builds positions 1..30; the gaps at 2, 5, 7, 11, 14, 20, 23, 25 and 28 become
// separators.
constexpr int kToolbar2Count = 30;

// Status bar panels: help line, bank map, bank name, progress, the
// selection's first and last channel.
const std::vector<int> kStatusPanels = {0, 2200, 1300, 1800, 900, 900};

// The main window's menu bar. Alt with a menu's access key opens the menu
// with its first item chosen, and the keyboard focus stays where it was
// (Qt's own menu bar takes it first and gives it back as an item is picked,
// before the item's command runs: a screen reader would hear the grid
// between the item and the window the item opens). So the next move heard
// after the item is where its command leaves the focus. Alt alone leads into
// the menu bar as Qt's does.
class MainMenuBar : public QMenuBar {
  public:
    using QMenuBar::QMenuBar;

  protected:
    // Only a Shortcut event whose key matches the mnemonic of a visible, enabled menu of the bar
    // is handled here. For such a menu it becomes the active one and its first visible, enabled
    // non-separator item is chosen. Returning true keeps QMenuBar's own handling, which takes the
    // focus, from running; every other event goes to the base class.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Shortcut) {
            const auto* key = static_cast<QShortcutEvent*>(e);
            for (QAction* a : actions()) {
                QMenu* menu = a->menu();
                if (!menu || !a->isVisible() || !a->isEnabled() ||
                    QKeySequence::mnemonic(a->text()) != key->key())
                    continue;
                setActiveAction(a);
                for (QAction* item : menu->actions()) {
                    if (item->isSeparator() || !item->isVisible() || !item->isEnabled()) continue;
                    menu->setActiveAction(item);
                    break;
                }
                return true;
            }
        }
        return QMenuBar::event(e);
    }
};

}  // namespace

// ================================================================= building

MemTab::MemTab(QWidget* parent)
    : QMainWindow(parent), direct_tune_(std::make_unique<DirectTune>()) {
    setObjectName(QStringLiteral("memtab"));
    // Before any control: its accessible interface comes from the program's
    // factory (widgets/accessible.h).
    install_accessible_controls();
    setFont(design_font(QStringLiteral("Arial"), 8.25));
    setWindowIcon(toolbar_icon(QStringLiteral("panel"), nullptr));
    setMenuBar(new MainMenuBar(this));
    build_menus();
    build_toolbars();
    build_edit_bar();
    build_body();
    build_timers();
    install_hooks();
    register_trunk_transfer();
    build_editor();
    // Binding comes last: it needs the menu actions, the toolbar buttons and the pop-up menu built
    // above, and the editor created just before.
    bind_commands(*this);
    // The toolbar buttons take no focus; the keyboard reaches their commands
    // through the menus (`bind_commands`), and these two otherwise: the one
    // that tells how the mouse opens the grid's pop-up menu (every command
    // of the pop-up stands in the menus), and Direct Tune's, which does
    // nothing (the scanner menu switches Direct Tune).
    set_keyboard_route(toolbar_button(1, 30),
                       QStringLiteral("the commands of the grid's pop-up menu, in the menus"));
    set_keyboard_route(toolbar_button(2, 6), action(item_names::kDirectTune));
    // Comes after `bind_commands`, because it asks `command_available` whether Undo has a command
    // that can run.
    refresh_undo_items();
    name_by_labels(*this);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The starting size is 1100 × 760 px, capped at 90% of the free screen area: on a 1280 ×
        // 720 area that gives 1100 × 648.
        resize(std::min(1100, area.width() * 9 / 10), std::min(760, area.height() * 9 / 10));
    }
}

// The hooks go with `hooks_`, the first member to go.
MemTab::~MemTab() = default;

// One pass over the table. `line_actions_` runs parallel to it, holding each line's action or null
// for separators, buttons, bank items and lines whose menu was not found. Menus are looked up by
// name among those opened by earlier lines, with `qstrcmp`, so a line must come after its menu's
// own line.
void MemTab::build_menus() {
    using Kind = MenuLine::Kind;
    const std::vector<MenuLine>& table = menu_table();
    line_actions_.assign(table.size(), nullptr);
    // The menus built so far, by name (the table opens each before its
    // lines).
    std::vector<std::pair<const char*, QMenu*>> menus;
    const auto menu_named = [&menus](const char* name) -> QMenu* {
        for (const auto& [n, m] : menus)
            if (qstrcmp(n, name) == 0) return m;
        return nullptr;
    };
    const auto add_item = [](QMenu* menu, const QString& name, const QString& caption) {
        auto* a = new QAction(caption, menu);
        a->setObjectName(name);
        menu->addAction(a);
        return a;
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        const MenuLine& line = table[i];
        const QString name = QString::fromLatin1(line.name);
        const QString caption = line.shown_caption();
        // A line whose menu no line before it opened has no place: the
        // table's check (`menu_table_faults`) names such a line.
        QMenu* in = menu_named(line.menu);
        QMenu* opened = nullptr;
        switch (line.kind) {
            case Kind::Menu:
                // Menu lines go straight onto the menu bar, in table order.
                opened = menuBar()->addMenu(caption);
                break;
            case Kind::Submenu:
                if (in) opened = in->addMenu(caption);
                break;
            case Kind::Popup:
                // The grid's pop-up belongs to no menu; it is kept in `tabpop` and registered like
                // a menu so that its items find it by name.
                opened = tabpop = new QMenu(this);
                break;
            case Kind::Line:
                if (in) in->addSeparator();
                break;
            case Kind::BankItems:
                if (!in) break;
                static_assert(std::tuple_size_v<decltype(bank_items_)> == kBankItems);
                // Twelve checkable items for banks 0..11; triggering item b calls `bk0_click(b)`,
                // and the hidden search item gets no connection.
                for (int b = 0; b < kBankItems; ++b) {
                    QAction* a = add_item(in, bank_item_name(b), bank_item_caption(b));
                    a->setCheckable(true);
                    bank_items_[static_cast<std::size_t>(b)] = a;
                    // The search bank's item stays hidden and disabled.
                    if (b == kBankItems - 1) {
                        a->setVisible(false);
                        a->setEnabled(false);
                    } else {
                        connect(a, &QAction::triggered, this, [this, b] { bk0_click(b); });
                    }
                }
                // Bank 0 starts checked, matching the first tab that the strip shows.
                bank_items_[0]->setChecked(true);
                break;
            case Kind::Item: {
                if (!in) break;
                QAction* a = add_item(in, name, caption);
                // A line without a key gets no shortcut.
                if (!line.shortcut.isEmpty()) a->setShortcut(line.shortcut);
                if (line.is_hidden) a->setVisible(false);
                if (line.is_checkable) a->setCheckable(true);
                if (line.starts_checked) a->setChecked(true);
                if (line.is_disabled) a->setEnabled(false);
                line_actions_[i] = a;
                break;
            }
            case Kind::Button:  // on the toolbars, which come next
                break;
        }
        // Both the QMenu and its menu action carry the line's name, so `menu()` and `action()`
        // each find it with `findChild`. The pop-up's action is left unnamed, and the menu action
        // is what `line_action` returns for the line.
        if (opened) {
            opened->setObjectName(name);
            if (line.kind != Kind::Popup) opened->menuAction()->setObjectName(name);
            menus.emplace_back(line.name, opened);
            line_actions_[i] = opened->menuAction();
        }
    }
}

// For each position 1..count, a linear search keeps the last definition with that number;
// positions without one become separators. Every position gets an object name such as
// "Toolbar1(3)" and a "button" property. It is stored at `toolbar_buttons_[toolbar][position]`,
// with toolbar 1 or 2 and positions from 1.
void MemTab::build_toolbars() {
    auto build = [this](QToolBar* bar, int index, const ButtonDef* defs, std::size_t def_count,
                        int count) {
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setIconSize(QSize(20, 20));
        bar->setMinimumHeight(tw(390));
        bar->setContentsMargins(0, 0, 0, 0);
        for (int n = 1; n <= count; ++n) {
            const ButtonDef* def = nullptr;
            for (std::size_t i = 0; i < def_count; ++i) {
                if (defs[i].number == n) def = &defs[i];
            }
            QAction* a = nullptr;
            if (!def) {
                a = bar->addSeparator();
            } else {
                a = bar->addAction(toolbar_icon(QString::fromLatin1(def->icon), style()),
                                   QString::fromLatin1(def->tooltip));
                a->setToolTip(QString::fromLatin1(def->tooltip));
                // Buttons with an empty tooltip (toolbar 1's 30 and 31) get their accessible name
                // from the table instead.
                if (def->name)
                    bar->widgetForAction(a)->setAccessibleName(QString::fromLatin1(def->name));
            }
            a->setObjectName(QStringLiteral("Toolbar%1(%2)").arg(index).arg(n));
            a->setProperty("button", n);
            toolbar_buttons_[static_cast<std::size_t>(index)][static_cast<std::size_t>(n)] = a;
        }
    };
    Toolbar1 = new QToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    build(Toolbar1, 1, kToolbar1, std::size(kToolbar1), kToolbar1Count);
    Toolbar2 = new QToolBar(QStringLiteral("Toolbar2"));
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    build(Toolbar2, 2, kToolbar2, std::size(kToolbar2), kToolbar2Count);
}

void MemTab::build_edit_bar() {
    Picture2 = new QWidget;
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setMinimumHeight(tw(495));

    frame3d2 = new QWidget(Picture2);
    frame3d2->setObjectName(QStringLiteral("frame3d2"));
    frame3d3 = new QWidget(Picture2);
    frame3d3->setObjectName(QStringLiteral("frame3d3"));
    frame3d3->hide();

    // The bar is 495 twips high; with a 60-twip margin above and below, every control in it is 495
    // - 120 = 375 twips high.
    const int y = tw(60);
    const int h = tw(495) - 2 * y;
    Text1 = new QLineEdit(frame3d2);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(tw(120), y, tw(1755), h);
    // The text box accepts at most 10 characters.
    Text1->setMaxLength(10);

    Label1 = new Label({}, frame3d2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();

    // All the combos are created hidden at Text1's place and size, stacked over it within the edit
    // bar.
    auto combo = [this, y, h](const char* name, bool sorted, bool editable = false) {
        auto* c = new ListCombo(frame3d2, sorted);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        if (editable) c->setInsertPolicy(QComboBox::NoInsert);  // typed text is no new entry
        c->setGeometry(Text1->x(), y, tw(1755), h);
        c->hide();
        return c;
    };
    textcombo = combo("textcombo", true);
    for (int b = 0; b < 10; ++b) {
        // Names run bankcombo(0)..bankcombo(9); the QByteArray holds the bytes alive while `combo`
        // reads them.
        const QByteArray name = QStringLiteral("bankcombo(%1)").arg(b).toLatin1();
        bankcombo[static_cast<std::size_t>(b)] = combo(name.constData(), true);
    }
    combostep = combo("combostep", false);
    // `ctc` alone is editable; the NoInsert policy keeps typed text from becoming a new entry.
    ctc = combo("ctc", false, true);
    offsetcombo = combo("offsetcombo", false);
    dcsc = combo("dcsc", false);

    command2 = new QPushButton(QStringLiteral("Info"), frame3d2);
    command2->setObjectName(QStringLiteral("command2"));
    // The Info button starts at 4000 twips; `finish_loading` moves it to 500 twips right of the
    // text box.
    command2->setGeometry(tw(4000), y, tw(900), h);

    // Five option buttons at 120, 1120, ... 4120 twips, each 950 wide, inside the hidden frame3d3;
    // they take no keyboard focus.
    for (int k = 0; k < 5; ++k) {
        auto* b = new OptionButton(QStringLiteral(" "), frame3d3);
        b->setObjectName(QStringLiteral("option3d1(%1)").arg(k));
        b->setGeometry(tw(120 + k * 1000), y, tw(950), h);
        b->setFocusPolicy(Qt::NoFocus);
        option3d1[static_cast<std::size_t>(k)] = b;
    }
}

void MemTab::build_body() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    CoolBar1 = new QWidget(client);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    // CoolBar1 stacks both toolbars and the edit bar with no margins or spacing; `arrange` sizes
    // it to its size hint.
    auto* bands = new QVBoxLayout(CoolBar1);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(0);
    bands->addWidget(Toolbar1);
    bands->addWidget(Toolbar2);
    bands->addWidget(Picture2);

    tabbed1 = new TabStrip(client);
    tabbed1->setObjectName(QStringLiteral("tabbed1"));
    tabbed1->setAccessibleName(QStringLiteral("Banks"));
    // Tabs 0..9 read "Bank 1".."Bank 10"; tab 10 is Dummy, which matches `tabbed1_click` capping
    // the bank index at 10.
    for (int i = 0; i < 10; ++i) tabbed1->add_tab(QStringLiteral("Bank %1").arg(i + 1));
    tabbed1->add_tab(QStringLiteral("Dummy"));
    // The grid's panel lies 800 twips below the strip's top: the tab rows
    // (two when the window is narrow) stay above it.
    tabbed1->set_tabs_area_height(tw(800) - 1);
    tabbed1->on_click = [this] { tabbed1_click(); };

    Picture1 = new QWidget(client);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    memtabel = new FlexGrid(Picture1);
    // No label stands beside it.
    memtabel->setAccessibleName(QStringLiteral("Memory table"));
    memtabel->setObjectName(QStringLiteral("memtabel"));
    memtabel->on_sel_change = [this] { memtabel_sel_change(); };

    // Hidden lists: the lookup twins and the copies of the tone lists.
    auto hidden_list = [client](const char* name) {
        auto* c = new ListCombo(client);
        c->setObjectName(QString::fromLatin1(name));
        c->hide();
        return c;
    };
    // The hidden twins receive the same entries as their visible lists (`fill_tone_lists`,
    // `fill_delay_lists`, `fill_step_lists`).
    ctc2 = hidden_list("ctc2");
    dcsc2 = hidden_list("dcsc2");
    step2 = hidden_list("step2");
    off2 = hidden_list("off2");

    StatusBar1 = new StatusBar(kStatusPanels, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    StatusBar1->set_panel_text(3, QStringLiteral("Bank 1"));
    // The progress bar stays hidden until `show_progress` lays it over status panel 4.
    prstatus = new ProgressBar(this);
    prstatus->setObjectName(QStringLiteral("prstatus"));
    prstatus->setAccessibleName(QStringLiteral("Progress"));
    prstatus->hide();

    Label4 = new Label({}, client);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->hide();
    // The hidden labels only mirror their captions into status panels 1 and 3; panel 3 shows the
    // bank's name, which `tabbed1_click` writes into Label9.
    Label4->on_change = [this] { StatusBar1->set_panel_text(1, Label4->caption()); };
    Label9 = new Label(QStringLiteral("Bank 1"), client);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->hide();
    Label9->on_change = [this] { StatusBar1->set_panel_text(3, Label9->caption()); };
}

void MemTab::build_timers() {
    auto timer = [this](const char* name, int interval, bool enabled) {
        auto* t = new Timer(this, interval, enabled);
        t->setObjectName(QString::fromLatin1(name));
        return t;
    };
    // Timer1 redraws once after `redraw_later`; Timer3 runs every minute from the start for
    // backups; Timer4 reopens the last file; Timer5 clears `abort_flag`; Timer6 starts the virtual
    // control. Every timer except Timer3 turns itself off in its tick, so each runs once per
    // enabling.
    Timer1 = timer("Timer1", 500, false);
    Timer3 = timer("Timer3", 60000, true);
    Timer4 = timer("Timer4", 200, false);
    Timer5 = timer("Timer5", 3000, false);
    Timer6 = timer("Timer6", 750, false);
    Timer1->on_timer = [this] { timer1_tick(); };
    Timer3->on_timer = [this] { timer3_tick(); };
    Timer4->on_timer = [this] { timer4_tick(); };
    Timer5->on_timer = [this] { timer5_tick(); };
    Timer6->on_timer = [this] { timer6_tick(); };
}

void MemTab::install_hooks() {
    // The lower layers reach this window only through these callbacks. `install_main_hooks`
    // returns what `hooks_` keeps, and dropping it uninstalls them.
    MainHooks h;
    h.show_progress = [this](int percent) { show_progress(percent); };
    h.hide_progress = [this] { hide_progress(); };
    h.clear_tag_combos = [this] { clear_tag_combos(); };
    h.fill_tag_combos = [this] { fill_tag_combos(); };
    h.bank_captions_changed = [this] { set_bank_captions(DummyTab::Keep); };
    h.show_bank = [this] {
        // A frequency typed into the grid is entered and committed first,
        // or the redraw would drop its entry.
        if (take_typed_entry()) commit_bank(*memtabel);
        show_bank(*memtabel);
        memtabel->set_visible(true);
    };
    h.fnaam_changed = [this] { show_title(); };
    h.commit_bank = [this] {
        take_typed_entry();
        commit_bank(*memtabel);
    };
    // Reports whether the save reached its file, as `save_command` answers.
    h.save = [] { return save_command(); };
    // The redraw happens on Timer1's tick rather than at once, in `timer1_tick`.
    h.redraw_later = [this] { Timer1->set_enabled(true); };
    h.undo_changed = [this] { refresh_undo_items(); };
    h.follow_model = [this] { follow_model(); };
    // The empty-status text goes to status panel 2.
    h.set_empty_status = [this](const QString& text) { StatusBar1->set_panel_text(2, text); };
    // The trunk editors open the memory manager's bank mode while the main
    // window lives.
    h.make_bank_manager = make_bank_manager;
    hooks_ = install_main_hooks(std::move(h));
}

QAction* MemTab::action(const QString& name) const {
    // `findChild` finds an object by name among all descendants, which is why menus and items are
    // named after their table lines.
    return findChild<QAction*>(name);
}

QMenu* MemTab::menu(const QString& name) const {
    return findChild<QMenu*>(name);
}

QAction* MemTab::line_action(std::size_t line) const {
    // An index past the table gives null rather than an error.
    return line < line_actions_.size() ? line_actions_[line] : nullptr;
}

QAction* MemTab::bank_item(int index) const {
    if (index < 0 || index >= static_cast<int>(bank_items_.size())) return nullptr;
    return bank_items_[static_cast<std::size_t>(index)];
}

QAction* MemTab::toolbar_button(int toolbar, int number) const {
    // Only toolbars 1..2 and positions 1..31 are looked up; anything else gives null.
    if (toolbar < 1 || toolbar > 2 || number < 1 || number > 31) return nullptr;
    return toolbar_buttons_[static_cast<std::size_t>(toolbar)][static_cast<std::size_t>(number)];
}

// ================================================================= start-up

bool MemTab::load() {
    // The order is needed: the splash loads the settings, which the later steps read, and a false
    // from it ends the program. Column tables are filled in `start_empty_table` before
    // `prepare_grid` lays out the columns. The combos are sized before the lists are filled.
    reset_before_splash();
    if (!run_splash()) return false;
    place_bank_combos();
    fill_data_tables();
    start_empty_table();
    restore_window_placement();
    // Flags for the file dialog kept in `cmdialog2_flags_`.
    cmdialog2_flags_ = dlgflag::kHideReadOnly | dlgflag::kOverwritePrompt | dlgflag::kFileMustExist;
    name_banks();
    fill_delay_lists();
    fill_step_lists();
    follow_toolbar_setting();
    fill_tone_and_code_lists();
    prepare_grid();
    load_bandplan();
    // Settings and data files that could not be read: said once, here.
    tell_refused_files();
    finish_loading();
    return true;
}

void MemTab::reset_before_splash() {
    State& s = state();
    s.backup_hold = 0;
    s.font_found = 0;
    const QStringList names = installed_font_names();
    const QString lucida = screen_family(QStringLiteral("Lucida Console"));
    // `font_found` ends as 2 with Lucida Console alone and 1 with Courier New; the Courier loop
    // runs second, so with both installed it ends as 1.
    const QString courier = screen_family(QStringLiteral("Courier New"));
    for (const QString& n : names) {
        if (n == lucida) s.font_found = 2;
    }
    for (const QString& n : names) {
        if (n == courier) s.font_found = 1;
    }
    s.model = ScannerModel();
    // Each bank's priority channel starts at its first channel: bank 0 → 1, bank 3 → 301.
    for (int b = 0; b <= 9; ++b) s.priority_channel[b] = static_cast<i16>(100 * b + 1);
    s.manager_mode = QStringLiteral("Memory Manager");
    // While `loading` is 1, `memtabel_sel_change` does nothing; `finish_loading` sets it back to
    // 0.
    s.loading = 1;
}

bool MemTab::run_splash() {
    Info info;
    // Loading the settings happens in the splash's own load handler; a false answer ends start-up
    // before the splash is shown.
    if (!info.load()) return false;
    ui().show_modal(info);
    return true;
}

void MemTab::place_bank_combos() {
    for (int b = 0; b < 10; ++b) {
        ListCombo* c = bankcombo[static_cast<std::size_t>(b)];
        c->resize(tw(3000), c->height());
        // Each bank combo is 3000 twips wide, and the nine others are placed exactly over
        // bankcombo(0).
        if (b > 0) c->move(bankcombo[0]->pos());
    }
}

void MemTab::fill_data_tables() {
    fill_bandplan1();
    fill_bandplan3_check();
    fill_bandplan3();
    fill_bandplan4();
    fill_bandplan5();
    load_defdata();
}

void MemTab::start_empty_table() {
    State& s = state();
    memtabel->set_fixed_color(QColor(0, 255, 255));
    set_scanner_menu_caption(false);
    command2->setVisible(s.cfg.infob == 1);
    for (int b = 0; b <= 9; ++b) {
        for (int l = 0; l <= 9; ++l)
            s.list_tags[b][l] = QStringLiteral("Bank %1 List %2").arg(b + 1).arg(l + 1);
    }
    // No bank, Dummy included, starts with an undo copy.
    for (int b = 0; b <= 10; ++b) s.undo_available[b] = 0;
    s.current_bank = 0;
    refresh_undo_items();
    setWindowTitle(s.main_caption);
    s.grid_rows = 100;
    fill_toggle_values();
    fill_column_tables();
    s.grid_colcount = 11;
    s.grid_cols = 10;
    // The grid has one column more than `grid_colcount` and 101 rows; column 0 and row 0 are the
    // headers.
    memtabel->set_cols(12);
    memtabel->set_rows(101);
    memtabel->set_row_height(0, 500);
    memtabel->set_col_width(0, 250);
    // The empty table starts unchanged.
    s.datachanged = 0;
}

void MemTab::restore_window_placement() {
    // Placement is restored only when the window option is 1; with no stored placement, the window
    // starts maximised.
    if (state().cfg.window != 1) return;
    const WindowPlacement p = read_window_dat();
    if (!p.exists) {
        start_maximised_ = true;
        return;
    }
    start_maximised_ = false;
    // Stored values are brought onto the screen as it is now.
    const QRect free_area = screen()->availableGeometry();
    // The stored rectangle is fitted, in twips, to the current window size and the current free
    // screen area before it is applied.
    const WindowRect r =
        place_on_screen(p, {twips_of(x()), twips_of(y()), twips_of(width()), twips_of(height())},
                        {twips_of(free_area.x()), twips_of(free_area.y()),
                         twips_of(free_area.width()), twips_of(free_area.height())});
    move(tw(r.left), tw(r.top));
    resize(tw(r.width), tw(r.height));
    if (p.maximised) start_maximised_ = true;
}

void MemTab::name_banks() {
    State& s = state();
    // Default tags "Bank: 1".."Bank: 10", Dummy and Search; the tags file, when remembered,
    // overwrites them.
    for (int b = 0; b <= 9; ++b) s.bank_tags[b] = QStringLiteral("Bank: %1").arg(b + 1);
    s.bank_tags[10] = QStringLiteral("Dummy");
    s.bank_tags[11] = QStringLiteral("Search");
    if (s.cfg.remtags == 1) load_bank_tags();
    if (s.cfg.remtrunk == 1) load_trunk_types();
    set_bank_captions(DummyTab::TagAlone);
}

void MemTab::follow_toolbar_setting() {
    const i16 toolbar = state().cfg.toolbar;
    // A toolbar setting of 0 hides both bars and 1 shows them; any other value leaves them as
    // built.
    if (toolbar == 0) {
        hide_toolbar();
    } else if (toolbar == 1) {
        show_toolbar();
    }
}

void MemTab::fill_tone_and_code_lists() {
    fill_ctcss();
    fill_dcs();
    fill_tone_lists();
    fill_code_lists();
    add_tone_variants();
    add_code_variants();
}

void MemTab::prepare_grid() {
    State& s = state();
    init_grid();
    set_family_columns();
    layout_grid();
    // An alignment setting outside 0..2 is stored back as 0 (left).
    if (s.cfg.align < 0 || s.cfg.align > 2) s.cfg.align = 0;
    apply_alignment();
    memtabel->set_visible(true);
    // Every field of every slot of every bank is emptied after the first layout.
    for (auto& bank : s.memdata) {
        for (auto& slot : bank) {
            for (auto& field : slot) field.clear();
        }
    }
    restore_column_widths();
}

void MemTab::finish_loading() {
    State& s = state();
    // Row headers 1..100 are bank 0's channel numbers; `tabbed1_click` renumbers them for other
    // banks.
    for (int r = 1; r <= 100; ++r) memtabel->set_text_matrix(r, 0, QString::number(r));
    memtabel->set_row(1);
    memtabel->set_col(1);
    s.loading = 0;
    // The empty table of the start counts as saved: leaving without a
    // change asks nothing.
    note_table_saved();
    command2->move(Text1->x() + Text1->width() + tw(500), command2->y());
    // Reopening the last file and the virtual control start on their timers' first ticks, 200 ms
    // and 750 ms after this.
    if (s.cfg.loadlast == 1) Timer4->set_enabled(true);
    if (s.cfg.vstart == 1) Timer6->set_enabled(true);
}

// ================================================================= layout

double MemTab::text_width_twips(const QString& text) const {
    // `twips_of(1)` is twips per pixel, so the pixel advance in the window's font turns into
    // twips.
    return twips_of(1) * QFontMetricsF(font()).horizontalAdvance(text);
}

void MemTab::fill_column_tables() {
    ::kyv::fill_column_tables([this](const QString& t) { return text_width_twips(t); });
}

void MemTab::fill_tone_lists() {
    const State& s = state();
    // `ctc` gets "None" and tones 1..38 (39 entries); `ctc2` then copies everything `ctc` holds at
    // that moment.
    QStringList tones{QStringLiteral("None")};
    for (int i = 1; i <= 38; ++i) tones << s.ctcss_table[i];
    ctc->add_items(tones);
    QStringList copy;
    for (int i = 0; i < ctc->list_count(); ++i) copy << ctc->list_item(i);
    ctc2->add_items(copy);
}

void MemTab::fill_code_lists() {
    const State& s = state();
    QStringList codes;
    // Codes 0..103 (104 entries) go into all four lists, after the tones in `ctc` and `ctc2`.
    for (int i = 0; i <= 103; ++i) codes << s.dcs_table[i];
    for (ListCombo* c : {dcsc, ctc, ctc2, dcsc2}) c->add_items(codes);
}

void MemTab::add_tone_variants() {
    const State& s = state();
    QStringList tones;
    // Tones 41..78 (38 entries) are added to `ctc` and `ctc2` only.
    for (int i = 41; i <= 78; ++i) tones << s.ctcss_table[i];
    ctc->add_items(tones);
    ctc2->add_items(tones);
}

void MemTab::add_code_variants() {
    const State& s = state();
    QStringList codes;
    for (int i = 110; i <= 213; ++i) codes << s.dcs_table[i];
    // With codes 110..213 and a closing empty entry, `ctc` and `ctc2` hold 1 + 38 + 104 + 38 + 104
    // + 1 = 285 entries in the same order.
    codes << QString();
    ctc->add_items(codes);
    ctc2->add_items(codes);
}

void MemTab::init_grid() {
    State& s = state();
    // Pending window events are handled first.
    clock().process_events();
    memtabel->set_row(0);
    s.grid_cols = s.grid_colcount;
    // The grid gets one column more than the data columns, for the row headers.
    memtabel->set_cols(s.grid_colcount + 1);
    memtabel->set_rows(101);
    s.grid_rows = 100;
    // Captions and widths are copied for data columns 1..`grid_colcount`, but never past column
    // 15.
    for (int i = 1; i <= s.grid_colcount && i < 16; ++i) {
        memtabel->set_col(i);
        memtabel->set_text_matrix(0, i, s.column_caption[i]);
        s.grid_caption[i] = s.column_caption[i];
        memtabel->set_col_width(i, s.column_width[i]);
    }
}

void MemTab::layout_grid() {
    lay_out_columns(*memtabel);
    show_bank(*memtabel);
    memtabel->set_visible(true);
}

void MemTab::show_title() {
    const State& s = state();
    setWindowTitle(window_title(s.fnaam, s.model));
}

// Runs after the configured model changes (the serial setup, the `follow_model` hook): the
// caption, the title, the family's columns and the lists follow the new model.
void MemTab::follow_model() {
    set_scanner_menu_caption(true);
    // The title names the model the window now works for.
    show_title();
    set_family_columns();
    fill_delay_lists();
    fill_step_lists();
    lay_out_columns(*memtabel);
    // The widths stored for the family, as at start-up: else the end of the
    // program would write the default widths over them.
    restore_column_widths();
    if (state().cfg.align < 0 || state().cfg.align > 2) state().cfg.align = 0;
    apply_alignment();
}

void MemTab::restore_column_widths() {
    // Only with the column-width option at 1; stored width i goes to grid column i + 1.
    if (state().cfg.tabwidth != 1) return;
    const std::vector<int> widths = read_column_widths(grid_family());
    for (std::size_t i = 0; i < widths.size(); ++i)
        memtabel->set_col_width(static_cast<int>(i) + 1, widths[i]);
}

void MemTab::apply_alignment() {
    const int align = state().cfg.align;
    if (align < 0 || align > 2) return;
    // 0 is left, 1 centred and 2 right; the header column 0 is aligned too, all vertically
    // centred.
    const Qt::Alignment a = align == 0   ? Qt::AlignLeft
                            : align == 1 ? Qt::AlignHCenter
                                         : Qt::AlignRight;
    for (int c = 0; c <= state().grid_cols; ++c)
        memtabel->set_col_alignment(c, a | Qt::AlignVCenter);
}

int MemTab::outer_width_px() const {
    const int frame = frameGeometry().width() - geometry().width();
    // With no measurable frame, 8 px are counted: a 1000 px wide window gives 1008.
    return width() + (frame > 0 ? frame : 8);
}

int MemTab::outer_height_px() const {
    const int frame = frameGeometry().height() - geometry().height();
    if (frame > 0) return height() + frame;
    // Without a window manager the window has no frame; count a title bar
    // and borders as the window's height does elsewhere.
    return height() + style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
}

void MemTab::arrange() {
    // All sizes are worked out in twips from the outer window size. For H = 9000 twips, a coolbar
    // of 1300 and a status bar of 300, the tab strip is 9000 - 1300 - 300 - 800 = 6600 high,
    // Picture1 is 5600 and the grid is 5550. A negative height or width is skipped.
    const double W = twips_of(outer_width_px());
    const double H = twips_of(outer_height_px());
    CoolBar1->setGeometry(0, 0, centralWidget()->width(), CoolBar1->sizeHint().height());
    const double cool_h = twips_of(CoolBar1->height());
    const double status_h = twips_of(StatusBar1->height());

    auto set_height = [](QWidget* w, double twips) {
        if (twips >= 0) w->resize(w->width(), tw(twips));
    };
    auto set_width = [](QWidget* w, double twips) {
        if (twips >= 0) w->resize(tw(twips), w->height());
    };
    auto set_top = [](QWidget* w, double twips) { w->move(w->x(), tw(twips)); };

    if (H > 2000) set_height(memtabel, H - 3500);
    memtabel->set_row_height(0, 500);
    set_width(tabbed1, W - 350);
    set_width(Picture1, W - 900);
    set_width(memtabel, twips_of(Picture1->width()) - 50);
    const double tab_top = cool_h + 100;
    tabbed1->move(tw(60), tw(tab_top));
    Picture1->move(tw(60 + 275), Picture1->y());
    set_top(Picture1, tab_top + 800);
    set_height(tabbed1, H - cool_h - status_h - 800);
    set_height(Picture1, twips_of(tabbed1->height()) - 1000);
    set_height(memtabel, twips_of(Picture1->height()) - 50);
    frame3d2->resize(tabbed1->width(), Picture2->height());
    frame3d3->resize(tabbed1->width(), Picture2->height());
    // Column 0 is just wide enough for " Channel " in the window's font.
    memtabel->set_col_width(
        0, static_cast<int>(std::lround(text_width_twips(QStringLiteral(" Channel ")))));
    // A visible progress bar is laid out again over panel 4 at its current value.
    if (prstatus->isVisible()) show_progress(prstatus->value());
    // Picture1 is raised so that the grid sits over the tab strip's panel area.
    Picture1->raise();
}

void MemTab::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // Every resize lays the window out again.
    arrange();
}

void MemTab::hide_toolbar() {
    Toolbar1->hide();
    Toolbar2->hide();
    // The setting and the menu check mark follow the bars' visibility.
    state().cfg.toolbar = 0;
    action(item_names::kToolbar)->setChecked(false);
    // The layout is activated before its size hint is read, so the coolbar shrinks to the edit bar
    // alone and `arrange` moves everything below it up.
    CoolBar1->layout()->activate();
    CoolBar1->resize(CoolBar1->width(), CoolBar1->sizeHint().height());
    arrange();
}

void MemTab::show_toolbar() {
    Toolbar2->show();
    Toolbar1->show();
    state().cfg.toolbar = 1;
    action(item_names::kToolbar)->setChecked(true);
    // As when hiding: the layout is activated first so the coolbar grows back to both bars before
    // `arrange`.
    CoolBar1->layout()->activate();
    CoolBar1->resize(CoolBar1->width(), CoolBar1->sizeHint().height());
    arrange();
}

void MemTab::set_scanner_menu_caption(bool first_rule) {
    const State& s = state();
    QMenu* m = menu(item_names::kScannerMenu);
    // The menu's caption is rebuilt from its current title and the model.
    m->setTitle(scanner_menu_caption(m->title(), s.model, first_rule));
}

void MemTab::fill_delay_lists() {
    const QStringList entries = delay_list_entries(state().model);
    for (ListCombo* c : {offsetcombo, off2}) {
        // Each list is emptied before it is refilled, so a new model's entries replace the old
        // ones in both the visible list and its twin.
        c->clear_list();
        c->add_items(entries);
    }
}

void MemTab::fill_step_lists() {
    const QStringList entries = step_list_entries(state().model);
    for (ListCombo* c : {combostep, step2}) {
        c->clear_list();
        c->add_items(entries);
    }
}

void MemTab::set_bank_captions(DummyTab dummy) {
    // Tabs 0..9 always take their captions; the Dummy tab takes the bare tag only with TagAlone,
    // while Keep leaves it as it is; bank items 0..10 are renamed and the search item is left
    // alone.
    for (int b = 0; b <= 9; ++b) tabbed1->set_tab_caption(b, bank_tab_caption(b));
    if (dummy == DummyTab::TagAlone) tabbed1->set_tab_caption(10, state().bank_tags[10]);
    for (int b = 0; b <= 10; ++b) bank_item(b)->setText(bank_menu_caption(b));
}

QString MemTab::save_window_pos() {
    // Stored state: 1 minimised, 2 maximised, 0 otherwise; what `write_window_dat` reports it
    // could not keep goes back to `unload`.
    const int window_state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    QString not_kept;
    write_window_dat(twips_of(x()), twips_of(y()), twips_of(width()), twips_of(height()),
                     window_state, &not_kept);
    return not_kept;
}

QString MemTab::save_column_widths() {
    // The widths belong to the family the grid's columns are laid out for.
    const Family family = grid_family();
    // Widths of columns 1..`column_count(family)` are saved under that family.
    const int count = column_count(family);
    std::vector<int> widths;
    for (int c = 1; c <= count; ++c) widths.push_back(memtabel->col_width(c));
    QString not_kept;
    write_column_widths(family, widths, &not_kept);
    return not_kept;
}

// ================================================================= progress

void MemTab::show_progress(int percent) {
    const QRect bar = StatusBar1->geometry();
    const QRect panel = StatusBar1->panel_rect(4);
    // The bar fits inside panel 4, 40 twips from its left and 60 from the bar's top, 100 twips
    // narrower than the panel and 90 lower than the bar. When either size comes out zero or less,
    // the old geometry stays, but the bar is still shown.
    const int w = panel.width() - tw(100);
    const int h = bar.height() - tw(90);
    if (w > 0 && h > 0) {
        prstatus->setGeometry(bar.x() + panel.x() + tw(40), bar.y() + tw(60), w, h);
    }
    prstatus->raise();
    prstatus->show();
    prstatus->set_value(percent);
}

void MemTab::hide_progress() {
    prstatus->hide();
    // The value is reset, so the next showing starts from what its caller passes.
    prstatus->set_value(0);
}

void MemTab::clear_tag_combos() {
    textcombo->clear_list();
    for (ListCombo* c : bankcombo) c->clear_list();
}

void MemTab::fill_tag_combos() {
    const State& s = state();
    QStringList all;
    // Entries 0..`tag_count` inclusive: `tag_count` + 1 tags; each bank's combo likewise takes
    // 0..`bank_tag_count[b]`.
    for (int i = 0; i <= s.tag_count; ++i) all << s.tag_list[i];
    textcombo->clear_list();
    textcombo->add_items(all);
    for (int b = 0; b <= 9; ++b) {
        QStringList tags;
        for (int i = 0; i <= s.bank_tag_count[b]; ++i) tags << s.bank_tag_list[b][i];
        ListCombo* c = bankcombo[static_cast<std::size_t>(b)];
        c->clear_list();
        c->add_items(tags);
    }
}

// ================================================================= bank tabs

void MemTab::tabbed1_click() {
    // The grid is hidden and the busy cursor shown for the switch, then both are restored at the
    // end.
    State& s = state();
    memtabel->set_visible(false);
    ui().set_busy(true);

    // The bank being left goes into the tables, a frequency typed into it
    // entered first; then the grid is blanked in one write. Looking at
    // another bank is no change: every bank keeps its undo copy, so that
    // Ctrl+Z back in a bank still takes back its last change.
    take_typed_entry();
    commit_bank(*memtabel);
    select_all(*memtabel);
    blank_selection(*memtabel);

    // Any tab index above 10 still selects the Dummy bank, 10.
    s.current_bank = static_cast<i16>(std::min(tabbed1->tab(), 10));
    Label9->set_caption(bank_name(s.current_bank));
    memtabel->set_cols(s.grid_colcount);
    s.manager_mode = QStringLiteral("Memory Manager");
    for (int r = 1; r <= s.grid_rows; ++r)
        memtabel->set_text_matrix(r, 0, QString::number(100 * s.current_bank + r));
    memtabel->set_selection(1, 1, 1, 1);
    memtabel->set_top_row(1);
    memtabel->set_left_col(1);
    // The View menu's check mark follows the tab for banks 0..10.
    for (int i = 0; i <= 10; ++i) bank_item(i)->setChecked(i == s.current_bank);
    show_bank(*memtabel);
    // The editor hears of the switch only after the new bank is shown.
    if (editor_) editor_->bank_switched();
    refresh_undo_items();

    ui().set_busy(false);
    // The selection is set again after the busy cursor is gone, so the new bank opens at its
    // top-left cell.
    memtabel->set_selection(1, 1, 1, 1);
    memtabel->set_visible(true);
}

void MemTab::refresh_undo_items() {
    const State& s = state();
    const int bank = s.current_bank;
    // The undo mark of the current bank counts only when Undo has a command that can run and the
    // bank is in 0..`kDummyBank`; otherwise it is 0.
    const int mark = command_available(item_names::kUndo) && bank >= 0 && bank <= kDummyBank
                         ? s.undo_available[bank]
                         : 0;
    // After an Undo the menu item waits for a new copy; the toolbar's button
    // puts the same copy back again.
    if (QAction* a = action(item_names::kUndo)) a->setEnabled(mark == 1);
    // A mark of 1 enables both; any other non-zero mark enables only the button.
    if (QAction* a = toolbar_button(1, 6)) a->setEnabled(mark != 0);
}

void MemTab::bk0_click(int index) {
    tabbed1->set_tab(index);
    // Checks only item `index` among all twelve bank items, the hidden search item included.
    for (int i = 0; i < kBankItems; ++i) bank_item(i)->setChecked(i == index);
}

// ================================================================= editor boundaries

void MemTab::memtabel_sel_change() {
    if (state().loading == 1) return;
    setup_editbar();
    // Direct Tune hears the bank and row the cursor moved to.
    direct_tune_->on_cursor_moved(state().current_bank, memtabel->row());
}

void MemTab::setup_editbar() {
    if (editor_) editor_->setup_editbar();
}

bool MemTab::take_typed_entry() {
    // Without an editor nothing is taken, and the answer is false.
    return editor_ && editor_->take_typed_entry();
}

void MemTab::build_editor() {
    EditorControls c;
    c.memtabel = memtabel;
    c.frame3d2 = frame3d2;
    c.frame3d3 = frame3d3;
    c.Text1 = Text1;
    c.Label1 = Label1;
    c.textcombo = textcombo;
    c.bankcombo = bankcombo;
    c.combostep = combostep;
    c.ctc = ctc;
    c.offsetcombo = offsetcombo;
    c.step2 = step2;
    c.ctc2 = ctc2;
    c.off2 = off2;
    c.option3d1 = option3d1;
    // The edit bar enables Fill Series in the Tag column once it is built.
    if (command_available(item_names::kFillSeries)) c.menu_fs = action(item_names::kFillSeries);
    c.Label4 = Label4;
    c.StatusBar1 = StatusBar1;
    c.tabpop = tabpop;
    // These items are found by object name and are null when the table has no such line.
    c.tab_delete = action(QStringLiteral("tab_delete"));
    c.memtab_delline = action(QStringLiteral("memtab_delline"));
    editor_ = std::make_unique<Editor>(c);
}

// ================================================================= scanner menu

void MemTab::comset_click() {
    // A false answer from the serial setup leaves the grid as it is.
    if (!run_serial_setup(this)) return;
    // Whatever the user did in the window, the grid follows the model family
    // now configured.
    follow_model();
    show_bank(*memtabel);
    memtabel->set_visible(true);
}

void MemTab::ditun_click() {
    // Direct Tune follows the item's check mark.
    direct_tune_->set_enabled(action(item_names::kDirectTune)->isChecked());
}

// ================================================================= File commands

void MemTab::blank_grid() {
    // Clears every cell, shows the grid and puts the selection on the top-left cell.
    select_all(*memtabel);
    clear_selection(*memtabel);
    memtabel->set_visible(true);
    memtabel->set_selection(1, 1, 1, 1);
}

void MemTab::set_tab_captions_to_tags() {
    const State& s = state();
    for (int b = 0; b <= 10; ++b) {
        // Unlike `set_bank_captions`, every tab 0..10, Dummy included, takes its bare bank tag.
        tabbed1->set_tab_caption(b, s.bank_tags[b]);
        bank_item(b)->setText(bank_menu_caption(b));
    }
}

void MemTab::show_web_catcher() {
    // The web catcher is made once, on first use, and keeps the clipboard-import service as it was
    // then; an absent service gives it an empty function.
    if (!info2_) {
        const auto import = command_services().clipboard_import;
        info2_ = new Info2(
            this, import ? std::function<void(QWidget*)>(import) : std::function<void(QWidget*)>());
    }
    info2_->show_panel();
}

Info2* MemTab::web_catcher() const {
    return info2_;
}

// ================================================================= timers

void MemTab::timer1_tick() {
    Timer1->set_enabled(false);
    // A frequency still being typed is entered and committed before the redraw.
    if (take_typed_entry()) commit_bank(*memtabel);
    show_bank(*memtabel);
    memtabel->set_visible(true);
}

void MemTab::timer3_tick() {
    // Runs every minute with the window's minute count and the calendar time.
    backup_minute(backup_minutes_, clock().calendar_time());
}

void MemTab::timer4_tick() {
    Timer4->set_enabled(false);
    reopen_last_file();
}

void MemTab::timer5_tick() {
    Timer5->set_enabled(false);
    // Clears the abort flag 3 s after the timer was enabled.
    state().abort_flag = 0;
}

void MemTab::timer6_tick() {
    Timer6->set_enabled(false);
    // The option is checked again at the tick before the virtual control starts.
    if (state().cfg.vstart == 1) run_command(*this, item_names::kVirtualControl);
}

// ================================================================= closing

bool MemTab::query_unload() {
    State& s = state();
    // Each attempt starts the list afresh with the model flags' save result, so a cancelled close
    // leaves no entries behind.
    not_kept_ = {model_flags_not_kept(save_model_flags())};
    // With the exit question turned off, only the unsaved-data question can stop the close.
    if (s.cfg.exit_unasked == 0 && msgbox(QStringLiteral("Exit KYV250?"), Buttons::OkCancel, Icon::Question,
                                     QStringLiteral("Exit")) == Answer::Cancel)
        return false;
    // The control panel is closed before the save question, whatever the answer turns out to be.
    if (const auto close_panel = command_services().close_panel) close_panel();
    if (table_changed()) {
        const Answer answer = msgbox(QStringLiteral("Save data?"), Buttons::YesNoCancel,
                                     Icon::Question, QStringLiteral("Warning"));
        if (answer == Answer::Cancel) return false;
        // A save that did not reach its file keeps the window open, so the
        // table is not lost.
        if (answer == Answer::Yes && !save_command()) return false;
    }
    // What writing the exit copy could not keep is added to the list `unload` reports.
    for (NotKept& part : write_exit_copy()) not_kept_.push_back(std::move(part));
    return true;
}

void MemTab::unload() {
    const State& s = state();
    // The timers stop first, so no redraw, backup or reopen runs while the settings are written.
    for (Timer* t : {Timer1, Timer3, Timer4, Timer5, Timer6}) t->set_enabled(false);
    ui().set_busy(true);
    not_kept_.push_back(folders_not_kept(save_folders()));
    not_kept_.push_back({QStringLiteral("The bank tags"), program_file(QStringLiteral("names.dat")),
                         save_bank_tags()});
    not_kept_.push_back({QStringLiteral("The trunk types"),
                         program_file(QStringLiteral("TTYPE.dat")), save_trunk_types()});
    not_kept_.push_back({QStringLiteral("The options"), program_file(QStringLiteral("setup.ini")),
                         save_setupini()});
    not_kept_.push_back({QStringLiteral("The default channel data"),
                         program_file(QStringLiteral("defdata.ini")), save_defdata()});
    // The window's place is saved only when the window option is 1, as at start-up.
    if (s.cfg.window == 1)
        not_kept_.push_back({QStringLiteral("The window's place and size"),
                             program_file(QStringLiteral("window.dat")), save_window_pos()});
    not_kept_.push_back({QStringLiteral("The column widths"),
                         program_file(column_widths_file(grid_family())), save_column_widths()});
    // Waits half a second before the busy cursor goes.
    wait_seconds(0.5);
    ui().set_busy(false);
    // Everything the exit could not keep is named in one message, each with
    // its file and the reason; then the copies of old contents that the
    // exit's saves met, for the user to keep or delete.
    const QString not_kept = not_kept_message(not_kept_);
    not_kept_.clear();
    if (!not_kept.isEmpty()) msgbox(not_kept, Buttons::Ok, Icon::Exclamation);
    ask_about_saved_copies();
    if (const auto close_panel = command_services().close_panel) close_panel();
    // The web catcher imports into this window's table: it goes with it.
    if (info2_) info2_->close();
}

void MemTab::closeEvent(QCloseEvent* e) {
    // Once unloaded, any further close request is accepted without asking again.
    if (unloaded_) {
        e->accept();
        return;
    }
    // A second request while the questions are open waits for their answer.
    if (closing_) {
        e->ignore();
        return;
    }
    closing_ = true;
    // A frequency still being typed is taken first, so `table_changed` in `query_unload` counts
    // it.
    take_typed_entry();
    const bool go = query_unload();
    closing_ = false;
    if (!go) {
        e->ignore();
        return;
    }
    unload();
    unloaded_ = true;
    e->accept();
}

}  // namespace kyv
