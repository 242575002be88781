// The items of the tables beside the channels hold what their rows allow: a
// text that is no code of its list is reset and named with why, a code
// written another way is put right without a word, a well-formed value is
// left as it stands. The walks go over the field tables' own rows.
#include "memory/tableforms.h"

#include "memory/searchrangefields.h"
#include "memory/trunkidfields.h"
#include "memory/trunksettingfields.h"
#include "memory/trunktypes.h"
#include "support/fixture.h"
#include "support/qt_printers.h"

namespace kyv {
namespace {

class TableForms : public test::AppTest {};

// One value through its form: what it becomes ("=": it stays as it is) and
// whether that is named.
struct ItemFormCase {
    const char* what;
    ItemForm form;
    const char* trunk_type;
    const char* value;
    const char* after;
    bool named;
};

TEST_F(TableForms, EachKindOfItemKeepsWhatItMayHoldAndNamesWhatItResets) {
    const ItemForm mode = search_range_field(rng::kMode).form;
    const ItemForm limit = search_range_field(rng::kLower).form;
    const ItemForm flag = trunk_id_field(tid::kRecord).form;
    const ItemForm icall = kTrunkSettingItems[4].form;
    const ItemForm block = kFleetMapCells[0].form;
    const ItemForm base{.kind = ItemKind::BaseFrequency};
    const ItemForm step{.kind = ItemKind::BaseStep};
    const ItemForm offset{.kind = ItemKind::BaseOffset};
    const ItemForm fips = kFipsItems[0];
    const ItemForm text{};
    const ItemFormCase cases[] = {
        {"a code", mode, "", "3", "=", false},
        {"a blank code", mode, "", " ", "=", false},
        {"a code with a zero in front", mode, "", "03", "3", false},
        {"a number that is no code", mode, "", "1.3965", "0", true},
        {"a word", mode, "", "abc", "0", true},
        {"a code beyond the list", mode, "", "6", "0", true},
        {"a flag", flag, "", "1", "=", false},
        {"a flag that is none", flag, "", "2", "0", true},
        {"no choice of a list", icall, "", "-1", "=", false},
        {"a setting beyond its list", icall, "", "3", "", true},
        {"a setting with a quote", icall, "", "X\"Y", "", true},
        {"a block as the scanner gives it", block, "2", "04", "=", false},
        {"a block beyond 14", block, "2", "15", "", true},
        {"a limit in its form", limit, "", "0146.52000", "=", false},
        {"a limit not padded", limit, "", "146.52", "0146.5200", false},
        {"no limit", limit, "", "0", "=", false},
        {"a limit beyond the coverage", limit, "", "2000", "1300.0000", true},
        {"a limit that is no number", limit, "", "146.5.2", "0146.5000", true},
        {"a base frequency in its form", base, "5", "0155.7000", "=", false},
        {"a base frequency not padded", base, "5", "155.7", "0155.7000", false},
        {"a base frequency below the band", base, "5", "120", "0136.0000", true},
        {"a base frequency above the UHF band", base, "4", "600", "0512.0000", true},
        {"a base frequency that is no number", base, "4", "abc", "", true},
        {"an unused base", base, "4", "0", "=", false},
        {"a base step in its form", step, "4", "012.50", "=", false},
        {"a base step not padded", step, "4", "12.5", "012.50", false},
        {"a base step above 100 kHz", step, "4", "250", "", true},
        {"an offset", offset, "4", "500", "=", false},
        {"an offset out of range", offset, "4", "100", "", true},
        {"a FIPS code", fips, "", "012345", "=", false},
        {"a short FIPS code", fips, "", "123", "000123", false},
        {"an empty FIPS slot as the scanner shows it", fips, "", "--", "=", false},
        {"a FIPS code of seven digits", fips, "", "1234567", "", true},
        {"a FIPS code with a letter", fips, "", "12A", "", true},
        {"any text", text, "", "any,thing", "=", false},
        {"a text with a quote", text, "", "X\"Y", "X'Y", true},
    };
    for (const ItemFormCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString value = QString::fromLatin1(c.value);
        const auto formed = formed_item(c.form, value, QLatin1String(c.trunk_type));
        if (QLatin1String(c.after) == QLatin1String("=")) {
            EXPECT_FALSE(formed.has_value());
            continue;
        }
        ASSERT_TRUE(formed.has_value());
        EXPECT_EQ(formed->after, QLatin1String(c.after));
        EXPECT_EQ(!formed->reason.isEmpty(), c.named) << formed->reason.toStdString();
        // What a form gives it keeps.
        EXPECT_FALSE(formed_item(c.form, formed->after, QLatin1String(c.trunk_type)).has_value());
    }
}

// Every row of every field table beside the channels: a value its row cannot
// hold in each of its cells is reset, named once with its place and why,
// and a second walk finds nothing; a well-formed table is left as it is.
TEST_F(TableForms, EveryRowOfEveryTableIsWalked) {
    State& s = state();
    for (int b = 0; b <= 9; ++b) s.trunk_type[b] = QString::number(b % 2 == 0 ? 2 : 5);
    const auto before = s;
    EXPECT_TRUE(form_table_items(file_item_tables()).empty());
    EXPECT_EQ(s, before);

    // The unformed value of a cell of `form`, or none for a text cell.
    const auto unformed = [](const ItemForm& form) -> std::optional<QString> {
        if (form.kind == ItemKind::Text || form.kind == ItemKind::Tag) return std::nullopt;
        return QStringLiteral("1.3965x");
    };
    // A bank whose type is no code: named, and its fleet maps then hold any
    // text.
    s.trunk_type[3] = QStringLiteral("x");
    int expected = 1;
    for (int b = 0; b <= 9; ++b) {
        for (const TrunkIdField& f : kTrunkIdFields)
            if (const auto v = unformed(f.form)) {
                s.trunk_id_table[b][7][f.field] = *v;
                ++expected;
            }
        for (const TrunkSettingItem& i : kTrunkSettingItems)
            if (const auto v = unformed(i.form); v && i.item < kFileTrunkSettings) {
                s.trunk_bank_settings[b][i.item] = *v;
                ++expected;
            }
        for (const FleetMapCells& cells : kFleetMapCells) {
            if (!QLatin1String(cells.types).contains(s.trunk_type[b][0])) continue;
            for (int c = cells.first_config; c <= cells.last_config; ++c)
                for (int i = cells.first_item; i <= cells.last_item; ++i) {
                    s.fleetmap_table[b][c][i] = *unformed(cells.form);
                    ++expected;
                }
        }
    }
    for (int r = 0; r <= 9; ++r)
        for (const SearchRangeField& f : kSearchRangeFields)
            if (const auto v = unformed(f.form)) {
                s.sd_table[r][f.field] = *v;
                ++expected;
            }
    for (std::size_t i = 0; i < kFipsItems.size(); ++i)
        if (const auto v = unformed(kFipsItems[i])) {
            s.fips_table[i] = *v;
            ++expected;
        }
    s.scan_bank_active[2] = 2;
    s.search_bank_active[9] = -1;
    s.priority_channel[4] = 120;
    expected += 3;

    const std::vector<CheckedValue> named = form_table_items(file_item_tables());
    EXPECT_EQ(static_cast<int>(named.size()), expected);
    for (const CheckedValue& v : named) {
        SCOPED_TRACE(v.place.toStdString());
        EXPECT_EQ(v.bank, kOtherTables);
        EXPECT_FALSE(v.place.isEmpty());
        EXPECT_FALSE(v.reason.isEmpty());
        EXPECT_NE(v.before, v.after);
    }
    const QStringList lines = checked_value_lines(named);
    for (const char* line :
         {"Bank 1, ID 1-7, Record: \"1.3965x\" became \"0\" (no code of its list)",
          "Bank 2, trunk setting 5 (Icall): \"1.3965x\" became \"\" (no code of its list)",
          "Bank 1, fleet map 1, block 8: \"1.3965x\" became \"\" (no code of its list)",
          "Bank 2, fleet map 3, base frequency: \"1.3965x\" became \"\" (not a plain number)",
          "Search range C, Mode: \"1.3965x\" became \"0\" (no code of its list)",
          "Search range J, Start: \"1.3965x\" became \"0025.0000\" (not a plain number)",
          "Bank 4, trunk type: \"x\" became \"0\" (no code of its list)",
          "Active scan bank 3: \"2\" became \"0\" (no code of its list)",
          "FIPS code 15: \"1.3965x\" became \"\" (no FIPS county code of six digits)",
          "Priority channel of Bank 5: \"120\" became \"401\" (no channel of its bank)"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line;
    EXPECT_TRUE(form_table_items(file_item_tables()).empty());
}

// A cell that a bank's trunk type does not use may hold any text, as the
// trunk settings window leaves it: only a quote is put right.
TEST_F(TableForms, FleetMapCellsFollowTheBanksTrunkType) {
    State& s = state();
    for (const TrunkTypeRow& type : kTrunkTypes) {
        SCOPED_TRACE(type.code);
        s.trunk_type[0] = QLatin1String(type.code);
        s.fleetmap_table[0][1][0] = QStringLiteral("abc");
        const std::vector<CheckedValue> named = form_table_items(file_item_tables());
        const bool base = QLatin1String("45").contains(QLatin1String(type.code));
        EXPECT_EQ(named.size(), base ? 1u : 0u);
        EXPECT_EQ(s.fleetmap_table[0][1][0], base ? QString() : QStringLiteral("abc"));
    }
}

}  // namespace
}  // namespace kyv
