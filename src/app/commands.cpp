/*
 * Builds the main window's command table, with one MenuLine for each menu, item, separator,
 * bank-item block or toolbar button, each built by chained modifiers. bind_commands walks the
 * table. It connects every line that has a command, together with its toolbar buttons and the
 * pop-up items that name it through same_as, to run_wrapped. run_wrapped applies the line's wrap
 * flags around the handler: typed entry taken, panel guard, banks-only test, check, commit, undo
 * step, change mark and redraw. run_command and command_available look a line up by name.
 * menu_table_faults tests the table's own consistency. command_services holds the callbacks that
 * other subsystems provide, built once and rebuilt by reset_command_services.
 */
#include "app/commands.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "app/about.h"
#include "app/help.h"
#include "app/memtab.h"
#include "app/softset.h"
#include "editor/bandplan.h"
#include "editor/fillshift.h"
#include "editor/gridbank.h"
#include "editor/linecommands.h"
#include "editor/tablecommands.h"
#include "editor/undostep.h"
#include "exchange/exchangecommands.h"
#include "keypad/keypadcommands.h"
#include "link/transfermenu.h"
#include "memory/cellcodes.h"
#include "memory/duplicates.h"
#include "memory/filecommands.h"
#include "memory/foreignfiles.h"
#include "memory/helpers.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "memory/undocopies.h"
#include "panel/panelentry.h"
#include "platform/numbers.h"
#include "platform/timer.h"
#include "platform/ui.h"
#include "tools/toolcommands.h"
#include "trunk/trtags.h"
#include "trunk/trunkconfig.h"
#include "trunk/trunkdata.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"
#include "widgets/keyboardroute.h"

namespace kyv {

namespace {

// After a window that may have met a scanner of another model: when the
// model changed, the grid is committed by the layout it shows, then laid
// out for the model and redrawn.
void follow_model_met(MemTab& w) {
    // Returns early when the grid's model has not changed. The commit must come before show_bank,
    // which lays the grid out for the new model.
    if (!grid_model_changed()) return;
    commit_bank(*w.memtabel);
    show_bank(*w.memtabel);
    w.memtabel->set_visible(true);
}

// The virtual control panel `lcd2`: it opens modeless; once it has closed,
// Timer5 clears `abort_flag` three seconds later, and the grid follows a
// model the panel met.
void vc_click(MemTab& w) {
    // The callback holds a QPointer, so it does nothing if the main window is gone by the time the
    // panel closes.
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
    // command_services builds these once. Because the band-plan lines check for these services
    // through needs(), setting either one to null makes its line unavailable at binding.
    CommandServices s;
    s.close_panel = close_vc;  // the virtual control panel `lcd2`
    s.clipboard_import = [](QWidget* owner) { advanced_import_from_clipboard(owner); };
    s.bandplan_check_bank = [] { bandplan_check_bank(); };  // the editor's band-plan check
    s.bandplan_check_all = [] { bandplan_check_all(); };
    return s;
}

// ---- handlers of this layer

// Read Data From Scanner; the grid is redrawn afterwards, and the edit bar
// shows the first channel's frequency as the grid shows it.
bool read_data_command(MemTab& w) {
    // The trunk types are copied before the read, so name_ids_new_types_refuse can compare them
    // with what the read left. It runs before the result is tested, so it runs after a failed read
    // too.
    const auto types = state().trunk_type;
    const bool read = read_from_scanner(&w);
    // The trunk types read from the scanner name the IDs they cannot take
    // (the IDs read with them fit them; those kept from before may not).
    name_ids_new_types_refuse(types);
    if (!read) return false;
    w.set_scanner_menu_caption(true);
    // current_bank can lie beyond the Dummy bank, in the search view. The clamp maps it onto a
    // table bank: for example, 12 becomes kDummyBank, the Dummy bank's first channel.
    const int bank = std::clamp<int>(state().current_bank, 0, kDummyBank);
    w.Text1->setText(display_text(fld::kFreq, bank, 1));
    return true;
}

void send_data_command(MemTab& w) {
    send_to_scanner(&w, command_services().bandplan_check_all);
    w.set_scanner_menu_caption(true);
}

void new_command(MemTab& w) {
    // Bank 12 refuses New. If the prompt is declined, the grid and the tables are left as they
    // were.
    if (state().current_bank == 12) return;
    if (!clear_table_prompt()) return;
    w.blank_grid();
    clear_tables_for_new();
    // With cleartag 1, the tabs also take on the tags that were just cleared.
    if (cfg().cleartag == 1) w.set_tab_captions_to_tags();
    w.StatusBar1->set_panel_text(2, QStringLiteral("-------------------- "));
}

// Whether two copies of the channels of banks 1..10 and Dummy say something
// different: the tags as texts, every other field as the number it reads as
// (a code the grid left as "None" and the "0" the check puts there are one
// value).
template <typename Channels>
bool channels_differ(const Channels& a, const Channels& b) {
    // Only slots 1..100 of each bank are compared. Fields before fld::kFreq are never compared,
    // and the string test comes first, so val runs only on texts that differ.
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
    // The whole memory table is copied before each run. datachanged is only ever set to 1 here,
    // never cleared.
    const auto before = s.memdata;
    work();
    if (channels_differ(before, s.memdata)) s.datachanged = 1;
}

// The grid committed, the table checked, `then` run, the bank shown drawn
// again, and then what changed named; the data counts as changed when a
// memory bank did.
void checked_step(const std::function<void()>& then = {}) {
    // commit_and_check runs `then` itself. The report is always told, but it marks the data
    // changed only for a memory-bank change.
    const std::vector<CheckedValue> report = commit_and_check(then);
    if (changes_memory_banks(report)) state().datachanged = 1;
    tell_checked_values(report);
}

// Check Data In Table: the check, and the band-plan check of the bank shown
// when `bank_bandplan_check` is 1, named once the grid shows what they did.
void check_data_command(MemTab&) {
    const auto bandplan = command_services().bandplan_check_bank;
    // When the option is off or the service is missing, an empty function is passed and the step
    // runs the check alone.
    checked_step(cfg().bank_bandplan_check == 1 && bandplan ? std::function<void()>(bandplan)
                                                : std::function<void()>());
}

void software_options_command(MemTab& w) {
    Softset dialog(&w);
    dialog.load();
    ui().show_modal(dialog);
    // Applied after the modal dialog returns, so the grid follows whatever alignment the dialog
    // left.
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
    // Keep leaves the Dummy tab to the next line, which gives it the "D: " prefix and its tag.
    w.set_bank_captions(MemTab::DummyTab::Keep);
    w.tabbed1->set_tab_caption(kDummyBank, QStringLiteral("D: ") + state().bank_tags[kDummyBank]);
}

void popup_hint_command(MemTab&) {
    msgbox(QStringLiteral("Use right mouse button click in grid to show the popup menu"));
}

// The menu line of the keypad window whose row names the item `name`, in
// the menu `in`: the item, its caption and its handler are the row's, the
// wrapping is `wrap`. A name no row has gives a line without a handler,
// which `menu_table_faults` names.
MenuLine keypad_line(const char* in, const char* name, unsigned wrap) {
    const KeypadWindowRow* row = keypad_window_of(name);
    // The cast picks one of does()'s handler overloads; a bare nullptr would fit more than one of
    // them.
    if (!row) return menus::item(in, name, "").does(wrap, static_cast<Command::Opens>(nullptr));
    return menus::item(in, row->item, row->caption).does(wrap, row->show);
}

// A command can run when the services it calls exist.
bool available(const MenuLine& l) {
    // A line without a usable test counts as available whenever it has a command.
    return l.has_command && (!l.usable || l.usable());
}

bool bandplan_bank_present() {
    return command_services().bandplan_check_bank != nullptr;
}
bool bandplan_all_present() {
    return command_services().bandplan_check_all != nullptr;
}

// The line whose command the item (or the button) `item` runs itself.
std::optional<std::size_t> command_line(const QString& item) {
    // Only lines with a command of their own match, so a pop-up name such as "popcut" is not found
    // and run_command returns false for it.
    const std::vector<MenuLine>& table = menu_table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].has_command && item == QLatin1String(table[i].name)) return i;
    }
    return std::nullopt;
}

}  // namespace

