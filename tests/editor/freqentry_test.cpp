/*
 * Checks how typed frequency text becomes a cell value, a band mode and a band step. The fixture
 * fills the reference band tables and the user plan before each test, and `settings_for` turns
 * each shared `FreqCase` into the `EntrySettings` that `accept_frequency` reads. The table-driven
 * test compares the cell text, mode and step for every case. The other tests cover text that reads
 * as zero, numbers too large for any integer, and the `band_step` out-parameter, which is replaced
 * or cleared on each call. The last test checks `band_defaults` and `band_step_text` directly
 * across the plans.
 */
#include <gtest/gtest.h>

#include "editor/bandplan.h"
#include "editor/freq_cases.h"
#include "editor/freqentry.h"
#include "memory/bandplans.h"
#include "support/fixture.h"

namespace kyv {
namespace {

using test::Scanner;

class FrequencyAcceptance : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The reference tables must be filled before the user plan, because `fill_user_plan` only
        // writes rows of the band-plan bank.
        fill_reference_tables();
        test::fill_user_plan();
    }
    static EntrySettings settings_for(const test::FreqCase& c) {
        EntrySettings s;
        // Only the UBC3300 takes its own path. The BC785 uses the 6.25 kHz raster A and the BC250
        // uses 12.5 kHz; the rows for 146.0066 and 146.0125 depend on this.
        s.path = c.scanner == Scanner::Ubc3300 ? EntryPath::Ubc3300 : EntryPath::Standard;
        s.raster_a = c.scanner == Scanner::Bc785 ? RasterA::KHz6_25 : RasterA::KHz12_5;
        s.round = c.round;
        s.zero = c.zero;
        s.bandplan = c.bandplan;
        s.vhf_7k5_step = c.vhf_7k5_step;
        return s;
    }
};

TEST_F(FrequencyAcceptance, CasesGiveTheCellTextsAndTheRowsModeAndStep) {
    for (const test::FreqCase& c : test::freq_cases()) {
        SCOPED_TRACE(QStringLiteral("%1 scanner %2 round %3 zero %4 plan %5 vhf_7k5_step %6")
                         .arg(QLatin1String(c.typed))
                         .arg(static_cast<int>(c.scanner))
                         .arg(c.round)
                         .arg(c.zero)
                         .arg(c.bandplan)
                         .arg(c.vhf_7k5_step)
                         .toStdString());
        // Starts empty for each case, so no band step from an earlier case can round this one.
        QString band_step;
        const auto r = accept_frequency(QLatin1String(c.typed), settings_for(c), band_step);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->text, QLatin1String(c.text));
        // "?" matches the table's marker for a row that has no band, or a band with no mode text.
        const QString mode = r->band && !r->band->mode.isEmpty() ? r->band->mode : "?";
        // A step mark comes before the band's step. For example, "146.00625" in the standard way
        // has no band but is marked "6.25".
        const QString step = !r->step_mark.isEmpty()               ? r->step_mark
                             : r->band && !r->band->step.isEmpty() ? r->band->step
                                                                   : QStringLiteral("?");
        EXPECT_EQ(mode, QLatin1String(c.mode));
        EXPECT_EQ(step, QLatin1String(c.step));
    }
}

TEST_F(FrequencyAcceptance, NothingForTextThatReadsAsZero) {
    for (const char* typed : {"", "Empty", "-", ".", "0000.0000", "abc"}) {
        // Seeded with a value so the check below shows that a rejected entry leaves it alone.
        QString band_step = QStringLiteral("12.5");
        EXPECT_FALSE(accept_frequency(QLatin1String(typed), EntrySettings{}, band_step)) << typed;
        EXPECT_EQ(band_step, QStringLiteral("12.5"));
    }
}

TEST_F(FrequencyAcceptance, HugeNumbersAreClampedNotLost) {
    QString band_step;
    // Four hundred nines overflow every integer type, yet the result is clamped to the 1300 MHz
    // top.
    const QString digits(400, u'9');
    const auto r = accept_frequency(digits, EntrySettings{}, band_step);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, QStringLiteral("1300.0000"));
    // The exponent form yields the 25 MHz bottom edge, not the top.
    EXPECT_EQ(accept_frequency(QStringLiteral("1e999"), EntrySettings{}, band_step)->text,
              QStringLiteral("0025.0000"));
}

