// The grid's columns by field code, and the texts the editor shows about
// them: the help line of each column and the channel number of a row.
//
// A field code (1 .. fld::kComment) names what a column shows; it is found from the
// column's caption in `column_caption` and equals the memory-table field the
// column shows, except the "Record" column of the BC785D/BC796D family (code
// 6, memory field 4). 0 means no field.
#pragma once

#include <QString>

#include "memory/tables.h"

namespace kyv {

class FlexGrid;

// Field codes go by the numbers of the memory fields (fld::kFreq to the
// last); fld::kRecord (6) names the Record column of the BC785D
// family, which shows memory field 4. The comment has a code of its own,
// its row's in the channel-field table.
inline constexpr int kCommentsCode = channel_field(fld::kComment).code;

// The field code of a caption: the first non-empty entry of `column_caption`
// (0..15) that equals it; 0 when none does.
int field_code_of(const QString& caption);

// The field code of data column `col` (its caption in `grid_caption`); 0 for
// column 0 or a column without a known caption.
int column_field(int col);
// The field code of the grid's current column.
int column_field(const FlexGrid& grid);

// The grid column that shows field code `code` in the scanner family; 0
// when the family has no such column.
int family_column(int code, Family family);

// Whether field code `code` names an on/off column: its row in the
// channel-field table is a flag's (Trunk, Record, Beep Alert, ...).
bool is_onoff_field(int code);

// The help line of a column by its field code, as its row in the
// channel-field table gives it; empty for a code without one.
QString column_help_text(int code);

// The channel number of grid row `row` while bank `bank` is shown, as the
// row header writes it: 100 x bank + row, without leading zeros.
QString channel_number_text(int bank, int row);

}  // namespace kyv
