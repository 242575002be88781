/*
 * Tests the search range rules. check_range turns a row's raw lower and upper limits into
 * fixed-width text and cuts its tag. The step tables map list positions to step codes and menu
 * entries for each step family. The display and reply readers pull the step, mode, tag and limits
 * out of scanner text. DisplayReads sets state().model before each read because the step read
 * depends on the model's family.
 */
#include "keypad/searchranges.h"

#include <gtest/gtest.h>

#include "memory/tables.h"
#include "support/fixture.h"

namespace kyv {
namespace {

// An empty fixture; each test uses the setup of test::AppTest, including state().
class SearchRangeRules : public test::AppTest {};

// The checks of one row, and the step list of each family with its codes and
// its menu entries, in both directions.
TEST_F(SearchRangeRules, ChecksAndStepTables) {
    // Raw row limits, and the text check_range must give back: four integer digits, a point and
    // five decimals.
    struct CheckCase {
        const char* lower;
        const char* upper;
        const char* want_lower;
        const char* want_upper;
    } checks[] = {
        {"20", "30", "0025.00000", "0030.00000"},
        {"24.9", "26", "0025.00000", "0026.00000"},
        {"145", "", "0000.00000", "0000.00000"},  // a row keeps limits only in pairs
        {"", "150", "0000.00000", "0000.00000"},
        {"abc", "150", "0000.00000", "0000.00000"},
        {"600", "700", "0512.00000", "0512.00000"},
        {"805.9", "806", "0512.00000", "0806.00000"},
        {"512.7", "513", "0512.70000", "0512.00000"},
        {"961", "1239", "0956.00000", "0956.00000"},
        {"958", "960.9", "0958.00000", "0960.90000"},
        {"1240", "1300.5", "1240.00000", "1300.50000"},
        {"1301", "99999", "1300.00000", "1300.00000"},
        {"-5", "40", "0025.00000", "0040.00000"},
        {"145.5", "146.123456789", "0145.50000", "0146.12345"},  // extra decimals cut
        {"0145.5000", "0146", "0145.50000", "0146.00000"},
    };
    // Traced from the table: a lower limit under 25 rises to 25 ("20", "-5"). Values from 600 to
    // 805.9 come back as 0512.00000, while 806 stays. Both 961 and 1239 land on 0956.00000, and
    // anything above 1300 gives 1300.
    for (const auto& c : checks) {
        RangeEntry e;
        e.lower = QString::fromLatin1(c.lower);
        e.upper = QString::fromLatin1(c.upper);
        // Longer than sixteen characters, so the cut of the tag shows.
        e.tag = QStringLiteral("A TAG THAT IS TOO LONG");
        e.mode_position = 3;
        e.step_position = 4;
        const CheckedRange r = check_range(e, StepFamily::Basic);
        EXPECT_EQ(r.range[rng::kLower], QLatin1String(c.want_lower)) << c.lower << "/" << c.upper;
        EXPECT_EQ(r.range[rng::kUpper], QLatin1String(c.want_upper)) << c.lower << "/" << c.upper;
        // The edit-box texts must hold the checked limits, not the raw input.
        EXPECT_EQ(r.lower_box, r.range[rng::kLower]);
        EXPECT_EQ(r.upper_box, r.range[rng::kUpper]);
        // The mode and step positions come back as plain decimal text.
        EXPECT_EQ(r.range[rng::kMode], QStringLiteral("3"));
        EXPECT_EQ(r.range[rng::kStep], QStringLiteral("4"));
        EXPECT_EQ(r.range[rng::kTag], QStringLiteral("A TAG THAT IS TO"));
    }

    // Position by position: list text, step code, and the menu entry the
    // scanner shows for that code ("" where the position is no step).
    struct StepCase {
        StepFamily family;
        std::vector<const char*> list;
        // Code 0 marks a position that holds no step: the leading "-" and the trailing blank.
        std::vector<int> codes;
        std::vector<const char*> entries;
    } families[] = {
        {StepFamily::Basic,
         {"-", "5", "7.5", "10", "12.5", "25", "50", "100", "Auto", " "},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 0},
         {"", "1:5KHz          ", "2:7.5KHz        ", "3:10KHz         ", "4:12.5KHz       ",
          "5:25KHz         ", "6:50KHz         ", "7:100KHz        ", "8:AUTO          ", ""}},
        {StepFamily::X96,
         {"-", "5", "6.25", "7.5", "10", "12.5", "25", "50", "100", "Auto", " "},
         {0, 1, 9, 2, 3, 4, 5, 6, 7, 8, 0},
         {"", "1:5KHz          ", "2:6.25KHz       ", "3:7.5KHz        ", "4:10KHz         ",
          "5:12.5KHz       ", "6:25KHz         ", "7:50KHz         ", "8:100KHz        ",
          "9:AUTO          ", ""}},
        {StepFamily::Ubc33,
         {"-", "5", "6.25", "7.5", "10", "12.5", "20", "25", "50", "100", "Auto", " "},
         {0, 1, 9, 2, 3, 4, 10, 5, 6, 7, 8, 0},
         {"", "1:5KHz          ", "2:6.25KHz       ", "3:7.5KHz        ", "4:10KHz         ",
          "5:12.5KHz       ", "6:20KHz         ", "7:25KHz         ", "8:50KHz         ",
          "9:100KHz        ", "0:AUTO          ", ""}},
    };
    // An entry is its menu number, a colon and a label padded to 16 characters, so Ubc33's tenth
    // entry shows as "0:AUTO".
    for (const auto& f : families) {
        const int family = static_cast<int>(f.family);
        const QStringList list = step_list(f.family);
        ASSERT_EQ(list.size(), static_cast<int>(f.list.size())) << family;
        for (int p = 0; p < list.size(); ++p) {
            EXPECT_EQ(list[p], QLatin1String(f.list[p])) << family << "@" << p;
            EXPECT_EQ(step_code_at(p, f.family), f.codes[p]) << family << "@" << p;
            const int code = f.codes[p];
            // Only real step codes are looked up in reverse, since two positions share code 0.
            if (code > 0) {
                EXPECT_EQ(step_position(code, f.family), p) << family << " code " << code;
                EXPECT_EQ(step_entry(code, f.family), QLatin1String(f.entries[p]));
            }
        }
        // Code 0 maps back to the "-" position, and a position before the list yields code 0.
        EXPECT_EQ(step_position(0, f.family), 0);
        EXPECT_EQ(step_code_at(-1, f.family), 0);
    }
    // Codes a family lacks show as "-".
    EXPECT_EQ(step_position(9, StepFamily::Basic), 0);
    EXPECT_EQ(step_position(10, StepFamily::Basic), 0);
    EXPECT_EQ(step_position(10, StepFamily::X96), 0);
}

// What the display reads recognise: the chosen entry of each family's menu,
// exactly, and nothing in other letter case or another family's numbering.
TEST_F(SearchRangeRules, DisplayReads) {
    // Builds two LCD lines, each ended by \r, as the scanner reports them; chosen fills the second
    // line's text and marker field.
    const auto display = [](const char* chosen) {
        return QStringLiteral("LCD1 [ SEARCH BANK    ][****************]\rLCD2 [") +
               QLatin1String(chosen) + QStringLiteral("       ]\r");
    };
    struct Case {
        int x96, ubc33;
        const char* chosen;  // 16 characters, "][" and five "*"
        int step;            // the step code read, -1: unchanged
    } cases[] = {
        {0, 0, "2:7.5KHz        ][*****", 2},  {1, 0, "3:7.5KHz        ][*****", 2},
        {1, 0, "2:6.25KHz       ][*****", 9},  {1, 1, "6:20KHz         ][*****", 10},
        {1, 1, "0:AUTO          ][*****", 8},  {1, 1, "7:25KHz         ][*****", 5},
        {0, 0, "8:AUTO          ][*****", 8},  {0, 0, "2:6.25KHz       ][*****", -1},
        {0, 0, "2:7.5khz        ][*****", -1}, {0, 0, "2:7.5KHz        ][**   ", -1},
    };
    for (const auto& c : cases) {
        // Which menu numbering is matched depends on the model. With X96 set, "3:7.5KHz" reads as
        // code 2, while without it "2:6.25KHz" is not recognised.
        state().model = ScannerModel::from_flags(0, c.x96, c.ubc33);
        // 77 is a fallback that comes back unchanged when no entry is recognised. This covers
        // lower case, another family's numbering, and a marker field short of five stars.
        const int want = c.step < 0 ? 77 : c.step;
        EXPECT_EQ(step_from_display(display(c.chosen), 77), want) << c.chosen;
    }
    EXPECT_EQ(mode_from_display(display("4:NFM           ][*****"), 0), 4);
    EXPECT_EQ(mode_from_display(display("5:AUTO          ][*****"), 0), 5);
    // Without the star marker no entry counts as chosen, so the fallback 2 returns; an empty
    // display also keeps its fallback.
    EXPECT_EQ(mode_from_display(display("4:NFM           ][     "), 2), 2);
    EXPECT_EQ(mode_from_display(QString(), 3), 3);

    // The tag sits on the third LCD line, and its trailing blanks are dropped.
    const QString tag_display = QStringLiteral(
        "LCD1 [ SEARCH BANK C ][****************]\rLCD2 [                ][                ]\r"
        "LCD3 [AIR BAND        ][                ]\r");
    EXPECT_EQ(tag_from_display(tag_display), QStringLiteral("AIR BAND"));
    // Text cut off before any tag line gives no value rather than an empty tag.
    EXPECT_FALSE(tag_from_display(QStringLiteral("LCD1 [x")).has_value());

    // The line starting with the asked prefix is found past the OK line, and its eight digits read
    // as four integer and four decimal digits.
    EXPECT_EQ(limit_from_reply(QStringLiteral("OK\rLL01455000\r"), "LL"),
              QStringLiteral("0145.5000"));
    EXPECT_FALSE(limit_from_reply(QStringLiteral("LU01455000\r"), "LL").has_value());
    // The command is the prefix, the limit's digits with the point and fifth decimal dropped, a
    // space, and then a letter from the index: 0 gives A and 9 gives J.
    EXPECT_EQ(limit_command("LL", QStringLiteral("0145.50000"), 0), QStringLiteral("LL01455000 A"));
    EXPECT_EQ(limit_command("LU", QStringLiteral("0000.00000"), 9), QStringLiteral("LU00000000 J"));
}

}  // namespace
}  // namespace kyv
