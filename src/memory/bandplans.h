// The built-in reference tables: five band plans (lower band edge, mode code,
// step code per band) and the display texts of the CTCSS tones and DCS codes.
#pragma once

#include <QString>
#include <optional>

namespace kyv {

void fill_bandplan1();
void fill_bandplan3_check();
void fill_bandplan3();
void fill_bandplan4();
void fill_bandplan5();
void fill_ctcss();
void fill_dcs();

// Runs all seven fills.
void fill_reference_tables();

// Which table a use of the band plan takes.
enum class BandUse { TypedDefaults, Check };

struct Band {
    QString edge;  // lower band edge in MHz as stored
    QString mode;  // mode code "0".."3"
    QString step;  // step code "0".."9"
    int row = 0;
};

// The band of `mhz` in the band plan that the setting `bandplan` chooses for
// `use`: the row with the greatest edge not above the frequency (the first of
// equal edges). No value when no table serves that choice or the frequency
// lies below the first edge. Choice 2 looks the user's plan up in bank 12,
// slots 0..99.
std::optional<Band> find_band(double mhz, int bandplan, BandUse use);

// The step display text of a band's step code in the code set of `bandplan`:
// plans 1 and 2 use the memory table's codes ("0" 5.0 .. "6" 100.0, and for
// the user plan "8" 6.25), plans 3..5 the extended set ("0" 5.0, "1" 6.25,
// "2" 7.5, ... "9" Auto). Empty for a code without a text.
QString band_step_text(const QString& step_code, int bandplan);

}  // namespace kyv
