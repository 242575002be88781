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
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <array>
#include <optional>

#include "memory/tables.h"
#include "trunk/idrules.h"
#include "widgets/controls.h"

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
    void commit_trunk_copy();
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

  private:
    void build();
    QToolButton* tool_button(const char* name, const QString& tip, const QString& icon);
    void tab_clicked();
    void update_legend();
    // The legend's notation as high as the longest needs at the width the
    // window leaves it, so that the window keeps one size, centred, whatever
    // bank it shows.
    void fit_legend();
    void grid_key_press(int& key);
    void grid_key_down(int& key, Qt::KeyboardModifiers modifiers);
    // One change of the grid by a key (in the grid, or Enter in an entry
    // box): the lines as they stood before it become the copy Ctrl+Z puts
    // back, unless the key goes on typing into the cell typed into last.
    void begin_key();
    void end_key();
    // Ctrl+Z in the grid: back to the lines before the last change by a key
    // or the last sort, whichever came last.
    void undo_last();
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

    WorkingCopy copy_;
    std::array<IdLine, 101> undo_{};
    // The lines before the last change by a key, and whether a key or a sort
    // changed the lines last.
    std::array<IdLine, 101> key_undo_{};
    bool key_undo_ready_ = false;
    bool sort_was_last_ = false;
    int key_undo_serial_ = 0;
    std::array<IdLine, 101> lines_before_{};
    int key_depth_ = 0;
    bool key_keeps_undo_ = true;
    bool typing_key_ = false;
    // The cell typed into last and its text then: Enter normalises an ID
    // only there.
    struct Typed {
        int row = 0, col = 0;
        QString text;
        int undo_serial = 0;
    };
    std::optional<Typed> typed_;
    // What the grid showed of the bank on the tab (lines 1..100), and the
    // banks changed since the table was last written (by "Ok" or before a
    // copy window).
    std::array<IdLine, 101> shown_{};
    std::array<bool, 10> edited_{};
    int shown_tab_ = 0;
    bool tab_loading_ = false;
};

// The "&ID List" command of the Trunk menu: shows the editor modally.
void idlist_command(QWidget* parent = nullptr);

}  // namespace kyv
