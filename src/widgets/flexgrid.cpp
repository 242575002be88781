/*
 * Implements FlexGrid, a QTableView whose cell text, notes and column looks live in the grid's own
 * row-major vectors, with row 0 and column 0 shown as the header sections. FlexGridModel presents
 * those vectors to Qt with every data index shifted by one, and FlexGridDelegate draws the
 * highlight and the cursor frame from the grid's own cursor and corner, because Qt's selection
 * model is switched off. Every change of the cursor or selection goes through select. Select runs
 * on_leaving_cell, ends editing, queues one repaint through cells_changed and flush, keeps Qt's
 * current index on the cursor through follow_cursor, and fires on_sel_change. Keys take the path
 * event, then keyPressEvent, then handle_key, then navigate; mouse input on data cells comes
 * through the view's handlers, and on the headers and the corner through eventFilter and
 * header_mouse. Sizes are stored in twips and turned into pixels by apply_sizes; applying_sizes_
 * keeps the sectionResized handler from writing them back.
 */
#include "widgets/flexgrid.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/twips.h"

namespace kyv {

// The Qt model over the grid's own cell store: data row r / column c is
// grid cell (r + 1, c + 1); the captions of row 0 and the labels of column 0
// are the header texts. Views are not told cell by cell about new text: the
// grid repaints once after a burst of writes (see cells_changed).
class FlexGridModel : public QAbstractTableModel {
  public:
    // The grid is the model's QObject parent, so the grid owns it; the grid must outlive every
    // call into g_.
    explicit FlexGridModel(FlexGrid* grid) : QAbstractTableModel(grid), g_(grid) {}

    int rowCount(const QModelIndex& parent) const override {
        // A table model has no children, so a valid parent has no rows. rows_ is 0 before the
        // first reshape, and the max keeps that at 0 rather than -1; with rows_ 1 (the fixed row
        // only) there are no data rows.
        return parent.isValid() ? 0 : std::max(0, g_->rows_ - 1);
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : std::max(0, g_->cols_ - 1);
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid()) return {};
        const int r = i.row() + 1, c = i.column() + 1;
        // Each style role is answered only when the column has it set; any other role falls
        // through to the note check, which only colours the text and gives the tool tip and the
        // description.
        if (role == Qt::DisplayRole) return g_->cells_[g_->index(r, c)];
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(g_->col_align_[c]);
        if (role == Qt::BackgroundRole && g_->col_back_[c].isValid()) return g_->col_back_[c];
        if (role == Qt::FontRole && g_->col_font_set_[c]) return g_->col_font_[c];
        const QString& note = g_->notes_[g_->index(r, c)];
        if (!note.isEmpty()) {
            if (role == Qt::ForegroundRole) return FlexGrid::note_color();
            if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) return note;
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        const bool horizontal = o == Qt::Horizontal;
        // Horizontal section s is grid cell (0, s + 1) and vertical section s is (s + 1, 0), so
        // the corner cell (0, 0) is never asked for here; in_grid turns away sections the view
        // asks for beyond the store.
        const int r = horizontal ? 0 : section + 1;
        const int c = horizontal ? section + 1 : 0;
        if (!g_->in_grid(r, c)) return {};
        if (role == Qt::DisplayRole) return g_->cells_[g_->index(r, c)];
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(g_->col_align_[c]);
        return {};
    }
    // Enabled only, neither selectable nor editable: the grid keeps its own selection and has no
    // editor.
    Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled; }

    // Public wrappers around the protected reset calls, so that reshape can bracket the swap of
    // the store.
    void begin_reset() { beginResetModel(); }
    void end_reset() { endResetModel(); }

  private:
    FlexGrid* g_;
};

// Draws the selection rectangle and the cursor cell from the grid's own
// selection: the selected cells highlighted, the cursor cell framed.
class FlexGridDelegate : public QStyledItemDelegate {
  public:
    explicit FlexGridDelegate(FlexGrid* grid) : QStyledItemDelegate(grid), g_(grid) {}

  protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        const int r = i.row() + 1, c = i.column() + 1;
        const bool cursor = r == g_->row_ && c == g_->col_;
        // Qt's own Selected and HasFocus flags are cleared and rebuilt from the grid: with cells
        // (1,1) to (2,2) selected and the cursor on (1,1), three cells are highlighted and (1,1)
        // alone is framed, and only while the grid has the focus.
        o->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (!cursor && g_->is_selected(r, c)) o->state |= QStyle::State_Selected;
        if (cursor && g_->hasFocus()) o->state |= QStyle::State_HasFocus;
    }

  private:
    FlexGrid* g_;
};

