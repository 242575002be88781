#include "memory/cellcodes.h"

#include "memory/bandplans.h"
#include "memory/tables.h"
#include "support/fixture.h"

namespace kyv {
namespace {

class CellCodes : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        fill_ctcss();
        fill_dcs();
    }
    // Channel 5 of bank 2 is the channel under test.
    void set(int field, const QString& text) { state().memdata[2][5][field] = text; }
    QString get(int field) const { return state().memdata[2][5][field]; }
    void use_channel() { set(fld::kFreq, QStringLiteral("0155.1250")); }
};

TEST_F(CellCodes, FamilyColumnMap) {
    const int fam0[] = {0, 1, 2, 3, 5, 7, 8, 9, 10, 11, 12};
    const int fam1[] = {0, 1, 2, 3, 5, 4, 7, 8, 9, 10, 11, 12};
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(column_field_of(Family::BC250D, c), fam0[c]) << c;
    for (int c = 1; c <= 11; ++c) EXPECT_EQ(column_field_of(Family::BC785D, c), fam1[c]) << c;
    EXPECT_FALSE(column_field_of(Family::BC250D, 11));
    EXPECT_FALSE(column_field_of(Family::BC785D, 12));
    EXPECT_FALSE(column_field_of(Family::BC250D, 0));
    for (int c = 1; c <= 11; ++c) EXPECT_EQ(column_of_field(Family::BC785D, fam1[c]), c) << c;
    EXPECT_EQ(column_of_field(Family::BC250D, fld::kRecord785), 0);
    EXPECT_EQ(column_of_field(Family::BC250D, fld::kRecord), 0);
    EXPECT_EQ(column_count(Family::BC250D), 10);
    EXPECT_EQ(column_count(Family::BC785D), 11);
}

// Every code shows as its text and a commit of that text gives the code back,
// in either family; a code the model does not take is shown all the same,
// marked as not available.
TEST_F(CellCodes, DisplayAndCommitRoundTrips) {
    struct Case {
        int field;
        int bc785d;
        int x96;
        const char* code;
        const char* shown;
        const char* committed;  // the code stored after committing the shown text
        bool marked = false;    // not available on the model
    } cases[] = {
        {fld::kTrunk, 0, 0, "0", "Off", "0"},
        {fld::kTrunk, 1, 0, "1", "On", "1"},
        {fld::kRecord785, 1, 0, "1", "On", "1"},
        {fld::kBeep, 0, 0, "1", "On", "1"},
        {fld::kLockout, 0, 0, "0", "Off", "0"},
        {fld::kAtten, 1, 1, "1", "On", "1"},
        {fld::kMode, 0, 0, "0", "FM", "0"},
        {fld::kMode, 0, 0, "1", "WFM", "1"},
        {fld::kMode, 0, 0, "2", "AM", "2"},
        {fld::kMode, 0, 0, "3", "NFM", "3"},
        {fld::kStep, 0, 1, "0", "5.0", "0"},
        {fld::kStep, 0, 1, "1", "7.5", "1"},
        {fld::kStep, 0, 1, "6", "100.0", "6"},
        {fld::kStep, 0, 1, "7", "Auto", "7"},
        {fld::kStep, 0, 1, "8", "6.25", "8"},
        {fld::kStep, 0, 0, "8", "6.25", "8", true},  // 6.25 kHz only on the x96 models
        {fld::kStep, 0, 0, "9", "20.0", "9", true},  // 20 kHz only on the UBC3300
        {fld::kStep, 1, 1, "9", "20.0", "9", true},
        {fld::kDelay, 1, 0, "0", "None", "0"},
        {fld::kDelay, 1, 0, "1", "1", "1"},
        {fld::kDelay, 1, 0, "3", "4", "3"},
        {fld::kDelay, 1, 0, "4", "Inf.", "4"},
        {fld::kDelay, 1, 0, "5", "-2", "5"},
        {fld::kDelay, 1, 0, "7", "-10", "7"},
        {fld::kDelay, 0, 0, "0", "None", "0"},
        {fld::kDelay, 0, 0, "2", "2", "2"},        // the other family: on or off
        {fld::kDelay, 0, 0, "3", "4", "3", true},  // a delay of the BC785D family
        {fld::kDelay, 0, 1, "7", "-10", "7", true},
        {fld::kPlDpl, 0, 0, "0", "None", "None"},  // left for the table check
        {fld::kPlDpl, 0, 0, "1", "67.0", "1"},
        {fld::kPlDpl, 0, 0, "38", "250.3", "38"},
        {fld::kPlDpl, 0, 0, "39", "023", "39"},
        {fld::kPlDpl, 0, 0, "142", "754", "142"},
        {fld::kPlDpl, 0, 0, "150", "-67.0", "150"},
        {fld::kPlDpl, 0, 0, "187", "-250.3", "187"},
        {fld::kPlDpl, 0, 0, "188", "-023", "188"},
        {fld::kPlDpl, 0, 0, "291", "-754", "291"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("field %1 code %2 bc785d %3 x96 %4")
                         .arg(c.field)
                         .arg(c.code)
                         .arg(c.bc785d)
                         .arg(c.x96)
                         .toStdString());
        state().model = ScannerModel::from_flags(c.bc785d, c.x96, 0);
        use_channel();
        set(c.field, QString::fromLatin1(c.code));
        const QString shown = display_text(c.field, 2, 5);
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        EXPECT_EQ(not_available(c.field, 2, 5, state().model), c.marked);
        set(c.field, shown);
        commit_channel(2, 5);
        EXPECT_EQ(get(c.field), QString::fromLatin1(c.committed));
    }
}

