/*
 * Tests for the memory helpers, each run on the `test::AppTest` fixture with its fake clock
 * `clock_`, its recording `ui_` and a shared `state()`. Waits are checked against the fake clock,
 * and string helpers against tables of inputs and outputs. Table helpers are checked through
 * `State` fields they read or write, and progress through `hooks()` callbacks swapped in for the
 * main window.
 */
#include "memory/helpers.h"

#include "memory/hooks.h"
#include "memory/taglist.h"
#include "support/fixture.h"

namespace kyv {
namespace {

using Helpers = test::AppTest;

// Negative asks wait nothing and asks above 5 stop at 5; the 1e-9 tolerance holds because the fake
// clock moves by exactly what is waited.
TEST_F(Helpers, WaitSecondsIsCappedAtFiveSeconds) {
    struct Case {
        double asked, waited;
    } cases[] = {{0, 0}, {-1, 0}, {0.2, 0.2}, {5, 5}, {12, 5}};
    for (const auto& c : cases) {
        const double t0 = clock_.now();
        wait_seconds(c.asked);
        EXPECT_NEAR(clock_.now() - t0, c.waited, 1e-9) << c.asked;
    }
}

// A half-second wait must call the event pump at least four times.
TEST_F(Helpers, WaitSecondsLetsEventsRun) {
    int pumps = 0;
    clock_.on_events = [&] { ++pumps; };
    wait_seconds(0.5);
    EXPECT_GE(pumps, 4);
}

// Output has p-1 integer digits and w-p+1 decimals: w=8, p=5 gives "0146.5200", nine characters.
// The result is also written back into `text`, except when the integer part overflows and the
// value is cut, as in "12345.6789".
TEST_F(Helpers, PadFreq) {
    struct Case {
        const char* in;
        int w, p;
        const char* out;
        const char* left_in_place;
    } cases[] = {
        {"146.52", 8, 5, "0146.5200", "0146.5200"},
        {"1300", 8, 5, "1300.0000", "1300.0000"},
        {"", 8, 5, "0000.0000", "0000.0000"},
        {" 25", 8, 5, "0025.0000", "0025.0000"},
        {"12345.6789", 8, 5, "12345.678", "12345.6789"},
        {"25", 6, 4, "025.000", "025.000"},
        {"146.5", 9, 5, "0146.50000", "0146.50000"},
        {"0", 8, 5, "0000.0000", "0000.0000"},
        {" 146.52", 8, 5, "0146.5200", "0146.5200"},
    };
    // Leading blanks are dropped and an empty input becomes all zeros.
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.in);
        EXPECT_EQ(pad_freq(text, c.w, c.p).toStdString(), c.out) << '"' << c.in << '"';
        EXPECT_EQ(text.toStdString(), c.left_in_place) << '"' << c.in << '"';
    }
}

// Leading zeros and blanks go, decimals are padded to at least 4 and never cut, and `text` is
// changed to the same result.
TEST_F(Helpers, PadDecimals) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"0146.52", "146.5200"}, {"146.123456", "146.123456"}, {"155", "155.0000"},
                 {" 0.5", "0.5000"}};
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.in);
        EXPECT_EQ(pad_decimals(text, 4).toStdString(), c.out);
        EXPECT_EQ(text.toStdString(), c.out);
    }
}

// Only upper-case digits count; a digit parser takes exactly one character and a byte parser
// exactly two.
TEST_F(Helpers, HexParsers) {
    EXPECT_EQ(hexdigit_value(QStringLiteral("A")), 10);
    EXPECT_EQ(hexdigit_value(QStringLiteral("9")), 9);
    EXPECT_FALSE(hexdigit_value(QStringLiteral("a")));
    EXPECT_FALSE(hexdigit_value(QStringLiteral("AB")));
    EXPECT_EQ(hexbyte_value(QStringLiteral("0F")), 15);
    EXPECT_EQ(hexbyte_value(QStringLiteral("FF")), 255);
    EXPECT_EQ(hexbyte_value(QStringLiteral("A0")), 160);
    EXPECT_FALSE(hexbyte_value(QStringLiteral("0f")));
    // The neighbours of the digit ranges are no digits, on either side.
    for (const char16_t c : {u'/', u':', u'@', u'G', u'`', u'a', u'\u00c1', u'\u0130'}) {
        EXPECT_FALSE(hexbyte_value(QString(QChar(c)) + u'0')) << int(c);
        EXPECT_FALSE(hexbyte_value(QStringLiteral("0") + QChar(c))) << int(c);
    }
    EXPECT_EQ(hexbyte_value(QStringLiteral("9A")), 154);
    // A view cut out of a longer string parses like a string of its own.
    EXPECT_EQ(hexbyte_value(QStringView(u"x7Cx").mid(1, 2)), 124);
    // The message is expected before the call, since a one-character byte raises it before
    // returning nothing.
    ui_.expect_message(QStringLiteral("hexsmeter problemF"));
    EXPECT_FALSE(hexbyte_value(QStringLiteral("F")));
}

