// The editor's rules without any window: field codes, help texts, toggles,
// list steps and default channel data.
#include <gtest/gtest.h>

#include "editor/fields.h"
#include "editor/fillshift.h"
#include "editor/toggles.h"
#include "memory/layouttables.h"
#include "memory/tables.h"
#include "support/fixture.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

// Fixture for the rule tests. Each test starts with the column tables and toggle values filled,
// and no grid or window exists; tests that read captions call lay_out first.
class Rules : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The measuring function gives 100 per character, so "Tag" measures 300; the tables then
        // depend only on text length.
        fill_column_tables([](const QString& t) { return 100.0 * t.size(); });
        fill_toggle_values();
    }
    // Builds the model from the first flag only, with 0 passed for the other two, and writes that
    // family's captions from index 1 on. Index 0 is left empty, and column_field reads it as code
    // 0.
    void lay_out(int bc785d) {
        State& s = state();
        s.model = ScannerModel::from_flags(bc785d, 0, 0);
        const QStringList captions = family_captions(s.model.family());
        // Clearing first matters when switching families: family 1 fills columns 1 to 11, family 0
        // only 1 to 10, so without this a family-1 caption would stay in column 11.
        for (auto& c : s.grid_caption) c.clear();
        for (int i = 0; i < captions.size(); ++i) s.grid_caption[i + 1] = captions[i];
    }
};

// The expected vectors are indexed by column. Family 0 has no code 6 and its column 11 is empty.
// Every nonzero code must also map back to its column through family_column.
TEST_F(Rules, FieldCodeOfEachColumn) {
    const std::vector<int> family0 = {0, 1, 2, 3, 5, 7, 8, 9, 10, 11, 12, 0};
    const std::vector<int> family1 = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int family : {0, 1}) {
        lay_out(family);
        const auto& expected = family == 0 ? family0 : family1;
        for (int col = 0; col < static_cast<int>(expected.size()); ++col) {
            EXPECT_EQ(column_field(col), expected[static_cast<std::size_t>(col)])
                << "family " << family << " column " << col;
            if (expected[static_cast<std::size_t>(col)] != 0) {
                EXPECT_EQ(family_column(expected[static_cast<std::size_t>(col)],
                                        static_cast<Family>(family)),
                          col);
            }
        }
    }
    // A field that has no column in a family gives column 0.
    EXPECT_EQ(family_column(fld::kRecord, Family::BC250D), 0);
    EXPECT_EQ(family_column(kCommentsCode, Family::BC785D), 0);
    // column_field goes by the caption text: an unknown caption gives 0, and so does an empty one.
    state().grid_caption[3] = QStringLiteral("Something");
    EXPECT_EQ(column_field(3), 0);
    state().grid_caption[3].clear();
    EXPECT_EQ(column_field(3), 0);
    // The Comments code is found by caption even though no family gives it a column.
    EXPECT_EQ(field_code_of(QStringLiteral("Comments")), kCommentsCode);
}

// Help texts are looked up by field code, not by column. Codes with no entry (0, 4, Comments, past
// Comments, -1) give an empty text.
TEST_F(Rules, ColumnHelpTexts) {
    const std::vector<std::pair<int, const char*>> texts = {
        {0, ""},
        {1, "Enter frequency. Use <ENTER> to jump to next channel."},
        {2,
         "Enter tag. Maximum 16 characters are stored. Tip: you can also use special characters "
         "like ? + { } [ ] _ | "},
        {3,
         "Use double click or spacebar to toggle between Off/On. Set to ON when frequency is part "
         "of trunk system"},
        {4, ""},
        {5,
         "Select from list or use double click/spacebar to scroll the list. Sets wait time before "
         "scanner resumes"},
        {6,
         "Use double click or spacebar to toggle between Off/On. This option will activate the "
         "record output of your scanner."},
        {7,
         "Use double click or spacebar to toggle between Off/On. Beep alert will sound a beep "
         "when scanner stops at this channel"},
        {8,
         "Select from list or use double click/spacebar to scroll up the list. TIP: Use "
         "SHIFT_SPACEBAR for scroll down. Use + / - for fast scroll. Use L for lockout."},
        {9, "Use double click or spacebar to toggle between Off/On"},
        {10, "Use double click or spacebar to toggle between Off/On"},
        {11,
         "Use double click/spacebar to change mode or select from list in top frame. Shortcuts: "
         "W=WFM N=NFM A=AM F=FM"},
        {12, "Select from list or use double click/spacebar to scroll the list."},
        {kCommentsCode, ""},
        {kCommentsCode + 1, ""},
        {-1, ""},
    };
    for (const auto& [c, text] : texts) EXPECT_EQ(column_help_text(c), QLatin1String(text)) << c;
    // Channel numbers are the bank times 100 plus the row: bank 9 row 100 gives 1000, and bank 10
    // row 1 gives 1001.
    EXPECT_EQ(channel_number_text(0, 1), QStringLiteral("1"));
    EXPECT_EQ(channel_number_text(9, 100), QStringLiteral("1000"));
    EXPECT_EQ(channel_number_text(10, 1), QStringLiteral("1001"));
}

