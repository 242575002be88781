// Small helpers that windows all over the program use.
#pragma once

#include <QString>
#include <optional>

#include "memory/channelfields.h"
#include "memory/searchrangefields.h"
#include "platform/numbers.h"

namespace kyv {

class FileError;

// The line break of message texts: `crlf` of the state, CR LF while it is
// not set.
QString line_end();

// The message for a file that its reader could not read at all (`e`, as
// `read_file` or `TextReader` threw it): for a file larger than the
// reader's bound the error's own text, which names the file and the bound;
// for any other the reader's own `message` ("Not a valid file!"), then the
// file and why it could not be read (`FileError::reason`: the system's
// reason, such as "Permission denied", or "It is not a regular file."),
// each on a line of its own.
QString unreadable_file_message(const QString& message, const QString& path, const FileError& e);

// `text` without its leading blanks (other white space stays).
QString left_trimmed(const QString& text);
// `text` without its trailing blanks (other white space stays).
QString right_trimmed(const QString& text);
// `text` without blanks at either end.
QString blank_trimmed(const QString& text);

// Waits the given time, at most 5 s, while window events keep running
// (platform/wait.h `pump_wait`, with no stop request). A time of 0 or less
// returns at once.
void wait_seconds(double seconds);

// A fixed-width number text of w + 1 characters with the point at position p
// (counted from 1): leading zeros and blanks removed, a point added when
// there is none, zeros put in front and appended. With w 8 and p 5 this is
// the "0000.0000" form of frequencies in MHz. `text` is left in the padded
// form before it is cut to w + 1 characters.
QString pad_freq(QString& text, int w, int p);
QString pad_freq(const QString& text, int w, int p);

// Leading zeros and blanks removed, a point added when there is none, zeros
// appended to at least n decimals; never cut. A value below 1 gets a "0" in
// front of the point. `text` holds the result as well.
QString pad_decimals(QString& text, int n);
QString pad_decimals(const QString& text, int n);

// The frequency form the setting `zero` chooses: pad_decimals(text, 4) when
// it is 1, else pad_freq(text, 8, 5).
QString format_freq(const QString& text);

// Whether a frequency text is a plain number: digits with at most one point
// among them, blanks around it aside ("146.52", " 25", "0146.5200"); not
// "146.5.2", "146-52", "+146.52" or "146.52 MHz".
bool is_plain_frequency(QStringView text);
// Whether a frequency text stands for an empty channel as the program writes
// one: nothing, blanks, "Empty" (a cleared bank) or a plain number of value
// 0. A text that is no number ("abc", "-") is none.
bool is_empty_frequency_text(QStringView text);
// The table's "0000.0000" form of the number a frequency text starts with
// (after blanks and a sign): its digits and first point padded, further
// decimals cut. "146.5.2" gives 0146.5000, "146.52 MHz" 0146.5200, "146-52"
// 0146.0000, "1300.00005" 1300.0000. Limits are not applied.
QString table_frequency(const QString& text);

// Whether two stored frequency texts are one frequency in the table's
// "0000.0000" form (the form the table check gives them): "146.52" and
// "0146.5200" are, "146.52" and "146.525" are not.
bool same_frequency(const QString& a, const QString& b);

// The value of one upper-case hexadecimal digit, or no value.
std::optional<int> hexdigit_value(const QString& text);
// The value of two upper-case hexadecimal digits, or no value; a text of
// another length is reported in a message box.
std::optional<int> hexbyte_value(QStringView text);

// 1 when any of channels 1..100 of `bank` has a frequency above 0, else 0;
// no value for a bank outside 0..10.
std::optional<int> bank_has_data(int bank);

// Wipes the channels (slots 0..100) of bank `current_bank` and fields 0..4 of
// the ten search ranges.
void clear_bank();

// Blanks channel slots 0..100 of `bank` (0..11) and their comments in the
// given tables: field 0 and fields 2..12 " ", the frequency "Empty", the
// comment " ".
template <typename Channels, typename Comments>
void clear_bank_channels(Channels& memdata, Comments& memcomment, int bank) {
    if (bank < 0 || bank > 11) return;
    const QString blank = QStringLiteral(" ");
    for (int slot = 0; slot <= 100; ++slot) {
        auto& ch = memdata[bank][slot];
        ch[fld::kChanNo] = blank;
        ch[fld::kFreq] = QStringLiteral("Empty");
        for (int f = fld::kTag; f < kFieldCount; ++f) ch[f] = blank;
        memcomment[bank][slot] = blank;
    }
}

// The same wipe of `bank` on any set of these tables (the process-wide ones,
// or a file reader's working copy), with the ten search ranges: the band
// plan bank 12 is never wiped.
template <typename Channels, typename Comments, typename SearchRanges>
void clear_bank_tables(Channels& memdata, Comments& memcomment, SearchRanges& sd_table, int bank) {
    if (bank == 12) return;
    clear_bank_channels(memdata, memcomment, bank);
    for (auto& row : sd_table) {
        for (int f = rng::kLower; f < kSearchRangeFieldCount; ++f) row[f].clear();
    }
}

// The main window's progress bar, whichever window calls.
void show_progress(int percent);
void hide_progress();

}  // namespace kyv