namespace {
// The width given to each column that reshape adds.
constexpr int kDefaultColTwips = 960;
}

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent) {
    model_ = new FlexGridModel(this);
    setModel(model_);
    setItemDelegate(new FlexGridDelegate(this));
    // With no Qt selection, the view never selects cells itself; the delegate draws the grid's
    // rectangle instead.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    // Without auto scroll, moving the cursor from code does not scroll; scroll_to_cell does that
    // when asked.
    setAutoScroll(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    // Per-item scrolling makes each scroll bar's value the index of the first data row or column
    // on screen, which top_row, left_col and their setters rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);

    // The inactive highlight colours are copied from the active ones, so the selection looks the
    // same when the window loses the focus.
    QPalette pal = palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    setPalette(pal);

    QHeaderView* h = horizontalHeader();
    QHeaderView* v = verticalHeader();
    h->setHighlightSections(false);
    v->setHighlightSections(false);
    h->setSectionResizeMode(QHeaderView::Interactive);
    // Rows cannot be dragged to another height; only set_row_height changes one.
    v->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum of 0 lets a column be set 0 twips wide.
    h->setMinimumSectionSize(0);
    v->setMinimumSectionSize(1);
    h->setStretchLastSection(false);
    h->viewport()->setMouseTracking(true);
    v->viewport()->setMouseTracking(true);
    // The filters send presses on the fixed row, the fixed column and the corner to eventFilter.
    h->viewport()->installEventFilter(this);
    v->viewport()->installEventFilter(this);
    if (auto* corner = findChild<QAbstractButton*>()) corner->installEventFilter(this);
    // A column the user drags wider or narrower has its new width stored back in twips. The
    // handler does nothing while the grid applies its own sizes, so those do not round-trip, and
    // nothing for a section beyond the current columns.
    connect(h, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (applying_sizes_ || section + 1 >= cols_) return;
        col_twips_[section + 1] = static_cast<int>(std::lround(px_to_twips(size)));
    });

    // The row height is the font's height plus 4 pixels, and the caption row starts at the same
    // height.
    row_twips_ = static_cast<int>(std::lround(px_to_twips(fontMetrics().height() + 4)));
    header_twips_ = row_twips_;
    // rows_ and cols_ start at 0, so this reshape always runs, giving the fixed row, the fixed
    // column and one data cell.
    reshape(2, 2);
}

FlexGrid::~FlexGrid() = default;

// ---------------------------------------------------------------- shape

void FlexGrid::set_rows(int count) {
    // A count below 1 becomes 1, so the fixed row always exists; set_cols does the same for the
    // fixed column.
    reshape(std::max(count, 1), cols_);
}
void FlexGrid::set_cols(int count) {
    reshape(rows_, std::max(count, 1));
}

void FlexGrid::reshape(int rows, int cols) {
    // An unchanged shape keeps the cells, the notes and the cursor.
    if (rows == rows_ && cols == cols_) return;
    editing_ = false;
    // The top-left block common to both shapes moves into the new store, and the rest is dropped.
    // For example, 3×4 to 2×5 keeps rows 0–1 and columns 0–3, and leaves column 4 empty. The
    // source is read through index(), which uses the old cols_, so cols_ must change only after
    // the copy.
    std::vector<QString> cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    for (int r = 0; r < std::min(rows, rows_); ++r) {
        for (int c = 0; c < std::min(cols, cols_); ++c) {
            cells[static_cast<std::size_t>(r) * cols + c] = std::move(cells_[index(r, c)]);
        }
    }
    // The reset brackets the swap, so views never read the store while its size and rows_ or cols_
    // disagree.
    model_->begin_reset();
    cells_ = std::move(cells);
    // A reshape clears every note, including those of cells it keeps.
    notes_.assign(cells_.size(), QString());
    rows_ = rows;
    cols_ = cols;
    // resize keeps the settings of existing columns; new columns get the default width, left and
    // centred alignment, no colour and no font.
    col_twips_.resize(static_cast<std::size_t>(cols), kDefaultColTwips);
    col_align_.resize(static_cast<std::size_t>(cols), Qt::AlignLeft | Qt::AlignVCenter);
    col_back_.resize(static_cast<std::size_t>(cols));
    col_font_.resize(static_cast<std::size_t>(cols));
    col_font_set_.resize(static_cast<std::size_t>(cols), false);
    model_->end_reset();
    apply_sizes();
    // The cursor and the corner are clamped into the new shape; a cursor on row 5 lands on row 2
    // when the grid shrinks to 3 rows. Where nothing moves, select returns at once and no
    // on_sel_change fires.
    select(std::min(row_, rows - 1), std::min(col_, cols - 1), std::min(row_sel_, rows - 1),
           std::min(col_sel_, cols - 1));
    follow_cursor();  // the new model has no current cell yet
}

