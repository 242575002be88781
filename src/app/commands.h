// The main window's command layer: one table, `menu_table()` in commands.cpp,
// holds every line of the menus (the menu bar and the grid's pop-up menu)
// with its caption, key and state, and the command each item, its toolbar
// buttons and its pop-up items run, together with what runs around the
// command (the wrapping below). The window builds its menus from the table
// (`MemTab::build_menus`) and `bind_commands` binds the commands from it,
// so an item and its command cannot miss each other; `menu_table_faults`
// finds what the table itself could get wrong (a name used twice, a menu no
// line opens, a pop-up item whose item has no command, a shown item without
// a command, a key or a toolbar button taken twice).
//
// Adding a command
// ----------------
// A command is one line of the table, in its menu at its place, e.g.
//
//     item(kEdit, "menufind", "&Find...").key(Qt::CTRL | Qt::Key_F).on_toolbar(2, 21)
//         .does(kCommit, [](MemTab& w) { show_find(&w); }),
//
// (include the subsystem's header at the top of commands.cpp). A keypad
// window's line is made from the window's row (keypad/keypadcommands.h),
// which gives its name, caption and handler; the table says where it stands
// and how it is wrapped:
//
//     keypad_line(kScanner, "other82", kPanelGuard),
//
// A window
// that changes data the memory file keeps also marks the data changed
// itself (`datachanged` 1), whatever the wrapping says. A handler is a
// function or a captureless lambda taking the main window; it returns
// nothing, or `bool` when it shows a window that may close itself while it
// loads (an import whose file dialog was cancelled): false then skips the
// redraw after it. Copy/Move/Swap Memory Banks goes through
// `memory_banks_command`. Toolbar buttons (`on_toolbar`) and pop-up items
// (`same_as`) run their item's command. An item without `does` runs
// nothing: only hidden items may be so (the places kept for items the
// program does not show). An item whose command needs a service that is
// missing (`needs`) stays visible and disabled, with its buttons and pop-up
// items.
//
// A few services of other subsystems' windows are bound the same way, one line each, in
// `built_services()` in commands.cpp (see `CommandServices` below): closing
// the virtual control panel (the exit does), the advanced import's clipboard
// import (the web catcher's "Press To Import") and the editor's band-plan
// checks (Check Data In Table and "Check Table using Bandplan").
//
// Wrapping, in the order it runs:
//   kPanelGuard   refuses with "Not possible while Virtual Control is
//                 running" while the control panel is open;
//   kBanksOnly    does nothing when the bank shown is above 10;
//   kCheck        what every road out of the program takes first (the CSV
//                 export, Print, Find, the duplicate reports and Remove
//                 Duplicate Channels, as Save, Read and Send do): commits
//                 the grid, checks the table, redraws the bank shown and
//                 names what the check changed (`commit_and_check`); the
//                 data counts as changed when a memory bank did;
//   kCommit       commits the grid into the table first;
//   kKeepUndo     the command is one undo step (editor/undostep.h): each
//                 bank it changes keeps, as its undo copy, the bank as it
//                 stood before; a command that changes nothing (a window
//                 closed with Cancel) leaves the copies as they were;
//   (the handler: a modal window is shown through the UI service)
//   kMarkChanged  the data counts as changed afterwards (`datachanged` 1);
//   kRedraw       redraws the bank and shows the grid afterwards;
//   kShowBank     redraws the bank afterwards (the grid's visibility stays).
// Every command that changes channels carries kKeepUndo, so that Ctrl+Z
// takes back exactly that command.
#pragma once

#include <QKeySequence>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace kyv {

class MemTab;

enum Wrap : unsigned {
    kNone = 0,
    kPanelGuard = 1u << 0,
    kBanksOnly = 1u << 1,
    kCommit = 1u << 2,
    kMarkChanged = 1u << 4,
    kRedraw = 1u << 5,
    kShowBank = 1u << 6,
    // The command is one undo step: each bank it changes keeps, as its undo
    // copy, the bank as it stood before.
    kKeepUndo = 1u << 7,
    kCheck = 1u << 8,
};

struct Command {
    using Plain = void (*)(MemTab&);
    using Shown = bool (*)(MemTab&);
    // A window of a lower layer shown over the main window: a keypad
    // window's row gives its line this handler (`keypad_line`).
    using Opens = void (*)(QWidget* parent);

    Command() = default;
    Command(const char* item_name, unsigned wrap_flags, Plain f)
        : item(item_name), wrap(wrap_flags), plain(f) {}
    Command(const char* item_name, unsigned wrap_flags, Shown f)
        : item(item_name), wrap(wrap_flags), shown(f) {}
    Command(const char* item_name, unsigned wrap_flags, Opens f)
        : item(item_name), wrap(wrap_flags), opens(f) {}

    // Whether it has a handler (a line without a command has none).
    bool has_handler() const { return plain != nullptr || shown != nullptr || opens != nullptr; }

    const char* item = "";  // the menu item's (or the button's own) object name
    unsigned wrap = kNone;
    Plain plain = nullptr;
    Shown shown = nullptr;
    Opens opens = nullptr;
};

// A button of the toolbars: toolbar 1 or 2, and its number on it.
struct ToolbarButton {
    int toolbar;
    int number;
};

