// The grid shows each channel field as a display text ("On", "NFM", "12.5",
// a tone) and the memory table keeps a code. This module holds, without any
// window, the two-way conversions between codes and texts (by the
// channel-field table) that the bank commit and the bank display use.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "memory/channelfields.h"
#include "memory/scannermodel.h"

namespace kyv {

// Flag fields 3, 4, 6, 7, 9, 10: "0" "Off", "1" "On".
QString flag_text(const QString& code);
// The code of a flag text; the trunk field (3) also takes the empty text as
// "0". No value for any other text.
std::optional<QString> flag_code(const QString& text, int field);

// Mode (field 11): "0" FM, "1" WFM, "2" AM, "3" NFM.
QString mode_text(const QString& code);
std::optional<QString> mode_code(const QString& text);

// Step (field 12): "0" "5.0" .. "9" "20.0", the same texts for every model
// (a step the model does not take is shown all the same, see
// `not_available`).
QString step_text(const QString& code);
std::optional<QString> step_code(const QString& text);

// Delay time (field 5): "0" "None", "1" "1", "2" "2", "3" "4", "4" "Inf.",
// "5" "-2", "6" "-5", "7" "-10" whatever the family (the BC250D family takes
// only "None" and "2"; the others are shown in the BC785D family's texts).
QString delay_text(const QString& code);
// The code of a delay text: each text above gives its own code in either
// family; the BC250D family also takes "Off" for "0" and "On" for "2".
std::optional<QString> delay_code(const QString& text, Family family);

// The display text of a PL/DPL code by its numeric value (0 "None", tones,
// DCS codes and their "-" variants); empty for an unused value.
QString pldpl_text(double value);
// The code of a tone or DCS text of the tone tables; no value for any other
// text (the empty text included).
std::optional<QString> pldpl_code(const QString& text);

// Whether a tag (a channel's, a comment, a bank tag, a scan-list tag, an ID
// tag, a search-range tag) may hold `c`: the characters 32..126 but the
// double quote, which every tag box takes, the scanner shows and a memory
// file keeps as they stand. A tag holds no other: typing, the edit bar,
// paste, Replace and the keypad windows refuse the rest where they are put
// in; opening a file, the imports and the table check put a blank in their
// place and name the value.
bool storable_char(QChar c);
// The most characters a tag keeps (a channel's, a bank's, a scan list's, an
// ID's, a search range's): what the scanner keeps and shows of it.
inline constexpr qsizetype kTagLength = 16;
// The most characters a channel's comment keeps.
inline constexpr qsizetype kCommentLength = 40;
// The characters of `text` that `storable_char` refuses, each once, in the
// order they stand; empty when there are none.
QString unstorable_chars(const QString& text);
// `text` with a blank in place of every character `storable_char` refuses.
QString storable_text(const QString& text);
// `text` as a message can show it: a control character (codes below 32 and
// 127..159), which would show as nothing, as its code in angle brackets
// ("A<81>B"); every other character as it stands.
QString visible_text(const QString& text);

// Whether a text put into a grid cell of memory field `field` (a data field) by a
// paste is one the cell can take, read as the grid's family `family` shows
// it: the empty text; for the frequency a plain number
// (`is_plain_frequency`); for the tag only storable characters, at most the
// 16 the scanner keeps (as typing takes them); for a coded field an entry of
// the column's list (a text the commit turns into a code: a flag's "Off" and
// "On", a delay, mode or step text, a tone or DCS text or "None").
bool cell_takes_text(int field, const QString& text, Family family);
// Why the cell cannot take it ("not a plain number", "longer than the 16
// characters the scanner keeps", "no entry of the column's list"); empty
// when it can.
QString cell_refusal(int field, const QString& text, Family family);

// What a grid cell of memory field `field` (a data field) holds when a fill of the
// selection writes `text` into it while the cursor stands in another column
// (text typed into a block, a list's pick, a value key), read as the grid's
// family `family` shows it: the text itself where the cell takes it
// (`cell_takes_text`), for a delay the text of the code it stands for ("On"
// in a BC250D delay cell is "2"); no value for a text the cell cannot take
// ("1.3965" in a coded column), which the fill leaves out of it.
std::optional<QString> fill_cell_text(int field, const QString& text, Family family);

// Which fields of a channel hold a text the user changed in the grid.
using ChangedFields = std::array<bool, kFieldCount>;

// The conversions of the commit for channel `slot` of `bank` after the grid
// texts of the fields marked in `changed` were copied into it (every field
// when none is given): an emptied frequency becomes "0"; each changed
// field's display text becomes its code, in an empty channel as in a used
// one (an empty channel's blank cell stays blank). A frequency stays as
// typed and a comment as it is (their form, a frequency's decimals and
// limits and a comment's length are the table check's, which names what it
// changes in every bank alike). A field not changed keeps its stored value
// whatever the model. Delay texts are read
// as the grid's family `family` shows them.
void commit_channel(int bank, int slot);
void commit_channel(int bank, int slot, Family family, const ChangedFields& changed);

// The display text of memory field `field` (a code of `text_entry`'s
// fields: the text of its code, whatever the model); empty for a code that
// is none of the field's.
QString code_text(int field, const QString& code);

// The texts of every code of memory field `field`, in code order.
QStringList field_code_texts(int field);

// Whether memory field `field` of channel `slot` of `bank` holds a code
// that `model` does not take while another model does (a delay of the
// BC785D family on a BC250D, a 6.25 kHz step on a BC785D): the grid marks
// such a cell and Send sends the field's default in its place. Never for an
// empty channel.
bool not_available(int field, int bank, int slot, const ScannerModel& model);

// The text a cell or status line gives for a value the model does not take:
// "not available on the " and the model's name.
QString not_available_text(const ScannerModel& model);

// The text a grid cell shows for the value `value` of memory field `field`
// (fld::kComment: the comment) of a used channel: the frequency in its shown form, the
// tag and comment as they are, the text of a code (a PL/DPL code written
// with "L" standing for its number plus 149); empty for a code that is none
// of the field's.
QString value_text(int field, const QString& value);

// The display text of field `code` (a field of `memdata`, or fld::kComment
// for the comment) of channel `slot` of `bank`; empty for an empty channel.
// Codes show the same text in every family. A PL/DPL code written with "L"
// is rewritten in the memory table as its number plus 149 first.
QString display_text(int code, int bank, int slot);

// Which banks hold data: 22 characters, the bank digits, "10" and "D" at
// their places and "-" elsewhere ("1-2-3-4-5-6-7-8-9-10-D" with all in use).
QString empty_status_text();

}  // namespace kyv
