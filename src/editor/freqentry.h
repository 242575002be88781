// The acceptance of a typed frequency, without any widget: clamps to the
// scanners' frequency limits, the channel raster tests, the 5 kHz snap, the
// band-plan defaults, the rounding to the band's step, the 7.5 kHz and
// 6.25 kHz step marks and the table's frequency form.
#pragma once

#include <QString>
#include <optional>

#include "editor/bandplan.h"

namespace kyv {

// The standard path serves every entry but the grid's on a UBC3300; the
// UBC3300 path keeps odd multiples of 6.25 kHz and gives them band defaults.
enum class EntryPath { Standard, Ubc3300 };
// Which raster test A keeps a frequency in the standard path's snap: the
// 12.5 kHz raster, or the 6.25 kHz raster (the grid on a BC785D/BC796D).
enum class RasterA { KHz12_5, KHz6_25 };

struct EntrySettings {
    EntryPath path = EntryPath::Standard;
    RasterA raster_a = RasterA::KHz12_5;
    int round = 0;     // 1: round to the band's step
    int zero = 0;      // 1: no leading zeros in the result
    int bandplan = 0;  // 0 none, 1..5 the plan of the band defaults
    int vhf_7k5_step = 0;  // 1: 7.5 kHz mark in the VHF window
};

// The settings of the entry as the program's settings and model flags
// choose them, for `path` and `raster_a`.
EntrySettings entry_settings(EntryPath path, RasterA raster_a);

struct EntryResult {
    // The frequency in the table's form, for every selected cell.
    QString text;
    // The mode and step texts of the frequency's band, when a band applies
    // (written before the step mark).
    std::optional<BandDefaults> band;
    // "6.25" or "7.5" for the row's step cell, or empty.
    QString step_mark;
};

// Accepts `typed` (its leading number counts). No value when that number is
// 0 (nothing is written then). `band_step` is the step text of the band of
// the latest frequency: a band found here sets it, and it is cleared when
// the band defaults run without a band (no plan chosen, or no band below the
// frequency), so a frequency is never rounded to the step of an earlier
// band.
std::optional<EntryResult> accept_frequency(const QString& typed, const EntrySettings& settings,
                                            QString& band_step);

}  // namespace kyv
