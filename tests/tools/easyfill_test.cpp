#include "tools/easyfill.h"

#include <QApplication>
#include <QKeyEvent>
#include <functional>

#include "memory/tablecheck.h"
#include "support/accessible_action.h"
#include "tools/easy2.h"
#include "tools/tools_fixture.h"

namespace kyv {
namespace {

using test::ToolsTest;

void type(QWidget* w, const QString& chars) {
    for (QChar c : chars) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &e);
    }
}

QStringList list(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts) out << QString::fromLatin1(t);
    return out;
}

TEST(EasyFillSeries, Frequencies) {
    struct Case {
        const char* start;
        const char* step;
        QStringList expected;
    };
    const Case cases[] = {
        // 8.33 is the 8.33 kHz spacing; 15 digits first, then the table's
        // form: four decimals, the rest cut.
        {"118.000", "8.33",
         list({"0118.0000", "0118.0083", "0118.0166", "0118.0250", "0118.0333"})},
        {"118.025", "8.33",
         list({"0118.0250", "0118.0333", "0118.0416", "0118.0500", "0118.0583", "0118.0666",
               "0118.0750"})},
        {"88.00", "100", list({"0088.0000", "0088.1000", "0088.2000", "0088.3000"})},
        {"400", "12.5", list({"0400.0000", "0400.0125", "0400.0250"})},
        // A 6.25 kHz step as the table keeps it: what the grid shows is what
        // the check leaves.
        {"0146.0000", "6.25", list({"0146.0000", "0146.0062", "0146.0125", "0146.0187"})},
        {"145.123456", "5", list({"0145.1234", "0145.1284"})},
        {"1240.5", "25", list({"1240.5000", "1240.5250"})},
        // Below 10 Hz the text is zero, not an exponent form.
        {"0.000001", "5", list({"0000.0000", "0000.0050"})},
        {".5", "5", list({"0000.5000", "0000.5050"})},
        {"", "5", list({"0000.0000", "0000.0050"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(easy_freq_series(QString::fromLatin1(c.start), QString::fromLatin1(c.step),
                                   static_cast<int>(c.expected.size())),
                  c.expected);
    }
    // The additions accumulate over a whole range of 1100 channels.
    const QStringList long_run =
        easy_freq_series(QStringLiteral("118"), QStringLiteral("8.33"), 1100);
    EXPECT_EQ(long_run[1099], QStringLiteral("0127.1583"));
}

TEST(EasyFillSeries, Tags) {
    struct Case {
        const char* tag;
        bool series;
        QStringList expected;
    };
    const Case cases[] = {
        {"CH007", true, list({"CH7", "CH8", "CH9"})},
        {"TAG 009", true, list({"TAG 9", "TAG 10", "TAG 11"})},
        {"Unit 9 ", true, list({"Unit 9", "Unit 10"})},
        {"Tower A", true, list({"Tower A", "Tower A"})},
        {"Tower A ", true, list({"Tower A ", "Tower A "})},
        // Digits only: the last six count, the rest is the prefix.
        {"12345678", true, list({"12345678", "12345679"})},
        {"00000123", true, list({"00123", "00124"})},
        // A run after a letter is taken whole; beyond 32 bits it counts from 0.
        {"A1234567", true, list({"A1234567", "A1234568"})},
        {"A2147483647", true, list({"A2147483647", "A2147483648"})},
        {"A2147483648", true, list({"A0", "A1"})},
        // Never cut: the fill refuses a tag longer than the scanner keeps.
        {"ABCDEFGHIJKLMNO9", true, list({"ABCDEFGHIJKLMNO9", "ABCDEFGHIJKLMNO10"})},
        {"", true, list({"", ""})},
        {"CH007", false, list({"CH007", "CH007"})},
        {"ABCDEFGHIJKLMNOPQ", false, list({"ABCDEFGHIJKLMNOPQ"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(easy_tag_series(QString::fromLatin1(c.tag), c.series,
                                  static_cast<int>(c.expected.size())),
                  c.expected);
    }
}

TEST(EasyFillSeries, ToneCodesStopAtTheLastDcsCode) {
    struct Case {
        int first, k;
        bool auto_increase;
        int expected;
    };
    const Case cases[] = {
        {1, 0, true, 1},     {1, 4, true, 5},     {38, 1, true, 39},    {38, 2, true, 40},
        {140, 2, true, 142}, {140, 5, true, 142}, {142, 99, true, 142}, {17, 9, false, 17},
    };
    for (const Case& c : cases)
        EXPECT_EQ(easy_tone_code(c.first, c.k, c.auto_increase), c.expected)
            << c.first << "+" << c.k;
}

TEST(EasyFillSeries, KeyFilters) {
    for (int code = 0; code < 256; ++code) {
        const bool digit = code >= '0' && code <= '9';
        EXPECT_EQ(easy_range_key(code), digit || code == 8) << code;
        EXPECT_EQ(easy_number_key(code), digit || code < 10 || code == '-' || code == '.') << code;
        // The tag box takes what every tag box takes.
        EXPECT_EQ(easy_tag_key(code), code <= 8 || (code >= 32 && code <= 126 && code != '"'))
            << code;
    }
}

TEST(EasyFillSeries, StepListsByModel) {
    EXPECT_EQ(easy_step_texts(ScannerModel::UBC3300),
              list({"5.0", "6.25", "7.5", "10.0", "12.5", "20.0", "25.0", "50.0", "100.0"}));
    EXPECT_EQ(easy_step_codes(ScannerModel::UBC3300), QList<int>({0, 8, 1, 2, 3, 9, 4, 5, 6}));
    EXPECT_EQ(easy_step_texts(ScannerModel::BC250D),
              list({"5.0", "7.5", "10.0", "12.5", "25.0", "50.0", "100.0"}));
    EXPECT_EQ(easy_step_codes(ScannerModel::BC250D), QList<int>({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(
        easy_series_steps(ScannerModel::BC296D),
        list({"5.0", "6.25", "7.5", "10.0", "12.5", "15.0", "25.0", "30.0", "50.0", "100.0"}));
    EXPECT_EQ(easy_series_steps(ScannerModel::BC250D).size(), 9);
}

class EasyFillTest : public ToolsTest {};

// A series of 6.25 kHz steps goes in as the grid shows it: the check that
// the next save runs names none of its frequencies.
TEST_F(EasyFillTest, ASixPointTwoFiveSeriesIsWhatTheCheckKeeps) {
    EasyFill fill;
    fill.from = QStringLiteral("1");
    fill.to = QStringLiteral("8");
    fill.step = QStringLiteral("6.25");
    fill.start = QStringLiteral("146");
    fill.field[fld::kFreq] = true;
    ASSERT_TRUE(apply_easy_fill(fill));
    EXPECT_EQ(state().memdata[0][2][fld::kFreq], QStringLiteral("0146.0062"));
    EXPECT_EQ(state().memdata[0][4][fld::kFreq], QStringLiteral("0146.0187"));
    for (const CheckedValue& v : check_table()) {
        EXPECT_NE(v.field, fld::kFreq) << v.slot;
    }
}

TEST_F(EasyFillTest, RangeAndStepAreCorrectedBeforeTheFill) {
    struct Case {
        const char *from, *to, *step;
        const char *from_after, *to_after, *step_after;
        int first, last;  // channels written (0: none)
    };
    const Case cases[] = {
        {"300", "120", "12.5", "120", "300", "12.5", 120, 300},
        {"990", "5000", "2.5", "990", "1100", "5", 990, 1100},
        {"1001", "1100", "20000", "1001", "1100", "10000", 1001, 1100},
        {"0", "3", "x", "1", "3", "5", 1, 3},
        {"", "", "25", "1", "", "25", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        fill_channels();
        EasyFill fill;
        fill.from = QString::fromLatin1(c.from);
        fill.to = QString::fromLatin1(c.to);
        fill.step = QString::fromLatin1(c.step);
        fill.start = QStringLiteral("146");
        fill.field[fld::kFreq] = true;
        fill.field[fld::kLockout] = true;
        fill.value[fld::kLockout] = 1;
        const bool changed = apply_easy_fill(fill);
        EXPECT_EQ(fill.from, QString::fromLatin1(c.from_after));
        EXPECT_EQ(fill.to, QString::fromLatin1(c.to_after));
        EXPECT_EQ(fill.step, QString::fromLatin1(c.step_after));
        EXPECT_EQ(changed, c.first > 0);
        for (int n = 1; n <= 1100; ++n) {
            const int bank = (n - 1) / 100, slot = n - 100 * bank;
            const bool in_range = c.first > 0 && n >= c.first && n <= c.last;
            const QString& lockout = state().memdata[bank][slot][fld::kLockout];
            if (in_range != (lockout == QStringLiteral("1"))) {
                ADD_FAILURE() << "channel " << n;
                break;
            }
        }
        if (c.first > 0) {
            const int bank = (c.first - 1) / 100;
            EXPECT_EQ(state().memdata[bank][c.first - 100 * bank][fld::kFreq],
                      QStringLiteral("0146.0000"));
        }
    }
}

TEST_F(EasyFillTest, EachTickedFieldGetsItsValue) {
    fill_channels();
    EasyFill fill;
    fill.from = QStringLiteral("199");
    fill.to = QStringLiteral("203");  // across the border of banks 2 and 3
    fill.start = QStringLiteral("453.1");
    fill.step = QStringLiteral("12.5");
    fill.tag = QStringLiteral("FIRE 1");
    fill.tag_series = true;
    fill.tone_auto = true;
    for (int f : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}) fill.field[f] = true;
    fill.value = {0, 0, 0, 1, 1, 4, 0, 1, 140, 0, 1, 3, 9};
    ASSERT_TRUE(apply_easy_fill(fill));
    // The field not ticked (the other family's record flag) holds no flag:
    // the check of the channels filled resets it, and names it.
    const QString expected[] = {
        "0453.1000|FIRE 1|1|1|4|0|1|140|0|1|3|9",
        "0453.1125|FIRE 2|1|1|4|0|1|141|0|1|3|9",
        "0453.1250|FIRE 3|1|1|4|0|1|142|0|1|3|9",
        "0453.1375|FIRE 4|1|1|4|0|1|142|0|1|3|9",
    };
    ASSERT_EQ(fill.checked.size(), 5u);
    EXPECT_EQ(fill.checked[0], (CheckedValue{1, 99, fld::kRecord, "6 1.99", "0"}));
    EXPECT_EQ(fields(1, 99), expected[0]);
    EXPECT_EQ(fields(1, 100), expected[1]);
    EXPECT_EQ(fields(2, 1), expected[2]);
    EXPECT_EQ(fields(2, 2), expected[3]);
    EXPECT_EQ(fields(2, 4), original(2, 4));
    // Field 0 and the comments stay.
    EXPECT_EQ(state().memdata[2][1][0], QStringLiteral("0 2.1"));
    EXPECT_EQ(state().memcomment[2][1], QStringLiteral("c 2.1"));
    // The same fill again changes nothing.
    EXPECT_FALSE(apply_easy_fill(fill));
}

TEST_F(EasyFillTest, WindowTakesTheGridSelectionAndItsLists) {
    State& s = state();
    s.current_bank = 2;
    s.model = ScannerModel::BC296D;
    {
        Easy2 d(5, 9);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Easy Fill BCxxxD"));
        EXPECT_EQ(d.Text1->text(), QStringLiteral("205"));
        EXPECT_EQ(d.Text2->text(), QStringLiteral("209"));
        EXPECT_EQ(d.Combo3->currentText(), QStringLiteral("10.0"));  // the list has "6.25"
        EXPECT_EQ(d.Text6->text(), QStringLiteral("0400.0000"));
        EXPECT_EQ(d.Combo2[5]->currentText(), QStringLiteral("2"));
        EXPECT_EQ(d.ctc->list_count(), 142);
        EXPECT_EQ(d.ctc->list_item(0), QStringLiteral("67.0"));
        EXPECT_EQ(d.ctc->list_item(38), QStringLiteral("023"));
        EXPECT_EQ(d.Check1->toolTip(), QStringLiteral("Auto Increase Tone Setting"));
        EXPECT_EQ(d.stepje->list_item(1), QStringLiteral("6.25"));
        EXPECT_FALSE(own_visible(d.ef[6]));
        EXPECT_FALSE(own_visible(d.Combo2[6]));
        for (int f : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}) EXPECT_FALSE(d.ef[f]->isChecked()) << f;
        d.Text3->setText(QStringLiteral("ABC"));
        EXPECT_EQ(d.Label7->text(), QStringLiteral("3"));
        // The boxes' keys as typed.
        type(d.Text3, QStringLiteral("<D\"&E\u00e9"));
        EXPECT_EQ(d.Text3->text(), QStringLiteral("ABC<D&E"));
        EXPECT_EQ(d.Label7->text(), QStringLiteral("7"));
        d.Text2->clear();
        type(d.Text2, QStringLiteral("2x0.9"));
        EXPECT_EQ(d.Text2->text(), QStringLiteral("209"));
        d.Combo3->setEditText(QString());
        type(d.Combo3->lineEdit(), QStringLiteral("8,/.33k"));
        EXPECT_EQ(d.Combo3->currentText(), QStringLiteral("8.33"));
        d.default_clicked();
        EXPECT_EQ(d.Text1->text(), QStringLiteral("201"));
        EXPECT_EQ(d.Text2->text(), QStringLiteral("300"));
        // Escape closes the window without a fill; the range stays as it was.
        const auto memdata = s.memdata;
        d.ef[2]->setChecked(true);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &esc);
        EXPECT_TRUE(d.unloaded());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(d.Text1->text(), QStringLiteral("201"));
        EXPECT_EQ(d.Text2->text(), QStringLiteral("300"));
        EXPECT_TRUE(s.memdata == memdata);
    }
    s.model = ScannerModel::BC785D;
    Easy2 d(7, 7);
    EXPECT_EQ(d.Text1->text(), QStringLiteral("201"));
    EXPECT_EQ(d.Text2->text(), QStringLiteral("300"));
    EXPECT_EQ(d.Combo3->currentText(), QStringLiteral("12.5"));
    EXPECT_TRUE(own_visible(d.ef[6]));
}

TEST_F(EasyFillTest, WindowAppliesGreysApplyAndShowsTheCorrections) {
    State& s = state();
    fill_channels();
    s.model = ScannerModel::BC785D;
    s.current_bank = 0;
    Easy2 d(1, 1);
    d.Text1->setText(QStringLiteral("12"));
    d.Text2->setText(QStringLiteral("10"));
    d.Text6->setText(QStringLiteral("118.025"));
    d.Combo3->setEditText(QStringLiteral("8.33"));
    d.ef[1]->click();
    d.ef[6]->click();
    d.Combo2[6]->set_list_index(1);
    d.ef[8]->click();
    d.ctc->set_list_index(140);
    d.Check1->setChecked(true);
    d.ef[2]->click();
    d.Text3->setText(QStringLiteral("TAG 009"));
    d.check3d1->setChecked(true);
    EXPECT_TRUE(d.Command5->isEnabled());
    // The channels filled are checked: their fields that no scanner takes
    // are reset and named.
    ui_.expect_message(QStringLiteral("Channel 10, Trunk: \"3 0.10\" became \"Off\""));
    d.Command5->click();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_FALSE(d.Command5->isEnabled());
    EXPECT_FALSE(d.unloaded());
    EXPECT_EQ(d.Text1->text(), QStringLiteral("10"));
    EXPECT_EQ(d.Text2->text(), QStringLiteral("12"));
    // The delay "5 0.10" is no code of its list: reset to "2" with the rest.
    EXPECT_EQ(fields(0, 10), QStringLiteral("0118.0250|TAG 9|0|1|2|0|0|141|0|0|0|0"));
    EXPECT_EQ(fields(0, 11).section(u'|', 0, 1), QStringLiteral("0118.0333|TAG 10"));
    EXPECT_EQ(fields(0, 12).section(u'|', 0, 1), QStringLiteral("0118.0416|TAG 11"));
    EXPECT_EQ(s.memdata[0][12][fld::kPlDpl], QStringLiteral("142"));
    EXPECT_EQ(s.datachanged, 1);

    // Edits of the start, the tag or the tone leave Apply greyed; the range
    // or a field box bring it back.
    d.Text6->setText(QStringLiteral("120"));
    d.Text3->setText(QStringLiteral("X"));
    d.ctc->set_list_index(2);
    EXPECT_FALSE(d.Command5->isEnabled());
    d.Text2->setText(QStringLiteral("13"));
    EXPECT_TRUE(d.Command5->isEnabled());
    ui_.expect_message(QStringLiteral("Channel 13, Trunk: \"3 0.13\" became \"Off\""));
    d.Command5->click();
    EXPECT_TRUE(ui_.script_done());
    d.ec11->set_list_index(3);
    EXPECT_TRUE(d.Command5->isEnabled());
    d.ef[11]->click();

    // A step below 5 shows "5"; Ok applies even while Apply is grey.
    d.Command5->click();
    d.Combo3->setEditText(QStringLiteral("2.5"));
    d.Command4->click();
    EXPECT_TRUE(d.unloaded());
    EXPECT_EQ(d.Combo3->currentText(), QStringLiteral("5"));
    EXPECT_EQ(s.memdata[0][13][fld::kFreq], QStringLiteral("0120.0150"));
    EXPECT_EQ(s.memdata[0][13][fld::kMode], QStringLiteral("3"));

    // Cancel writes nothing.
    const auto before = s.memdata;
    Easy2 other(1, 1);
    other.ef[1]->click();
    other.Command3->click();
    EXPECT_TRUE(other.unloaded());
    EXPECT_EQ(s.memdata, before);
}

// After an Apply, only the range, the field boxes, the on/off and delay
// lists and the mode list bring Apply back; the start, the series step, the
// tag, "Fill Series", the tone, its auto increase and the step list do not.
TEST_F(EasyFillTest, WhichEditsBringApplyBack) {
    fill_channels();
    state().current_bank = 0;
    struct Case {
        const char* edit;
        std::function<void(Easy2&)> make;
        bool enables;
    } cases[] = {
        {"from", [](Easy2& d) { d.Text1->setText(QStringLiteral("3")); }, true},
        {"to", [](Easy2& d) { d.Text2->setText(QStringLiteral("30")); }, true},
        {"field box", [](Easy2& d) { d.ef[11]->click(); }, true},
        {"field box by its action", [](Easy2& d) { test::accessible_toggle(d.ef[10]); }, true},
        {"delay list", [](Easy2& d) { d.Combo2[5]->set_list_index(4); }, true},
        {"mode list", [](Easy2& d) { d.ec11->set_list_index(2); }, true},
        {"start", [](Easy2& d) { d.Text6->setText(QStringLiteral("146")); }, false},
        {"series step typed", [](Easy2& d) { d.Combo3->setEditText(QStringLiteral("25")); }, false},
        {"series step chosen", [](Easy2& d) { d.Combo3->set_list_index(1); }, false},
        {"tag", [](Easy2& d) { d.Text3->setText(QStringLiteral("T")); }, false},
        {"fill series", [](Easy2& d) { d.check3d1->click(); }, false},
        {"tone", [](Easy2& d) { d.ctc->set_list_index(5); }, false},
        {"tone increase", [](Easy2& d) { d.Check1->click(); }, false},
        {"step list", [](Easy2& d) { d.stepje->set_list_index(4); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        Easy2 d(1, 1);
        d.Command5->click();
        ASSERT_FALSE(d.Command5->isEnabled());
        c.make(d);
        EXPECT_EQ(d.Command5->isEnabled(), c.enables);
    }
}

// The Dummy bank's channels have four digits: the range boxes show them whole
// (the box limits hold only for typing), and the fill stays in that bank.
TEST_F(EasyFillTest, DummyBankRangeIsShownWholeAndFilledThere) {
    State& s = state();
    fill_channels();
    s.current_bank = kDummyBank;
    Easy2 d(3, 3);
    EXPECT_EQ(d.Text1->text(), QStringLiteral("1001"));
    EXPECT_EQ(d.Text2->text(), QStringLiteral("1100"));
    d.ef[9]->click();
    d.Combo2[9]->set_list_index(1);
    d.Command5->click();
    EXPECT_EQ(d.Text1->text(), QStringLiteral("1001"));
    EXPECT_EQ(s.memdata[kDummyBank][1][fld::kLockout], QStringLiteral("1"));
    EXPECT_EQ(s.memdata[kDummyBank][100][fld::kLockout], QStringLiteral("1"));
    EXPECT_EQ(fields(9, 100), original(9, 100));
    EXPECT_EQ(fields(0, 100), original(0, 100));

    // Typing still stops at three and four characters.
    d.Text1->clear();
    type(d.Text1, QStringLiteral("12345"));
    EXPECT_EQ(d.Text1->text(), QStringLiteral("123"));
    d.Text2->clear();
    type(d.Text2, QStringLiteral("12345"));
    EXPECT_EQ(d.Text2->text(), QStringLiteral("1234"));
    d.default_clicked();
    EXPECT_EQ(d.Text1->text(), QStringLiteral("1001"));
}

}  // namespace
}  // namespace kyv
