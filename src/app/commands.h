// The main window's command layer: one table binds every named menu item,
// toolbar button and pop-up item of `MemTab` to its handler, together with
// what runs around the handler (the wrapping below).
//
// Adding a command
// ----------------
// Every command is one line of `command_table()` in commands.cpp, for example
//
//     {"menufind", kCommit, [](MemTab& w) { find_command(&w); }},
//
// (include the subsystem's header at the top of commands.cpp; keep the
// wrapping the line already has, it is what runs around the window). A
// window that changes data the memory file keeps also marks the data changed
// itself (`datachanged` 1), whatever the wrapping says. A handler is
// a function or a captureless lambda taking the main window; it returns
// nothing, or `bool` when it shows a window that may close itself while it
// loads (an import whose file dialog was cancelled): false then skips the
// redraw after it. Copy/Move/Swap Memory Banks goes through
// `memory_banks_command`. The toolbar buttons and pop-up items that run a menu
// item's command (`kToolbarAliases`, `kPopupAliases`) follow the menu item
// by themselves. Every line has its handler now; a line that says
// `not_built` in its place (a window left out of the build) keeps its item
// visible and disabled, with its buttons and pop-up items.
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
//   kCommit       commits the grid into the table first;
//   kSnapshot     commits the grid and keeps the bank's undo copy first;
//   (the handler: a modal window is shown through the UI service)
//   kMarkChanged  the data counts as changed afterwards (`datachanged` 1);
//   kRedraw       redraws the bank and shows the grid afterwards;
//   kShowBank     redraws the bank afterwards (the grid's visibility stays).
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>

class QWidget;

namespace kyv {

class MemTab;

enum Wrap : unsigned {
    kNone = 0,
    kPanelGuard = 1u << 0,
    kBanksOnly = 1u << 1,
    kCommit = 1u << 2,
    kSnapshot = 1u << 3,
    kMarkChanged = 1u << 4,
    kRedraw = 1u << 5,
    kShowBank = 1u << 6,
    // The command replaces banks as a whole (opening a file, an import): each
    // bank it changes keeps, as its undo copy, the bank as it stood before.
    kKeepUndo = 1u << 7,
};

// Stands in place of the handler on a table line whose window is left out of
// the build (no line uses it now).
inline constexpr std::nullptr_t not_built = nullptr;

struct Command {
    using Plain = void (*)(MemTab&);
    using Shown = bool (*)(MemTab&);

    Command(const char* item_name, unsigned wrap_flags, Plain f)
        : item(item_name), wrap(wrap_flags), plain(f) {}
    Command(const char* item_name, unsigned wrap_flags, Shown f)
        : item(item_name), wrap(wrap_flags), shown(f) {}
    Command(const char* item_name, unsigned wrap_flags, std::nullptr_t)
        : item(item_name), wrap(wrap_flags) {}

    bool built() const { return plain != nullptr || shown != nullptr; }

    const char* item;  // the menu item's (or the button's own) object name
    unsigned wrap;
    Plain plain = nullptr;
    Shown shown = nullptr;
};

// Connects every command to its menu item, toolbar buttons and pop-up items
// and disables those whose command is not built.
void bind_commands(MemTab& w);

// Runs the command bound to the menu item `item` with its wrapping, as the
// item does. False when the item has no built command.
bool run_command(MemTab& w, const QString& item);

// Whether `item` has a command that can run.
bool command_built(const QString& item);

// Items of the table whose line says `not_built` (none: every command is
// built).
QStringList commands_not_built();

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
