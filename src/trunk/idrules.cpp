/*
 * Rules for trunk ID and tag cells that need no window, keyed by a trunk type code compared as
 * text. Each ID notation has two halves: a normaliser (norm_*_id, picked by normalise_id) that
 * pads, clamps or zeroes an entry into the scanner's form, and a *_takes predicate that accepts an
 * entry only when that normaliser would keep it the same ID. id_refusal joins the predicates into
 * a message, and check_id_cell normalises only what they accept. Character filters, tag text
 * helpers, the grid-row to table-slot mapping, paste checks and stable sorts of ID lines share the
 * same type codes and tag width.
 */
#include "trunk/idrules.h"

#include <algorithm>
#include <initializer_list>

#include "editor/cliptext.h"
#include "memory/helpers.h"
#include "memory/trunkidfields.h"
#include "platform/numbers.h"

namespace kyv {

namespace {

bool is_i(QChar c) {
    return c == u'i' || c == u'I';
}

// Writes `with` over the characters of `w` from `pos` on, never past its end.
void overwrite(QString& w, qsizetype pos, const QString& with) {
    for (qsizetype k = 0; k < with.size() && pos + k < w.size(); ++k) w[pos + k] = with[k];
}

// What the notation is given of an ID cell: the cell with its characters
// above code 127 as blanks, trimmed.
QString id_entry(const QString& cell) {
    // The text is trimmed both before and after blanking, because characters above 127 at the ends
    // become blanks that must go too.
    QString copy = blank_trimmed(cell);
    for (QChar& c : copy) {
        if (c.unicode() > 127) c = u' ';
    }
    return blank_trimmed(copy);
}

QString zeros(qsizetype n) {
    // Negative counts give an empty string, for entries already six characters or longer.
    return QString(std::max<qsizetype>(n, 0), u'0');
}

// An individual call of 2 to 5 characters padded to six: `lead`, zeros and
// the digits typed after the first character.
QString pad_individual(const QString& w, const QString& lead) {
    // With lead "7", "i123" has 4 characters and gives "7" + "00" + "123" = "700123". One
    // character, or six, stays as it is.
    const qsizetype n = w.size();
    if (n < 2 || n > 5) return w;
    return lead + zeros(6 - n) + w.right(n - 1);
}

// Characters 2..6 above `limit` become zeros.
void clamp_individual(QString& w, double limit) {
    // Used after padding. For "i70000" the digits 70000 exceed a limit of 65535, giving "i00000".
    if (val(QStringView(w).mid(1, 5)) > limit) overwrite(w, 1, QStringLiteral("00000"));
}

}  // namespace

// ---------------------------------------------------------------- notations

QString norm_mot2_id(const QString& id) {
    const double v = val(id);
    // Values 65536..699999 and above 765535 fall outside both the group IDs and the "7" individual
    // range, so they become "0".
    if ((v > 65535 && v < 700000) || v > 765535) return QStringLiteral("0");
    QString w = blank_trimmed(id).left(6);
    const qsizetype n = w.size();
    // A leading "7" marks an individual call only with five or six characters. "7123" stays a
    // group and pads to "007123", while "71234" pads to "701234".
    const bool individual = n > 0 && (is_i(w[0]) || w[0] == u'7') && !(w[0] == u'7' && n <= 4);
    if (individual) {
        w = pad_individual(w, QStringLiteral("7"));
        clamp_individual(w, 65535);
        if (is_i(w[0])) w[0] = u'7';
        return w;
    }
    // Group IDs pad to six digits: "12345" becomes "012345".
    if (n >= 1 && n <= 5) w = zeros(6 - n) + w;
    return w;
}

QString norm_mot1_id(const QString& id) {
    if (val(id) > 65536) return QStringLiteral("0");
    // IDs without a leading i, NNN-XX included, go through as typed. "i42" becomes "i00042".
    if (id.isEmpty() || !is_i(id[0])) return id;
    QString w = pad_individual(id, QStringLiteral("i"));
    clamp_individual(w, 65536);
    return w;
}

QString norm_edacs_id(const QString& id) {
    QString w = id;
    if (!id.isEmpty() && is_i(id[0])) {
        w = pad_individual(id, QStringLiteral("i"));
        clamp_individual(w, 16383);
    }
    // p is the 1-based position of the dash, and the agency before it is brought to two digits.
    // "5-12" (p 2) gives "05-12", "005-12" (p 4) drops its first character, and a dash after the
    // fourth character clears the ID.
    const qsizetype dash = id.indexOf(u'-');
    if (dash >= 0) {
        const qsizetype p = dash + 1;
        if (p > 4) {
            w.clear();
        } else if (p == 4) {
            w = id.mid(1);
        } else if (p == 3) {
            w = id;
        } else if (p == 2) {
            w = QStringLiteral("0") + id;
        } else {
            w = QStringLiteral("00") + id;
        }
        // An agency above 15 becomes 15.
        if (val(QStringView(w).left(2)) > 15) overwrite(w, 0, QStringLiteral("15"));
        w = w.left(6);
        // A one-digit fleet gets its zero: "01-1" becomes "01-01".
        if (w.size() == 4) w = w.left(3) + u'0' + w.right(1);
        // A fleet above 15 becomes 15, and the subfleet digit above 7 becomes 7 on the next line.
        if (val(QStringView(w).mid(3, 2)) > 15) overwrite(w, 3, QStringLiteral("15"));
        if (val(QStringView(w).mid(5, 1)) > 7) overwrite(w, 5, QStringLiteral("7"));
        // A whole-fleet form with agency 00 clears the ID.
        if (w == QLatin1String("00----")) w.clear();
    } else if (!id.contains(u'i') && !id.contains(u'I')) {
        const double v = val(id);
        w = (v == 0 || v > 2047) ? QStringLiteral("0") : id;
    }
    return w;
}

QString norm_lt_id(const QString& id) {
    if (val(id) == 0) return QStringLiteral("0");
    QString w = id.left(6);
    // Short entries take their missing leading digits from kPads, indexed by length. "5" becomes
    // "001005" (area 0, home 01, user 005), and "12" becomes "001012".
    static const char* const kPads[] = {"", "00100", "0010", "001", "00", "0"};
    if (w.size() >= 1 && w.size() <= 5) w = QLatin1String(kPads[w.size()]) + w;
    if (w.size() == 6) {
        // An area above 1 becomes 1, and a home tens digit above 2 becomes 2 before the home
        // number is read.
        if (val(QStringView(w).left(1)) > 1) w = QStringLiteral("1") + w.mid(1);
        if (val(QStringView(w).mid(1, 1)) > 2) w[1] = u'2';
        const double home = val(QStringView(w).mid(1, 2));
        // The home repeater is clamped to 01..20 and the user to 254, so "012345" becomes
        // "012254".
        if (home < 1) overwrite(w, 1, QStringLiteral("01"));
        if (home > 20) overwrite(w, 1, QStringLiteral("20"));
        if (val(QStringView(w).right(3)) > 254) overwrite(w, 3, QStringLiteral("254"));
    }
    return w;
}

QString normalise_id(const QString& type_code, const QString& id) {
    if (type_code == QLatin1String("2")) return norm_mot1_id(id);
    if (type_code == QLatin1String("1") || type_code == QLatin1String("3") ||
        type_code == QLatin1String("4") || type_code == QLatin1String("5"))
        return norm_mot2_id(id);
    if (type_code == QLatin1String("6") || type_code == QLatin1String("7"))
        return norm_edacs_id(id);
    if (type_code == QLatin1String("8")) return norm_lt_id(id);
    return id;
}

bool id_dash_allowed(const QString& type_code) {
    return id_notation(type_code).dash;
}

namespace {

bool is_type(const QString& code, std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(),
                       [&code](const char* c) { return code == QLatin1String(c); });
}
bool is_mot2(const QString& code) {
    return is_type(code, {"1", "3", "4", "5"});
}
bool is_mot1(const QString& code) {
    return code == QLatin1String("2");
}
bool is_edacs(const QString& code) {
    return is_type(code, {"6", "7"});
}
bool is_lt(const QString& code) {
    return code == QLatin1String("8");
}

// The value of a text of 1 to `max` digits, none when it is anything else.
std::optional<long> digits_value(QStringView text, qsizetype max = 6) {
    // Only ASCII digits count, so signs, blanks and dots give none. Six digits at most keep toLong
    // within range.
    if (text.isEmpty() || text.size() > max) return std::nullopt;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return std::nullopt;
    return text.toString().toLong();
}

// An individual call: "i" or "I" and 1 to 5 digits up to `limit`.
bool individual_within(QStringView id, long limit) {
    if (id.isEmpty() || !is_i(id[0])) return false;
    // The part after the i is read as digits: "i1234" is 1234, while "i" alone or more than five
    // digits fails.
    const auto v = digits_value(id.mid(1), 5);
    return v && *v <= limit;
}

bool mot2_takes(QStringView id) {
    if (!id.isEmpty() && is_i(id[0])) return individual_within(id, 65535);
    // Group IDs 0..65535; "7" and five digits an individual call.
    const auto v = digits_value(id);
    // Refuses the same ranges that norm_mot2_id turns into "0". A six-digit "7xxxxx" up to 765535
    // passes as an individual call.
    return v && !((*v > 65535 && *v < 700000) || *v > 765535);
}

bool mot1_takes(QStringView id) {
    if (!id.isEmpty() && is_i(id[0])) return individual_within(id, 65536);
    const qsizetype dash = id.indexOf(u'-');
    if (dash < 0) {
        // 0 is no ID: "0" is what deletes an entry on the scanner.
        const auto v = digits_value(id);
        // IDs written without a dash may be 1 to 6 digits with a value of 1..65536, the same upper
        // bound norm_mot1_id uses.
        return v && *v >= 1 && *v <= 65536;
    }
    // NNN-XX
    return dash >= 1 && dash <= 3 && digits_value(id.left(dash), 3) &&
           digits_value(id.mid(dash + 1), 2);
}

bool edacs_takes(QStringView id) {
    if (!id.isEmpty() && is_i(id[0])) return individual_within(id, 16383);
    const qsizetype dash = id.indexOf(u'-');
    if (dash < 0) {
        // The decimal form is at most four digits, within 1..2047.
        const auto v = digits_value(id, 4);
        return v && *v >= 1 && *v <= 2047;
    }
    // AA-FFS, completed as the notation completes it: the agency's leading
    // zeros may be left out ("1-1" is 01-01), a fleet of one digit gets its
    // zero; dashes stand for a whole fleet ("05----") or subfleet
    // ("05-15-"), as the scanner shows them.
    if (dash > 2) return false;
    // Padding the agency to two digits puts the dash at index 2: "1-1" becomes "01-1", then
    // "01-01".
    QString w = QString(2 - dash, u'0') + id.toString();
    if (w.size() == 4) w = w.left(3) + u'0' + w.right(1);
    if (w.size() < 5 || w.size() > 6) return false;
    const auto agency = digits_value(QStringView(w).left(2), 2);
    if (!agency || *agency > 15) return false;
    const QStringView fleet = QStringView(w).mid(3, 2);
    const QStringView subfleet = QStringView(w).mid(5);
    // An all-dash fleet must have its subfleet dash too. Agency 00 is refused because the
    // normaliser clears "00----".
    if (fleet == u"--") return subfleet == u"-" && *agency != 0;
    const auto f = digits_value(fleet, 2);
    if (!f || *f > 15) return false;
    // The subfleet may be missing ("05-15") or a dash ("05-15-").
    if (subfleet.isEmpty() || subfleet == u"-") return true;
    const auto s = digits_value(subfleet, 1);
    return s && *s <= 7;
}

bool lt_takes(QStringView id) {
    const auto v = digits_value(id);
    if (!v || *v == 0) return false;
    // AHHUUU, short entries filled as the notation fills them.
    static const char* const kPads[] = {"", "00100", "0010", "001", "00", "0", ""};
    const QString w = QLatin1String(kPads[id.size()]) + id.toString();
    const long area = w.left(1).toLong();
    const long home = w.mid(1, 2).toLong();
    const long user = w.right(3).toLong();
    return area <= 1 && home >= 1 && home <= 20 && user <= 254;
}

}  // namespace