// Banks outside 0..10 give no value. Only slots 1..100 count, and only with a positive number as
// the frequency, so "Empty", "-5", slot 0 and slot 101 all leave the result at 0.
TEST_F(Helpers, BankHasData) {
    State& s = state();
    EXPECT_FALSE(bank_has_data(11).has_value());
    EXPECT_FALSE(bank_has_data(-1).has_value());
    EXPECT_EQ(bank_has_data(3), 0);
    s.memdata[3][0][1] = QStringLiteral("146.52");  // slot 0 never counts
    s.memdata[3][101][1] = QStringLiteral("146.52");
    s.memdata[3][5][1] = QStringLiteral("Empty");
    s.memdata[3][6][1] = QStringLiteral("-5");
    EXPECT_EQ(bank_has_data(3), 0);
    s.memdata[3][100][1] = QStringLiteral("0146.5200");
    EXPECT_EQ(bank_has_data(3), 1);
}

// Slots 0..100 of the current bank are reset, but slots above 100 and other banks stay. Only
// columns 0..4 of every search range row are emptied.
TEST_F(Helpers, ClearBankWipesTheCurrentBankAndTheSearchRanges) {
    State& s = state();
    for (int slot = 0; slot <= 111; ++slot) {
        s.memdata[4][slot].fill(QStringLiteral("x"));
        s.memcomment[4][slot] = QStringLiteral("c");
    }
    s.memdata[5][1][1] = QStringLiteral("146.52");
    for (auto& row : s.sd_table) {
        for (auto& f : row) f = QStringLiteral("9");
    }
    s.current_bank = 4;
    clear_bank();
    for (int slot = 0; slot <= 100; ++slot) {
        EXPECT_EQ(s.memdata[4][slot][0], QStringLiteral(" "));
        EXPECT_EQ(s.memdata[4][slot][1], QStringLiteral("Empty"));
        for (int f = fld::kTag; f < kFieldCount; ++f)
            EXPECT_EQ(s.memdata[4][slot][f], QStringLiteral(" "));
        EXPECT_EQ(s.memcomment[4][slot], QStringLiteral(" "));
    }
    EXPECT_EQ(s.memdata[4][101][1], QStringLiteral("x"));  // slots 101.. untouched
    EXPECT_EQ(s.memdata[5][1][1], QStringLiteral("146.52"));
    for (const auto& row : s.sd_table) {
        for (int f = 0; f <= 4; ++f) EXPECT_TRUE(row[f].isEmpty());
        for (int f = 5; f <= 9; ++f) EXPECT_EQ(row[f], QStringLiteral("9"));
    }

    // The band plan bank is never cleared.
    s.memdata[12][1][1] = QStringLiteral("25");
    // With bank 12 current, `clear_bank` changes neither its channels nor the search ranges.
    s.sd_table[0][0] = QStringLiteral("1");
    s.current_bank = 12;
    clear_bank();
    EXPECT_EQ(s.memdata[12][1][1], QStringLiteral("25"));
    EXPECT_EQ(s.sd_table[0][0], QStringLiteral("1"));
}

// Values are clamped to 0..100 before they reach the hook.
TEST_F(Helpers, ProgressIsClampedAndGoesToTheMainWindow) {
    std::vector<int> shown;
    int hidden = 0;
    hooks().show_progress = [&](int p) { shown.push_back(p); };
    hooks().hide_progress = [&] { ++hidden; };
    show_progress(150);
    show_progress(-5);
    show_progress(42);
    hide_progress();
    EXPECT_EQ(shown, (std::vector<int>{100, 0, 42}));
    EXPECT_EQ(hidden, 1);
}

// With `easy_tags` set, tags are trimmed, blank ones are skipped and duplicates are dropped
// case-sensitively. The shared list is 1-based, and `bank_tag_count` counts per bank.
TEST_F(Helpers, AddTagList) {
    State& s = state();
    s.cfg.easy_tags = 1;
    for (const char* t : {"ABC", " ABC", "abc", "", " "}) {
        QString tag = QString::fromLatin1(t);
        add_tag_list(tag, 2);
    }
    EXPECT_EQ(s.tag_count, 2);
    EXPECT_EQ(s.tag_list[1], QStringLiteral("ABC"));
    EXPECT_EQ(s.tag_list[2], QStringLiteral("abc"));
    EXPECT_EQ(s.bank_tag_count[2], 2);
    QString dummy = QStringLiteral("DUMMY");
    add_tag_list(dummy, 10);  // the Dummy bank adds to the shared list only
    EXPECT_EQ(s.tag_count, 3);
    for (auto c : s.bank_tag_count) EXPECT_LE(c, 2);

    // A full list has its last entry replaced.
    s.tag_count = 1001;
    // At count 1001 the new tag overwrites entry 1001 and the count stays.
    QString extra = QStringLiteral("NEW");
    add_tag_list(extra, 10);
    EXPECT_EQ(s.tag_count, 1001);
    EXPECT_EQ(s.tag_list[1001], QStringLiteral("NEW"));

    // Without `easy_tags` nothing is added.
    s.cfg.easy_tags = 0;
    QString ignored = QStringLiteral("IGNORED");
    add_tag_list(ignored, 1);
    EXPECT_EQ(s.bank_tag_count[1], 0);
}

}  // namespace
}  // namespace kyv
