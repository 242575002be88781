// The memory table editor of the main window: it owns the event handlers of
// the grid `memtabel` (keys, typing, double-click, left mouse button) and of
// the edit bar above it (the text box `Text1`, the step, PL/DPL and delay
// lists, the tag pick-lists and the value buttons), and keeps the editor's
// form-level state (`offset_sync`, `band_step`; whether the cursor cell is
// being edited is the grid's `editing`).
//
// Typing follows the grid's rule: the first character typed into a cell the
// user has moved to (arrow keys, Tab, Enter, a click) starts new text; once
// the user edits the cell (typing, Backspace, F2), keys edit that text in
// place. Every change of the cells by the user is one undo step
// (editor/undostep.h); the characters typed into one cell one after the
// other are one change, with the Enter that takes them.
//
// The grid holds the working copy of the shown bank as display texts; every
// handler here writes grid cells only, and the bank gets them at the next
// commit. The rules behind the handlers are plain functions (fields.h,
// toggles.h, freqentry.h, bandplan.h, fillshift.h).
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "editor/cursor.h"
#include "memory/hooks.h"
#include "memory/tables.h"

class QAction;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QWidget;

namespace kyv {

class FlexGrid;
class Label;
class ListCombo;
class OptionButton;
class StatusBar;
struct BandDefaults;
enum class EntryPath;
enum class RasterA;

// The main window's controls that the editor works with.
struct EditorControls {
    FlexGrid* memtabel = nullptr;
    // The two frames of the edit bar: lists and text box, value buttons.
    QWidget* frame3d2 = nullptr;
    QWidget* frame3d3 = nullptr;
    QLineEdit* Text1 = nullptr;
    Label* Label1 = nullptr;
    ListCombo* textcombo = nullptr;
    std::array<ListCombo*, 10> bankcombo{};
    ListCombo* combostep = nullptr;
    ListCombo* ctc = nullptr;
    ListCombo* offsetcombo = nullptr;
    // Hidden lookup twins of the three lists.
    ListCombo* step2 = nullptr;
    ListCombo* ctc2 = nullptr;
    ListCombo* off2 = nullptr;
    std::array<OptionButton*, 5> option3d1{};
    // The Options menu's "Fill Series" (enabled only in the Tag column).
    QAction* menu_fs = nullptr;
    // The help line's label (status panel 1) and the status bar (panels 5
    // and 6: the channels of the selection's current and end rows).
    Label* Label4 = nullptr;
    StatusBar* StatusBar1 = nullptr;
    // The grid's pop-up menu, shown by the right mouse button.
    QMenu* tabpop = nullptr;
    // The menu items whose keys the grid gives them: Delete (and Ctrl+Delete)
    // is the Edit menu's Delete, Shift+Delete Clear Selected Lines, each with
    // its question.
    QAction* tab_delete = nullptr;
    QAction* memtab_delline = nullptr;
};

class Editor : public QObject {
    Q_OBJECT
  public:
    explicit Editor(const EditorControls& controls, QObject* parent = nullptr);
    ~Editor() override;

    const EditorControls& controls() const { return c_; }
    FlexGrid& grid() const { return *c_.memtabel; }

    // The field code of the grid's current column.
    int column_field() const;

    // ---- edit bar
    // Chooses, places and fills the editor of the current column and marks
    // the current cell's value in it (nothing while the window loads, for a
    // selection over several columns, or in column 0).
    void setup_editbar();
    // The grid was drawn again: the edit bar as `setup_editbar` sets it up,
    // the edit box keeping the keyboard when it had it.
    void follow_redraw();
    // Writes the selected value button's caption into the selected cells of
    // the current column.
    void apply_value_button();

    // ---- keys and toggles
    // The next value of the on/off or mode cells selected (a whole column
    // takes the value after row 2's).
    void toggle_cell();

    // ---- typing
    // A frequency typed into the cursor cell and not yet taken is entered
    // as Enter enters it (clamped, rounded, in the table's form, with its
    // band's mode and step, the step marks and the default channel data),
    // one change with the typing; the cursor stays in its row. A tag typed
    // there is formed as Enter forms it (`take_typed_tag`). Every way of
    // leaving the cell runs it: Enter, Tab, the arrow and page keys, a
    // click in the grid or on another control, a menu command, a bank
    // switch. True when it entered one.
    bool take_typed_entry();
    // The cells being typed into, with their values as they stood before the
    // typing began (none while nobody types).
    std::vector<TypedCell> cells_being_typed() const;

    // ---- bank switch
    // The editor's part of showing another bank, after the grid was drawn:
    // the column help (for the Dummy bank its notice instead), the edit bar
    // back to the frequency box, which shows channel 1's frequency as the grid
    // shows it.
    void bank_switched();

