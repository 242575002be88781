// The main window `memtab`: the band container with the two toolbars and the
// edit bar, the bank tabs `tabbed1` over the grid `memtabel`, the status bar
// `StatusBar1` with its progress bar `prstatus`, the menus, the start-up that
// sets it all up (`load`), the window's timers and its close.
//
// The menus and the grid's pop-up menu are built from the command layer's
// menu table (app/commands.h), which binds them and the toolbar buttons
// (built here with their icons and tooltips) to their commands. The bank
// tabs and the View menu's bank items switch banks in the window itself.
#pragma once

#include <QMainWindow>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "memory/hooks.h"
#include "memory/settings.h"

class QAction;
class QCloseEvent;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;

namespace kyv {

class DirectTune;
class Editor;
class FlexGrid;
class Info2;
class Label;
class ListCombo;
class OptionButton;
class ProgressBar;
class StatusBar;
class TabStrip;
class Timer;

class MemTab : public QMainWindow {
    Q_OBJECT
  public:
    explicit MemTab(QWidget* parent = nullptr);
    ~MemTab() override;

    // The load handler, run once before the window is first shown. False when
    // the program must end (the settings found a bad port).
    bool load();
    // Whether the window opens maximised (no window.dat, or it says so).
    bool starts_maximised() const { return start_maximised_; }

    // ---- controls, by their design names
    QWidget* CoolBar1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QWidget* Picture2 = nullptr;  // the edit bar
    QWidget* frame3d2 = nullptr;
    QWidget* frame3d3 = nullptr;
    QLineEdit* Text1 = nullptr;
    Label* Label1 = nullptr;
    ListCombo* textcombo = nullptr;
    std::array<ListCombo*, 10> bankcombo{};
    ListCombo* combostep = nullptr;
    ListCombo* ctc = nullptr;
    ListCombo* offsetcombo = nullptr;
    ListCombo* dcsc = nullptr;
    QPushButton* command2 = nullptr;
    std::array<OptionButton*, 5> option3d1{};
    TabStrip* tabbed1 = nullptr;
    QWidget* Picture1 = nullptr;
    FlexGrid* memtabel = nullptr;
    StatusBar* StatusBar1 = nullptr;
    ProgressBar* prstatus = nullptr;
    // Lookup twins of the edit bar's lists, never shown.
    ListCombo* ctc2 = nullptr;
    ListCombo* dcsc2 = nullptr;
    ListCombo* step2 = nullptr;
    ListCombo* off2 = nullptr;
    // Help line and bank name; their captions go to status panels 1 and 3.
    Label* Label4 = nullptr;
    Label* Label9 = nullptr;
    Timer* Timer1 = nullptr;
    Timer* Timer3 = nullptr;
    Timer* Timer4 = nullptr;
    Timer* Timer5 = nullptr;
    Timer* Timer6 = nullptr;
    QMenu* tabpop = nullptr;

    // A menu item by its name ("savenu", "bk0(3)", ...), a menu by its name
    // ("men_ar5", ...), a toolbar button by toolbar (1, 2) and number.
    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;
    QAction* toolbar_button(int toolbar, int number) const;
    // What line `line` of the menu table built: the item (a pop-up item
    // too), or a menu's own action; nullptr for a separator, the bank items
    // and a toolbar button's line.
    QAction* line_action(std::size_t line) const;
    // The View menu's bank item of bank `index` (0..11; nullptr outside).
    QAction* bank_item(int index) const;

    // The flags of the main window's file dialogs.
    int cmdialog2_flags() const { return cmdialog2_flags_; }

    // ---- layout
    void fill_column_tables();
    void fill_tone_lists();
    void fill_code_lists();
    void add_tone_variants();
    void add_code_variants();
    void init_grid();
    void layout_grid();
    // The scanner menu's caption, the window title, the grid's columns (with
    // the widths stored for the family when `tabwidth` is 1), the edit bar's
    // delay and step lists and the alignment for the model (the grid is not
    // redrawn): after the serial setup, and whenever the grid is about to
    // show a bank after another window met another model.
    void follow_model();
    // The window title: the model and the current file name.
    void show_title();
    // The column alignment from the setting `align` (nothing for a value
    // outside 0..2).
    void apply_alignment();
    // The arrangement of every part after a change of size.
    void arrange();
    void hide_toolbar();
    void show_toolbar();
    void set_scanner_menu_caption(bool first_rule);
    void fill_delay_lists();
    void fill_step_lists();
    // Tabs 0..9 "1: " .. "10: " and the tags, the View menu's bank items the
    // tags; the Dummy tab as `dummy` says.
    enum class DummyTab { Keep, TagAlone };
    void set_bank_captions(DummyTab dummy);
    // Write window.dat and the widths file: why the file did not keep them
    // (empty when it did).
    QString save_window_pos();
    QString save_column_widths();
    // With `tabwidth` 1, the widths stored for the family the grid shows.
    void restore_column_widths();

