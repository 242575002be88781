// The search range extender's conversation: a preset search range of
// SEARCH.TXT is loaded into the scanner's tenth search bank, J, which then
// becomes the only active search bank and is searched with the preset's mode
// and step.
#pragma once

#include <QString>
#include <QStringList>

namespace kyv {

class KeypadSession;

// The commands that load preset row `row` (1..200 of `search_presets`):
// "KEY01", "LL" and "LU" with the limits of bank J (MHz x 10 000, eight
// digits), "TA S J " and the tag, "KEY01", "KEY09" (the SRCH key), "CB J",
// "RM " and the mode, and the step ("ST 12.5K"; none for a step text outside
// 5, 7.5, 10, 12.5, 25, 50 and 100).
QStringList preset_range_commands(int row);
// Sends them on the session's running script, each answered, with a pause
// of `key_delay` before each (from the command before). A row without a
// preset (its start not above 0) sends nothing. A key the scanner refuses,
// also when pressed once more, ends the load and is named with what was not
// sent: "the range" (the first "KEY01"), or "the search with its mode and
// step".
void load_preset_range(KeypadSession& session, int row);

}  // namespace kyv
