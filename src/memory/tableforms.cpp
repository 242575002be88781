/*
 * Puts the values of the tables beside the channels (trunk IDs, trunk bank settings, trunk types,
 * fleet maps, search ranges, active scan and search bank flags, FIPS codes, priority channels)
 * into the forms their `ItemForm` describes. `formed_item` picks a `formed_*` helper by the form's
 * kind; the helper returns no value when the text may stay, or the new text with a reason, an
 * empty reason meaning a silent rewrite. `Walk` writes each result back into the table and records
 * each named change as a `CheckedValue` of bank `kOtherTables`. `form_table_items` walks the
 * tables that are present in a fixed order, so the places and slots of its report follow that
 * order.
 */
#include "memory/tableforms.h"

#include <QRegularExpression>
#include <type_traits>

#include "memory/helpers.h"
#include "memory/memfile.h"
#include "memory/searchrangefields.h"
#include "memory/trunkidfields.h"
#include "memory/trunksettingfields.h"
#include "memory/trunktypes.h"
#include "platform/numbers.h"

namespace kyv {

namespace {

// A reason that is not empty makes `Walk::form` report the change instead of only writing it.
FormedItem named(const QString& after, const char* reason) {
    return {after, QLatin1String(reason)};
}

// A whole number written in digits, a "-" in front for a negative one,
// blanks around it aside.
std::optional<qlonglong> whole_number(const QString& text) {
    // At most nine digits keeps `toLongLong` far inside its range; "02" and "-1" match, while
    // "2.0", "+2" and "1 2" do not.
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,9}$"));
    const QString t = blank_trimmed(text);
    if (!whole.match(t).hasMatch()) return std::nullopt;
    return t.toLongLong();
}

// Whether a frequency text has the four digits before its point that a
// command takes from it ("0146.5200", "0146.52000").
bool in_command_form(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}\\.[0-9]{4,}$"));
    return form.match(text).hasMatch();
}

// A text that is not a whole number, or whose number lies outside `low`..`high`, becomes
// `form.reset` with `kNoCode`. Otherwise `keeps_zeros` keeps the trimmed text as written ("02"
// stays "02"), and without it the number is rewritten plainly ("02" becomes "2") without a word;
// no value when that rewrite equals the input.
std::optional<FormedItem> formed_code(const ItemForm& form, const QString& value) {
    const auto n = whole_number(value);
    if (!n || *n < form.low || *n > form.high)
        return named(QString::fromLatin1(form.reset), why::kNoCode);
    const QString written = form.keeps_zeros ? blank_trimmed(value) : QString::number(*n);
    if (written == value) return std::nullopt;
    return FormedItem{written, {}};
}

// A text that is not a plain frequency takes the form of the number it starts with, and is also
// clamped unless that number is 0. A plain limit of 0 stays, because the range is then unused.
std::optional<FormedItem> formed_limit(const QString& value) {
    if (!is_plain_frequency(value)) {
        // The form of the number it starts with; none: no limit.
        const QString number = table_frequency(value);
        if (val(number) == 0) return named(number, why::kNoNumber);
        return named(clamped_frequency(val(number)).value_or(number), why::kNoNumber);
    }
    const double number = val(value);
    // No limit: the range is not in use.
    if (number == 0) return std::nullopt;
    if (const auto clamped = clamped_frequency(number)) return named(*clamped, why::kCoverage);
    // The command form also accepts more than four decimals ("0146.52000"), so such a limit loses
    // only its surrounding blanks.
    if (in_command_form(blank_trimmed(value))) {
        if (blank_trimmed(value) == value) return std::nullopt;
        return FormedItem{blank_trimmed(value), {}};
    }
    const QString padded = pad_freq(value, 8, 5);
    // When padding changes the number, decimals were dropped and the change is named; a padding
    // that keeps the number is silent.
    if (val(padded) != number) return named(padded, why::kDecimals);
    return FormedItem{padded, {}};
}