// Converts all stored twips to pixels: the default data row height, the caption row height, the
// label column (the vertical header's width) and each data column c, which is section c − 1.
void FlexGrid::apply_sizes() {
    applying_sizes_ = true;
    verticalHeader()->setDefaultSectionSize(twips_to_px(row_twips_));
    horizontalHeader()->setFixedHeight(twips_to_px(header_twips_));
    verticalHeader()->setFixedWidth(twips_to_px(col_twips_[0]));
    for (int c = 1; c < cols_; ++c) setColumnWidth(c - 1, twips_to_px(col_twips_[c]));
    applying_sizes_ = false;
}

// ---------------------------------------------------------------- text

void FlexGrid::put(int row, int col, const QString& text) {
    const std::size_t i = index(row, col);
    // The note goes only when the text changes; writing the same text keeps it. put never
    // repaints, so its callers call cells_changed once.
    if (cells_[i] != text) notes_[i].clear();
    cells_[i] = text;
}

void FlexGrid::set_text_matrix(int row, int col, const QString& text) {
    // A write outside the grid is ignored; the fixed cells can be written.
    if (!in_grid(row, col)) return;
    put(row, col, text);
    cells_changed();
}

void FlexGrid::set_cell_note(int row, int col, const QString& note) {
    // An unchanged note skips the repaint. Notes are only shown for data cells: headerData reads
    // none.
    if (!in_grid(row, col) || notes_[index(row, col)] == note) return;
    notes_[index(row, col)] = note;
    cells_changed();
}

QString FlexGrid::cell_note(int row, int col) const {
    return in_grid(row, col) ? notes_[index(row, col)] : QString();
}

void FlexGrid::set_text(const QString& text) {
    // With Single, only the cursor cell is written. With Repeat, every cell of the rectangle is
    // written, for example 6 cells for (1,1) to (2,3), followed by one repaint.
    if (fill_style_ == FillStyle::Single) {
        set_text_matrix(row_, col_, text);
        return;
    }
    for (int r = sel_top(); r <= sel_bottom(); ++r) {
        for (int c = sel_left(); c <= sel_right(); ++c) put(r, c, text);
    }
    cells_changed();
}

// For a 2×2 selection holding a, b over c, d the result is "a\tb\rc\td".
QString FlexGrid::clip() const {
    QString out;
    for (int r = sel_top(); r <= sel_bottom(); ++r) {
        if (r > sel_top()) out += u'\r';
        for (int c = sel_left(); c <= sel_right(); ++c) {
            if (c > sel_left()) out += u'\t';
            out += cells_[index(r, c)];
        }
    }
    return out;
}

// Lines and fields beyond the rectangle are dropped, and cells past the end of a short line keep
// their text. For a 2×2 selection, "x\ty\tz" writes x and y into the top row, drops z, and leaves
// the second row as it was.
void FlexGrid::set_clip(const QString& text) {
    const QStringList lines = text.split(u'\r');
    for (int i = 0; i < lines.size() && sel_top() + i <= sel_bottom(); ++i) {
        const QStringList fields = lines[i].split(u'\t');
        for (int j = 0; j < fields.size() && sel_left() + j <= sel_right(); ++j)
            put(sel_top() + i, sel_left() + j, fields[j]);
    }
    cells_changed();
}

void FlexGrid::cells_changed() {
    // While the grid is marked hidden nothing is posted, and set_visible(true) repaints instead.
    // flush_posted_ lets at most one repaint wait, so a hundred writes in a row cost one repaint
    // once control returns to the event loop.
    if (!visible_ || flush_posted_) return;
    flush_posted_ = true;
    QMetaObject::invokeMethod(
        this, [this] { flush(); }, Qt::QueuedConnection);
}

