/*
 * Small helpers shared by the memory code: the line break for messages and files, the message for
 * a file that cannot be read, blank trimming, the padding and checking of frequency texts, hex
 * digit and byte values, whether a bank holds data, clearing the current bank, and the progress
 * bar reached through the main window's hooks. The frequency helpers build on each other:
 * `table_frequency` pulls a number out of free text and pads it with `pad_freq`, `same_frequency`
 * compares padded forms, and `format_freq` picks a padding by the `zero` setting.
 */
#include "memory/helpers.h"

#include <QDir>
#include <algorithm>
#include <array>

#include "memory/hooks.h"
#include "memory/tables.h"
#include "platform/fileerror.h"
#include "platform/ui.h"
#include "platform/wait.h"

namespace kyv {

QString line_end() {
    const QString& crlf = state().crlf;
    // An empty `crlf` setting falls back to CR LF.
    return crlf.isEmpty() ? QStringLiteral("\r\n") : crlf;
}

QString unreadable_file_message(const QString& message, const QString& path, const FileError& e) {
    // A file too large to read gets only the error's own description, without the message or the
    // path.
    if (e.too_large()) return e.description();
    return message + line_end() + QDir::toNativeSeparators(path) + line_end() + e.reason();
}

// Only spaces are trimmed here and in the two functions below; tabs and other white space stay.
QString left_trimmed(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    return text.mid(i);
}

QString right_trimmed(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    return text.left(n);
}

QString blank_trimmed(const QString& text) {
    return left_trimmed(right_trimmed(text));
}

void wait_seconds(double seconds) {
    pump_wait_for(seconds);
}

namespace {
void strip_leading_zeros_blanks(QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u'0' || text[i] == u' ')) ++i;
    text.remove(0, i);
}
}  // namespace

// Pads the integer part to p-1 digits and cuts or fills the whole to w+1 characters, changing
// `text` as well. Example: "146.52" with w 8, p 5 gives d 4, one zero in front ("0146.52"), then
// two zeros behind: "0146.5200".
QString pad_freq(QString& text, int w, int p) {
    strip_leading_zeros_blanks(text);
    if (!text.contains(u'.')) text += u'.';
    const int d = static_cast<int>(text.indexOf(u'.')) + 1;
    if (p - d > 0) text.prepend(QString(p - d, u'0'));
    if (text.size() < w + 1) text += QString(w + 1 - text.size(), u'0');
    return text.left(w + 1);
}

QString pad_freq(const QString& text, int w, int p) {
    QString copy = text;
    return pad_freq(copy, w, p);
}

// Never shortens the decimals, only fills them to `n`. Example: "0.5" with n 4 strips to ".5",
// gets "0" in front, then three zeros: "0.5000".
QString pad_decimals(QString& text, int n) {
    strip_leading_zeros_blanks(text);
    if (!text.contains(u'.')) text += u'.';
    if (text.startsWith(u'.')) text.prepend(u'0');
    const qsizetype d = text.indexOf(u'.') + 1;
    const qsizetype decimals = text.size() - d;
    if (n - decimals > 0) text += QString(n - decimals, u'0');
    return text;
}

QString pad_decimals(const QString& text, int n) {
    QString copy = text;
    return pad_decimals(copy, n);
}

QString format_freq(const QString& text) {
    return cfg().zero == 1 ? pad_decimals(text, 4) : pad_freq(text, 8, 5);
}

// Digits with at most one point, at least one digit, blanks around ignored; "." alone is false.
bool is_plain_frequency(QStringView text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ') ++from;
    while (to > from && text[to - 1] == u' ') --to;
    bool digit = false, point = false;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            digit = true;
        } else {
            return false;
        }
    }
    return digit;
}

bool is_empty_frequency_text(QStringView text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ') ++from;
    while (to > from && text[to - 1] == u' ') --to;
    const QStringView t = text.mid(from, to - from);
    // Blank, "Empty" or a plain number of value zero such as "000.0".
    return t.isEmpty() || t == QLatin1String("Empty") || (is_plain_frequency(t) && val(t) == 0);
}

// A leading sign is skipped and dropped, and reading stops at the first other character: "
// -12.5MHz" gives "12.5", padded to "0012.5000".
QString table_frequency(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    QString number;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point) {
            point = true;
        } else if (c < u'0' || c > u'9') {
            break;
        }
        number += c;
    }
    return pad_freq(number, 8, 5);
}

bool same_frequency(const QString& a, const QString& b) {
    return a == b || pad_freq(a, 8, 5) == pad_freq(b, 8, 5);
}

namespace {

// The value of an upper-case hexadecimal digit, or -1: a look-up rather than
// range tests, as the .icf reader asks it for every byte of a clone file.
int hex_digit(QChar c) {
    static constexpr auto table = [] {
        std::array<signed char, 128> t{};
        for (auto& v : t) v = -1;
        for (int i = 0; i < 10; ++i) t['0' + i] = static_cast<signed char>(i);
        for (int i = 0; i < 6; ++i) t['A' + i] = static_cast<signed char>(10 + i);
        return t;
    }();
    const char16_t u = c.unicode();
    // Lower-case letters and characters beyond 127 give -1.
    return u < table.size() ? table[u] : -1;
}

}  // namespace

std::optional<int> hexdigit_value(const QString& text) {
    if (text.size() != 1) return std::nullopt;
    const int v = hex_digit(text[0]);
    if (v < 0) return std::nullopt;
    return v;
}

std::optional<int> hexbyte_value(QStringView text) {
    if (text.size() != 2) {
        // Only a wrong length is reported; bad digits give none without a message.
        msgbox(QStringLiteral("hexsmeter problem") + text.toString());
        return std::nullopt;
    }
    const int hi = hex_digit(text.data()[0]);
    const int lo = hex_digit(text.data()[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Example: "1F" gives 1*16+15 = 31.
    return hi * 16 + lo;
}

// None for a bank outside 0..10; 1 when any of slots 1..100 has a frequency above zero.
std::optional<int> bank_has_data(int bank) {
    if (bank < 0 || bank > 10) return std::nullopt;
    const auto& b = state().memdata[bank];
    for (int slot = 1; slot <= 100; ++slot) {
        if (val(b[slot][fld::kFreq]) > 0) return 1;
    }
    return 0;
}

void clear_bank() {
    State& s = state();
    clear_bank_tables(s.memdata, s.memcomment, s.sd_table, s.current_bank);
}

void show_progress(int percent) {
    // Values outside 0..100 are clamped before the hook sees them.
    percent = std::clamp(percent, 0, 100);
    if (hooks().show_progress) hooks().show_progress(percent);
}

void hide_progress() {
    if (hooks().hide_progress) hooks().hide_progress();
}

}  // namespace kyv