// Every data field of the channel-field table is shown, up to the last: a
// code as its text, the other fields as `value_text` gives them; a code
// is marked where the model shown does not take it, on every model.
TEST_F(CellCodes, EveryFieldOfTheTableIsShownAndMarkedByItsRow) {
    for (int m = 0; m < ScannerModel::kCount; ++m) {
        const ScannerModel model = ScannerModel::from_code(m);
        state().model = model;
        for (int f = fld::kFreq; f < kFieldCount; ++f) {
            const ChannelField& row = channel_field(f);
            SCOPED_TRACE(std::string(model.name().toStdString()) + " field " + std::to_string(f));
            use_channel();
            if (row.codes.empty()) {
                set(f, f == fld::kFreq ? QStringLiteral("0155.1250") : QStringLiteral("A 1"));
                EXPECT_EQ(display_text(f, 2, 5), value_text(f, get(f)));
                EXPECT_FALSE(display_text(f, 2, 5).isEmpty());
                EXPECT_FALSE(not_available(f, 2, 5, model));
                continue;
            }
            for (const CodeText& c : row.codes) {
                set(f, QLatin1String(c.code));
                EXPECT_EQ(display_text(f, 2, 5), QLatin1String(c.text)) << c.code;
                EXPECT_EQ(not_available(f, 2, 5, model), !model.takes(f, QLatin1String(c.code)))
                    << c.code;
            }
        }
    }
}

TEST_F(CellCodes, CommitTakesTheOtherAcceptedTexts) {
    struct Case {
        int field;
        int bc785d;
        const char* text;
        const char* stored;
    } cases[] = {
        {fld::kTrunk, 0, "", "0"},  // an empty trunk cell is off
        {fld::kBeep, 0, "", ""},    // other flags keep an empty text
        {fld::kDelay, 0, "On", "2"},
        {fld::kDelay, 0, "Off", "0"},
        {fld::kDelay, 0, "4", "3"},  // the BC785D family's text, whatever the family
        {fld::kDelay, 0, "2", "2"},
        {fld::kDelay, 1, "On", "On"},  // not a delay text of this family
        {fld::kDelay, 1, "Off", "Off"},
        {fld::kPlDpl, 0, "", "0"},
        {fld::kPlDpl, 0, "77.7", "77.7"},  // no such tone: kept
        {fld::kMode, 0, "fm", "fm"},       // matching is case-sensitive
        {fld::kRecord, 0, "On", "1"},      // the record flag without a column too
        {fld::kRecord785, 0, "1", "1"},    // a stored code stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        state().model = ScannerModel::from_flags(c.bc785d, 0, 0);
        use_channel();
        set(c.field, QString::fromLatin1(c.text));
        commit_channel(2, 5);
        EXPECT_EQ(get(c.field), QString::fromLatin1(c.stored));
    }
}