void FlexGrid::flush() {
    // The flag is cleared first, so a write after this posts a new repaint. The header viewports
    // are repainted as well, because the fixed row's and column's text is drawn there.
    flush_posted_ = false;
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

// ---------------------------------------------------------------- selection

void FlexGrid::leaving_cell() {
    // If the owner moves the cursor from inside on_leaving_cell, the select that follows comes
    // back here and returns at once.
    if (!on_leaving_cell || leaving_) return;
    leaving_ = true;
    on_leaving_cell();
    leaving_ = false;
}

void FlexGrid::select(int row, int col, int row_sel, int col_sel) {
    if (row == row_ && col == col_ && row_sel == row_sel_ && col_sel == col_sel_) return;
    if (row != row_ || col != col_) {
        // The owner is told while row_ and col_ still name the cell being left.
        leaving_cell();
        // If the owner itself already moved the cursor and the corner where this call was going,
        // there is nothing left to do.
        if (row == row_ && col == col_ && row_sel == row_sel_ && col_sel == col_sel_) return;
    }
    // Another cell: the user has moved to it, and edits it no more.
    if (row != row_ || col != col_) editing_ = false;
    // The checks above compare against the values as the callback left them, which may differ from
    // those at entry.
    row_ = row;
    col_ = col;
    row_sel_ = row_sel;
    col_sel_ = col_sel;
    cells_changed();
    // Repaint, current index and on_sel_change all follow the new values, the event last.
    follow_cursor();
    if (on_sel_change) on_sel_change();
}

// Row 0 is accepted, so the cursor can sit on the fixed row; the selection collapses to the new
// cursor cell.
bool FlexGrid::set_row(int row) {
    if (row < 0 || row >= rows_) return false;
    select(row, col_, row, col_);
    return true;
}

bool FlexGrid::set_col(int col) {
    if (col < 0 || col >= cols_) return false;
    select(row_, col, row_, col);
    return true;
}

// The cursor stays and only the corner's row moves, which extends or shrinks the rectangle.
bool FlexGrid::set_row_sel(int row) {
    if (row < 0 || row >= rows_) return false;
    select(row_, col_, row, col_sel_);
    return true;
}

bool FlexGrid::set_col_sel(int col) {
    if (col < 0 || col >= cols_) return false;
    select(row_, col_, row_sel_, col);
    return true;
}

bool FlexGrid::set_selection(int row, int col, int row_sel, int col_sel) {
    // Both corners are checked before anything changes, and a single select fires at most one
    // on_sel_change.
    if (!in_grid(row, col) || !in_grid(row_sel, col_sel)) return false;
    select(row, col, row_sel, col_sel);
    return true;
}

// ---------------------------------------------------------------- look

int FlexGrid::col_width(int col) const {
    // The stored twips, not a value read back from the view.
    return col >= 0 && col < cols_ ? col_twips_[col] : 0;
}

void FlexGrid::set_col_width(int col, int twips) {
    if (col < 0 || col >= cols_) return;
    twips = std::max(twips, 0);
    col_twips_[col] = twips;
    // The flag keeps the sectionResized handler from overwriting the stored value with a rounded
    // one. Column 0 is the vertical header, whose width is set directly.
    applying_sizes_ = true;
    if (col == 0) {
        verticalHeader()->setFixedWidth(twips_to_px(twips));
    } else {
        setColumnWidth(col - 1, twips_to_px(twips));
    }
    applying_sizes_ = false;
}

int FlexGrid::row_height(int row) const {
    if (row == 0) return header_twips_;
    if (row < 0 || row >= rows_) return 0;
    // Data rows are measured in pixels and converted back, so the answer can differ by rounding
    // from the twips that were set.
    return static_cast<int>(std::lround(px_to_twips(rowHeight(row - 1))));
}

void FlexGrid::set_row_height(int row, int twips) {
    if (row < 0 || row >= rows_) return;
    twips = std::max(twips, 0);
    if (row == 0) {
        header_twips_ = twips;
        horizontalHeader()->setFixedHeight(twips_to_px(twips));
    } else {
        // Only that row's section changes; row_twips_, the default for all rows, stays as it was.
        verticalHeader()->resizeSection(row - 1, twips_to_px(twips));
    }
}

Qt::Alignment FlexGrid::col_alignment(int col) const {
    return col >= 0 && col < cols_ ? col_align_[col] : Qt::Alignment();
}

void FlexGrid::set_col_alignment(int col, Qt::Alignment alignment) {
    if (col < 0 || col >= cols_) return;
    col_align_[col] = alignment;
    // Column 0's alignment also becomes the vertical header's default alignment, since column 0 is
    // drawn as that header.
    if (col == 0) verticalHeader()->setDefaultAlignment(alignment);
    cells_changed();
}

void FlexGrid::set_col_back_color(int col, const QColor& color) {
    if (col < 0 || col >= cols_) return;
    col_back_[col] = color;
    cells_changed();
}

QColor FlexGrid::col_back_color(int col) const {
    return col >= 0 && col < cols_ ? col_back_[col] : QColor();
}

void FlexGrid::set_col_font(int col, const QFont& font) {
    if (col < 0 || col >= cols_) return;
    col_font_[col] = font;
    // The flag tells a set font from a default-constructed one; col_font answers the widget's own
    // font for a column without one.
    col_font_set_[col] = true;
    cells_changed();
}

QFont FlexGrid::col_font(int col) const {
    return col >= 0 && col < cols_ && col_font_set_[col] ? col_font_[col] : font();
}

void FlexGrid::set_fixed_color(const QColor& color) {
    fixed_color_ = color;
    apply_style();
}

void FlexGrid::apply_style() {
    // An invalid colour removes the style sheet, so the headers take the platform's style again. A
    // valid colour gives the header sections and the corner button that fill, black text and grey
    // lines on their right and bottom edges.
    if (!fixed_color_.isValid()) {
        setStyleSheet({});
        return;
    }
    const QString fill = fixed_color_.name();
    setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: black;"
                       " border: none; border-right: 1px solid #7a7a7a;"
                       " border-bottom: 1px solid #7a7a7a; padding: 0px 2px; }"
                       "QTableCornerButton::section { background-color: %1; border: none;"
                       " border-right: 1px solid #7a7a7a; border-bottom: 1px solid #7a7a7a; }")
            .arg(fill));
}