// ---- the table

// Every line of the main window's menus in the order they show, with the
// command of each item. Every shown item has its handler; a hidden item
// without one is a place kept.
const std::vector<MenuLine>& menu_table() {
    using namespace menus;
    // The menus, by the names of their lines.
    static constexpr const char* kFile = "mnu_file";
    static constexpr const char* kImport = "mnuimp2";
    static constexpr const char* kEdit = "mnu_edit";
    static constexpr const char* kView = "mnu_view";
    static constexpr const char* kOptions = "mnu_options";
    static constexpr const char* kDuplicates = "memdupli";
    static constexpr const char* kSort = "memtab_sort";
    static constexpr const char* kBandplan = "runband";
    static constexpr const char* kTags = "tag_ption";
    // The scanner menu shares its name with item_names, so code that looks that line up by the
    // constant finds this line.
    static constexpr const char* kScanner = item_names::kScannerMenu.data();
    static constexpr const char* kTrunk = "mnu_trunk";
    static constexpr const char* kSearch = "mnu_search";
    static constexpr const char* kSetup = "mnu_setup";
    static constexpr const char* kHelp = "mnu_help";
    static constexpr const char* kPopup = "tabpop";  // the grid's pop-up menu

    // The table is static and never changes after it is built, so line indices stay fixed for
    // line_action(i), and the references that bind_commands captures stay valid.
    static const std::vector<MenuLine> table = {
        // ---- File
        menu(kFile, "&File"),
        item(kFile, "menunew", "&New").does(kKeepUndo, new_command),
        line(kFile),
        item(kFile, "tabopen", "&Open")
            .on_toolbar(1, 3)
            .does(kKeepUndo, [](MemTab&) { open_command(); }),
        item(kFile, "open_special", "Open special")
            .hidden()
            .does(kKeepUndo, [](MemTab&) { marking_changes(openspecial_command); }),
        item(kFile, "savenu", "&Save")
            .key(Qt::CTRL | Qt::Key_S)
            .on_toolbar(1, 4)
            .does(kNone, [](MemTab&) { save_command(); }),
        item(kFile, "tabsaveas", "Save &As").does(kNone, [](MemTab&) { save_as_command(); }),
        line(kFile),
        submenu(kFile, kImport, "&Import"),
        item(kImport, "imp_icf", "Import &ICF File").hidden(),
        // Each bank an import replaces (one by one, or all at once) keeps
        // what it held as its undo copy.
        item(kImport, "impadv", "Import ICF File &Advanced...")
            .does(kKeepUndo | kMarkChanged | kShowBank,
                  [](MemTab& w) { return show_icf_import(&w); }),
        line(kImport),
        item(kImport, "imp_ic2", "Frequencies from MEM File...")
            .does(kKeepUndo | kMarkChanged | kShowBank,
                  [](MemTab& w) { return show_mem_frequencies_import(&w); }),
        line(kImport),
        item(kImport, "imp_trtags", "Trunk ID's and Tags from MEM file")
            .does(kKeepUndo | kMarkChanged | kShowBank,
                  [](MemTab& w) { return show_mem_trunk_ids_import(&w); }),
        item(kImport, "imp_trset", "Trunk Settings from MEM file").hidden(),
        item(kImport, "imp_search", "Search Range Data from MEM file").hidden(),
        line(kFile),
        item(kFile, "open_780file", "Open KYV780 mem file")
            .does(kKeepUndo,
                  [](MemTab&) {
                      // The file's trunk types name the IDs they cannot take.
                      const auto types = state().trunk_type;
                      // Trunk types are copied before the file opens, as with the undo below, so
                      // only the types the file changed are checked.
                      marking_changes(open_780file_command);
                      name_ids_new_types_refuse(types);
                  }),
        line(kFile),
        item(kFile, "expcsv", "&Export CSV Data")
            .does(kCheck, [](MemTab& w) { show_csv_export(&w); }),
        line(kFile),
        item(kFile, "menuprint", "&Print...")
            .on_toolbar(2, 1)
            .does(kCheck, [](MemTab& w) { show_print_dialog(&w); }),
        item(kFile, "print_setup", "Setup Printer Layout").hidden(),
        line(kFile),
        item(kFile, "imp_csv", "Advanced &Data Import")
            .on_toolbar(2, 3)
            .does(kCommit | kKeepUndo, [](MemTab& w) { show_advanced_import(&w); }),
        item(kFile, "catch", "Web Frequency &Catcher")
            .on_toolbar(2, 4)
            .does(kNone, [](MemTab& w) { w.show_web_catcher(); }),
        item(kFile, "backup_restore", "&Backup and Restore").hidden(),
        // The places of the recent files.
        item(kFile, "filenaam(0)", "-").hidden(),
        item(kFile, "filenaam(1)", "No old Files").hidden(),
        item(kFile, "filenaam(2)", "file2").hidden(),
        item(kFile, "filenaam(3)", "file3").hidden(),
        item(kFile, "filenaam(4)", "file4").hidden(),
        line(kFile),
        item(kFile, "exit_tab", "E&xit").on_toolbar(1, 1).does(kNone, [](MemTab& w) { w.close(); }),

        // ---- Edit
        menu(kEdit, "&Edit"),
        item(kEdit, item_names::kUndo.data(), "&Undo")
            .key(Qt::CTRL | Qt::Key_Z)
            .on_toolbar(1, 6)
            .does(kNone,
                  [](MemTab& w) {
                      // A trunk type taken back names the IDs it cannot take.
                      const auto types = state().trunk_type;
                      // The copy taken before the undo lets the check see which trunk types the
                      // undo restored.
                      tabundo(*w.memtabel);
                      name_ids_new_types_refuse(types);
                  }),
        line(kEdit),
        item(kEdit, "tab_cut", "Cu&t")
            .key(Qt::CTRL | Qt::Key_X)
            .on_toolbar(1, 8)
            .does(kKeepUndo, [](MemTab& w) { cut_lines(*w.memtabel); }),
        item(kEdit, "tab_copy", "&Copy")
            .key(Qt::CTRL | Qt::Key_C)
            .on_toolbar(1, 9)
            .does(kNone, [](MemTab& w) { copy_lines(*w.memtabel); }),
        item(kEdit, "tab_paste", "&Paste")
            .key(Qt::CTRL | Qt::Key_V)
            .on_toolbar(1, 10)
            .does(kKeepUndo, [](MemTab& w) { paste_lines(*w.memtabel); }),
        item(kEdit, "tab_delete", "&Delete")
            .key_named(30, "Del")
            .on_toolbar(1, 19)
            .on_toolbar(2, 12)
            .does(kKeepUndo, [](MemTab& w) { tab_delete(*w.memtabel); }),
        line(kEdit),
        item(kEdit, "cut_line", "Cut Line(s)")
            .on_toolbar(2, 8)
            .does(kKeepUndo,
                  [](MemTab& w) {
                      // The selection is widened to whole lines first, so the cut takes complete
                      // channels. The copy and paste lines below follow the same order.
                      select_lines(*w.memtabel);
                      cut_lines(*w.memtabel);
                  }),
        item(kEdit, "copy_line", "Copy Line(s)")
            .on_toolbar(2, 9)
            .does(kNone,
                  [](MemTab& w) {
                      select_lines(*w.memtabel);
                      copy_lines(*w.memtabel);
                  }),
        item(kEdit, "paste_line", "Paste Line(s)")
            .on_toolbar(2, 10)
            .does(kKeepUndo,
                  [](MemTab& w) {
                      select_lines(*w.memtabel);
                      paste_lines(*w.memtabel);
                  }),
        item(kEdit, "paste_special", "Paste Line Special").hidden(),
        line(kEdit),
        item(kEdit, "copy_channhels", "Copy/Move/Swap Memory C&hannels")
            .on_toolbar(1, 12)
            .does(kKeepUndo | kMarkChanged | kRedraw, [](MemTab& w) { show_memory_manager(&w); }),
        item(kEdit, "swapbanks", "Copy/Move/Swap Memory &Banks")
            .on_toolbar(1, 13)
            .does(kKeepUndo | kMarkChanged | kRedraw,
                  [](MemTab& w) {
                      // memory_banks_command sets manager_mode around the manager and then sets
                      // the tab captions.
                      memory_banks_command(w, [](MemTab& m) { show_memory_manager(&m); });
                  }),
        line(kEdit),
        item(kEdit, "edit_shiftup", "Shift Channel Up")
            .on_toolbar(2, 29)
            .does(kKeepUndo, [](MemTab& w) { edit_shiftup(*w.memtabel); }),
        item(kEdit, "edit_shiftdown", "Shift Channel Down")
            .on_toolbar(2, 30)
            .does(kKeepUndo, [](MemTab& w) { edit_shiftdown(*w.memtabel); }),
        line(kEdit),
        item(kEdit, "tabselect", "Select &All")
            .key(Qt::CTRL | Qt::Key_A)
            .does(kNone, [](MemTab& w) { select_all(*w.memtabel); }),
        line(kEdit),
        item(kEdit, "menufind", "&Find...")
            .key(Qt::CTRL | Qt::Key_F)
            .on_toolbar(2, 21)
            .does(kCheck, [](MemTab& w) { show_find(&w); }),
        item(kEdit, "menu_repl", "Replace")
            .key(Qt::CTRL | Qt::Key_R)
            .does(kKeepUndo | kRedraw, [](MemTab& w) { show_replace(&w); }),
        line(kEdit),
        item(kEdit, "menucreate", "C&lear Current Bank")
            .does(kKeepUndo, [](MemTab& w) { menucreate(*w.memtabel); }),

        // ---- View (the bank items switch banks in the window itself)
        menu(kView, "&View"),
        bank_items(kView),
        line(kView),
        // Checked while the toolbars show.
        item(kView, item_names::kToolbar.data(), "Toolbar").checked().does(kNone, toolbar_command),
        item(kView, "nu_hbar", "Helpbar").hidden().disabled(),
        line(kView),
        item(kView, "restable", "Reset Table Width").does(kNone, [](MemTab&) {}),  // no command

        // ---- Options
        menu(kOptions, "&Options"),
        item(kOptions, "memtab_delline", "&Clear Selected Lines")
            .key_named(10, "Shift Del")
            .on_toolbar(1, 15)
            .does(kKeepUndo, [](MemTab& w) { memtab_delline(*w.memtabel); }),
        item(kOptions, "memtab_inslin", "&Insert Empty Line")
            .on_toolbar(1, 16)
            .does(kKeepUndo, [](MemTab& w) { memtab_inslin(*w.memtabel); }),
        item(kOptions, "memtab_remlines", "Remove &All Empty Lines")
            .on_toolbar(1, 17)
            .does(kKeepUndo, [](MemTab& w) { memtab_remlines(*w.memtabel); }),
        item(kOptions, "memtab_shiftup", "&Remove Selected Lines  ")
            .on_toolbar(1, 18)
            .does(kKeepUndo, [](MemTab& w) { memtab_shiftup(*w.memtabel); }),
        line(kOptions),
        item(kOptions, "remove_pass", "Clear All &Lockout Channels")
            .does(kKeepUndo, [](MemTab& w) { remove_pass(*w.memtabel); }),
        item(kOptions, "remove_pskip", "Clear All &Pskip Channels").hidden(),
        line(kOptions),
        item(kOptions, "menu_fd", "&Fill Down")
            .key(Qt::CTRL | Qt::Key_D)
            .on_toolbar(1, 21)
            .does(kKeepUndo, [](MemTab& w) { fill_down(*w.memtabel); }),
        item(kOptions, item_names::kFillSeries.data(), "Fill Series")
            .key(Qt::CTRL | Qt::Key_T)
            .on_toolbar(1, 22)
            .does(kKeepUndo, [](MemTab& w) { fill_series(*w.memtabel); }),
        line(kOptions),
        item(kOptions, "emptystatus", "Show Bank Empty Status")
            .does(kNone, [](MemTab& w) { emptystatus(*w.memtabel); }),
        line(kOptions),
        // The duplicates are those of the table as the next save writes it:
        // the check runs first, as on every road out.
        submenu(kOptions, kDuplicates, "Find &Duplicate Channels"),
        item(kDuplicates, "fd_curbank", "in Current Bank")
            .on_toolbar(2, 17)
            .does(kCheck, [](MemTab&) { find_dupl_bank(); }),
        item(kDuplicates, "fd_allbanks", "in All Banks")
            .does(kCheck, [](MemTab&) { find_dupl_all(); }),
        item(kDuplicates, "find_duplisub", "Including Subtone")
            .does(kCheck, [](MemTab&) { find_dupl_subtone(); }),
        item(kOptions, "remove_dupli", "Remove D&uplicate Channels")
            .on_toolbar(2, 18)
            .does(kCheck | kKeepUndo, [](MemTab& w) { remove_dupli(*w.memtabel); }),
        line(kOptions),
        submenu(kOptions, kSort, "&Sort by Frequency "),
        item(kSort, "sort_allb", "&Ascending")
            .on_toolbar(2, 15)
            .does(kKeepUndo, [](MemTab& w) { sort_allb(*w.memtabel); }),
        item(kSort, "sort_rangedown", "&Descending")
            .on_toolbar(2, 16)
            .does(kKeepUndo, [](MemTab& w) { sort_rangedown(*w.memtabel); }),
        item(kSort, "sort_oldup", "&Ascending OLD").hidden(),
        item(kSort, "sort_olddown", "&Descending OLD").hidden(),
        item(kOptions, "tabeasy", "&Easy Fill")
            .on_toolbar(2, 19)
            .does(kKeepUndo | kRedraw,
                  [](MemTab& w) { show_easy_fill(&w, w.memtabel->row(), w.memtabel->row_sel()); }),
        line(kOptions),
        item(kOptions, "checktab", "Check Data In &Table")
            .on_toolbar(1, 23)
            .on_toolbar(2, 22)
            .does(kBanksOnly | kKeepUndo, check_data_command),
        line(kOptions),
        submenu(kOptions, kBandplan, "Check Table using &Bandplan"),
        item(kBandplan, "runband1", "Current Bank")
            .needs(bandplan_bank_present)
            .does(kBanksOnly | kCommit | kKeepUndo | kRedraw,
                  [](MemTab&) { marking_changes(command_services().bandplan_check_bank); }),
        item(kBandplan, "runband2", "All Banks")
            .needs(bandplan_all_present)
            .does(kBanksOnly | kCommit | kKeepUndo | kRedraw,
                  [](MemTab&) { marking_changes(command_services().bandplan_check_all); }),
        line(kOptions),
        submenu(kOptions, kTags, "Table Tags Options"),
        item(kTags, "center_tags", "Center Memory Tags")
            .on_toolbar(2, 13)
            .does(kKeepUndo, [](MemTab& w) { center_tags(*w.memtabel); }),
        item(kTags, "rem_space", "Remove Leading Spaces")
            .does(kKeepUndo, [](MemTab& w) { rem_space(*w.memtabel); }),
        item(kOptions, "lockout_freqs", "&Lockout Frequencies").hidden(),
        item(kOptions, "offset_presets", "Preset &Offset Settings").hidden(),

        // ---- the scanner
        menu(kScanner, "&BC250D"),
        item(kScanner, "menread", "&Read Data From Scanner")
            .key(Qt::Key_F5)
            .on_toolbar(1, 27)
            .does(kPanelGuard | kRedraw, read_data_command),
        item(kScanner, "memsend", "&Send Data To Scanner")
            .key(Qt::Key_F6)
            .on_toolbar(1, 28)
            .does(kPanelGuard | kShowBank, send_data_command),
        item(kScanner, "send_debug", "Send Data Debug").hidden(),
        line(kScanner),
        // The virtual control panel lcd2.
        item(kScanner, item_names::kVirtualControl.data(), "&Virtual Control")
            .key(Qt::Key_F12)
            .on_toolbar(2, 24)
            .does(kNone, vc_click),
        line(kScanner),
        // Direct Tune carries a check mark while it is on.
        item(kScanner, item_names::kDirectTune.data(), "Direct Tune")
            .checkable()
            .does(kNone, [](MemTab& w) { w.ditun_click(); }),
        line(kScanner),
        keypad_line(kScanner, "mnu_prioch", kNone),
        line(kScanner),
        keypad_line(kScanner, "other82", kPanelGuard),
        line(kScanner),
        keypad_line(kScanner, "setdelay", kNone),
        line(kScanner),
        // It guards itself against the running panel.
        item(kScanner, "comset", "Rs232 &Communication and Scanner Model Setup")
            .does(kNone, [](MemTab& w) { w.comset_click(); }),

        // ---- Trunk
        menu(kTrunk, "&Trunk"),
        item(kTrunk, "mnu_idlist", "&ID List").does(kNone, [](MemTab& w) { idlist_command(&w); }),
        item(kTrunk, "trunkset", "&System Settings")
            .does(kNone, [](MemTab& w) { trunkset_command(&w); }),

        // ---- Search
        menu(kSearch, "Sea&rch"),
        keypad_line(kSearch, "redit", kPanelGuard).on_toolbar(1, 25),
        keypad_line(kSearch, "sextend_item", kNone),

        // ---- Setup
        menu(kSetup, "&Setup"),
        item(kSetup, "tbtags", "&Bank Tags").on_toolbar(2, 26).does(kNone, bank_tags_command),
        line(kSetup),
        item(kSetup, "set_search", "&Active Banks")
            .does(kNone, [](MemTab& w) { show_active_banks(&w); }),
        line(kSetup),
        item(kSetup, "setdef", "Setup &Default Data")
            .does(kNone, [](MemTab& w) { show_default_data(&w); }),
        item(kSetup, "soft_options", "&Software Options")
            .on_toolbar(2, 27)
            .does(kKeepUndo | kShowBank, software_options_command),

        // ---- Help
        menu(kHelp, "&Help"),
        item(kHelp, "help_edit", "&Contents")
            .on_toolbar(1, 31)
            .does(kNone, [](MemTab&) { show_help_contents(); }),
        item(kHelp, "srchelp", "&Search For Help On..")
            .does(kNone, [](MemTab&) { show_help_search(); }),
        line(kHelp),
        item(kHelp, "open_manaul", "Read User Manual")
            .does(kNone, [](MemTab&) { open_user_manual(); }),
        line(kHelp),
        item(kHelp, "shortkey", "&Keyboard Shortcuts")
            .does(kNone, [](MemTab&) { msgbox(keyboard_shortcuts_text()); }),
        line(kHelp),
        item(kHelp, "hpabout", "&About").does(kNone, about_command),

        // ---- the grid's pop-up menu: each item runs a menu item's command
        popup(kPopup),
        item(kPopup, "popcut", "Cut ").same_as("tab_cut"),
        item(kPopup, "popcopy", "Copy").same_as("tab_copy"),
        item(kPopup, "tabpaste", "Paste").same_as("tab_paste"),
        item(kPopup, "pop_delete", "Delete").same_as("tab_delete"),
        line(kPopup),
        item(kPopup, "popcline", "Cut Line").same_as("cut_line"),
        item(kPopup, "popcopyline", "Copy Line").same_as("copy_line"),
        item(kPopup, "poppasteline", "Paste Line").same_as("paste_line"),
        line(kPopup),
        item(kPopup, "popdel", "Clear Selected Lines").same_as("memtab_delline"),
        item(kPopup, "popinster", "Insert Line").same_as("memtab_inslin"),
        item(kPopup, "popshift", "Remove Selected Lines").same_as("memtab_shiftup"),
        line(kPopup),
        item(kPopup, "pop_shiftup", "Shift Channel Up").same_as("edit_shiftup"),
        item(kPopup, "pop_shiftdown", "Shift Channel Down").same_as("edit_shiftdown"),
        line(kPopup),
        item(kPopup, "easypopup", "Easy Fill").same_as("tabeasy"),
        line(kPopup),
        item(kPopup, "popfill", "Fill Down").same_as("menu_fd"),

        // ---- toolbar buttons with a command of their own
        button("Toolbar1(30)", 1, 30).does(kNone, popup_hint_command),
        // Direct Tune: the click does nothing.
        button("Toolbar2(6)", 2, 6).does(kNone, [](MemTab&) {}),
    };
    return table;
}

