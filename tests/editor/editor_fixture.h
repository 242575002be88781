// The main window started as a user starts it, with helpers that press keys
// and the mouse in its grid and edit bar the way a user does.
#pragma once

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "app/commands.h"
#include "app/mainwindow_fixture.h"
#include "editor/editor.h"
#include "editor/fields.h"
#include "memory/tables.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"
#include "widgets/tabstrip.h"

namespace kyv::test {

// The ways a user leaves a cell typed into.
enum class CellLeave {
    Enter,
    Tab,
    ShiftTab,
    Up,
    Down,
    Left,
    Right,
    Click,
    OtherControl,
    Command,
    BankSwitch
};
inline constexpr struct {
    CellLeave leave;
    const char* name;
} kCellLeaves[] = {
    {CellLeave::Enter, "Enter"},
    {CellLeave::Tab, "Tab"},
    {CellLeave::ShiftTab, "Shift+Tab"},
    {CellLeave::Up, "Up"},
    {CellLeave::Down, "Down"},
    {CellLeave::Left, "Left"},
    {CellLeave::Right, "Right"},
    {CellLeave::Click, "a click in the grid"},
    {CellLeave::OtherControl, "a click elsewhere"},
    {CellLeave::Command, "a menu command"},
    {CellLeave::BankSwitch, "a bank switch"},
};

class EditorWindowTest : public MainWindowTest {
  protected:
    // Starts the program with the model flags of a scanner.
    void start_model(int bc785d, int x96, int ubc33) {
        set_model(bc785d, x96, ubc33);
        w = start();
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->editor(), nullptr);
        ASSERT_EQ(state().model, ScannerModel::from_flags(bc785d, x96, ubc33));
    }

    FlexGrid& grid() { return *w->memtabel; }
    Editor& ed() { return *w->editor(); }

    // ---- the grid's selection: cursor (row, col), other corner (row_sel,
    // col_sel), as a mouse drag leaves it
    void select(int row, int col, int row_sel, int col_sel) {
        grid().set_selection(row, col, row_sel, col_sel);
    }
    void select(int row, int col) { select(row, col, row, col); }
    QString sel() const {
        const FlexGrid& g = *w->memtabel;
        return QStringLiteral("%1,%2-%3,%4")
            .arg(g.row())
            .arg(g.col())
            .arg(g.row_sel())
            .arg(g.col_sel());
    }

    // The column of a field code in the started family.
    int col_of(int field_code) const { return family_column(field_code, state().model.family()); }
    QString cell(int row, int field_code) { return grid().text_matrix(row, col_of(field_code)); }
    void set_cell(int row, int field_code, const QString& text) {
        grid().set_text_matrix(row, col_of(field_code), text);
    }

    // ---- keys as Qt delivers them: first the shortcut check (a menu item
    // with the key runs unless the focus widget claims the key), then the key
    static int key_of(QChar ch) { return ch.toUpper().unicode(); }
    void press(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
               const QString& text = {}) {
        QKeyEvent override_event(QEvent::ShortcutOverride, key, mods, text);
        override_event.ignore();
        QApplication::sendEvent(target, &override_event);
        if (!override_event.isAccepted()) {
            const QKeySequence typed(QKeyCombination(mods, static_cast<Qt::Key>(key)));
            for (QAction* a : w->findChildren<QAction*>()) {
                if (a->isEnabled() && a->shortcuts().contains(typed)) {
                    a->trigger();
                    return;
                }
            }
        }
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &e);
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        press(&grid(), k, mods, text);
    }
    // Types each character of `chars` into `target` (the grid by default).
    void type(const QString& chars, QWidget* target = nullptr) {
        for (QChar ch : chars) press(target ? target : &grid(), key_of(ch), Qt::NoModifier, ch);
    }
    void enter(QWidget* target = nullptr) {
        press(target ? target : &grid(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    }
    void space(Qt::KeyboardModifiers mods = Qt::NoModifier) {
        key(Qt::Key_Space, mods, QStringLiteral(" "));
    }

    // ---- the mouse over the grid's cells
    QPoint centre(int row, int col) {
        grid().scrollTo(grid().model()->index(row - 1, col - 1));
        return grid().viewport()->mapFrom(&grid(), grid().cell_rect(row, col).center());
    }
    void mouse(QEvent::Type type, int row, int col, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
        QWidget* vp = grid().viewport();
        const QPoint pos = centre(row, col);
        QMouseEvent e(type, QPointF(pos), vp->mapToGlobal(QPointF(pos)), button, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    }
    void click(int row, int col) {
        mouse(QEvent::MouseButtonPress, row, col, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, row, col, Qt::LeftButton, Qt::NoButton);
    }
    void drag(int row, int col, int to_row, int to_col) {
        mouse(QEvent::MouseButtonPress, row, col, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, to_row, to_col, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to_row, to_col, Qt::LeftButton, Qt::NoButton);
    }
    void double_click(int row, int col) {
        click(row, col);
        mouse(QEvent::MouseButtonDblClick, row, col, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, row, col, Qt::LeftButton, Qt::NoButton);
    }

    // Leaves the cell typed into in row `row` as `how` says; a click lands
    // in column `click_col` twenty rows further down.
    void leave_cell(CellLeave how, int row, int click_col) {
        switch (how) {
            case CellLeave::Enter:
                enter();
                break;
            case CellLeave::Tab:
                key(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                break;
            case CellLeave::ShiftTab:
                key(Qt::Key_Backtab, Qt::ShiftModifier);
                break;
            case CellLeave::Up:
                key(Qt::Key_Up);
                break;
            case CellLeave::Down:
                key(Qt::Key_Down);
                break;
            case CellLeave::Left:
                key(Qt::Key_Left);
                break;
            case CellLeave::Right:
                key(Qt::Key_Right);
                break;
            case CellLeave::Click:
                click(row + 20, click_col);
                break;
            case CellLeave::OtherControl: {
                QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
                QApplication::sendEvent(&grid(), &out);
                break;
            }
            case CellLeave::Command:
                run_command(*w, QStringLiteral("tabselect"));
                break;
            case CellLeave::BankSwitch:
                w->tabbed1->set_tab(1);
                w->tabbed1->set_tab(0);
                break;
        }
    }

    // ---- the edit bar
    // The visible value buttons' captions, the selected one in brackets.
    QStringList buttons() const {
        QStringList out;
        for (const OptionButton* b : w->option3d1) {
            if (b->isHidden()) continue;
            out << (b->isChecked() ? u'[' + b->text() + u']' : b->text());
        }
        return out;
    }

    MemTab* w = nullptr;
};

}  // namespace kyv::test
