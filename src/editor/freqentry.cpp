#include "editor/freqentry.h"

#include <cmath>

#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/numbers.h"

namespace kyv {

namespace {

// A number in units of `scale`, rounded half to even.
double in_units(double mhz, double scale) {
    return round_half_even(mhz * scale);
}

bool multiple_of(double whole_number, double step) {
    return std::fmod(whole_number, step) == 0;
}

// The scanners' limits: 25 to 1300 MHz without 512..806 and 960..1240.
QString clamp(QString t) {
    if (whole(val(t)) < 25) t = QStringLiteral("25");
    if (whole(val(t)) > 1300) t = QStringLiteral("1300");
    double mhz = whole(val(t));
    if (mhz > 512 && mhz < 806) t = QStringLiteral("512");
    mhz = whole(val(t));
    if (mhz > 960 && mhz < 1240) t = QStringLiteral("956");
    return t;
}

struct Raster {
    double units100hz = 0;  // F: the frequency in units of 100 Hz
    bool six25 = false;     // third and fourth decimals of an odd multiple of 6.25 kHz
    bool a12 = false;       // 12.5 kHz raster
    bool a6 = false;        // 6.25 kHz raster
    bool b = false;         // 7.5 kHz raster
    bool c = false;         // 5 kHz raster
    bool d = false;         // 7.5 kHz raster shifted by 5 kHz
    bool vhf = false;       // inside the VHF window of the shifted raster
};

bool in_vhf_window(double mhz) {
    return mhz > 150.81 && mhz < 154.6275;
}

Raster raster_of(const QString& t) {
    const double f = val(t);
    Raster r;
    r.units100hz = in_units(f, 10000);
    const QString padded = pad_freq(t, 8, 5);
    const QString d34 = padded.mid(7, 2);
    r.six25 = d34 == QLatin1String("62") || d34 == QLatin1String("87") ||
              d34 == QLatin1String("12") || d34 == QLatin1String("37");
    r.a12 = multiple_of(r.units100hz, 125);
    r.a6 = multiple_of(in_units(f, 100000), 625);
    r.b = multiple_of(r.units100hz, 75);
    r.c = multiple_of(r.units100hz, 50);
    r.d = multiple_of(round_half_even(f * 10000 - 50), 75);
    r.vhf = in_vhf_window(f);
    return r;
}

// Down to the 5 kHz raster.
QString snap_5khz(const QString& t) {
    const double units = std::floor(std::floor(val(t) * 10000) / 50) * 50;
    return plain_number(units / 10000);
}

// To the nearest multiple of the band's step (a remainder of half a step or
// more goes up).
QString round_to_step(const QString& t, double units100hz, const QString& band_step) {
    const double step = val(band_step) * 10;
    const double n = std::floor(units100hz / step);
    const double percent = std::floor((val(t) * 10000 / step - n) * 100);
    return plain_number(step * (percent >= 50 ? n + 1 : n) / 10000);
}

}  // namespace

EntrySettings entry_settings(EntryPath path, RasterA raster_a) {
    const Settings& c = cfg();
    EntrySettings s;
    s.path = path;
    s.raster_a = raster_a;
    s.round = c.round;
    s.zero = c.zero;
    s.bandplan = c.bandplan;
    s.vhf_7k5_step = c.vhf_7k5_step;
    return s;
}

std::optional<EntryResult> accept_frequency(const QString& typed, const EntrySettings& s,
                                            QString& band_step) {
    if (val(typed) == 0) return std::nullopt;
    // Text after the number ("146.5.2", "146-5") is dropped, so that the
    // table only ever holds a frequency in its own form.
    QString t = is_number_alone(typed) ? typed : plain_number(val(typed));

    t = clamp(t);
    const Raster r = raster_of(t);
    const bool ubc = s.path == EntryPath::Ubc3300;
    EntryResult out;

    auto defaults = [&] {
        out.band.reset();
        const auto d =
            s.bandplan >= 1 && s.bandplan <= 5 ? band_defaults(val(t), s.bandplan) : std::nullopt;
        if (d) {
            band_step = d->band_step;
            out.band = d;
        } else {
            band_step.clear();
        }
    };
    if (ubc) {
        if (s.round == 0 && !(r.a6 || r.b || r.c || r.six25)) t = snap_5khz(t);
        defaults();
        if (s.round == 1 && val(band_step) > 0 && s.bandplan <= 4)
            t = round_to_step(t, r.units100hz, band_step);
    } else if (!r.six25) {
        const bool a = s.raster_a == RasterA::KHz6_25 ? r.a6 : r.a12;
        if (s.round == 0 && !(a || r.b || r.c || (r.vhf && r.d))) t = snap_5khz(t);
        defaults();
        if (s.round == 1 && val(band_step) > 0 && !r.vhf)
            t = round_to_step(t, r.units100hz, band_step);
        if (s.vhf_7k5_step == 1 && r.d && in_vhf_window(val(t))) out.step_mark = QStringLiteral("7.5");
    }
    if (r.six25) out.step_mark = QStringLiteral("6.25");

    out.text = s.zero == 1 ? pad_decimals(t, 4) : pad_freq(t, 8, 5);
    return out;
}

}  // namespace kyv
