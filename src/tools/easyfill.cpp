#include "tools/easyfill.h"

#include <QList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "memory/bulktags.h"
#include "memory/cellcodes.h"
#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/numbers.h"

namespace kyv {

namespace {

// The 8.33 kHz channel spacing in units of 10 Hz, as a step typed "8.33"
// means it.
constexpr double kSpacing833 = 833.333333333333;

bool is_digit(QChar c) {
    return c >= u'0' && c <= u'9';
}

int whole_value(const QString& text) {
    const double v = round_half_even(val(text));
    return static_cast<int>(std::clamp(v, -1.0e6, 1.0e6));
}

}  // namespace

QString easy_freq_text(double tens_of_hz) {
    double mhz = tens_of_hz / 100000.0;
    // Below 10 Hz the number would print in exponent form, which reads back
    // as a whole number of MHz; it truncates to zero.
    if (std::fabs(mhz) < 1e-5) mhz = 0;
    // The table's own form: what the grid shows is what the check keeps.
    return pad_freq(str_number(mhz), 8, 5);
}

QStringList easy_freq_series(const QString& start, const QString& step, int count) {
    double f = val(start) * 100000.0;
    double s = val(step) * 100.0;
    if (s == 833) s = kSpacing833;
    QStringList out;
    for (int k = 0; k < count; ++k) {
        out << easy_freq_text(f);
        f += s;
    }
    return out;
}

QStringList easy_tag_series(const QString& tag, bool series, int count) {
    QStringList out;
    const QString trimmed = right_trimmed(tag);
    if (!series || trimmed.isEmpty() || !is_digit(trimmed.back())) {
        for (int k = 0; k < count; ++k) out << tag;
        return out;
    }
    qsizetype digits = 0;
    while (digits < trimmed.size() && is_digit(trimmed[trimmed.size() - 1 - digits])) ++digits;
    if (digits == trimmed.size()) digits = std::min<qsizetype>(digits, 6);
    const QString prefix = trimmed.left(trimmed.size() - digits);
    bool ok = false;
    const qint64 first = trimmed.right(digits).toLongLong(&ok);
    // A number beyond the 32-bit range counts from 0.
    const qint64 start = ok && first <= std::numeric_limits<qint32>::max() ? first : 0;
    for (int k = 0; k < count; ++k) out << prefix + QString::number(start + k);
    return out;
}

int easy_tone_code(int first, int k, bool auto_increase) {
    if (!auto_increase) return first;
    return std::min(first + k, kLastToneCode);
}

bool easy_range_key(int code) {
    return code == 8 || (code >= '0' && code <= '9');
}

bool easy_number_key(int code) {
    if (code >= 10 && code <= 44) return false;
    if (code == '/' || code > '9') return false;
    return code >= 0;
}

bool easy_tag_key(int code) {
    if (code >= 0 && code <= 8) return true;
    return code > 0 && code <= 0xffff && storable_char(QChar(static_cast<char16_t>(code)));
}

bool apply_easy_fill(EasyFill& fill) {
    if (val(fill.to) < val(fill.from)) std::swap(fill.from, fill.to);
    if (val(fill.from) < 1) fill.from = QStringLiteral("1");
    if (val(fill.to) > 1100) fill.to = QStringLiteral("1100");
    if (val(fill.step) > 10000) fill.step = QStringLiteral("10000");
    if (val(fill.step) < 5) fill.step = QStringLiteral("5");

    const int from = std::max(whole_value(fill.from), 1);
    const int to = std::min(whole_value(fill.to), 1100);
    const int count = std::max(to - from + 1, 0);
    if (count == 0) return false;

    // The tags at once: one longer than the scanner keeps stops the fill
    // before anything changes, named with the others; none is cut.
    fill.refused = false;
    QStringList tags;
    if (fill.field[fld::kTag]) {
        tags = easy_tag_series(fill.tag, fill.tag_series, count);
        std::vector<BulkTag> bulk;
        for (int k = 0; k < count; ++k)
            bulk.push_back({QStringLiteral("Channel %1").arg(from + k), tags[k]});
        if (refuse_bulk_tags(QStringLiteral("Nothing was filled"), bulk)) {
            fill.refused = true;
            return false;
        }
    }

    State& s = state();
    bool changed = false;
    auto write = [&](int k, int field, const QString& text) {
        const int n = from + k;
        const int bank = (n - 1) / 100;
        QString& cell = s.memdata[bank][n - 100 * bank][field];
        if (cell != text) {
            cell = text;
            changed = true;
        }
    };
    // One pass per field, in the order of the boxes.
    constexpr int kOrder[] = {fld::kFreq,      fld::kTag,  fld::kTrunk, fld::kDelay,
                              fld::kRecord785, fld::kBeep, fld::kPlDpl, fld::kLockout,
                              fld::kAtten,     fld::kMode, fld::kStep};
    for (int field : kOrder) {
        if (!fill.field[field]) continue;
        QStringList texts;
        if (field == fld::kFreq) {
            texts = easy_freq_series(fill.start, fill.step, count);
        } else if (field == fld::kTag) {
            texts = tags;
        }
        for (int k = 0; k < count; ++k) {
            if (!texts.isEmpty()) {
                write(k, field, texts[k]);
            } else if (field == fld::kPlDpl) {
                write(k, field,
                      QString::number(easy_tone_code(fill.value[field], k, fill.tone_auto)));
            } else {
                write(k, field, QString::number(fill.value[field]));
            }
        }
    }
    // The channels filled are checked as a save checks them: a series of
    // frequencies may run past the scanners' range, and a channel that gets
    // a frequency is used from now on with whatever its other fields hold.
    // A fill without the frequency takes only values of its lists.
    fill.checked.clear();
    if (!fill.field[fld::kFreq]) return changed;
    for (int bank = (from - 1) / 100; bank <= (to - 1) / 100; ++bank) {
        const auto report =
            check_channels(bank, std::max(from - 100 * bank, 1), std::min(to - 100 * bank, 100));
        if (!report.empty()) changed = true;
        fill.checked.insert(fill.checked.end(), report.begin(), report.end());
    }
    return changed;
}

QList<int> easy_step_codes(const ScannerModel& model) {
    // The model's steps but Auto: Easy Fill fills a fixed step.
    QList<int> out;
    for (int code : model.step_codes())
        if (code != 7) out << code;
    return out;
}

QStringList easy_step_texts(const ScannerModel& model) {
    QStringList out;
    for (int code : easy_step_codes(model)) out << step_text(QString::number(code));
    return out;
}

QStringList easy_series_steps(const ScannerModel& model) {
    QStringList out = {QStringLiteral("5.0")};
    if (model.takes(fld::kStep, QStringLiteral("8"))) out << QStringLiteral("6.25");
    out << QStringLiteral("7.5") << QStringLiteral("10.0") << QStringLiteral("12.5")
        << QStringLiteral("15.0");
    if (model.takes(fld::kStep, QStringLiteral("9"))) out << QStringLiteral("20.0");
    out << QStringLiteral("25.0") << QStringLiteral("30.0") << QStringLiteral("50.0")
        << QStringLiteral("100.0");
    return out;
}

}  // namespace kyv
