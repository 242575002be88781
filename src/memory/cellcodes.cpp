#include "memory/cellcodes.h"

#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/numbers.h"

namespace kyv {

namespace {

constexpr const char* kModes[] = {"FM", "WFM", "AM", "NFM"};
constexpr const char* kSteps[] = {"5.0",  "7.5",   "10.0", "12.5", "25.0",
                                  "50.0", "100.0", "Auto", "6.25", "20.0"};
constexpr const char* kDelays785[] = {"None", "1", "2", "4", "Inf.", "-2", "-5", "-10"};

// The code "0".."n-1" of a text held in `texts`; -1 when the code is not
// one of them.
template <std::size_t N>
int code_index(const QString& code, const char* const (&)[N]) {
    if (code.size() != 1 || code[0] < u'0' || code[0] > u'9') return -1;
    const int i = code[0].unicode() - u'0';
    return i < static_cast<int>(N) ? i : -1;
}

template <std::size_t N>
int text_index(const QString& text, const char* const (&texts)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(texts[i])) return static_cast<int>(i);
    }
    return -1;
}

QString code(int i) {
    return QString::number(i);
}

}  // namespace

std::optional<int> family_column_field(int bc785d, int column) {
    if (column < 1) return std::nullopt;
    if (bc785d == 1) {
        if (column > 11) return std::nullopt;
        if (column <= 3) return column;
        if (column == 4) return fld::kDelay;
        if (column == 5) return fld::kRecord785;
        return column + 1;
    }
    if (column > 10) return std::nullopt;
    if (column <= 3) return column;
    if (column == 4) return fld::kDelay;
    return column + 2;
}

QString flag_text(const QString& c) {
    if (c == QLatin1String("0")) return QStringLiteral("Off");
    if (c == QLatin1String("1")) return QStringLiteral("On");
    return {};
}

std::optional<QString> flag_code(const QString& text, int field) {
    if (text == QLatin1String("Off")) return QStringLiteral("0");
    if (text == QLatin1String("On")) return QStringLiteral("1");
    if (field == fld::kTrunk && text.isEmpty()) return QStringLiteral("0");
    return std::nullopt;
}

QString mode_text(const QString& c) {
    const int i = code_index(c, kModes);
    return i < 0 ? QString() : QString::fromLatin1(kModes[i]);
}

std::optional<QString> mode_code(const QString& text) {
    const int i = text_index(text, kModes);
    if (i < 0) return std::nullopt;
    return code(i);
}

QString step_text(const QString& c) {
    const int i = code_index(c, kSteps);
    return i < 0 ? QString() : QString::fromLatin1(kSteps[i]);
}

std::optional<QString> step_code(const QString& text, int x96) {
    const int i = text_index(text, kSteps);
    if (i < 0) return std::nullopt;
    if (i == 8 && x96 != 1) return QStringLiteral("0");
    return code(i);
}

QString delay_text(const QString& c, int bc785d) {
    const int i = code_index(c, kDelays785);
    if (i < 0) return {};
    if (bc785d == 1) return QString::fromLatin1(kDelays785[i]);
    return i == 0 ? QStringLiteral("None") : QStringLiteral("2");
}

std::optional<QString> delay_code(const QString& text, int bc785d) {
    if (bc785d == 1) {
        const int i = text_index(text, kDelays785);
        if (i < 0) return std::nullopt;
        return code(i);
    }
    if (text == QLatin1String("None") || text == QLatin1String("Off")) return QStringLiteral("0");
    if (text == QLatin1String("On") || text_index(text, kDelays785) > 0) return QStringLiteral("2");
    return std::nullopt;
}

QStringList delay_choices(int bc785d) {
    if (bc785d != 1) return {QStringLiteral("None"), QStringLiteral("2")};
    QStringList l;
    for (const char* t : kDelays785) l << QString::fromLatin1(t);
    return l;
}

QString pldpl_text(double v) {
    if (v == 0) return QStringLiteral("None");
    const State& s = state();
    auto entry = [](const auto& table, double index) {
        const double i = round_half_even(index);
        if (i < 0 || i >= static_cast<double>(table.size())) return QString();
        return table[static_cast<std::size_t>(i)];
    };
    if (v <= 38) return entry(s.ctcss_table, v);
    if (v < 143) return entry(s.dcs_table, v - 39);
    if (v >= 150 && v <= 187) return entry(s.ctcss_table, v - 109);
    if (v >= 188) return entry(s.dcs_table, v - 78);
    return {};
}

