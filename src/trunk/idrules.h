// Rules of the trunk ID editors that need no window: the ID notations of the
// trunk systems, the character rules of the ID and tag boxes, the tag
// clean-up, the slot layout between `trunk_id_table` and the editor's grid,
// the clipboard layout of the grid and the sorts of its ID lines.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "memory/trunkidfields.h"

namespace kyv {

// ---- ID notations by trunk system

// Motorola Type 2: group IDs 0..65535 as six digits, individual calls "7"
// and five digits ("i" taken as input).
QString norm_mot2_id(const QString& id);
// Motorola Type 1: NNN-XX as typed, individual calls "i" and five digits.
QString norm_mot1_id(const QString& id);
// EDACS: AFS "AA-FFS" or decimal 1..2047, individual calls "i" and five digits.
QString norm_edacs_id(const QString& id);
// LT: "AHHUUU".
QString norm_lt_id(const QString& id);

// The ID in the notation of the trunk type `type_code` (compared as text:
// "2" Type 1; "1", "3", "4", "5" Type 2; "6", "7" EDACS; "8" LT); any other
// code leaves the ID as it is.
QString normalise_id(const QString& type_code, const QString& id);
// Whether "-" may be typed into an ID of that trunk type.
bool id_dash_allowed(const QString& type_code);

// The legend of a trunk type code ("1" .. "9"): the system's name and the
// notation of its IDs, as the ID editor shows them below its grid. None for
// a code without a legend ("0").
struct TrunkLegend {
    QString system;
    QString format;
};
std::optional<TrunkLegend> trunk_legend(const QString& type_code);

// What an ID of a trunk type may hold: at most `max_length` characters,
// "-" and "." where the notation has them, "i"/"I" for an individual call,
// the digits. A type without a notation of its own (Unknown, EDACS SCT)
// takes any ID of those characters up to 8 long.
struct IdNotation {
    int max_length = 8;
    bool dash = false;
    bool dot = true;
    bool individual = true;
    // The system's name and its forms ("" for a type without notation).
    QString system;
    QString form;
};
IdNotation id_notation(const QString& type_code);
// Whether the character may stand in an ID of that trunk type.
bool accepts_id_char(const QString& type_code, int code);
// Why the ID entry (as `check_id_cell` gives it to the notation: blanks at
// its ends and characters above code 127 do not count) cannot be taken by
// the notation of that trunk type: its notation would turn it into another ID
// or into "0" (a value out of range, a part out of range, an incomplete
// form; a Motorola Type 1 ID of value 0, which would go to the scanner as
// the command that deletes the entry). The text names the entry and the
// allowed forms. Empty when the ID
// can be taken: an empty ID, every ID in the notation, every ID of a type
// without notation.
QString id_refusal(const QString& type_code, const QString& id);

// One ID cell as the editor checks it before it stores the grid: trimmed,
// then normalised unless it holds nothing but characters above code 127.
// An ID the notation refuses (`id_refusal`) stays as it is, trimmed: it is
// never turned into "0" or into another ID.
QString check_id_cell(const QString& type_code, const QString& cell);
// A refused ID as a list names it: "Bank 9, 1-1: 180210" (bank 0..9, grid
// row 1..100).
QString refused_id_item(int bank, int row, const QString& id);

// ---- character rules (one per box; they hold for typed and pasted text)

// A tag typed into the grid: printable characters but "," and the quote.
bool accepts_grid_tag_char(int code);
// The ID box: control keys, and the characters of the trunk type's IDs.
bool accepts_id_box_key(const QString& type_code, int code);
// The tag box: control keys and printable characters but "," and the quote.
bool accepts_tag_box_key(int code);
// The scan-list tag boxes: codes below 9 and printable characters but ","
// and the quote.
bool accepts_list_tag_key(int code);

// The most characters an ID tag and a scan-list tag keep.
inline constexpr int kTrunkTagLength = trunk_id_field(tid::kTag).length;
// The characters of `text` that a typed tag refuses, each once, in the
// order they stand.
QString refused_tag_chars(const QString& text);
// Whether a tag cell or box takes `tag` as it stands (pasted, replaced):
// what its typing could give, at most 16 characters, each one a typed tag
// takes.
bool tag_takes(const QString& tag);
// Whether an ID cell takes a pasted `id`: what typing could give it, the
// notation's characters and length (blanks at its ends aside).
bool id_cell_takes(const QString& type_code, const QString& id);
// Whether a mark cell (Record, Beep Al.) takes `text`: "On", "Off", a
// blank or nothing.
bool mark_cell_takes(const QString& text);

// ---- text helpers

// The first 16 characters, trimmed.
QString left_tag(const QString& tag);
// `left_tag`, then as many blanks in front as centre it in 16 characters.
QString centre_tag(const QString& tag);
// The first occurrence of `find` (case kept) in `tag` replaced by `with`,
// not cut; nothing for an empty tag or one without `find`.
std::optional<QString> tag_with_replacement(const QString& tag, const QString& find,
                                            const QString& with);
// `tag_with_replacement` cut to 16 characters; an empty tag, or one without
// `find`, stays as it is.
QString replace_in_tag(const QString& tag, const QString& find, const QString& with);
// A committed ID or tag: control characters dropped, a double quote becomes
// a blank, so that the memory file's quoted fields hold.
QString clean_committed_text(const QString& text);

// ---- slot layout: grid row 1..100 <-> slot of `trunk_id_table`

// The table slot of a grid row: the tenth entry of list L (row 10 L + 10)
// lives in slot 10 L, the others in the slot of their row.
int table_slot_of_row(int row);
// The row label: list number, "-", entry number ("3-4", "1-10").
QString row_label(int row);

// ---- clipboard

struct PastePlan {
    int end_row = 0;
    int end_col = 0;
    QString text;  // LF and characters from code 127 on dropped (a lone LF
                   // first counts as a line break)
};
// Where a paste at (row, col) of a grid of `last_row` rows and `last_col`
// columns ends and what it writes.
PastePlan plan_paste(const QString& clip, int row, int col, int last_row = 100, int last_col = 5);
// The cells of the ID, tag, mark and scan-list tag columns that the paste
// `plan` of the clipboard text `clip` at (row, col) would give a text they
// refuse, read as the grid's typing reads it (a bank of trunk type
// `type_code`; a scan-list tag as a tag), one line each: `3-4 Tag:
// "Q"uote,z"`; also a scan-list tag cell that would give its list another
// tag than a cell of the same list above it. Empty when the paste may go in.
QStringList refused_paste_cells(const QString& type_code, const QString& clip, int row, int col,
                                const PastePlan& plan);

// ---- sorts of the ID lines (ID, tag, record, beep alert)

using IdLine = std::array<QString, 4>;
enum class IdSort { IdAscending, IdDescending, TagAscending, TagDescending };
// Stable sorts: the ID sorts by numeric value, the tag sorts numbers by
// value before other texts; an empty key is the smallest. The ascending
// sorts then move the lines without an ID behind the others.
void sort_id_lines(std::vector<IdLine>& lines, IdSort how);

}  // namespace kyv