    // ---- column help
    // The help line of the current column, and the channels of the current
    // row and the selection's end row in status panels 5 and 6.
    void show_column_help();
    // Names `text` in the help line (status panel 1) with a beep, and tells
    // assistive technology, which announces it without moving the focus:
    // what the typing changed, told without a box that would take the keys
    // typed on. It stays there (a click, a bank switch) until the next key
    // typed into the grid or the edit box brings the column's help back.
    void tell(const QString& text);

    // ---- form-level state
    // 1 while the edit-bar set-up marks the delay list's entry.
    bool offset_sync() const { return offset_sync_; }
    // The step text of the band of the latest typed frequency.
    const QString& band_step() const { return band_step_; }
    void set_band_step(const QString& step) { band_step_ = step; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // grid events
    void key_down(int& key, Qt::KeyboardModifiers modifiers);
    void key_press(int& ascii);
    void dbl_click();
    void click();
    void mouse_down(Qt::MouseButton button, QPoint pos);
    void mouse_move(Qt::MouseButtons buttons);
    // edit bar events
    void text1_key_press(int& ascii);
    void list_pick(ListCombo* list);
    void tag_pick(ListCombo* list);

    // The frame of the lists and text box shown with every list and the tag
    // count hidden (the text box as it was), the value buttons hidden.
    void show_bare_text_frame();
    // The edit bar's box and lists are named after the column they edit
    // (no label stands beside them).
    void name_edit_bar(int field_code);
    void setup_text_editors(int field_code);
    // A cell text of memory field `field` that the grid's model lacks (a
    // 6.25 kHz step on a BC250D) as `list`'s marked entry.
    void mark_lacking(ListCombo* list, int field, const QString& cell);
    void setup_value_buttons(int field_code);
    bool value_buttons_shown() const;
    OptionButton* selected_button() const;
    void check_button(OptionButton* button);
    void step_list(ListCombo* list, int delta);
    void mark_changed();
    // Frequency acceptance into the selected cells, with the band defaults,
    // the step marks and the default channel data of the current row; the
    // cursor stays where it is. True when a frequency was entered.
    bool enter_frequency(const QString& text, EntryPath path, RasterA raster_a);
    void write_band_defaults(const BandDefaults& band);
    void fill_blank_cells();
    // Enter's move: to the row after the selection's end row.
    void move_below_selection();
    void enter_tag(const QString& tag);
    bool is_window_shortcut(const QKeyEvent& key) const;

    // ---- undo of the user's changes
    // One change of the cells by the user (an undo step): a key in the
    // grid, Enter in the edit box, a pick in a list, a value button, a
    // double-click. Ctrl+Z brings back all it changed (the band defaults of
    // a typed frequency included), and nothing before it.
    void begin_change();
    void end_change();
    // Whether the current cell is the cell typed into last and still holds
    // the text typed.
    bool typed_into_here() const;
    // The tag typed into the cursor cell, as it is left: in every selected
    // cell that took the typing, cut to the 16 characters the scanner keeps
    // (named at once, on a used or an empty channel alike), and offered in
    // the pick-lists; one change with the typing. True when a tag was typed
    // there.
    bool take_typed_tag();
    // `tag` cut to what the scanner keeps, written into the selected cells
    // of the current column that hold `tag`; the cut is named at once, in
    // the help line (`tell`). The tag as it stands now.
    QString form_entered_tag(const QString& tag);
    // Whether the undo copy taken when that typing began is still the bank's.
    bool typing_undo_kept() const;
    // Typing went into the current cell (the undo copy is now the one taken
    // before it).
    void note_typing();

    EditorControls c_;
    bool offset_sync_ = false;
    QString band_step_;
    // The cell typed into last: Enter takes a frequency only there.
    struct Typed {
        int bank = -1, row = 0, col = 0;
        QString text;
        decltype(State::undo_bank)::value_type undo_copy;
    };
    std::optional<Typed> typed_;
    // A key typed into the current cell in the change in progress.
    bool typing_key_ = false;
    // The key being handled is held with Ctrl or Alt (not both): its
    // character types nothing.
    bool command_key_ = false;
    // The edit box holds a tag picked from a pick-list (the box's own
    // modified flag tells of text typed into it): Enter takes only such.
    bool tag_picked_ = false;
    bool picking_tag_ = false;
    // What `tell` named last, shown until the user types on.
    QString told_;
    // A key typed into the grid or the edit box: the help line shows the
    // column's help again in place of what `tell` named.
    void typing_goes_on();
    // The main grid offered to the other windows (`MainHooks::main_grid`),
    // and the cells being typed into (`MainHooks::cells_being_typed`).
    HookGuard hooks_;
};

}  // namespace kyv
