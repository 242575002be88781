/*
 * Tests FlexGrid, a grid whose cursor cell (row, col) and selection corner (row_sel, col_sel) set
 * a rectangle of cells. The tests check that rectangle against clip text, fill styles, shape
 * changes, twip sizes, scrolling, visibility and input from Qt events. FlexGridTest builds a 6 x 4
 * grid filled with "r,c" and counts on_sel_change calls. FlexGridInput shows that grid, sends it
 * synthetic key and mouse events and logs each handler together with the selection at that moment.
 * FlexGridFocus places a grid between two line edits to see where Tab moves the focus.
 */
#include "widgets/flexgrid.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "platform/twips.h"
#include "support/qt_printers.h"

namespace kyv {
namespace {

// A 6 x 4 grid (5 data rows, 3 data columns) whose cells read "r,c".
class FlexGridTest : public ::testing::Test {
  protected:
    // Every cell is filled, including the fixed row 0 and column 0, so any text read back shows
    // the cell it came from. The handler is attached last, so nothing done here is counted.
    void SetUp() override {
        grid.set_rows(6);
        grid.set_cols(4);
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 4; ++c)
                grid.set_text_matrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
        }
        grid.on_sel_change = [this] { ++sel_changes; };
    }
    // The order matters: set_row and set_col collapse the selection onto the cursor, so the corner
    // has to be set after them.
    void select(int row, int col, int row_sel, int col_sel) {
        ASSERT_TRUE(grid.set_row(row));
        ASSERT_TRUE(grid.set_col(col));
        ASSERT_TRUE(grid.set_row_sel(row_sel));
        ASSERT_TRUE(grid.set_col_sel(col_sel));
    }
    // Formats "row,col-row_sel,col_sel". For example, a cursor at (3,2) with its corner at (1,3)
    // gives "3,2-1,3".
    QString sel() const {
        return QStringLiteral("%1,%2-%3,%4")
            .arg(grid.row())
            .arg(grid.col())
            .arg(grid.row_sel())
            .arg(grid.col_sel());
    }

    FlexGrid grid;
    int sel_changes = 0;
};

// clip() always walks the rectangle from its top-left cell, whichever way it was drawn. The case
// (4,3) to (2,1) yields rows 2..4 by columns 1..3.
TEST_F(FlexGridTest, SelectionAndClipCases) {
    struct Case {
        int row, col, row_sel, col_sel;
        const char* clip;  // TAB between cells, CR between lines
    } cases[] = {
        {2, 2, 2, 2, "2,2"},
        {1, 1, 2, 3, "1,1\t1,2\t1,3\r2,1\t2,2\t2,3"},
        {4, 3, 2, 1, "2,1\t2,2\t2,3\r3,1\t3,2\t3,3\r4,1\t4,2\t4,3"},  // drawn upwards and leftwards
        {5, 1, 5, 3, "5,1\t5,2\t5,3"},
        {1, 2, 5, 2, "1,2\r2,2\r3,2\r4,2\r5,2"},
        {0, 1, 0, 3, "0,1\t0,2\t0,3"},  // the caption row can be selected from code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        select(c.row, c.col, c.row_sel, c.col_sel);
        EXPECT_EQ(grid.row(), c.row);
        EXPECT_EQ(grid.col(), c.col);
        EXPECT_EQ(grid.row_sel(), c.row_sel);
        EXPECT_EQ(grid.col_sel(), c.col_sel);
        EXPECT_EQ(grid.clip(), QString::fromLatin1(c.clip));
    }
}

// set_row(3) keeps column 1 and moves the corner onto the new cursor, giving 3,1-3,1. set_col(2)
// keeps row 1 in the same way.
TEST_F(FlexGridTest, SettingRowOrColCollapsesTheSelection) {
    select(1, 1, 4, 3);
    ASSERT_TRUE(grid.set_row(3));
    EXPECT_EQ(sel(), QStringLiteral("3,1-3,1"));
    select(1, 1, 4, 3);
    ASSERT_TRUE(grid.set_col(2));
    EXPECT_EQ(sel(), QStringLiteral("1,2-1,2"));
}

