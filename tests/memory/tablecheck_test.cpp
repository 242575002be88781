#include "memory/tablecheck.h"

#include "support/fixture.h"

namespace kyv {
namespace {

class TableCheck : public test::AppTest {
  protected:
    // A valid channel at `freq` in bank 0, slot 1.
    std::array<QString, kFieldCount>& channel(const char* freq, int bank = 0, int slot = 1) {
        auto& ch = state().memdata[bank][slot];
        const char* fields[] = {"1", freq, "Tag", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
        for (int f = 0; f < kFieldCount; ++f) ch[f] = QString::fromLatin1(fields[f]);
        return ch;
    }
};

TEST_F(TableCheck, EmptyChannelGetsTheZeroFrequencyOnly) {
    for (const char* freq : {"Empty", " ", "0", "", "0000.0000", "abc"}) {
        SCOPED_TRACE(freq);
        auto& ch = channel(freq);
        ch[fld::kMode] = QStringLiteral("9");
        ch[fld::kTrunk] = QStringLiteral("x");
        ch[fld::kTag] = QStringLiteral("a tag much longer than sixteen");
        ch[fld::kPlDpl] = QStringLiteral("None");  // as the grid stores code 0
        check_table();
        EXPECT_EQ(ch[fld::kFreq], QStringLiteral("0000.0000"));
        EXPECT_EQ(ch[fld::kMode], QStringLiteral("9"));
        EXPECT_EQ(ch[fld::kTrunk], QStringLiteral("x"));
        EXPECT_EQ(ch[fld::kTag].size(), 30);
        EXPECT_EQ(ch[fld::kPlDpl], QStringLiteral("0"));
    }
}

// A frequency is written in the table's form; one outside the scanners'
// coverage is clamped, in the same form, and named; one only padded is not.
TEST_F(TableCheck, FrequencyNormalisedAndClamped) {
    struct Case {
        const char* in;
        const char* out;
        bool named;
    } cases[] = {
        {"146.52", "0146.5200", false},
        {" 25", "0025.0000", false},
        {"0146.5200", "0146.5200", false},
        {"24.5", "0025.0000", true},
        {"0.5", "0025.0000", true},
        {"-3", "0025.0000", true},
        {"1301", "1300.0000", true},
        {"1400", "1300.0000", true},
        {"513", "0512.0000", true},
        {"700", "0512.0000", true},
        {"805.9", "0512.0000", true},
        {"961", "0956.0000", true},
        {"1000", "0956.0000", true},
        {"1239.9", "0956.0000", true},
        {"512.9", "0512.9000", false},
        {"960.9", "0960.9000", false},
        {"1240", "1240.0000", false},
        {"1250", "1250.0000", false},
        {"1300.5", "1300.5000", false},
        {"806", "0806.0000", false},
        // A value whose number overflows counts as above every limit.
        {"99999999999999999999999999999999999999999999999999", "1300.0000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        auto& ch = channel(c.in);
        const std::vector<CheckedValue> report = check_table();
        EXPECT_EQ(ch[fld::kFreq].toStdString(), c.out);
        if (c.named) {
            ASSERT_EQ(report.size(), 1u);
            EXPECT_EQ(report[0], (CheckedValue{0, 1, fld::kFreq, QString::fromLatin1(c.in),
                                               QString::fromLatin1(c.out)}));
        } else {
            EXPECT_TRUE(report.empty());
        }
        // A checked table is left as it is, and nothing is named again.
        const auto checked = state().memdata;
        EXPECT_TRUE(check_table().empty());
        EXPECT_EQ(state().memdata, checked);
    }
}

// Each code is kept or reset; a reset is named unless the value meant what
// the check writes (a blank, a code written with zeros in front, as the
// scanner sends "000" for no tone).
TEST_F(TableCheck, CodesOutOfRange) {
    struct Case {
        int field;
        const char* in;
        int bc785d;
        const char* out;
        bool named;
    } cases[] = {
        // A delay of the BC785D family stays on the BC250D family, which
        // sends its default instead.
        {fld::kDelay, "5", 0, "5", false},        {fld::kDelay, "0", 0, "0", false},
        {fld::kDelay, "", 0, "2", false},         {fld::kDelay, "-1", 0, "2", true},
        {fld::kDelay, "000", 0, "000", false},    {fld::kDelay, "00", 0, "00", false},
        {fld::kDelay, " ", 0, " ", false},        {fld::kDelay, "5", 1, "5", false},
        {fld::kDelay, "9", 1, "2", true},         {fld::kDelay, "00000", 1, "00000", false},
        {fld::kDelay, "000000", 1, "2", true},    {fld::kPlDpl, "301", 0, "0", true},
        {fld::kPlDpl, "150", 0, "150", false},    {fld::kPlDpl, "291", 0, "291", false},
        {fld::kPlDpl, "0.5", 0, "0", true},       {fld::kPlDpl, "5L", 0, "5L", false},
        {fld::kPlDpl, "000", 0, "0", false},      {fld::kPlDpl, "00", 0, "0", false},
        {fld::kPlDpl, "0", 0, "0", false},        {fld::kPlDpl, "None", 0, "0", false},
        {fld::kMode, "4", 0, "0", true},          {fld::kMode, "3", 0, "3", false},
        {fld::kMode, "-1", 0, "0", true},         {fld::kMode, "00", 0, "0", false},
        {fld::kStep, "10", 0, "0", true},         {fld::kStep, "9", 0, "9", false},
        {fld::kStep, "x", 0, "0", true},          {fld::kStep, "000", 0, "0", false},
        {fld::kTrunk, " ", 0, "0", false},        {fld::kTrunk, "2", 0, "0", true},
        {fld::kRecord785, "yes", 0, "0", true},   {fld::kRecord, "1", 0, "1", false},
        {fld::kBeep, "01", 0, "0", true},         {fld::kBeep, "00", 0, "0", false},
        {fld::kLockout, "1", 0, "1", false},      {fld::kAtten, "", 0, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "field " << c.field << " \"" << c.in << "\" bc785d " << c.bc785d);
        state().model = ScannerModel::from_flags(c.bc785d, 0, 0);
        auto& ch = channel("146.52");
        ch[c.field] = QString::fromLatin1(c.in);
        const std::vector<CheckedValue> report = check_table();
        EXPECT_EQ(ch[c.field].toStdString(), c.out);
        EXPECT_EQ(report.size(), c.named ? 1u : 0u);
        EXPECT_TRUE(check_table().empty());
        EXPECT_EQ(ch[c.field].toStdString(), c.out);
    }
}

// A value no scanner takes is reset and named; a blank value, the grid's
// "None" for PL/DPL code 0, a code one model takes and the rules that clear
// a setting where it cannot apply are not.
TEST_F(TableCheck, ResetValuesAreNamed) {
    auto& a = channel("146.52", 0, 5);
    a[fld::kDelay] = QStringLiteral("9");
    a[fld::kPlDpl] = QStringLiteral("None");
    a[fld::kStep] = QStringLiteral("8");  // 6.25 kHz: the BC250D has it not, others do
    auto& b = channel("146.52", 2, 17);
    b[fld::kRecord785] = QStringLiteral("yes");
    b[fld::kBeep] = QStringLiteral(" ");
    b[fld::kMode] = QStringLiteral("2");  // AM clears the tone
    b[fld::kPlDpl] = QStringLiteral("5");
    auto& c = channel("146.52", 10, 100);
    c[fld::kMode] = QStringLiteral("NFM");
    const std::vector<CheckedValue> report = check_table();
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0], (CheckedValue{0, 5, fld::kDelay, "9", "2"}));
    EXPECT_EQ(report[1], (CheckedValue{2, 17, fld::kRecord785, "yes", "0"}));
    EXPECT_EQ(report[2], (CheckedValue{10, 100, fld::kMode, "NFM", "0"}));
    EXPECT_EQ(a[fld::kStep], QStringLiteral("8"));

