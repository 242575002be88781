// A text grid with a fixed caption row 0 and a fixed label column 0, a
// cursor cell and a rectangular selection, in the way the program's tables
// are shown and edited.
//
// - Cells hold text only; `text_matrix` reads and writes any cell, the fixed
//   ones included. Writing text from code raises no event.
// - The cursor is (`row`, `col`); the selection is the rectangle between the
//   cursor and (`row_sel`, `col_sel`), which may lie above or left of it.
//   Setting `row` or `col` collapses the selection to the cursor cell;
//   setting `row_sel` or `col_sel` extends it; `set_selection` sets all four
//   at once. A value outside the grid is refused: the setter answers false
//   and nothing changes.
// - With the fill style `Repeat`, `set_text` writes every selected cell.
// - `clip` is the selection's text: the cells of a line joined by TAB, the
//   lines joined by CR, no break after the last line. Setting it fills the
//   selection from its top left cell; text beyond the selection is dropped.
// - Widths and heights are in twips.
// - There is no in-place editor: typing reaches the owner through the key
//   events (`on_key_down`, then `on_key_press`, whose key can be swallowed by
//   setting it to 0); Escape goes past the grid to its window (the cancel
//   button or the close box of widgets/windowkeys.h) unless the owner takes
//   it (`escape_key`). Tab moves the focus
//   on to the window's next control unless the owner takes it (`tab_keys`).
// - The grid knows whether the user edits the cursor cell (`editing`), as a
//   spreadsheet does: a character typed into a cell the user has moved to
//   starts its text anew; once the user edits the cell (typing, Backspace,
//   F2), keys work on its text in place. The owner that takes typing follows
//   this rule with `editing` and `set_editing`.
// - `on_sel_change` fires whenever the selection changes, whether the user
//   or code moved it: once per setter call that changed something, so code
//   that moves the cursor and the selection together uses `set_selection` to
//   raise it once.
// - Moving the selection from code does not scroll. `set_top_row` scrolls to
//   a row, `scroll_to_cell` just far enough to bring a cell on screen (for
//   example after Enter, a shift, a fill or a paste moved the cursor).
// - Mouse events come in the order MouseDown, Click (on release), and for a
//   double click DblClick after them; the release that ends a double click
//   raises no second Click. Only the left button clicks.
// - `set_visible(false)` keeps the grid from repainting while code refills
//   it; when the grid is still hidden once control returns to the event
//   loop it disappears from the screen.
// - Assistive technology reads the grid as a table: the fixed row and column
//   are its headers; the cursor cell is its current cell while the grid has
//   the focus (no cell says it has the focus otherwise), and no cell of a
//   grid out of sight says it shows. The grid taking the focus is heard
//   once, as the grid with the cursor cell current; each move of the cursor
//   while it has the focus is heard as the new cell.
#pragma once

#include <QColor>
#include <QFont>
#include <QTableView>
#include <algorithm>
#include <functional>
#include <vector>

namespace kyv {

enum class FillStyle { Single, Repeat };

class FlexGridModel;

class FlexGrid : public QTableView {
    Q_OBJECT
  public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // ---- shape (the fixed row and column included)
    int rows() const { return rows_; }
    void set_rows(int count);
    int cols() const { return cols_; }
    void set_cols(int count);

    // ---- cell text
    QString text_matrix(int row, int col) const {
        return in_grid(row, col) ? cells_[index(row, col)] : QString();
    }
    void set_text_matrix(int row, int col, const QString& text);
    // A note on a data cell: the cell is drawn in `note_color()` and offers
    // the note as its tool tip and its description to assistive technology.
    // A note belongs to the text it was set with: writing another text into
    // the cell takes it away.
    void set_cell_note(int row, int col, const QString& note);
    QString cell_note(int row, int col) const;
    static QColor note_color() { return QColor(170, 85, 0); }
    // The cursor cell's text; setting it writes the whole selection when the
    // fill style is Repeat.
    QString text() const { return text_matrix(row_, col_); }
    void set_text(const QString& text);