// Each refused setter returns false and leaves 2,2-3,3 as it was. A read outside the grid gives an
// empty QString.
TEST_F(FlexGridTest, ValuesOutsideTheGridAreRefused) {
    select(2, 2, 3, 3);
    EXPECT_FALSE(grid.set_row(6));
    EXPECT_FALSE(grid.set_row(-1));
    EXPECT_FALSE(grid.set_col(4));
    EXPECT_FALSE(grid.set_row_sel(6));
    EXPECT_FALSE(grid.set_col_sel(9));
    EXPECT_EQ(sel(), QStringLiteral("2,2-3,3"));
    EXPECT_EQ(grid.text_matrix(9, 9), QString());
    grid.set_text_matrix(9, 9, QStringLiteral("x"));  // ignored
}

// SelChange is counted only when the cursor or the corner actually moves. From 1,1-1,1:
// set_row_sel(3) gives 1,1-3,1 (1), set_col_sel(2) gives 1,1-3,2 (2), a repeated set_row_sel(3)
// gives nothing, and set_row(1) collapses the selection to 1,1-1,1 (3).
TEST_F(FlexGridTest, SelChangeFiresOnCodeMovesThatChangeTheSelection) {
    select(1, 1, 1, 1);
    sel_changes = 0;
    ASSERT_TRUE(grid.set_row(1));  // already the cursor and the whole selection
    EXPECT_EQ(sel_changes, 0);
    ASSERT_TRUE(grid.set_row_sel(3));
    ASSERT_TRUE(grid.set_col_sel(2));
    EXPECT_EQ(sel_changes, 2);
    ASSERT_TRUE(grid.set_row_sel(3));
    EXPECT_EQ(sel_changes, 2);
    ASSERT_TRUE(grid.set_row(1));  // the same row, but the selection collapses
    EXPECT_EQ(sel_changes, 3);
}

