#include "memory/channeldefaults.h"

#include <cmath>

#include "memory/bandplans.h"
#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "memory/helpers.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "platform/numbers.h"

namespace kyv {

std::optional<int> default_item_field(int item, Family family) {
    // By item; 0 for PL/DPL. The Record item's field code stands for the
    // family's record field.
    static constexpr int kFields[] = {fld::kTrunk,   fld::kDelay, fld::kBeep,  0,
                                      fld::kLockout, fld::kAtten, fld::kRecord};
    if (item < 0 || item > 6 || kFields[item] == 0) return std::nullopt;
    const int field = field_of_code(family, kFields[item]);
    if (column_of_field(family, field) == 0) return std::nullopt;
    return field;
}

std::optional<QString> default_item_code(int item, int value, Family family) {
    if (item == defitem::kDelay) {
        if (family != Family::BC785D) return QString::number(value == 0 ? 0 : 2);
        if (!code_entry(fld::kDelay, QString::number(value))) return std::nullopt;
        return QString::number(value);
    }
    if (item == defitem::kPlDpl || item < 0 || item > 6) return std::nullopt;
    if (value == 0 || value == 1) return QString::number(value);
    return std::nullopt;
}

std::optional<BandCodes> band_codes(double mhz, int bandplan) {
    if (bandplan < 1 || bandplan > 5 || mhz == 0) return std::nullopt;
    const auto band = find_band(mhz, bandplan, BandUse::TypedDefaults);
    if (!band) return std::nullopt;
    BandCodes codes;
    if (!mode_text(band->mode).isEmpty()) codes.mode = band->mode;
    codes.step = step_code(band_step_text(band->step, bandplan)).value_or(QString());
    return codes;
}

QString step_mark(const QString& freq, int vhf_7k5_step) {
    const QString padded = pad_freq(freq, 8, 5);
    const QString tail = padded.mid(7, 2);
    if (tail == QLatin1String("62") || tail == QLatin1String("87") || tail == QLatin1String("12") ||
        tail == QLatin1String("37"))
        return QStringLiteral("8");
    const double f = val(freq);
    const bool shifted_raster = std::fmod(round_half_even(f * 10000 - 50), 75) == 0;
    if (vhf_7k5_step == 1 && shifted_raster && f > 150.81 && f < 154.6275) return QStringLiteral("1");
    return {};
}

void give_new_channel_defaults(int bank, int slot, bool keep_values) {
    State& s = state();
    auto& ch = s.memdata[bank][slot];
    const double f = val(ch[fld::kFreq]);
    if (f == 0) return;
    const Family family = s.model.family();
    // What an emptied channel kept out of sight goes: as in a row typed into.
    if (!keep_values)
        for (int field = fld::kTrunk; field < kFieldCount; ++field) ch[field].clear();
    const auto blank = [&ch](int field) { return blank_trimmed(ch[field]).isEmpty(); };
    const auto fill = [&](int field, const QString& code) {
        if (blank(field) && !code.isEmpty()) ch[field] = code;
    };
    // The mark goes before the band's step, as typed; an odd multiple of
    // 6.25 kHz takes no band defaults but on a model whose entry keeps it,
    // which marks no 7.5 kHz step either.
    const bool keeps_six25 = s.model.row().entry_keeps_six25;
    const QString mark = step_mark(ch[fld::kFreq], keeps_six25 ? 0 : s.cfg.vhf_7k5_step);
    fill(fld::kStep, mark);
    if (mark != QLatin1String("8") || keeps_six25) {
        if (const auto band = band_codes(f, s.cfg.bandplan)) {
            fill(fld::kMode, band->mode);
            fill(fld::kStep, band->step);
        }
    }
    for (int item = 0; item <= 6; ++item) {
        if (s.default_field_enabled[static_cast<std::size_t>(item)] != 1) continue;
        const auto field = default_item_field(item, family);
        const auto code =
            default_item_code(item, s.default_field_value[static_cast<std::size_t>(item)], family);
        if (field && code) fill(*field, *code);
    }
    // What the check would write into the fields still blank.
    for (int field = fld::kTrunk; field < kFieldCount; ++field)
        fill(field, QString::fromLatin1(channel_field(field).kind == FieldKind::Delay ? "2" : "0"));
    // The default trunk flag only where trunking applies (the check would
    // clear it at once).
    if (!trunk_flag_applies(ch[fld::kFreq], ch[fld::kMode], s.trunk_type[bank]))
        ch[fld::kTrunk] = QStringLiteral("0");
}

}  // namespace kyv