    // The message names each: channel number, column, value before and after.
    const QString text = checked_values_message(report);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("The table check reset values that no scanner "
                                       "takes:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Channel 5, Delay Time: \"9\" became \"2\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("Channel 217, Record: \"yes\" became \"0\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("Channel 1100, Mode: \"NFM\" became \"0\"")));
    ui_.expect_message(text);
    tell_checked_values(report);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_TRUE(check_table().empty());  // nothing left to reset
    EXPECT_EQ(checked_values_message({}), QString());
}

TEST_F(TableCheck, TagToneAndTrunk) {
    auto& ch = channel("146.52");
    ch[fld::kTag] = QStringLiteral("12345678901234567890");
    check_table();
    EXPECT_EQ(ch[fld::kTag], QStringLiteral("1234567890123456"));

    for (const char* mode : {"2", "1"}) {
        auto& am = channel("146.52");
        am[fld::kMode] = QString::fromLatin1(mode);
        am[fld::kPlDpl] = QStringLiteral("5");
        am[fld::kTrunk] = QStringLiteral("1");
        check_table();
        EXPECT_EQ(am[fld::kPlDpl], QStringLiteral("0")) << mode;
        EXPECT_EQ(am[fld::kTrunk], QStringLiteral("0")) << mode;
    }

    auto& low = channel("100");
    low[fld::kTrunk] = QStringLiteral("1");
    auto& fm = channel("146.52", 0, 2);
    fm[fld::kTrunk] = QStringLiteral("1");
    fm[fld::kPlDpl] = QStringLiteral("5");
    check_table();
    EXPECT_EQ(low[fld::kTrunk], QStringLiteral("0"));
    EXPECT_EQ(fm[fld::kTrunk], QStringLiteral("1"));
    EXPECT_EQ(fm[fld::kPlDpl], QStringLiteral("5"));
}