// Code that moves the cursor and the selection together sets all four
// values in one call, which raises at most one SelChange.
TEST_F(FlexGridTest, SetSelectionRaisesOneSelChange) {
    // The cases run in order on one grid and are never reset. Each case starts where the last one
    // ended, so the refused calls keep the "0,0-5,3" left by the fifth case.
    struct Case {
        int row, col, row_sel, col_sel;
        bool accepted;
        int changes;
        const char* after;
    } cases[] = {
        {1, 1, 4, 3, true, 1, "1,1-4,3"},  {1, 1, 4, 3, true, 0, "1,1-4,3"},  // nothing changed
        {5, 3, 2, 1, true, 1, "5,3-2,1"},  {2, 2, 2, 2, true, 1, "2,2-2,2"},
        {0, 0, 5, 3, true, 1, "0,0-5,3"},   // the fixed cells from code
        {1, 1, 6, 3, false, 0, "0,0-5,3"},  // a row outside: nothing changes
        {1, 4, 1, 1, false, 0, "0,0-5,3"}, {-1, 1, 1, 1, false, 0, "0,0-5,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        // Only the counter is reset. The selection carries over from the previous case.
        sel_changes = 0;
        EXPECT_EQ(grid.set_selection(c.row, c.col, c.row_sel, c.col_sel), c.accepted);
        EXPECT_EQ(sel_changes, c.changes);
        EXPECT_EQ(sel(), QString::fromLatin1(c.after));
    }
}

// Single writes only the cursor cell (4,3), not the top-left corner (2,2). Repeat writes all 3 x 2
// cells of rows 2..4 and columns 2..3 and leaves the neighbours alone. text() then reads the
// cursor cell.
TEST_F(FlexGridTest, RepeatFillWritesEverySelectedCell) {
    select(4, 3, 2, 2);
    grid.set_fill_style(FillStyle::Single);
    grid.set_text(QStringLiteral("one"));
    EXPECT_EQ(grid.text_matrix(4, 3), QStringLiteral("one"));
    EXPECT_EQ(grid.text_matrix(2, 2), QStringLiteral("2,2"));

    grid.set_fill_style(FillStyle::Repeat);
    grid.set_text(QStringLiteral("all"));
    for (int r = 2; r <= 4; ++r) {
        for (int c = 2; c <= 3; ++c) EXPECT_EQ(grid.text_matrix(r, c), QStringLiteral("all"));
    }
    EXPECT_EQ(grid.text_matrix(1, 2), QStringLiteral("1,2"));
    EXPECT_EQ(grid.text_matrix(2, 1), QStringLiteral("2,1"));
    EXPECT_EQ(grid.text(), QStringLiteral("all"));
}

TEST_F(FlexGridTest, SetClipFillsFromTheTopLeftAndDropsTheRest) {
    struct Case {
        int row, col, row_sel, col_sel;
        const char* text;
        const char* expected;  // the whole data area afterwards, rows by CR
    } cases[] = {
        // Fits exactly.
        {1, 1, 2, 2, "a\tb\rc\td",
         "a\tb\t1,3\rc\td\t2,3\r3,1\t3,2\t3,3\r4,1\t4,2\t4,3\r5,1\t5,2\t5,3"},
        // More lines and fields than the selection: the surplus is dropped.
        {4, 2, 5, 3, "a\tb\tc\rd\te\tf\rg\th",
         "1,1\t1,2\t1,3\r2,1\t2,2\t2,3\r3,1\t3,2\t3,3\r4,1\ta\tb\r5,1\td\te"},
        // Fewer fields than the selection: the cells beyond keep their text.
        {1, 1, 2, 3, "a\rb\tc",
         "a\t1,2\t1,3\rb\tc\t2,3\r3,1\t3,2\t3,3\r4,1\t4,2\t4,3\r5,1\t5,2\t5,3"},
        // An upward selection fills from its top left cell too.
        {3, 3, 2, 2, "a\tb\rc\td",
         "1,1\t1,2\t1,3\r2,1\ta\tb\r3,1\tc\td\r4,1\t4,2\t4,3\r5,1\t5,2\t5,3"},
        // A trailing CR is one more (empty) line.
        {1, 1, 2, 1, "a\r", "a\t1,2\t1,3\r\t2,2\t2,3\r3,1\t3,2\t3,3\r4,1\t4,2\t4,3\r5,1\t5,2\t5,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // set_clip overwrites cells, so the "r,c" texts are restored before each case. This also
        // attaches the handler again.
        SetUp();
        select(c.row, c.col, c.row_sel, c.col_sel);
        grid.set_clip(QString::fromLatin1(c.text));
        // Selecting the whole data area, rows 1..5 by columns 1..3, lets clip() read back every
        // data cell at once.
        select(1, 1, 5, 3);
        EXPECT_EQ(grid.clip(), QString::fromLatin1(c.expected));
    }
}

TEST_F(FlexGridTest, ClipRoundTrip) {
    // The copy (rows 2..3) and the target (rows 4..5) are both 2 x 3, so the pasted text fills the
    // target exactly and reads back unchanged.
    select(2, 1, 3, 3);
    const QString text = grid.clip();
    select(4, 1, 5, 3);
    grid.set_clip(text);
    EXPECT_EQ(grid.clip(), text);
}

// Shrinking to 4 x 3 clamps the cursor from (5,3) to (3,2), the new last row and column. Cells
// that survive keep their text, and row 6, added by growing to 7 rows, starts empty.
TEST_F(FlexGridTest, ShapeChangesKeepTextAndClampTheCursor) {
    select(5, 3, 5, 3);
    grid.set_rows(4);
    grid.set_cols(3);
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.cols(), 3);
    EXPECT_EQ(sel(), QStringLiteral("3,2-3,2"));
    EXPECT_EQ(grid.text_matrix(3, 2), QStringLiteral("3,2"));
    grid.set_rows(7);
    EXPECT_EQ(grid.text_matrix(6, 1), QString());
    EXPECT_EQ(grid.text_matrix(2, 1), QStringLiteral("2,1"));
}

// Widths and heights are set in twips. The Qt model is shifted by one each way, because grid row 0
// and column 0 are its headers. Grid column 2 is therefore view column 1, column 0's width is the
// vertical header's width, and model index (0,2) is grid cell (1,3).
TEST_F(FlexGridTest, WidthsHeightsAndAlignment) {
    grid.set_col_width(2, 1500);
    grid.set_col_width(0, 250);
    grid.set_row_height(0, 500);
    EXPECT_EQ(grid.col_width(2), 1500);
    EXPECT_EQ(grid.col_width(0), 250);
    EXPECT_EQ(grid.row_height(0), 500);
    EXPECT_EQ(grid.columnWidth(1), twips_to_px(1500));
    EXPECT_EQ(grid.verticalHeader()->width(), twips_to_px(250));
    EXPECT_EQ(grid.horizontalHeader()->height(), twips_to_px(500));
    grid.set_col_alignment(3, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(grid.col_alignment(3), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(
        grid.model()->data(grid.model()->index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(),
        Qt::AlignRight | Qt::AlignVCenter);
    // The caption row and label column are the headers.
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("0,2"));
    EXPECT_EQ(grid.model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("2,0"));
    EXPECT_EQ(grid.model()->data(grid.model()->index(1, 1)).toString(), QStringLiteral("2,2"));
}

// top_row starts at 1, the first row that is not fixed. set_top_row(0) is refused because row 0 is
// the fixed caption row.
TEST_F(FlexGridTest, TopRowScrolls) {
    grid.set_rows(101);
    grid.resize(300, 200);
    grid.show();
    EXPECT_EQ(grid.top_row(), 1);
    EXPECT_TRUE(grid.set_top_row(40));
    EXPECT_EQ(grid.top_row(), 40);
    EXPECT_FALSE(grid.set_top_row(0));
    EXPECT_TRUE(grid.set_left_col(1));
    EXPECT_EQ(grid.left_col(), 1);
}

// Moves by code leave the view alone; scroll_to_cell brings a cell on screen
// with as little scrolling as needed.
TEST_F(FlexGridTest, ScrollToCellBringsACellOnScreen) {
    grid.set_rows(101);
    grid.resize(300, 200);
    grid.show();
    // cell_rect and the viewport geometry are both in grid coordinates, so their bottoms can be
    // compared directly. A row counts only if it is not scrolled above top_row and has a non-empty
    // rectangle.
    auto on_screen = [&](int row) {
        const QRect cell = grid.cell_rect(row, 1);
        return row >= grid.top_row() && !cell.isEmpty() &&
               cell.bottom() <= grid.viewport()->geometry().bottom();
    };
    ASSERT_TRUE(grid.set_selection(80, 1, 80, 1));
    EXPECT_EQ(grid.top_row(), 1);  // the selection alone does not scroll
    sel_changes = 0;
    grid.scroll_to_cell(80, 1);
    EXPECT_TRUE(on_screen(80));
    // With as little scrolling as needed, row 80 ends at the bottom edge rather than the top, so
    // top_row stays below 80. Scrolling leaves the selection alone, so SelChange stays at 0.
    EXPECT_GT(grid.top_row(), 60);  // it lies at the bottom of the view
    EXPECT_EQ(sel_changes, 0);
    const int top = grid.top_row();
    grid.scroll_to_cell(top + 1, 2);  // on screen already
    EXPECT_EQ(grid.top_row(), top);
    // A row above the view is scrolled to the top exactly, so top_row becomes 3.
    grid.scroll_to_cell(3, 1);
    EXPECT_EQ(grid.top_row(), 3);
    // Row 0 is fixed and row 200 lies beyond the 101 rows, so neither call scrolls and top_row
    // stays 3.
    grid.scroll_to_cell(0, 1);  // the fixed row: nothing
    grid.scroll_to_cell(200, 1);
    EXPECT_EQ(grid.top_row(), 3);
}

// visible() reports the flag at once. Hiding takes effect on screen only once the event loop runs,
// while showing again takes effect immediately.
TEST_F(FlexGridTest, HiddenWhileRedrawingAndShownAgain) {
    grid.show();
    grid.set_visible(false);
    EXPECT_FALSE(grid.visible());
    grid.set_text_matrix(1, 1, QStringLiteral("new"));
    grid.set_visible(true);
    // The flag was set back before pending events ran, so the grid is still expected on screen
    // afterwards.
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid.visible());
    EXPECT_TRUE(grid.isVisible());
    // Left hidden past the handler, the grid goes from the screen.
    grid.set_visible(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid.isVisible());
    grid.set_visible(true);
    EXPECT_TRUE(grid.isVisible());
}

// ---- user input

class FlexGridInput : public FlexGridTest {
  protected:
    // The grid is sized and shown so that cell_rect gives real rectangles to aim the mouse at.
    // Handlers receive the key by reference, and setting it to 0 swallows the key.
    void SetUp() override {
        FlexGridTest::SetUp();
        grid.resize(400, 300);
        grid.show();
        grid.on_key_down = [this](int& key, Qt::KeyboardModifiers) {
            log << QStringLiteral("down:%1").arg(key);
            if (swallow_down) key = 0;
        };
        grid.on_key_press = [this](int& ascii) { log << QStringLiteral("press:%1").arg(ascii); };
        grid.on_mouse_down = [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
            log << QStringLiteral("mousedown:%1:%2").arg(int(b)).arg(sel());
        };
        grid.on_mouse_move = [this](Qt::MouseButtons b, Qt::KeyboardModifiers, QPoint) {
            log << QStringLiteral("move:%1:%2").arg(int(b)).arg(sel());
        };
        grid.on_click = [this] { log << QStringLiteral("click"); };
        grid.on_dbl_click = [this] { log << QStringLiteral("dblclick"); };
    }
    // sendEvent delivers the key to the grid synchronously and does not need the focus.
    void key(int k, const QString& text = {}, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, m, text);
        QApplication::sendEvent(&grid, &e);
    }
    QPoint centre(int row, int col) {
        // Mouse events go to the viewport, so the centre is mapped from grid coordinates into
        // viewport coordinates.
        return grid.viewport()->mapFrom(&grid, grid.cell_rect(row, col).center());
    }
    void mouse(QEvent::Type type, QWidget* target, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // button is the button that changed, and buttons is the set still held once the event
        // applies; a release passes NoButton.
        QMouseEvent e(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, buttons, m);
        QApplication::sendEvent(target, &e);
    }

    QStringList log;
    bool swallow_down = false;
};

// "press:97" is the character code of the event text "a". For Return, the second log entry is
// "press:13".
TEST_F(FlexGridInput, KeyDownThenKeyPress) {
    select(2, 2, 2, 2);
    key(Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(log,
              QStringList({QStringLiteral("down:%1").arg(Qt::Key_A), QStringLiteral("press:97")}));
    log.clear();
    key(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(log.value(1), QStringLiteral("press:13"));
    log.clear();
    // Keys without a character raise no KeyPress.
    key(Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(log, QStringList({QStringLiteral("down:%1").arg(Qt::Key_Delete)}));
    EXPECT_EQ(sel(), QStringLiteral("2,2-2,2"));
}

// The grid between two boxes of a window, as the keyboard meets it.
class FlexGridFocus : public ::testing::Test {
  protected:
    void SetUp() override {
        // The window is shown and made active so that focus moves are real. A window that is not
        // active would keep focusWidget from following the Tab.
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        grid = new FlexGrid(&window);
        after = new QLineEdit(&window);
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(grid),
                           static_cast<QWidget*>(after)})
            layout->addWidget(w);
        grid->set_rows(4);
        grid->set_cols(4);
        grid->on_key_down = [this](int& key, Qt::KeyboardModifiers m) {
            // Only Key_Tab is logged. A Shift+Backtab that reaches the owner as "Tab+Shift"
            // therefore shows the grid reporting Backtab as Tab with Shift held.
            if (key == Qt::Key_Tab)
                downs << QStringLiteral("Tab%1").arg(m & Qt::ShiftModifier ? "+Shift" : "");
        };
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // The control with the focus after the key, pressed in the grid.
    QWidget* press_in_grid(int key, Qt::KeyboardModifiers m) {
        // Each press starts from the grid holding the focus, so the result depends only on this
        // key.
        grid->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), grid);
        QKeyEvent e(QEvent::KeyPress, key, m, QStringLiteral("\t"));
        QApplication::sendEvent(grid, &e);
        return QApplication::focusWidget();
    }

    QWidget window;
    QLineEdit* before = nullptr;
    FlexGrid* grid = nullptr;
    QLineEdit* after = nullptr;
    QStringList downs;
};

// With tab_keys off, Tab and Shift+Tab leave the grid and the owner hears nothing. With it on,
// plain Tab and Shift+Tab stay in the grid and reach on_key_down. Any combination with Ctrl leaves
// in every case, and Ctrl+Shift goes backwards to the box before.
TEST_F(FlexGridFocus, TabLeavesTheGridUnlessItsOwnerTakesTab) {
    const struct Case {
        bool tab_keys;
        int key;
        Qt::KeyboardModifiers mods;
        const char* focus;  // "grid", "before", "after"
        const char* down;   // what the owner hears, "" for nothing
    } cases[] = {
        {false, Qt::Key_Tab, Qt::NoModifier, "after", ""},
        {false, Qt::Key_Backtab, Qt::ShiftModifier, "before", ""},
        {false, Qt::Key_Tab, Qt::ControlModifier, "after", ""},
        {true, Qt::Key_Tab, Qt::NoModifier, "grid", "Tab"},
        {true, Qt::Key_Backtab, Qt::ShiftModifier, "grid", "Tab+Shift"},
        {true, Qt::Key_Tab, Qt::ControlModifier, "after", ""},
        {true, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "before", ""},
        {true, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, "before", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tab_keys << ' ' << c.key << ' ' << int(c.mods));
        grid->set_tab_keys(c.tab_keys);
        downs.clear();
        QWidget* focus = press_in_grid(c.key, c.mods);
        const QString expected = QLatin1String(c.focus);
        EXPECT_EQ(focus, expected == QLatin1String("grid")     ? static_cast<QWidget*>(grid)
                         : expected == QLatin1String("before") ? static_cast<QWidget*>(before)
                                                               : static_cast<QWidget*>(after));
        EXPECT_EQ(downs.join(u','), QLatin1String(c.down));
    }
}

// From 2,2: Down gives 3,2-3,2, Shift+Right moves the corner to 3,3, and two Shift+Ups move it to
// 1,3 while the cursor stays at 3,2. A third Up stops at row 1 because row 0 is fixed. Ctrl+End
// goes to the last cell, 5,3, and the swallowed Up moves nothing.
TEST_F(FlexGridInput, ArrowKeysMoveAndExtendUnlessKeyDownSwallowsThem) {
    select(2, 2, 2, 2);
    key(Qt::Key_Down);
    EXPECT_EQ(sel(), QStringLiteral("3,2-3,2"));
    key(Qt::Key_Right, {}, Qt::ShiftModifier);
    key(Qt::Key_Up, {}, Qt::ShiftModifier);
    key(Qt::Key_Up, {}, Qt::ShiftModifier);
    EXPECT_EQ(sel(), QStringLiteral("3,2-1,3"));
    key(Qt::Key_Up, {}, Qt::ShiftModifier);  // stops at the first data row
    EXPECT_EQ(sel(), QStringLiteral("3,2-1,3"));
    key(Qt::Key_End, {}, Qt::ControlModifier);
    EXPECT_EQ(sel(), QStringLiteral("5,3-5,3"));
    swallow_down = true;
    key(Qt::Key_Up);
    EXPECT_EQ(sel(), QStringLiteral("5,3-5,3"));
}

// "mousedown:1" is int(Qt::LeftButton). The log already shows 2,1-2,1, so the press selects before
// MouseDown fires. Dragging with the left button held moves the corner to 4,3, and the release
// raises Click.
TEST_F(FlexGridInput, MousePressSelectsBeforeMouseDownAndDragExtends) {
    mouse(QEvent::MouseButtonPress, grid.viewport(), centre(2, 1), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(log.value(0), QStringLiteral("mousedown:1:2,1-2,1"));
    EXPECT_EQ(grid.mouse_row(), 2);
    EXPECT_EQ(grid.mouse_col(), 1);
    mouse(QEvent::MouseMove, grid.viewport(), centre(4, 3), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(log.value(1), QStringLiteral("move:1:2,1-4,3"));
    mouse(QEvent::MouseButtonRelease, grid.viewport(), centre(4, 3), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log.value(2), QStringLiteral("click"));
    EXPECT_EQ(sel(), QStringLiteral("2,1-4,3"));
}

// "mousedown:2" is int(Qt::RightButton). The selection stays 1,1-2,2, yet mouse_row still follows
// the pointer to row 4.
TEST_F(FlexGridInput, RightButtonLeavesTheSelection) {
    select(1, 1, 2, 2);
    mouse(QEvent::MouseButtonPress, grid.viewport(), centre(4, 3), Qt::RightButton,
          Qt::RightButton);
    EXPECT_EQ(log.value(0), QStringLiteral("mousedown:2:1,1-2,2"));
    EXPECT_EQ(grid.mouse_row(), 4);
    mouse(QEvent::MouseButtonRelease, grid.viewport(), centre(4, 3), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(log.size(), 1);  // no Click for the right button
}

// A double click comes from the platform as press, release, double click and
// release: MouseDown, Click, DblClick, and no second Click. The next single
// click clicks again.
TEST_F(FlexGridInput, DoubleClickEventOrder) {
    auto double_click = [&](QWidget* target, QPoint at) {
        mouse(QEvent::MouseButtonPress, target, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, target, at, Qt::LeftButton, Qt::NoButton);
        mouse(QEvent::MouseButtonDblClick, target, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, target, at, Qt::LeftButton, Qt::NoButton);
    };
    // A double click on the caption of column 3 selects the whole column, rows 1..5.
    QWidget* top = grid.horizontalHeader()->viewport();
    struct Case {
        const char* where;
        QWidget* target;
        QPoint at;
        const char* selection;
    } cases[] = {
        {"data cell", grid.viewport(), centre(3, 2), "3,2-3,2"},
        {"caption", top, top->mapFrom(&grid, grid.cell_rect(0, 3).center()), "1,3-5,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        log.clear();
        double_click(c.target, c.at);
        EXPECT_EQ(log,
                  QStringList({QStringLiteral("mousedown:1:%1").arg(QLatin1String(c.selection)),
                               QStringLiteral("click"), QStringLiteral("dblclick")}));
        log.clear();
        mouse(QEvent::MouseButtonPress, c.target, c.at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, c.target, c.at, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(log.value(1), QStringLiteral("click"));
    }
}

// A press on a caption selects rows 1..5 of that column, and mouse_row reports 0, the caption row.
// Dragging to column 3 widens the selection to 1,2-5,3. A press on the label of row 4 selects
// columns 1..3 of that row.
TEST_F(FlexGridInput, CaptionAndLabelPressesSelectWholeColumnsAndRows) {
    QWidget* top = grid.horizontalHeader()->viewport();
    QWidget* side = grid.verticalHeader()->viewport();
    const QPoint column2 = top->mapFrom(&grid, grid.cell_rect(0, 2).center());
    mouse(QEvent::MouseButtonPress, top, column2, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(sel(), QStringLiteral("1,2-5,2"));
    EXPECT_EQ(grid.mouse_row(), 0);
    const QPoint column3 = top->mapFrom(&grid, grid.cell_rect(0, 3).center());
    mouse(QEvent::MouseMove, top, column3, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(sel(), QStringLiteral("1,2-5,3"));
    mouse(QEvent::MouseButtonRelease, top, column3, Qt::LeftButton, Qt::NoButton);

    const QPoint row4 = side->mapFrom(&grid, grid.cell_rect(4, 0).center());
    mouse(QEvent::MouseButtonPress, side, row4, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(sel(), QStringLiteral("4,1-4,3"));
    mouse(QEvent::MouseButtonRelease, side, row4, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(log.contains(QStringLiteral("click")));
}

// Header section 0 is grid column 1. A width set by hand in pixels is stored in twips, and the
// tolerance of 1 allows for rounding.
TEST_F(FlexGridInput, ResizingAColumnByHandKeepsItsWidthInTwips) {
    grid.horizontalHeader()->resizeSection(0, 150);
    EXPECT_NEAR(grid.col_width(1), px_to_twips(150), 1);
}

}  // namespace
}  // namespace kyv