// ---- the lines of the table

QString MenuLine::shown_caption() const {
    // Only key_named adds text to the caption. For Delete, this gives "&Delete" followed by 30
    // spaces and "Del". A shortcut set through key() adds nothing.
    QString text = QString::fromLatin1(caption);
    if (key_text) text += QString(key_gap, u' ') + QString::fromLatin1(key_text);
    return text;
}

// Each modifier returns a changed copy and leaves the original as it was, so the table entries are
// built by chaining.
MenuLine MenuLine::key(const QKeySequence& k) const {
    MenuLine l = *this;
    l.shortcut = k;
    return l;
}

MenuLine MenuLine::key_named(int gap, const char* text) const {
    MenuLine l = *this;
    l.key_gap = gap;
    l.key_text = text;
    return l;
}

MenuLine MenuLine::hidden() const {
    MenuLine l = *this;
    l.is_hidden = true;
    return l;
}

MenuLine MenuLine::checkable() const {
    MenuLine l = *this;
    l.is_checkable = true;
    return l;
}

MenuLine MenuLine::checked() const {
    // A checked line is always checkable as well.
    MenuLine l = checkable();
    l.starts_checked = true;
    return l;
}

MenuLine MenuLine::disabled() const {
    MenuLine l = *this;
    l.is_disabled = true;
    return l;
}