TEST_F(TableCheck, TrunkBandOfTheBanksSystem) {
    struct Case {
        const char* type;
        const char* freq;
        int option5;
        const char* trunk;
    } cases[] = {
        {"4", "460", 0, "1"},   {"4", "400", 0, "0"},   {"4", "512.5", 0, "1"},
        {"4", "400", 1, "1"},   {"8", "400", 0, "1"},   {"9", "150", 0, "1"},
        {"0", "150", 0, "1"},   {"", "150", 0, "1"},    {"1", "851", 0, "1"},
        {"1", "460", 0, "0"},   {"2", "806", 0, "0"},   {"2", "851", 0, "1"},
        {"3", "960.5", 0, "1"}, {"5", "174.9", 0, "1"}, {"5", "175", 0, "0"},
        {"6", "136.9", 0, "0"}, {"6", "137", 0, "1"},   {"7", "1250", 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.freq);
        state().cfg.option5 = static_cast<i16>(c.option5);
        state().trunk_type[3] = QString::fromLatin1(c.type);
        auto& ch = channel(c.freq, 3, 50);
        ch[fld::kTrunk] = QStringLiteral("1");
        check_table();
        EXPECT_EQ(ch[fld::kTrunk].toStdString(), c.trunk);
    }
}

TEST_F(TableCheck, StepLogic) {
    struct Case {
        const char* freq;
        const char* step;
        int ubc33;
        const char* freq_out;
        const char* step_out;
    } cases[] = {
        {"146.52", "2", 0, "0146.5200", "2"},
        {"146.525", "2", 0, "0146.5250", "3"},
        // Rounded down to 5 kHz, in the table's form.
        {"146.523", "0", 0, "0146.5200", "0"},
        {"146.523", "2", 0, "0146.5200", "2"},
        {"151.82", "0", 0, "0151.8200", "1"},
        {"151.82", "0", 1, "0151.8200", "0"},
        {"146.0062", "4", 0, "0146.0062", "4"},  // an odd multiple of 6.25 kHz
        {"146.0187", "0", 0, "0146.0187", "0"},
        {"24.5", "0", 0, "0025.0000", "0"},
        {"1400", "0", 0, "1300.0000", "0"},
        {"162.415", "3", 0, "0162.4150", "0"},  // 5 kHz only
        {"162.4125", "4", 0, "0162.4125", "3"},
        {"160.2075", "0", 0, "0160.2075", "1"},  // a 7.5 kHz multiple
        {"154.7", "9", 0, "0154.7000", "9"},     // on the 20 kHz grid
        {"154.715", "9", 0, "0154.7150", "0"},
        {"154.725", "8", 0, "0154.7250", "8"},  // on the 6.25 kHz grid
        {"154.73", "8", 0, "0154.7300", "0"},
        {"154.73", "7", 0, "0154.7300", "7"},  // Auto fits every frequency
    };
    state().cfg.option12 = 1;
    state().cfg.bandplan = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freq << " step " << c.step);
        state().model = ScannerModel::from_flags(0, c.ubc33, c.ubc33);
        auto& ch = channel(c.freq);
        ch[fld::kStep] = QString::fromLatin1(c.step);
        check_table();
        EXPECT_EQ(ch[fld::kFreq].toStdString(), c.freq_out);
        EXPECT_EQ(ch[fld::kStep].toStdString(), c.step_out);
        // What the step logic set stands at the next check.
        check_table();
        EXPECT_EQ(ch[fld::kFreq].toStdString(), c.freq_out);
        EXPECT_EQ(ch[fld::kStep].toStdString(), c.step_out);
    }
    EXPECT_EQ(state().line_buffer, QStringLiteral("0154.7300"));
}

