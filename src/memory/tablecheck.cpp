#include "memory/tablecheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>

#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "memory/helpers.h"
#include "memory/hooks.h"
#include "memory/listmessage.h"
#include "memory/tableforms.h"
#include "memory/tables.h"
#include "memory/trunktypes.h"
#include "platform/numbers.h"
#include "platform/ui.h"

namespace kyv {

namespace {

const QString kZero = QStringLiteral("0");

double mhz(const QString& text) {
    return val(text);
}
double whole_mhz(const QString& text) {
    return whole(val(text));
}

// A frequency in units of 100 Hz, rounded half to even.
std::int64_t units(double f) {
    return static_cast<std::int64_t>(round_half_even(f * 10000));
}

bool in_offset_band(double f) {
    return f > 150.81 && f < 154.6275;
}

// Whether a frequency of `n` units of 100 Hz lies on the grid of the step
// code `step`. Codes 0..6 have their step in whole units. 6.25 kHz is 62.5
// units, so twice the frequency must be a multiple of 125. "Auto" lets the
// scanner choose the step itself, so every frequency fits it, as it fits a
// code text that names no step.
bool fits_step(std::int64_t n, const QString& step) {
    static const struct {
        const char* code;
        int size;
    } sizes[] = {{"0", 50},  {"1", 75},  {"2", 100},  {"3", 125},
                 {"4", 250}, {"5", 500}, {"6", 1000}, {"9", 200}};
    for (const auto& s : sizes) {
        if (step == QLatin1String(s.code)) return n % s.size == 0;
    }
    if (step == QLatin1String("8")) return (2 * n) % 125 == 0;
    return true;
}

// Whether a frequency of `f` MHz lies on the 7.5 kHz grid offset by 5 kHz.
bool on_offset_grid(double f) {
    return static_cast<std::int64_t>(round_half_even(f * 10000 - 50)) % 75 == 0;
}

// Corrects the frequency and the step code of a channel from the frequency.
// What it writes is what it finds the next time: a frequency rounded down
// is in the table's form, and the offset 7.5 kHz test reads the frequency
// as written, so a rounded frequency that lands on that grid gets its step
// now rather than at the next check.
void step_logic(QString& freq, QString& step) {
    State& s = state();
    s.line_buffer = pad_freq(freq, 8, 5);  // also rewrites the field itself
    const QString tail = s.line_buffer.mid(7, 2);
    // The truncated last digits of an odd multiple of 6.25 kHz.
    if (tail == QLatin1String("62") || tail == QLatin1String("87") || tail == QLatin1String("12") ||
        tail == QLatin1String("37"))
        return;

    double f = mhz(freq);
    const std::int64_t n = units(f);
    // The offset 7.5 kHz grid of the band 150.81..154.6275 MHz.
    bool offset_fits = on_offset_grid(f);
    // On none of the 12.5, 7.5 and 5 kHz grids.
    const bool off_grid = n % 125 != 0 && n % 75 != 0 && n % 50 != 0;
    if (in_offset_band(f) ? (off_grid && !offset_fits) : off_grid) {
        // Round down to a multiple of 5 kHz, in the table's form.
        double down = std::floor(f * 10000);
        down -= std::fmod(down, 50);
        freq = pad_freq(str_number(down / 10000), 8, 5);
        f = mhz(freq);
        offset_fits = on_offset_grid(f);
    }

    if (in_offset_band(f) && offset_fits && s.model.row().offset_band_step) {
        step = QStringLiteral("1");
        return;
    }
    const std::int64_t m = units(f);
    if (fits_step(m, step)) return;
    if (m % 125 == 0) {
        step = QStringLiteral("3");
    } else if (m % 75 == 0) {
        step = QStringLiteral("1");
    } else if (m % 50 == 0) {
        step = QStringLiteral("0");
    }
}

// The band of the bank's trunk system, in whole MHz.
bool trunk_band(const QString& type, int& low, int& high) {
    const TrunkTypeRow* row = trunk_type_row(type);
    if (!row || row->high == 0) return false;
    low = row->low;
    high = row->high;
    return true;
}

// Whether `text` is a whole number written in digits alone.
bool all_digits(QStringView text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Whether `before` is a code written as digits only, blanks around them
// allowed, with zeros in front ("000" and "00" for "0", as the scanner sends
// a tone code), or, for PL/DPL, with "L" (the scanner's way of writing code
// + 149) or as the grid's "None" for code 0.
bool written_as_code(int field, const QString& before) {
    const QString code = blank_trimmed(before);
    if (field == fld::kPlDpl && code == QLatin1String("None")) return true;
    return all_digits(field == fld::kPlDpl && code.endsWith(u'L') ? QStringView(code).chopped(1)
                                                                  : QStringView(code));
}

// A coded field (delay, PL/DPL, mode, step) holds a whole number of its list,
// written as the list writes it, so that the grid, the CSV export, the file
// and a send read the same code: a code written with zeros or blanks around
// it ("02", " 2") becomes its plain number; anything else is no code of the
// field and becomes `reset`: a text that is no whole number ("1.3965",
// "2.0", "abc", "-1"), or a number the list does not hold (PL/DPL codes are
// 0..142 and, with the scanner's "L", 150..291).
void settle_code(int field, QString& code, const char* reset) {
    const QString digits = blank_trimmed(code);
    bool whole = all_digits(digits);
    const qlonglong n = whole ? digits.toLongLong(&whole) : 0;
    const bool listed = field == fld::kPlDpl
                            ? n <= 142 || (n >= 150 && n <= 291)
                            : n < static_cast<qlonglong>(channel_field(field).codes.size());
    code = whole && listed ? QString::number(n) : QString::fromLatin1(reset);
}

// The code an empty channel's text of coded field `field` stands for: a
// code written as digits (with zeros in front, or for PL/DPL with the
// scanner's "L" or as "None"), or a text of the field's list as the grid
// shows it (a flag's "Off" and "On", a delay, mode, step or tone text),
// which the grid leaves in an empty channel's cells. No value for any other
// text.
std::optional<QString> empty_channel_code(int field, const QString& text) {
    const QString t = blank_trimmed(text);
    if (field == fld::kPlDpl) {
        if (t == QLatin1String("None")) return QStringLiteral("0");
        if (t.endsWith(u'L') && all_digits(QStringView(t).chopped(1))) {
            const qlonglong n = QStringView(t).chopped(1).toLongLong() + 149;
            if (n >= 150 && n <= 291) return QString::number(n);
            return std::nullopt;
        }
    }
    if (all_digits(t)) {
        QString code = t;
        settle_code(field, code, "");
        if (!code.isEmpty()) return code;
        return std::nullopt;
    }
    switch (channel_field(field).kind) {
        case FieldKind::Flag:
            return flag_code(t, field);
        case FieldKind::Delay:
            // The BC250D family's grid adds "Off" and "On" to the texts.
            return delay_code(t, Family::BC250D);
        case FieldKind::Mode:
            return mode_code(t);
        case FieldKind::Step:
            return step_code(t);
        case FieldKind::PlDpl:
            return pldpl_code(t);
        default:
            return std::nullopt;
    }
}

// The code a code text stands for: its number, plus 149 for a PL/DPL code
// given with "L".
double code_value(int field, const QString& text) {
    const double v = val(text);
    return field == fld::kPlDpl && v != 0 && text.contains(u'L') ? v + 149 : v;
}

// A tag or comment in its form: a blank for each character a tag cannot
// hold, cut to `length` characters.
void form_text(QString& text, qsizetype length) {
    text = storable_text(text);
    text.truncate(length);
}

// Whether the check left field `field` meaning what it meant: a frequency
// of the same value (only padded), a tag or comment that lost trailing
// blanks only, a code written another way, or a blank that the check filled
// in (a cell never filled in has no value to lose). A frequency that was no
// plain number is named whatever its value: `plain` tells.
bool same_meaning(int field, const QString& before, const QString& after, bool plain = true) {
    if (before == after) return true;
    switch (channel_field(field).kind) {
        case FieldKind::Frequency:
            if (is_empty_frequency_text(before)) return val(after) == 0;
            return plain && is_plain_frequency(before) && val(before) == val(after);
        case FieldKind::Tag:
        case FieldKind::Comment:
            // A character blanked is named, trailing or not.
            return unstorable_chars(before).isEmpty() &&
                   right_trimmed(before) == right_trimmed(after);
        default:
            break;
    }
    if (blank_trimmed(before).isEmpty()) return true;
    return written_as_code(field, before) && code_value(field, before) == code_value(field, after);
}

// The highest code of a coded field, the codes running from 0 up.
constexpr int last_code(int field) {
    return static_cast<int>(channel_field(field).codes.size()) - 1;
}

// The comment of a channel in its form (`form_text`, 40 characters); named
// when it loses more than blanks.
void check_comment(int bank, int slot, std::vector<CheckedValue>& report) {
    QString& comment = state().memcomment[bank][slot];
    if (comment.size() <= kCommentLength && unstorable_chars(comment).isEmpty()) return;
    const QString before = comment;
    form_text(comment, kCommentLength);
    if (!same_meaning(fld::kComment, before, comment))
        report.push_back({bank, slot, fld::kComment, before, comment,
                          QLatin1String(unstorable_chars(before).isEmpty() ? why::kCommentLength
                                                                           : why::kTagChar)});
}

// Why a tag changed: a character it cannot hold, else its length.
QString tag_reason(const QString& before) {
    return QLatin1String(unstorable_chars(before).isEmpty() ? why::kTagLength : why::kTagChar);
}

// Puts one channel right; every field whose meaning it changed goes into
// `report`, once, with the text it had before the check and the one it has
// after.
void check_channel(int bank, int slot, const QString& trunk_type,
                   std::vector<CheckedValue>& report) {
    State& s = state();
    auto& ch = s.memdata[bank][slot];
    QString& freq = ch[fld::kFreq];

    const double number = mhz(freq);
    if (number == 0) {
        // A text that is no number is named with what it became; the tag
        // gets its form as a used channel's does.
        const QString before_freq = freq, before_tag = ch[fld::kTag];
        freq = QStringLiteral("0000.0000");
        form_text(ch[fld::kTag], kTagLength);
        // The grid shows code 0 as "None" and stores that text back; an empty
        // channel keeps its other fields, but not the display text in place
        // of the code, which would reach the memory file.
        if (ch[fld::kPlDpl] == QLatin1String("None")) ch[fld::kPlDpl] = kZero;
        if (!is_empty_frequency_text(before_freq))
            report.push_back(
                {bank, slot, fld::kFreq, before_freq, freq, QLatin1String(why::kNoNumber)});
        if (!same_meaning(fld::kTag, before_tag, ch[fld::kTag]))
            report.push_back(
                {bank, slot, fld::kTag, before_tag, ch[fld::kTag], tag_reason(before_tag)});
        // Its codes are codes of their lists, or blank: a text of a list as
        // the grid shows it becomes its code, anything else goes, named.
        for (int f = fld::kTrunk; f < kFieldCount; ++f) {
            QString& v = ch[f];
            if (blank_trimmed(v).isEmpty()) continue;
            if (const auto code = empty_channel_code(f, v)) {
                v = *code;
                continue;
            }
            report.push_back({bank, slot, f, v, QString(), QLatin1String(why::kNoCode)});
            v.clear();
        }
        check_comment(bank, slot, report);
        return;
    }
    const auto before = ch;

    // The form of the frequency's number; a text that is no plain number is
    // named with what it became, whatever its value.
    const bool plain = is_plain_frequency(freq);
    freq = table_frequency(freq);
    const QString unclamped = freq;
    if (const auto clamped = clamped_frequency(number)) freq = *clamped;
    const QString before_step_logic = freq;

    // Codes that any model takes stay, whatever the model now: a delay of
    // the BC785D family stays on a BC250D, which sends its default instead.
    QString& delay = ch[fld::kDelay];
    if (val(delay) < 0 || val(delay) > last_code(fld::kDelay)) delay = QStringLiteral("2");
    if (val(delay) == 0 && (delay.isEmpty() || delay.size() > 5)) delay = QStringLiteral("2");
    settle_code(fld::kDelay, delay, "2");

    // A code the scanner wrote with "L" is its number plus 149, as the grid
    // shows it: written so, the table reads the same whichever banks were
    // shown.
    QString& pl = ch[fld::kPlDpl];
    if (val(pl) != 0 && pl.contains(u'L')) pl = plain_number(code_value(fld::kPlDpl, pl));
    if (val(pl) < 1 || val(pl) > 300) pl = kZero;
    settle_code(fld::kPlDpl, pl, "0");

    QString& mode = ch[fld::kMode];
    if (!(val(mode) > 0) || val(mode) > last_code(fld::kMode)) mode = kZero;
    settle_code(fld::kMode, mode, "0");

    QString& step = ch[fld::kStep];
    if (!(val(step) > 0) || val(step) > last_code(fld::kStep)) step = kZero;
    settle_code(fld::kStep, step, "0");

    const QString step_of_list = step, tone_of_list = pl;
    if (s.cfg.step_logic == 1 && s.cfg.bandplan <= 4) step_logic(freq, step);

    for (int f = fld::kTrunk; f < kFieldCount; ++f) {
        if (channel_field(f).kind != FieldKind::Flag) continue;
        if (ch[f] != QLatin1String("0") && ch[f] != QLatin1String("1")) ch[f] = kZero;
    }
    const QString trunk_of_list = ch[fld::kTrunk];

    form_text(ch[fld::kTag], kTagLength);

    // No tone on AM and WFM; the trunk flag only where trunking applies.
    if (mode == QLatin1String("2") || mode == QLatin1String("1")) pl = kZero;
    const QString no_trunk = trunk_flag_reason(freq, mode, trunk_type);
    if (!no_trunk.isEmpty()) ch[fld::kTrunk] = kZero;

    // Why each value changed, for the user.
    const auto reason = [&](int f) -> QString {
        switch (f) {
            case fld::kFreq:
                if (!plain) return QLatin1String(why::kNoNumber);
                if (unclamped != before_step_logic) return QLatin1String(why::kCoverage);
                if (before_step_logic != freq) return QLatin1String(why::kRaster);
                return QLatin1String(why::kDecimals);
            case fld::kTag:
                return tag_reason(before[f]);
            case fld::kPlDpl:
                return QLatin1String(same_meaning(f, before[f], tone_of_list) ? why::kNoToneOnAm
                                                                              : why::kNoCode);
            case fld::kStep:
                return QLatin1String(same_meaning(f, before[f], step_of_list)
                                         ? why::kStepOfFrequency
                                         : why::kNoCode);
            case fld::kTrunk:
                return same_meaning(f, before[f], trunk_of_list) ? no_trunk
                                                                 : QLatin1String(why::kNoCode);
            default:
                return QLatin1String(why::kNoCode);
        }
    };
    for (int f = fld::kFreq; f < kFieldCount; ++f) {
        if (!same_meaning(f, before[f], ch[f], f != fld::kFreq || plain))
            report.push_back({bank, slot, f, before[f], ch[f], reason(f)});
    }
    check_comment(bank, slot, report);
}

}  // namespace

std::optional<QString> clamped_frequency(double number) {
    const char* clamp = nullptr;
    const double w = whole(number);
    if (w < 25) clamp = "25";
    if (w > 1300) clamp = "1300";
    if (w > 512 && w < 806) clamp = "512";
    if (w > 960 && w < 1240) clamp = "956";
    if (!clamp) return std::nullopt;
    return pad_freq(QString::fromLatin1(clamp), 8, 5);
}

QString trunk_flag_reason(const QString& freq, const QString& mode, const QString& trunk_type) {
    if (mode == QLatin1String("2") || mode == QLatin1String("1"))
        return QLatin1String(why::kNoTrunkOnAm);
    if (mhz(freq) < 136 || whole_mhz(freq) > 960) return QLatin1String(why::kNoTrunkSystem);
    int low = 0, high = 0;
    if (cfg().no_trunk_band_check == 0 && trunk_band(trunk_type, low, high)) {
        const double w = whole_mhz(freq);
        if (w < low || w > high) return trunk_band_reason(trunk_type);
    }
    return {};
}

bool trunk_flag_applies(const QString& freq, const QString& mode, const QString& trunk_type) {
    return trunk_flag_reason(freq, mode, trunk_type).isEmpty();
}

QString trunk_band_reason(const QString& trunk_type) {
    int low = 0, high = 0;
    if (!trunk_band(trunk_type, low, high)) return {};
    return QStringLiteral("outside the bank's trunk band: %1, %2 to %3 MHz")
        .arg(trunk_type_name(trunk_type))
        .arg(low)
        .arg(high);
}

std::vector<CheckedValue> check_table() {
    State& s = state();
    std::vector<CheckedValue> report;
    for (int b = 0; b <= 10; ++b) {
        for (int slot = 1; slot <= 100; ++slot) check_channel(b, slot, s.trunk_type[b], report);
    }
    return report;
}

std::vector<CheckedValue> check_channels(int bank, int first, int last) {
    std::vector<CheckedValue> report;
    if (bank < 0 || bank > kDummyBank) return report;
    const State& s = state();
    for (int slot = std::max(first, 1); slot <= std::min(last, 100); ++slot)
        check_channel(bank, slot, s.trunk_type[bank], report);
    return report;
}

ChannelCopy channel_copy() {
    const State& s = state();
    return {s.memdata, s.memcomment};
}

std::vector<CheckedValue> changes_since(const ChannelCopy& before, const QString& reason) {
    const State& s = state();
    std::vector<CheckedValue> out;
    for (int b = 0; b <= kDummyBank; ++b) {
        for (int slot = 1; slot <= 100; ++slot) {
            const auto& was = before.memdata[b][slot];
            const auto& now = s.memdata[b][slot];
            for (int f = fld::kFreq; f < kFieldCount; ++f)
                if (!same_meaning(f, was[f], now[f]))
                    out.push_back({b, slot, f, was[f], now[f], reason});
            const QString& comment = before.memcomment[b][slot];
            if (!same_meaning(fld::kComment, comment, s.memcomment[b][slot]))
                out.push_back({b, slot, fld::kComment, comment, s.memcomment[b][slot], reason});
        }
    }
    return out;
}

std::vector<CheckedValue> merged_changes(const std::vector<CheckedValue>& first,
                                         const std::vector<CheckedValue>& then) {
    std::map<std::tuple<int, int, int, QString>, CheckedValue> by_place;
    for (const CheckedValue& v : first) by_place[{v.bank, v.slot, v.field, v.place}] = v;
    for (const CheckedValue& v : then) {
        const auto [it, added] = by_place.try_emplace({v.bank, v.slot, v.field, v.place}, v);
        if (added) continue;
        it->second.after = v.after;
        // The later change says why the value is what it is now.
        if (!v.reason.isEmpty()) it->second.reason = v.reason;
    }
    std::vector<CheckedValue> out;
    for (const auto& [place, v] : by_place) {
        // A value of another table is named as its form named it.
        if (!v.place.isEmpty()) {
            if (v.before != v.after) out.push_back(v);
            continue;
        }
        // A frequency the check named stays named.
        const bool plain = v.field != fld::kFreq || is_plain_frequency(v.before);
        if (!same_meaning(v.field, v.before, v.after, plain)) out.push_back(v);
    }
    return out;
}

std::vector<CheckedValue> commit_and_check(const std::function<void()>& then) {
    if (hooks().commit_bank) hooks().commit_bank();
    std::vector<CheckedValue> report = check_table();
    if (then) {
        const ChannelCopy before = channel_copy();
        then();
        report =
            merged_changes(report, changes_since(before, QStringLiteral("the band plan's value")));
    }
    // The tables beside the channels hold codes of their lists only, as the
    // channels do.
    std::vector<CheckedValue> others = form_table_items(file_item_tables());
    report.insert(report.end(), std::make_move_iterator(others.begin()),
                  std::make_move_iterator(others.end()));
    if (hooks().show_bank) hooks().show_bank();
    return report;
}

bool changes_memory_banks(const std::vector<CheckedValue>& report) {
    for (const CheckedValue& v : report)
        if (v.bank < kDummyBank || v.bank == kOtherTables) return true;
    return false;
}

namespace {

// A value as the user knows it: a code as the grid shows it ("12.5" for step
// code "3", "None" for no tone), a text that is no code of its field (such as
// "1.3965", which is no tone even though its number rounds to one), a
// frequency, a tag and a comment as they stand.
QString shown_value(int field, const QString& value) {
    switch (channel_field(field).kind) {
        case FieldKind::Frequency:
        case FieldKind::Tag:
        case FieldKind::Comment:
            return value;
        default: {
            if (!written_as_code(field, value)) return value;
            const QString text = value_text(field, value);
            return text.isEmpty() ? value : text;
        }
    }
}

}  // namespace

QString checked_value_line(const CheckedValue& v) {
    QString line;
    if (v.place.isEmpty()) {
        line = QStringLiteral("Channel ") + QString::number(100 * v.bank + v.slot) +
               QStringLiteral(", ") + QString::fromLatin1(channel_field(v.field).caption) +
               QStringLiteral(": \"") + visible_text(shown_value(v.field, v.before)) +
               QStringLiteral("\" became \"") + shown_value(v.field, v.after) + u'"';
    } else {
        line = v.place + QStringLiteral(": \"") + visible_text(v.before) +
               QStringLiteral("\" became \"") + v.after + u'"';
    }
    if (!v.reason.isEmpty()) line += QStringLiteral(" (") + v.reason + u')';
    return line;
}

Message checked_values_message(const std::vector<CheckedValue>& report) {
    if (report.empty()) return {};
    QStringList items;
    for (const CheckedValue& v : report) items << checked_value_line(v);
    return list_message(QStringLiteral("The table check changed these values:"), items);
}

void tell_checked_values(const std::vector<CheckedValue>& report) {
    if (report.empty()) return;
    ui().message(checked_values_message(report));
}

}  // namespace kyv