// Every column of the channel-field table, in each family that shows it,
// has its field code's column, its help line and, for a flag, the toggles of
// an on/off column: all from the field's row, so a column added there has
// them with no list to extend.
TEST_F(Rules, EveryColumnOfTheFieldTableAsksItsRow) {
    const QString toggle = QStringLiteral("Use double click or spacebar to toggle between Off/On");
    for (int family : {0, 1}) {
        lay_out(family);
        const Family fam = static_cast<Family>(family);
        for (const ChannelField& row : kChannelFields) {
            // row.column holds one column per family; 0 there means the family does not show the
            // field.
            const int col = row.column[static_cast<std::size_t>(family)];
            if (col == 0) continue;
            SCOPED_TRACE(std::string(row.caption) + " in family " + std::to_string(family));
            EXPECT_EQ(column_field(col), row.code);
            EXPECT_EQ(family_column(row.code, fam), col);
            const QString help = column_help_text(row.code);
            EXPECT_FALSE(help.isEmpty());
            const bool flag = row.kind == FieldKind::Flag;
            EXPECT_EQ(is_onoff_field(row.code), flag);
            // The toggle prefix tells an on/off field apart: flag help begins with it, and every
            // other field's help must not.
            EXPECT_EQ(help.startsWith(toggle), flag) << help.toStdString();
            if (flag) {
                // For a flag, the whole column flips from row 2's value, and keys 1 and 0 set On
                // and Off directly.
                EXPECT_EQ(whole_column_value(row.code, QStringLiteral("Off")),
                          QStringLiteral("On"));
                EXPECT_EQ(key_value(row.code, Qt::Key_1), QStringLiteral("On"));
                EXPECT_EQ(key_value(row.code, Qt::Key_0), QStringLiteral("Off"));
            }
        }
    }
    // Codes no column has (4 is a memory field, not a code): no help line,
    // no toggles; outside the table no column either.
    for (int code : {-1, 4, kCommentsCode + 1}) {
        EXPECT_FALSE(is_onoff_field(code)) << code;
        EXPECT_EQ(column_help_text(code), QString()) << code;
    }
    for (int code : {-1, kCommentsCode, kCommentsCode + 1})
        for (Family fam : {Family::BC250D, Family::BC785D})
            EXPECT_EQ(family_column(code, fam), 0) << code;
}