std::optional<TrunkLegend> trunk_legend(const QString& type_code) {
    if (is_mot2(type_code))
        return TrunkLegend{QStringLiteral("Motorola Type 2"),
                           QStringLiteral("ID: 00000-65535     ICALL = 7----- OR i-----")};
    if (is_mot1(type_code))
        return TrunkLegend{QStringLiteral("Motorola Type 1"),
                           QStringLiteral("ID: NNN-XX      ICALL = i-----")};
    // Code "9" has a legend but no notation, so id_notation leaves it at the defaults.
    if (is_edacs(type_code) || type_code == QLatin1String("9"))
        return TrunkLegend{
            QStringLiteral("Edacs"),
            QStringLiteral("AFS: AA-FFS where  AA= Agency (00-15)  FF= Fleet (00-15)  S= "
                           "Subfleet (0-7) or decimal (0-2047)  ICALL= i-----")};
    if (is_lt(type_code))
        return TrunkLegend{QStringLiteral("LT"),
                           QStringLiteral("AHHUUU where  A= Area Code (0-1)  HH= Home Repeater "
                                          "(01-20)  UUU = User ID (000-254)")};
    return std::nullopt;
}

IdNotation id_notation(const QString& type_code) {
    IdNotation n;
    const bool known = is_mot2(type_code) || is_mot1(type_code) || is_edacs(type_code) ||
                       is_lt(type_code);
    // Unknown codes keep the defaults: eight characters, dots and i allowed, no dash.
    if (!known) return n;
    // The dereference holds because each known code has a legend.
    const TrunkLegend legend = *trunk_legend(type_code);
    n.system = legend.system;
    n.form = legend.format;
    // Every notation's IDs have six characters at most: "000123",
    // "7-----", "i-----", "NNN-XX", "AA-FFS", "AHHUUU".
    n.max_length = 6;
    n.dot = false;
    n.dash = is_mot1(type_code) || is_edacs(type_code);
    // Only LT lacks individual calls.
    n.individual = !is_lt(type_code);
    return n;
}

