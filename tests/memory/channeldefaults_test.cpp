#include "memory/channeldefaults.h"

#include "memory/bandplans.h"
#include "memory/channelfields.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "support/fixture.h"

namespace kyv {
namespace {

class ChannelDefaults : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        fill_reference_tables();
        State& s = state();
        s.cfg.bandplan = 1;
        s.cfg.vhf_7k5_step = 1;
        // The defaults the default-data window starts from: trunk, delay,
        // beep, lockout and attenuator applied; delay on.
        for (int item : {0, 1, 2, 4, 5}) s.default_field_enabled[item] = 1;
        s.default_field_value[defitem::kDelay] = 1;
    }
};

// The step mark of a frequency in the table's form: 6.25 kHz for the last
// two decimals of an odd multiple of 6.25 kHz, 7.5 kHz on the shifted raster
// of 150.81..154.6275 MHz when vhf_7k5_step is 1.
TEST_F(ChannelDefaults, StepMarks) {
    const struct {
        const char* freq;
        int vhf_7k5_step;
        const char* mark;
    } cases[] = {
        {"146.00625", 1, "8"}, {"0146.0187", 1, "8"}, {"0146.5200", 1, ""}, {"154.445", 1, "1"},
        {"154.445", 0, ""},    {"160.2075", 1, ""},   {"150.805", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(step_mark(QLatin1String(c.freq), c.vhf_7k5_step), QLatin1String(c.mark)) << c.freq;
}

// A channel an import makes gets what a typed frequency gets, in codes:
// the band's mode and step, the default data of the family, the check's
// values in the rest; what it held out of sight goes, its tag stays. The
// check then has nothing to name or fill in.
TEST_F(ChannelDefaults, AChannelAnImportMakesIsWhole) {
    State& s = state();
    for (const ScannerModel model :
         {ScannerModel(ScannerModel::BC250D), ScannerModel(ScannerModel::BC785D),
          ScannerModel(ScannerModel::UBC3300)}) {
        SCOPED_TRACE(model.name().toStdString());
        s.model = model;
        auto& ch = s.memdata[0][1];
        ch.fill(QString());
        ch[fld::kFreq] = QStringLiteral("855.9625");
        ch[fld::kTag] = QStringLiteral("IMPORTED");
        ch[fld::kLockout] = QStringLiteral("1");  // left by a channel once there
        give_new_channel_defaults(0, 1);
        const auto band = band_codes(855.9625, 1);
        ASSERT_TRUE(band);
        EXPECT_EQ(ch[fld::kMode], band->mode);
        EXPECT_EQ(ch[fld::kStep], band->step);
        EXPECT_NE(ch[fld::kMode] + ch[fld::kStep], QStringLiteral("00"));  // not FM at 5 kHz
        EXPECT_EQ(ch[fld::kTag], QStringLiteral("IMPORTED"));
        EXPECT_EQ(ch[fld::kLockout], QStringLiteral("0"));
        EXPECT_EQ(ch[fld::kDelay],
                  model.family() == Family::BC785D ? QStringLiteral("1") : QStringLiteral("2"));
        for (int f = fld::kTrunk; f < kFieldCount; ++f) EXPECT_FALSE(ch[f].isEmpty()) << f;
        EXPECT_TRUE(check_table().empty());

        // An odd multiple of 6.25 kHz gets its mark and no band defaults
        // (the UBC3300 takes both, as its entry does).
        auto& six = s.memdata[0][2];
        six.fill(QString());
        six[fld::kFreq] = QStringLiteral("0146.0062");
        give_new_channel_defaults(0, 2);
        EXPECT_EQ(six[fld::kStep], QStringLiteral("8"));
        EXPECT_EQ(six[fld::kMode], model.row().entry_keeps_six25 ? band_codes(146.0062, 1)->mode
                                                                 : QStringLiteral("0"));
        // An empty channel is left alone.
        auto& none = s.memdata[0][3];
        none.fill(QStringLiteral(" "));
        none[fld::kFreq] = QStringLiteral("Empty");
        give_new_channel_defaults(0, 3);
        EXPECT_EQ(none[fld::kMode], QStringLiteral(" "));
        for (int slot = 1; slot <= 3; ++slot) s.memdata[0][slot].fill(QString());
    }
}

// The default items' fields and codes by family.
TEST_F(ChannelDefaults, DefaultItems) {
    EXPECT_EQ(default_item_field(defitem::kRecord, Family::BC785D), fld::kRecord785);
    EXPECT_FALSE(default_item_field(defitem::kRecord, Family::BC250D));
    EXPECT_FALSE(default_item_field(defitem::kPlDpl, Family::BC785D));
    EXPECT_EQ(default_item_field(defitem::kAtten, Family::BC250D), fld::kAtten);
    EXPECT_EQ(default_item_code(defitem::kDelay, 5, Family::BC250D), QStringLiteral("2"));
    EXPECT_EQ(default_item_code(defitem::kDelay, 0, Family::BC250D), QStringLiteral("0"));
    EXPECT_EQ(default_item_code(defitem::kDelay, 4, Family::BC785D), QStringLiteral("4"));
    EXPECT_FALSE(default_item_code(defitem::kDelay, 8, Family::BC785D));
    EXPECT_EQ(default_item_code(defitem::kBeep, 1, Family::BC250D), QStringLiteral("1"));
    EXPECT_FALSE(default_item_code(defitem::kBeep, 2, Family::BC250D));
}

}  // namespace
}  // namespace kyv
