// Menu walks of the transfer window: settings that have no command of their
// own are reached by pressing the scanner's keys and then either read from
// its display or keyed in. Every walk opens and closes with the family's
// leave key ("KEY07", or "KEY09" on the BC785D / BC796D); digits are keyed
// as "KEY02 " and the digit. Each key, like every command of a transfer,
// waits for its own reply (link/portscript.h); a read asks for the
// display once, at the end of its walk.
//
// Pauses: `key_delay` (by baud) from each key to the next and a fixed 0.2 s
// between the keys of a search-bank read; after a display query at least
// 0.1 s (0.2 s in the search-bank menu) before the next key.
//
// A walk, once begun, is finished with its leave key: STOP takes effect
// after it (a stopped read gives no value), and a display that answered
// with an error still closes the menu. A key is never pressed twice: a key
// whose reply is lost is followed by the display query, and the walk is
// keyed again from its start after the leave key (link/portscript.h). A
// display left unanswered (also when it went again) ends the walk there,
// with nothing more sent, and the transfer's end says that the scanner may
// be left inside the menu (`kTrunkSettingsMenu`, `kSearchBankMenu`); so
// does a port that fails.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "trunklink/trunkwire.h"

namespace kyv {

class PortScript;

// The menus the walks go through, as the end of a transfer names them.
inline constexpr const char* kTrunkSettingsMenu = "its trunk settings menu";
inline constexpr const char* kSearchBankMenu = "its search bank menu";
inline constexpr const char* kTrunkIdMenu = "its trunk ID menu";

// Scroll keys before ENTER in a walk of the BC785D / BC796D menu: 0 one
// "KEY07", 1 two; any other value none.
using StepSelector = int;

// The trunk settings menu: leave key, "KEY11", the three menu digits, the
// scroll keys of `selector`, ENTER, then the display of `kind`. The text the
// display read keeps (trunkwire.h `cut_display`), also left in
// `line_buffer`; no value when the display answered with an error or the
// script was stopped.
std::optional<QString> read_item785(PortScript& script, const std::array<int, 3>& digits,
                                    StepSelector selector, DisplayKind kind);
// The same walk with four menu digits and no scroll keys.
std::optional<QString> read_menu_lcd(PortScript& script, const std::array<int, 4>& digits,
                                     DisplayKind kind);
// Keys `value` into the setting of the three menu digits and scroll keys
// (ENTER is always keyed); `setting` names it when the scanner does not
// take the walk (link/portscript.h `not_taken`).
void write_item785(PortScript& script, const std::array<int, 3>& digits, StepSelector selector,
                   int value, const QString& setting);
// Keys `value` into the setting of the four menu digits.
void menu_path(PortScript& script, const std::array<int, 4>& digits, int value,
               const QString& setting);

// The search-bank menu ("KEY09H"), search bank 0..9 keyed as its menu digit,
// then the item digit: the whole display (180 characters from "LCD1 [").
// No value when the display answered with an error (an earlier display
// never stands in for it) or once stopped.
std::optional<QString> read_search_item(PortScript& script, int bank, int item);
// Keys `value` into item `item` of search bank `bank`; `setting` names it
// when the scanner does not take the walk.
void write_search_item(PortScript& script, int bank, int item, int value,
                       const QString& setting);

}  // namespace kyv
