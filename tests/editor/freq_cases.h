// Typed frequencies and what the table makes of them, for the acceptance on
// its own and for the keys typed into the main window's grid.
#pragma once

#include <vector>

#include "memory/tables.h"

namespace kyv::test {

// Which scanner takes the frequency in the grid: the BC250D family and the
// BC785D family go the standard way, the UBC3300 its own.
enum class Scanner { Bc250, Bc785, Ubc3300 };

struct FreqCase {
    const char* typed;
    Scanner scanner;
    int round, zero, bandplan, vhf_7k5_step;
    const char* text;  // the frequency cell after Enter
    const char* mode;  // the row's Mode cell ("?": left as it was)
    const char* step;  // the row's Step cell ("?": left as it was)
};

// A user band plan: AM from 25 MHz, FM with step code 7 (no text in the
// user plan's codes) from 400 MHz, NFM with 6.25 kHz steps from 806 MHz.
inline void fill_user_plan() {
    auto& plan = state().memdata[kBandplanBank];
    plan[0][1] = QStringLiteral("25");
    plan[0][2] = QStringLiteral("2");
    plan[0][3] = QStringLiteral("0");
    plan[1][1] = QStringLiteral("806");
    plan[1][2] = QStringLiteral("3");
    plan[1][3] = QStringLiteral("8");
    plan[2][1] = QStringLiteral("400");
    plan[2][2] = QStringLiteral("0");
    plan[2][3] = QStringLiteral("7");
}

inline const std::vector<FreqCase>& freq_cases() {
    using S = Scanner;
    static const std::vector<FreqCase> cases = {
        // Clamps to 25..1300 MHz without 512..806 and 960..1240.
        {"10", S::Bc250, 1, 0, 0, 0, "0025.0000", "?", "?"},
        {"24.9", S::Bc250, 1, 0, 0, 0, "0025.0000", "?", "?"},
        {"-5", S::Bc250, 1, 0, 0, 0, "0025.0000", "?", "?"},
        {"1300.9", S::Bc250, 1, 0, 0, 0, "1300.9000", "?", "?"},
        {"1301", S::Bc250, 1, 0, 0, 0, "1300.0000", "?", "?"},
        {"513", S::Bc250, 1, 0, 0, 0, "0512.0000", "?", "?"},
        {"805.9", S::Bc250, 1, 0, 0, 0, "0512.0000", "?", "?"},
        {"806", S::Bc250, 1, 0, 0, 0, "0806.0000", "?", "?"},
        {"960.9", S::Bc250, 1, 0, 0, 0, "0960.9000", "?", "?"},
        {"961", S::Bc250, 1, 0, 0, 0, "0956.0000", "?", "?"},
        {"1239.99", S::Bc250, 1, 0, 0, 0, "0956.0000", "?", "?"},
        {"1240", S::Bc250, 1, 0, 0, 0, "1240.0000", "?", "?"},
        {"10", S::Ubc3300, 1, 0, 0, 0, "0025.0000", "?", "?"},
        {"513", S::Ubc3300, 1, 0, 0, 0, "0512.0000", "?", "?"},
        {"961", S::Ubc3300, 1, 0, 0, 0, "0956.0000", "?", "?"},
        {"1301", S::Ubc3300, 1, 0, 0, 0, "1300.0000", "?", "?"},
        {"1301", S::Bc785, 1, 0, 0, 0, "1300.0000", "?", "?"},
        // Text after the number is dropped.
        {"146.5.2", S::Bc250, 1, 0, 0, 0, "0146.5000", "?", "?"},
        {"146-5", S::Bc250, 1, 0, 0, 0, "0146.0000", "?", "?"},
        // The two output forms.
        {"146.5", S::Bc250, 1, 1, 0, 0, "146.5000", "?", "?"},
        {"146.5", S::Ubc3300, 1, 1, 0, 0, "146.5000", "?", "?"},
        {"146.5", S::Bc785, 0, 0, 0, 0, "0146.5000", "?", "?"},
        {"146.00625", S::Bc250, 1, 1, 0, 0, "146.00625", "?", "6.25"},
        {"146.00625", S::Bc250, 1, 0, 0, 0, "0146.0062", "?", "6.25"},
        // Odd multiples of 6.25 kHz: marked; the standard way gives them no
        // band defaults, the UBC3300 way does.
        {"146.00625", S::Bc250, 0, 0, 1, 0, "0146.0062", "?", "6.25"},
        {"146.00625", S::Bc785, 0, 0, 1, 0, "0146.0062", "?", "6.25"},
        {"146.00625", S::Ubc3300, 0, 0, 1, 0, "0146.0062", "FM", "6.25"},
        {"146.01875", S::Ubc3300, 1, 0, 4, 0, "0146.0250", "FM", "6.25"},
        // round 0: down to 5 kHz unless on a raster.
        {"146.0066", S::Bc250, 0, 0, 0, 0, "0146.0050", "?", "?"},
        {"146.0066", S::Bc785, 0, 0, 0, 0, "0146.0050", "?", "?"},
        {"146.0066", S::Ubc3300, 0, 0, 0, 0, "0146.0050", "?", "?"},
        {"146.0125", S::Bc250, 0, 0, 0, 0, "0146.0125", "?", "?"},
        {"146.0025", S::Bc250, 0, 0, 0, 0, "0146.0025", "?", "?"},
        {"146.0075", S::Bc250, 0, 0, 0, 0, "0146.0050", "?", "?"},
        {"151.0025", S::Bc250, 0, 0, 0, 0, "0151.0025", "?", "?"},
        {"151.0025", S::Bc250, 0, 0, 0, 1, "0151.0025", "?", "7.5"},
        {"151.0025", S::Bc250, 0, 0, 1, 1, "0151.0025", "FM", "7.5"},
        {"151.0025", S::Ubc3300, 0, 0, 0, 1, "0151.0000", "?", "?"},
        // round 1: to the band's step.
        {"146.019", S::Bc250, 1, 0, 3, 0, "0146.0250", "FM", "12.5"},
        {"146.018", S::Bc250, 1, 0, 3, 0, "0146.0125", "FM", "12.5"},
        {"146.52", S::Bc250, 1, 0, 1, 0, "0146.5200", "FM", "5.0"},
        {"146.521", S::Bc785, 1, 0, 1, 0, "0146.5200", "FM", "5.0"},
        {"26", S::Bc250, 1, 0, 1, 0, "0026.0000", "AM", "5.0"},
        {"26", S::Bc250, 1, 0, 3, 0, "0026.0000", "FM", "5.0"},
        {"445.003", S::Bc250, 1, 0, 3, 0, "0445.0000", "FM", "6.25"},
        {"851.0125", S::Bc250, 1, 0, 2, 0, "0851.0125", "NFM", "6.25"},
        {"851.015", S::Bc250, 1, 0, 2, 0, "0851.0125", "NFM", "6.25"},
        {"152.0001", S::Bc250, 1, 0, 1, 0, "0152.0001", "FM", "5.0"},
        {"152.0001", S::Ubc3300, 1, 0, 1, 0, "0152.0000", "FM", "5.0"},
        {"146.019", S::Ubc3300, 1, 0, 4, 0, "0146.0250", "FM", "12.5"},
        {"146.019", S::Ubc3300, 1, 0, 5, 0, "0146.0190", "FM", "10.0"},
        {"100.02", S::Ubc3300, 1, 1, 3, 0, "100.0000", "WFM", "50.0"},
        {"100.03", S::Ubc3300, 1, 1, 3, 0, "100.0500", "WFM", "50.0"},
        // A band whose step code has no text: the step cell stays, no rounding.
        {"445.003", S::Bc250, 1, 0, 2, 0, "0445.0030", "FM", "?"},
    };
    return cases;
}

}  // namespace kyv::test