// ---------------------------------------------------------------- scrolling

int FlexGrid::top_row() const {
    // Scroll bar value 0 is the first data row, grid row 1.
    return verticalScrollBar()->value() + 1;
}

bool FlexGrid::set_top_row(int row) {
    // The fixed row cannot be the top row. QScrollBar clamps the value to its range, so a row near
    // the end may scroll less far.
    if (row < 1 || row >= rows_) return false;
    verticalScrollBar()->setValue(row - 1);
    return true;
}

int FlexGrid::left_col() const {
    return horizontalScrollBar()->value() + 1;
}

bool FlexGrid::set_left_col(int col) {
    if (col < 1 || col >= cols_) return false;
    horizontalScrollBar()->setValue(col - 1);
    return true;
}

void FlexGrid::scroll_to_cell(int row, int col) {
    if (row < 1 || col < 1 || row >= rows_ || col >= cols_) return;
    // EnsureVisible scrolls only as far as needed.
    scrollTo(model_->index(row - 1, col - 1), QAbstractItemView::EnsureVisible);
}

int FlexGrid::visible_rows() const {
    const int h = std::max(1, verticalHeader()->defaultSectionSize());
    // Whole rows of the default height that fit in the viewport, never fewer than 1; a 200-pixel
    // viewport with 20-pixel rows gives 10.
    return std::max(1, viewport()->height() / h);
}

QRect FlexGrid::cell_rect(int row, int col) const {
    if (!in_grid(row, col)) return {};
    const QHeaderView* h = horizontalHeader();
    const QHeaderView* v = verticalHeader();
    int x, w, y, hgt;
    // The fixed column's cell spans the vertical header and the fixed row's cell the horizontal
    // header, both placed by the header's geometry in the grid widget. Data cells add the view's
    // position of the row or column to the viewport's offset.
    if (col == 0) {
        x = v->geometry().left();
        w = v->width();
    } else {
        x = viewport()->geometry().left() + columnViewportPosition(col - 1);
        w = columnWidth(col - 1);
    }
    if (row == 0) {
        y = h->geometry().top();
        hgt = h->height();
    } else {
        y = viewport()->geometry().top() + rowViewportPosition(row - 1);
        hgt = rowHeight(row - 1);
    }
    // A data row or column scrolled off the top or left has a negative viewport position, and the
    // cell gets an empty rectangle.
    if ((col > 0 && columnViewportPosition(col - 1) < 0) ||
        (row > 0 && rowViewportPosition(row - 1) < 0))
        return {};
    return QRect(x, y, w, hgt);
}

// ---------------------------------------------------------------- shown / hidden

void FlexGrid::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // Hiding only sets the flag and posts one zero-time check. If set_visible(true) comes before
    // the check runs, the widget is never hidden on screen and does not flicker.
    if (!visible) {
        // Code is about to redraw the grid: nothing is repainted until it is
        // shown again, which normally happens before the event loop runs.
        // Should it stay hidden past this handler, it really goes.
        if (!hide_check_posted_) {
            hide_check_posted_ = true;
            QTimer::singleShot(0, this, [this] {
                hide_check_posted_ = false;
                // The check hides only a grid that is still marked hidden and not yet hidden.
                if (!visible_ && !isHidden()) hide();
            });
        }
        return;
    }
    if (isHidden()) show();
    // Paints what was written while the grid was marked hidden, when cells_changed posted nothing.
    flush();
}

// ---------------------------------------------------------------- keyboard

bool FlexGrid::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Tab is taken here before QTableView::event, which would otherwise use it itself.
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            if (tab_keys_ && !(k->modifiers() & Qt::ControlModifier)) {
                // With tab_keys on, Tab and Shift+Tab go through the grid's key handling to the
                // owner; Ctrl+Tab falls to the focus move below.
                keyPressEvent(k);
            } else {
                // The focus leaves the grid to the window's next (Shift:
                // previous) control, as from any other control.
                const bool back =
                    k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
                focusNextPrevChild(!back);
                k->accept();
            }
            return true;
        }
    }
    return QTableView::event(e);
}

void FlexGrid::keyPressEvent(QKeyEvent* e) {
    // Escape with a modifier is not passed on to the window; it reaches the owner's key events.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && !escape_key_) {
        // Escape belongs to the window (its cancel button or close box).
        e->ignore();
        return;
    }
    e->accept();
    handle_key(*e);
    // Runs after every key the grid accepts, even one the owner swallowed.
    if (on_key_done) on_key_done();
}

