// Easy Fill without its window: a range of channels, across bank borders,
// gets an ascending series of frequencies, a tag or a numbered tag series,
// and fixed values of chosen fields.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "memory/channelfields.h"
#include "memory/scannermodel.h"
#include "memory/tablecheck.h"

namespace kyv {

// ---- the series (pure)

// The frequency text written for `tens_of_hz` (a frequency in units of
// 10 Hz): the number in MHz to 15 significant digits in the table's form,
// four digits, a point and four decimals, truncated ("0145.5000"; a
// 6.25 kHz step's 146.00625 gives "0146.0062", as the table keeps it).
// Values below 10 Hz give "0000.0000".
QString easy_freq_text(double tens_of_hz);

// `count` frequency texts from `start` (MHz) in steps of `step` (kHz), the
// additions accumulated. A step of 8.33 is the 8.33 kHz spacing (25/3 kHz).
QStringList easy_freq_series(const QString& start, const QString& step, int count);

// `count` tags: with `series`, a tag ending in digits counts on from their
// value ("CH007" gives "CH7", "CH8", ...; a tag of digits only takes its last
// six); otherwise, or without a number at its end, the tag itself. None is
// cut: the fill refuses a tag longer than the scanner keeps.
QStringList easy_tag_series(const QString& tag, bool series, int count);

// The PL/DPL code of the channel at offset `k` of the range: `first` (1..142)
// plus `k` with `auto_increase`, stopping at the last DCS code (142).
int easy_tone_code(int first, int k, bool auto_increase);

// ---- keys the boxes let in (typed or pasted)

// "From channel:" and "To channel:": digits and Backspace.
bool easy_range_key(int code);
// Start frequency and series step: digits, "-", "." and control keys below 10.
bool easy_number_key(int code);
// Tag: control keys 0..8 and the characters a tag holds (`storable_char`:
// 32..126 but the double quote).
bool easy_tag_key(int code);

// ---- the fill

inline constexpr int kLastToneCode = 142;

struct EasyFill {
    // The range texts "From channel:" / "To channel:" and the series step
    // text; `apply_easy_fill` corrects them as the window then shows them.
    QString from, to;
    QString start;  // MHz
    QString step;   // kHz
    QString tag;
    bool tag_series = false;
    bool tone_auto = false;
    // Which `memdata` data fields are written and the value each gets;
    // the frequency and the tag come from the texts above, the PL/DPL value
    // is the first code.
    std::array<bool, kFieldCount> field{};
    std::array<int, kFieldCount> value{};
    // What the check of the channels filled changed (`apply_easy_fill`).
    std::vector<CheckedValue> checked;
    // The fill was refused: a tag longer than the scanner keeps.
    bool refused = false;
};

// Range first: To below From swaps them, From below 1 becomes "1", To above
// 1100 "1100". The step text is kept between "5" and "10000". When the tag
// is ticked and a tag of the range would be longer than the scanner keeps,
// nothing is written: the tags are named (`refuse_bulk_tags`) and
// `fill.refused` is set. Otherwise each ticked field is written into
// channels From..To. When the frequency is
// ticked those channels are then checked as a save checks them
// (`check_channels`: a series that runs past the scanners' range clamped,
// every value in the table's form), so that what the grid shows after the
// fill is what the next save keeps; what that changed is in
// `fill.checked`, for the caller to tell once the grid shows it. True when
// a value in the table changed.
bool apply_easy_fill(EasyFill& fill);

// The step list of the "Step:" field and the code each entry writes, for the
// model.
QStringList easy_step_texts(const ScannerModel& model);
QList<int> easy_step_codes(const ScannerModel& model);
// The series step list ("5.0" .. "100.0").
QStringList easy_series_steps(const ScannerModel& model);

}  // namespace kyv