MenuLine MenuLine::on_toolbar(int toolbar, int number) const {
    MenuLine l = *this;
    // Each call adds another button. For example, tab_delete sits on toolbar 1 as button 19 and on
    // toolbar 2 as button 12.
    l.buttons.push_back({toolbar, number});
    return l;
}

MenuLine MenuLine::needs(bool (*service_present)()) const {
    MenuLine l = *this;
    l.usable = service_present;
    return l;
}

MenuLine MenuLine::same_as(const char* target) const {
    MenuLine l = *this;
    // A line with runs has no handler of its own. bind_commands connects its action to the named
    // line's command.
    l.runs = target;
    return l;
}

namespace menus {

namespace {
MenuLine make(MenuLine::Kind kind, const char* in, const char* name, const char* caption) {
    MenuLine l;
    l.kind = kind;
    l.menu = in;
    l.name = name;
    l.caption = caption;
    return l;
}
}  // namespace

MenuLine menu(const char* name, const char* caption) {
    // Top-level menus and pop-ups have an empty parent; menu_table_faults skips the opened-menu
    // test for them and for buttons.
    return make(MenuLine::Kind::Menu, "", name, caption);
}
MenuLine submenu(const char* in, const char* name, const char* caption) {
    return make(MenuLine::Kind::Submenu, in, name, caption);
}
MenuLine popup(const char* name) {
    return make(MenuLine::Kind::Popup, "", name, "");
}
MenuLine item(const char* in, const char* name, const char* caption) {
    return make(MenuLine::Kind::Item, in, name, caption);
}
MenuLine line(const char* in) {
    return make(MenuLine::Kind::Line, in, "", "");
}
MenuLine bank_items(const char* in) {
    return make(MenuLine::Kind::BankItems, in, "", "");
}
MenuLine button(const char* name, int toolbar, int number) {
    // A button belongs to no menu; its only place is the toolbar position it is given.
    return make(MenuLine::Kind::Button, "", name, "").on_toolbar(toolbar, number);
}

}  // namespace menus

