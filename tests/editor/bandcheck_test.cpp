/*
 * Tests the band-plan check, which rewrites a channel's mode and step codes from the chosen plan.
 * SetUp gives banks 0..10 a 146.52 channel with codes "2/6" in every slot 1..100. Each test sets
 * cfg().bandplan, runs bandplan_check_range, bandplan_check_all or bandplan_check_bank, then uses
 * codes() and changed() to see which slots were rewritten. For bandplan_check_bank, the grid's row
 * and row selection decide which slots of state().current_bank are checked.
 */
#include <gtest/gtest.h>

#include "editor/bandplan.h"
#include "memory/bandplans.h"
#include "memory/tables.h"
#include "support/fixture.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

class BandCheck : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        fill_reference_tables();
        for (int b = 0; b <= 10; ++b) {
            for (int slot = 1; slot <= 100; ++slot) set(b, slot, "146.52", "2", "6");
        }
        // 101 rows let grid rows 1..100 match slots 1..100, as select_rows(5, 8) changing slots
        // 5..8 shows.
        grid.set_rows(101);
        grid.set_cols(11);
    }
    void set(int bank, int slot, const char* freq, const char* mode, const char* step) {
        auto& ch = state().memdata[bank][slot];
        ch[fld::kFreq] = QLatin1String(freq);
        ch[fld::kMode] = QLatin1String(mode);
        ch[fld::kStep] = QLatin1String(step);
    }
    QString codes(int bank, int slot) const {
        const auto& ch = state().memdata[bank][slot];
        return ch[fld::kMode] + u'/' + ch[fld::kStep];
    }
    // The slots of `bank` whose codes changed from the start's "2/6".
    QList<int> changed(int bank) const {
        QList<int> out;
        for (int slot = 1; slot <= 100; ++slot) {
            if (codes(bank, slot) != QLatin1String("2/6")) out << slot;
        }
        return out;
    }
    // row is the anchor and row_sel the other end. The column is fixed at 1, so only rows count.
    void select_rows(int row, int row_sel) {
        grid.set_row(row);
        grid.set_col(1);
        grid.set_row_sel(row_sel);
    }

    FlexGrid grid;
};

TEST_F(BandCheck, ChannelsTakeTheCodesOfTheirBand) {
    cfg().bandplan = 1;
    set(0, 2, "26.000", "0", "0");
    set(0, 3, "24.99", "2", "6");
    set(0, 4, "Empty", "2", "6");
    set(0, 5, "", "2", "6");
    // The range is inclusive: slots 1 to 5. Slots 3 to 5 (24.99, "Empty", empty) keep "2/6", and
    // slot 2 at 26.000 becomes "2/0".
    bandplan_check_range(0, 1, 5);
    EXPECT_EQ(codes(0, 1), QStringLiteral("0/0"));  // 146.52 in the 144 MHz band
    EXPECT_EQ(codes(0, 2), QStringLiteral("2/0"));
    EXPECT_EQ(codes(0, 3), QStringLiteral("2/6"));
    EXPECT_EQ(codes(0, 4), QStringLiteral("2/6"));
    EXPECT_EQ(codes(0, 5), QStringLiteral("2/6"));

    // Choice 3 checks with a plan of its own: 26 MHz is AM there (typed, the
    // same choice gives FM).
    cfg().bandplan = 3;
    set(0, 2, "26.000", "0", "3");
    bandplan_check_range(0, 2, 2);
    EXPECT_EQ(codes(0, 2), QStringLiteral("2/0"));

    // The user plan's codes are copied as they are, "7" (Auto) too.
    cfg().bandplan = 2;
    // Row 5 of the user plan in kBandplanBank gets 140 and the codes 3 and 7. Slot 1 at 146.52
    // then takes exactly "3/7".
    auto& plan = state().memdata[kBandplanBank];
    plan[5][1] = QStringLiteral("140");
    plan[5][2] = QStringLiteral("3");
    plan[5][3] = QStringLiteral("7");
    bandplan_check_range(0, 1, 1);
    EXPECT_EQ(codes(0, 1), QStringLiteral("3/7"));
}

TEST_F(BandCheck, NoPlanOrThePlansWithoutACheckTableChangeNothing) {
    // Plans 0, 4 and 5 go through both the all-banks and the current-bank check, and no slot in
    // banks 0..10 changes.
    for (int plan : {0, 4, 5}) {
        cfg().bandplan = static_cast<i16>(plan);
        bandplan_check_all();
        select_rows(1, 1);
        bandplan_check_bank(grid);
        for (int b = 0; b <= 10; ++b) EXPECT_TRUE(changed(b).isEmpty()) << plan;
    }
}

TEST_F(BandCheck, CurrentBankByTheSelection) {
    cfg().bandplan = 1;
    state().current_bank = 2;
    select_rows(8, 5);  // drawn upwards: nothing
    bandplan_check_bank(grid);
    EXPECT_TRUE(changed(2).isEmpty());
    select_rows(5, 8);
    bandplan_check_bank(grid);
    EXPECT_EQ(changed(2), QList<int>({5, 6, 7, 8}));
    // A single-row selection widens to all 100 slots of bank 2 only. Bank 1 stays as it was.
    select_rows(30, 30);  // one cell: the whole bank
    bandplan_check_bank(grid);
    EXPECT_EQ(changed(2).size(), 100);
    EXPECT_TRUE(changed(1).isEmpty());

    // The current-bank check also reaches bank 10, which the all-banks check skips.
    state().current_bank = 10;
    bandplan_check_bank(grid);
    EXPECT_EQ(changed(10).size(), 100);
}

TEST_F(BandCheck, AllBanksLeavesTheDummyBank) {
    cfg().bandplan = 1;
    // Only banks 0..9 are rewritten, and ui_.busy is false again once the check returns.
    bandplan_check_all();
    for (int b = 0; b <= 9; ++b) EXPECT_EQ(changed(b).size(), 100) << b;
    EXPECT_TRUE(changed(10).isEmpty());
    EXPECT_FALSE(ui_.busy);
}

}  // namespace
}  // namespace kyv
