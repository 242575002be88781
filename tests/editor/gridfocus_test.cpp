// The main grid's cursor heard as a screen reader hears it: a frequency
// typed into a cell and left by a key or a click moves the cursor once, and
// the focus is heard once, on the cell the cursor went to. What the entry
// writes on the way (the band's mode and step, the step marks, the default
// channel data, the form of the frequency) goes into its cells without
// passing the cursor over them. On both scanner families and on the
// UBC3300's own entry, with and without a band plan.
#include <QAccessible>

#include "editor/editor_fixture.h"
#include "support/bridge_view.h"
#include "support/real_boxes.h"

namespace kyv {
namespace grid_focus {
namespace {

class GridFocus : public test::EditorWindowTest {
  protected:
    void show_with_focus_in_grid() {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(test::wait_active(window.get()));
        grid().setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(grid().hasFocus());
    }
    // How the bridge names data cell (row, col) of the grid as it stands.
    QString cell_name(int row, int col) {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid());
        if (!table || !table->tableInterface()) return QStringLiteral("(no table)");
        QAccessibleInterface* cell = table->tableInterface()->cellAt(row - 1, col - 1);
        return cell ? test::bridge_describe(cell) : QStringLiteral("(no cell)");
    }
};

// Where each way of leaving a cell puts the cursor, from (row, col); a
// click lands twenty rows further down, in column `click_col`.
struct Move {
    test::CellLeave leave;
    const char* name;
    int rows, cols;
};
constexpr Move kMoves[] = {
    {test::CellLeave::Enter, "Enter", 1, 0}, {test::CellLeave::Tab, "Tab", 0, 1},
    {test::CellLeave::Down, "Down", 1, 0},   {test::CellLeave::Up, "Up", -1, 0},
    {test::CellLeave::Right, "Right", 0, 1}, {test::CellLeave::Click, "a click", 20, 0},
};

struct Model {
    const char* name;
    int bc785d, x96, ubc33;
};
constexpr Model kModels[] = {{"BC250D", 0, 0, 0}, {"BC796D", 1, 1, 0}, {"UBC3300", 0, 1, 1}};
void PrintTo(const Model& m, std::ostream* os) {
    *os << m.name;
}

// The entries: one the band plan gives a mode and step, one clamped to the
// limits, one on the 6.25 kHz raster (the step mark), and one with the band
// plan off and the default channel data on.
struct Entry {
    const char* typed;
    int bandplan;
    bool default_data;
};
constexpr Entry kEntries[] = {
    {"146.52", 1, false},
    {"9999", 1, false},
    {"851.00625", 0, false},
    {"453.25", 0, true},
};

class TypedFrequencyFocus : public GridFocus, public ::testing::WithParamInterface<Model> {};

TEST_P(TypedFrequencyFocus, LeftByAKeyOrAClickIsHeardOnceWhereTheCursorWent) {
    {
        const Model& m = GetParam();
        start_model(m.bc785d, m.x96, m.ubc33);
        show_with_focus_in_grid();
        const int freq = col_of(fld::kFreq);
        const int mode = col_of(fld::kMode);
        const int step = col_of(fld::kStep);
        int row = 2;
        for (const Entry& e : kEntries) {
            for (const Move& move : kMoves) {
                SCOPED_TRACE(QStringLiteral("%1 left by %2").arg(e.typed, move.name).toStdString());
                cfg().bandplan = static_cast<i16>(e.bandplan);
                for (int item = 0; item <= 6; ++item)
                    state().default_field_enabled[static_cast<std::size_t>(item)] =
                        e.default_data ? 1 : 0;
                // Mode and step other than any band gives them.
                set_cell(row, fld::kMode, QStringLiteral("WFM"));
                set_cell(row, fld::kStep, QStringLiteral("100.0"));
                click(row, freq);
                test::HeardFocus heard;
                type(QString::fromLatin1(e.typed));
                leave_cell(move.leave, row, freq);
                QApplication::processEvents();

                EXPECT_EQ(grid().row(), row + move.rows);
                EXPECT_EQ(grid().col(), freq + move.cols);
                ASSERT_EQ(heard.events.size(), 1u) << heard.names().join(u'\n').toStdString();
                EXPECT_EQ(heard.events[0].object.data(), &grid());
                EXPECT_EQ(heard.events[0].name, cell_name(grid().row(), grid().col()));
                // The entry wrote what it writes all the same.
                EXPECT_NE(cell(row, fld::kFreq), QString::fromLatin1(e.typed));
                if (e.bandplan != 0) {
                    EXPECT_NE(grid().text_matrix(row, mode), QStringLiteral("WFM"));
                    EXPECT_NE(grid().text_matrix(row, step), QStringLiteral("100.0"));
                }
                if (QString::fromLatin1(e.typed).endsWith(QLatin1String("625"))) {
                    EXPECT_EQ(grid().text_matrix(row, step), QStringLiteral("6.25"));
                }
                row += 25;
                if (row > 70) row -= 68;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, TypedFrequencyFocus, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<Model>& info) {
                             return std::string(info.param.name);
                         });

// The cursor moved by keys alone (nothing typed) is heard once per key, on
// each cell it goes to; so is a click.
TEST_F(GridFocus, EachMoveOfTheCursorIsHeardOnce) {
    start_model(0, 0, 0);
    show_with_focus_in_grid();
    set_cell(5, fld::kFreq, QStringLiteral("0146.5200"));
    click(5, col_of(fld::kFreq));
    test::HeardFocus heard;
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
    } keys[] = {{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Tab, Qt::NoModifier},
                {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Backtab, Qt::ShiftModifier},
                {Qt::Key_Up, Qt::NoModifier},    {Qt::Key_PageDown, Qt::NoModifier},
                {Qt::Key_Home, Qt::ControlModifier}};
    for (const auto& k : keys) {
        heard.clear();
        key(k.key, k.mods, k.key == Qt::Key_Tab ? QStringLiteral("\t") : QString());
        ASSERT_EQ(heard.events.size(), 1u) << k.key << ": " << heard.names().join(u'\n').toStdString();
        EXPECT_EQ(heard.events[0].name, cell_name(grid().row(), grid().col())) << k.key;
    }
    heard.clear();
    click(9, col_of(fld::kMode));
    ASSERT_EQ(heard.events.size(), 1u) << heard.names().join(u'\n').toStdString();
    EXPECT_EQ(heard.events[0].name, cell_name(9, col_of(fld::kMode)));
}

}  // namespace
}  // namespace grid_focus
}  // namespace kyv
