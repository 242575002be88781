#include "memory/tablecheck.h"

#include "memory/bandplans.h"
#include "memory/cellcodes.h"
#include "memory/hooks.h"
#include "support/channels.h"
#include "support/fixture.h"
#include "support/qt_printers.h"

namespace kyv {
namespace {

class TableCheck : public test::AppTest {
  protected:
    // A valid channel at `freq` in bank 0, slot 1.
    std::array<QString, kFieldCount>& channel(const char* freq, int bank = 0, int slot = 1) {
        auto& ch = state().memdata[bank][slot];
        ch = test::channel_of({{fld::kChanNo, "1"}, {fld::kFreq, freq}, {fld::kTag, "Tag"}});
        return ch;
    }
};

// An empty channel gets the zero frequency; its codes are codes of their
// lists (a code written another way, or a text of a list as the grid shows
// it, becomes its code without a word; any other text goes, named, and the
// field is left blank); its tag gets its form as a used channel's does (cut
// to 16, a blank for each character a tag cannot hold), named. A frequency
// text that is no number is named with what it became; the texts of an
// empty channel are not.
TEST_F(TableCheck, EmptyChannelGetsTheZeroFrequencyAndItsTagsForm) {
    const QString long_tag = QStringLiteral("a tag much longer than sixteen");
    for (const char* freq : {"Empty", " ", "0", "", "0000.0000", "0.0", "abc", "-", "."}) {
        SCOPED_TRACE(freq);
        auto& ch = channel(freq);
        ch[fld::kMode] = QStringLiteral("9");
        ch[fld::kTrunk] = QStringLiteral("x");
        ch[fld::kDelay] = QStringLiteral("1.3965");
        ch[fld::kStep] = QStringLiteral("12.5");
        ch[fld::kAtten] = QStringLiteral(" ");
        ch[fld::kTag] = long_tag;
        ch[fld::kPlDpl] = QStringLiteral("None");  // as the grid stores code 0
        const std::vector<CheckedValue> report = check_table();
        EXPECT_EQ(ch[fld::kFreq], QStringLiteral("0000.0000"));
        EXPECT_EQ(ch[fld::kMode], QString());
        EXPECT_EQ(ch[fld::kTrunk], QString());
        EXPECT_EQ(ch[fld::kDelay], QString());
        EXPECT_EQ(ch[fld::kStep], QStringLiteral("3"));
        EXPECT_EQ(ch[fld::kAtten], QStringLiteral(" "));
        EXPECT_EQ(ch[fld::kTag], long_tag.left(16));
        EXPECT_EQ(ch[fld::kPlDpl], QStringLiteral("0"));
        std::vector<CheckedValue> expected;
        const QString text = QString::fromLatin1(freq);
        if (text == QLatin1String("abc") || text == QLatin1String("-") ||
            text == QLatin1String("."))
            expected.push_back({0, 1, fld::kFreq, text, QStringLiteral("0000.0000")});
        expected.push_back({0, 1, fld::kTag, long_tag, long_tag.left(16)});
        expected.push_back({0, 1, fld::kTrunk, QStringLiteral("x"), QString()});
        expected.push_back({0, 1, fld::kDelay, QStringLiteral("1.3965"), QString()});
        expected.push_back({0, 1, fld::kMode, QStringLiteral("9"), QString()});
        EXPECT_EQ(report, expected);
        for (const CheckedValue& v : report) EXPECT_FALSE(v.reason.isEmpty());
        EXPECT_TRUE(check_table().empty());
    }
}

// A tag and a comment hold only what a tag may hold: each other character
// (the code page's own ones, its undefined bytes, control characters, the
// double quote) becomes a blank, in a used and in an empty channel, and the
// value is named even where the blank ends it.
TEST_F(TableCheck, TagsAndCommentsHoldOnlyWhatATagMay) {
    State& s = state();
    const QString odd = QStringLiteral("A\u0081B\u20acC\u0178D\"E\u00e9");
    auto& used = channel("146.52", 0, 1);
    used[fld::kTag] = odd;
    s.memcomment[0][1] = QStringLiteral("SAY \"HI\"");
    auto& empty = channel("0", 0, 2);
    empty[fld::kTag] = QStringLiteral("TAIL\u0001");
    s.memcomment[0][2] = QStringLiteral("x\u00a0");
    const std::vector<CheckedValue> expected = {
        {0, 1, fld::kTag, odd, QStringLiteral("A B C D E ")},
        {0, 1, fld::kComment, QStringLiteral("SAY \"HI\""), QStringLiteral("SAY  HI ")},
        {0, 2, fld::kTag, QStringLiteral("TAIL\u0001"), QStringLiteral("TAIL ")},
        {0, 2, fld::kComment, QStringLiteral("x\u00a0"), QStringLiteral("x ")},
    };
    const std::vector<CheckedValue> report = check_table();
    EXPECT_EQ(report, expected);
    EXPECT_TRUE(checked_values_message(report).text.contains(
        QStringLiteral("Channel 2, Tag: \"TAIL<01>\" became \"TAIL \"")));
    EXPECT_TRUE(check_table().empty());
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
        // Cut to four decimals: a value of its own, named.
        {"146.52345", "0146.5234", true},
        {"146.520000001", "0146.5200", true},
        {"1300.00005", "1300.0000", true},
        {" 146.52 ", "0146.5200", false},
        // No plain number: the form of the number it starts with, named
        // whatever its value.
        {"146.52 MHz", "0146.5200", true},
        {"146.5.2", "0146.5000", true},
        {"0146.5.20", "0146.5000", true},
        {"146-52", "0146.0000", true},
        {"146-52.00", "0146.0000", true},
        {"+146.52", "0146.5200", true},
        {"146,52", "0146.0000", true},
        {"1400 kHz", "1300.0000", true},
        {"-146.5", "0025.0000", true},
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
        {fld::kDelay, "5", 0, "5", false},      {fld::kDelay, "0", 0, "0", false},
        {fld::kDelay, "", 0, "2", false},       {fld::kDelay, "-1", 0, "2", true},
        {fld::kDelay, "000", 0, "0", false},    {fld::kDelay, "00", 0, "0", false},
        {fld::kDelay, " ", 0, "2", false},      {fld::kDelay, "5", 1, "5", false},
        {fld::kDelay, "9", 1, "2", true},       {fld::kDelay, "00000", 1, "0", false},
        {fld::kDelay, "000000", 1, "2", true},  {fld::kPlDpl, "301", 0, "0", true},
        {fld::kPlDpl, "150", 0, "150", false},  {fld::kPlDpl, "291", 0, "291", false},
        {fld::kPlDpl, "0.5", 0, "0", true},     {fld::kPlDpl, "5L", 0, "154", false},
        {fld::kPlDpl, "005L", 0, "154", false}, {fld::kPlDpl, "143L", 0, "0", true},
        {fld::kPlDpl, "152L", 0, "0", true},    {fld::kPlDpl, "None5", 0, "0", true},
        {fld::kPlDpl, "000", 0, "0", false},    {fld::kPlDpl, "00", 0, "0", false},
        {fld::kPlDpl, "0", 0, "0", false},      {fld::kPlDpl, "None", 0, "0", false},
        {fld::kMode, "4", 0, "0", true},        {fld::kMode, "3", 0, "3", false},
        {fld::kMode, "-1", 0, "0", true},       {fld::kMode, "00", 0, "0", false},
        {fld::kStep, "10", 0, "0", true},       {fld::kStep, "9", 0, "9", false},
        {fld::kStep, "x", 0, "0", true},        {fld::kStep, "000", 0, "0", false},
        {fld::kTrunk, " ", 0, "0", false},      {fld::kTrunk, "2", 0, "0", true},
        {fld::kRecord785, "yes", 0, "0", true}, {fld::kRecord, "1", 0, "1", false},
        {fld::kBeep, "01", 0, "0", true},       {fld::kBeep, "00", 0, "0", false},
        {fld::kLockout, "1", 0, "1", false},    {fld::kAtten, "", 0, "0", false},
        // A code is a whole number of its list, written as the list writes
        // it: one written with blanks or zeros around it is that code.
        {fld::kDelay, " 3 ", 1, "3", false},    {fld::kMode, "02", 0, "2", false},
        {fld::kStep, " 8", 0, "8", false},      {fld::kPlDpl, "0154", 0, "154", false},
        // A number the list does not hold is no code.
        {fld::kPlDpl, "145", 0, "0", true},     {fld::kPlDpl, "292", 0, "0", true},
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

// A text that is no code ("1.3965", whose number lies inside every code's
// range, "abc", "-1", "2.0") is reset in every coded column of both
// families, and named as it stood.
TEST_F(TableCheck, TextsThatAreNoCodeAreResetAndNamed) {
    fill_ctcss();
    for (const int bc785d : {0, 1}) {
        state().model = ScannerModel::from_flags(bc785d, 0, 0);
        for (int field = fld::kTrunk; field < kFieldCount; ++field) {
            for (const char* text : {"1.3965", "abc", "-1", "2.0"}) {
                SCOPED_TRACE(testing::Message() << "bc785d " << bc785d << ", field " << field
                                                << " \"" << text << '"');
                auto& ch = channel("146.52");
                ch[field] = QString::fromLatin1(text);
                const std::vector<CheckedValue> report = check_table();
                const char* reset = field == fld::kDelay ? "2" : "0";
                EXPECT_EQ(ch[field], QLatin1String(reset));
                ASSERT_EQ(report.size(), 1u);
                EXPECT_EQ(report[0].field, field);
                const QString caption = QString::fromLatin1(channel_field(field).caption);
                const QString after = value_text(field, QLatin1String(reset));
                EXPECT_TRUE(checked_values_message(report).text.contains(
                    QStringLiteral("Channel 1, %1: \"%2\" became \"%3\"")
                        .arg(caption, QLatin1String(text), after)))
                    << checked_values_message(report).text.toStdString();
            }
        }
    }
}

// Every changed value is named once, in the order of banks, channels and
// fields; a blank value, the grid's "None" for PL/DPL code 0 and a code one
// model takes are not.
TEST_F(TableCheck, ChangedValuesAreNamed) {
    auto& a = channel("146.52", 0, 5);
    a[fld::kDelay] = QStringLiteral("9");
    a[fld::kPlDpl] = QStringLiteral("None");
    a[fld::kStep] = QStringLiteral("8");  // 6.25 kHz: the BC250D has it not, others do
    auto& b = channel("146.52", 2, 17);
    b[fld::kRecord785] = QStringLiteral("yes");
    b[fld::kBeep] = QStringLiteral(" ");
    b[fld::kMode] = QStringLiteral("2");  // AM clears the tone
    b[fld::kPlDpl] = QStringLiteral("5");
    b[fld::kTag] = QStringLiteral("A tag of twenty chars");
    auto& c = channel("146.52", 10, 100);
    c[fld::kMode] = QStringLiteral("NFM");
    const std::vector<CheckedValue> report = check_table();
    const std::vector<CheckedValue> expected = {
        {0, 5, fld::kDelay, "9", "2"},
        {2, 17, fld::kTag, "A tag of twenty chars", "A tag of twenty "},
        {2, 17, fld::kRecord785, "yes", "0"},
        {2, 17, fld::kPlDpl, "5", "0"},
        {10, 100, fld::kMode, "NFM", "0"},
    };
    EXPECT_EQ(report, expected);
    EXPECT_EQ(a[fld::kStep], QStringLiteral("8"));

    // The message names each: channel number, column, value before and after,
    // a code as the grid shows it.
    fill_ctcss();
    const QString text = checked_values_message(report).text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The table check changed these values:")));
    for (const char* line : {"Channel 5, Delay Time: \"9\" became \"2\"",
                             "Channel 217, Tag: \"A tag of twenty chars\" became \"A tag of twenty \"",
                             "Channel 217, Record: \"yes\" became \"Off\"",
                             "Channel 217, PL/DPL: \"79.7\" became \"None\"",
                             "Channel 1100, Mode: \"NFM\" became \"FM\""})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line;
    ui_.expect_message(text);
    tell_checked_values(report);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_TRUE(check_table().empty());  // nothing left to change
    EXPECT_EQ(checked_values_message({}).text, QString());
}

// Past twenty values the text counts the rest and says where they stand:
// the details part holds every one of them.
TEST_F(TableCheck, MessageNamesTwentyAndKeepsTheRestInItsDetails) {
    for (int slot = 1; slot <= 23; ++slot) channel("146.52", 0, slot)[fld::kMode] = "9";
    const Message m = checked_values_message(check_table());
    EXPECT_EQ(m.text.count(QStringLiteral("became")), 20);
    EXPECT_TRUE(m.text.contains(QStringLiteral("Channel 20, Mode")));
    EXPECT_FALSE(m.text.contains(QStringLiteral("Channel 21, Mode")));
    EXPECT_TRUE(m.text.endsWith(QStringLiteral("and 3 more (Show Details lists them all).")));
    EXPECT_EQ(m.details.count(QStringLiteral("became")), 23);
    EXPECT_TRUE(m.details.endsWith(
        QStringLiteral("Channel 23, Mode: \"9\" became \"FM\" (no code of its list)")));
    // Twenty fit the text: no details part.
    channel("146.52", 0, 1);
    channel("146.52", 0, 2);
    channel("146.52", 0, 3);
    EXPECT_EQ(checked_values_message(check_table()).details, QString());
    for (int slot = 4; slot <= 23; ++slot) channel("146.52", 0, slot)[fld::kMode] = "9";
    const Message twenty = checked_values_message(check_table());
    EXPECT_EQ(twenty.text.count(QStringLiteral("became")), 20);
    EXPECT_TRUE(twenty.details.isEmpty());
    EXPECT_FALSE(twenty.text.contains(QStringLiteral("more")));
}

// Tags are cut to 16 characters; tone and trunk flag are cleared where they
// cannot apply (AM and WFM, below 136 MHz). What loses its meaning is named;
// trailing blanks cut off and a tone that was none already are not.
TEST_F(TableCheck, TagToneAndTrunk) {
    struct Case {
        const char* freq;
        const char* mode;
        const char* tag;
        const char* pl;
        const char* trunk;
        const char* tag_out;
        const char* pl_out;
        const char* trunk_out;
        std::vector<int> named;
    } cases[] = {
        {"146.52",
         "0",
         "12345678901234567890",
         "5",
         "1",
         "1234567890123456",
         "5",
         "1",
         {fld::kTag}},
        {"146.52", "0", "1234567890123456", "5", "1", "1234567890123456", "5", "1", {}},
        {"146.52", "3", "FIRE DISPATCH       ", "5L", "1", "FIRE DISPATCH   ", "154", "1", {}},
        {"146.52", "2", "", "5", "1", "", "0", "0", {fld::kTrunk, fld::kPlDpl}},
        {"146.52", "1", "", "5L", "0", "", "0", "0", {fld::kPlDpl}},
        {"146.52", "2", "", "000", "1", "", "0", "0", {fld::kTrunk}},
        {"146.52", "1", "", "None", "0", "", "0", "0", {}},
        {"100", "0", "", "5", "1", "", "5", "0", {fld::kTrunk}},
        {"135.9", "3", "", "0", "1", "", "0", "0", {fld::kTrunk}},
        {"136", "3", "", "0", "1", "", "0", "1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freq << " mode " << c.mode << " tag \"" << c.tag
                                        << "\" tone " << c.pl << " trunk " << c.trunk);
        auto& ch = channel(c.freq);
        ch[fld::kMode] = QString::fromLatin1(c.mode);
        ch[fld::kTag] = QString::fromLatin1(c.tag);
        ch[fld::kPlDpl] = QString::fromLatin1(c.pl);
        ch[fld::kTrunk] = QString::fromLatin1(c.trunk);
        std::vector<int> named;
        for (const CheckedValue& v : check_table()) named.push_back(v.field);
        EXPECT_EQ(ch[fld::kTag].toStdString(), c.tag_out);
        EXPECT_EQ(ch[fld::kPlDpl].toStdString(), c.pl_out);
        EXPECT_EQ(ch[fld::kTrunk].toStdString(), c.trunk_out);
        EXPECT_EQ(named, c.named);
        EXPECT_TRUE(check_table().empty());
    }
}

TEST_F(TableCheck, TrunkBandOfTheBanksSystem) {
    struct Case {
        const char* type;
        const char* freq;
        int no_trunk_band_check;
        const char* trunk;
    } cases[] = {
        {"4", "460", 0, "1"},   {"4", "400", 0, "0"},   {"4", "512.5", 0, "1"},
        {"4", "400", 1, "1"},   {"8", "400", 0, "1"},   {"9", "150", 0, "1"},
        {"0", "150", 0, "1"},   {"", "150", 0, "1"},    {"1", "851", 0, "1"},
        {"1", "460", 0, "0"},   {"2", "806", 0, "0"},   {"2", "851", 0, "1"},
        {"3", "960.5", 0, "1"}, {"5", "174.9", 0, "1"}, {"5", "175", 0, "0"},
        {"6", "136.9", 0, "0"}, {"6", "137", 0, "1"},   {"7", "1250", 0, "0"},
        // No trunk system lies above 960 MHz, whatever the bank's type and
        // with the band test off.
        {"0", "960.9", 0, "1"}, {"0", "1250", 0, "0"},  {"8", "1240", 0, "0"},
        {"9", "1300", 0, "0"},  {"1", "1250", 1, "0"},  {"6", "1240", 1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.freq);
        state().cfg.no_trunk_band_check = static_cast<i16>(c.no_trunk_band_check);
        state().trunk_type[3] = QString::fromLatin1(c.type);
        auto& ch = channel(c.freq, 3, 50);
        ch[fld::kTrunk] = QStringLiteral("1");
        const std::vector<CheckedValue> report = check_table();
        EXPECT_EQ(ch[fld::kTrunk].toStdString(), c.trunk);
        // A flag cleared is named.
        std::vector<CheckedValue> named;
        if (c.trunk == std::string_view("0")) named.push_back({3, 50, fld::kTrunk, "1", "0"});
        EXPECT_EQ(report, named);
    }
}

// The step logic rounds frequencies down to 5 kHz and sets the step code
// from the frequency; a frequency or step code it changes is named, and what
// it writes stands at the next check.
TEST_F(TableCheck, StepLogic) {
    struct Case {
        const char* freq;
        const char* step;
        int ubc33;
        const char* freq_out;
        const char* step_out;
        std::vector<int> named;
    } cases[] = {
        {"146.52", "2", 0, "0146.5200", "2", {}},
        {"146.525", "2", 0, "0146.5250", "3", {fld::kStep}},
        // Rounded down to 5 kHz, in the table's form.
        {"146.523", "0", 0, "0146.5200", "0", {fld::kFreq}},
        {"146.523", "2", 0, "0146.5200", "2", {fld::kFreq}},
        {"0146.5225", "0", 0, "0146.5200", "0", {fld::kFreq}},
        {"146.52251", "2", 0, "0146.5200", "2", {fld::kFreq}},  // cut, then rounded: once
        {"146.5285", "3", 0, "0146.5250", "3", {fld::kFreq}},
        {"146.5229", "4", 0, "0146.5200", "1", {fld::kFreq, fld::kStep}},
        {"151.82", "0", 0, "0151.8200", "1", {fld::kStep}},
        {"151.82", "0", 1, "0151.8200", "0", {}},
        // Rounded down onto the offset 7.5 kHz grid: its step at once.
        {"151.8203", "0", 0, "0151.8200", "1", {fld::kFreq, fld::kStep}},
        {"151.8203", "0", 1, "0151.8200", "0", {fld::kFreq}},
        {"154.445", "7", 0, "0154.4450", "1", {fld::kStep}},  // Auto on the offset grid
        {"154.445", "7", 1, "0154.4450", "7", {}},
        {"146.0062", "4", 0, "0146.0062", "4", {}},  // an odd multiple of 6.25 kHz
        {"146.0187", "0", 0, "0146.0187", "0", {}},
        {"24.5", "0", 0, "0025.0000", "0", {fld::kFreq}},
        {"1400", "0", 0, "1300.0000", "0", {fld::kFreq}},
        {"162.415", "3", 0, "0162.4150", "0", {fld::kStep}},  // 5 kHz only
        {"162.4125", "4", 0, "0162.4125", "3", {fld::kStep}},
        {"160.2075", "0", 0, "0160.2075", "1", {fld::kStep}},  // a 7.5 kHz multiple
        {"154.7", "9", 0, "0154.7000", "9", {}},               // on the 20 kHz grid
        {"154.715", "9", 0, "0154.7150", "0", {fld::kStep}},
        {"154.725", "8", 0, "0154.7250", "8", {}},  // on the 6.25 kHz grid
        {"154.73", "8", 0, "0154.7300", "0", {fld::kStep}},
        {"154.73", "7", 0, "0154.7300", "7", {}},  // Auto fits every frequency
        {"154.73", "000", 0, "0154.7300", "0", {}},
    };
    state().cfg.step_logic = 1;
    state().cfg.bandplan = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freq << " step " << c.step << " ubc33 " << c.ubc33);
        state().model = ScannerModel::from_flags(0, c.ubc33, c.ubc33);
        auto& ch = channel(c.freq);
        ch[fld::kStep] = QString::fromLatin1(c.step);
        std::vector<int> named;
        for (const CheckedValue& v : check_table()) named.push_back(v.field);
        EXPECT_EQ(ch[fld::kFreq].toStdString(), c.freq_out);
        EXPECT_EQ(ch[fld::kStep].toStdString(), c.step_out);
        EXPECT_EQ(named, c.named);
        // What the step logic set stands at the next check.
        EXPECT_TRUE(check_table().empty());
        EXPECT_EQ(ch[fld::kFreq].toStdString(), c.freq_out);
        EXPECT_EQ(ch[fld::kStep].toStdString(), c.step_out);
    }
    EXPECT_EQ(state().line_buffer, QStringLiteral("0154.7300"));
}

// A checked table gives the step logic nothing more to do, whatever the
// frequency and step code: every 100 Hz across the offset 7.5 kHz band and
// beyond it, each with step codes "0" to "9" in turn, on models with and
// without the offset band's step.
TEST_F(TableCheck, StepLogicWritesWhatItFindsNextTime) {
    State& s = state();
    s.cfg.step_logic = 1;
    s.cfg.bandplan = 1;
    constexpr int kChannels = 11 * 100;
    for (int ubc33 : {0, 1}) {
        s.model = ScannerModel::from_flags(0, ubc33, ubc33);
        for (int first = 1508000; first < 1547000; first += kChannels) {
            for (int i = 0; i < kChannels; ++i) {
                const int n = first + i;
                auto& ch = channel("0", i / 100, i % 100 + 1);
                ch[fld::kFreq] = QString::number(n / 10000.0, 'f', 4);
                ch[fld::kStep] = QString::number(n / 3 % 10);
            }
            check_table();
            const auto checked = s.memdata;
            const std::vector<CheckedValue> again = check_table();
            ASSERT_TRUE(again.empty())
                << "ubc33 " << ubc33 << ": channel " << 100 * again[0].bank + again[0].slot
                << " field " << again[0].field << " \"" << again[0].before.toStdString()
                << "\" became \"" << again[0].after.toStdString() << '"';
            ASSERT_EQ(s.memdata, checked);
        }
    }
}

TEST_F(TableCheck, StepLogicOff) {
    for (auto [step_logic, bandplan] : {std::pair{0, 1}, std::pair{1, 5}}) {
        SCOPED_TRACE(testing::Message() << step_logic << " " << bandplan);
        state().cfg.step_logic = static_cast<i16>(step_logic);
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
    s.memcomment[11][0] = QStringLiteral("a comment that is longer than forty characters, kept");
    check_table();
    EXPECT_EQ(dummy[fld::kFreq], QStringLiteral("0146.5200"));
    EXPECT_EQ(s.memdata[5][7][1], QStringLiteral("0146.5200"));
    for (auto* untouched :
         {&s.memdata[0][0][1], &s.memdata[0][101][1], &s.memdata[11][0][1], &s.memdata[12][1][1]}) {
        EXPECT_EQ(*untouched, QStringLiteral("146.52"));
    }
    EXPECT_EQ(s.memdata[5][7][0], QStringLiteral("field 0"));
    EXPECT_EQ(s.memcomment[11][0].size(), 52);
}

// Every comment of banks 1..10 and Dummy is cut to 40 characters, of a used
// channel and of an empty one alike, and named; trailing blanks go without
// a word. The check leaves the table as it would whichever bank the grid
// showed.
TEST_F(TableCheck, CommentsCutToFortyInEveryBank) {
    State& s = state();
    const QString fifty = QStringLiteral("A comment of fifty characters, ten more than forty");
    ASSERT_EQ(fifty.size(), 50);
    channel("146.52", 0, 1);
    s.memcomment[0][1] = fifty;
    channel("146.52", 1, 1);
    s.memcomment[1][1] = fifty;
    s.memcomment[9][100] = fifty;  // an empty channel
    s.memcomment[10][3] =
        QStringLiteral("A comment of forty characters, exactly.") + QStringLiteral("         ");
    const std::vector<CheckedValue> report = check_table();
    const std::vector<CheckedValue> expected = {
        {0, 1, fld::kComment, fifty, fifty.left(40)},
        {1, 1, fld::kComment, fifty, fifty.left(40)},
        {9, 100, fld::kComment, fifty, fifty.left(40)},
    };
    EXPECT_EQ(report, expected);
    for (auto [b, slot] : {std::pair{0, 1}, std::pair{1, 1}, std::pair{9, 100}, std::pair{10, 3}})
        EXPECT_EQ(s.memcomment[b][slot].size(), 40);
    EXPECT_TRUE(checked_values_message(report).text.contains(
        QStringLiteral("Channel 101, Comments: \"") + fifty + QStringLiteral("\" became \"") +
        fifty.left(40) + u'"'));
    EXPECT_TRUE(check_table().empty());
}

// After a check, a value the band-plan check (or whatever runs with it)
// changes is named once, with its value before the check and after both;
// one changed back to what it meant is not named at all.
TEST_F(TableCheck, ChangesOfTheStepAfterTheCheckAreNamedOnce) {
    State& s = state();
    auto& a = channel("146.52", 0, 1);
    a[fld::kMode] = QStringLiteral("7");  // the check resets it
    auto& b = channel("146.52", 0, 2);
    auto& c = channel("146.52", 0, 3);
    c[fld::kStep] = QStringLiteral("12");  // the check resets it, then it goes back
    int redraws = 0;
    hooks().show_bank = [&redraws] { ++redraws; };
    const std::vector<CheckedValue> report = commit_and_check([&] {
        EXPECT_EQ(redraws, 0);  // the grid is drawn once, after both
        a[fld::kMode] = QStringLiteral("3");
        b[fld::kStep] = QStringLiteral("3");
        c[fld::kStep] = QStringLiteral("12");
        s.memcomment[0][2] = QStringLiteral("added");
    });
    EXPECT_EQ(redraws, 1);
    const std::vector<CheckedValue> expected = {
        {0, 1, fld::kMode, "7", "3"},
        {0, 2, fld::kStep, "0", "3"},
        {0, 2, fld::kComment, "", "added"},
    };
    EXPECT_EQ(report, expected);
    EXPECT_TRUE(changes_memory_banks(report));
    EXPECT_FALSE(changes_memory_banks({{10, 1, fld::kMode, "7", "0"}}));
}

}  // namespace
}  // namespace kyv
