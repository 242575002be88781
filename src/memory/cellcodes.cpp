/*
 * Converts between the codes the memory table keeps and the texts the grid shows. Coded fields go
 * through the code lists of the channel-field table, and PL/DPL goes through the tone and DCS
 * tables in state(). cell_refusal screens pasted or filled cell text, and cell_takes_text and
 * fill_cell_text build on it. commit_channel turns a channel's changed cells in state().memdata
 * into codes in place, while value_text and display_text turn stored values back into texts.
 */
#include "memory/cellcodes.h"

#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

namespace kyv {

namespace {

QString text_of(int field, const QString& code) {
    const CodeText* c = code_entry(field, code);
    return c ? QString::fromLatin1(c->text) : QString();
}

std::optional<QString> code_of(int field, const QString& text) {
    const CodeText* c = text_entry(field, text);
    if (!c) return std::nullopt;
    return QString::fromLatin1(c->code);
}

QString code(int i) {
    return QString::number(i);
}

}  // namespace

QString flag_text(const QString& c) {
    return text_of(fld::kTrunk, c);
}

std::optional<QString> flag_code(const QString& text, int field) {
    // Every flag row shares the Off/On list, so the trunk field's list serves any flag field: "On"
    // gives "1" for the beep too. Only the trunk field reads an empty text as "0".
    if (auto c = code_of(fld::kTrunk, text)) return c;
    if (field == fld::kTrunk && text.isEmpty()) return QStringLiteral("0");
    return std::nullopt;
}

QString mode_text(const QString& c) {
    return text_of(fld::kMode, c);
}

std::optional<QString> mode_code(const QString& text) {
    return code_of(fld::kMode, text);
}

QString step_text(const QString& c) {
    return text_of(fld::kStep, c);
}

std::optional<QString> step_code(const QString& text) {
    return code_of(fld::kStep, text);
}

QString delay_text(const QString& c) {
    return text_of(fld::kDelay, c);
}

std::optional<QString> delay_code(const QString& text, Family family) {
    if (auto c = code_of(fld::kDelay, text)) return c;
    if (family == Family::BC250D) {
        // The BC250D family's delay is on or off.
        if (text == QLatin1String("Off")) return QStringLiteral("0");
        if (text == QLatin1String("On")) return QStringLiteral("2");
    }
    return std::nullopt;
}

QString pldpl_text(double v) {
    if (v == 0) return QStringLiteral("None");
    const State& s = state();
    // The index is rounded half to even (40.5 gives 40), and a place outside the table gives an
    // empty text.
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

// The inverse of pldpl_text, tried range by range in the same order, so the first match decides
// the code. The loops read fixed places, so the tone table must hold at least 79 entries and the
// DCS table 214.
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

bool storable_char(QChar c) {
    const char16_t u = c.unicode();
    return u >= 32 && u <= 126 && u != u'"';
}

// Each refused character appears once, in the order of its first appearance: a tab, a quote and
// another tab give the tab, then the quote.
QString unstorable_chars(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (!storable_char(c) && !out.contains(c)) out += c;
    return out;
}

QString storable_text(const QString& text) {
    // Most texts hold none: they are given back as they are, unshared.
    qsizetype i = 0;
    while (i < text.size() && storable_char(text[i])) ++i;
    if (i == text.size()) return text;
    // Replacing starts at i, the first refused character, since every one before it already passed
    // the scan.
    QString out = text;
    for (; i < out.size(); ++i)
        if (!storable_char(out[i])) out[i] = u' ';
    return out;
}

QString visible_text(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A tab gives "<09>" and code 127 gives "<7F>"; a quote, though a tag refuses it, stays as
        // it is.
        if (u < 32 || (u >= 127 && u <= 159))
            out += u'<' + QStringLiteral("%1").arg(u, 2, 16, QLatin1Char('0')).toUpper() + u'>';
        else
            out += c;
    }
    return out;
}

QString cell_refusal(int field, const QString& text, Family family) {
    if (text.isEmpty()) return {};
    bool listed = false;
    switch (field < 0 || field > fld::kComment ? FieldKind::Comment : channel_field(field).kind) {
        case FieldKind::Frequency:
            return is_plain_frequency(text) ? QString() : QStringLiteral("not a plain number");
        case FieldKind::Tag:
            // The character test comes first, so a 20-character tag holding a tab is refused for
            // the tab.
            if (!unstorable_chars(text).isEmpty())
                return QStringLiteral("a character a tag cannot hold");
            if (text.size() > kTagLength)
                return QStringLiteral("longer than the %1 characters the scanner keeps")
                    .arg(kTagLength);
            return {};
        case FieldKind::Flag:
            listed = flag_code(text, field).has_value();
            break;
        case FieldKind::Delay:
            listed = delay_code(text, family).has_value();
            break;
        case FieldKind::Mode:
            listed = mode_code(text).has_value();
            break;
        case FieldKind::Step:
            listed = step_code(text).has_value();
            break;
        case FieldKind::PlDpl:
            listed = text == QLatin1String("None") || pldpl_code(text).has_value();
            break;
        case FieldKind::Comment:
            break;
    }
    return listed ? QString() : QStringLiteral("no entry of the column's list");
}

bool cell_takes_text(int field, const QString& text, Family family) {
    return cell_refusal(field, text, family).isEmpty();
}

std::optional<QString> fill_cell_text(int field, const QString& text, Family family) {
    if (!cell_takes_text(field, text, family)) return std::nullopt;
    // Only a delay is rewritten, from its text to its code and back: in the BC250D family "On"
    // becomes code "2" and then the text "2".
    if (field == fld::kDelay && !text.isEmpty()) return delay_text(*delay_code(text, family));
    return text;
}

void commit_channel(int bank, int slot) {
    ChangedFields all;
    all.fill(true);
    commit_channel(bank, slot, state().model.family(), all);
}

void commit_channel(int bank, int slot, Family family, const ChangedFields& changed) {
    auto& ch = state().memdata[bank][slot];

    // A frequency is kept as typed: the table check puts it into the
    // table's form, cuts and clamps it, and names what that changes.
    QString& freq = ch[fld::kFreq];
    // This comes before empty is computed, so an emptied frequency makes the channel count as
    // empty below.
    if (changed[fld::kFreq] && freq.isEmpty()) freq = QStringLiteral("0");
    // An empty channel takes the codes of what its cells show too, so that
    // the table never holds a display text ("4" is delay code 3, not 4);
    // a blank cell stays blank, a text of no list stays for the check.
    const bool empty = val(freq) == 0;

    // The loop starts at the trunk field and the switch passes over other kinds, so the frequency
    // and tag are never converted.
    for (int f = fld::kTrunk; f < kFieldCount; ++f) {
        if (!changed[static_cast<std::size_t>(f)]) continue;
        QString& text = ch[f];
        // In a used channel a blank cell still goes through the switch: an empty trunk flag or
        // PL/DPL becomes "0", and other blanks stay.
        if (empty && blank_trimmed(text).isEmpty()) continue;
        std::optional<QString> c;
        switch (channel_field(f).kind) {
            case FieldKind::Flag:
                c = flag_code(text, f);
                break;
            case FieldKind::Mode:
                c = mode_code(text);
                break;
            case FieldKind::Delay:
                c = delay_code(text, family);
                break;
            case FieldKind::Step:
                c = step_code(text);
                break;
            case FieldKind::PlDpl:
                c = pldpl_code(text);
                if (!c && text.isEmpty()) c = QStringLiteral("0");
                break;
            default:
                break;
        }
        // Each marked field must hold a display text: a stored delay code "4" (Inf.) read as the
        // text "4" would become code "3".
        if (c) text = *c;
    }
}

QString code_text(int field, const QString& c) {
    return text_of(field, c);
}

QStringList field_code_texts(int field) {
    QStringList texts;
    if (field < 0 || field > fld::kComment) return texts;
    for (const CodeText& c : channel_field(field).codes) texts << QString::fromLatin1(c.text);
    return texts;
}

// fld::kComment equals kFieldCount, so the comment is never marked; PL/DPL has no code list and is
// never marked either.
bool not_available(int field, int bank, int slot, const ScannerModel& model) {
    // A field without codes holds none a model may lack.
    if (field < 0 || field >= kFieldCount || channel_field(field).codes.empty()) return false;
    const auto& ch = state().memdata[bank][slot];
    if (val(ch[fld::kFreq]) == 0) return false;
    return model.lacks(field, ch[field]);
}

QString not_available_text(const ScannerModel& model) {
    return QStringLiteral("not available on the ") + model.name();
}

QString value_text(int field, const QString& value) {
    if (field < 0 || field > fld::kComment) return {};
    switch (channel_field(field).kind) {
        case FieldKind::Frequency:
            return format_freq(value);
        case FieldKind::Tag:
        case FieldKind::Comment:
            return value;
        case FieldKind::PlDpl: {
            double v = val(value);
            if (v == 0) return QStringLiteral("None");
            // A value holding "L" counts as its number plus 149, so a number of 1 shows as
            // pldpl_text(150), place 41 of the tone table.
            if (value.contains(u'L')) v += 149;
            return pldpl_text(v);
        }
        default:
            return code_text(field, value);
    }
}

QString display_text(int code, int bank, int slot) {
    State& s = state();
    auto& ch = s.memdata[bank][slot];
    if (val(ch[fld::kFreq]) == 0) return {};
    // The comment comes from memcomment and is read after the empty-channel test, so an empty
    // channel shows no comment.
    if (code == fld::kComment) return s.memcomment[bank][slot];
    if (code < fld::kFreq || code >= kFieldCount) return {};
    // A PL/DPL code written with "L" is kept as its number from now on.
    if (code == fld::kPlDpl && val(ch[code]) != 0 && ch[code].contains(u'L'))
        ch[code] = plain_number(val(ch[code]) + 149);
    return value_text(code, ch[code]);
}

QString empty_status_text() {
    // The text starts as 21 dashes and a blank. Bank b of 0..8 puts its digit at place 2*b, so
    // bank 3 writes '4' at place 6. Bank 9 writes "10" at places 18..19, and bank 10 writes 'D'
    // over the blank.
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
