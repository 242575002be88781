// The grid shows each channel field as a display text ("On", "NFM", "12.5",
// a tone) and the memory table keeps a code. This module holds, without any
// window, the column map of the two scanner families and the two-way tables
// between codes and texts that the bank commit and the bank display use.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kyv {

// The memory field that data column `column` (1..11) shows for the scanner
// family `bc785d` (0: BC250D/BC296D/UBC3300, 1: BC785D/BC796D); no value for
// a column the family does not have.
std::optional<int> family_column_field(int bc785d, int column);

// Flag fields 3, 4, 6, 7, 9, 10: "0" "Off", "1" "On".
QString flag_text(const QString& code);
// The code of a flag text; the trunk field (3) also takes the empty text as
// "0". No value for any other text.
std::optional<QString> flag_code(const QString& text, int field);

// Mode (field 11): "0" FM, "1" WFM, "2" AM, "3" NFM.
QString mode_text(const QString& code);
std::optional<QString> mode_code(const QString& text);

// Step (field 12): "0" "5.0" .. "9" "20.0". "6.25" is code "8" only for the
// models with that step (`x96` 1), else "0".
QString step_text(const QString& code);
std::optional<QString> step_code(const QString& text, int x96);

// Delay time (field 5) by family: for BC785D/BC796D the eight settings, for
// the others on ("2") or off ("None").
QString delay_text(const QString& code, int bc785d);
std::optional<QString> delay_code(const QString& text, int bc785d);
// The delay texts a list offers for the family, in code order.
QStringList delay_choices(int bc785d);

// The display text of a PL/DPL code by its numeric value (0 "None", tones,
// DCS codes and their "-" variants); empty for an unused value.
QString pldpl_text(double value);
// The code of a tone or DCS text of the tone tables; no value for any other
// text (the empty text included).
std::optional<QString> pldpl_code(const QString& text);

// The conversions of the commit for channel `slot` of `bank` after the grid
// texts were copied into it: frequency form and 1300 MHz limit; for a used
// channel every display text into its code and the comment cut to 40
// characters. An empty channel keeps its texts. The delay and step texts are
// read as the family `bc785d` and the step list of `x96` show them (by
// default the model flags').
void commit_channel(int bank, int slot);
void commit_channel(int bank, int slot, int bc785d, int x96);

// The display text of field `code` (1..12, 13 the comment) of channel `slot`
// of `bank`; empty for an empty channel. A PL/DPL code written with "L" is
// rewritten in the memory table as its number plus 149 first.
QString display_text(int code, int bank, int slot);

// Which banks hold data: 22 characters, the bank digits, "10" and "D" at
// their places and "-" elsewhere ("1-2-3-4-5-6-7-8-9-10-D" with all in use).
QString empty_status_text();

}  // namespace kyv