// The band step of an earlier frequency never rounds a later one: without a
// plan, or below every band of the plan, the step is cleared.
TEST_F(FrequencyAcceptance, BandStepOfAnEarlierBandIsNotUsed) {
    EntrySettings s;
    s.round = 1;
    s.bandplan = 3;
    QString band_step;
    EXPECT_EQ(accept_frequency(QStringLiteral("146.019"), s, band_step)->text,
              QStringLiteral("0146.0250"));
    // The band found for 146.019 in plan 3 hands its 12.5 kHz step back through the out-parameter.
    EXPECT_EQ(band_step, QStringLiteral("12.5"));

    s.bandplan = 0;
    // With no plan there is no rounding, and the 12.5 from the call above is cleared.
    EXPECT_EQ(accept_frequency(QStringLiteral("146.019"), s, band_step)->text,
              QStringLiteral("0146.0190"));
    EXPECT_EQ(band_step, QString());

    // A user plan that starts at 100 MHz has no band for 50 MHz.
    band_step = QStringLiteral("12.5");
    auto& plan = state().memdata[kBandplanBank];
    // Clearing every lower edge leaves row 0, starting at 100 MHz, as the plan's only band.
    for (auto& row : plan) row[1].clear();
    plan[0][1] = QStringLiteral("100");
    plan[0][2] = QStringLiteral("0");
    plan[0][3] = QStringLiteral("3");
    s.bandplan = 2;
    const auto r = accept_frequency(QStringLiteral("50.019"), s, band_step);
    EXPECT_EQ(r->text, QStringLiteral("0050.0190"));
    EXPECT_FALSE(r->band);
    EXPECT_EQ(band_step, QString());

    // The UBC3300 way, too.
    s.path = EntryPath::Ubc3300;
    band_step = QStringLiteral("12.5");
    EXPECT_EQ(accept_frequency(QStringLiteral("50.019"), s, band_step)->text,
              QStringLiteral("0050.0190"));
}

// In the standard way an odd multiple of 6.25 kHz skips the band defaults
// and leaves the band step of the latest band as it was.
TEST_F(FrequencyAcceptance, SixPointTwoFiveKeepsTheBandStepInTheStandardWay) {
    EntrySettings s;
    s.bandplan = 3;
    QString band_step = QStringLiteral("12.5");
    const auto r = accept_frequency(QStringLiteral("146.00625"), s, band_step);
    // No band is returned, so mode and step come from nothing here.
    EXPECT_FALSE(r->band);
    EXPECT_EQ(band_step, QStringLiteral("12.5"));
}

TEST_F(FrequencyAcceptance, BandDefaultsByPlan) {
    struct Case {
        double mhz;
        int plan;
        const char* mode;
        const char* step;
        const char* band_step;
    } cases[] = {
        {146.52, 1, "FM", "5.0", "5.0"},
        {144, 1, "FM", "5.0", "5.0"},      // an edge belongs to the band it starts
        {143.999, 1, "FM", "5.0", "5.0"},  // 137 MHz band
        {1300, 1, "NFM", "12.5", "12.5"},  // above the last edge: the last band
        {30, 4, "FM", "6.25", "6.25"},     // extended codes: "1" is 6.25 kHz
        {88, 3, "WFM", "50.0", "50.0"},
        {851, 2, "NFM", "6.25", "6.25"},
        {450, 2, "FM", "", "0"},  // user code 7: no text
        {100, 5, "WFM", "50.0", "50.0"},
    };
    for (const Case& c : cases) {
        const auto d = band_defaults(c.mhz, c.plan);
        ASSERT_TRUE(d) << c.mhz << " plan " << c.plan;
        EXPECT_EQ(d->mode, QLatin1String(c.mode)) << c.mhz << " plan " << c.plan;
        EXPECT_EQ(d->step, QLatin1String(c.step)) << c.mhz << " plan " << c.plan;
        EXPECT_EQ(d->band_step, QLatin1String(c.band_step)) << c.mhz << " plan " << c.plan;
    }
    // "1" is 7.5 kHz in the memory table's codes, 6.25 kHz in the extended ones.
    EXPECT_EQ(band_step_text(QStringLiteral("1"), 1), QStringLiteral("7.5"));
    EXPECT_EQ(band_step_text(QStringLiteral("1"), 2), QStringLiteral("7.5"));
    // Code 8 has no step text in the memory table's codes; the user plan's NFM band uses it.
    EXPECT_EQ(band_step_text(QStringLiteral("8"), 1), QString());
    EXPECT_EQ(band_step_text(QStringLiteral("9"), 2), QString());
    // Code 9 reads as "Auto" only in plan 5.
    EXPECT_EQ(band_step_text(QStringLiteral("9"), 5), QStringLiteral("Auto"));
    // Each of these yields nothing: a frequency below 25 MHz, plan 0, or zero.
    EXPECT_FALSE(band_defaults(24.99, 1));
    EXPECT_FALSE(band_defaults(146, 0));
    EXPECT_FALSE(band_defaults(0, 1));
}

}  // namespace
}  // namespace kyv