    // ---- cursor and selection
    int row() const { return row_; }
    int col() const { return col_; }
    int row_sel() const { return row_sel_; }
    int col_sel() const { return col_sel_; }
    bool set_row(int row);
    bool set_col(int col);
    bool set_row_sel(int row);
    bool set_col_sel(int col);
    // Sets the cursor (`row`, `col`) and the other corner of the selection
    // (`row_sel`, `col_sel`) in one step: one on_sel_change when anything
    // changed. False, with nothing changed, when any of them lies outside
    // the grid.
    bool set_selection(int row, int col, int row_sel, int col_sel);
    // The cursor and the other corner of the selection, to be put back in
    // one step after work that moves them (`set_selection`).
    struct Selection {
        int row, col, row_sel, col_sel;
    };
    Selection selection() const { return {row_, col_, row_sel_, col_sel_}; }
    bool set_selection(const Selection& s) {
        return set_selection(s.row, s.col, s.row_sel, s.col_sel);
    }
    // The selection's rectangle, top to bottom and left to right.
    int sel_top() const { return std::min(row_, row_sel_); }
    int sel_bottom() const { return std::max(row_, row_sel_); }
    int sel_left() const { return std::min(col_, col_sel_); }
    int sel_right() const { return std::max(col_, col_sel_); }
    bool is_selected(int row, int col) const {
        return row >= sel_top() && row <= sel_bottom() && col >= sel_left() && col <= sel_right();
    }

    // Whether Tab and Shift+Tab are keys of the grid (its owner moves between
    // columns with them, through `on_key_down`, which sees Shift+Tab as Tab
    // with Shift); Ctrl+Tab and Ctrl+Shift+Tab then move the focus to the
    // window's next and previous control. Off (the default), every Tab moves
    // the focus, as in any form.
    bool tab_keys() const { return tab_keys_; }
    void set_tab_keys(bool on) { tab_keys_ = on; }
    // Whether the grid keeps Escape (a grid whose cells the user types into:
    // Escape ends the typing there and closes no window), giving it to the
    // owner's key events as any other key.
    bool escape_key() const { return escape_key_; }
    void set_escape_key(bool on) { escape_key_ = on; }

    // Whether the user edits the cursor cell's text in place. F2 begins it
    // (the grid itself, unless the owner swallowed the key); the owner
    // begins it at the keys that edit a cell (a character typed, Backspace).
    // It ends when the cursor cell changes, by key, mouse or code, at a
    // press of the left mouse button on the grid, at Escape where the grid
    // keeps it (`escape_key`), and when the owner ends it (Enter taking the
    // text, a redraw of the cells).
    bool editing() const { return editing_; }
    void set_editing(bool on) { editing_ = on; }

    FillStyle fill_style() const { return fill_style_; }
    void set_fill_style(FillStyle style) { fill_style_ = style; }

    QString clip() const;
    void set_clip(const QString& text);

    // ---- look
    int col_width(int col) const;
    void set_col_width(int col, int twips);
    int row_height(int row) const;
    void set_row_height(int row, int twips);
    Qt::Alignment col_alignment(int col) const;
    void set_col_alignment(int col, Qt::Alignment alignment);
    // The background and the font of a column's data cells (an invalid
    // colour, a default font: as the grid draws them).
    void set_col_back_color(int col, const QColor& color);
    QColor col_back_color(int col) const;
    void set_col_font(int col, const QFont& font);
    QFont col_font(int col) const;
    QColor fixed_color() const { return fixed_color_; }
    void set_fixed_color(const QColor& color);

    // ---- scrolling: the first data row and column on screen
    int top_row() const;
    bool set_top_row(int row);
    int left_col() const;
    bool set_left_col(int col);
    // Scrolls as little as needed to show data cell (`row`, `col`) whole; a
    // cell on screen already, or one of the fixed row or column, scrolls
    // nothing. Raises no event.
    void scroll_to_cell(int row, int col);

    // ---- shown or hidden (see the file comment)
    bool visible() const { return visible_; }
    void set_visible(bool visible);