bool accepts_id_char(const QString& type_code, int code) {
    const IdNotation n = id_notation(type_code);
    if (code == '-') return n.dash;
    if (code == '.') return n.dot;
    if (code == 'I' || code == 'i') return n.individual;
    // Any character other than a dash, dot or i counts only if it is a digit.
    return code >= '0' && code <= '9';
}

QString id_refusal(const QString& type_code, const QString& id) {
    const QString entry = id_entry(id);
    // An empty entry, or one made only of characters above 127, is never refused.
    if (entry.isEmpty()) return {};
    // Types without a notation leave takes true and are never refused.
    bool takes = true;
    if (is_mot2(type_code)) takes = mot2_takes(entry);
    if (is_mot1(type_code)) takes = mot1_takes(entry);
    if (is_edacs(type_code)) takes = edacs_takes(entry);
    if (is_lt(type_code)) takes = lt_takes(entry);
    if (takes) return {};
    const IdNotation n = id_notation(type_code);
    // The message names the trimmed input and, after a CRLF break, the allowed forms.
    return QStringLiteral("The ID %1 does not fit the trunk system of this bank (%2).")
               .arg(blank_trimmed(id), n.system) +
           QStringLiteral("\r\n") + QStringLiteral("Allowed: ") + n.form;
}

QString check_id_cell(const QString& type_code, const QString& cell) {
    const QString copy = id_entry(cell);
    // An ID the notation refuses stays as it is, to be mended: its
    // normaliser would make it "0" or another ID.
    if (copy.isEmpty() || !id_refusal(type_code, cell).isEmpty()) return blank_trimmed(cell);
    // Normalises the copy with characters above 127 blanked, not the raw cell.
    return normalise_id(type_code, copy);
}