// One line of the menus. The lines of a menu stand in the table in the
// order the menu shows them; a menu's own line comes before its lines.
struct MenuLine {
    enum class Kind {
        Menu,       // a menu of the menu bar
        Submenu,    // a menu inside `menu`
        Popup,      // the grid's pop-up menu (in no menu)
        Item,       // an item of `menu`
        Line,       // a separator line of `menu`
        BankItems,  // the View menu's bank items, one per bank (`bank_item_name`)
        Button,     // a toolbar button with a command of its own (in no menu)
    };
    Kind kind = Kind::Item;
    const char* menu = "";  // the name of the menu it stands in
    const char* name = "";  // the object name of the item or the menu
    const char* caption = "";
    // A key the grid itself handles, named at the caption's end after
    // `key_gap` blanks ("Del").
    int key_gap = 0;
    const char* key_text = nullptr;
    QKeySequence shortcut;
    bool is_hidden = false;
    bool is_checkable = false;
    bool starts_checked = false;
    bool is_disabled = false;  // disabled for good
    // The command of the line; `has_command` is false for a line that runs
    // nothing (a menu, a separator, a hidden place, a pop-up item).
    bool has_command = false;
    Command command;
    // Set when the command needs a service of another window that may be
    // missing: without it, the command cannot run.
    bool (*usable)() = nullptr;
    // A pop-up item runs the command of the item named here.
    const char* runs = nullptr;
    // The toolbar buttons that run the command.
    std::vector<ToolbarButton> buttons;

    // The caption as the menu shows it (with the key's name, if any).
    QString shown_caption() const;

    // ---- for writing the table's lines (see `menus` below)
    MenuLine key(const QKeySequence& k) const;
    MenuLine key_named(int gap, const char* text) const;
    MenuLine hidden() const;
    MenuLine checkable() const;
    MenuLine checked() const;  // checkable, and checked at the start
    MenuLine disabled() const;
    MenuLine on_toolbar(int toolbar, int number) const;
    MenuLine needs(bool (*service_present)()) const;
    // A pop-up item that runs the command of the item `item`.
    MenuLine same_as(const char* item) const;
    // The command: the wrapping and the handler.
    template <typename Handler>
    MenuLine does(unsigned wrap, Handler handler) const {
        MenuLine l = *this;
        l.has_command = true;
        l.command = Command(name, wrap, handler);
        return l;
    }
};

// The lines the table is written with.
namespace menus {
MenuLine menu(const char* name, const char* caption);
MenuLine submenu(const char* in, const char* name, const char* caption);
MenuLine popup(const char* name);
MenuLine item(const char* in, const char* name, const char* caption);
MenuLine line(const char* in);
MenuLine bank_items(const char* in);
MenuLine button(const char* name, int toolbar, int number);
}  // namespace menus

// The names of the table's lines that the main window works on itself,
// besides running their commands (a check mark, the Undo item's state, the
// scanner menu's caption): the table and the window both spell them from
// here.
namespace item_names {
inline constexpr QLatin1String kUndo("tabundo");
inline constexpr QLatin1String kToolbar("mnu_toolb");
inline constexpr QLatin1String kFillSeries("menu_fs");
inline constexpr QLatin1String kScannerMenu("men_ar5");  // its caption is the model's name
inline constexpr QLatin1String kVirtualControl("vc");
inline constexpr QLatin1String kDirectTune("ditun");
}  // namespace item_names

// The View menu's bank items: one per bank 0..11, the last (the search bank)
// hidden and disabled.
inline constexpr int kBankItems = 12;
// "bk0(3)": the object name of bank item `index`.
QString bank_item_name(int index);
// "Bank 4", "Dummy", "Search / Edge": its caption until the bank tags are
// read.
QString bank_item_caption(int index);

// Every line of the main window's menus, its pop-up menu and the toolbar
// buttons with a command of their own.
const std::vector<MenuLine>& menu_table();

// What is wrong with `table`, one line per fault naming the line (empty
// when nothing is): a name two lines use, a menu named by a line that no
// line before it opens, a pop-up item whose item has no command, a shown
// item without a command, a key or a toolbar button two lines take, a
// button line without a button.
QStringList menu_table_faults(const std::vector<MenuLine>& table);

// Connects every command of the table to its menu item, toolbar buttons and
// pop-up items and disables those whose command cannot run.
void bind_commands(MemTab& w);

// Runs the command bound to the menu item `item` with its wrapping, as the
// item does. False when the item has no built command.
bool run_command(MemTab& w, const QString& item);

// Whether `item` has a command that can run.
bool command_available(const QString& item);

// Items of the table whose command cannot run, as a service it needs is
// missing (none once the main window is built).
QStringList commands_unavailable();

// The panel guard: while the control panel is open it shows "Not possible
// while Virtual Control is running" and answers true (the command stops).
bool refused_while_panel_runs();

// Copy/Move/Swap Memory Banks around the memory manager `show_manager`
// (shown modally in bank mode): the bank tabs and the View menu's bank items
// take the bank tags afterwards, the Dummy tab without a number.
void memory_banks_command(MemTab& w, void (*show_manager)(MemTab&));

// The text of Help > Keyboard Shortcuts.
QString keyboard_shortcuts_text();

// Services of other subsystems' windows that commands of this layer call.
// They start from the lines of `built_services()` in commands.cpp; tests may
// put their own in place and `reset_command_services()` restores them.
struct CommandServices {
    // Closes the virtual control panel when it is open (the exit does).
    void (*close_panel)() = nullptr;
    // Shows the advanced import window not modally (brings it forward when
    // it shows already) and imports the text on the clipboard, as its
    // "Import From Clipboard" button does (the web catcher's "Press To
    // Import").
    void (*clipboard_import)(QWidget* owner) = nullptr;
    // The band-plan check of the current bank / of all banks.
    void (*bandplan_check_bank)() = nullptr;
    void (*bandplan_check_all)() = nullptr;
};
CommandServices& command_services();
void reset_command_services();

// Runs `command` with its wrapping (what the bound items do).
void run_wrapped(MemTab& w, const Command& command);

}  // namespace kyv