    // ---- the cell under the mouse at the last mouse event (-1: none)
    int mouse_row() const { return mouse_row_; }
    int mouse_col() const { return mouse_col_; }

    // The rectangle of a cell in the grid widget's coordinates (empty when
    // the cell is not on screen).
    QRect cell_rect(int row, int col) const;

    // ---- events
    std::function<void()> on_click;
    std::function<void()> on_dbl_click;
    std::function<void()> on_sel_change;
    // Qt key code and modifiers; setting the key to 0 stops the grid's own
    // handling of it (cursor moves).
    std::function<void(int& key, Qt::KeyboardModifiers modifiers)> on_key_down;
    // The typed character's code (Enter 13, Backspace 8, Ctrl+letter 1..26);
    // setting it to 0 swallows the key.
    std::function<void(int& key_ascii)> on_key_press;
    // After the grid has handled a key (`on_key_down`, its own moves and
    // `on_key_press`): the owner sees what the key did as a whole.
    std::function<void()> on_key_done;
    // The cursor is about to leave its cell (a key, a click, code moving
    // it), or the left mouse button was pressed on the grid: the owner may
    // first take what was typed into the cell. It may write cells and move
    // the cursor itself (no second call comes of that); the move then goes
    // on to where it was going.
    std::function<void()> on_leaving_cell;
    // Position in the grid widget's coordinates.
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos)>
        on_mouse_down;
    std::function<void(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos)>
        on_mouse_move;

  protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    // Runs `on_leaving_cell` once (not from inside itself).
    void leaving_cell();
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    QRect visualRect(const QModelIndex& index) const override;

  private:
    friend class FlexGridModel;
    friend class FlexGridDelegate;

    bool in_grid(int row, int col) const {
        return row >= 0 && row < rows_ && col >= 0 && col < cols_;
    }
    std::size_t index(int row, int col) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(col);
    }
    void reshape(int rows, int cols);
    // Writes a cell's text; a note set with another text goes.
    void put(int row, int col, const QString& text);
    void apply_sizes();
    void apply_style();
    void cells_changed();
    void flush();
    // Sets the four selection values; fires on_sel_change when they changed.
    void select(int row, int col, int row_sel, int col_sel);
    // The key events of a key press, in their order (see `on_key_done`).
    void handle_key(const QKeyEvent& e);
    void navigate(int key, Qt::KeyboardModifiers modifiers);
    // Makes the cursor cell the view's current cell while the grid has the
    // focus (none otherwise).
    void follow_cursor();
    int visible_rows() const;
    // The cell at a viewport position, clamped to the data cells.
    std::pair<int, int> data_cell_at(QPoint viewport_pos) const;
    QPoint to_grid(QWidget* from, QPointF pos) const;
    void press_at(int row, int col, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void drag_to(int row, int col);
    bool header_mouse(QWidget* header_viewport, QMouseEvent* e, bool horizontal);

    FlexGridModel* model_ = nullptr;
    int rows_ = 0;
    int cols_ = 0;
    std::vector<QString> cells_;
    std::vector<QString> notes_;
    std::vector<int> col_twips_;
    std::vector<Qt::Alignment> col_align_;
    std::vector<QColor> col_back_;
    std::vector<QFont> col_font_;
    std::vector<bool> col_font_set_;
    int header_twips_ = 0;
    int row_twips_ = 0;
    int row_ = 0, col_ = 0, row_sel_ = 0, col_sel_ = 0;
    FillStyle fill_style_ = FillStyle::Single;
    QColor fixed_color_;
    bool visible_ = true;
    bool tab_keys_ = false;
    bool escape_key_ = false;
    bool editing_ = false;
    // While `on_leaving_cell` runs.
    bool leaving_ = false;
    bool flush_posted_ = false;
    bool hide_check_posted_ = false;
    bool applying_sizes_ = false;
    bool dragging_ = false;
    // The release that ends a double click raises no Click.
    bool release_after_dbl_click_ = false;
    bool header_resizing_ = false;
    int mouse_row_ = -1, mouse_col_ = -1;
};

}  // namespace kyv