// A blank base frequency stays, and a text that is not a plain number is cleared. For a bank type
// whose row has a band (`high` above 0), a whole MHz outside `low`..`high` moves to the nearer
// edge: with a band of 406 to 512, 520.5 becomes 512 in padded form.
std::optional<FormedItem> formed_base_frequency(const QString& value, const QString& trunk_type) {
    if (blank_trimmed(value).isEmpty()) return std::nullopt;
    if (!is_plain_frequency(value)) return named(QString(), why::kNoNumber);
    const double number = val(value);
    // Not above 0: the configuration is not in use.
    if (number <= 0) return std::nullopt;
    const TrunkTypeRow* row = trunk_type_row(trunk_type);
    if (row && row->high > 0 && (whole(number) < row->low || whole(number) > row->high)) {
        const int edge = number < row->low ? row->low : row->high;
        return FormedItem{pad_freq(QString::number(edge), 8, 5),
                          QStringLiteral("outside the band of a %1 bank, %2 to %3 MHz")
                              .arg(trunk_type_name(trunk_type))
                              .arg(row->low)
                              .arg(row->high)};
    }
    // Unlike a limit, only exactly four decimals stay untouched here; anything else goes through
    // `pad_freq`.
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}\\.[0-9]{4}$"));
    if (form.match(value).hasMatch()) return std::nullopt;
    const QString padded = pad_freq(value, 8, 5);
    if (val(padded) != number) return named(padded, why::kDecimals);
    return FormedItem{padded, {}};
}

// A blank or 0 step stays; a non-number or anything above 100 kHz is cleared. Only the "000.00"
// form stays untouched, and other texts are padded to it through `pad_freq(value, 5, 4)`.
std::optional<FormedItem> formed_base_step(const QString& value) {
    if (blank_trimmed(value).isEmpty()) return std::nullopt;
    if (!is_plain_frequency(value)) return named(QString(), why::kNoNumber);
    const double number = val(value);
    if (number == 0) return std::nullopt;
    if (number > 100) return named(QString(), "outside 0 to 100 kHz");
    static const QRegularExpression form(QStringLiteral("^[0-9]{3}\\.[0-9]{2}$"));
    if (form.match(value).hasMatch()) return std::nullopt;
    const QString padded = pad_freq(value, 5, 4);
    if (val(padded) != number) return named(padded, why::kDecimals);
    return FormedItem{padded, {}};
}

// A blank value stays, and so does any text reading as 0 ("00" as well). A value that is whole and
// within 380..758 is only rewritten plainly ("0400" becomes "400"); anything else is cleared.
std::optional<FormedItem> formed_base_offset(const QString& value) {
    if (blank_trimmed(value).isEmpty()) return std::nullopt;
    const auto n = whole_number(value);
    if (n && *n == 0) return std::nullopt;
    if (!n || *n < 380 || *n > 758) return named(QString(), "no offset channel of 380 to 758");
    const QString written = QString::number(*n);
    if (written == value) return std::nullopt;
    return FormedItem{written, {}};
}