QString bank_item_name(int index) {
    // For example, index 3 gives "bk0(3)".
    return QStringLiteral("bk0(%1)").arg(index);
}

QString bank_item_caption(int index) {
    // Indexes 0..9 give "Bank 1".."Bank 10", 10 gives "Dummy", and any higher index gives "Search
    // / Edge".
    if (index < 10) return QStringLiteral("Bank %1").arg(index + 1);
    return index == 10 ? QStringLiteral("Dummy") : QStringLiteral("Search / Edge");
}

QStringList menu_table_faults(const std::vector<MenuLine>& table) {
    using Kind = MenuLine::Kind;
    const auto opens_menu = [](const MenuLine& l) {
        return l.kind == Kind::Menu || l.kind == Kind::Submenu || l.kind == Kind::Popup;
    };
    const auto has_name = [](const MenuLine& l) {
        return l.kind != Kind::Line && l.kind != Kind::BankItems;
    };
    const auto label = [&has_name](const MenuLine& l, std::size_t i) {
        if (has_name(l)) return QString::fromLatin1(l.name);
        return QStringLiteral("line %1 (%2)")
            .arg(i)
            .arg(l.kind == Kind::Line ? QStringLiteral("a separator")
                                      : QStringLiteral("the bank items"));
    };

    QStringList faults;
    // The names the lines give their objects, the keys and the toolbar
    // buttons they take, each with its line.
    std::vector<std::pair<QString, std::size_t>> names;
    std::vector<std::pair<QKeySequence, std::size_t>> keys;
    std::vector<std::pair<ToolbarButton, std::size_t>> buttons;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const MenuLine& l = table[i];
        const QString who = label(l, i);
        if (l.kind == Kind::BankItems) {
            // A bank-item block contributes kBankItems names, so a line that reuses a bank item's
            // name is caught as a duplicate.
            for (int b = 0; b < kBankItems; ++b) names.emplace_back(bank_item_name(b), i);
        } else if (has_name(l)) {
            // An empty name is still recorded, so two unnamed lines of a named kind are also
            // reported as sharing the name "".
            if (qstrlen(l.name) == 0) faults << who + QStringLiteral(": no name");
            names.emplace_back(QString::fromLatin1(l.name), i);
        }
        if (!l.shortcut.isEmpty()) keys.emplace_back(l.shortcut, i);
        for (const ToolbarButton& b : l.buttons) buttons.emplace_back(b, i);

        // The menu it stands in is opened by a line before it.
        if (l.kind != Kind::Menu && l.kind != Kind::Popup && l.kind != Kind::Button) {
            // Only lines earlier in the table count, so a menu opened further down leaves this
            // line reported.
            bool opened = false;
            for (std::size_t j = 0; j < i && !opened; ++j)
                opened = opens_menu(table[j]) && qstrcmp(table[j].name, l.menu) == 0;
            if (!opened) {
                faults << who + QStringLiteral(": its menu \"%1\" is opened by no line before it")
                                    .arg(QString::fromLatin1(l.menu));
            }
        }
        if (l.runs) {
            // The target must have a command of its own, so a same_as line that points at another
            // same_as line is reported.
            const auto target = std::find_if(table.begin(), table.end(), [&l](const MenuLine& t) {
                return t.has_command && qstrcmp(t.name, l.runs) == 0;
            });
            if (target == table.end()) {
                faults << who + QStringLiteral(": runs \"%1\", which is no item with a command")
                                    .arg(QString::fromLatin1(l.runs));
            }
        }
        if (l.runs && l.has_command) faults << who + QStringLiteral(": runs two commands");
        if (l.has_command && !l.command.has_handler())
            faults << who + QStringLiteral(": its command has no handler");
        if (l.kind == Kind::Item && !l.is_hidden && !l.has_command && !l.runs)
            faults << who + QStringLiteral(": shown, but runs no command");
        if (!l.buttons.empty() && !l.has_command)
            faults << who + QStringLiteral(": toolbar buttons, but no command");
        if (l.kind == Kind::Button && l.buttons.empty())
            faults << who + QStringLiteral(": a button line without its button");
    }
    // The break reports each name once for each later repeat: three lines named "x" give two
    // faults.
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (names[i].first != names[j].first) continue;
            faults << names[i].first + QStringLiteral(": the name of two lines");
            break;
        }
    }
    // There is no break here, so each pair is reported: three lines sharing Ctrl+S give three
    // faults.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (keys[i].first != keys[j].first) continue;
            faults << label(table[keys[i].second], keys[i].second) +
                          QStringLiteral(": its key %1 is the key of %2 too")
                              .arg(keys[i].first.toString(),
                                   label(table[keys[j].second], keys[j].second));
        }
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            // Two buttons clash only when both the toolbar and the number match.
            const ToolbarButton a = buttons[i].first, b = buttons[j].first;
            if (a.toolbar != b.toolbar || a.number != b.number) continue;
            faults << label(table[buttons[i].second], buttons[i].second) +
                          QStringLiteral(": toolbar %1 button %2 runs %3 too")
                              .arg(a.toolbar)
                              .arg(a.number)
                              .arg(label(table[buttons[j].second], buttons[j].second));
        }
    }
    return faults;
}