QString refused_id_item(int bank, int row, const QString& id) {
    return QStringLiteral("Bank %1, %2: %3").arg(bank + 1).arg(row_label(row), blank_trimmed(id));
}

// ---------------------------------------------------------------- characters

bool accepts_grid_tag_char(int code) {
    // Accepts printable ASCII 32..126 except the comma and the double quote.
    return code >= 32 && code <= 126 && code != ',' && code != '"';
}

bool accepts_id_box_key(const QString& type_code, int code) {
    // Codes 0..25 pass as control keys, such as backspace (8), before the notation's characters
    // are checked.
    if (code >= 0 && code <= 25) return true;
    return accepts_id_char(type_code, code);
}

bool accepts_tag_box_key(int code) {
    return (code >= 0 && code <= 25) || accepts_grid_tag_char(code);
}

bool accepts_list_tag_key(int code) {
    // Codes below 9 include backspace (8) but not tab (9).
    return (code >= 0 && code < 9) || accepts_grid_tag_char(code);
}

QString refused_tag_chars(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (accepts_grid_tag_char(text[i].unicode())) continue;
        // A character beyond the basic plane stands whole in the list.
        const qsizetype n =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                            : 1;
        const QString c = text.mid(i, n);
        // Each refused character is listed once, so "a,b,c" yields ",".
        if (!out.contains(c)) out += c;
        // Skips the low half of a surrogate pair that was just added.
        i += n - 1;
    }
    return out;
}

