#include "link/transferreplies.h"

#include <gtest/gtest.h>
#include <vector>

#include "memory/tablecheck.h"
#include "support/channels.h"
#include "support/fixture.h"
#include "support/qt_printers.h"

namespace kyv {
namespace {

// A channel with a distinct value in every field, so that a test sees which
// fields a reply changed.
ChannelFields marked_channel() {
    return test::marked_channel(QStringLiteral("x"));
}

struct ReplyCase {
    int state;
    int channel;
    int bc785d;
    const char* reply;
    // Fields expected to change, as "field=value" pairs; every other field
    // must keep its mark.
    std::vector<std::pair<int, const char*>> changes;
    bool empty = false;
};

TEST(ChannelReplyParser, FieldsByReplyKind) {
    const ReplyCase cases[] = {
        // "MA": frequency and flags; " R" goes to field 6 on the BC250D family.
        {1,
         5,
         0,
         "C005 F08510125 TN DF LN AF RN\r",
         {{1, "0851.0125"}, {3, "1"}, {4, "0"}, {9, "1"}, {10, "0"}, {6, "1"}}},
        // ... and replaces the " D" flag in field 4 on the BC785D family.
        {1,
         5,
         1,
         "C005 F08510125 TN DF LN AF RN\r",
         {{1, "0851.0125"}, {3, "1"}, {4, "1"}, {9, "1"}, {10, "0"}}},
        {1,
         1000,
         0,
         "C000 F04620125 TF DF LF AF RF\r",
         {{1, "0462.0125"}, {3, "0"}, {4, "0"}, {9, "0"}, {10, "0"}, {6, "0"}}},
        {1,
         7,
         0,
         "C007 F00000000 TF DF LF AF RF\r",
         {{1, "0000.0000"}, {3, "0"}, {4, "0"}, {9, "0"}, {10, "0"}, {6, "0"}},
         true},
        // An " N" flag replaces the " T" flag; other letters store nothing.
        {1, 9, 0, "C009 F01500000 TF NN LX\r", {{1, "0150.0000"}, {3, "1"}}},
        // A reply of another channel, or "ERR", stores nothing.
        {1, 8, 0, "C007 F01500000 TN\r", {}},
        {1, 8, 0, "ERR\r", {}},
        // A short frequency is taken as far as its digits go.
        {1, 3, 0, "C003 F0150\r", {{1, "0150."}}},
        {1, 3, 0, "C003 F01\"5\r", {{1, "01."}}},
        {2, 1, 0, "RM NFM\r", {{11, "3"}}},
        {2, 1, 0, "RM WFM\r", {{11, "1"}}},
        {2, 1, 0, "RM AM\r", {{11, "2"}}},
        {2, 1, 0, "RM FM\r", {{11, "0"}}},
        {2, 1, 0, "RM XY\r", {}},
        {3, 1, 0, "DLF\r", {{5, "0"}}},
        {3, 1, 0, "DL +1\r", {{5, "1"}}},
        {3, 1, 0, "DL +4\r", {{5, "3"}}},
        {3, 1, 0, "DL +-\r", {{5, "4"}}},
        {3, 1, 0, "DL -10\r", {{5, "7"}}},
        {3, 1, 0, "DL ??\r", {}},
        {4, 12, 0, "BAN C 012\r", {{7, "1"}}},
        {4, 12, 0, "BAF C 012\r", {{7, "0"}}},
        {5, 1, 0, "ST 5K\r", {{12, "0"}}},
        {5, 1, 0, "ST 7.5K\r", {{12, "1"}}},
        {5, 1, 0, "ST 10K\r", {{12, "2"}}},
        {5, 1, 0, "ST 12.5K\r", {{12, "3"}}},
        {5, 1, 0, "ST 25K\r", {{12, "4"}}},
        {5, 1, 0, "ST 50K\r", {{12, "5"}}},
        {5, 1, 0, "ST 100K\r", {{12, "6"}}},
        {5, 1, 0, "ST AUTO\r", {{12, "7"}}},
        {5, 1, 0, "ST 6.25K\r", {{12, "8"}}},
        {5, 1, 0, "ST 20K\r", {{12, "9"}}},
        {6, 42, 0, "TA C 042 POLICE 1\r", {{2, "POLICE 1"}}},
        {6, 42, 0, "TA C 042 SAY \"HI\"\r", {{2, "SAY  HI "}}},
        {6, 42, 0, "TA C 042 A\tB\r", {{2, "A B"}}},
        {6, 42, 0, "TA C 042 \r", {{2, ""}}},
        {6, 42, 0, "TA C 042\r", {}},
        {7, 1, 0, "CS001L\r", {{8, "001L"}}},
        {7, 1, 0, "CS038 \r", {{8, "038"}}},
        {7, 1, 0, "CS142\r", {{8, "142"}}},
        {7, 1, 0, "CS\r", {{8, ""}}},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(std::string(c.reply) + " state " + std::to_string(c.state));
        ChannelFields f = marked_channel();
        const ChannelReply r = parse_channel_reply(QString::fromLatin1(c.reply), static_cast<ChannelRead>(c.state),
                                c.channel, static_cast<Family>(c.bc785d), f);
        ChannelFields expected = marked_channel();
        for (const auto& [field, value] : c.changes) expected[field] = QString::fromLatin1(value);
        for (int i = 0; i < kFieldCount; ++i) EXPECT_EQ(f[i], expected[i]) << "field " << i;
        EXPECT_EQ(r.empty, c.empty);
    }
}

// Channels as a read stores them, with values the scanners take: the table
// check that Save, Send and the exit run after a read names nothing and
// leaves a table that a second check does not change, on every model and
// with the step logic on and off. (The scanner sends no tone as "000",
// which the check writes "0" without a word.)
class ReadThroughTheCheck : public test::AppTest {};

TEST_F(ReadThroughTheCheck, TypicalChannelsGiveNoMessage) {
    struct Read {
        int channel;
        const char* ma;  // the "MA" reply; the others follow when the channel is used
        const char* mode;
        const char* delay;
        const char* beep;
        const char* step;
        const char* tag;
        const char* tone;
        // The step the UBC3300 gives a channel of the offset 7.5 kHz band,
        // which it does not step by 7.5 kHz; null for the same.
        const char* step_ubc33 = nullptr;
    } reads[] = {
        {1, "C001 F01465200 TF DF LF AF RF", "RM FM", "DLF", "BAF C 001", "ST 5K",
         "TA C 001 CALLING 2M", "CS000 "},
        {2, "C002 F04625625 TF DN LF AF RF", "RM NFM", "DL +2", "BAN C 002", "ST 12.5K",
         "TA C 002 FRS 1           ", "CS012 "},
        {3, "C003 F01215000 TF DF LF AN RF", "RM AM", "DLF", "BAF C 003", "ST 25K",
         "TA C 003 AIR GUARD", "CS000 "},
        {4, "C004 F01001000 TF DF LN AF RF", "RM WFM", "DLF", "BAF C 004", "ST 100K",
         "TA C 004 FM RADIO", "CS000 "},
        {5, "C005 F01551250 TF DN LF AF RN", "RM NFM", "DL +2", "BAF C 005", "ST 12.5K",
         "TA C 005 COUNTY FIRE DISP", "CS100 "},
        {6, "C006 F04601250 TF DF LF AF RF", "RM NFM", "DLF", "BAF C 006", "ST AUTO", "TA C 006 ",
         "CS012L"},
        {8, "C008 F01544450 TF DF LF AF RF", "RM NFM", "DLF", "BAF C 008", "ST 7.5K",
         "TA C 008 RAILROAD", "CS000 ", "ST 5K"},
        {101, "C101 F08560125 TN DF LF AF RF", "RM FM", "DLF", "BAF C 101", "ST 12.5K",
         "TA C 101 CITY TRUNK", "CS000 "},
        {102, "C102 F08510125 TN DF LF AF RF", "RM FM", "DL +2", "BAN C 102", "ST 12.5K",
         "TA C 102 ", "CS000 "},
        // An empty channel: the read asks nothing more than its tone.
        {7, "C007 F00000000 TF DF LF AF RF", nullptr, nullptr, nullptr, nullptr, nullptr, "CS000 "},
    };
    for (int code = 0; code < ScannerModel::kCount; ++code) {
        for (int step_logic : {0, 1}) {
            const ScannerModel model = ScannerModel::from_code(code);
            SCOPED_TRACE(model.name().toStdString() + " step_logic " + std::to_string(step_logic));
            reset_state();
            State& s = state();
            s.model = model;
            s.cfg.step_logic = static_cast<i16>(step_logic);
            s.cfg.bandplan = 1;
            s.trunk_type[0] = QStringLiteral("0");
            s.trunk_type[1] = QStringLiteral("1");  // Motorola 800 MHz
            for (const Read& r : reads) {
                ChannelFields& f = s.memdata[(r.channel - 1) / 100][(r.channel - 1) % 100 + 1];
                f.fill(QStringLiteral(" "));  // a bank blanked for the read
                const char* step = r.step_ubc33 && model.ubc33() ? r.step_ubc33 : r.step;
                using R = ChannelRead;
                const std::pair<ChannelRead, const char*> replies[] = {
                    {R::Frequency, r.ma}, {R::Mode, r.mode}, {R::Delay, r.delay}, {R::Beep, r.beep},
                    {R::Step, step},      {R::Tag, r.tag},   {R::Tone, r.tone}};
                for (const auto& [read, reply] : replies) {
                    if (!reply) continue;
                    parse_channel_reply(QLatin1String(reply) + u'\r', read, r.channel,
                                        model.family(), f);
                }
            }
            const std::vector<CheckedValue> report = check_table();
            EXPECT_TRUE(report.empty()) << checked_values_message(report).text.toStdString();
            EXPECT_EQ(s.memdata[0][1][fld::kPlDpl], QStringLiteral("0"));
            const auto checked = s.memdata;
            EXPECT_TRUE(check_table().empty());
            EXPECT_EQ(s.memdata, checked);
        }
    }
}

TEST(ChannelReplyParser, ErrChangesNothingInAnyState) {
    for (int state = 0; state <= 100; ++state) {
        ChannelFields f = marked_channel();
        const ChannelReply r =
            parse_channel_reply(QStringLiteral("ERR\r"), static_cast<ChannelRead>(state), 1,
                                Family::BC250D, f);
        EXPECT_EQ(f, marked_channel()) << state;
        EXPECT_FALSE(r.empty);
    }
}

TEST(ChannelReplyParser, LogLines) {
    const struct {
        const char* reply;
        int state, channel;
        std::vector<const char*> log;
    } cases[] = {
        {"C042 F01500000\r", 1, 42, {"FD:1 0 42 C042 F01500000\r", "channelmarker found 42"}},
        {"C000 F01500000\r", 1, 1000, {"FD:1 9 100 C000 F01500000\r", "channelmarker found 0"}},
        {"ERR\r", 1, 1000, {"FD:1 9 100 ERR\r", "channelmarker not found 1000"}},
        {"C042\r", 1, 7, {"FD:1 0 7 C042\r", "channelmarker not found 007"}},
        // A channel past 1000 (never asked for) keeps all its digits.
        {"C1234 F01500000\r", 1, 1234, {"FD:1 12 34 C1234 F01500000\r", "channelmarker found 34"}},
        {"RM AM\r", 2, 101, {"FD:2 1 1 RM AM\r"}},
        {"x\r", -3, 1, {"FD:-3 0 1 x\r"}},
    };
    for (const auto& c : cases) {
        ChannelFields f = marked_channel();
        const ChannelReply r = parse_channel_reply(QString::fromLatin1(c.reply),
                                static_cast<ChannelRead>(c.state), c.channel, Family::BC250D, f);
        QStringList want;
        for (const char* line : c.log) want << QString::fromLatin1(line);
        EXPECT_EQ(r.log, want) << c.reply;
    }
}

TEST(ChannelReplyParser, PositionsAndDisplay) {
    const struct {
        int channel, bank, slot;
        const char* shown;
    } cases[] = {{1, 0, 1, "001"},    {100, 0, 100, "100"},   {101, 1, 1, "101"},
                 {999, 9, 99, "999"}, {1000, 9, 100, "1000"}, {0, 0, 0, "000"}};
    for (const auto& c : cases) {
        const ChannelPosition p = channel_position(c.channel);
        EXPECT_EQ(p.bank, c.bank) << c.channel;
        EXPECT_EQ(p.slot, c.slot) << c.channel;
        EXPECT_EQ(channel_display(c.channel), QLatin1String(c.shown));
    }
}

TEST(BankPolls, BankNames) {
    const QString replies = QStringLiteral(
        "TA B A POLICE\rTA B B    \rTA B C A,B\"C\rTA B D 12345678901234567890\r"
        "TA B A SECOND\rTA B F \x01X\rTA B J LAST   \r");
    const auto tags = parse_bank_names(replies);
    const char* const expected[] = {"POLICE", "_",   "A;B C", "1234567890123456",
                                    nullptr,  " X",  nullptr, nullptr,
                                    nullptr,  "LAST"};
    for (int k = 0; k < 10; ++k) {
        if (!expected[k]) {
            EXPECT_FALSE(tags[k].has_value()) << k;
        } else {
            EXPECT_EQ(tags[k].value_or(QStringLiteral("<none>")), QLatin1String(expected[k])) << k;
        }
    }
}

TEST(BankPolls, TrunkTypes) {
    const struct {
        const char* text;
        const char* code;
    } codes[] = {{"", "0"},           {"E2-800", "1"},    {"TYPE I", "2"},
                 {"TYPEWRITER", "2"}, {"E2-900", "3"},    {"E2-UHF", "4"},
                 {"E2-VHF", "5"},     {"EDCS WIDE", "6"}, {"EDCS NARROW", "7"},
                 {"EDCS SCT", "9"},   {"LTR", "8"},       {"XYZ", "XYZ"}};
    for (const auto& c : codes)
        EXPECT_EQ(trunk_type_code(QLatin1String(c.text)), QLatin1String(c.code)) << c.text;

    const auto types = parse_trunk_types(
        QStringLiteral("TB A E2-800\rTB B \rTB C EDCS S\rTB A TYPE I\rTB J LTR  \r"));
    EXPECT_EQ(types[0].value_or(QString()), QStringLiteral("1"));
    EXPECT_EQ(types[1].value_or(QString()), QStringLiteral("0"));
    EXPECT_EQ(types[2].value_or(QString()), QStringLiteral("9"));
    EXPECT_FALSE(types[3].has_value());
    EXPECT_EQ(types[9].value_or(QString()), QStringLiteral("8"));
}

// A bank's reply counts only under its whole key: followed by its blank, or
// by the CR at once when the scanner leaves out the blank of an empty tag or
// type. Another bank's reply, a longer key or a reply cut off right after its
// key gives the bank no value.
TEST(BankPolls, RepliesAreKnownByTheirWholeKey) {
    const struct {
        const char* replies;
        const char* tag;   // of bank B; nullptr: no value
        const char* type;  // of bank B, from the same replies with "TB"
    } cases[] = {
        {"TA B B FIRE\r", "FIRE", nullptr},
        {"TA B B \r", "_", nullptr},
        {"TA B B\r", "_", nullptr},                           // empty, without its blank
        {"TA B B\rTA B C EMS\r", "_", nullptr},               // not the next reply's tag
        {"TA B BX WRONG\rTA B B RIGHT\r", "RIGHT", nullptr},  // a longer key is another
        {"TA B B", nullptr, nullptr},                         // cut off after its key
        {"TA B A POLICE\rTA B C EMS\r", nullptr, nullptr},
        {"TB B EDCS WIDE\r", nullptr, "6"},
        {"TB B \r", nullptr, "0"},
        {"TB B\r", nullptr, "0"},
        {"TB B\rTB C TYPE I\r", nullptr, "0"},
        {"TB BE2-800\rTB B LTR\r", nullptr, "8"},
        {"TB B", nullptr, nullptr},
        {"ERR\rTB A TYPE I\r", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const QString replies = QLatin1String(c.replies);
        const auto tag = parse_bank_names(replies)[1];
        const auto type = parse_trunk_types(replies)[1];
        if (c.tag)
            EXPECT_EQ(tag, QLatin1String(c.tag)) << c.replies;
        else
            EXPECT_FALSE(tag) << c.replies;
        if (c.type)
            EXPECT_EQ(type, QLatin1String(c.type)) << c.replies;
        else
            EXPECT_FALSE(type) << c.replies;
    }
}

}  // namespace
}  // namespace kyv
