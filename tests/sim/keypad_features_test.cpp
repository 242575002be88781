// The simulated scanner's settings that the keypad tools reach: search bank
// limits and tags, the search-bank and system-option menus with their
// display, FIPS codes, the full reset and the held TRUNK key.
#include <gtest/gtest.h>

#include "sim/keypad.h"
#include "sim/scanner.h"
#include "sim/sim_ask.h"
#include "support/qt_printers.h"

namespace kyv::sim {
namespace {

TEST(SimKeypadFeatures, SearchBankLimitsAndTags) {
    Scanner s(Model::BC250D);
    const Exchange cases[] = {
        {"LL A", "LL00000000"},
        {"LL01455000 A", "OK"},
        {"LL A", "LL01455000"},
        {"LU01460000 A", "OK"},
        {"LU A", "LU01460000"},
        {"LL J", "LL00000000"},
        {"LL0145500 A", "ERR"},
        {"LL01455000 K", "ERR"},
        {"LL0145500X A", "ERR"},
        {"LL01455000A", "ERR"},
        {"TA S C UHF", "OK"},
        {"TA S C", "TA S C UHF"},
        {"TA S C ", "OK"},
        {"TA S C", "TA S C "},
        {"TA S K x", "ERR"},
        {"TA S D 12345678901234567890", "OK"},
        {"TA S D", "TA S D 1234567890123456"},
    };
    expect_replies(s, cases);
}

// A walk to a list shows the chosen entry with five reversed characters; a
// digit keyed there chooses, and the list shows the new choice.
TEST(SimKeypadFeatures, MenuListsShowAndTakeTheChoice) {
    Scanner s(Model::UBC3300);
    s.feature_state<SearchBanks>().banks[9].step = 5;
    keys(s, {"KEY09H", "KEY02 0", "KEY02 2"});
    const QByteArray display = ask(s, "LCD");
    EXPECT_TRUE(display.contains("LCD2 [6:20KHz         ][*****           ]"))
        << display.toStdString();
    EXPECT_TRUE(display.contains("LCD3 [7:25KHz         ][                ]"))
        << display.toStdString();
    keys(s, {"KEY02 0"});  // the tenth entry
    EXPECT_EQ(s.feature_state<SearchBanks>().banks[9].step, 9);
    EXPECT_TRUE(ask(s, "LCD").contains("[0:AUTO          ][*****")) << ask(s, "LCD").toStdString();
    keys(s, {"KEY07"});
    EXPECT_FALSE(s.menu.open());

    // The tag on line 3; on the BC296D the step menu has 6.25 kHz second.
    Scanner x(Model::BC296D);
    ASSERT_EQ(ask(x, "TA S B MARINE"), "OK");
    keys(x, {"KEY09H", "KEY02 2", "KEY02 4"});
    EXPECT_TRUE(ask(x, "LCD3").contains("LCD3 [MARINE          ]")) << ask(x, "LCD3").toStdString();
    keys(x, {"KEY01", "KEY09H", "KEY02 2", "KEY02 2", "KEY02 2"});
    EXPECT_EQ(x.feature_state<SearchBanks>().banks[1].step, 1);
    EXPECT_TRUE(ask(x, "LCD").contains("[2:6.25KHz       ][*****"));

    // System options: the dimmer only on the 250 family.
    Scanner a(Model::BC250D);
    keys(a, {"KEY11", "KEY02 3", "KEY02 1", "KEY02 2", "KEY02 2"});
    EXPECT_EQ(a.feature_state<SystemOptions>().dimmer_time, 1);
    EXPECT_TRUE(ask(a, "LCD").contains("[ 2:INFINITE     ][*****"));
    Scanner b(Model::BC785D);
    keys(b, {"KEY11", "KEY02 3", "KEY02 1", "KEY02 2", "KEY02 2"});
    EXPECT_EQ(b.feature_state<SystemOptions>().dimmer_time, 0);
    EXPECT_FALSE(ask(b, "LCD").contains("INFINITE"));
    keys(b, {"KEY09", "KEY11", "KEY02 3", "KEY02 8", "KEY02 3"});
    EXPECT_EQ(b.feature_state<SystemOptions>().sq_mode, 2);
    EXPECT_TRUE(ask(b, "LCD").contains("[ 3:TONE SEARCH  ][*****"));
    // A digit beyond the list chooses nothing.
    keys(b, {"KEY09", "KEY11", "KEY02 3", "KEY02 2", "KEY02 5"});
    EXPECT_EQ(b.feature_state<SystemOptions>().screen_mask, 1);
}

TEST(SimKeypadFeatures, FipsResetAndTheTrunkKey) {
    Scanner s(Model::BC250D);
    const Exchange cases[] = {
        {"FP 01", "FIPS 01 ------"},
        {"FP 01 006037", "OK"},
        {"FP 01", "FIPS 01 006037"},
        {"FP 15 123456", "OK"},
        {"FP 15", "FIPS 15 123456"},
        {"FP 01 0", "OK"},
        {"FP 01", "FIPS 01 ------"},
        {"FP 16", "ERR"},
        {"FP 00", "ERR"},
        {"FP 02 --", "ERR"},
        {"FP 02 12345", "ERR"},
        {"FP 2", "ERR"},
    };
    expect_replies(s, cases);

    s.fill_sample();
    ASSERT_EQ(ask(s, "MA005"), "C005 F01500625 TF DN LF AF RF");
    keys(s, {"KEY13H"});
    EXPECT_TRUE(s.channel(5).trunk);
    keys(s, {"KEY13"});  // a short press is no held one
    EXPECT_EQ(ask(s, "AC"), "OK");
    EXPECT_TRUE(s.channel(5).empty());
    EXPECT_EQ(ask(s, "LL A"), "LL00000000");
    EXPECT_EQ(ask(s, "FP 01"), "FIPS 01 ------");
    EXPECT_EQ(ask(s, "ACX"), "ERR");
}

}  // namespace
}  // namespace kyv::sim