CommandServices& command_services() {
    // Built on the first call. Assigning through this reference replaces the services for every
    // later caller.
    static CommandServices s = built_services();
    return s;
}

void reset_command_services() {
    // The defaults come back, including any service that a caller had set to null.
    command_services() = built_services();
}

bool refused_while_panel_runs() {
    // The guard refuses only while panel_open is exactly 1.
    if (state().panel_open != 1) return false;
    msgbox(QStringLiteral("Not possible while Virtual Control is running"));
    return true;
}

void run_wrapped(MemTab& w, const Command& c) {
    State& s = state();
    FlexGrid& grid = *w.memtabel;
    // A menu command leaves the cell being typed into: a frequency typed
    // there is entered first, as Enter enters it.
    w.take_typed_entry();
    // The typed entry is taken before the guards, so a refused command still enters what was
    // typed. The banks-only test returns silently for banks above 10.
    if ((c.wrap & kPanelGuard) && refused_while_panel_runs()) return;
    if ((c.wrap & kBanksOnly) && s.current_bank > 10) return;
    // The check runs before the commit.
    if (c.wrap & kCheck) checked_step();
    if (c.wrap & kCommit) commit_bank(grid);
    bool shown = true;
    {
        // The undo step lives until the closing brace, which spans the handler, the change mark
        // and the redraw, but not follow_model_met.
        std::optional<UndoStep> step;
        if (c.wrap & kKeepUndo) step.emplace(grid);
        // Exactly one handler form runs. Only the form that returns a bool can report that its
        // window closed itself.
        if (c.plain) {
            c.plain(w);
        } else if (c.opens) {
            c.opens(&w);
        } else {
            shown = c.shown(w);
        }
        if (c.wrap & kMarkChanged) s.datachanged = 1;
        // A window that closed itself while loading changed nothing to show.
        if (shown && (c.wrap & (kRedraw | kShowBank))) show_bank(grid);
        if (shown && (c.wrap & kRedraw)) grid.set_visible(true);
    }
    // This runs after every command that passed the guards, whatever its flags.
    follow_model_met(w);
}

