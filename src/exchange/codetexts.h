// The words that the CSV export and the printouts write for the codes of the
// tables, and their common failure message.
#pragma once

#include <QString>

namespace kyv {

// ---- memory channels (codes of `memdata`)
//
// Flags, modes and steps are written with flag_text, mode_text and
// step_text of memory/cellcodes.h.

// Delay time: "0" "None", "1" "1", "2" "2", "3" "4", "4" "Inf.", "5" "-2",
// "6" "-5", "7" "-10"; empty for any other text.
QString channel_delay_text(const QString& code);
// PL/DPL by the numeric value of the code: "None", a CTCSS tone, a DCS code,
// or their "-" variants; empty for a value outside the tone tables.
QString channel_tone_text(const QString& code);
// The words for the value `value` of data field `field`, by the
// channel-field table: a flag, delay, mode or step code's text (empty for a
// text that is no code), the tone text, or the frequency and tag as stored.
QString channel_field_text(int field, const QString& value);

// ---- search ranges (codes of `sd_table`)

// Mode: "0" "-", "1" "AM", "2" "FM", "3" "WFM", "4" "NFM", "5" "Auto".
QString search_mode_text(const QString& code);
// Step: "0" "-", "1" "5", "2" "7.5", "3" "10", "4" "12.5", "5" "25", "6" "50",
// "7" "100", "8" "Auto", "9" "6.25", "10" "20".
QString search_step_text(const QString& code);

// ---- messages

// `lead`, a line break, " Err = " and the number, a line break, " Error: "
// and the error's text.
QString problem_message(const QString& lead, int number, const QString& text);

}  // namespace kyv
