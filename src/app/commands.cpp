#include "app/commands.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QtGlobal>
#include <algorithm>
#include <optional>
#include <vector>

#include "app/about.h"
#include "app/help.h"
#include "app/memtab.h"
#include "app/softset.h"
#include "editor/bandplan.h"
#include "editor/fillshift.h"
#include "editor/linecommands.h"
#include "editor/tablecommands.h"
#include "exchange/exchangecommands.h"
#include "keypad/keypadcommands.h"
#include "link/transfermenu.h"
#include "memory/duplicates.h"
#include "memory/filecommands.h"
#include "memory/foreignfiles.h"
#include "memory/gridbank.h"
#include "memory/helpers.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "panel/panelentry.h"
#include "platform/numbers.h"
#include "platform/ui.h"
#include "tools/toolcommands.h"
#include "trunk/trtags.h"
#include "trunk/trunkconfig.h"
#include "widgets/accessible.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv {

namespace {

// After a window that may have met a scanner of another model: when the
// model changed, the grid is committed by the layout it shows, then laid
// out for the model and redrawn.
void follow_model_met(MemTab& w) {
    if (!grid_model_changed()) return;
    commit_bank(*w.memtabel);
    show_bank(*w.memtabel);
    w.memtabel->set_visible(true);
}

// The virtual control panel `lcd2`: it opens modeless; once it has closed,
// Timer5 clears `abort_flag` three seconds later, and the grid follows a
// model the panel met.
void vc_click(MemTab& w) {
    panel::open_panel(&w, [main = QPointer<MemTab>(&w)] {
        if (!main) return;
        main->Timer5->set_enabled(true);
        follow_model_met(*main);
    });
}
void close_vc() {
    panel::close_panel();
}

// ---- services of other subsystems' windows, one line each

CommandServices built_services() {
    CommandServices s;
    s.close_panel = close_vc;  // the virtual control panel `lcd2`
    s.clipboard_import = [](QWidget* owner) { advanced_import_from_clipboard(owner); };
    s.bandplan_check_bank = [] { bandplan_check_bank(); };  // the editor's band-plan check
    s.bandplan_check_all = [] { bandplan_check_all(); };
    return s;
}

// ---- handlers of this layer

// Read Data From Scanner; the grid is redrawn afterwards, and the edit bar
// shows the first channel's frequency.
bool read_data_command(MemTab& w) {
    if (!read_from_scanner(&w)) return false;
    w.set_scanner_menu_caption(true);
    w.Text1->setText(state().memdata[state().current_bank][1][fld::kFreq]);
    return true;
}

void send_data_command(MemTab& w) {
    send_to_scanner(&w, command_services().bandplan_check_all);
    w.set_scanner_menu_caption(true);
}

void new_command(MemTab& w) {
    if (state().current_bank == 12) return;
    if (!clear_table_prompt()) return;
    w.blank_grid();
    clear_tables_for_new();
    if (cfg().cleartag == 1) w.set_tab_captions_to_tags();
    w.StatusBar1->set_panel_text(2, QStringLiteral("-------------------- "));
}

// Whether two copies of the channels of banks 1..10 and Dummy say something
// different: the tags as texts, every other field as the number it reads as
// (a code the grid left as "None" and the "0" the check puts there are one
// value).
template <typename Channels>
bool channels_differ(const Channels& a, const Channels& b) {
    for (int bank = 0; bank <= kDummyBank; ++bank) {
        for (int slot = 1; slot <= 100; ++slot) {
            const auto& x = a[bank][slot];
            const auto& y = b[bank][slot];
            if (x[fld::kTag] != y[fld::kTag]) return true;
            for (int f = fld::kFreq; f < kFieldCount; ++f) {
                if (f != fld::kTag && x[f] != y[f] && val(x[f]) != val(y[f])) return true;
            }
        }
    }
    return false;
}

// Marks the data changed when `work` changed the memory table.
template <typename Work>
void marking_changes(Work work) {
    State& s = state();
    const auto before = s.memdata;
    work();
    if (channels_differ(before, s.memdata)) s.datachanged = 1;
}

void check_data_command(MemTab&) {
    marking_changes([] {
        tell_checked_values(check_table());
        const auto check = command_services().bandplan_check_bank;
        if (cfg().option1 == 1 && check) check();
    });
}

void software_options_command(MemTab& w) {
    Softset dialog(&w);
    dialog.load();
    ui().show_modal(dialog);
    w.apply_alignment();
}

void toolbar_command(MemTab& w) {
    // The item carried the mark while the toolbars showed.
    if (!w.Toolbar1->isHidden()) {
        w.hide_toolbar();
    } else {
        w.show_toolbar();
    }
}

void about_command(MemTab& w) {
    About box(&w);
    box.load();
    ui().show_modal(box);
}

// The bank tags window, then the tabs "1: " .. "10: " and "D: " with the
// tags and the View menu's bank items with the tags.
void bank_tags_command(MemTab& w) {
    show_bank_tags(&w);
    w.set_bank_captions(MemTab::DummyTab::Keep);
    w.tabbed1->set_tab_caption(kDummyBank, QStringLiteral("D: ") + state().bank_tags[kDummyBank]);
}

void popup_hint_command(MemTab&) {
    msgbox(QStringLiteral("Use right mouse button click in grid to show the popup menu"));
}

// ---- the table

// Every command of the main window, by the object name of the item that
// carries it. Every line has its handler (`not_built` would keep the item
// disabled).
const std::vector<Command>& command_table() {
    static const std::vector<Command> table = {
        // File
        {"menunew", kNone, new_command},
        {"tabopen", kKeepUndo, [](MemTab&) { open_command(); }},
        {"savenu", kNone, [](MemTab&) { save_command(); }},
        {"tabsaveas", kNone, [](MemTab&) { save_as_command(); }},
        {"open_special", kKeepUndo, [](MemTab&) { marking_changes(openspecial_command); }},
        // Each bank an import replaces (one by one, or all at once) keeps
        // what it held as its undo copy.
        {"impadv", kKeepUndo | kMarkChanged | kShowBank,
         [](MemTab& w) { return show_icf_import(&w); }},
        {"imp_ic2", kKeepUndo | kMarkChanged | kShowBank,
         [](MemTab& w) { return show_mem_frequencies_import(&w); }},
        {"imp_trtags", kSnapshot | kMarkChanged | kShowBank,
         [](MemTab& w) { return show_mem_trunk_ids_import(&w); }},
        {"open_780file", kKeepUndo, [](MemTab&) { marking_changes(open_780file_command); }},
        {"expcsv", kCommit, [](MemTab& w) { show_csv_export(&w); }},
        {"menuprint", kCommit, [](MemTab& w) { show_print_dialog(&w); }},
        {"imp_csv", kCommit, [](MemTab& w) { show_advanced_import(&w); }},
        {"catch", kNone, [](MemTab& w) { w.show_web_catcher(); }},
        {"exit_tab", kNone, [](MemTab& w) { w.close(); }},

        // Edit
        {"tabundo", kNone, [](MemTab& w) { tabundo(*w.memtabel); }},
        {"tab_cut", kNone, [](MemTab& w) { cut_lines(*w.memtabel); }},
        {"tab_copy", kNone, [](MemTab& w) { copy_lines(*w.memtabel); }},
        {"tab_paste", kNone, [](MemTab& w) { paste_lines(*w.memtabel); }},
        {"tab_delete", kNone, [](MemTab& w) { tab_delete(*w.memtabel); }},
        {"cut_line", kNone,
         [](MemTab& w) {
             select_lines(*w.memtabel);
             cut_lines(*w.memtabel);
         }},
        {"copy_line", kNone,
         [](MemTab& w) {
             select_lines(*w.memtabel);
             copy_lines(*w.memtabel);
         }},
        {"paste_line", kNone,
         [](MemTab& w) {
             select_lines(*w.memtabel);
             paste_lines(*w.memtabel);
         }},
        {"copy_channhels", kSnapshot | kMarkChanged | kRedraw,
         [](MemTab& w) { show_memory_manager(&w); }},
        {"swapbanks", kSnapshot | kMarkChanged | kRedraw,
         [](MemTab& w) { memory_banks_command(w, [](MemTab& m) { show_memory_manager(&m); }); }},
        {"edit_shiftup", kNone, [](MemTab& w) { edit_shiftup(*w.memtabel); }},
        {"edit_shiftdown", kNone, [](MemTab& w) { edit_shiftdown(*w.memtabel); }},
        {"tabselect", kNone, [](MemTab& w) { select_all(*w.memtabel); }},
        {"menufind", kCommit, [](MemTab& w) { show_find(&w); }},
        {"menu_repl", kSnapshot | kRedraw, [](MemTab& w) { show_replace(&w); }},
        {"menucreate", kNone, [](MemTab& w) { menucreate(*w.memtabel); }},

        // View (the bank items switch banks in the window itself)
        {"mnu_toolb", kNone, toolbar_command},
        {"restable", kNone, [](MemTab&) {}},  // has no command

        // Options
        {"memtab_delline", kNone, [](MemTab& w) { memtab_delline(*w.memtabel); }},
        {"memtab_inslin", kNone, [](MemTab& w) { memtab_inslin(*w.memtabel); }},
        {"memtab_remlines", kNone, [](MemTab& w) { memtab_remlines(*w.memtabel); }},
        {"memtab_shiftup", kNone, [](MemTab& w) { memtab_shiftup(*w.memtabel); }},
        {"remove_pass", kNone, [](MemTab& w) { remove_pass(*w.memtabel); }},
        {"menu_fd", kNone, [](MemTab& w) { fill_down(*w.memtabel); }},
        {"menu_fs", kNone, [](MemTab& w) { fill_series(*w.memtabel); }},
        {"emptystatus", kNone, [](MemTab& w) { emptystatus(*w.memtabel); }},
        {"fd_curbank", kCommit, [](MemTab&) { find_dupl_bank(); }},
        {"fd_allbanks", kCommit, [](MemTab&) { find_dupl_all(); }},
        {"find_duplisub", kCommit, [](MemTab&) { find_dupl_subtone(); }},
        {"remove_dupli", kNone, [](MemTab& w) { remove_dupli(*w.memtabel); }},
        {"sort_allb", kNone, [](MemTab& w) { sort_allb(*w.memtabel); }},
        {"sort_rangedown", kNone, [](MemTab& w) { sort_rangedown(*w.memtabel); }},
        {"tabeasy", kSnapshot | kRedraw,
         [](MemTab& w) { show_easy_fill(&w, w.memtabel->row(), w.memtabel->row_sel()); }},
        {"checktab", kBanksOnly | kCommit | kRedraw, check_data_command},
        {"runband1", kBanksOnly | kCommit | kRedraw,
         [](MemTab&) { marking_changes(command_services().bandplan_check_bank); }},
        {"runband2", kBanksOnly | kCommit | kRedraw,
         [](MemTab&) { marking_changes(command_services().bandplan_check_all); }},
        {"center_tags", kNone, [](MemTab& w) { center_tags(*w.memtabel); }},
        {"rem_space", kNone, [](MemTab& w) { rem_space(*w.memtabel); }},

        // Scanner
        {"menread", kPanelGuard | kRedraw, read_data_command},
        {"memsend", kPanelGuard | kShowBank, send_data_command},
        {"vc", kSnapshot, vc_click},  // the virtual control panel lcd2
        {"ditun", kNone, [](MemTab& w) { w.ditun_click(); }},
        {"mnu_prioch", kNone, [](MemTab& w) { show_priority_channels(&w); }},
        {"other82", kPanelGuard, [](MemTab& w) { show_general_parameters(&w); }},
        {"setdelay", kNone, [](MemTab& w) { show_easy_program(&w); }},
        {"comset", kNone, [](MemTab& w) { w.comset_click(); }},  // guards itself

        // Trunk
        {"mnu_idlist", kNone, [](MemTab& w) { idlist_command(&w); }},
        {"trunkset", kNone, [](MemTab& w) { trunkset_command(&w); }},

        // Search
        {"redit", kPanelGuard, [](MemTab& w) { show_range_editor(&w); }},
        {"sextend_item", kNone, [](MemTab& w) { show_search_extender(&w); }},

        // Setup
        {"tbtags", kNone, bank_tags_command},
        {"set_search", kNone, [](MemTab& w) { show_active_banks(&w); }},
        {"setdef", kNone, [](MemTab& w) { show_default_data(&w); }},
        {"soft_options", kSnapshot | kShowBank, software_options_command},

        // Help
        {"help_edit", kNone, [](MemTab&) { show_help_contents(); }},
        {"srchelp", kNone, [](MemTab&) { show_help_search(); }},
        {"open_manaul", kNone, [](MemTab&) { open_user_manual(); }},
        {"shortkey", kNone, [](MemTab&) { msgbox(keyboard_shortcuts_text()); }},
        {"hpabout", kNone, about_command},

        // Toolbar buttons with a command of their own
        {"Toolbar1(30)", kNone, popup_hint_command},
        {"Toolbar2(6)", kNone, [](MemTab&) {}},  // Direct Tune: the click does nothing
    };
    return table;
}

// Toolbar buttons that run a menu item's command.
struct ToolbarAlias {
    int toolbar;
    int number;
    const char* item;
};
constexpr ToolbarAlias kToolbarAliases[] = {
    {1, 1, "exit_tab"},        {1, 3, "tabopen"},         {1, 4, "savenu"},
    {1, 6, "tabundo"},         {1, 8, "tab_cut"},         {1, 9, "tab_copy"},
    {1, 10, "tab_paste"},      {1, 12, "copy_channhels"}, {1, 13, "swapbanks"},
    {1, 15, "memtab_delline"}, {1, 16, "memtab_inslin"},  {1, 17, "memtab_remlines"},
    {1, 18, "memtab_shiftup"}, {1, 19, "tab_delete"},     {1, 21, "menu_fd"},
    {1, 22, "menu_fs"},        {1, 23, "checktab"},       {1, 25, "redit"},
    {1, 27, "menread"},        {1, 28, "memsend"},        {1, 30, "Toolbar1(30)"},
    {1, 31, "help_edit"},      {2, 1, "menuprint"},       {2, 3, "imp_csv"},
    {2, 4, "catch"},           {2, 6, "Toolbar2(6)"},     {2, 8, "cut_line"},
    {2, 9, "copy_line"},       {2, 10, "paste_line"},     {2, 12, "tab_delete"},
    {2, 13, "center_tags"},    {2, 15, "sort_allb"},      {2, 16, "sort_rangedown"},
    {2, 17, "fd_curbank"},     {2, 18, "remove_dupli"},   {2, 19, "tabeasy"},
    {2, 21, "menufind"},       {2, 22, "checktab"},       {2, 24, "vc"},
    {2, 26, "tbtags"},         {2, 27, "soft_options"},   {2, 29, "edit_shiftup"},
    {2, 30, "edit_shiftdown"},
};

// Items of the grid's pop-up menu and the menu items whose command they run.
constexpr std::pair<const char*, const char*> kPopupAliases[] = {
    {"popcut", "tab_cut"},           {"popcopy", "tab_copy"},
    {"tabpaste", "tab_paste"},       {"pop_delete", "tab_delete"},
    {"popcline", "cut_line"},        {"popcopyline", "copy_line"},
    {"poppasteline", "paste_line"},  {"popdel", "memtab_delline"},
    {"popinster", "memtab_inslin"},  {"popshift", "memtab_shiftup"},
    {"pop_shiftup", "edit_shiftup"}, {"pop_shiftdown", "edit_shiftdown"},
    {"easypopup", "tabeasy"},        {"popfill", "menu_fd"},
};

const Command* find_command(const QString& item) {
    for (const Command& c : command_table()) {
        if (item == QLatin1String(c.item)) return &c;
    }
    return nullptr;
}

// A command can run when it is built and the services it calls exist.
bool available(const Command& c) {
    if (!c.built()) return false;
    const QLatin1String item(c.item);
    if (item == QLatin1String("runband1")) return command_services().bandplan_check_bank;
    if (item == QLatin1String("runband2")) return command_services().bandplan_check_all;
    return true;
}

// The items that run the command of `item`: the item itself, its toolbar
// buttons and its pop-up items.
std::vector<QAction*> carriers(MemTab& w, const char* item) {
    std::vector<QAction*> out;
    auto add = [&out](QAction* a) {
        if (a && std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
    };
    add(w.action(QString::fromLatin1(item)));
    for (const ToolbarAlias& t : kToolbarAliases) {
        if (qstrcmp(t.item, item) == 0) add(w.toolbar_button(t.toolbar, t.number));
    }
    for (const auto& [popup, target] : kPopupAliases) {
        if (qstrcmp(target, item) == 0) add(w.action(QString::fromLatin1(popup)));
    }
    return out;
}

}  // namespace

CommandServices& command_services() {
    static CommandServices s = built_services();
    return s;
}

void reset_command_services() {
    command_services() = built_services();
}

bool refused_while_panel_runs() {
    if (state().panel_open != 1) return false;
    msgbox(QStringLiteral("Not possible while Virtual Control is running"));
    return true;
}

void run_wrapped(MemTab& w, const Command& c) {
    if (!c.built()) return;
    State& s = state();
    FlexGrid& grid = *w.memtabel;
    if ((c.wrap & kPanelGuard) && refused_while_panel_runs()) return;
    if ((c.wrap & kBanksOnly) && s.current_bank > 10) return;
    if (c.wrap & kCommit) commit_bank(grid);
    if (c.wrap & kSnapshot) save_undo_bank(grid);
    std::optional<BankChannels> before;
    if (c.wrap & kKeepUndo) {
        commit_bank(grid);
        before = bank_channels();
    }
    bool shown = true;
    if (c.plain) {
        c.plain(w);
    } else {
        shown = c.shown(w);
    }
    if (c.wrap & kMarkChanged) s.datachanged = 1;
    if (before) keep_undo_copies(*before);
    // A window that closed itself while loading changed nothing to show.
    if (shown && (c.wrap & (kRedraw | kShowBank))) show_bank(grid);
    if (shown && (c.wrap & kRedraw)) grid.set_visible(true);
    follow_model_met(w);
}

void bind_commands(MemTab& w) {
    // The trunk editors open the memory manager's bank mode while the main
    // window lives.
    install_bank_manager();
    QObject::connect(&w, &QObject::destroyed, [] { remove_bank_manager(); });
    for (const Command& c : command_table()) {
        const std::vector<QAction*> items = carriers(w, c.item);
        if (items.empty()) qWarning("command item %s not found", c.item);
        const bool can_run = available(c);
        // The keyboard reaches a toolbar button's command through its menu
        // item (the toolbar buttons take no focus).
        QAction* menu_item = w.action(QString::fromLatin1(c.item));
        for (QAction* a : items)
            if (menu_item && a != menu_item) set_keyboard_route(a, menu_item);
        for (QAction* a : items) {
            a->setEnabled(can_run);
            if (!can_run) continue;
            QObject::connect(a, &QAction::triggered, &w, [&w, &c] { run_wrapped(w, c); });
        }
    }
}

bool run_command(MemTab& w, const QString& item) {
    const Command* c = find_command(item);
    if (!c || !available(*c)) return false;
    // Through the item, so that check marks change as a click changes them.
    if (QAction* a = w.action(item); a && a->isEnabled()) {
        a->trigger();
    } else {
        run_wrapped(w, *c);
    }
    return true;
}

bool command_built(const QString& item) {
    const Command* c = find_command(item);
    return c && available(*c);
}

QStringList commands_not_built() {
    QStringList out;
    for (const Command& c : command_table()) {
        if (!available(c)) out << QString::fromLatin1(c.item);
    }
    return out;
}

void memory_banks_command(MemTab& w, void (*show_manager)(MemTab&)) {
    State& s = state();
    s.manager_mode = QStringLiteral("Memory Manager1");
    show_manager(w);
    w.set_bank_captions(MemTab::DummyTab::TagAlone);
    s.manager_mode = QStringLiteral("Memory Manager");
}

QString keyboard_shortcuts_text() {
    static const struct {
        const char* text;
        bool gap;
    } lines[] = {
        {"You can use these keyboard shortcuts,", false},
        {"depending on which column is active:", false},
        {"A = AM ", false},
        {"F = FM ", false},
        {"M = FM ", false},
        {"N = NFM ", false},
        {"W = WFM ", true},
        {"CTRL + D = shift channel down ", false},
        {"CTRL + U = shift channel up ", true},
        {"0 = Off ", false},
        {"F = Off ", false},
        {"1 = On ", false},
        {"N = On ", true},
        {"Space = toggle data", true},
        {"Space = scroll list up", false},
        {"Shift-Space = scroll list down", true},
        {"L = toggle CTCSS/DCS lockout on/off", false},
    };
    const QString crlf = line_end();
    QString text;
    for (const auto& l : lines) {
        text += QString::fromLatin1(l.text) + crlf;
        if (l.gap) text += crlf;
    }
    return text;
}

}  // namespace kyv