bool tag_takes(const QString& tag) {
    // The length counts UTF-16 units against the tag field's length.
    if (tag.size() > kTrunkTagLength) return false;
    return std::all_of(tag.begin(), tag.end(),
                       [](QChar c) { return accepts_grid_tag_char(c.unicode()); });
}

bool id_cell_takes(const QString& type_code, const QString& id) {
    // Blanks at the ends do not count toward the length.
    const QString entry = blank_trimmed(id);
    if (entry.size() > id_notation(type_code).max_length) return false;
    return std::all_of(entry.begin(), entry.end(),
                       [&](QChar c) { return accepts_id_char(type_code, c.unicode()); });
}

bool mark_cell_takes(const QString& text) {
    return text.isEmpty() || text == QLatin1String(" ") || text == QLatin1String("On") ||
           text == QLatin1String("Off");
}

// ---------------------------------------------------------------- text

QString left_tag(const QString& tag) {
    return blank_trimmed(tag.left(16));
}

QString centre_tag(const QString& tag) {
    const QString t = left_tag(tag);
    if (t.isEmpty() || t.size() >= 16) return t;
    // The blanks in front are half the shortfall, rounded down: "ABCD" gets 6, and "ABC" gets 6 as
    // well.
    return QString((16 - t.size()) / 2, u' ') + t;
}

std::optional<QString> tag_with_replacement(const QString& tag, const QString& find,
                                            const QString& with) {
    if (tag.isEmpty()) return std::nullopt;
    // Only the first occurrence is replaced, matching case exactly.
    const qsizetype at = tag.indexOf(find, 0, Qt::CaseSensitive);
    if (at < 0) return std::nullopt;
    return tag.left(at) + with + tag.mid(at + find.size());
}

QString replace_in_tag(const QString& tag, const QString& find, const QString& with) {
    const std::optional<QString> replaced = tag_with_replacement(tag, find, with);
    // Only a replaced tag is cut to 16 characters, so an unchanged tag keeps its full length.
    return replaced ? replaced->left(16) : tag;
}

QString clean_committed_text(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int code = c.unicode();
        // Drops codes 0..31 and 127. Characters above 127 pass.
        if (code < 32 || code == 127) continue;
        out += c == u'"' ? QChar(u' ') : c;
    }
    return out;
}

// ---------------------------------------------------------------- slots

int table_slot_of_row(int row) {
    // Rows 10, 20 ... 100 map to slots 0, 10 ... 90, and row 11 stays slot 11, so rows 1..100 fill
    // slots 0..99.
    return row % 10 == 0 ? row - 10 : row;
}

QString row_label(int row) {
    // Row 24 gives "3-4", and row 10 gives "1-10".
    return QStringLiteral("%1-%2").arg((row - 1) / 10 + 1).arg((row - 1) % 10 + 1);
}

// ---------------------------------------------------------------- clipboard

PastePlan plan_paste(const QString& clipboard, int row, int col, int last_row, int last_col) {
    // Lines copied on this desktop often end in LF alone: each such break
    // counts as a line break too.
    const QString clip = with_crlf_breaks(clipboard);
    const int extra_rows = count_clip_rows(clip);
    PastePlan plan;
    // The end row is clamped to last_row. A column end past last_col is set to last_col - 1.
    plan.end_row = std::min(row + extra_rows, last_row);
    plan.end_col = col + count_clip_cols(clip, extra_rows);
    if (plan.end_col > last_col) plan.end_col = last_col - 1;
    plan.text = paste_text(clip);
    return plan;
}

