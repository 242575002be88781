// The trunk ID editor "Trunk Id's:" (objectName "trtags"): the ten scan
// lists of ten trunk IDs of each bank 1..10, one bank per tab, with tag,
// record and beep-alert marks, the list tags beside them, line commands,
// clipboard, sorts with undo, replace in tags, and the hand-offs to the scan
// list tag editor, the ID copy window and the memory tools' bank window.
//
// The window works on a working copy of `trunk_id_table` (banks 0..9): the
// grid goes into the copy when the user leaves a tab, the copy into the
// table on "Ok" and before the ID and bank copy windows; "Cancel" drops the
// rest. In the copy and in the grid list L holds its entries 1..10 in rows
// 10 L + 1 .. 10 L + 10; the table keeps the tenth entry in slot 10 L.
//
// Typing into the grid follows the grid's rule (widgets/flexgrid.h): the
// first character typed into a cell the user has moved to starts new text,
// keys edit the text of a cell being edited. An ID cell and the "ID:" box
// take only the characters and length of the bank's ID notation (a key
// beyond them is refused with a sound). An ID entry the notation cannot
// take, typed into a cell or the "ID:" box, stays in its cell as typed,
// marked with the forms it needs, and is named in the window's status line
// (heard by assistive technology) when the user enters or leaves it: no box
// opens while the user may type on, so the keys typed after it land where
// they were aimed, and Enter moves on as it always does. Where the grid is
// stored (a change of tab, "Ok", the hand-offs) the IDs the user brought in
// that the notation cannot take keep the bank, named in one message with
// every marked ID of the bank. An ID the notation cannot take that the bank
// already held (from a file, a read, a change of the bank's trunk type) is
// kept as it is, never made "0" or another ID: its cell is marked with the
// reason, and the window names such IDs when it opens and at "Ok". Tags take
// at most 16 characters that a tag may hold, typed, pasted or replaced: a
// key beyond them is refused with a sound, a tag the "Tag:" box holds
// longer (from a file) is refused at Enter in the status line, a paste or
// a Replace that would bring in more with a message. A paste holds what the
// store keeps: IDs in their notation, marks as "On" or not; pasted into the
// "Scan List Tag" column, a text becomes the tag of its scan list at once (as
// the scan-list tag editor stores it), and every row of the list shows it; a
// paste that would give one list two tags is refused. Cut and Delete leave
// the scan-list tags as they are.
//
// Every change of the bank's lines (a key, a double-click, a check box, a
// toolbar button, a pop-up item, Enter in an entry box, each Apply of the
// Replace and copy windows, the scan-list tags edited) is one undo step:
// Ctrl+Z anywhere in the window takes back exactly the last change of the
// bank shown, also after the user looked at other banks. The copy windows
// change the table only by their Applies: the edits made before them stay
// the editor's, which its Cancel drops and its Ctrl+Z takes back. Ctrl+Z
// takes an Apply back in the table too, so that the table keeps exactly the
// Applies still in effect, whether the window then closes by Ok or Cancel.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "memory/tables.h"
#include "trunk/idrules.h"
#include "widgets/controls.h"

class QHBoxLayout;
class QVBoxLayout;

namespace kyv {

class FlexGrid;

class TrTags : public FormDialog {
    Q_OBJECT
  public:
    explicit TrTags(QWidget* parent = nullptr);
    ~TrTags() override;

    // ---- the working copy and the grid
    using WorkingCopy = Table3<QString, 10, 111, 5>;
    const WorkingCopy& working_copy() const { return copy_; }
    int shown_tab() const { return shown_tab_; }
    // The trunk type code of the bank shown, as text.
    QString shown_type() const;

    void set_grid_headers();
    void load_trunk_copy();
    void fill_trunk_grid();
    // The IDs of the grid checked, then the bank shown kept in the working
    // copy.
    void keep_shown_bank();
    // Writes the working copy into the table; names nothing, but gives the
    // tags longer than a tag keeps that it had to cut (only a file puts
    // such a tag into the table), one line each.
    QStringList commit_trunk_copy();
    void check_all_ids();