std::optional<QString> pldpl_code(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const State& s = state();
    for (int i = 1; i <= 38; ++i) {
        if (text == s.ctcss_table[i]) return code(i);
    }
    for (int i = 0; i <= 103; ++i) {
        if (text == s.dcs_table[i]) return code(i + 39);
    }
    for (int i = 41; i <= 78; ++i) {
        if (text == s.ctcss_table[i]) return code(i + 109);
    }
    for (int i = 110; i <= 213; ++i) {
        if (text == s.dcs_table[i]) return code(i + 78);
    }
    return std::nullopt;
}

void commit_channel(int bank, int slot) {
    commit_channel(bank, slot, state().bc785d, state().x96);
}

void commit_channel(int bank, int slot, int bc785d, int x96) {
    State& s = state();
    auto& ch = s.memdata[bank][slot];

    QString freq = ch[fld::kFreq];
    if (freq.isEmpty()) freq = QStringLiteral("0");
    freq = s.cfg.zero == 1 ? pad_decimals(freq, 4) : pad_freq(freq, 8, 5);
    if (whole(val(freq)) > 1300) freq = QStringLiteral("1300");
    ch[fld::kFreq] = freq;
    if (val(freq) == 0) return;  // an empty channel keeps the grid's texts

    for (int f :
         {fld::kTrunk, fld::kRecord785, fld::kRecord, fld::kBeep, fld::kLockout, fld::kAtten}) {
        if (auto c = flag_code(ch[f], f)) ch[f] = *c;
    }
    if (auto c = mode_code(ch[fld::kMode])) ch[fld::kMode] = *c;
    if (auto c = delay_code(ch[fld::kDelay], bc785d)) ch[fld::kDelay] = *c;
    if (auto c = step_code(ch[fld::kStep], x96)) ch[fld::kStep] = *c;
    if (auto c = pldpl_code(ch[fld::kPlDpl])) {
        ch[fld::kPlDpl] = *c;
    } else if (ch[fld::kPlDpl].isEmpty()) {
        ch[fld::kPlDpl] = QStringLiteral("0");
    }
    QString& comment = s.memcomment[bank][slot];
    if (comment.size() > 40) comment.truncate(40);
}

QString display_text(int code, int bank, int slot) {
    State& s = state();
    auto& ch = s.memdata[bank][slot];
    if (val(ch[fld::kFreq]) == 0) return {};
    switch (code) {
        case fld::kFreq:
            return format_freq(ch[fld::kFreq]);
        case fld::kTag:
            return ch[fld::kTag];
        case fld::kTrunk:
        case fld::kRecord785:
        case fld::kRecord:
        case fld::kBeep:
        case fld::kLockout:
        case fld::kAtten:
            return flag_text(ch[code]);
        case fld::kDelay:
            return delay_text(ch[fld::kDelay], s.bc785d);
        case fld::kPlDpl: {
            double v = val(ch[fld::kPlDpl]);
            if (v == 0) return QStringLiteral("None");
            if (ch[fld::kPlDpl].contains(u'L')) {
                v += 149;
                ch[fld::kPlDpl] = plain_number(v);
            }
            return pldpl_text(v);
        }
        case fld::kMode:
            return mode_text(ch[fld::kMode]);
        case fld::kStep:
            return step_text(ch[fld::kStep]);
        case 13:
            return s.memcomment[bank][slot];
        default:
            return {};
    }
}

QString empty_status_text() {
    QString t = QString(21, u'-') + u' ';
    for (int b = 0; b <= 10; ++b) {
        const auto used = bank_has_data(b);
        if (!used || *used == 0) continue;
        if (b <= 8) {
            t[2 * b] = QChar(u'1' + b);
        } else if (b == 9) {
            t[18] = u'1';
            t[19] = u'0';
        } else {
            t[21] = u'D';
        }
    }
    return t;
}

}  // namespace kyv
