// The priority channel's commands and reply have one builder and one reader
// (link/prioritywire.h), which the transfer window's reads (a single bank's
// at its start, every bank's at its end) and the priority channels window
// both use: each reply gives the same channel on either road, or none on
// both.
#include <gtest/gtest.h>

#include "keypad/prioritychannels.h"
#include "link/prioritywire.h"

namespace kyv {
namespace {

TEST(PriorityWire, BothRoadsReadAReplyAlike) {
    const struct {
        const char* reply;
        int bank;
        int channel;  // -1: none of the bank's channels
    } cases[] = {
        {"PC A012\r", 0, 12},    {"PC B112\r", 1, 112},  {"PC C205\r", 2, 205},
        {"PC A100\r", 0, 100},   {"PC A001\r", 0, 1},    {"PC J901\r", 9, 901},
        // The scanner writes channel 1000 "000": bank 10's last channel, and
        // no channel of any other bank.
        {"PC J000\r", 9, 1000},  {"PC A000\r", 0, -1},   {"PC E000\r", 4, -1},
        // Fewer digits, and what stands behind them.
        {"PC A7\r", 0, 7},       {"PC A1.5\r", 0, 1},    {"PC A12X\r", 0, 12},
        // A channel of another bank, and no channel at all.
        {"PC B012\r", 1, -1},    {"PC J100\r", 9, -1},   {"PC A101\r", 0, -1},
        {"PC B012\r", 0, -1},    {"ERR\r", 0, -1},       {"PC A\r", 0, -1},
        {"xPC A012\r", 0, -1},   {"PC A-12\r", 0, -1},   {"PC B 12\r", 1, -1},
        {"PC A   \r", 0, -1},    {"PC ", 0, -1},         {"PC", 0, -1},
        {"pc A012\r", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const QString reply = QString::fromLatin1(c.reply);
        // The transfer window's road: the channel number it stores.
        EXPECT_EQ(parse_priority_reply(reply, c.bank).value_or(-1), c.channel);
        // The window's road: the box's text of the same channel.
        const auto box = priority_from_reply(reply, c.bank);
        if (c.channel < 0)
            EXPECT_FALSE(box.has_value());
        else
            EXPECT_EQ(box.value_or(QString()),
                      c.channel == 1000 ? QStringLiteral("1000")
                                        : QString::number(c.channel).rightJustified(3, u'0'));
    }
}

TEST(PriorityWire, CommandsNameTheBankByItsLetter) {
    EXPECT_EQ(priority_query(0), QStringLiteral("PC A"));
    EXPECT_EQ(priority_query(9), QStringLiteral("PC J"));
    // The channel goes as the caller writes it: the end of an upload in
    // plain decimal, the window's box in three digits.
    EXPECT_EQ(priority_command(0, QStringLiteral("5")), QStringLiteral("PC A5"));
    EXPECT_EQ(priority_command(0, QStringLiteral("005")), QStringLiteral("PC A005"));
    EXPECT_EQ(priority_command(9, QStringLiteral("1000")), QStringLiteral("PC J1000"));
}

}  // namespace
}  // namespace kyv