    // ---- buttons
    void ok_clicked();          // Command4
    void cancel_clicked();      // Command11
    void copy_ids_clicked();    // Command1 "Copy/Move/Swap ID's"
    void copy_banks_clicked();  // Command2 "Copy/Move/Swap Banks"
    void edit_list_tags();      // Command3 "Edit ScanList Tags"

    // ---- line commands and clipboard
    void copy_to_clipboard();
    void cut_to_clipboard();
    void paste_from_clipboard();
    void delete_selection();
    void centre_tags();      // Command6
    void align_left();       // Command7
    void insert_line();      // GroupPush3D3
    void remove_line();      // Command8
    void move_line_down();   // GroupPush3D33
    void move_line_up();     // GroupPush3D31
    void replace_clicked();  // Command9

    // ---- sorts and undo
    void save_undo();
    void sort_lines(IdSort how);  // Command13 .. Command16
    void undo_sort();             // Command10

    // ---- controls
    TabStrip* SSTab1 = nullptr;
    FlexGrid* grid1 = nullptr;
    TextBox* Text4 = nullptr;            // ID
    TextBox* Text5 = nullptr;            // Tag
    QLabel* Label2 = nullptr;            // length of Text4
    QLabel* Label6 = nullptr;            // length of Text5
    std::array<QCheckBox*, 2> Check1{};  // 0 Record, 1 Beep Alert
    QLabel* Label4 = nullptr;            // trunk system
    QLabel* Label5_2 = nullptr;          // ID notation
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command11 = nullptr;
    QPushButton* Command4 = nullptr;
    QToolButton* Command3 = nullptr;
    QToolButton* Command10 = nullptr;
    QMenu* pop1 = nullptr;
    // Names what the grid and the boxes refused while the user typed on.
    StatusLine* status_line = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The window's controls, built in these steps top to bottom.
    void build();
    void build_toolbar(QVBoxLayout* main);
    // The buttons of the line commands and the clipboard.
    void add_line_tools(QHBoxLayout* bar);
    void add_sort_tools(QHBoxLayout* bar);
    // The "ID:" and "Tag:" boxes with their lengths, the marks' check boxes.
    void build_entry_boxes(QVBoxLayout* main);
    // What the boxes take, refuse and show as they change.
    void connect_entry_boxes();
    // The bank tabs over the grid of IDs.
    void build_bank_grid(QVBoxLayout* main);
    // The trunk system and ID notation of the bank shown.
    void build_legend(QVBoxLayout* main);
    // The status line and the buttons below it.
    void build_buttons(QVBoxLayout* main);
    // The grid's pop-up menu.
    void build_popup();
    void add_undo_action();
    void connect_grid();
    QToolButton* tool_button(const char* name, const QString& tip, const QString& icon);
    void tab_clicked();
    void update_legend();
    // The legend's notation as high as the longest needs at the width the
    // window leaves it, so that the window keeps one size, centred, whatever
    // bank it shows.
    void fit_legend();
    void grid_key_press(int& key);
    void grid_key_down(int& key, Qt::KeyboardModifiers modifiers);
    // One change of the grid's lines (an undo step): the lines as they stood
    // before it become the bank's undo copy, unless the change goes on
    // typing into the cell typed into last. Changes nest: only the outermost
    // keeps a copy.
    void begin_change();
    void end_change();
    // Runs `work` as one change.
    template <typename Work>
    void as_change(Work work) {
        begin_change();
        work();
        end_change();
    }
    // Ctrl+Z: back to the lines and scan-list tags of the bank shown as
    // they stood before its last change.
    void undo_last();
    // Ctrl+Z from anywhere in the window: the undo as a change that keeps
    // no copy.
    void undo_clicked();
    // The ID cells the bank's notation cannot take marked with the reason.
    void mark_refused_ids();
    // Column 5 shows the bank's scan-list tags as the table holds them.
    void show_list_tags();
    // The "ID:" and "Tag:" boxes and the marks' check boxes show the current
    // row's entry.
    void show_entry();
    // Shows a copy window (`show` runs it) over the table with the
    // editor's edits in it; afterwards the table keeps what its Applies
    // changed and nothing of the edits, and each Apply is a change of the
    // banks it changed.
    void run_copy_window(const std::function<void()>& show);
    // The working copy written into the table as it is.
    void copy_into_table();
    // The rows whose IDs the user brought into the bank since it was shown
    // (typed or pasted: IDs the bank did not show) and the bank's notation
    // cannot take; none when the grid may be stored.
    std::vector<int> unstorable_id_rows() const;
    std::optional<int> unstorable_id_row() const {
        const std::vector<int> rows = unstorable_id_rows();
        return rows.empty() ? std::nullopt : std::optional<int>(rows.front());
    }
    // Those rows named in one message with every marked ID of the bank, the
    // cursor on the first: true when there is one.
    bool refuse_unstorable_id();
    // The ID of the cursor cell, just typed: when the notation cannot take
    // it, the cell is marked with the form it needs and the refusal named
    // in the status line (no box: the keys typed after it go on where the
    // user aims them). True when it was refused.
    bool name_typed_refusal();
    // The cursor leaves its cell: an ID typed there is named as Enter
    // names it.
    void leaving_cell();
    // The bank on the tab differs from what the grid showed of it: it holds
    // values typed and not stored.
    void note_edits();
    bool has_unstored_values();
    void grid_dbl_click();
    void grid_sel_change();
    void check_clicked(int index);
    void id_box_key(int& key);
    void tag_box_key(int& key);
    // Writes `text` into every cell of the selection (fill mode).
    void fill_selection(const QString& text);
    // The ID line (columns 1..4) of a row.
    IdLine line_of(int row) const;
    void set_line(int row, const IdLine& line);
    bool single_row() const;

