// The editor's menu commands on the main window.
#include "editor/bandplan.h"
#include "editor/editor_fixture.h"
#include "memory/bandplans.h"

namespace kyv {
namespace {

class EditorCommands : public test::EditorWindowTest {};

// "Check Table using Bandplan": the grid's edits are checked and shown again.
TEST_F(EditorCommands, BandplanCheckOfTheCurrentBankAndOfAllBanks) {
    start_model(0, 0, 0);
    cfg().bandplan = 1;
    state().memdata[1][1][fld::kFreq] = QStringLiteral("0026.0000");
    state().memdata[1][1][fld::kMode] = QStringLiteral("0");
    set_cell(3, fld::kFreq, QStringLiteral("0146.5200"));
    set_cell(3, fld::kMode, QStringLiteral("AM"));
    select(3, 1);
    runband1_command(grid());
    EXPECT_EQ(cell(3, fld::kMode), QStringLiteral("FM"));
    EXPECT_EQ(cell(3, fld::kStep), QStringLiteral("5.0"));
    EXPECT_EQ(state().memdata[1][1][fld::kMode], QStringLiteral("0"));
    EXPECT_EQ(sel(), QStringLiteral("3,1-3,1"));

    set_cell(3, fld::kMode, QStringLiteral("NFM"));
    runband2_command(grid());
    EXPECT_EQ(cell(3, fld::kMode), QStringLiteral("FM"));
    EXPECT_EQ(state().memdata[1][1][fld::kMode], QStringLiteral("2"));
    EXPECT_TRUE(grid().visible());
}

}  // namespace
}  // namespace kyv
