/*
 * Checks that find_band picks the band row, mode and step for a frequency in the built-in band
 * plans and in the user plan kept in a memory bank, and that the reference tables hold the tone
 * codes and band edges. The fixture fills those tables after AppTest::SetUp, so every test starts
 * from the same filled tables.
 */
#include "memory/bandplans.h"

#include "support/fixture.h"

namespace kyv {
namespace {

class BandPlans : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Fills the band and tone tables of state() that find_band and the ToneTables checks read.
        fill_reference_tables();
    }
};

TEST_F(BandPlans, BandOfAFrequency) {
    struct Case {
        int bandplan;
        BandUse use;
        double mhz;
        int row;  // -1: no band
        const char* mode;
        const char* step;
    } cases[] = {
        {1, BandUse::TypedDefaults, 87.9, 2, "1", "5"},
        {1, BandUse::TypedDefaults, 88, 3, "1", "6"},
        {1, BandUse::Check, 500, 11, "3", "3"},
        {1, BandUse::TypedDefaults, 24.9, -1, "", ""},
        {3, BandUse::TypedDefaults, 150, 7, "0", "4"},
        {3, BandUse::Check, 150, 6, "0", "3"},
        {3, BandUse::TypedDefaults, 460, 15, "0", "1"},
        {3, BandUse::Check, 460, 9, "3", "3"},
        {4, BandUse::TypedDefaults, 900, 12, "0", "4"},
        {4, BandUse::Check, 900, -1, "", ""},
        {5, BandUse::TypedDefaults, 440.0062, 15, "0", "1"},
        {5, BandUse::TypedDefaults, 84.01, 1, "0", "4"},
        {5, BandUse::Check, 100, -1, "", ""},
        {0, BandUse::TypedDefaults, 100, -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "plan " << c.bandplan << " at " << c.mhz);
        const auto band = find_band(c.mhz, c.bandplan, c.use);
        // A band must be found exactly when the case names a row. One frequency can give different
        // rows by use: plan 3 at 150 MHz gives row 7 for TypedDefaults but row 6 for Check.
        ASSERT_EQ(band.has_value(), c.row >= 0);
        if (!band) continue;
        EXPECT_EQ(band->row, c.row);
        EXPECT_EQ(band->mode.toStdString(), c.mode);
        EXPECT_EQ(band->step.toStdString(), c.step);
    }
}

TEST_F(BandPlans, UserPlanInBank12) {
    auto row = [](int slot, const char* edge, const char* mode, const char* step) {
        // Plan 2 reads its rows from kBandplanBank: field 1 of a slot holds the band edge, field 2
        // the mode code and field 3 the step code.
        auto& r = state().memdata[kBandplanBank][slot];
        r[1] = QString::fromLatin1(edge);
        r[2] = QString::fromLatin1(mode);
        r[3] = QString::fromLatin1(step);
    };
    row(0, "400", "3", "3");  // the rows need not be sorted
    row(1, "144", "0", "3");
    row(2, "144", "3", "4");
    row(3, "25", "2", "0");
    // 146 MHz lies at or above the 144 edges of slots 1 and 2 and below 400. Of the two equal
    // edges, the expected row is slot 1, with step 3.
    const auto band = find_band(146, 2, BandUse::Check);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->row, 1);  // the first of equal edges
    EXPECT_EQ(band->step, QStringLiteral("3"));
}

TEST_F(BandPlans, ToneTables) {
    const State& s = state();
    // The CTCSS layout expected here: 1 to 38 are the plain tones, 39 and 40 are empty, and 41 to
    // 78 repeat the tones with a minus.
    EXPECT_EQ(s.ctcss_table[1], QStringLiteral("67.0"));
    EXPECT_EQ(s.ctcss_table[38], QStringLiteral("250.3"));
    EXPECT_EQ(s.ctcss_table[41], QStringLiteral("-67.0"));
    EXPECT_EQ(s.ctcss_table[78], QStringLiteral("-250.3"));
    EXPECT_TRUE(s.ctcss_table[39].isEmpty());
    EXPECT_TRUE(s.ctcss_table[40].isEmpty());
    EXPECT_EQ(s.ctcss_table[161 - 109], QStringLiteral("-100.0"));
    // The DCS layout expected here: 0 to 103 are the plain codes, 104 to 109 are empty, and 110 to
    // 213 repeat the codes with a minus.
    EXPECT_EQ(s.dcs_table[0], QStringLiteral("023"));
    EXPECT_EQ(s.dcs_table[103], QStringLiteral("754"));
    EXPECT_EQ(s.dcs_table[110], QStringLiteral("-023"));
    EXPECT_EQ(s.dcs_table[213], QStringLiteral("-754"));
    EXPECT_EQ(s.dcs_table[194 - 78], QStringLiteral("-043"));
    EXPECT_TRUE(s.dcs_table[104].isEmpty());
    EXPECT_TRUE(s.dcs_table[109].isEmpty());
    // Band edges are stored as they stand; rows after the last band are empty.
    EXPECT_EQ(s.band_table5[15][0], QStringLiteral("440.0062"));
    EXPECT_TRUE(s.band_table1[12][0].isEmpty());
}

}  // namespace
}  // namespace kyv
