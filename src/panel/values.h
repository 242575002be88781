// What the control panel knows of the scanner while it polls: the decoded
// display, the lamps and labels set from the answers, the keypad's faces
// and the status line. The engine writes these values; the window draws
// them and the logger reads them.
#pragma once

#include <QRgb>
#include <QString>
#include <array>

#include "panel/keypad.h"
#include "panel/lcd.h"

namespace kyv::panel {

inline constexpr QRgb kActiveColour = 0xff00ffff;    // cyan
inline constexpr QRgb kInactiveColour = 0xff808080;  // grey

// The toggle labels: trunk lists 0..99, scan banks 100..109, search banks
// 110..119, scan lists 120..129.
inline constexpr int kToggleLabels = 130;
inline constexpr int kScanBankBase = 100;
inline constexpr int kSearchBankBase = 110;
inline constexpr int kScanListBase = 120;

struct PanelValues {
    LcdState lcd;
    bool busy_lamp = false;
    i16 sg_level = 0;
    QString mode_number = QStringLiteral("-");
    QString modulation = QStringLiteral("-");
    i16 trunk_bank = 0;
    i16 mode_class = 0;
    QString status_line;
    // The tag of the received trunk ID, shown under the display.
    QString id_tag_text;
    // Row 2, columns 11..13, copied every 50 ms: "ENC" on encrypted voice.
    QString enc_marker;
    Keypad keypad;
    std::array<QRgb, kToggleLabels> toggle_colours;
    // The frames of the scan lists, scan banks and search banks are enabled
    // once the scanner has answered for them.
    bool scan_lists_enabled = false;
    bool scan_banks_enabled = false;
    bool search_banks_enabled = false;

    PanelValues() { toggle_colours.fill(kActiveColour); }

    bool att_lit() const { return keypad.upper[upper::kAtt].lit; }
};

}  // namespace kyv::panel
