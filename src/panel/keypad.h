// The drawn keypad of the control panel: which keys each scanner model
// shows, their captions and lamps as the scanner's mode changes, the status
// line text of each mode, and what each key sends.
#pragma once

#include <QString>
#include <array>
#include <span>
#include <vector>

#include "link/protocol.h"
#include "platform/numbers.h"

namespace kyv::panel {

// Upper keys (index into `Keypad::upper`).
namespace upper {
inline constexpr int kScan = 0, kService = 1, kSearch = 2, kHold = 3, kMenu = 4, kTrunk = 5,
                     kResume = 6, kTransfer = 7, kMute = 8, kAtt = 9, kLockOut = 10, kManual = 11;
}
// Lower keys (index into `Keypad::lower`); 3 is the "Busy" label.
namespace lower {
inline constexpr int kDown = 0, kPri = 1, kLight = 2, kBusy = 3, kMode = 4, kUp = 5, kClr = 6,
                     kChFreq = 7, kVUp = 8, kVDown = 9;
}
// Digit keys 0..9, then these.
namespace digit {
inline constexpr int kE = 10, kPoint = 11;
}

struct KeyFace {
    QString caption;
    bool visible = true;
    bool lit = false;
};

struct Keypad {
    std::array<KeyFace, 12> upper;
    std::array<KeyFace, 12> digit;
    std::array<KeyFace, 10> lower;
    bool knob_visible = true;
    // The "Record selected memory channels:" frame of the audio page.
    bool record_frame_visible = false;
    // In the scanner's menu the MANUAL key ("EXIT MENU") stands where TRUNK
    // stands.
    bool manual_at_trunk = false;
};

// The keypad as the window is designed, with the captions the start-up
// gives for the model stored from the last run (upper key 1 "AIR/STEP" for
// the UBC3300).
Keypad initial_keypad(const ScannerModel& model);

// Shows and hides the model's keys after identification.
void show_model_keys(Keypad& k, const ScannerModel& model);

// What the status line and the logger know of the mode.
struct ModeInfo {
    QString mode_number;  // "00".."21", "Menu" or "-"
    i16 tone_state = 0;
    QString channel;     // display_channel
    QString trunk_word;  // "Motorola", "Edacs", "LTR" or empty
    i16 trunk_bank = 0;
};

// The status line for the mode, or nothing when no rule covers it (the
// line keeps its text).
std::optional<QString> mode_status_text(const ModeInfo& m);

// The mode class of a mode number (0 manual, 1 scan, 2 trunk and others,
// 3 search), or nothing when the number sets none.
std::optional<i16> mode_class_of(const QString& mode_number);

// Lamps, captions and the menu layout after a mode answer.
void set_key_captions(Keypad& k, const QString& mode_number, const ScannerModel& model);

// ---- commands of the keys

// The panel's keys that send one command on every model, by name: the
// drawn keys' commands below take theirs from here, and so do the right
// mouse button's held keys, the hit logger's lockout and resume and the
// encrypted skip, which press the drawn keys' keys. The keys that differ by
// model (UP, DOWN, CH/FREQ) stand in the model table's keypad row, the
// digits are "KEY02 d" (`digit_key_command`), and ATT sends "ATN" or "ATF"
// by its lamp.
enum class DrawnKey {
    Resume,
    Scan,
    Point,  // "." / "bank/list"
    E,
    Pri,
    PriHeld,  // PRI with the right mouse button
    LockOut,
    LockOutHeld,  // Lock Out with the right mouse button
    Hold,
    Light,
    Search,
    Service,
    Menu,
    Transfer,
    Mute,
    Trunk,
    VolumeUp,
    VolumeDown,
};
inline constexpr int kDrawnKeyCount = static_cast<int>(DrawnKey::VolumeDown) + 1;

// One named key: the scanner's key number and whether it is held ("KEY05H"),
// with the caption it is known by.
struct DrawnKeyRow {
    DrawnKey key;
    const char* name;
    int number;
    bool held;
};
// Every named key, in the order of `DrawnKey`.
std::span<const DrawnKeyRow> drawn_keys();
// "KEY" and the key's two-digit number, "H" appended for a held key.
QString drawn_key_command(DrawnKey key);

// One step of a scripted key sequence: a command to write, or a pause.
struct ScriptStep {
    QString command;  // empty: a pause
    double pause = 0;
    static ScriptStep send(const QString& c) { return {c, 0}; }
    static ScriptStep wait(double s) { return {QString(), s}; }
    bool is_pause() const { return command.isEmpty(); }
};
using Script = std::vector<ScriptStep>;

// "KEY02 d" for digits 0..9, "KEY04" for E, "KEY03" for "." / "bank/list".
QString digit_key_command_for(int index);

// The command of an upper key other than MANUAL; ATT sends "ATF" while its
// lamp is lit and "ATN" while it is not.
QString function_key_command(int index, bool att_lit);

// The command of a lower key on the model (empty: the key sends nothing
// or runs a sequence of its own).
QString lower_key_command(int index, const ScannerModel& model);

// The MANUAL / EXIT MENU sequence in the mode.
Script manual_sequence(const QString& mode_number, const ScannerModel& model);
// The CLR sequence (manual mode only).
Script clr_sequence(const QString& mode_number);
// The "RM" command of the MODE key for the modulation shown, or empty.
QString modulation_step(const QString& modulation);

// The knob: one step of 25 degrees anticlockwise (the left button) or
// clockwise (the right button), wrapping as the knob does.
int knob_step(int angle, bool clockwise);
// The angle as the pointer is drawn (0..359), and the pointer's end point in
// the knob box (twips; 0 degrees points up, the angle grows clockwise).
int knob_drawn_angle(int angle);
struct KnobPointer {
    double x1, y1, x2, y2;
};
KnobPointer knob_pointer(int angle);

// The encrypted-voice skip: RESUME ("KEY00") is due when the indicator reads
// "ENC" in a mode whose setting asks for it.
bool encrypted_skip_due(const QString& indicator, const QString& mode_number);

}  // namespace kyv::panel
