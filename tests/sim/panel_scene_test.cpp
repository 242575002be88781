// The simulated scanner's side of the control panel: the status polls, the
// display drawn from what it does, VFO tuning and the search settings.
#include <gtest/gtest.h>

#include "sim/panel.h"
#include "sim/scanner.h"
#include "sim/sim_ask.h"
#include "support/qt_printers.h"

namespace kyv::sim {
namespace {

// Row `n` (1..4) of the "LCD" answer: its 16 characters.
QByteArray scene_row(Scanner& s, int n) {
    // Rows are split on CR; value() gives an empty row for n beyond the answer. mid(6, 16) skips
    // the six characters of "LCDn [" to reach the row's 16 text characters.
    const QList<QByteArray> rows = ask(s, "LCD").split('\r');
    return rows.value(n - 1).mid(6, 16);
}

// After fill_sample the polls show closed squelch, zero signal and mode 00. Setting PanelScene
// fields changes the replies: signal 77 gives the zero-padded "S077", and trunk_bank 3 gives bank
// letter C.
TEST(PanelScene, StatusPollsAnswerTheirForms) {
    Scanner s(Model::BC296D);
    s.fill_sample();
    EXPECT_EQ(ask(s, "SQ"), "SQ-");
    EXPECT_EQ(ask(s, "SG"), "S000");
    EXPECT_EQ(ask(s, "MD"), "MD00");
    EXPECT_EQ(ask(s, "IS"), "IS ABCDEFGHIJ");
    EXPECT_EQ(ask(s, "IS ACE"), "OK");
    EXPECT_EQ(ask(s, "IS"), "IS ACE");
    EXPECT_EQ(ask(s, "IS AX"), "ERR");
    EXPECT_EQ(ask(s, "TB"), "TB ");
    // Either attenuator state is accepted, so ask is called once per form.
    EXPECT_TRUE(ask(s, "AT") == "ATN" || ask(s, "AT") == "ATF");
    PanelScene& p = panel_scene(s);
    p.squelch = true;
    p.signal = 77;
    p.trunk_bank = 3;
    EXPECT_EQ(ask(s, "SQ"), "SQ+");
    EXPECT_EQ(ask(s, "SG"), "S077");
    EXPECT_EQ(ask(s, "TB"), "TB C");
    // The transfer's reads of bank data stay as they were.
    EXPECT_TRUE(ask(s, "TB A").startsWith("TB A"));
}

TEST(PanelScene, DisplayFollowsTheKeys) {
    Scanner s(Model::BC250D);
    s.fill_sample();
    const QByteArray lcd = ask(s, "LCD");
    // Four rows joined by three CRs.
    EXPECT_EQ(lcd.count('\r'), 3);
    EXPECT_TRUE(lcd.startsWith("LCD1 [SCAN"));
    EXPECT_EQ(scene_row(s, 2), "     SCAN       ");

    s.channel(301).freq = "01550125";
    s.channel(301).tag = "POLICE";
    s.channel(301).mode = 0;  // FM
    panel_scene(s).channel = 301;
    panel_scene(s).squelch = true;
    // The display is redrawn explicitly after the scene fields change. Channel 301 shows its tag
    // and number, its frequency "01550125" as " 155.0125", and lands in bank 04.
    draw_panel_display(s);
    EXPECT_EQ(scene_row(s, 1), "POLICE     301  ");
    EXPECT_EQ(scene_row(s, 2), " 155.0125 FM    ");
    EXPECT_EQ(scene_row(s, 3), "Bank  04        ");
    EXPECT_EQ(ask(s, "MD"), "MD00");

    // The MD codes traced here are 00 for scan, 01 for hold, 02 for search, 03 for search hold and
    // 22 for menu.
    EXPECT_EQ(ask(s, "KEY07"), "OK");  // HOLD: manual
    EXPECT_EQ(ask(s, "MD"), "MD01");
    EXPECT_EQ(ask(s, "KEY00"), "OK");
    EXPECT_EQ(ask(s, "KEY01"), "OK");  // SCAN moves on
    EXPECT_EQ(ask(s, "MD"), "MD00");
    EXPECT_EQ(ask(s, "SQ"), "SQ-");
    EXPECT_EQ(scene_row(s, 1), "SCAN            ");

    EXPECT_EQ(ask(s, "KEY09"), "OK");  // SEARCH
    EXPECT_EQ(ask(s, "MD"), "MD02");
    EXPECT_EQ(scene_row(s, 3), "Range 10        ");
    EXPECT_EQ(ask(s, "KEY07"), "OK");  // HOLD in search
    EXPECT_EQ(ask(s, "MD"), "MD03");

    EXPECT_EQ(ask(s, "KEY11"), "OK");  // MENU
    EXPECT_EQ(ask(s, "MD"), "MD22");
    EXPECT_EQ(ask(s, "KEY07"), "OK");   // the leave key of this family
    // The H suffix is a held key; a held MUTE is shown on row 4.
    EXPECT_EQ(ask(s, "KEY12H"), "OK");  // MUTE
    EXPECT_TRUE(scene_row(s, 4).startsWith("MUTE ON"));
}

TEST(PanelScene, TrunkIdsAndTones) {
    Scanner s(Model::BC250D);
    s.fill_sample();
    EXPECT_EQ(ask(s, "KEY13"), "OK");  // TRUNK
    EXPECT_EQ(ask(s, "MD"), "MD12");
    EXPECT_EQ(scene_row(s, 1), "ID SCAN         ");
    PanelScene& p = panel_scene(s);
    p.trunk_id = "12345";
    p.channel = 5;
    p.squelch = true;
    draw_panel_display(s);
    // With a trunk ID set and squelch open, row 1 shows the ID in place of "ID SCAN".
    EXPECT_EQ(scene_row(s, 1), "M ID: 12345     ");
    p.trunk_id.clear();
    p.trunk = false;
    // tone_kind 1 shows as CTCSS and 2 as DCS, with the tone on row 3 and the pattern in its
    // second half.
    p.tone_kind = 1;
    p.tone = "100.0";
    draw_panel_display(s);
    const QByteArray lcd = ask(s, "LCD");
    EXPECT_TRUE(lcd.contains("LCD3 [CTCSS   100.0   ][##### #####     ]")) << lcd.toStdString();
    p.tone_kind = 2;
    p.tone = "023";
    draw_panel_display(s);
    EXPECT_TRUE(ask(s, "LCD").contains("LCD3 [DCS     023     ][###   ###       ]"));
}

// RF takes exactly eight digits, so seven give ERR. A tuned frequency puts the scanner in mode 01
// and shows 01455000 as " 145.5000".
TEST(PanelScene, VfoTune) {
    Scanner s(Model::UBC3300);
    s.fill_sample();
    EXPECT_TRUE(ask(s, "MA999").startsWith("C999"));
    EXPECT_EQ(ask(s, "RF01455000"), "OK");
    EXPECT_EQ(ask(s, "RF0145500"), "ERR");
    EXPECT_EQ(ask(s, "MD"), "MD01");
    EXPECT_EQ(scene_row(s, 2).left(9), " 145.5000");
}

}  // namespace
}  // namespace kyv::sim