TEST_F(CellCodes, PlDplCodesWithLAndUnusedValues) {
    use_channel();
    set(fld::kPlDpl, QStringLiteral("23L"));
    EXPECT_EQ(display_text(fld::kPlDpl, 2, 5), QStringLiteral("-") + state().ctcss_table[23]);
    EXPECT_EQ(get(fld::kPlDpl), QStringLiteral("172"));
    set(fld::kPlDpl, QStringLiteral("45L"));
    EXPECT_EQ(display_text(fld::kPlDpl, 2, 5), QStringLiteral("-") + state().dcs_table[45 - 39]);
    EXPECT_EQ(get(fld::kPlDpl), QStringLiteral("194"));
    for (const char* unused : {"143", "149", "292", "-3"}) {
        set(fld::kPlDpl, QString::fromLatin1(unused));
        EXPECT_EQ(display_text(fld::kPlDpl, 2, 5), QString()) << unused;
    }
}

TEST_F(CellCodes, CodesThatAreNotInATableShowNothing) {
    use_channel();
    set(fld::kTrunk, QStringLiteral("01"));
    set(fld::kMode, QStringLiteral("4"));
    set(fld::kStep, QStringLiteral(" 3"));
    set(fld::kDelay, QStringLiteral("8"));
    for (int f : {fld::kTrunk, fld::kMode, fld::kStep, fld::kDelay})
        EXPECT_EQ(display_text(f, 2, 5), QString()) << f;
}

// The commit keeps a frequency as typed (the table check gives it the
// table's form, its limits and four decimals, and names what that changes);
// the grid shows it in the form `zero` asks for.
TEST_F(CellCodes, FrequencyForms) {
    struct Case {
        int zero;
        const char* text;
        const char* committed;
        const char* shown;
    } cases[] = {
        {0, "155.1", "155.1", "0155.1000"},         {1, "155.1", "155.1", "155.1000"},
        {0, "1500", "1500", "1500.0000"},           {0, "1300.9", "1300.9", "1300.9000"},
        {1, "0155.1250", "0155.1250", "155.1250"},  {0, "155.125", "155.125", "0155.1250"},
        {0, "146.52345", "146.52345", "0146.5234"}, {0, "", "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cfg().zero = static_cast<i16>(c.zero);
        set(fld::kFreq, QString::fromLatin1(c.text));
        commit_channel(2, 5);
        EXPECT_EQ(get(fld::kFreq), QString::fromLatin1(c.committed));
        EXPECT_EQ(display_text(fld::kFreq, 2, 5), QString::fromLatin1(c.shown));
    }
}

// An empty channel takes the codes of the texts its cells show (a blank
// cell stays blank, a text of no list stays for the check to name), and
// shows nothing.
TEST_F(CellCodes, AnEmptyChannelTakesTheCodesOfItsTextsAndShowsNothing) {
    set(fld::kFreq, QString());
    set(fld::kTrunk, QStringLiteral("Off"));
    set(fld::kMode, QStringLiteral("NFM"));
    set(fld::kDelay, QStringLiteral("4"));
    set(fld::kStep, QStringLiteral(" "));
    set(fld::kBeep, QStringLiteral("KEPT"));
    state().memcomment[2][5] = QString(50, u'c');
    commit_channel(2, 5);
    EXPECT_EQ(get(fld::kFreq), QStringLiteral("0"));
    EXPECT_EQ(get(fld::kTrunk), QStringLiteral("0"));
    EXPECT_EQ(get(fld::kMode), QStringLiteral("3"));
    EXPECT_EQ(get(fld::kDelay), QStringLiteral("3"));
    EXPECT_EQ(get(fld::kStep), QStringLiteral(" "));
    EXPECT_EQ(get(fld::kBeep), QStringLiteral("KEPT"));
    EXPECT_EQ(state().memcomment[2][5].size(), 50);

    set(fld::kTag, QStringLiteral("POLICE"));
    for (const char* empty : {"Empty", "0", "0000.0000", " ", ""}) {
        set(fld::kFreq, QString::fromLatin1(empty));
        for (int code = fld::kFreq; code <= fld::kComment; ++code)
            EXPECT_EQ(display_text(code, 2, 5), QString()) << empty;
    }
}

// The commit leaves a comment as it is: the table check cuts it, in every
// bank alike, and names the cut.
TEST_F(CellCodes, TheCommitLeavesTheCommentToTheCheck) {
    use_channel();
    state().memcomment[2][5] = QString(50, u'c');
    commit_channel(2, 5);
    EXPECT_EQ(state().memcomment[2][5], QString(50, u'c'));
    EXPECT_EQ(display_text(fld::kComment, 2, 5), QString(50, u'c'));
}

TEST_F(CellCodes, EmptyStatusText) {
    struct Case {
        std::vector<int> used;
        const char* text;
    } cases[] = {
        {{}, "--------------------- "},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "1-2-3-4-5-6-7-8-9-10-D"},
        {{0, 2, 10}, "1---3----------------D"},
        {{9}, "------------------10- "},
        {{8}, "----------------9---- "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        reset_state();
        for (int b : c.used) state().memdata[b][100][fld::kFreq] = QStringLiteral("146.52");
        state().memdata[5][0][fld::kFreq] = QStringLiteral("146.52");  // slot 0 never counts
        EXPECT_EQ(empty_status_text(), QString::fromLatin1(c.text));
    }
}

}  // namespace
}  // namespace kyv