// Blank and "--" only lose their surrounding blanks. One to six digits get zeros in front, up to
// six ("123" becomes "000123") without a word, and any other text is cleared.
std::optional<FormedItem> formed_fips(const QString& value) {
    const QString t = blank_trimmed(value);
    if (t.isEmpty() || t == QLatin1String("--")) {
        if (t == value) return std::nullopt;
        return FormedItem{t, {}};
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    if (!digits.match(t).hasMatch()) return named(QString(), "no FIPS county code of six digits");
    const QString six = t.rightJustified(6, u'0');
    if (six == value) return std::nullopt;
    return FormedItem{six, {}};
}

// A value the memory file quotes: a double quote or a line break cannot
// stand in it.
std::optional<FormedItem> formed_text(const QString& value) {
    // Any difference that `memfile_item_text` makes is named, because it drops what the quoted
    // file cannot hold.
    const QString written = memfile_item_text(value);
    if (written == value) return std::nullopt;
    return named(written, why::kFileChar);
}

// Forms the values of one walk, naming each change in `out` with its place.
class Walk {
  public:
    // Holds a reference to `out`, which must outlive the walk. `next_` numbers only the named
    // changes, so a report's slots run 0, 1, 2, ... in walk order, and every field is 0.
    explicit Walk(std::vector<CheckedValue>& out) : out_(out) {}

    // `base`: the value the table held before, which a value equal to it
    // stays (it did not come in).
    void form(QString& value, const ItemForm& f, const QString& place,
              const QString& trunk_type = {}, const QString* base = nullptr) {
        // A value equal to its counterpart in `base` is left as it stands even when it is out of
        // form, since it came from the earlier table.
        if (base && *base == value) return;
        if (const auto formed = formed_item(f, value, trunk_type)) {
            // A rewrite with an empty reason still changes the value, but it never reaches the
            // report.
            if (!formed->reason.isEmpty())
                out_.push_back(
                    {kOtherTables, next_++, 0, value, formed->after, formed->reason, place});
            value = formed->after;
        }
    }

    // A 0/1 flag or a channel number held as a number.
    void number(i16& value, bool allowed, i16 reset, const QString& place, const char* reason,
                const i16* base = nullptr) {
        // A value that is not allowed is reported with its number before and after, then set to
        // `reset`.
        if (allowed || (base && *base == value)) return;
        out_.push_back({kOtherTables, next_++, 0, QString::number(value), QString::number(reset),
                        QLatin1String(reason), place});
        value = reset;
    }

  private:
    std::vector<CheckedValue>& out_;
    int next_ = 0;
};

// Banks are shown counting from 1, and a field with an empty caption is called "spare".
QString trunk_id_place(int bank, int slot, int field) {
    const char* caption = trunk_id_field(field).caption;
    return QStringLiteral("Bank %1, ID %2, %3")
        .arg(bank + 1)
        .arg(id_slot_label(slot), *caption ? QLatin1String(caption) : QLatin1String("spare"));
}

using IdBank = std::array<std::array<QString, 5>, 111>;

// Only slots 0..99 of the 111 rows are formed; `base`, when given, must be the same bank of the
// earlier table.
void form_trunk_ids(Walk& walk, IdBank& ids, int bank, const IdBank* base = nullptr) {
    for (int slot = 0; slot <= 99; ++slot)
        for (const TrunkIdField& f : kTrunkIdFields)
            walk.form(ids[slot][f.field], f.form, trunk_id_place(bank, slot, f.field), {},
                      base ? &(*base)[slot][f.field] : nullptr);
}

// The form of fleet-map cell (`config`, `item`) in a bank of trunk type
// `type`, and its name; a cell the type does not use takes any text.
std::pair<ItemForm, QString> fleet_cell(const QString& type, int config, int item) {
    // The first entry whose types contain the one-character trunk type and whose config and item
    // ranges both hold the cell decides; a type of any other length matches no entry.
    for (const FleetMapCells& cells : kFleetMapCells) {
        if (type.size() != 1 || !QLatin1String(cells.types).contains(type[0])) continue;
        if (config < cells.first_config || config > cells.last_config || item < cells.first_item ||
            item > cells.last_item)
            continue;
        // A row of several items names each by its number ("block 3").
        if (cells.last_item > cells.first_item)
            return {cells.form, QStringLiteral("%1 %2")
                                    .arg(QLatin1String(cells.name))
                                    .arg(item - cells.first_item + 1)};
        return {cells.form, QLatin1String(cells.name)};
    }
    // Items are shown counting from 1.
    return {ItemForm{}, QStringLiteral("item %1").arg(item + 1)};
}

}  // namespace

