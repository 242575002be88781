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
// digits), "TA S J " and the tag, "CB J" (bank J the only active search
// bank), "KEY01", "KEY09" (the SRCH key), "RM " and the mode, and the step
// ("ST 12.5K"; none for a step text outside 5, 7.5, 10, 12.5, 25, 50 and
// 100).
QStringList preset_range_commands(int row);
// Sends them on the session's running script, once the scanner on the line
// has named its model, each answered, with a pause of `key_delay` before
// each (from the command before); before the range, bank J's own limits are
// asked for ("LL J", "LU J"). A row without a preset (its start not above
// 0) sends nothing. The range goes into bank J whole or not at all: the
// first part the scanner refuses ("LL", "LU", "TA S") ends the load, the
// limits already set go back to bank J's own, and the search is not
// started; a refused "CB J" leaves the range in bank J and starts no
// search. A mode or step the scanner refuses once the search runs ends the
// load and holds the search ("KEY07"). A key the scanner refuses, also when
// pressed once more, ends the load as well. Each is named with what bank J
// holds. STOP lets bank J be loaded whole, and starts no search after it.
void load_preset_range(KeypadSession& session, int row);

}  // namespace kyv