TEST_F(TableCheck, StepLogicOff) {
    for (auto [option12, bandplan] : {std::pair{0, 1}, std::pair{1, 5}}) {
        SCOPED_TRACE(testing::Message() << option12 << " " << bandplan);
        state().cfg.option12 = static_cast<i16>(option12);
        state().cfg.bandplan = static_cast<i16>(bandplan);
        auto& a = channel("146.523");
        a[fld::kStep] = QStringLiteral("2");
        auto& b = channel("24", 0, 2);
        auto& c = channel("1400", 0, 3);
        check_table();
        EXPECT_EQ(a[fld::kFreq], QStringLiteral("0146.5230"));
        EXPECT_EQ(a[fld::kStep], QStringLiteral("2"));
        EXPECT_EQ(b[fld::kFreq], QStringLiteral("0025.0000"));
        EXPECT_EQ(c[fld::kFreq], QStringLiteral("1300.0000"));
    }
}

TEST_F(TableCheck, WalksBanksZeroToTenOnly) {
    State& s = state();
    auto& dummy = channel("146.52", 10, 100);
    s.memdata[0][0][1] = QStringLiteral("146.52");
    s.memdata[0][101][1] = QStringLiteral("146.52");
    s.memdata[11][0][1] = QStringLiteral("146.52");
    s.memdata[12][1][1] = QStringLiteral("146.52");
    s.memdata[5][7][1] = QStringLiteral("146.52");
    s.memdata[5][7][0] = QStringLiteral("field 0");
    s.memcomment[5][7] = QStringLiteral("a comment that is longer than forty characters, kept");
    check_table();
    EXPECT_EQ(dummy[fld::kFreq], QStringLiteral("0146.5200"));
    EXPECT_EQ(s.memdata[5][7][1], QStringLiteral("0146.5200"));
    for (auto* untouched :
         {&s.memdata[0][0][1], &s.memdata[0][101][1], &s.memdata[11][0][1], &s.memdata[12][1][1]}) {
        EXPECT_EQ(*untouched, QStringLiteral("146.52"));
    }
    EXPECT_EQ(s.memdata[5][7][0], QStringLiteral("field 0"));
    EXPECT_EQ(s.memcomment[5][7].size(), 52);
}

}  // namespace
}  // namespace kyv