std::optional<FormedItem> formed_item(const ItemForm& form, const QString& value,
                                      const QString& trunk_type) {
    // A Tag is never changed here. Blank Code and Limit values stay, and each other kind treats
    // blanks itself.
    switch (form.kind) {
        case ItemKind::Text:
            return formed_text(value);
        case ItemKind::Tag:
            return std::nullopt;
        case ItemKind::Code:
            // A blank is no choice: nothing is sent for it.
            if (blank_trimmed(value).isEmpty()) return std::nullopt;
            return formed_code(form, value);
        case ItemKind::Limit:
            if (blank_trimmed(value).isEmpty()) return std::nullopt;
            return formed_limit(value);
        case ItemKind::BaseFrequency:
            return formed_base_frequency(value, trunk_type);
        case ItemKind::BaseStep:
            return formed_base_step(value);
        case ItemKind::BaseOffset:
            return formed_base_offset(value);
        case ItemKind::Fips:
            return formed_fips(value);
    }
    // Reached only for a kind outside the listed enumerators.
    return std::nullopt;
}

// Ten entries per list, with the multiple of ten shown as entry 10 of the next list: slot 0 is
// "1-10", slot 1 "1-1", slot 10 "2-10", slot 11 "2-1".
QString id_slot_label(int slot) {
    const int list = slot / 10;
    const int entry = slot % 10 == 0 ? 10 : slot % 10;
    return QStringLiteral("%1-%2").arg(list + 1).arg(entry);
}

// Row 0 is "Search range A"; the ten rows run to J.
QString search_range_place(int row) {
    return QStringLiteral("Search range %1").arg(QChar(u'A' + row));
}

ItemTables file_item_tables() {
    return item_tables_of(state());
}

// A fresh walk, without a base, so every out-of-form ID of the bank is formed, and the slots of
// the report start at 0.
std::vector<CheckedValue> form_trunk_id_bank(std::array<std::array<QString, 5>, 111>& ids,
                                             int bank) {
    std::vector<CheckedValue> out;
    Walk walk(out);
    form_trunk_ids(walk, ids, bank);
    return out;
}

