// The control panel's direct set commands: tuning to a typed frequency,
// starting a preset search range in search bank J, and switching the
// active scan banks, search banks and scan lists.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "panel/keypad.h"

namespace kyv::panel {

// The VFO box's text in the "0000.0000" form and the two commands that tune
// to it, "MA999" and "RF" with the eight digits.
struct VfoTune {
    QString box_text;
    QStringList commands;
};
VfoTune vfo_tune(const QString& box_text);

// Whether the VFO box takes a typed character (digits, "-", ".", and the
// control codes 9 and below).
bool vfo_key_accepted(int char_code);

// The sequence that loads preset row `row` (1..200 of `search_presets`)
// into search bank J and starts it, with the pause `pause` after each
// command but the last (the
// protocol's `key_delay()`). Empty for a row without a start frequency.
Script search_range_script(int row, double pause);

// The rows of the toggle labels.
enum class ToggleRow { TrunkLists, ScanBanks, SearchBanks, ScanLists };
ToggleRow toggle_row_of(int index);
// The command that sets the row's active letters, "SB ", "CB " or "IS " and
// the letters "A".."J" of the active elements; empty for the trunk lists.
QString toggle_command(ToggleRow row, const std::array<bool, 10>& active);

}  // namespace kyv::panel
