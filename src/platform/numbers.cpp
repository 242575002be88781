/*
 * Reads numbers leniently out of text and prints them in BASIC forms. val, has_leading_number and
 * is_number_alone measure the same span with number_length after skip_blanks, so they agree on
 * what a number is. The integer conversions round half to even before their range test, and
 * str_number and print_number build on plain_number's digits.
 */
#include "platform/numbers.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kyv {

namespace {

bool is_blank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Length of the number (sign, digits, one point) that starts at `pos`; 0 when
// no digit belongs to it.
qsizetype number_length(QStringView text, qsizetype pos) {
    // Example: "-12.5x" at 0 takes the sign, three digits and the point, stops at 'x' and gives 5;
    // "-." has no digit and gives 0, and a second point ends the number, so "1.2.3" is read as
    // "1.2".
    qsizetype i = pos;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            ++digits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    return digits == 0 ? 0 : i - pos;
}

qsizetype skip_blanks(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    return i;
}

}  // namespace

double val(QStringView text) {
    const qsizetype start = skip_blanks(text);
    const qsizetype len = number_length(text, start);
    if (len == 0) return 0;
    // The number holds signs, digits and a point only: a short one is copied
    // to the stack rather than to a new array.
    char buffer[64];
    // Each character number_length counts is ASCII, so narrowing its UTF-16 unit keeps it; a
    // length below 64 leaves room for the terminator.
    if (len < static_cast<qsizetype>(sizeof buffer)) {
        for (qsizetype i = 0; i < len; ++i)
            buffer[i] = static_cast<char>(text[start + i].unicode());
        buffer[len] = '\0';
        return std::strtod(buffer, nullptr);
    }
    const QByteArray digits = text.mid(start, len).toLatin1();
    return std::strtod(digits.constData(), nullptr);
}

bool has_leading_number(QStringView text) {
    return number_length(text, skip_blanks(text)) > 0;
}

bool is_number_alone(QStringView text) {
    const qsizetype start = skip_blanks(text);
    const qsizetype len = number_length(text, start);
    return len > 0 && start + len == text.size();
}

double round_half_even(double value) {
    if (!std::isfinite(value)) return value;
    // The caller's rounding mode is saved and put back, so nearbyint rounds to nearest-even here
    // without changing the mode anywhere else.
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(old);
    return r;
}

std::optional<i16> to_int16(double value) {
    const double r = round_half_even(value);
    // The range test is on the rounded value: 32767.4 gives 32767, while 32767.5 rounds to 32768
    // and gives no value; NaN and infinities fail the finite test.
    if (!std::isfinite(r) || r < std::numeric_limits<i16>::min() ||
        r > std::numeric_limits<i16>::max())
        return std::nullopt;
    return static_cast<i16>(r);
}

std::optional<i32> to_int32(double value) {
    const double r = round_half_even(value);
    if (!std::isfinite(r) || r < std::numeric_limits<i32>::min() ||
        r > std::numeric_limits<i32>::max())
        return std::nullopt;
    return static_cast<i32>(r);
}

i16 text_to_int16(QStringView text, i16 fallback) {
    return to_int16(val(text)).value_or(fallback);
}

double whole(double value) {
    return std::floor(value);
}

QString plain_number(double value, bool single_precision) {
    if (value == 0 || !std::isfinite(value)) return QStringLiteral("0");
    const int digits = single_precision ? 7 : 15;
    if (single_precision) value = static_cast<float>(value);
    const bool neg = value < 0;
    const double a = std::fabs(value);
    char buf[64];
    // Decide between fixed and exponent form by the decimal exponent of the
    // value once rounded to the significant digits.
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, a);
    // Example: 123456.7 as a single prints "1.234567e+05", so exp10 is 5, below 7, and fixed form
    // follows with 7 - 1 - 5 = 1 decimal.
    const int exp10 = std::atoi(std::strchr(buf, 'e') + 1);
    QString out;
    // Exponent form is used once the exponent reaches the digit count or drops below -5: 1e-6
    // gives "1E-06", and 1e15 as a double gives "1E+15".
    if (exp10 >= digits || exp10 < -5) {
        // Mantissa without trailing zeros, then E+nn / E-nn.
        QString mant = QString::fromLatin1(buf, std::strchr(buf, 'e') - buf);
        if (mant.contains(u'.')) {
            while (mant.endsWith(u'0')) mant.chop(1);
            if (mant.endsWith(u'.')) mant.chop(1);
        }
        out = mant + QStringLiteral("E") + (exp10 < 0 ? u'-' : u'+') +
              QStringLiteral("%1").arg(std::abs(exp10), 2, 10, QLatin1Char('0'));
    } else {
        const int decimals = std::max(0, digits - 1 - exp10);
        std::snprintf(buf, sizeof buf, "%.*f", decimals, a);
        out = QString::fromLatin1(buf);
        if (out.contains(u'.')) {
            while (out.endsWith(u'0')) out.chop(1);
            if (out.endsWith(u'.')) out.chop(1);
        }
        if (out.isEmpty()) return QStringLiteral("0");
    }
    return neg ? QStringLiteral("-") + out : out;
}

QString str_number(double value, bool single_precision) {
    QString p = plain_number(value, single_precision);
    const bool neg = p.startsWith(u'-');
    if (neg) p.remove(0, 1);
    // Zero comes back from plain_number as "0", not "0.", so it keeps its digit and becomes " 0".
    if (p.startsWith(QLatin1String("0."))) p.remove(0, 1);  // " .5", "-.25"
    return (neg ? QStringLiteral("-") : QStringLiteral(" ")) + p;
}

QString print_number(double value) {
    return str_number(value) + QStringLiteral(" ");
}

void append_number(QString& text, int value) {
    char digits[16];
    // to_chars writes no terminator; its end pointer gives the length, and 16 bytes hold any int
    // with its sign.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text += QLatin1String(digits, end - digits);
}

}  // namespace kyv