// whole_column_value takes row 2's text and returns what the whole column becomes. For an on/off
// field, anything but "Off" (including "" and "x") gives "Off". The mode cycles AM→FM→WFM→NFM→FM,
// and an empty mode starts at FM.
TEST_F(Rules, WholeColumnToggle) {
    struct Case {
        int code;
        const char* row2;
        const char* next;
    } cases[] = {
        {3, "Off", "On"},   {3, "On", "Off"},  {7, "", "Off"},
        {10, "x", "Off"},   {11, "AM", "FM"},  {11, "FM", "WFM"},
        {11, "WFM", "NFM"}, {11, "NFM", "FM"}, {11, "", "FM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(whole_column_value(c.code, QLatin1String(c.row2)), QLatin1String(c.next))
            << c.code << " " << c.row2;
    // Fields that are neither on/off nor mode give no value at all.
    EXPECT_FALSE(whole_column_value(fld::kStep, QStringLiteral("5.0")));
    EXPECT_FALSE(whole_column_value(fld::kFreq, QStringLiteral("Off")));
}

// In these cases, a start of -1 gives 0 in both directions. Stepping up past the end wraps to 0
// (280+10 = 290 ≥ 286), while 275+10 lands on the last index, 285. Stepping down gives -1 from 0
// by 1 and from 9 by 10, but 0 from 8 by 10.
TEST_F(Rules, ListSteps) {
    struct Case {
        int index, count, delta, next;
    } cases[] = {
        {0, 9, 1, 1},        {8, 9, 1, 0},      {-1, 9, 1, 0},    {3, 9, -1, 2},
        {0, 9, -1, -1},      {-1, 9, -1, 0},    {5, 286, 10, 15}, {280, 286, 10, 0},
        {275, 286, 10, 285}, {9, 286, -10, -1}, {8, 286, -10, 0}, {10, 286, -10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stepped_index(c.index, c.count, c.delta), c.next)
            << c.index << " " << c.count << " " << c.delta;
}

// Each default item maps a stored value to a cell text and a column, per family. A null text means
// the value gives no text, for example trunk 2 or delay 8. Column 0 means the item has no column
// in that family.
TEST_F(Rules, DefaultChannelData) {
    struct Case {
        int item, value, family;
        const char* text;
        int col;
    } cases[] = {
        {0, 1, 0, "On", 3},    {0, 0, 1, "Off", 3}, {0, 2, 0, nullptr, 3}, {1, 0, 0, "None", 4},
        {1, 1, 0, "2", 4},     {1, 5, 0, "2", 4},   {1, 4, 1, "Inf.", 4},  {1, 7, 1, "-10", 4},
        {1, 8, 1, nullptr, 4}, {2, 1, 0, "On", 5},  {2, 1, 1, "On", 6},    {3, 0, 0, nullptr, 0},
        {4, 0, 0, "Off", 7},   {4, 0, 1, "Off", 8}, {5, 1, 0, "On", 8},    {5, 1, 1, "On", 9},
        {6, 1, 1, "On", 5},    {6, 1, 0, "On", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("item %1 value %2 family %3")
                         .arg(c.item)
                         .arg(c.value)
                         .arg(c.family)
                         .toStdString());
        const auto text = default_item_text(c.item, c.value, static_cast<Family>(c.family));
        if (c.text) {
            EXPECT_EQ(text, QLatin1String(c.text));
        } else {
            EXPECT_FALSE(text);
        }
        // A missing column reads as 0 here, which matches the 0 entries in the table.
        EXPECT_EQ(default_item_column(c.item, static_cast<Family>(c.family)).value_or(0), c.col);
    }
}

TEST_F(Rules, DefaultDataGoesIntoTheCursorLineOnly) {
    lay_out(1);
    FlexGrid grid;
    grid.set_rows(101);
    grid.set_cols(12);
    grid.set_row(4);
    grid.set_col(1);
    // The selection spans rows 4 to 6, but only the cursor row 4 may receive default data; row 5
    // is checked below to stay blank.
    grid.set_row_sel(6);
    State& s = state();
    // Items 2 and 5 are disabled, so columns 6 and 9 stay empty. Item 0 with value 1 gives On in
    // column 3, item 1 with value 3 gives "4" in column 4, and item 4 with value 0 gives Off in
    // column 8.
    s.default_field_enabled = {1, 1, 0, 1, 1, 0, 1};
    s.default_field_value = {1, 3, 1, 5, 0, 1, 9};
    grid.set_text_matrix(4, 1, QStringLiteral("0155.0000"));
    fil_defdata(grid);
    QStringList row4, row5;
    for (int c = 1; c <= 11; ++c) {
        row4 << grid.text_matrix(4, c);
        row5 << grid.text_matrix(5, c);
    }
    EXPECT_EQ(row4, QStringList({"0155.0000", "", "On", "4", "", "", "", "Off", "", "", ""}));
    EXPECT_EQ(row5, QStringList(11, QString()));

    // The trunk setting On only where trunking applies: not on AM, not
    // below 136 MHz.
    const struct {
        const char* freq;
        const char* mode;
        const char* trunk;
    } cases[] = {{"0155.0000", "AM", "Off"}, {"0121.5000", "FM", "Off"},
                 {"0460.0000", "NFM", "On"}, {"1250.0000", "FM", "Off"}};
    // Each case rewrites frequency and mode in row 4 and runs fil_defdata again. Only 460 MHz NFM
    // keeps trunk On; 1250 MHz FM also gets Off.
    for (const auto& c : cases) {
        grid.set_text_matrix(4, 1, QLatin1String(c.freq));
        grid.set_text_matrix(4, 10, QLatin1String(c.mode));
        fil_defdata(grid);
        EXPECT_EQ(grid.text_matrix(4, 3), QLatin1String(c.trunk)) << c.freq << " " << c.mode;
    }
}

}  // namespace
}  // namespace kyv
