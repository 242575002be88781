/*
 * Checks the keypad functions that the panel window builds on: which keys each scanner model
 * shows, the status line and mode class derived from a mode number, the key lamps and captions per
 * mode, and the command text each key sends. initial_keypad gives a starting layout,
 * show_model_keys adapts it to a model, and set_key_captions then adjusts it to the current mode,
 * so tests call them in that order on one Keypad. Command tests call the mapping functions
 * directly and compare strings, sequences rendered by script_text, or knob angles. The last
 * fixture sets the enc options in the configuration and asks encrypted_skip_due whether a skip is
 * due.
 */
#include "panel/keypad.h"

#include <gtest/gtest.h>

#include "memory/tables.h"
#include "panel/panel_support.h"
#include "support/fixture.h"
#include "support/qt_printers.h"

namespace kyv::panel {
namespace {

// Short names for the five models the tables compare.
const ScannerModel kBc250d = ScannerModel::BC250D, kBc785d = ScannerModel::BC785D,
                   kBc296d = ScannerModel::BC296D, kBc796d = ScannerModel::BC796D,
                   kUbc3300 = ScannerModel::UBC3300;

// Each case starts from a BC250D layout, so a row checks both what show_model_keys turns on for
// the model and what it leaves off; Pri, Mode and Clr must show for every model.
TEST(KeypadLayout, KeysPerModel) {
    struct Case {
        const char* name;
        ScannerModel flags;
        bool light, updown, chfreq, knob, record_frame;
        const char* key1;
    } cases[] = {
        {"BC250D", kBc250d, true, false, false, false, false, "SERVICE"},
        {"BC785D", kBc785d, false, true, true, false, true, "SERVICE"},
        {"BC296D", kBc296d, true, true, true, true, false, "SERVICE"},
        {"BC796D", kBc796d, false, true, true, true, true, "SERVICE"},
        {"UBC3300", kUbc3300, true, true, true, true, false, "AIR/STEP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keypad k = initial_keypad(kBc250d);
        show_model_keys(k, c.flags);
        EXPECT_EQ(k.lower[lower::kLight].visible, c.light);
        EXPECT_EQ(k.lower[lower::kUp].visible, c.updown);
        EXPECT_EQ(k.lower[lower::kDown].visible, c.updown);
        EXPECT_EQ(k.lower[lower::kChFreq].visible, c.chfreq);
        EXPECT_EQ(k.knob_visible, c.knob);
        EXPECT_EQ(k.lower[lower::kVUp].visible, c.knob);
        EXPECT_EQ(k.lower[lower::kVDown].visible, c.knob);
        EXPECT_EQ(k.record_frame_visible, c.record_frame);
        EXPECT_EQ(k.upper[upper::kService].caption, QLatin1String(c.key1));
        EXPECT_TRUE(k.lower[lower::kPri].visible && k.lower[lower::kMode].visible &&
                    k.lower[lower::kClr].visible);
    }
}

// Starting from the UBC3300 layout shows that show_model_keys must also undo another model's
// caption and knob, not only add keys.
TEST(KeypadLayout, ABc250dAfterAUbc3300IsABc250d) {
    Keypad k = initial_keypad(kUbc3300);  // the model stored from the last run
    EXPECT_EQ(k.upper[upper::kService].caption, QStringLiteral("AIR/STEP"));
    show_model_keys(k, kBc250d);
    EXPECT_EQ(k.upper[upper::kService].caption, QStringLiteral("SERVICE"));
    EXPECT_FALSE(k.knob_visible);
}

// A null status means mode_status_text returns no value and the current line stays, as for mode 00
// with tone 2, 03 with tone 3, and the unknown x7. Manual mode takes its bank from the channel
// (301 gives 4, an empty channel 1, 1000 gives 10), while trunk modes print trunk_bank after two
// spaces, and leave the bank out when it is 0.
TEST(ModeStatus, StatusLineAndModeClass) {
    struct Case {
        const char* mode;
        int tone;
        const char* channel;
        const char* word;
        int trunk_bank;
        const char* status;  // nullptr: unchanged
    } cases[] = {
        {"Menu", 0, "", "", 0, "Menu mode"},
        {"00", 0, "", "", 0, "Scan Mode"},
        {"00", 1, "", "", 0, "Scan Mode - subtone detected"},
        {"00", 2, "", "", 0, nullptr},
        {"00", 3, "", "", 0, "Scan Mode - searching subtone"},
        {"01", 0, "301", "", 0, "Manual Mode - Bank: 4"},
        {"01", 0, "", "", 0, "Manual Mode - Bank: 1"},
        {"01", 2, "1000", "", 0, "Manual Mode - DCS tone detected - Bank: 10"},
        {"01", 3, "301", "LTR", 0, "Manual Mode - LTR Trunk Channel - Bank: 4"},
        {"01", 1, "5", "Motorola", 0, "Manual Mode - Motorola Trunk Channel - Bank: 1"},
        {"02", 1, "", "", 0, "Limit Search - subtone detected"},
        {"03", 1, "", "", 0, "Limit Search Hold - subtone detected"},
        {"03", 3, "", "", 0, nullptr},
        {"04", 2, "", "", 0, "Service Search"},
        {"05", 0, "", "", 0, "Service Search Hold"},
        {"06", 0, "", "", 0, "--"},
        {"09", 0, "", "", 0, "VFO"},
        {"12", 0, "", "", 3, "Trunk - Motorola ID Scan - Bank:  3"},
        {"12", 0, "", "", 0, "Trunk - Motorola ID Scan"},
        {"21", 0, "", "", 10, "Trunk - LTR ID Scan Hold - Bank:  10"},
        {"x7", 0, "", "", 0, nullptr},
    };
    for (const Case& c : cases) {
        ModeInfo m{QLatin1String(c.mode), static_cast<i16>(c.tone), QLatin1String(c.channel),
                   QLatin1String(c.word), static_cast<i16>(c.trunk_bank)};
        const auto text = mode_status_text(m);
        if (c.status)
            EXPECT_EQ(text, std::optional<QString>(QLatin1String(c.status))) << c.mode;
        else
            EXPECT_FALSE(text.has_value()) << c.mode;
    }
    // Manual is class 0, scan 1, modes 06 and 09 are class 2 and service search is 3; Menu and
    // unrecognised modes have no class.
    EXPECT_EQ(mode_class_of(QStringLiteral("00")), std::optional<i16>(1));
    EXPECT_EQ(mode_class_of(QStringLiteral("01")), std::optional<i16>(0));
    EXPECT_EQ(mode_class_of(QStringLiteral("04")), std::optional<i16>(3));
    EXPECT_EQ(mode_class_of(QStringLiteral("06")), std::optional<i16>(2));
    EXPECT_EQ(mode_class_of(QStringLiteral("09")), std::optional<i16>(2));
    EXPECT_FALSE(mode_class_of(QStringLiteral("Menu")).has_value());
    EXPECT_FALSE(mode_class_of(QStringLiteral("-")).has_value());
}

// Indices of the twelve upper keys whose lamp is lit, in index order.
std::vector<int> lit_keys(const Keypad& k) {
    std::vector<int> lit;
    for (int i = 0; i < 12; ++i)
        if (k.upper[i].lit) lit.push_back(i);
    return lit;
}

TEST(ModeStatus, LampsAndCaptions) {
    Keypad k = initial_keypad(kBc250d);
    show_model_keys(k, kBc296d);

    // Mode 12 lights SCAN and Trunk, renames the scan, search and hold keys for IDs, and turns the
    // point key into bank/list; mode 03 then restores those captions.
    set_key_captions(k, QStringLiteral("12"), kBc296d);
    EXPECT_EQ(lit_keys(k), (std::vector<int>{upper::kScan, upper::kTrunk}));
    EXPECT_EQ(k.upper[upper::kScan].caption, QStringLiteral("ID SCAN"));
    EXPECT_EQ(k.upper[upper::kSearch].caption, QStringLiteral("ID SEARCH"));
    EXPECT_EQ(k.upper[upper::kHold].caption, QStringLiteral("ID HOLD"));
    EXPECT_EQ(k.digit[digit::kPoint].caption, QStringLiteral("bank/list"));

    set_key_captions(k, QStringLiteral("03"), kBc296d);
    EXPECT_EQ(lit_keys(k), (std::vector<int>{upper::kSearch, upper::kHold}));
    EXPECT_EQ(k.upper[upper::kScan].caption, QStringLiteral("SCAN"));
    EXPECT_EQ(k.digit[digit::kPoint].caption, QStringLiteral("."));

    // In Menu only kMenu and kManual stay visible among the upper keys checked, and
    // manual_at_trunk is set; Up, Down and ChFreq stay, while Pri, Mode, Clr and Light hide.
    set_key_captions(k, QStringLiteral("Menu"), kBc296d);
    EXPECT_EQ(lit_keys(k), (std::vector<int>{upper::kMenu}));
    EXPECT_EQ(k.upper[upper::kMenu].caption, QStringLiteral("BACK"));
    EXPECT_EQ(k.upper[upper::kManual].caption, QStringLiteral("EXIT MENU"));
    EXPECT_TRUE(k.manual_at_trunk);
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10}) EXPECT_FALSE(k.upper[i].visible) << i;
    EXPECT_TRUE(k.upper[upper::kMenu].visible && k.upper[upper::kManual].visible);
    for (int i : {lower::kPri, lower::kMode, lower::kClr, lower::kLight})
        EXPECT_FALSE(k.lower[i].visible) << i;
    EXPECT_TRUE(k.lower[lower::kUp].visible && k.lower[lower::kDown].visible);
    EXPECT_TRUE(k.lower[lower::kChFreq].visible);  // kept