    // ---- progress bar over status panel 4
    void show_progress(int percent);
    void hide_progress();

    // ---- bank tabs and the View menu's bank items
    void tabbed1_click();
    void bk0_click(int index);
    // Undo: the Edit menu's item is enabled while the shown bank has a copy
    // not yet put back, the toolbar's button while it has a copy at all.
    void refresh_undo_items();

    // ---- the grid's selection change and the edit bar set-up (the editor's
    // work; both return at once while the window loads)
    void memtabel_sel_change();
    void setup_editbar();
    // The memory table editor: the grid's and the edit bar's handlers.
    Editor* editor() const { return editor_.get(); }
    // A frequency or tag typed into the grid and not yet taken is entered as
    // Enter enters it (`Editor::take_typed_entry`): every command, the bank
    // switch, the exit and the other windows' commit and redraw of the grid
    // run it first. True when it entered one.
    bool take_typed_entry();

    // The width of `text` in the window's font, in twips.
    double text_width_twips(const QString& text) const;

    // ---- scanner menu
    // "Rs232 Communication and Scanner Model Setup": the serial setup, then
    // the grid laid out again for the model family then chosen.
    void comset_click();
    // "Direct Tune": while checked, every move of the grid's cursor tunes
    // the scanner to the channel of the current row.
    void ditun_click();

    // ---- File commands' window work
    // New's blanking of the grid: the undo copy of the bank shown, every cell
    // blank, the cursor on the first cell.
    void blank_grid();
    // The bank tabs and the View menu's bank items take the bank tags as
    // they are (New with `cleartag` 1).
    void set_tab_captions_to_tags();
    // The web catcher panel, shown not modally (brought forward when it
    // shows already); nullptr until first shown.
    void show_web_catcher();
    Info2* web_catcher() const;

    // ---- the timers' work
    int backup_minutes() const { return backup_minutes_; }
    void timer1_tick();
    void timer3_tick();
    void timer4_tick();
    void timer5_tick();
    void timer6_tick();

    // ---- closing
    // The close request: false when the user chose to stay.
    bool query_unload();
    // What the window stores as it goes away.
    void unload();

  protected:
    void resizeEvent(QResizeEvent* e) override;
    // Whatever asks the window to close (its close box, the desktop, the
    // Exit commands) runs the close request and, unless it was cancelled,
    // the unload.
    void closeEvent(QCloseEvent* e) override;

  private:
    // ---- the steps of `load`, in their order
    // The state the splash finds: fonts, model, priority channels.
    void reset_before_splash();
    // The splash; false when the program must end.
    bool run_splash();
    void place_bank_combos();
    // The band plans and the default data.
    void fill_data_tables();
    // The empty table of the start: list tags, undo, the grid's size.
    void start_empty_table();
    // The window's place from window.dat, when the settings keep it.
    void restore_window_placement();
    // The bank tags and trunk types, as kept or as they start.
    void name_banks();
    void follow_toolbar_setting();
    void fill_tone_and_code_lists();
    // The grid's columns, alignment and widths, its memory emptied.
    void prepare_grid();
    // The row numbers, the cursor, the start counted as saved, the timers
    // the settings ask for.
    void finish_loading();

    void build_menus();
    void build_toolbars();
    void build_edit_bar();
    void build_body();
    void build_timers();
    void install_hooks();
    void build_editor();
    void fill_tag_combos();
    void clear_tag_combos();
    int outer_width_px() const;
    int outer_height_px() const;

    std::array<std::array<QAction*, 32>, 3> toolbar_buttons_{};
    std::vector<QAction*> line_actions_;
    std::array<QAction*, 12> bank_items_{};
    std::unique_ptr<DirectTune> direct_tune_;
    std::unique_ptr<Editor> editor_;
    int cmdialog2_flags_ = 0;
    bool start_maximised_ = true;
    int backup_minutes_ = 0;
    bool closing_ = false;
    bool unloaded_ = false;
    // What the exit could not keep, named once its writing is done.
    std::vector<NotKept> not_kept_;
    Info2* info2_ = nullptr;
    // Last, so that the hooks go first, before any part of the window.
    HookGuard hooks_;
};

}  // namespace kyv