    using Lines = std::array<IdLine, 101>;
    Lines all_lines() const;
    // A bank's lines and scan-list tags as a change may take them back. An
    // Apply of a copy window changed the table as well: its copy holds the
    // bank's entries of the table as they stood before it (without the
    // editor's edits), which the undo puts back, so that Cancel then keeps
    // only the Applies still in effect.
    using TableBank = decltype(State::trunk_id_table)::value_type;
    // A bank's trunk type with its settings and fleet map, which a bank copy
    // with the trunk settings carries along with the IDs.
    struct TrunkSystem {
        QString type;
        decltype(State::trunk_bank_settings)::value_type settings;
        decltype(State::fleetmap_table)::value_type fleetmap;
        bool operator==(const TrunkSystem&) const = default;
    };
    static TrunkSystem trunk_system(int bank);
    struct UndoCopy {
        Lines lines{};
        std::array<QString, 11> list_tags{};  // the Dummy list's too
        std::optional<TableBank> table;
        // The trunk system as it stood before an Apply that changed it.
        std::optional<TrunkSystem> system;
        bool operator==(const UndoCopy&) const = default;
    };
    UndoCopy shown_state() const;

    WorkingCopy copy_;
    // The lines before the last sort (the undo button's).
    Lines undo_{};
    // Each bank's undo copy: its lines before its last change (none before
    // the first), and how many copies were kept in all.
    std::array<std::optional<UndoCopy>, 10> undo_lines_{};
    int undo_serial_ = 0;
    // The change in progress.
    UndoCopy lines_before_{};
    int change_depth_ = 0;
    bool change_keeps_undo_ = true;
    bool typing_key_ = false;
    // The cell typed into last and its text then: Enter normalises an ID
    // only there.
    struct Typed {
        int row = 0, col = 0;
        QString text;
        int undo_serial = 0;
    };
    std::optional<Typed> typed_;
    // The tab is being put back to the bank shown (an ID there refused).
    bool keeping_tab_ = false;
    // What the grid showed of the bank on the tab (lines 1..100), and the
    // banks changed since the table was last written (by "Ok" or before a
    // copy window).
    std::array<IdLine, 101> shown_{};
    std::array<bool, 10> edited_{};
    int shown_tab_ = 0;
    bool tab_loading_ = false;
    // The refused IDs are named once, when the window first shows.
    bool named_refused_ = false;
};

// The "&ID List" command of the Trunk menu: shows the editor modally.
void idlist_command(QWidget* parent = nullptr);

}  // namespace kyv