namespace kyv {
namespace {

// A tag holds the characters 32..126 but the double quote: what every tag
// box takes and the scanner shows. The code page's other characters (its
// letters and signs, the bytes it leaves undefined), control characters and
// characters it has no byte for are none of them; `storable_text` puts a
// blank in their place, `visible_text` shows the invisible ones by code.
TEST(StorableChars, ATagHoldsWhatTheScannerShows) {
    for (const char16_t c : {u'A', u' ', u'\'', u',', u'~', u'!'})
        EXPECT_TRUE(storable_char(QChar(c))) << int(c);
    for (const char16_t c : {u'"', u'\t', u'\r', u'\x1f', u'\x7f', u'\u0080', u'\u0081', u'\u009f',
                             u'\u00a0', u'\u00e9', u'\u00ff', u'\u20ac', u'\u0178', u'\u03a9'})
        EXPECT_FALSE(storable_char(QChar(c))) << int(c);
    EXPECT_EQ(unstorable_chars(QStringLiteral("Tow\u03a9\u00e9r \"X\" \u03a9")),
              QStringLiteral("\u03a9\u00e9\""));
    EXPECT_EQ(unstorable_chars(QStringLiteral("Cafe, north")), QString());
    EXPECT_EQ(storable_text(QStringLiteral("A\u0081B\u20acC\u0178D\"E\u0001")),
              QStringLiteral("A B C D E "));
    EXPECT_EQ(storable_text(QStringLiteral("Cafe, north")), QStringLiteral("Cafe, north"));
    EXPECT_EQ(visible_text(QStringLiteral("A\u0081B\u20ac\tC\u007f")),
              QStringLiteral("A<81>B\u20ac<09>C<7F>"));
}

// A pasted text a cell can take: a plain number for the frequency, storable
// characters for the tag, an entry of the column's list for a coded field
// (read as the family shows it), or nothing at all.
TEST_F(CellCodes, WhatAPastedCellTakes) {
    struct Case {
        int field;
        const char* text;
        Family family;
        bool taken;
    } cases[] = {
        {fld::kFreq, "146.52", Family::BC250D, true},
        {fld::kFreq, " 0146.5200", Family::BC250D, true},
        {fld::kFreq, "146.52 MHz", Family::BC250D, false},
        {fld::kFreq, "146.5.2", Family::BC250D, false},
        {fld::kFreq, "-146", Family::BC250D, false},
        {fld::kFreq, "", Family::BC250D, true},
        {fld::kTag, "Repeater, north", Family::BC250D, true},
        {fld::kTag, "R\"X", Family::BC250D, false},
        {fld::kTrunk, "On", Family::BC250D, true},
        {fld::kTrunk, "29213629", Family::BC250D, false},
        {fld::kRecord785, "Off", Family::BC785D, true},
        {fld::kRecord785, "yes", Family::BC785D, false},
        {fld::kDelay, "Inf.", Family::BC785D, true},
        {fld::kDelay, "On", Family::BC250D, true},
        {fld::kDelay, "On", Family::BC785D, false},
        {fld::kDelay, "3", Family::BC785D, false},
        {fld::kMode, "NFM", Family::BC250D, true},
        {fld::kMode, "USB", Family::BC250D, false},
        {fld::kStep, "6.25", Family::BC250D, true},
        {fld::kStep, "6.2", Family::BC250D, false},
        {fld::kPlDpl, "None", Family::BC250D, true},
        {fld::kPlDpl, "100.0", Family::BC250D, true},
        {fld::kPlDpl, "-023", Family::BC785D, true},
        {fld::kPlDpl, "29213629", Family::BC785D, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cell_takes_text(c.field, QString::fromUtf8(c.text), c.family), c.taken)
            << c.field << " \"" << c.text << "\"";
}

// A text a fill writes into a cell of another column than the cursor's: what
// the cell takes of it, a delay as the text of its code; nothing where the
// column has no such entry, whatever the number of the text.
TEST_F(CellCodes, WhatAFilledCellTakes) {
    fill_ctcss();
    struct Case {
        int field;
        const char* text;
        Family family;
        const char* taken;  // nullptr: refused
    } cases[] = {
        {fld::kFreq, "1.3965", Family::BC250D, "1.3965"},
        {fld::kFreq, "abc", Family::BC250D, nullptr},
        {fld::kTag, "1.3965", Family::BC250D, "1.3965"},
        {fld::kDelay, "On", Family::BC250D, "2"},
        {fld::kDelay, "Off", Family::BC250D, "None"},
        {fld::kDelay, "2", Family::BC785D, "2"},
        {fld::kDelay, "", Family::BC785D, ""},
        {fld::kTrunk, "On", Family::BC785D, "On"},
        {fld::kMode, "AM", Family::BC785D, "AM"},
        {fld::kStep, "12.5", Family::BC250D, "12.5"},
        {fld::kPlDpl, "67.0", Family::BC250D, "67.0"},
    };
    for (const Case& c : cases) {
        const auto taken = fill_cell_text(c.field, QString::fromUtf8(c.text), c.family);
        EXPECT_EQ(taken.has_value(), c.taken != nullptr) << c.field << " \"" << c.text << "\"";
        if (taken && c.taken) {
            EXPECT_EQ(*taken, QString::fromUtf8(c.taken)) << c.field;
        }
    }
    // The texts that are no code: refused by every coded column of
    // both families.
    for (const Family family : {Family::BC250D, Family::BC785D}) {
        for (int field = fld::kTrunk; field < kFieldCount; ++field) {
            for (const char* text : {"1.3965", "abc", "-1", "2.0", "1"}) {
                SCOPED_TRACE(testing::Message() << field << " \"" << text << '"');
                // "1" is the delay text of code 1.
                const bool delay_one = field == fld::kDelay && QLatin1String(text) == "1";
                EXPECT_EQ(fill_cell_text(field, QLatin1String(text), family).has_value(),
                          delay_one);
            }
        }
    }
}

}  // namespace
}  // namespace kyv