void FlexGrid::handle_key(const QKeyEvent& e) {
    // Backtab becomes Tab, so on_key_down sees Shift+Tab as Tab with Shift. on_key_down gets the
    // key by reference; a key set to 0 skips F2, Escape and navigate.
    int key = e.key() == Qt::Key_Backtab ? static_cast<int>(Qt::Key_Tab) : e.key();
    const Qt::KeyboardModifiers mods = e.modifiers();
    if (on_key_down) on_key_down(key, mods);
    if (key == Qt::Key_F2 && mods == Qt::NoModifier) editing_ = true;
    if (key == Qt::Key_Escape) editing_ = false;
    if (key != 0) navigate(key, mods);
    // The typed character comes from the event's own text, so on_key_press fires even when
    // on_key_down set the key to 0.
    const QString typed = e.text();
    if (typed.isEmpty()) return;
    int ascii = typed.at(0).unicode();
    // Control characters 1 to 26 (Ctrl+letter, Backspace 8, Enter 13) and Escape 27 pass. Tab 9,
    // Delete 127 and the other codes below 32 raise no on_key_press. Ctrl+C gives 3.
    const bool control = ascii == 8 || ascii == 13 || ascii == 27 || (ascii >= 1 && ascii <= 26);
    if (ascii == 9 || ascii == 127 || (ascii < 32 && !control)) return;
    if (on_key_press) on_key_press(ascii);
}

void FlexGrid::navigate(int key, Qt::KeyboardModifiers mods) {
    // Without at least one data cell there is nowhere to move.
    if (rows_ < 2 || cols_ < 2) return;
    const bool extend = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    // With Shift the corner moves and the cursor stays; otherwise the cursor moves and the
    // selection collapses onto it.
    int r = extend ? row_sel_ : row_;
    int c = extend ? col_sel_ : col_;
    const int last_row = rows_ - 1, last_col = cols_ - 1;
    switch (key) {
        case Qt::Key_Up:
            --r;
            break;
        case Qt::Key_Down:
            ++r;
            break;
        case Qt::Key_Left:
            --c;
            break;
        case Qt::Key_Right:
            ++c;
            break;
        case Qt::Key_PageUp:
            r -= visible_rows();
            break;
        case Qt::Key_PageDown:
            r += visible_rows();
            break;
        case Qt::Key_Home:
            c = 1;
            if (ctrl) r = 1;
            break;
        case Qt::Key_End:
            c = last_col;
            if (ctrl) r = last_row;
            break;
        default:
            return;
    }
    // The clamp keeps every key move on data cells. Up from row 1 stays on row 1, and select then
    // returns without an event.
    r = std::clamp(r, 1, last_row);
    c = std::clamp(c, 1, last_col);
    if (extend) {
        select(row_, col_, r, c);
    } else {
        select(r, c, r, c);
    }
    // The moved corner or cursor is brought on screen; a key not handled above returns before this
    // and scrolls nothing.
    scroll_to_cell(r, c);
}

void FlexGrid::focusInEvent(QFocusEvent* e) {
    // The cursor cell first: the view would make its first cell current. It
    // becomes current without a word of its own: Qt tells assistive
    // technology that the grid has the focus, with this cell as its current
    // one, and one move of the focus is heard once, not as a cell and then
    // as the grid.
    {
        const QSignalBlocker quiet(selectionModel());
        follow_cursor();
    }
    // Not the view's own handler: it would make its first cell current when
    // the grid is told of the focus before its window is active (a dialog
    // does so as it shows), and name that cell, not the cursor cell, to
    // assistive technology.
    QAbstractScrollArea::focusInEvent(e);
    // Repaints the cursor frame, which the delegate draws only while the grid has the focus.
    viewport()->update();
}

void FlexGrid::focusOutEvent(QFocusEvent* e) {
    QTableView::focusOutEvent(e);
    // With the focus gone, follow_cursor clears the current index, and the repaint removes the
    // frame.
    follow_cursor();
    viewport()->update();
}

// ---------------------------------------------------------------- accessibility

// Assistive technology follows the view's current cell (it says the cell
// has the focus, and hears of each new one): the cursor cell while the grid
// has the focus, none while another control has it.
void FlexGrid::follow_cursor() {
    QItemSelectionModel* sm = selectionModel();
    if (!sm) return;
    const QModelIndex cell =
        hasFocus() && row_ > 0 && col_ > 0 ? model_->index(row_ - 1, col_ - 1) : QModelIndex();
    // An unchanged current index is not set again, so assistive technology hears nothing twice.
    if (sm->currentIndex() == cell) return;
    if (cell.isValid()) {
        // NoUpdate moves the current index without selecting anything in Qt's selection model.
        sm->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    } else {
        sm->clearCurrentIndex();
    }
}

