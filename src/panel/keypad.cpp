/*
 * Models the panel's drawn keypad and maps its keys to scanner command strings. initial_keypad
 * sets default captions and hides the optional lower keys. show_model_keys then shows those the
 * detected model has, and set_key_captions runs for each mode number to light, rename, show or
 * hide keys. Key commands come from the kDrawnKeys table through drawn_key_command, which indexes
 * the table by the enum value. manual_sequence and clr_sequence return timed key scripts. The file
 * also derives the status line, the mode class, the volume knob's geometry and the encrypted-skip
 * test.
 */
#include "panel/keypad.h"

#include <cmath>

#include "memory/channelfields.h"
#include "memory/tables.h"

namespace kyv::panel {

namespace {

bool is_one_of(const QString& text, std::initializer_list<const char*> values) {
    for (const char* v : values)
        if (text == QLatin1String(v)) return true;
    return false;
}

}  // namespace

Keypad initial_keypad(const ScannerModel& model) {
    Keypad k;
    // The order must match the upper:: indices; SERVICE is then replaced with the model's own
    // caption.
    const char* upper_captions[] = {"SCAN",   "SERVICE",  "SEARCH", "HOLD", "MENU",     "TRUNK",
                                    "RESUME", "TRANSFER", "MUTE",   "ATT",  "Lock Out", "MANUAL"};
    for (int i = 0; i < 12; ++i) k.upper[i].caption = QLatin1String(upper_captions[i]);
    k.upper[upper::kService].caption = QLatin1String(model.row().keypad.service_caption);
    for (int i = 0; i <= 9; ++i) k.digit[i].caption = QString::number(i);
    k.digit[digit::kE].caption = QStringLiteral("E");
    // The point key starts as "bank/list"; set_key_captions switches it between that and ".".
    k.digit[digit::kPoint].caption = QStringLiteral("bank/list");
    const char* lower_captions[] = {"DOWN", "PRI", "LIGHT",   "Busy", "MODE",
                                    "UP",   "CLR", "CH/FREQ", "V UP", "V DOWN"};
    for (int i = 0; i < 10; ++i) k.lower[i].caption = QLatin1String(lower_captions[i]);
    // These keys stay hidden until show_model_keys shows the ones the model has.
    for (int i :
         {lower::kUp, lower::kDown, lower::kLight, lower::kChFreq, lower::kVUp, lower::kVDown})
        k.lower[i].visible = false;
    k.lower[lower::kBusy].visible = false;
    k.knob_visible = true;
    k.record_frame_visible = false;
    return k;
}

void show_model_keys(Keypad& k, const ScannerModel& model) {
    const KeypadLayout& keys = model.row().keypad;
    k.lower[lower::kLight].visible = keys.light_key;
    // up_key and ch_freq_key are C strings; a key counts as present when its string is not empty.
    k.lower[lower::kChFreq].visible = *keys.ch_freq_key != 0;
    // The record frame is only ever shown here, never hidden.
    if (model.has_field(fld::kRecord785)) k.record_frame_visible = true;
    if (*keys.up_key != 0) {
        k.lower[lower::kUp].visible = true;
        k.lower[lower::kDown].visible = true;
    }
    k.knob_visible = keys.volume;
    if (keys.volume) {
        k.lower[lower::kVUp].visible = true;
        k.lower[lower::kVDown].visible = true;
    }
    // The caption follows the model found, whatever the model before it.
    k.upper[upper::kService].caption = QLatin1String(keys.service_caption);
}

std::optional<QString> mode_status_text(const ModeInfo& m) {
    const QString& md = m.mode_number;
    const i16 tone = m.tone_state;
    std::optional<QString> text;
    auto set = [&text](const char* t) { text = QLatin1String(t); };

    // Later matches overwrite earlier ones. A mode or tone not listed leaves no text: for example,
    // "00" with tone 2 returns nullopt.
    if (md == QLatin1String("Menu")) set("Menu mode");
    if (md == QLatin1String("00")) {
        if (tone == 0) set("Scan Mode");
        if (tone == 1) set("Scan Mode - subtone detected");
        if (tone == 3) set("Scan Mode - searching subtone");
    }
    // This is the bank formula of bank_of_channel without the rounding. Channel "215" gives bank
    // 3, and bank_text " 3" completes "Manual Mode - Bank: 3".
    const int bank = static_cast<int>(std::trunc((val(m.channel) - 1) / 100)) + 1;
    const QString bank_text = u' ' + QString::number(bank);
    if (md == QLatin1String("01")) {
        const char* prefix = nullptr;
        if (tone == 0) prefix = "Manual Mode - Bank:";
        if (tone == 1) prefix = "Manual Mode - subtone detected - Bank:";
        if (tone == 2) prefix = "Manual Mode - DCS tone detected - Bank:";
        if (tone == 3) prefix = "Manual Mode - searching subtone - Bank:";
        // A trunk word is checked after the tone, so it takes precedence over the tone prefix.
        if (m.trunk_word == QLatin1String("Motorola"))
            prefix = "Manual Mode - Motorola Trunk Channel - Bank:";
        if (m.trunk_word == QLatin1String("Edacs"))
            prefix = "Manual Mode - Edacs Trunk Channel - Bank:";
        if (m.trunk_word == QLatin1String("LTR"))
            prefix = "Manual Mode - LTR Trunk Channel - Bank:";
        if (prefix) text = QLatin1String(prefix) + bank_text;
    }
    if (md == QLatin1String("02")) {
        if (tone == 0) set("Limit Search");
        if (tone == 1) set("Limit Search - subtone detected");
    }
    if (md == QLatin1String("03")) {
        if (tone == 0) set("Limit Search Hold");
        if (tone == 1) set("Limit Search Hold - subtone detected");
    }
    if (md == QLatin1String("04")) set("Service Search");
    if (md == QLatin1String("05")) set("Service Search Hold");
    if (is_one_of(md, {"06", "07", "08"})) set("--");
    if (md == QLatin1String("09")) set("VFO");

    // The suffix holds two spaces before the number. For example, mode "12" with trunk bank 2
    // gives "Trunk - Motorola ID Scan - Bank:  2".
    const QString suffix = m.trunk_bank < 1
                               ? QString()
                               : QStringLiteral(" - Bank: ") + u' ' + QString::number(m.trunk_bank);
    static const char* const kTrunkModes[] = {
        "Trunk - Motorola ID Search", "Trunk - Motorola ID Search Hold",
        "Trunk - Motorola ID Scan",   "Trunk - Motorola ID Scan Hold",
        "Trunk - EDACS ID Search",    "Trunk - EDACS ID Search Hold",
        "Trunk - EDACS ID Scan",      "Trunk - EDACS ID Scan Hold",
        "Trunk - LTR ID Search",      "Trunk - LTR ID Search Hold",
        "Trunk - LTR ID Scan",        "Trunk - LTR ID Scan Hold"};
    // Modes "10" to "21" map to the twelve texts in order; the comparison is exact text, so a
    // differently padded number matches nothing.
    for (int i = 0; i < 12; ++i)
        if (md == QString::number(10 + i)) text = QLatin1String(kTrunkModes[i]) + suffix;
    return text;
}

std::optional<i16> mode_class_of(const QString& md) {
    // Mode "00" is class 1, "01" class 0, "02" to "05" class 3, and any number above 5 class 2.
    // Anything else has no class.
    if (md == QLatin1String("00")) return 1;
    if (md == QLatin1String("01")) return 0;
    if (is_one_of(md, {"02", "03", "04", "05"})) return 3;
    if (val(md) > 5) return 2;
    return std::nullopt;
}

void set_key_captions(Keypad& k, const QString& md, const ScannerModel& model) {
    const bool f785 = model.family() == Family::BC785D;
    const bool up_down = *model.row().keypad.up_key != 0;
    const bool menu = md == QLatin1String("Menu");
    const double number = val(md);

    k.upper[upper::kScan].lit = is_one_of(md, {"00", "12", "13", "16", "17", "20", "21"});
    k.upper[upper::kService].lit = is_one_of(md, {"04", "05"});
    k.upper[upper::kSearch].lit = is_one_of(md, {"02", "03", "10", "11", "14", "15", "18", "19"});
    k.upper[upper::kHold].lit = is_one_of(md, {"03", "05", "11", "13", "15", "17", "19", "21"});
    k.upper[upper::kManual].lit = md == QLatin1String("01");
    k.upper[upper::kMenu].lit = menu;
    // Every mode above 9 lights TRUNK.
    k.upper[upper::kTrunk].lit = number > 9;

    // The point key reads "bank/list" only in modes 12, 16 and 20.
    k.digit[digit::kPoint].caption =
        is_one_of(md, {"12", "16", "20"}) ? QStringLiteral("bank/list") : QStringLiteral(".");
    k.upper[upper::kMenu].caption = menu ? QStringLiteral("BACK") : QStringLiteral("MENU");

    // These are all upper indices except MENU (4) and MANUAL (11), which stay shown in menu mode.
    const int others[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10};
    if (!menu) {
        k.manual_at_trunk = false;
        k.upper[upper::kManual].caption = QStringLiteral("MANUAL");
        for (int i : others) k.upper[i].visible = true;
        for (int i : {lower::kPri, lower::kMode, lower::kClr}) k.lower[i].visible = true;
        if (up_down) {
            k.lower[lower::kUp].visible = true;
            k.lower[lower::kDown].visible = true;
        }
        // BC785D models show CH/FREQ in LIGHT's place. Other models get LIGHT back, and CH/FREQ
        // keeps whatever state it had.
        if (!f785) k.lower[lower::kLight].visible = true;
        if (f785) k.lower[lower::kChFreq].visible = true;
    } else {
        k.manual_at_trunk = true;
        k.upper[upper::kManual].caption = QStringLiteral("EXIT MENU");
        for (int i : others) k.upper[i].visible = false;
        // UP and DOWN are hidden with the rest, then shown again when the model has them, so this
        // order matters.
        for (int i :
             {lower::kPri, lower::kMode, lower::kLight, lower::kClr, lower::kUp, lower::kDown})
            k.lower[i].visible = false;
        if (up_down) {
            k.lower[lower::kUp].visible = true;
            k.lower[lower::kDown].visible = true;
        }
    }

    // Trunk modes prefix SCAN, SEARCH and HOLD with "ID".
    const bool id_modes = number > 9;
    k.upper[upper::kScan].caption = id_modes ? QStringLiteral("ID SCAN") : QStringLiteral("SCAN");
    k.upper[upper::kSearch].caption =
        id_modes ? QStringLiteral("ID SEARCH") : QStringLiteral("SEARCH");
    k.upper[upper::kHold].caption = id_modes ? QStringLiteral("ID HOLD") : QStringLiteral("HOLD");
}

// ---------------------------------------------------------------- commands

namespace {

// clang-format off
constexpr DrawnKeyRow kDrawnKeys[] = {
    // key                      name             number  held
    {DrawnKey::Resume,          "RESUME",        0,      false},
    {DrawnKey::Scan,            "SCAN",          1,      false},
    {DrawnKey::Point,           ".",             3,      false},
    {DrawnKey::E,               "E",             4,      false},
    {DrawnKey::Pri,             "PRI",           5,      false},
    {DrawnKey::PriHeld,         "PRI held",      5,      true},
    {DrawnKey::LockOut,         "Lock Out",      6,      false},
    {DrawnKey::LockOutHeld,     "Lock Out held", 6,      true},
    {DrawnKey::Hold,            "HOLD",          7,      false},
    {DrawnKey::Light,           "LIGHT",         8,      false},
    {DrawnKey::Search,          "SEARCH",        9,      false},
    {DrawnKey::Service,         "SERVICE",       10,     false},
    {DrawnKey::Menu,            "MENU",          11,     false},
    {DrawnKey::Transfer,        "TRANSFER",      12,     false},
    {DrawnKey::Mute,            "MUTE",          12,     true},
    {DrawnKey::Trunk,           "TRUNK",         13,     false},
    {DrawnKey::VolumeUp,        "V UP",          15,     false},
    {DrawnKey::VolumeDown,      "V DOWN",        16,     false},
};
// clang-format on

constexpr bool drawn_keys_in_order() {
    // Each row's key value must equal its index, because drawn_key_command indexes the table
    // directly. MUTE shares number 12 with TRANSFER and differs only by being held.
    for (int i = 0; i < kDrawnKeyCount; ++i)
        if (static_cast<int>(kDrawnKeys[i].key) != i) return false;
    return true;
}
static_assert(std::size(kDrawnKeys) == kDrawnKeyCount && drawn_keys_in_order(),
              "one row for each DrawnKey, in its order");

ScriptStep key_step(DrawnKey key) {
    return ScriptStep::send(drawn_key_command(key));
}

}  // namespace

std::span<const DrawnKeyRow> drawn_keys() {
    return kDrawnKeys;
}

QString drawn_key_command(DrawnKey key) {
    // The static_assert above guarantees that this row belongs to key.
    const DrawnKeyRow& row = kDrawnKeys[static_cast<int>(key)];
    return key_command(row.number, row.held);
}

QString digit_key_command_for(int index) {
    // Digits 0..9 have their own command; E and the point key use drawn keys. Any other index
    // gives an empty command.
    if (index >= 0 && index <= 9) return digit_key_command(index);
    if (index == digit::kE) return drawn_key_command(DrawnKey::E);
    if (index == digit::kPoint) return drawn_key_command(DrawnKey::Point);
    return {};
}

QString function_key_command(int index, bool att_lit) {
    switch (index) {
        case upper::kScan:
            return drawn_key_command(DrawnKey::Scan);
        case upper::kService:
            return drawn_key_command(DrawnKey::Service);
        case upper::kSearch:
            return drawn_key_command(DrawnKey::Search);
        case upper::kHold:
            return drawn_key_command(DrawnKey::Hold);
        case upper::kMenu:
            return drawn_key_command(DrawnKey::Menu);
        case upper::kTrunk:
            return drawn_key_command(DrawnKey::Trunk);
        case upper::kResume:
            return drawn_key_command(DrawnKey::Resume);
        case upper::kTransfer:
            return drawn_key_command(DrawnKey::Transfer);
        case upper::kMute:
            return drawn_key_command(DrawnKey::Mute);
        case upper::kAtt:
            // ATT toggles: a lit key sends "ATF", an unlit one "ATN". Indices not listed, such as
            // MANUAL, give an empty command.
            return att_lit ? QStringLiteral("ATF") : QStringLiteral("ATN");
        case upper::kLockOut:
            return drawn_key_command(DrawnKey::LockOut);
        default:
            return {};
    }
}

QString lower_key_command(int index, const ScannerModel& model) {
    // DOWN, UP and CH/FREQ send the model's own strings; BUSY, MODE and CLR give an empty command.
    const KeypadLayout& keys = model.row().keypad;
    switch (index) {
        case lower::kDown:
            return QLatin1String(keys.down_key);
        case lower::kPri:
            return drawn_key_command(DrawnKey::Pri);
        case lower::kLight:
            return drawn_key_command(DrawnKey::Light);
        case lower::kUp:
            return QLatin1String(keys.up_key);
        case lower::kChFreq:
            return QLatin1String(keys.ch_freq_key);
        case lower::kVUp:
            return drawn_key_command(DrawnKey::VolumeUp);
        case lower::kVDown:
            return drawn_key_command(DrawnKey::VolumeDown);
        default:
            return {};
    }
}

Script manual_sequence(const QString& md, const ScannerModel& model) {
    const bool f785 = model.family() == Family::BC785D;
    const ScriptStep scan = key_step(DrawnKey::Scan), hold = key_step(DrawnKey::Hold);
    const ScriptStep wait = ScriptStep::wait(0.1);
    // On BC785D, menu mode needs SCAN, a 0.1 s wait, then HOLD; other models need HOLD alone.
    if (md == QLatin1String("Menu")) {
        if (f785) return {scan, wait, hold};
        return {hold};
    }
    if (md == QLatin1String("00") || md == QLatin1String("01")) return {hold};
    if (is_one_of(md, {"02", "03", "04", "05"})) return {scan, wait, hold, wait};
    // Every number above 5, "06" to "09" included, takes the trunk path: TRUNK, then SCAN and a
    // wait on BC785D, then wait, HOLD and wait.
    if (val(md) > 5) {
        Script s{key_step(DrawnKey::Trunk)};
        if (f785) s.insert(s.end(), {scan, wait});
        s.insert(s.end(), {wait, hold, wait});
        return s;
    }
    // Any other mode returns an empty script.
    return {};
}

Script clr_sequence(const QString& md) {
    // CLR acts only in manual mode, as two point presses 0.1 s apart.
    if (md != QLatin1String("01")) return {};
    return {key_step(DrawnKey::Point), ScriptStep::wait(0.1), key_step(DrawnKey::Point)};
}

QString modulation_step(const QString& modulation) {
    // Each modulation maps to the command for the next one in the cycle: WFM to FM, FM to NFM, NFM
    // to AM, AM to WFM. Unknown text gives an empty command.
    if (modulation == QLatin1String("WFM")) return QStringLiteral("RM FM");
    if (modulation == QLatin1String("FM")) return QStringLiteral("RM NFM");
    if (modulation == QLatin1String("NFM")) return QStringLiteral("RM AM");
    if (modulation == QLatin1String("AM")) return QStringLiteral("RM WFM");
    return {};
}

int knob_step(int angle, bool clockwise) {
    // The knob turns in steps of 25 degrees. Clockwise past 360 wraps to 0 (350 becomes 375, then
    // 0). Counter-clockwise below 0 wraps to 360 (10 becomes -15, then 360).
    if (clockwise) {
        angle += 25;
        if (angle > 360) angle = 0;
    } else {
        angle -= 25;
        if (angle < 0) angle = 360;
    }
    return angle;
}

int knob_drawn_angle(int angle) {
    // Only one turn is added or removed, and 360 is drawn as 0.
    if (angle < 0) angle += 360;
    if (angle > 360) angle -= 360;
    if (angle == 360) angle = 0;
    return angle;
}

KnobPointer knob_pointer(int angle) {
    // The pointer runs 200 units from the centre (600, 600). Angle 0 points straight up and angles
    // grow clockwise, so 90 gives the end point (800, 600).
    const double rad = knob_drawn_angle(angle) * 3.141593 / 180.0;
    return {600, 600, 600 + 200 * std::sin(rad), 600 - 200 * std::cos(rad)};
}

bool encrypted_skip_due(const QString& indicator, const QString& md) {
    // The skip applies only when the indicator is exactly "ENC" and the setting for the current
    // mode (10, 12, 02 or 00) equals 1.
    if (indicator != QLatin1String("ENC")) return false;
    const Settings& c = cfg();
    return (c.enc1 == 1 && md == QLatin1String("10")) ||
           (c.enc2 == 1 && md == QLatin1String("12")) ||
           (c.enc3 == 1 && md == QLatin1String("02")) || (c.enc4 == 1 && md == QLatin1String("00"));
}

}  // namespace kyv::panel
