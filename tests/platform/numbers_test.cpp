/*
 * Pins the lenient number helpers: val reads whatever number leads a string and gives 0 when none
 * does, is_number_alone needs the whole text to be one number, the integer converters round and
 * then reject out-of-range values, and the printers format doubles with or without a sign column.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kyv {
namespace {

TEST(LenientNumbers, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},
        {" ", 0},
        {"Empty", 0},
        {"0", 0},
        {"0000.0000", 0},
        {"146.52", 146.52},
        {"0146.5200", 146.52},
        {"  25", 25},
        {"12abc", 12},
        {"-5", -5},
        {"+7.5", 7.5},
        {"1.2.3", 1.2},
        {".5", 0.5},
        {"-", 0},
        {".", 0},
        {"5L", 5},
        {"23L", 23},
        {"\t9", 9},
        {"1e5", 1},
        {"None", 0},
    };
    for (const auto& c : cases) {
        // Reading stops at the first character that cannot extend the number: "1.2.3" stops at the
        // second dot, "5L" at the letter and "1e5" at the e, so exponents are not read.
        EXPECT_DOUBLE_EQ(val(QString::fromLatin1(c.text)), c.value) << "text \"" << c.text << '"';
    }
    // Numbers of any length are read whole: around 64 characters the reader
    // changes how it copies them.
    for (int digits : {62, 63, 64, 65, 300}) {
        // For 62 digits this is "-", 59 nines and ".5", 62 characters in all; the space and the
        // trailing x test skipping and stopping.
        const QString number =
            QStringLiteral("-") + QString(digits - 3, u'9') + QStringLiteral(".5");
        EXPECT_DOUBLE_EQ(val(QStringLiteral(" ") + number + QStringLiteral("x")),
                         std::strtod(number.toLatin1().constData(), nullptr))
            << digits;
    }
    EXPECT_FALSE(has_leading_number(QStringLiteral("Empty")));
    EXPECT_TRUE(has_leading_number(QStringLiteral(" 0")));
    for (const char* text : {"146.52", " 146.", "-5", "+.5", "0146.0062"})
        EXPECT_TRUE(is_number_alone(QString::fromLatin1(text))) << text;
    for (const char* text : {"", " ", "146.5.2", "146-5", "146.5 ", "1e5", "-", "Empty"})
        EXPECT_FALSE(is_number_alone(QString::fromLatin1(text))) << text;
}

TEST(LenientNumbers, RoundsHalfToEven) {
    struct Case {
        double in, out;
    } cases[] = {{2.5, 2}, {3.5, 4},    {-2.5, -2}, {0.5, 0},
                 {1.5, 2}, {2.4999, 2}, {2.6, 3},   {-0.6, -1}};
    // Ties go to the even neighbour (2.5 gives 2, 3.5 gives 4), while -0.6 is no tie and gives -1.
    for (const auto& c : cases) EXPECT_EQ(round_half_even(c.in), c.out) << c.in;
}

TEST(LenientNumbers, SixteenBitLimits) {
    EXPECT_EQ(to_int16(32767.4), std::optional<i16>(32767));
    EXPECT_EQ(to_int16(-32768), std::optional<i16>(-32768));
    // 32767.6 rounds to 32768, one past the i16 maximum, so no value comes back.
    EXPECT_FALSE(to_int16(32767.6).has_value());
    EXPECT_FALSE(to_int16(-40000).has_value());
    // Out-of-range text gives the supplied default, 7 here; " 12.5" rounds half to even to 12.
    EXPECT_EQ(text_to_int16(QStringLiteral("99999"), 7), 7);
    EXPECT_EQ(text_to_int16(QStringLiteral(" 12.5")), 12);
    EXPECT_EQ(to_int32(38400.0), std::optional<i32>(38400));
}

TEST(LenientNumbers, PrintsNumbersAsTheRunTimeDoes) {
    struct Case {
        double value;
        const char* str;    // Str()
        const char* plain;  // CStr()
    } cases[] = {
        {146.52, " 146.52", "146.52"},
        {0, " 0", "0"},
        {-3, "-3", "-3"},
        {0.5, " .5", "0.5"},
        {-0.25, "-.25", "-0.25"},
        {1300, " 1300", "1300"},
        {12.5, " 12.5", "12.5"},
        {1e16, " 1E+16", "1E+16"},
        {146.523, " 146.523", "146.523"},
    };
    for (const auto& c : cases) {
        // str_number puts a space where a plus sign would be and drops the zero before the point
        // (0.5 gives " .5"); plain_number does neither.
        EXPECT_EQ(str_number(c.value).toStdString(), c.str) << c.value;
        EXPECT_EQ(plain_number(c.value).toStdString(), c.plain) << c.value;
    }
    // print_number is the str_number form followed by one space.
    EXPECT_EQ(print_number(5).toStdString(), " 5 ");
    EXPECT_EQ(print_number(-5).toStdString(), "-5 ");
    // A single keeps 7 significant digits.
    EXPECT_EQ(plain_number(0.1, true).toStdString(), "0.1");
}

}  // namespace
}  // namespace kyv
