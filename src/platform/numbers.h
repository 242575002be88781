// Numbers held as text: lenient reading, rounding and printing.
//
// Every table of the program holds its numbers, codes and flags as decimal
// text. Wherever a number is needed the text is read leniently: leading blanks
// are skipped, the longest leading decimal number (optional sign, digits, one
// decimal point) is taken, and a text without one reads as 0. Whole numbers
// are taken with the nearest integer, an exact half going to the even
// neighbour. Numbers written back to text follow the classic BASIC print
// forms that the files and the scanner expect.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace kyv {

using i16 = std::int16_t;
using i32 = std::int32_t;

// The value of the leading decimal number of `text`; 0 when there is none.
// "Empty", "", " " and "0000.0000" all read as 0; " 146.52abc" reads 146.52.
double val(QStringView text);

// True when `text` starts (after blanks) with a decimal number.
bool has_leading_number(QStringView text);
// True when `text` is (after blanks) a decimal number and nothing more.
bool is_number_alone(QStringView text);

// Nearest whole number, an exact half going to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double round_half_even(double value);

// `value` rounded half to even as a 16-bit (32-bit) integer; no value when the
// result lies outside the type's range.
std::optional<i16> to_int16(double value);
std::optional<i32> to_int32(double value);

// Lenient text to 16-bit integer: val, then round half to even; `fallback`
// when the number does not fit into 16 bits.
i16 text_to_int16(QStringView text, i16 fallback = 0);

// The whole part of a number, rounded down (the "whole MHz" of a frequency).
double whole(double value);

// A number printed the way the BASIC `Str` function does: a leading blank for
// a non-negative number or a minus sign, no leading zero before the point of
// a number below 1 (" .5"), no trailing zeros, 15 significant digits for a
// double and 7 for a single; exponent form for very large or small numbers.
QString str_number(double value, bool single_precision = false);

// The number alone, as `CStr` gives it ("0.5", "-12", "146.52").
QString plain_number(double value, bool single_precision = false);

// A number as `Print #` writes it into a file: `str_number` plus one blank.
QString print_number(double value);

// `value` in decimal ("-12", "7") at the end of `text`, without a text of
// its own for the number (for lines put together many times a second).
void append_number(QString& text, int value);

}  // namespace kyv