    // An unrecognised mode lights nothing and puts every caption and key shown here back to its
    // plain state.
    set_key_captions(k, QStringLiteral("x7"), kBc296d);
    EXPECT_TRUE(lit_keys(k).empty());
    EXPECT_EQ(k.upper[upper::kManual].caption, QStringLiteral("MANUAL"));
    EXPECT_FALSE(k.manual_at_trunk);
    EXPECT_TRUE(k.lower[lower::kLight].visible);
    EXPECT_EQ(k.digit[digit::kPoint].caption, QStringLiteral("."));
}

// The BC250D has no Up or Down key, so neither entering nor leaving Menu may show them; Light
// returns after Menu.
TEST(ModeStatus, MenuOnABc250dHidesUpAndDown) {
    Keypad k = initial_keypad(kBc250d);
    show_model_keys(k, kBc250d);
    set_key_captions(k, QStringLiteral("Menu"), kBc250d);
    EXPECT_FALSE(k.lower[lower::kUp].visible);
    set_key_captions(k, QStringLiteral("00"), kBc250d);
    EXPECT_FALSE(k.lower[lower::kUp].visible);
    EXPECT_TRUE(k.lower[lower::kLight].visible);
}

// ---- commands

TEST(KeyCommands, DigitAndFunctionKeys) {
    // A digit key sends KEY02 followed by its digit; E and the point key have commands of their
    // own.
    EXPECT_EQ(digit_key_command_for(7), QStringLiteral("KEY02 7"));
    EXPECT_EQ(digit_key_command_for(digit::kE), QStringLiteral("KEY04"));
    EXPECT_EQ(digit_key_command_for(digit::kPoint), QStringLiteral("KEY03"));
    // Commands of the twelve upper keys with the flag false; the last key sends nothing.
    const char* expected[] = {"KEY01", "KEY10", "KEY09",  "KEY07", "KEY11", "KEY13",
                              "KEY00", "KEY12", "KEY12H", "ATN",   "KEY06", ""};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(function_key_command(i, false), QLatin1String(expected[i])) << i;
    // The second argument switches kAtt's command from ATN to ATF.
    EXPECT_EQ(function_key_command(upper::kAtt, true), QStringLiteral("ATF"));
}

// An empty string means the model sends nothing for that key; Busy sends nothing on any model.
TEST(KeyCommands, LowerKeysPerModel) {
    struct Case {
        int key;
        const char* bc250d;
        const char* bc785d;
        const char* bc796d;
        const char* bc296d;
        const char* ubc3300;
    } cases[] = {
        {lower::kDown, "", "KEY08", "KEY08", "KEY16", "KEY16"},
        {lower::kPri, "KEY05", "KEY05", "KEY05", "KEY05", "KEY05"},
        {lower::kLight, "KEY08", "KEY08", "KEY08", "KEY08", "KEY08"},
        {lower::kBusy, "", "", "", "", ""},
        {lower::kUp, "", "KEY07", "KEY07", "KEY15", "KEY15"},
        {lower::kChFreq, "", "KEY14", "KEY14", "KEY14H", "KEY07H"},
        {lower::kVUp, "KEY15", "KEY15", "KEY15", "KEY15", "KEY15"},
        {lower::kVDown, "KEY16", "KEY16", "KEY16", "KEY16", "KEY16"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lower_key_command(c.key, kBc250d), QLatin1String(c.bc250d)) << c.key;
        EXPECT_EQ(lower_key_command(c.key, kBc785d), QLatin1String(c.bc785d)) << c.key;
        EXPECT_EQ(lower_key_command(c.key, kBc796d), QLatin1String(c.bc796d)) << c.key;
        EXPECT_EQ(lower_key_command(c.key, kBc296d), QLatin1String(c.bc296d)) << c.key;
        EXPECT_EQ(lower_key_command(c.key, kUbc3300), QLatin1String(c.ubc3300)) << c.key;
    }
}

// script_text renders a sequence as commands with its waits shown as (0.1). The same mode can need
// different steps per model: Menu on a BC785D sends KEY01 and waits before KEY07, and mode 13
// differs between the BC796D and the BC296D.
TEST(KeyCommands, ManualClrAndModeSequences) {
    struct Case {
        const char* mode;
        ScannerModel flags;
        const char* script;
    } cases[] = {
        {"Menu", kBc250d, "KEY07"},
        {"Menu", kBc785d, "KEY01 (0.1) KEY07"},
        {"00", kBc796d, "KEY07"},
        {"01", kBc250d, "KEY07"},
        {"04", kBc250d, "KEY01 (0.1) KEY07 (0.1)"},
        {"13", kBc796d, "KEY13 KEY01 (0.1) (0.1) KEY07 (0.1)"},
        {"13", kBc296d, "KEY13 (0.1) KEY07 (0.1)"},
        {"-", kBc296d, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::script_text(manual_sequence(QLatin1String(c.mode), c.flags)),
                  QLatin1String(c.script))
            << c.mode;
    // Only in manual mode does Clr send a sequence, KEY03 twice with a wait between them.
    EXPECT_EQ(test::script_text(clr_sequence(QStringLiteral("01"))),
              QStringLiteral("KEY03 (0.1) KEY03"));
    EXPECT_EQ(test::script_text(clr_sequence(QStringLiteral("00"))), QString());
    // Each step sends the RM command for the next modulation in the cycle WFM, FM, NFM, AM and
    // back to WFM; an unknown modulation gives no command.
    EXPECT_EQ(modulation_step(QStringLiteral("WFM")), QStringLiteral("RM FM"));
    EXPECT_EQ(modulation_step(QStringLiteral("FM")), QStringLiteral("RM NFM"));
    EXPECT_EQ(modulation_step(QStringLiteral("NFM")), QStringLiteral("RM AM"));
    EXPECT_EQ(modulation_step(QStringLiteral("AM")), QStringLiteral("RM WFM"));
    EXPECT_EQ(modulation_step(QStringLiteral("-")), QString());
}

// Steps are 25 degrees: fourteen clockwise steps reach 350, and the fifteenth (375) becomes 0;
// counterclockwise, 0 and 10 both fall below 0 and become 360, and 360 goes to 335.
TEST(KeyCommands, KnobTurnsAndWraps) {
    int a = 0;
    std::vector<int> clockwise;
    for (int i = 0; i < 15; ++i) clockwise.push_back(a = knob_step(a, true));
    EXPECT_EQ(clockwise[0], 25);
    EXPECT_EQ(clockwise[13], 350);
    EXPECT_EQ(clockwise[14], 0);  // 375 wraps
    a = 0;
    a = knob_step(a, false);
    EXPECT_EQ(a, 360);
    a = knob_step(a, false);
    EXPECT_EQ(a, 335);
    a = 10;
    EXPECT_EQ(knob_step(a, false), 360);  // -15 wraps
    // 360 and 0 are the same position, drawn as 0.
    EXPECT_EQ(knob_drawn_angle(360), 0);
    // The two endpoints fit a pointer of length 200 about (600, 600), turning clockwise from
    // straight up.
    const KnobPointer up = knob_pointer(0);
    EXPECT_DOUBLE_EQ(up.x2, 600);
    EXPECT_DOUBLE_EQ(up.y2, 400);
    const KnobPointer right = knob_pointer(90);
    EXPECT_NEAR(right.x2, 800, 1e-3);
    EXPECT_NEAR(right.y2, 600, 1e-3);
}

// The fixture gives access to cfg(), whose enc options encrypted_skip_due reads.
class EncryptedSkip : public test::AppTest {};

TEST_F(EncryptedSkip, SettingsByMode) {
    // Only the trunk ID search mode resumes by itself (the users' default is
    // every mode).
    cfg().enc1 = 1;
    // With only enc1 set, an ENC hit in mode 10 is due for a skip, but not in mode 12, and an FM
    // hit never is; clearing enc1 stops it, and enc4 covers mode 00.
    cfg().enc2 = cfg().enc3 = cfg().enc4 = 0;
    EXPECT_TRUE(encrypted_skip_due(QStringLiteral("ENC"), QStringLiteral("10")));
    EXPECT_FALSE(encrypted_skip_due(QStringLiteral("ENC"), QStringLiteral("12")));
    EXPECT_FALSE(encrypted_skip_due(QStringLiteral("FM "), QStringLiteral("10")));
    cfg().enc1 = 0;
    EXPECT_FALSE(encrypted_skip_due(QStringLiteral("ENC"), QStringLiteral("10")));
    cfg().enc4 = 1;
    EXPECT_TRUE(encrypted_skip_due(QStringLiteral("ENC"), QStringLiteral("00")));
}

}  // namespace
}  // namespace kyv::panel
