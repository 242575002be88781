/*
 * Tests the panel's poll cycle and the decoders for the receiver's replies. The walk helper feeds
 * each step's next_state back into next_poll, so a whole command sequence can be checked as one
 * joined string, once for the long cycle (not scanning) and once for the short cycle (scanning).
 * The remaining tests pass raw reply text, ended by carriage returns, to plain functions:
 * completeness per poll state, scanning detection on a decoded display, the value parsers, and the
 * busy-lamp rule. Display replies are built with the lcd_row and lcd_reply helpers, so the tests
 * never spell out the row format.
 */
#include "panel/replies.h"

#include <gtest/gtest.h>
#include <QStringList>

#include "panel/lcd.h"
#include "panel/panel_support.h"
#include "support/qt_printers.h"

namespace kyv::panel {
namespace {

// The scanning flag stays fixed for the whole walk; only the state advances. Each step's command
// is collected, so the result lists exactly the commands the cycle issues from the given state.
QStringList walk(i16 state, bool scanning, int steps) {
    QStringList out;
    for (int i = 0; i < steps; ++i) {
        const PollStep p = next_poll(state, scanning);
        out << QLatin1String(p.command);
        state = p.next_state;
    }
    return out;
}

// From kTb, not scanning, the cycle is 13 commands long before LCD comes round again, and SQ
// appears three times in it. That is why different positions such as kSq4 and kSq11 are separate
// states.
TEST(PollCycle, LongAndShortCycles) {
    EXPECT_EQ(walk(poll::kTb, false, 14).join(u' '),
              QStringLiteral("LCD ST SQ SG SQ MD RM SQ AT IS SB CB TB LCD"));
    // While scanning, the cycle shrinks to three commands, LCD MD TB, repeating.
    EXPECT_EQ(walk(poll::kTb, true, 7).join(u' '), QStringLiteral("LCD MD TB LCD MD TB LCD"));
    // Scanning starts after a display answer: "MD" follows; it ends: "ST".
    EXPECT_STREQ(next_poll(poll::kLcd, true).command, "MD");
    EXPECT_STREQ(next_poll(poll::kLcd, false).command, "ST");
    // Any other state in the short cycle asks for the display.
    for (i16 s : {poll::kSt, poll::kSg, poll::kSq4, poll::kRm, poll::kCb, poll::kSq11})
        EXPECT_STREQ(next_poll(s, true).command, "LCD") << s;
}

// Completeness depends on the state being polled. A one-line reply is complete at its carriage
// return, while a display reply needs all four rows.
TEST(ReplyParsing, Completeness) {
    EXPECT_FALSE(reply_complete(QString(), poll::kSq4));
    EXPECT_FALSE(reply_complete(QStringLiteral("SQ+"), poll::kSq4));
    EXPECT_TRUE(reply_complete(QStringLiteral("SQ+\r"), poll::kSq4));
    const QString three = test::lcd_row(1, {}) + test::lcd_row(2, {}) + test::lcd_row(3, {});
    EXPECT_FALSE(reply_complete(three, poll::kLcd));
    EXPECT_TRUE(reply_complete(three + test::lcd_row(4, {}), poll::kLcd));
    // A fourth row that has started but not finished still leaves the reply incomplete.
    EXPECT_FALSE(reply_complete(three + QStringLiteral("LCD4 [  "), poll::kLcd));
}

// The third row alone does not decide. "SERVICE SEARCH" or "Range 3" count as scanning only when
// the first row is not "SRVC" or "SRCH", while "SCAN" and "ID SCAN" in the first row count by
// themselves.
TEST(ReplyParsing, ScanningDisplays) {
    struct Case {
        const char* r1;
        const char* r2;
        const char* r3;
        bool scanning;
    } cases[] = {
        {"POLICE", " 155.0125", "Bank  04", false},
        {"SCAN", "  SCAN  ", "", true},
        {"SRVC", "", "SERVICE SEARCH", false},
        {"POLICE", "", "SERVICE SEARCH", true},
        {"SRCH", "", "Range 3", false},
        {"POLICE", "", "Range 3", true},
        {"ID SCAN", "", "", true},
    };
    for (const Case& c : cases) {
        // A fresh LcdState for each case, so nothing decoded in an earlier case carries over.
        LcdState s;
        QString r =
            test::lcd_reply(QLatin1String(c.r1), QLatin1String(c.r2), QLatin1String(c.r3), {});
        decode_lcd(r, s);
        EXPECT_EQ(scanning_display(s), c.scanning) << c.r1 << "/" << c.r3;
    }
}

TEST(ReplyParsing, ValuesOfTheAnswers) {
    EXPECT_EQ(signal_level(QStringLiteral("S128\r")), 128);
    // Unreadable or too-short signal replies give 0, not an error.
    EXPECT_EQ(signal_level(QStringLiteral("SGxx\r")), 0);
    EXPECT_EQ(signal_level(QStringLiteral("S")), 0);

    EXPECT_EQ(mode_from_reply(QStringLiteral("MD10\r")), QStringLiteral("10"));
    // Mode "22" and the refusal "NG" both read as "Menu", while a reply too short to hold a mode
    // gives an empty string.
    EXPECT_EQ(mode_from_reply(QStringLiteral("MD22\r")), QStringLiteral("Menu"));
    EXPECT_EQ(mode_from_reply(QStringLiteral("NG\r")), QStringLiteral("Menu"));
    EXPECT_EQ(mode_from_reply(QStringLiteral("M\r")), QString());

    EXPECT_EQ(modulation_from_reply(QStringLiteral("RM WFM\r")), QStringLiteral("WFM"));
    EXPECT_EQ(modulation_from_reply(QStringLiteral("RM FM\r")), QStringLiteral("FM"));
    EXPECT_EQ(modulation_from_reply(QStringLiteral("RM NFM\r")), QStringLiteral("NFM"));
    EXPECT_EQ(modulation_from_reply(QStringLiteral("RM AM\r")), QStringLiteral("AM"));
    // Only the four named modulations after "RM " are read; anything else, or text without the
    // prefix, gives no value.
    EXPECT_FALSE(modulation_from_reply(QStringLiteral("RM ??\r")).has_value());
    EXPECT_FALSE(modulation_from_reply(QStringLiteral("WFM\r")).has_value());

    EXPECT_EQ(attenuator_from_reply(QStringLiteral("ATN\r")), std::optional<bool>(true));
    EXPECT_EQ(attenuator_from_reply(QStringLiteral("ATF\r")), std::optional<bool>(false));
    EXPECT_FALSE(attenuator_from_reply(QStringLiteral("ERR\r")).has_value());

    // Each letter after the command picks one of ten slots, A for 0 upward. So "ACE" sets slots 0,
    // 2 and 4.
    const auto is = active_from_reply(QStringLiteral("IS ACE\r"), QStringLiteral("IS"));
    ASSERT_TRUE(is.has_value());
    const std::array<bool, 10> ace{true,  false, true,  false, true,
                                   false, false, false, false, false};
    EXPECT_EQ(*is, ace);
    EXPECT_FALSE(active_from_reply(QStringLiteral("ERR\r"), QStringLiteral("SB")).has_value());
    // The command letters themselves are not read as banks.
    const auto cb = active_from_reply(QStringLiteral("CB \r"), QStringLiteral("CB"));
    ASSERT_TRUE(cb.has_value());
    EXPECT_EQ(*cb, (std::array<bool, 10>{}));

    // "C" reads as 3 when the second argument is 1. With 0 the result is 0 even for a readable
    // letter.
    EXPECT_EQ(trunk_bank_from_reply(QStringLiteral("TB C\r"), 1), std::optional<i16>(3));
    EXPECT_EQ(trunk_bank_from_reply(QStringLiteral("TB C\r"), 0), std::optional<i16>(0));
    EXPECT_FALSE(trunk_bank_from_reply(QStringLiteral("TB\r"), 1).has_value());
    EXPECT_FALSE(trunk_bank_from_reply(QStringLiteral("ERR\r"), 1).has_value());
}

// With trunk_display 0 the lamp follows SQ+ alone, in any mode including Menu. With trunk_display
// 1 it also needs id_valid 1 and mode "10" or "20".
TEST(ReplyParsing, BusyLamp) {
    struct Case {
        const char* reply;
        i16 trunk_display, id_valid;
        const char* mode;
        bool lamp;
    } cases[] = {
        {"SQ+\r", 0, 0, "11", true}, {"SQ+\r", 0, 0, "Menu", true},  {"SQ-\r", 0, 0, "00", false},
        {"SQ+\r", 1, 1, "10", true}, {"SQ+\r", 1, 1, "11", false},   {"SQ+\r", 1, 0, "10", false},
        {"SQ+\r", 1, 1, "20", true}, {"SQ+\r", 1, 1, "Menu", false}, {"SQ-\r", 1, 1, "10", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(squelch_lamp(QLatin1String(c.reply), c.trunk_display, c.id_valid,
                               QLatin1String(c.mode)),
                  c.lamp)
            << c.reply << c.trunk_display << c.id_valid << c.mode;
}

}  // namespace
}  // namespace kyv::panel
