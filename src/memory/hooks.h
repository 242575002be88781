// What the code below the main window asks of it. The main window installs
// these when it is built, through a `HookGuard` that removes them again as
// the window goes; without it (in tests, before start-up) they do nothing.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

namespace kyv {

class FlexGrid;

// The kinds of data ticked in the memory manager's bank mode, besides the
// frequencies (which start unticked).
struct BankManagerTicks {
    bool trunk_ids = false;
    bool trunk_settings = false;
};

// A cell of the main grid that the user is typing into: its channel and
// field, and the value the field held before the typing began.
struct TypedCell {
    int bank = 0;
    int slot = 0;
    int field = 0;
    QString before;
};

struct MainHooks {
    // The main window's progress bar over the fourth status-bar panel.
    std::function<void(int percent)> show_progress;
    std::function<void()> hide_progress;
    // The tag pick-list controls: emptied / filled from the tag lists.
    std::function<void()> clear_tag_combos;
    std::function<void()> fill_tag_combos;
    // The bank tabs and the View menu's bank items take the bank tags.
    std::function<void()> bank_captions_changed;
    // Redraws the current bank into the grid and makes the grid visible.
    std::function<void()> show_bank;
    // The current file name changed (the window title follows it).
    std::function<void()> fnaam_changed;
    // The grid is committed into the tables (before any whole-table work).
    std::function<void()> commit_bank;
    // The File menu's Save command (commit, table check, write; asks for a
    // name while the file is "Untitled"). True when the file was written.
    std::function<bool()> save;
    // Redraws the grid half a second from now (the main window's Timer1),
    // after a window has written into the table.
    std::function<void()> redraw_later;
    // The main window's grid `memtabel` (its editor installs it), for the
    // editor's routines that other windows and menus run without it.
    std::function<FlexGrid*()> main_grid;
    // The model flags changed since the grid was laid out: the main window
    // lays out the grid's columns (`set_family_columns`, `lay_out_columns`),
    // the scanner menu's caption, the edit bar's lists and the alignment for
    // them, as after the serial setup. The grid is not redrawn.
    std::function<void()> follow_model;
    // An undo copy was taken or used up (`undo_available` changed): the
    // Undo items follow the mark of the bank shown.
    std::function<void()> undo_changed;
    // The second status-bar panel shows `text` (the bank empty status).
    std::function<void(const QString& text)> set_empty_status;
    // The memory manager's bank copy, move and swap window in its bank mode,
    // with `ticks` ticked, for the trunk editors' "Copy/Move/Swap Banks"
    // (trunk/trunkdata.h `run_bank_manager`): the main grid is committed
    // before it is made and redrawn once it is gone. Without it those
    // buttons stay disabled.
    std::function<std::unique_ptr<QDialog>(const BankManagerTicks& ticks)> make_bank_manager;
    // The main grid was drawn again from the table (`show_bank`): the edit
    // bar shows what the cursor's cell holds now (the grid's editor installs
    // it).
    std::function<void()> grid_redrawn;
    // The cells the user is typing into and has not left yet, each with its
    // value before the typing (the grid's editor installs it): the
    // automatic backup writes those values, not text typed halfway.
    std::function<std::vector<TypedCell>()> cells_being_typed;
};

MainHooks& hooks();
void reset_hooks();

// The hooks someone installed, for as long as the guard lives: when it goes
// (or `remove` is called) it empties exactly the hooks it installed, and no
// other; a hook it did not install keeps what another installed. The one to
// install a hook that points into an object keeps the guard in that object.
class HookGuard {
  public:
    HookGuard() = default;
    HookGuard(HookGuard&& other) noexcept;
    HookGuard& operator=(HookGuard&& other) noexcept;
    HookGuard(const HookGuard&) = delete;
    HookGuard& operator=(const HookGuard&) = delete;
    ~HookGuard();

    // Empties the hooks it installed, now.
    void remove();

  private:
    friend HookGuard install_main_hooks(MainHooks installed);
    std::uint32_t installed_ = 0;  // a bit per hook, in the order of MainHooks
};

// Puts every hook `installed` holds in place of the one in `hooks()` (the
// others stay as they are); the guard removes them again.
[[nodiscard]] HookGuard install_main_hooks(MainHooks installed);

// How many hooks are installed (none once every guard is gone).
int installed_hook_count();

// Sets the current memory file name; when it changes, the window title
// follows.
void set_fnaam(const QString& name);

}  // namespace kyv