QStringList refused_paste_cells(const QString& type_code, const QString& clip, int row, int col,
                                const PastePlan& plan) {
    // The cells as the grid would place them, every character as it came.
    QString text = with_crlf_breaks(clip);
    // After LF is turned into CR LF, dropping LF leaves CR as the only line break for the split
    // below.
    text.remove(u'\n');
    // The column caption comes from the field table. Any column the table lacks falls back to
    // "Scan List Tag".
    const auto caption = [](int column) {
        for (const TrunkIdField& f : kTrunkIdFields)
            if (f.grid_column == column) return QLatin1String(f.caption);
        return QLatin1String("Scan List Tag");
    };
    QStringList refused;
    // The scan-list tag a paste gives each list: the rows of one list show
    // one tag, so a paste may not give them two.
    std::array<std::optional<QString>, 10> list_tag;
    const QStringList lines = text.split(u'\r');
    // Stops at the plan's end row and end column, so cells the paste cuts off are not checked.
    for (qsizetype i = 0; i < lines.size() && row + i <= plan.end_row; ++i) {
        const QStringList cells = lines[i].split(u'\t');
        const int r = row + static_cast<int>(i);
        for (qsizetype j = 0; j < cells.size() && col + j <= plan.end_col; ++j) {
            const int c = col + static_cast<int>(j);
            const QString& cell = cells[j];
            bool takes = true;
            QString why;
            // Column 1 is the ID, 2 the tag, 3 and 4 the marks, and 5 the scan-list tag. Other
            // columns always pass.
            if (c == 1) takes = id_cell_takes(type_code, cell);
            if (c == 2 || c == 5) takes = tag_takes(cell);
            if (c == 3 || c == 4) takes = mark_cell_takes(cell);
            // Rows 1..100 belong to list (r - 1) / 10, so row 23 is list index 2, named scan list
            // 3. The first accepted tag of a list sets it, and a later cell of that list with
            // another text is refused.
            if (takes && c == 5 && r >= 1 && r <= 100) {
                auto& tag = list_tag[static_cast<std::size_t>((r - 1) / 10)];
                if (tag && *tag != cell) {
                    takes = false;
                    why = QStringLiteral(" (scan list %1 takes one tag: \"%2\" above)")
                              .arg((r - 1) / 10 + 1)
                              .arg(*tag);
                }
                if (!tag) tag = cell;
            }
            if (takes) continue;
            refused << QStringLiteral("%1 %2: \"%3\"").arg(row_label(r), caption(c), cell) + why;
        }
    }
    return refused;
}

// ---------------------------------------------------------------- sorts

namespace {

bool blank(const QString& s) {
    return blank_trimmed(s).isEmpty();
}

// -1 / 0 / 1 for a < b, a == b, a > b of two numeric keys, empty smallest.
int compare_numeric(const QString& a, const QString& b) {
    const bool ea = blank(a), eb = blank(b);
    // A blank key is smaller than any number, and two blanks are equal.
    if (ea || eb) return ea == eb ? 0 : (ea ? -1 : 1);
    const double va = val(a), vb = val(b);
    return va < vb ? -1 : (va > vb ? 1 : 0);
}

// Empty text first, then numbers by value, then other text (case ignored).
int compare_generic(const QString& a, const QString& b) {
    const auto rank = [](const QString& s, double& v) {
        const QString t = blank_trimmed(s);
        if (t.isEmpty()) return 0;
        bool ok = false;
        v = t.toDouble(&ok);
        return ok ? 1 : 2;
    };
    double va = 0, vb = 0;
    const int ra = rank(a, va), rb = rank(b, vb);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 1) return va < vb ? -1 : (va > vb ? 1 : 0);
    if (ra == 2) {
        // Text compares the untrimmed strings, ignoring case.
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return 0;
}

}  // namespace

void sort_id_lines(std::vector<IdLine>& lines, IdSort how) {
    const bool by_id = how == IdSort::IdAscending || how == IdSort::IdDescending;
    const bool ascending = how == IdSort::IdAscending || how == IdSort::TagAscending;
    // Key 0 is the ID column, and key 1 the tag column.
    const int key = by_id ? 0 : 1;
    std::stable_sort(lines.begin(), lines.end(), [&](const IdLine& a, const IdLine& b) {
        const int c = by_id ? compare_numeric(a[key], b[key]) : compare_generic(a[key], b[key]);
        // Descending reverses the comparison, so blank keys end up last. The stable sort keeps
        // equal lines in their order.
        return ascending ? c < 0 : c > 0;
    });
    // Ascending would leave blank keys first. The stable partition moves every line with a blank
    // ID behind the others, keeping the order within both parts, even for a tag sort.
    if (ascending) {
        std::stable_partition(lines.begin(), lines.end(),
                              [](const IdLine& l) { return !blank(l[0]); });
    }
}

}  // namespace kyv