// Assistive technology tells a cell in sight by its place on the screen: a
// grid out of sight (on a hidden page) has no cell in sight either. Nothing
// is drawn then, so no drawing needs the place.
QRect FlexGrid::visualRect(const QModelIndex& index) const {
    if (!isVisible()) return {};
    return QTableView::visualRect(index);
}

// ---------------------------------------------------------------- mouse

QPoint FlexGrid::to_grid(QWidget* from, QPointF pos) const {
    // mapTo works only when from lies inside the grid; the const_cast is needed because mapTo
    // takes a non-const widget.
    return from->mapTo(const_cast<FlexGrid*>(this), pos.toPoint());
}

std::pair<int, int> FlexGrid::data_cell_at(QPoint p) const {
    const QRect area = viewport()->rect();
    // The point is clamped into the viewport, so a drag beyond the edges picks edge cells.
    const int x = std::clamp(p.x(), 0, std::max(0, area.width() - 1));
    const int y = std::clamp(p.y(), 0, std::max(0, area.height() - 1));
    int r = rowAt(y);
    int c = columnAt(x);
    // rowAt gives −1 only in the empty space past the last row, which maps to the last data row.
    // With rows_ 10, r becomes 8, which is grid row 9.
    if (r < 0) r = rows_ - 2;  // below the last row
    if (c < 0) c = cols_ - 2;  // right of the last column
    return {r + 1, c + 1};
}

void FlexGrid::press_at(int row, int col, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    // A right click neither ends editing nor runs on_leaving_cell.
    if (button != Qt::LeftButton) return;  // other buttons leave the selection alone
    // A click, also on the cell being edited, ends its editing: the owner
    // takes what was typed, and the next character starts its text anew.
    leaving_cell();
    editing_ = false;
    // Shift+click keeps the cursor and moves the corner.
    if (mods & Qt::ShiftModifier) {
        select(row_, col_, row, col);
    } else {
        select(row, col, row, col);
    }
}

void FlexGrid::drag_to(int row, int col) {
    // Drags onto the fixed row or column are ignored.
    if (row < 1 || col < 1) return;
    select(row_, col_, row, col);
}

void FlexGrid::mousePressEvent(QMouseEvent* e) {
    // QTableView's own handler is not called, so Qt never moves its selection or current cell. A
    // press on empty space past the cells records −1 and moves nothing, yet still starts a drag
    // and raises on_mouse_down.
    e->accept();
    const QPoint p = e->position().toPoint();
    const int r = rowAt(p.y()), c = columnAt(p.x());
    mouse_row_ = r < 0 ? -1 : r + 1;
    mouse_col_ = c < 0 ? -1 : c + 1;
    if (r >= 0 && c >= 0) press_at(r + 1, c + 1, e->button(), e->modifiers());
    if (e->button() == Qt::LeftButton) dragging_ = true;
    if (on_mouse_down)
        on_mouse_down(e->button(), e->modifiers(), to_grid(viewport(), e->position()));
}

void FlexGrid::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    const QPoint p = e->position().toPoint();
    const int r = rowAt(p.y()), c = columnAt(p.x());
    mouse_row_ = r < 0 ? -1 : r + 1;
    mouse_col_ = c < 0 ? -1 : c + 1;
    if (dragging_ && (e->buttons() & Qt::LeftButton)) {
        // Past the top or bottom edge the grid scrolls a row at a time.
        if (p.y() < 0 && top_row() > 1) set_top_row(top_row() - 1);
        if (p.y() >= viewport()->height())
            verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
        const auto [row, col] = data_cell_at(p);
        drag_to(row, col);
    }
    if (on_mouse_move)
        on_mouse_move(e->buttons(), e->modifiers(), to_grid(viewport(), e->position()));
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    // The drag ends even on the release that follows a double click.
    dragging_ = false;
    if (release_after_dbl_click_) {
        release_after_dbl_click_ = false;
        return;
    }
    if (on_click) on_click();
}

// The second press of a double click comes as this event alone: it raises
// DblClick, and its release no Click.
void FlexGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton) return;
    // The second press does not go through press_at, so the cursor stays where the first press put
    // it.
    release_after_dbl_click_ = true;
    if (on_dbl_click) on_dbl_click();
}

