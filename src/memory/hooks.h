// What the data code asks of the main window. The main window installs these
// when it is built; without it (in tests, before start-up) they do nothing.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace kyv {

class FlexGrid;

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
};

MainHooks& hooks();
void reset_hooks();

// Sets the current memory file name; when it changes, the window title
// follows.
void set_fnaam(const QString& name);

}  // namespace kyv
