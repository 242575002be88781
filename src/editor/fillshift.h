// Commands that fill or move cell texts of the grid: Fill Down, Fill Series,
// the default channel data written after a typed frequency, and the swap of
// the cursor line with a neighbour. They change grid texts only. The menu
// commands (Fill Down, Fill Series, the Edit menu's shifts, also from their
// keys) are one undo step each (editor/undostep.h), and mark the data
// changed when they changed a cell of a memory bank.
#pragma once

#include <QString>
#include <optional>

#include "memory/channeldefaults.h"
#include "memory/scannermodel.h"

namespace kyv {

class FlexGrid;

// The grid column of a default item in the family; no value for an item
// that is never written (PL/DPL, and Record on the BC250D family).
std::optional<int> default_item_column(int item, Family family);
// The text of the list index `value` of a default item; no value for an
// index the item's list does not have.
std::optional<QString> default_item_text(int item, int value, Family family);

// Fill Down: in each column from the cursor's to the selection end's, the
// cursor line's text goes into the lines below it down to the selection's
// end line. A selection drawn upwards or leftwards fills nothing.
void fill_down(FlexGrid& grid);

// How a tag continues as a series: the text before its trailing digits (at
// most six) and their value. No value for a tag that (trailing spaces
// removed) does not end in a digit.
struct SeriesStart {
    QString head;
    long value = 0;
};
std::optional<SeriesStart> series_start(const QString& tag);
// Fill Series: only with the Tag column alone selected; the lines below the
// cursor down to the selection's end line get the cursor's tag counted on
// (head, then value + 1, + 2 ... without leading zeros). The cursor ends on
// the last line. A tag of the series longer than the scanner keeps stops
// the fill before any cell changes, named with the others
// (`refuse_bulk_tags`): a series is never cut into tags that repeat.
void fill_series(FlexGrid& grid);

// Writes the enabled default items into the cursor line; the trunk flag's
// "On" only where trunking applies to the line's frequency and mode in the
// bank shown (`trunk_flag_applies`), as the table check would leave it.
void fil_defdata(FlexGrid& grid);

// Swaps the cursor line with the next line (towards channel 100) and follows
// it. Nothing with several lines selected; a beep on line 100.
void shift_channel_up(FlexGrid& grid);
// Swaps the cursor line with the previous line and follows it. A beep with
// several lines selected or on line 1.
void shift_channel_down(FlexGrid& grid);

// The Edit menu's Shift Channel Up and Shift Channel Down (also their pop-up
// items, toolbar buttons and Ctrl+U / Ctrl+D in the grid): the shifts above,
// exchanged when the setting `shiftdir` is 1.
void edit_shiftup(FlexGrid& grid);
void edit_shiftdown(FlexGrid& grid);

}  // namespace kyv