// Tables whose pointer is null are skipped. With `base`, a cell equal to its counterpart in `base`
// is kept, so only values that came in are formed.
std::vector<CheckedValue> form_table_items(const ItemTables& t, const ItemTables* base) {
    std::vector<CheckedValue> out;
    Walk walk(out);
    // The cell of `base`'s table `member` that stands where `cell` stands in
    // `t`'s: the tables are of one type, so the offset is the same.
    const auto in_base = [&](auto member, const auto& cell) {
        using Cell = std::remove_cvref_t<decltype(cell)>;
        // No counterpart when there is no base or either table is missing. The cell's byte offset
        // within `t`'s table is applied to `base`'s table of the same member.
        if (!base || !(base->*member) || !(t.*member)) return static_cast<const Cell*>(nullptr);
        const auto offset =
            reinterpret_cast<const char*>(&cell) - reinterpret_cast<const char*>(t.*member);
        return reinterpret_cast<const Cell*>(reinterpret_cast<const char*>(base->*member) + offset);
    };
    if (t.trunk_id_table) {
        for (int b = 0; b <= 9; ++b)
            if (t.trunk_id_banks[static_cast<std::size_t>(b)])
                form_trunk_ids(walk, (*t.trunk_id_table)[b], b,
                               in_base(&ItemTables::trunk_id_table, (*t.trunk_id_table)[b]));
    }
    if (t.trunk_bank_settings) {
        for (int b = 0; b <= 9; ++b) {
            for (int i = 0; i < kFileTrunkSettings; ++i) {
                const TrunkSettingItem& row = kTrunkSettingItems[static_cast<std::size_t>(i)];
                QString& cell = (*t.trunk_bank_settings)[b][i];
                walk.form(cell, row.form,
                          QStringLiteral("Bank %1, trunk setting %2 (%3)")
                              .arg(b + 1)
                              .arg(i + 1)
                              .arg(QLatin1String(row.name)),
                          {}, in_base(&ItemTables::trunk_bank_settings, cell));
            }
        }
    }
    if (t.trunk_type) {
        // A single digit of the type list; the empty text reads as "Unknown".
        for (int b = 0; b <= 9; ++b) {
            QString& type = (*t.trunk_type)[b];
            // An empty type or one with a row stays. Any other type is formed as a code of the
            // type list, and a type that is no code becomes "0".
            if (type.isEmpty() || trunk_type_row(type)) continue;
            walk.form(type, code_form(0, static_cast<int>(kTrunkTypes.size()) - 1, "0"),
                      QStringLiteral("Bank %1, trunk type").arg(b + 1), {},
                      in_base(&ItemTables::trunk_type, type));
        }
    }
    if (t.fleetmap_table) {
        for (int b = 0; b <= 9; ++b) {
            // Read after the trunk types are formed in the same storage, so the fleet-map forms
            // and the base-frequency band follow the corrected type.
            const QString type = t.trunk_type ? (*t.trunk_type)[b] : QString();
            for (int c = 0; c <= 2; ++c) {
                for (int i = 0; i <= 7; ++i) {
                    const auto [form, name] = fleet_cell(type, c, i);
                    QString& cell = (*t.fleetmap_table)[b][c][i];
                    walk.form(
                        cell, form,
                        QStringLiteral("Bank %1, fleet map %2, %3").arg(b + 1).arg(c + 1).arg(name),
                        type, in_base(&ItemTables::fleetmap_table, cell));
                }
            }
        }
    }
    if (t.sd_table) {
        for (int r = 0; r <= 9; ++r)
            for (const SearchRangeField& f : kSearchRangeFields) {
                QString& cell = (*t.sd_table)[r][f.field];
                walk.form(
                    cell, f.form,
                    search_range_place(r) + QStringLiteral(", ") + QLatin1String(f.csv_heading), {},
                    in_base(&ItemTables::sd_table, cell));
            }
    }
    // Each flag other than 0 or 1 is reset to 0 and named with `kNoCode`.
    const auto flags = [&](std::array<i16, 10>* ItemTables::*member, const char* what) {
        if (!(t.*member)) return;
        for (int i = 0; i < 10; ++i) {
            i16& v = (*(t.*member))[static_cast<std::size_t>(i)];
            walk.number(v, v == 0 || v == 1, 0,
                        QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(i + 1), why::kNoCode,
                        in_base(member, v));
        }
    };
    flags(&ItemTables::scan_bank_active, "Active scan bank");
    flags(&ItemTables::search_bank_active, "Active search bank");
    if (t.fips_table) {
        for (std::size_t i = 0; i < kFipsItems.size(); ++i) {
            QString& cell = (*t.fips_table)[i];
            walk.form(cell, kFipsItems[i], QStringLiteral("FIPS code %1").arg(i + 1), {},
                      in_base(&ItemTables::fips_table, cell));
        }
    }
    // Bank b (counting from 0) owns channels 100·b+1..100·b+100: for b = 2, 201..300 stay, and any
    // other value but 0 becomes 201.
    if (t.priority_channel) {
        for (int b = 0; b <= 9; ++b) {
            i16& channel = (*t.priority_channel)[static_cast<std::size_t>(b)];
            // 0: none was ever given (a table before the start-up set them).
            walk.number(channel,
                        channel == 0 || (channel >= 100 * b + 1 && channel <= 100 * b + 100),
                        static_cast<i16>(100 * b + 1),
                        QStringLiteral("Priority channel of Bank %1").arg(b + 1),
                        "no channel of its bank", in_base(&ItemTables::priority_channel, channel));
        }
    }
    return out;
}

// One line per value, in the report's order, as `checked_value_line` writes it.
QStringList checked_value_lines(const std::vector<CheckedValue>& report) {
    QStringList lines;
    for (const CheckedValue& v : report) lines << checked_value_line(v);
    return lines;
}

}  // namespace kyv