void bind_commands(MemTab& w) {
    const std::vector<MenuLine>& table = menu_table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const MenuLine& line = table[i];
        if (!line.has_command) continue;
        // What runs the command: the item, its toolbar buttons, its pop-up
        // items.
        QAction* menu_item = w.line_action(i);
        std::vector<QAction*> carriers;
        const auto add = [&carriers](QAction* a) {
            if (a && std::find(carriers.begin(), carriers.end(), a) == carriers.end())
                carriers.push_back(a);
        };
        add(menu_item);
        for (const ToolbarButton& b : line.buttons) add(w.toolbar_button(b.toolbar, b.number));
        // Each pop-up line whose same_as names this line adds its action to the carriers.
        for (std::size_t j = 0; j < table.size(); ++j) {
            if (table[j].runs && qstrcmp(table[j].runs, line.name) == 0) add(w.line_action(j));
        }
        const bool can_run = available(line);
        // The keyboard reaches a toolbar button's command through its menu
        // item (the toolbar buttons take no focus).
        for (QAction* a : carriers)
            if (menu_item && a != menu_item) set_keyboard_route(a, menu_item);
        for (QAction* a : carriers) {
            // Availability is read once, at binding. A line that cannot run is disabled and left
            // unconnected.
            a->setEnabled(can_run);
            if (!can_run) continue;
            // The lambda holds `line` by reference, which stays valid because the table is static.
            QObject::connect(a, &QAction::triggered, &w,
                             [&w, &line] { run_wrapped(w, line.command); });
        }
    }
}

