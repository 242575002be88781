#include "trunk/idrules.h"

#include <gtest/gtest.h>
#include <QStringList>

#include "editor/cliptext.h"
#include "memory/helpers.h"
#include "support/qt_printers.h"

namespace kyv {
namespace {

TEST(TrunkIdRules, NormalisersByTrunkType) {
    struct Case {
        const char* type;
        const char* in;
        const char* out;
    } cases[] = {
        // Motorola Type 2
        {"1", "123", "000123"},
        {"1", "65535", "065535"},
        {"1", "65536", "0"},
        {"1", "99999", "0"},
        {"3", "700000", "700000"},
        {"3", "700001", "700001"},
        {"3", "765535", "765535"},
        {"3", "765536", "0"},
        {"4", "1234567", "0"},
        {"4", "i5", "700005"},
        {"4", "I1234", "701234"},
        {"5", "i12345", "712345"},
        {"5", "i70000", "700000"},
        {"5", "i", "7"},
        {"5", "7", "000007"},
        {"5", "7123", "007123"},
        {"5", "71234", "0"},
        {"5", " 42 ", "000042"},
        {"5", "0012345", "001234"},
        {"5", "", ""},
        // Motorola Type 1
        {"2", "123-45", "123-45"},
        {"2", "12", "12"},
        {"2", "65536", "65536"},
        {"2", "65537", "0"},
        {"2", "i5", "i00005"},
        {"2", "I12", "i00012"},
        {"2", "i65536", "i65536"},
        {"2", "i65537", "i00000"},
        // EDACS
        {"6", "i5", "i00005"},
        {"6", "I123", "i00123"},
        {"6", "i16383", "i16383"},
        {"6", "i16384", "i00000"},
        {"6", "i", "i"},
        {"7", "5-153", "05-153"},
        {"7", "15-153", "15-153"},
        {"7", "20-167", "15-157"},
        {"7", "05-158", "05-157"},
        {"7", "012-345", "12-155"},
        {"7", "1-1", "01-01"},
        {"7", "12345-1", ""},
        {"7", "----", ""},
        {"7", "2047", "2047"},
        {"7", "2048", "0"},
        {"7", "0", "0"},
        {"7", "abc", "0"},
        {"7", "12abc", "12abc"},
        // LT
        {"8", "5", "001005"},
        {"8", "12", "001012"},
        {"8", "123", "001123"},
        {"8", "1234", "001234"},
        {"8", "12345", "012254"},
        {"8", "212345", "112254"},
        {"8", "100300", "101254"},
        {"8", "130300", "120254"},
        {"8", "125300", "120254"},
        {"8", "101255", "101254"},
        {"8", "0", "0"},
        {"8", "abc", "0"},
        {"8", "1234567", "120254"},
        // no notation: Unknown, EDACS SCT, anything else
        {"0", " 12 ", " 12 "},
        {"9", "abc-1", "abc-1"},
        {"", "5", "5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalise_id(QLatin1String(c.type), QLatin1String(c.in)), QLatin1String(c.out))
            << "type " << c.type << " id \"" << c.in << "\"";
    }
}

TEST(TrunkIdRules, CheckedCellsAreTrimmedAndNormalised) {
    // An ID the notation refuses stays as it is, trimmed: never "0", never
    // another ID.
    for (const auto& [type, id] : {std::pair{"1", "99999"}, {"4", "180210"}, {"2", "65537"},
                                   {"6", "20-167"}, {"7", "2048"}, {"7", "abc"}, {"8", "220254"},
                                   {"8", "12345"}, {"3", "765536"}})
        EXPECT_EQ(check_id_cell(QLatin1String(type), QStringLiteral(" %1 ").arg(QLatin1String(id))),
                  QLatin1String(id))
            << type << " " << id;
    // One the notation takes gets its form.
    EXPECT_EQ(check_id_cell(QStringLiteral("7"), QStringLiteral("1-1")), QStringLiteral("01-01"));
    EXPECT_EQ(check_id_cell(QStringLiteral("0"), QStringLiteral(" 12 ")), QStringLiteral("12"));
    EXPECT_EQ(check_id_cell(QStringLiteral("9"), QStringLiteral(" 12 ")), QStringLiteral("12"));
    EXPECT_EQ(check_id_cell(QStringLiteral("5"), QStringLiteral(" 12 ")), QStringLiteral("000012"));
    // Nothing but characters above 127: trimmed, not normalised.
    EXPECT_EQ(check_id_cell(QStringLiteral("5"), QStringLiteral(" \u00e9\u00e8 ")),
              QStringLiteral("\u00e9\u00e8"));
    // Such characters count as blanks for the normaliser.
    EXPECT_EQ(check_id_cell(QStringLiteral("5"), QStringLiteral("\u00e912")),
              QStringLiteral("000012"));
    EXPECT_EQ(check_id_cell(QStringLiteral("8"), QString()), QString());
}

TEST(TrunkIdRules, CharacterRules) {
    // Grid ID: "-" only where the notation has one.
    EXPECT_FALSE(accepts_id_char(QStringLiteral("1"), '-'));
    for (const char* t : {"2", "6", "7"}) {
        EXPECT_TRUE(accepts_id_char(QLatin1String(t), '-')) << t;
        EXPECT_TRUE(id_dash_allowed(QLatin1String(t))) << t;
    }
    for (const char* t : {"0", "3", "4", "5", "8", "9"})
        EXPECT_FALSE(id_dash_allowed(QLatin1String(t))) << t;
    // The notations have digits, "i" where they have individual calls, and
    // no "."; a type without notation takes what it always took.
    for (const char* t : {"0", "9", ""}) {
        for (char c : QByteArray(".0123456789Ii"))
            EXPECT_TRUE(accepts_id_char(QLatin1String(t), c)) << t << c;
    }
    for (const char* t : {"1", "2", "6"}) {
        for (char c : QByteArray("0123456789Ii")) EXPECT_TRUE(accepts_id_char(QLatin1String(t), c));
        EXPECT_FALSE(accepts_id_char(QLatin1String(t), '.')) << t;
    }
    EXPECT_FALSE(accepts_id_char(QStringLiteral("8"), 'i'));
    EXPECT_FALSE(accepts_id_char(QStringLiteral("8"), '.'));
    for (char c : QByteArray("/aAxX ,")) EXPECT_FALSE(accepts_id_char(QStringLiteral("2"), c)) << c;
    // ID box: control keys as well.
    const QString type0 = QStringLiteral("0");
    EXPECT_TRUE(accepts_id_box_key(type0, 8));
    EXPECT_TRUE(accepts_id_box_key(type0, 25));
    EXPECT_FALSE(accepts_id_box_key(type0, 26));
    EXPECT_FALSE(accepts_id_box_key(type0, 'J'));
    EXPECT_FALSE(accepts_id_box_key(type0, 'h'));
    EXPECT_TRUE(accepts_id_box_key(type0, 'I'));
    // Tags: no comma, no quote, no controls past 25 in the box.
    for (int code : {int(','), int('"'), 26, 31, 127, 200}) {
        EXPECT_FALSE(accepts_grid_tag_char(code)) << code;
        EXPECT_FALSE(accepts_tag_box_key(code)) << code;
        EXPECT_FALSE(accepts_list_tag_key(code)) << code;
    }
    EXPECT_TRUE(accepts_tag_box_key(8));
    EXPECT_TRUE(accepts_tag_box_key(13));
    EXPECT_FALSE(accepts_grid_tag_char(8));
    // Scan-list tag boxes: Tab and Enter are refused, Backspace passes.
    EXPECT_TRUE(accepts_list_tag_key(8));
    EXPECT_FALSE(accepts_list_tag_key(9));
    EXPECT_FALSE(accepts_list_tag_key(13));
    EXPECT_TRUE(accepts_list_tag_key(' '));
    EXPECT_TRUE(accepts_list_tag_key('~'));
}

// Each trunk type's ID at the notation's limit and one past it: the
// length, then what the notation takes. An entry it cannot take is refused
// with the allowed forms, never turned into "0" or another ID.
TEST(TrunkIdRules, EachNotationTakesItsIdsAndRefusesTheRest) {
    struct Limit {
        const char* type;
        int max_length;
    } limits[] = {{"1", 6}, {"3", 6}, {"4", 6}, {"5", 6}, {"2", 6},
                  {"6", 6}, {"7", 6}, {"8", 6}, {"0", 8}, {"9", 8}};
    for (const Limit& l : limits)
        EXPECT_EQ(id_notation(QLatin1String(l.type)).max_length, l.max_length) << l.type;

    struct Case {
        const char* type;
        const char* id;
        bool taken;
    } cases[] = {
        // Motorola Type 2: groups 0..65535, individual calls 7 or i and five
        // digits up to 65535.
        {"1", "65535", true}, {"1", "065535", true}, {"1", "65536", false},
        {"1", "765535", true}, {"1", "765536", false}, {"1", "700000", true},
        {"1", "71234", false}, {"1", "7", true}, {"1", "i65535", true},
        {"1", "i70000", false}, {"1", "i", false}, {"5", "123", true},
        {"4", "100000", false}, {"3", " 42 ", true},
        // Motorola Type 1: NNN-XX, decimal up to 65536, i and five digits.
        {"2", "100-12", true}, {"2", "1-1", true}, {"2", "1000-1", false},
        {"2", "100-123", false}, {"2", "-12", false}, {"2", "12-", false},
        {"2", "65536", true}, {"2", "65537", false}, {"2", "i65536", true},
        // 0 would go as the command that deletes the entry.
        {"2", "0", false}, {"2", "000", false},
        {"2", "i65537", false},
        // EDACS: AA-FFS (15, 15, 7), decimal 1..2047, i up to 16383.
        // Agency and fleet of one digit are completed as the notation
        // completes them ("1-1" is 01-01); dashes stand for a whole fleet or
        // subfleet, as the scanner shows them.
        {"6", "15-157", true}, {"6", "5-153", true}, {"6", "16-157", false},
        {"6", "15-167", false}, {"6", "15-158", false}, {"6", "1-1", true},
        {"6", "01-01", true}, {"6", "1-15", true}, {"6", "-153", true},
        {"6", "05----", true}, {"6", "05-15-", true}, {"6", "00----", false},
        {"6", "05--", false}, {"6", "1-", false}, {"6", "05-1-3", false},
        {"6", "012-34", false}, {"7", "2047", true}, {"7", "2048", false},
        {"7", "0", false}, {"7", "i16383", true}, {"7", "i16384", false},
        // LT: AHHUUU (area 0..1, home 01..20, user 000..254).
        {"8", "120254", true}, {"8", "5", true}, {"8", "220254", false},
        {"8", "121254", false}, {"8", "100254", false}, {"8", "120255", false},
        {"8", "12345", false}, {"8", "0", false},
        // Without a notation every ID is taken.
        {"0", "12345678", true}, {"9", "anything", true},
        // An empty ID is no ID, in every bank.
        {"1", "", true}, {"8", "  ", true},
    };
    for (const Case& c : cases) {
        const QString refusal = id_refusal(QLatin1String(c.type), QLatin1String(c.id));
        EXPECT_EQ(refusal.isEmpty(), c.taken) << c.type << " " << c.id;
        if (c.taken) continue;
        // The message names the entry and the allowed forms.
        EXPECT_TRUE(refusal.contains(blank_trimmed(QLatin1String(c.id)))) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(trunk_legend(QLatin1String(c.type))->format))
            << refusal.toStdString();
    }
}

TEST(TrunkIdRules, TagAlignment) {
    struct Case {
        const char* in;
        const char* left;
        const char* centre;
    } cases[] = {
        {"ABC", "ABC", "      ABC"},
        {"  AB  ", "AB", "       AB"},
        {" AB ", "AB", "       AB"},
        {"   FIRE   ", "FIRE", "      FIRE"},
        {"123456789012345", "123456789012345", "123456789012345"},
        {"12345678901234567", "1234567890123456", "1234567890123456"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
        {"   ", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(left_tag(QLatin1String(c.in)), QLatin1String(c.left)) << c.in;
        EXPECT_EQ(centre_tag(QLatin1String(c.in)), QLatin1String(c.centre)) << c.in;
        EXPECT_EQ(centre_tag(centre_tag(QLatin1String(c.in))), centre_tag(QLatin1String(c.in)));
    }
    // Three blanks and a 13-character name.
    EXPECT_EQ(left_tag(QStringLiteral("   THIRTEEN CHAR")), QStringLiteral("THIRTEEN CHAR"));
}

TEST(TrunkIdRules, ReplaceInTags) {
    struct Case {
        const char* tag;
        const char* find;
        const char* with;
        const char* out;
    } cases[] = {
        {"POLICE 1", "POL", "SHERIFF", "SHERIFFICE 1"},
        {"POLICE", "pol", "X", "POLICE"},
        {"FIRE FIRE", "FIRE", "EMS", "EMS FIRE"},
        {"EMS FIRE", "FIRE", "EMS", "EMS EMS"},
        {"POLICE", "POL", "", "ICE"},
        {"FIRE", "", "NEW ", "NEW FIRE"},
        {"", "", "NEW", ""},
        {"FIRE DEPT", "DEPT", "DEPARTMENT NORTH", "FIRE DEPARTMENT "},
        {"A TAG LONGER THAN 16", "XYZ", "Q", "A TAG LONGER THAN 16"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            replace_in_tag(QLatin1String(c.tag), QLatin1String(c.find), QLatin1String(c.with)),
            QLatin1String(c.out))
            << c.tag;
    }
}

TEST(TrunkIdRules, CommittedTextLosesQuotesAndControls) {
    EXPECT_EQ(clean_committed_text(QStringLiteral("AB\"CD")), QStringLiteral("AB CD"));
    EXPECT_EQ(clean_committed_text(QStringLiteral("A\tB\r\nC\x7f")), QStringLiteral("ABC"));
    EXPECT_EQ(clean_committed_text(QStringLiteral("Caf\u00e9")), QStringLiteral("Caf\u00e9"));
}

// What a paste or a Replace may bring into a cell is what typing could
// bring: a tag of at most 16 characters without a comma, a quote or a
// character beyond plain ASCII; an ID of the notation's characters and
// length; a mark "On", "Off", a blank or nothing.
TEST(TrunkIdRules, PastedTextTakesWhatTypingTakes) {
    EXPECT_TRUE(tag_takes(QStringLiteral("FIRE DISPATCH NO")));
    EXPECT_TRUE(tag_takes(QString()));
    EXPECT_FALSE(tag_takes(QStringLiteral("FIRE DISPATCH NOR")));
    for (const char* tag : {"A,B", "SAY \"HI\"", "Caf\u00e9", "Q\U0001F600z", "A\tB"})
        EXPECT_FALSE(tag_takes(QString::fromUtf8(tag))) << tag;
    EXPECT_EQ(refused_tag_chars(QString::fromUtf8("Q\"uote,\U0001F600z,\u00e9")),
              QString::fromUtf8("\",\U0001F600\u00e9"));
    EXPECT_TRUE(id_cell_takes(QStringLiteral("1"), QStringLiteral(" 99999 ")));
    EXPECT_FALSE(id_cell_takes(QStringLiteral("1"), QStringLiteral("1234567")));
    EXPECT_FALSE(id_cell_takes(QStringLiteral("1"), QStringLiteral("12-4")));
    EXPECT_TRUE(id_cell_takes(QStringLiteral("6"), QStringLiteral("12-4")));
    EXPECT_FALSE(id_cell_takes(QStringLiteral("8"), QStringLiteral("i5")));
    EXPECT_TRUE(id_cell_takes(QStringLiteral("0"), QStringLiteral("1.23i456")));
    for (const char* mark : {"On", "Off", " ", ""}) EXPECT_TRUE(mark_cell_takes(QLatin1String(mark)));
    for (const char* mark : {"1", "Yes", "on"}) EXPECT_FALSE(mark_cell_takes(QLatin1String(mark)));

    // Each cell a paste would refuse is named by its row, column and text;
    // the scan-list tag column and what falls outside the grid are not.
    const QString clip = QString::fromUtf8("12\tQ\"uote,\U0001F600z\tOn\r\n"
                                           "13\tA TAG OF SEVENTEEN\tYes\tx\r\n"
                                           "1.5\tOK\r\n");
    const PastePlan plan = plan_paste(clip, 99, 1);
    EXPECT_EQ(refused_paste_cells(QStringLiteral("1"), clip, 99, 1, plan),
              QStringList({QString::fromUtf8("10-9 Tag: \"Q\"uote,\U0001F600z\""),
                           QStringLiteral("10-10 Tag: \"A TAG OF SEVENTEEN\""),
                           QStringLiteral("10-10 Record: \"Yes\"")}));
    EXPECT_EQ(refused_paste_cells(QStringLiteral("1"), QStringLiteral("12\tPOLICE"), 1, 1,
                                  plan_paste(QStringLiteral("12\tPOLICE"), 1, 1)),
              QStringList());
}

TEST(TrunkIdRules, SlotLayout) {
    EXPECT_EQ(table_slot_of_row(10), 0);
    EXPECT_EQ(table_slot_of_row(1), 1);
    EXPECT_EQ(table_slot_of_row(9), 9);
    EXPECT_EQ(table_slot_of_row(11), 11);
    EXPECT_EQ(table_slot_of_row(20), 10);
    EXPECT_EQ(table_slot_of_row(100), 90);
    EXPECT_EQ(row_label(14), QStringLiteral("2-4"));
    EXPECT_EQ(row_label(24), QStringLiteral("3-4"));
    EXPECT_EQ(row_label(30), QStringLiteral("3-10"));
    EXPECT_EQ(row_label(100), QStringLiteral("10-10"));
}

TEST(TrunkIdRules, PastePlans) {
    struct Case {
        const char* clip;
        int row, col;
        int end_row, end_col;
        const char* text;
    } cases[] = {
        {"100\tPOLICE\r\n200\tFIRE", 3, 1, 4, 2, "100\tPOLICE\r200\tFIRE"},
        {"a\r\nb\r\n", 99, 1, 100, 1, "a\rb\r"},
        {"a\r\nb\r\nc", 99, 1, 100, 1, "a\rb\rc"},
        {"a\tb\tc", 5, 4, 5, 4, "a\tb\tc"},
        {"a\tb", 5, 4, 5, 5, "a\tb"},
        // Lines ending in LF alone are lines too.
        {"a\tb\nc\td\n", 1, 1, 2, 2, "a\tb\rc\td\r"},
        {"", 7, 2, 7, 2, ""},
        {"x\u00e9y\x7fz", 1, 2, 1, 2, "xyz"},
        // Five tabs over two lines: 2.5 per line, rounded to 2.
        {"a\tb\tc\r\nd\te\tf\tg", 1, 1, 2, 3, "a\tb\tc\rd\te\tf\tg"},
    };
    for (const auto& c : cases) {
        const PastePlan p = plan_paste(QString::fromUtf8(c.clip), c.row, c.col);
        EXPECT_EQ(p.end_row, c.end_row) << c.clip;
        EXPECT_EQ(p.end_col, c.end_col) << c.clip;
        EXPECT_EQ(p.text, QString::fromUtf8(c.text)) << c.clip;
    }
    EXPECT_EQ(clipboard_text(QStringLiteral("100\tPOLICE\r200\tFIRE")),
              QStringLiteral("100\tPOLICE\r\n200\tFIRE"));
    EXPECT_EQ(clipboard_text(QString()), QString());
}

std::vector<IdLine> lines_of(std::initializer_list<std::pair<const char*, const char*>> rows) {
    std::vector<IdLine> out;
    for (const auto& [id, tag] : rows)
        out.push_back(
            {QLatin1String(id), QLatin1String(tag), QStringLiteral(" "), QStringLiteral(" ")});
    return out;
}

QStringList column(const std::vector<IdLine>& lines, int c) {
    QStringList out;
    for (const IdLine& l : lines) out << l[c];
    return out;
}

TEST(TrunkIdRules, SortsKeepWholeLinesAndAreStable) {
    const auto base = lines_of({{"300", "b"},
                                {"", "lost"},
                                {"100", ""},
                                {"0", "Z"},
                                {"200", "a"},
                                {"", ""},
                                {"100", "12"},
                                {"7", "2"}});
    auto lines = base;
    sort_id_lines(lines, IdSort::IdAscending);
    EXPECT_EQ(column(lines, 0), QStringList({"0", "7", "100", "100", "200", "300", "", ""}));
    EXPECT_EQ(column(lines, 1), QStringList({"Z", "2", "", "12", "a", "b", "lost", ""}));

    lines = base;
    sort_id_lines(lines, IdSort::IdDescending);
    EXPECT_EQ(column(lines, 0), QStringList({"300", "200", "100", "100", "7", "0", "", ""}));

    lines = base;
    sort_id_lines(lines, IdSort::TagAscending);
    // ID but no tag first, numbers before text, then the lines without ID.
    EXPECT_EQ(column(lines, 1), QStringList({"", "2", "12", "a", "b", "Z", "", "lost"}));
    EXPECT_EQ(column(lines, 0), QStringList({"100", "7", "100", "200", "300", "0", "", ""}));

    lines = base;
    sort_id_lines(lines, IdSort::TagDescending);
    EXPECT_EQ(column(lines, 1), QStringList({"Z", "lost", "b", "a", "12", "2", "", ""}));
    EXPECT_EQ(column(lines, 0), QStringList({"0", "", "300", "200", "100", "7", "100", ""}));

    // Marks travel with their lines.
    lines = lines_of({{"2", "x"}, {"1", "y"}});
    lines[0][3] = QStringLiteral("On");
    sort_id_lines(lines, IdSort::IdAscending);
    EXPECT_EQ(lines[1][3], QStringLiteral("On"));
}

}  // namespace
}  // namespace kyv
