/*
 * Tests the tuning helpers: turning typed VFO text into padded box text and the commands to send,
 * filtering keys for the VFO box, building a timed search-range script from a preset row, and
 * turning toggle rows into commands. The AppTest fixture supplies state(), which set_preset and
 * the direct writes change before each script is built.
 */
#include "panel/tuning.h"

#include <gtest/gtest.h>

#include "memory/tables.h"
#include "panel/panel_support.h"
#include "support/fixture.h"
#include "support/qt_printers.h"

namespace kyv::panel {
namespace {

class Tuning : public test::AppTest {};

TEST_F(Tuning, VfoTune) {
    // The frequency is padded to four integer and four fractional digits. RF then carries those
    // eight digits without the dot, after MA999 is selected.
    VfoTune t = vfo_tune(QStringLiteral("145.5"));
    EXPECT_EQ(t.box_text, QStringLiteral("0145.5000"));
    EXPECT_EQ(t.commands, (QStringList{QStringLiteral("MA999"), QStringLiteral("RF01455000")}));
    t = vfo_tune(QString());
    EXPECT_EQ(t.box_text, QStringLiteral("0000.0000"));
    EXPECT_EQ(t.commands.last(), QStringLiteral("RF00000000"));
    t = vfo_tune(QStringLiteral("0400.0000"));
    EXPECT_EQ(t.commands.last(), QStringLiteral("RF04000000"));
}

TEST_F(Tuning, VfoBoxKeyFilter) {
    for (char c : {'0', '9', '-', '.', '\b', '\t'}) EXPECT_TRUE(vfo_key_accepted(c)) << c;
    for (char c : {'/', 'a', 'M', ' ', '\r', ','}) EXPECT_FALSE(vfo_key_accepted(c)) << c;
}

// Each command in the script is preceded by the given delay, shown as "(0.2)". The step column
// row[3] decides the final ST command.
TEST_F(Tuning, SearchRangeStart) {
    test::set_preset(3, "0118.0000", "0136.0000");
    auto& row = state().search_presets[3];
    EXPECT_EQ(test::script_text(search_range_script(3, 0.2)),
              QStringLiteral("(0.2) KEY07 (0.2) LL01180000 J (0.2) LU01360000 J (0.2) TA S J AIR "
                             "(0.2) KEY01 (0.2) KEY09 (0.2) CB J (0.2) RM AM (0.2) ST 25K"));
    row[3] = QStringLiteral("6.25");
    // A step of "6.25" leaves the script ending after "RM AM" with no ST command, while "7.5"
    // gives "ST 7.5K".
    EXPECT_TRUE(
        test::script_text(search_range_script(3, 0.2)).endsWith(QLatin1String("RM AM (0.2)")));
    row[3] = QStringLiteral("7.5");
    EXPECT_TRUE(test::script_text(search_range_script(3, 0.2)).endsWith(QLatin1String("ST 7.5K")));
}

// An empty or all-zero start frequency, and the row indices 0 and 201, all yield an empty script.
TEST_F(Tuning, ARowWithoutAStartFrequencySendsNothing) {
    EXPECT_TRUE(search_range_script(4, 0.2).empty());
    state().search_presets[4][0] = QStringLiteral("0000.0000");
    state().search_presets[4][1] = QStringLiteral("0136.0000");
    EXPECT_TRUE(search_range_script(4, 0.2).empty());
    EXPECT_TRUE(search_range_script(0, 0.2).empty());
    EXPECT_TRUE(search_range_script(201, 0.2).empty());
}

TEST_F(Tuning, ToggleCommands) {
    std::array<bool, 10> a{};
    a[0] = a[2] = a[9] = true;
    // True slots become letters from A, so slots 0, 2 and 9 give "ACJ". An all-false array still
    // gives the command with its trailing space.
    EXPECT_EQ(toggle_command(ToggleRow::ScanBanks, a), QStringLiteral("SB ACJ"));
    EXPECT_EQ(toggle_command(ToggleRow::SearchBanks, {}), QStringLiteral("CB "));
    EXPECT_EQ(toggle_command(ToggleRow::ScanLists, a), QStringLiteral("IS ACJ"));
    EXPECT_EQ(toggle_command(ToggleRow::TrunkLists, a), QString());
    // These indices fall into different toggle rows; TrunkLists yields no command at all.
    EXPECT_EQ(toggle_row_of(5), ToggleRow::TrunkLists);
    EXPECT_EQ(toggle_row_of(100), ToggleRow::ScanBanks);
    EXPECT_EQ(toggle_row_of(119), ToggleRow::SearchBanks);
    EXPECT_EQ(toggle_row_of(129), ToggleRow::ScanLists);
}

}  // namespace
}  // namespace kyv::panel
