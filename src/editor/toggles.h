// The value rules of the grid's keys that need no widget: the whole-column
// toggle, the letter and digit shortcuts of the on/off and mode columns, and
// the steps through the edit bar's lists.
#pragma once

#include <QString>
#include <optional>

namespace kyv {

// The value that a toggle of a whole column (rows 1..100 selected) writes,
// decided by the text of row 2: on/off columns go "Off" -> "On" and
// anything else -> "Off"; the mode column "AM" -> "FM" -> "WFM" -> "NFM" ->
// "FM", anything else -> "FM". No value for any other column.
std::optional<QString> whole_column_value(int field_code, const QString& row2_text);

// The text that key `qt_key` (a Qt key code; letters by their upper-case
// code, in either case, pressed without Ctrl or Alt: the grid gives those to
// commands) writes into the selected cells of a column with field code
// `field_code`: N, O, 1 "On" and F, 0 "Off" in on/off columns; F or M "FM",
// W "WFM", A "AM", N "NFM" in the mode column.
std::optional<QString> key_value(int field_code, int qt_key);

// The list index after a step of `delta` entries from `index` in a list of
// `count` entries: past the last entry the list goes to the first one, and
// so does a step that lands more than one place before the first entry. A
// step can land exactly one place before the first entry (-1): the list then
// has no entry selected.
int stepped_index(int index, int count, int delta);

}  // namespace kyv