// Returns false for an unknown name or a line that cannot run. Otherwise it returns true, even
// when the command's own guards then refuse it.
bool run_command(MemTab& w, const QString& item) {
    const std::optional<std::size_t> i = command_line(item);
    if (!i) return false;
    const MenuLine& line = menu_table()[*i];
    if (!available(line)) return false;
    // Through the item (or the button), so that check marks change as a
    // click changes them.
    QAction* a = w.line_action(*i);
    // With no menu action, the first toolbar button stands in for it.
    if (!a && !line.buttons.empty())
        a = w.toolbar_button(line.buttons[0].toolbar, line.buttons[0].number);
    // A missing or disabled action falls back to run_wrapped, so the command still runs, just
    // without the click's check-mark change.
    if (a && a->isEnabled()) {
        a->trigger();
    } else {
        run_wrapped(w, line.command);
    }
    return true;
}

bool command_available(const QString& item) {
    const std::optional<std::size_t> i = command_line(item);
    return i && available(menu_table()[*i]);
}

QStringList commands_unavailable() {
    QStringList out;
    for (const MenuLine& line : menu_table()) {
        if (line.has_command && !available(line)) out << QString::fromLatin1(line.name);
    }
    return out;
}

void memory_banks_command(MemTab& w, void (*show_manager)(MemTab&)) {
    State& s = state();
    // manager_mode reads "Memory Manager1" only while the manager runs; afterwards it is "Memory
    // Manager", whatever it held before.
    s.manager_mode = QStringLiteral("Memory Manager1");
    show_manager(w);
    w.set_bank_captions(MemTab::DummyTab::TagAlone);
    s.manager_mode = QStringLiteral("Memory Manager");
}

QString keyboard_shortcuts_text() {
    // A gap adds one blank line after its text.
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
    // Every line, including the last, ends with line_end().
    const QString crlf = line_end();
    QString text;
    for (const auto& l : lines) {
        text += QString::fromLatin1(l.text) + crlf;
        if (l.gap) text += crlf;
    }
    return text;
}

}  // namespace kyv