// Presses in the fixed row select whole columns, in the fixed column whole
// rows, in the corner the whole grid; the events reach the owner as for data
// cells. Presses on a column border are left to the header, which resizes
// the column.
bool FlexGrid::eventFilter(QObject* watched, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    const bool horizontal = w == horizontalHeader()->viewport();
    const bool vertical = w == verticalHeader()->viewport();
    // The header viewports are told apart by pointer, and any other button the filter sees is the
    // corner button.
    const bool corner = !horizontal && !vertical && qobject_cast<QAbstractButton*>(w);
    if (!horizontal && !vertical && !corner) return false;
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            break;
        default:
            // Events other than mouse events go on to the watched widget.
            return false;
    }
    auto* m = static_cast<QMouseEvent*>(e);
    if (corner) {
        if (e->type() == QEvent::MouseButtonPress) {
            mouse_row_ = 0;
            mouse_col_ = 0;
            // A left press in the corner selects every data cell, with the cursor on (1,1). All
            // four mouse event types are taken here, so the corner button never acts on them
            // itself.
            if (m->button() == Qt::LeftButton && rows_ > 1 && cols_ > 1)
                select(1, 1, rows_ - 1, cols_ - 1);
            if (on_mouse_down)
                on_mouse_down(m->button(), m->modifiers(), to_grid(w, m->position()));
        } else if (e->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
            if (release_after_dbl_click_) {
                release_after_dbl_click_ = false;
            } else if (on_click) {
                on_click();
            }
        } else if (e->type() == QEvent::MouseButtonDblClick && m->button() == Qt::LeftButton) {
            release_after_dbl_click_ = true;
            if (on_dbl_click) on_dbl_click();
        }
        return true;
    }
    return header_mouse(w, m, horizontal);
}

bool FlexGrid::header_mouse(QWidget* viewport_widget, QMouseEvent* m, bool horizontal) {
    QHeaderView* header = horizontal ? horizontalHeader() : verticalHeader();
    const QPoint p = m->position().toPoint();
    const int along = horizontal ? p.x() : p.y();
    // logicalIndexAt gives −1 past the last section.
    const int section = header->logicalIndexAt(along);

    auto on_border = [&] {
        // Only columns can be resized, so only the horizontal header has borders. A point within
        // the grip margin plus one pixel of a section's end, or of its start for any section after
        // the first, counts as a border.
        if (!horizontal || section < 0) return false;
        const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header) + 1;
        const int start = header->sectionViewportPosition(section);
        const int end = start + header->sectionSize(section);
        return std::abs(along - end) <= margin ||
               (section > 0 && std::abs(along - start) <= margin);
    };

    // The fixed row reports row 0, and the fixed column reports column 0.
    mouse_row_ = horizontal ? 0 : (section < 0 ? -1 : section + 1);
    mouse_col_ = horizontal ? (section < 0 ? -1 : section + 1) : 0;
    const QPoint pos = to_grid(viewport_widget, m->position());

    switch (m->type()) {
        case QEvent::MouseButtonPress:
            if (m->button() == Qt::LeftButton && on_border()) {
                header_resizing_ = true;
                // Giving the press to the header lets it start the resize; header_resizing_ then
                // sends its moves and its release there too.
                return false;
            }
            if (m->button() == Qt::LeftButton && section >= 0 && rows_ > 1 && cols_ > 1) {
                editing_ = false;
                if (horizontal) {
                    // For rows_ 5, a press on horizontal section 2 calls select(1, 3, 4, 3),
                    // selecting column 3 with the cursor at its top. A row header press does the
                    // same across a row.
                    select(1, section + 1, rows_ - 1, section + 1);
                } else {
                    select(section + 1, 1, section + 1, cols_ - 1);
                }
                dragging_ = true;
            }
            if (on_mouse_down) on_mouse_down(m->button(), m->modifiers(), pos);
            return true;
        case QEvent::MouseMove:
            if (header_resizing_) return false;
            // The drag keeps the cursor and moves the corner to the far end of the hovered column
            // or row. dragging_ is shared, so a drag begun on data cells also follows the header.
            if (dragging_ && (m->buttons() & Qt::LeftButton) && section >= 0) {
                if (horizontal) {
                    select(row_, col_, rows_ - 1, section + 1);
                } else {
                    select(row_, col_, section + 1, cols_ - 1);
                }
            }
            if (on_mouse_move) on_mouse_move(m->buttons(), m->modifiers(), pos);
            // Hovering is left to the header so that it shows the resize pointer.
            return m->buttons() != Qt::NoButton;
        case QEvent::MouseButtonRelease:
            if (header_resizing_) {
                header_resizing_ = false;
                return false;
            }
            // Releases of other buttons are taken without effect.
            if (m->button() != Qt::LeftButton) return true;
            dragging_ = false;
            if (release_after_dbl_click_) {
                release_after_dbl_click_ = false;
            } else if (on_click) {
                on_click();
            }
            return true;
        case QEvent::MouseButtonDblClick:
            // A double click on a border goes to the header, as its press did.
            if (on_border()) return false;
            if (m->button() != Qt::LeftButton) return true;
            release_after_dbl_click_ = true;
            if (on_dbl_click) on_dbl_click();
            return true;
        default:
            return false;
    }
}

}  // namespace kyv
