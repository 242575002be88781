// The editor over controls of its own, without the main window.
#include <QAction>
#include <QLineEdit>

#include "editor/editor.h"
#include "editor/fields.h"
#include "memory/hooks.h"
#include "memory/layouttables.h"
#include "memory/tables.h"
#include "support/fixture.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

// Builds an Editor over controls made here instead of the main window's. The edit widgets are
// children of frame3d2 and the option buttons of frame3d3, so Qt deletes them with those frames.
class StandaloneEditor : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        State& s = state();
        fill_column_tables([](const QString& t) { return 100.0 * t.size(); });
        fill_toggle_values();
        const QStringList captions = family_captions(Family::BC250D);
        // Family 0's captions fill columns 1 to 10, which fits the 11 columns set below, counting
        // column 0.
        for (int i = 0; i < captions.size(); ++i) s.grid_caption[i + 1] = captions[i];
        grid.set_rows(101);
        grid.set_cols(11);
        EditorControls c;
        c.memtabel = &grid;
        c.frame3d2 = &frame3d2;
        c.frame3d3 = &frame3d3;
        c.Text1 = new QLineEdit(&frame3d2);
        c.Label1 = new Label({}, &frame3d2);
        c.textcombo = new ListCombo(&frame3d2, true);
        for (auto& b : c.bankcombo) b = new ListCombo(&frame3d2, true);
        c.combostep = new ListCombo(&frame3d2);
        c.ctc = new ListCombo(&frame3d2);
        c.offsetcombo = new ListCombo(&frame3d2);
        c.step2 = new ListCombo(&frame3d2);
        c.ctc2 = new ListCombo(&frame3d2);
        c.off2 = new ListCombo(&frame3d2);
        for (auto& b : c.option3d1) b = new OptionButton({}, &frame3d3);
        // The Editor enables or disables this action, which lets the tests read its state
        // directly.
        c.menu_fs = &fill_series;
        c.Label4 = new Label({}, &frame3d2);
        c.StatusBar1 = new StatusBar({0, 0, 0, 0, 0, 0}, &frame3d2);
        editor = std::make_unique<Editor>(c);
        // Without this hook, moving the cursor would not refresh the edit bar, and the Fill Series
        // test would see a stale state.
        grid.on_sel_change = [this] { editor->setup_editbar(); };
    }
    void TearDown() override {
        // The editor is destroyed before the base teardown, so the main-grid hook it offered is
        // withdrawn first.
        editor.reset();
        AppTest::TearDown();
    }

    FlexGrid grid;
    QWidget frame3d2, frame3d3;
    QAction fill_series{QStringLiteral("Fill Series")};
    std::unique_ptr<Editor> editor;
};

// Moving the cursor triggers setup_editbar through on_sel_change, so each column change
// re-evaluates the action.
TEST_F(StandaloneEditor, FillSeriesOnlyInTheTagColumn) {
    for (int col = 1; col <= 10; ++col) {
        grid.set_row(3);
        grid.set_col(col);
        EXPECT_EQ(fill_series.isEnabled(), col == 2) << col;
    }
}

TEST_F(StandaloneEditor, TheMainGridIsOffered) {
    ASSERT_TRUE(hooks().main_grid);
    EXPECT_EQ(hooks().main_grid(), &grid);
    // Destroying the editor takes the main-grid hook away again.
    editor.reset();
    EXPECT_FALSE(hooks().main_grid);
}

}  // namespace
}  // namespace kyv
