/*
 * Tests the printouts of memory banks, trunk ID lists and search ranges by printing into recording
 * devices and checking where each text and rule lands. The fixture fills the shared state with
 * bank tags and a file name. Each test then stores channels or table rows and calls
 * print_memory_bank, print_trunk_ids, print_search_ranges or run_print_job. It reads the Printer's
 * recorded texts, lines and page count back, converted to line and column numbers so that
 * expectations use the same character grid as the layout. Later tests use paper with unprintable
 * edges and full tables to check that wrapped rows start a new page instead of crossing the
 * footer, and that a long file name is shortened in its middle.
 */
#include "exchange/printouts.h"

#include <QDate>
#include <QLineF>
#include <QLocale>
#include <QPointF>
#include <QRegularExpression>
#include <functional>
#include <map>

#include "exchange/exchange_fixture.h"
#include "memory/tables.h"
#include "platform/clock.h"
#include "platform/print.h"
#include "support/channels.h"
#include "support/print_devices.h"

namespace kyv {
namespace {

// Fixture holding one A4 printer per test, plus helpers that turn the device positions of printed
// texts into the line/column grid the expectations are written in.
class Printouts : public test::ExchangeTest {
  protected:
    // The base fixture's SetUp runs before the state is filled in. Bank indexes 0..9 get the tags
    // "Tag 1".."Tag 10" and index 10 gets "Dummy", so bank index 2 prints "Bankname: Tag 3".
    void SetUp() override {
        ExchangeTest::SetUp();
        State& s = state();
        for (int i = 0; i <= 9; ++i) s.bank_tags[i] = QStringLiteral("Tag %1").arg(i + 1);
        s.bank_tags[10] = QStringLiteral("Dummy");
        // Printed in each header as "Filename: ..."; the file-name test replaces it with longer
        // names.
        s.fnaam = QStringLiteral("/home/u/scanner.mem");
    }

    // The date as the title prints it: the clock's calendar date in the system locale's short
    // format, so the expected titles follow the machine's locale.
    static QString date() {
        return QLocale::system().toString(clock().calendar_time().date(), QLocale::ShortFormat);
    }

    // The texts of one page as lines: the line number counted from the top
    // margin by the line height (the rule's 100 twips taken out below it),
    // and the column each text starts in.
    struct Placed {
        int line;
        // x divided by the character width plus one, so column n begins at (n - 1) character
        // widths. It is kept as a double, so a text placed off the grid shows a fractional column.
        double column;  // 1 for x = 0
        QString text;
    };
    // Returns the texts in the order the printer recorded them. line_texts and the left-to-right
    // expectations rely on that order.
    static std::vector<Placed> placed(const Printer& p, int page) {
        std::vector<Placed> out;
        for (const auto& t : p.page_texts(page)) {
            out.push_back(
                {static_cast<int>(t.y / p.line_height() + 0.01), t.x / p.char_width() + 1, t.text});
        }
        return out;
    }
    // Returns the first text that is equal in full, or null when there is none. For repeated texts
    // such as the two "ID" headings, only the first is found.
    static const Placed* find(const std::vector<Placed>& page, const QString& text) {
        for (const Placed& t : page) {
            if (t.text == text) return &t;
        }
        return nullptr;
    }
    // Collects every text on one line in print order, so a whole row can be compared as a list.
    static QStringList line_texts(const std::vector<Placed>& page, int line) {
        QStringList out;
        for (const Placed& t : page) {
            if (t.line == line) out << t.text;
        }
        return out;
    }

    // gtest builds a new fixture for each test, so every test starts with an empty printer.
    Printer printer{std::make_unique<BlankPrintDevice>(QPageSize::A4)};
};

// Bank index 2 prints as "Bank: 3" with labels 201..300. The last two arguments of
// print_memory_bank are the number of the first page and the page total shown in the footers.
TEST_F(Printouts, MemoryBankPagesOneAndTwo) {
    State& s = state();
    // Fields hold stored codes. The expected row further down shows what each one prints as, e.g.
    // delay 3 as "4", mode 3 as "NFM" and step 6 as "100".
    s.memdata[2][1] = test::channel_of({{fld::kChanNo, ""},
                                        {fld::kFreq, "0146.5200"},
                                        {fld::kTag, "Repeater"},
                                        {fld::kRecord785, ""},
                                        {fld::kDelay, "3"},
                                        {fld::kRecord, "1"},
                                        {fld::kPlDpl, "150"},
                                        {fld::kAtten, "1"},
                                        {fld::kMode, "3"},
                                        {fld::kStep, "6"}});
    s.memdata[2][100] = test::channel_of({{fld::kChanNo, ""},
                                          {fld::kFreq, "0851.0125"},
                                          {fld::kTag, "Last"},
                                          {fld::kTrunk, "1"},
                                          {fld::kRecord785, ""},
                                          {fld::kDelay, "7"},
                                          {fld::kBeep, "1"},
                                          {fld::kPlDpl, "188"},
                                          {fld::kLockout, "1"},
                                          {fld::kMode, "2"},
                                          {fld::kStep, "8"}});
    // Bank index 2, footers numbered from page 1 of 2; slots 1..50 fill page 1 and 51..100 page 2.
    print_memory_bank(printer, 2, 1, 2);
    EXPECT_EQ(printer.pages(), 2);

    const auto p1 = placed(printer, 1);
    // Page 1's title has two blanks before the dash, while page 2's title names the models.
    const QStringList header = {QStringLiteral("Zentrakon for Uniden  - ") + date(),
                                QStringLiteral("Bank: 3"), QStringLiteral("Bankname: Tag 3"),
                                QStringLiteral("Filename: /home/u/scanner.mem")};
    // Title, an empty line, bank, bank name, file name, an empty line, headings.
    const int header_lines[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        const Placed* t = find(p1, header[i]);
        ASSERT_NE(t, nullptr) << header[i].toStdString();
        EXPECT_EQ(t->line, header_lines[i]);
        EXPECT_DOUBLE_EQ(t->column, 1);
    }
    // Heading columns on the character grid; each row item below is expected at its heading's
    // column.
    const struct {
        const char* text;
        int column;
    } headings[] = {{"Frequency", 7}, {"Tag", 21},   {"Trunk", 52},  {"Delay", 60},
                    {"Record", 70},   {"Beep", 79},  {"PL/DPL", 88}, {"L.out", 97},
                    {"ATT", 105},     {"Mode", 111}, {"Step", 118}};
    for (const auto& h : headings) {
        const Placed* t = find(p1, QString::fromLatin1(h.text));
        ASSERT_NE(t, nullptr) << h.text;
        EXPECT_EQ(t->line, 6);
        EXPECT_NEAR(t->column, h.column, 1e-9) << h.text;
    }
    // The rule 100 twips under the headings, 2000 twips short of the paper.
    ASSERT_EQ(printer.lines().size(), 2u);
    const auto& rule = printer.lines()[0];
    EXPECT_NEAR(rule.y1, 7 * printer.line_height() + 100, 1e-6);
    EXPECT_NEAR(rule.x2, printer.width() - 2000, 1e-6);

    // Rows start one line under the rule; a row of a used channel, then
    // empty ones with an empty line after every tenth.
    const auto row_y = [&](const QString& label) {
        // Uses raw y values instead of line numbers so that exact offsets, gaps included, can be
        // compared. Gives -1 when the label is not on page 1.
        for (const auto& t : printer.page_texts(1)) {
            if (t.text == label) return t.y;
        }
        return -1.0;
    };
    const double first = row_y(QStringLiteral("201: "));
    EXPECT_NEAR(first, rule.y1 + printer.line_height(), 1e-6);
    // 210 lies 9 lines below 201, so the first ten rows have no gap between them.
    EXPECT_NEAR(row_y(QStringLiteral("210: ")) - first, 9 * printer.line_height(), 1e-6);
    // 211 lies 11 lines below 201: ten rows and then one empty line after the tenth.
    EXPECT_NEAR(row_y(QStringLiteral("211: ")) - first, 11 * printer.line_height(), 1e-6);
    // 250 lies 49 rows plus 4 gaps (after 210, 220, 230 and 240) below 201, which gives 53.
    EXPECT_NEAR(row_y(QStringLiteral("250: ")) - first, 53 * printer.line_height(), 1e-6);
    const int row1 = find(p1, QStringLiteral("201: "))->line;
    // Every column of a used channel is printed, the unset trunk included as "Off". Items follow
    // heading order.
    EXPECT_EQ(line_texts(p1, row1), (QStringList{"201: ", "0146.5200", "Repeater", "Off", "4", "On",
                                                 "Off", "-67.0", "Off", "On", "NFM", "100"}));
    // An unused slot prints the single word "Empty", one column to the right of the frequency
    // column 7.
    const Placed* empty = find(p1, QStringLiteral("Empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_NEAR(empty->column, 8, 1e-9);
    EXPECT_NEAR(find(p1, QStringLiteral("0146.5200"))->column, 7, 1e-9);

    // Footer at 3000 twips above the paper's lower edge, from the top margin.
    const auto last1 = printer.page_texts(1).back();
    // The footer is the last text on each page. It sits 3000 twips above the paper's bottom edge,
    // at x = 0 of the printout's origin.
    EXPECT_EQ(last1.text, QStringLiteral("   ---   Page 1 / 2"));
    EXPECT_NEAR(last1.y, printer.height() - 3000, 1e-6);
    EXPECT_EQ(last1.x, 0);

    // Page 2 holds slots 51..100 only, with the full title naming the models.
    const auto p2 = placed(printer, 2);
    EXPECT_NE(find(p2, QStringLiteral("Zentrakon for Uniden BC250/296/785/796 - ") + date()),
              nullptr);
    EXPECT_NE(find(p2, QStringLiteral("251: ")), nullptr);
    EXPECT_EQ(find(p2, QStringLiteral("201: ")), nullptr);
    const int row100 = find(p2, QStringLiteral("300: "))->line;
    // Slot 100's codes: delay 7 prints "-10", mode 2 "AM", step 8 "6.25", and PL/DPL 188 "-023".
    EXPECT_EQ(line_texts(p2, row100), (QStringList{"300: ", "0851.0125", "Last", "On", "-10", "Off",
                                                   "On", "-023", "On", "Off", "AM", "6.25"}));
    EXPECT_EQ(printer.page_texts(2).back().text, QStringLiteral("   ---   Page 2 / 2"));
    // 291 is two lines under 290 because of the empty line after every tenth row.
    EXPECT_EQ(find(p2, QStringLiteral("291: "))->line, find(p2, QStringLiteral("290: "))->line + 2);
    // 291..300 follow with no gap, so 300 is 2 + 9 = 11 lines under 290.
    EXPECT_EQ(find(p2, QStringLiteral("290: "))->line + 11, row100);
}

// A tag of sixteen wide letters and every flag set gives the widest possible row; it is checked on
// both paper sizes.
TEST_F(Printouts, EveryColumnFitsOnA4AndLetter) {
    State& s = state();
    s.memdata[0][1] = test::channel_of({{fld::kChanNo, ""},
                                        {fld::kFreq, "0146.5200"},
                                        {fld::kTag, "WWWWWWWWWWWWWWWW"},
                                        {fld::kTrunk, "1"},
                                        {fld::kRecord785, ""},
                                        {fld::kDelay, "4"},
                                        {fld::kRecord, "1"},
                                        {fld::kBeep, "1"},
                                        {fld::kPlDpl, "291"},
                                        {fld::kLockout, "1"},
                                        {fld::kAtten, "1"},
                                        {fld::kMode, "1"},
                                        {fld::kStep, "6"}});
    for (auto paper : {QPageSize::A4, QPageSize::Letter}) {
        Printer p(std::make_unique<BlankPrintDevice>(paper));
        print_memory_bank(p, 0, 1, 2);
        double right = 0;
        // Right end of the widest-reaching text, measured from the printout's origin.
        for (const auto& t : p.texts()) right = std::max(right, t.x + p.text_width(t.text));
        // Adding the 1000-twip left offset of the origin, each text must end at least 360 twips
        // inside the paper width.
        EXPECT_LT(1000 + right, p.width() - 360) << "paper " << paper;
        // The widest tag runs past the trunk column: the trunk and what
        // follows go to their columns of the next line.
        const auto texts = p.page_texts(1);
        // The first text starting with W is the tag. The text printed right after it is the trunk,
        // which is expected one line lower at column 52.
        const auto tag = std::find_if(texts.begin(), texts.end(),
                                      [](const auto& t) { return t.text.startsWith(u'W'); });
        ASSERT_NE(tag, texts.end());
        EXPECT_NEAR(std::next(tag)->y, tag->y + p.line_height(), 1e-6);
        EXPECT_NEAR(std::next(tag)->x, p.column_x(52), 1e-6);
    }
}

TEST_F(Printouts, ToneAndCodeTexts) {
    State& s = state();
    // PL/DPL codes and the texts they print as. Empty and "0" print None, and the out-of-range
    // codes 145, 292 and -3 print "--".
    const struct {
        const char* tone;
        const char* printed;
    } tones[] = {{"0", "None"},   {"", "None"},  {"1", "67.0"},   {"39", "023"}, {"150", "-67.0"},
                 {"188", "-023"}, {"145", "--"}, {"291", "-754"}, {"292", "--"}, {"-3", "--"}};
    int slot = 1;
    for (const auto& t : tones) {
        // One channel per code in slots 1..10, so slot n holds tones[n - 1].
        s.memdata[0][slot] = test::channel_of({{fld::kChanNo, ""},
                                               {fld::kFreq, "0146.0000"},
                                               {fld::kTag, "T"},
                                               {fld::kRecord785, ""},
                                               {fld::kPlDpl, t.tone}});
        ++slot;
    }
    print_memory_bank(printer, 0, 1, 2);
    const auto p1 = placed(printer, 1);
    for (int i = 0; i < static_cast<int>(std::size(tones)); ++i) {
        const Placed* label = find(p1, QStringLiteral("%1: ").arg(i + 1));
        ASSERT_NE(label, nullptr);
        // Index 7 of a row is the PL/DPL item: label, frequency, tag, trunk, delay, record and
        // beep come before it.
        EXPECT_EQ(line_texts(p1, label->line).value(7), QString::fromLatin1(tones[i].printed))
            << "code " << tones[i].tone;
    }
    // Unknown codes are printed as "--" without raising any message.
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(Printouts, DummyBankAndFourDigitChannels) {
    State& s = state();
    // Only the frequency and tag are set for the dummy bank's slot 1; its labels count from 1001.
    s.memdata[kDummyBank][1][fld::kFreq] = "0155.0000";
    s.memdata[kDummyBank][1][fld::kTag] = "D";
    print_memory_bank(printer, kDummyBank, 1, 2);
    const auto p1 = placed(printer, 1);
    EXPECT_NE(find(p1, QStringLiteral("Bank: Dummy")), nullptr);
    EXPECT_NE(find(p1, QStringLiteral("Bankname: Dummy")), nullptr);
    // A four-digit channel label ends in a blank that reaches past column 7;
    // its frequency stays on the label's line, at column 7.
    const Placed* label = find(p1, QStringLiteral("1001: "));
    const Placed* freq = find(p1, QStringLiteral("0155.0000"));
    ASSERT_TRUE(label && freq);
    EXPECT_GT(printer.text_width(label->text), printer.column_x(7));
    EXPECT_EQ(freq->line, label->line);
    EXPECT_NEAR(freq->column, 7, 1e-9);
    // The four-digit label does not push the rows down: 1002 follows on the very next line.
    EXPECT_EQ(find(p1, QStringLiteral("1002: "))->line, label->line + 1);
    // Slots 51..100 still make page 2, although only slot 1 is used.
    EXPECT_EQ(placed(printer, 2).back().text, QStringLiteral("   ---   Page 2 / 2"));

    // Bank index 9 prints as "Bank: 10" with labels 901..1000. The footers start at page 19 of 22,
    // as they do in the all-banks job.
    Printer p9(std::make_unique<BlankPrintDevice>());
    print_memory_bank(p9, 9, 19, 22);
    EXPECT_NE(find(placed(p9, 1), QStringLiteral("Bank: 10")), nullptr);
    EXPECT_NE(find(placed(p9, 2), QStringLiteral("1000: ")), nullptr);
    EXPECT_EQ(p9.page_texts(1).back().text, QStringLiteral("   ---   Page 19 / 22"));
    EXPECT_EQ(p9.page_texts(2).back().text, QStringLiteral("   ---   Page 20 / 22"));
}

// Texts too long for their column: the next item goes to its own column of
// the next line instead of running on from the text before it.
TEST_F(Printouts, AnItemLeftOfTheTextBeforeGoesToItsColumnOnTheNextLine) {
    State& s = state();
    // A frequency harvested with all its digits and a tag of wide letters.
    s.memdata[3][1] = test::channel_of({{fld::kChanNo, ""},
                                        {fld::kFreq, "123456.78901234"},
                                        {fld::kTag, QString(16, u'W')},
                                        {fld::kRecord785, ""},
                                        {fld::kBeep, "1"}});
    s.memdata[3][2] = test::channel_of({{fld::kChanNo, ""},
                                        {fld::kFreq, "0155.0000"},
                                        {fld::kTag, "Next"},
                                        {fld::kRecord785, ""}});
    // A search range whose start reaches past the end column 22.
    s.sd_table[0] = {"0118.000000000000", "0136.00000", "2", "1", "Air"};
    print_memory_bank(printer, 3, 1, 2);
    const auto p1 = placed(printer, 1);
    const Placed* label = find(p1, QStringLiteral("301: "));
    ASSERT_NE(label, nullptr);
    // Columns per heading. find returns the first "Off", which is the trunk item at column 52.
    const struct {
        const char* text;
        int line;  // below the label's
        int column;
    } row[] = {{"123456.78901234", 0, 7},
               {"WWWWWWWWWWWWWWWW", 1, 21},
               {"Off", 2, 52},
               {"None", 2, 60},
               {"On", 2, 79},
               {"FM", 2, 111}};
    for (const auto& r : row) {
        const Placed* t = find(p1, QLatin1String(r.text));
        ASSERT_NE(t, nullptr) << r.text;
        EXPECT_EQ(t->line, label->line + r.line) << r.text;
        EXPECT_NEAR(t->column, r.column, 1e-9) << r.text;
    }
    // The next row starts under the three lines the wrapped row used.
    EXPECT_EQ(find(p1, QStringLiteral("302: "))->line, label->line + 3);
    EXPECT_EQ(line_texts(p1, label->line + 3).value(2), QStringLiteral("Next"));

    Printer search(std::make_unique<BlankPrintDevice>());
    print_search_ranges(search);
    const auto page = placed(search, 1);
    const Placed* start = find(page, QStringLiteral("0118.000000000000"));
    const Placed* end = find(page, QStringLiteral("0136.00000"));
    ASSERT_TRUE(start && end);
    // The end value moves to its own column on the next line, like the wrapped bank items.
    EXPECT_EQ(end->line, start->line + 1);
    EXPECT_NEAR(end->column, 22, 1e-9);

    // Nowhere on these pages does a text reach into the one after it.
    for (const Printer* pr : {&printer, &search}) {
        for (int n = 1; n <= pr->pages(); ++n) {
            const auto texts = placed(*pr, n);
            for (std::size_t i = 1; i < texts.size(); ++i) {
                const Placed& a = texts[i - 1];
                const Placed& b = texts[i];
                if (a.line != b.line) continue;
                const double a_end =
                    (a.column - 1) * pr->char_width() + pr->text_width(a.text.trimmed());
                EXPECT_LE(a_end, (b.column - 1) * pr->char_width() + 1e-6)
                    << a.text.toStdString() << " / " << b.text.toStdString();
            }
        }
    }
}

// The origin of every printout lies 500 twips down and, for the banks and the
// trunk IDs, 1000 twips right of the printable area's corner; 800 for the
// search ranges.
TEST_F(Printouts, MarginsOfEachPrintout) {
    // Where the texts and lines reach the paper.
    struct Placing : BlankPrintDevice {
        std::vector<QPointF> texts;
        std::vector<QLineF> lines;
        // The device receives paper positions, offset by the origin, whereas the texts the Printer
        // records start at x = 0.
        void text(double x, double y, double, const QFont&, const QString&) override {
            texts.emplace_back(x, y);
        }
        void line(double x1, double y1, double x2, double y2) override {
            lines.emplace_back(x1, y1, x2, y2);
        }
    };
    const struct {
        const char* name;
        std::function<void(Printer&)> print;
        double left;
    } cases[] = {
        {"memory bank", [](Printer& p) { print_memory_bank(p, 0, 1, 2); }, 1000},
        {"trunk IDs", [](Printer& p) { print_trunk_ids(p, 0); }, 1000},
        {"search ranges", [](Printer& p) { print_search_ranges(p); }, 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A reference is kept before the device is moved into the Printer, which then owns it; the
        // reference is valid while p lives.
        auto device = std::make_unique<Placing>();
        Placing& placing = *device;
        Printer p(std::move(device));
        c.print(p);
        ASSERT_FALSE(placing.texts.empty());
        // The first text is the title, placed exactly at the origin.
        EXPECT_EQ(placing.texts.front(), QPointF(c.left, 500));  // the title
        for (const QPointF& t : placing.texts) EXPECT_GE(t.x(), c.left);
        ASSERT_FALSE(placing.lines.empty());
        // The first line is the rule under the headings. It starts at the left margin and lies
        // below the title.
        EXPECT_EQ(placing.lines.front().x1(), c.left);
        EXPECT_GT(placing.lines.front().y1(), 500);
    }
}

TEST_F(Printouts, TrunkIdPage) {
    State& s = state();
    // Entry index i belongs to list i / 10 + 1 at position i % 10, with 0 read as 10; e.g. index
    // 59 gives list 6, entry 9.
    s.trunk_id_table[4][0] = {"100", "Ops", "0", "1", ""};      // list 1, entry 10
    s.trunk_id_table[4][1] = {"200", "First", "0", "0", ""};    // list 1, entry 1
    s.trunk_id_table[4][59] = {"7777", "Right", "0", "0", ""};  // list 6, entry 9
    s.list_tags[4][0] = "List one";
    s.list_tags[4][5] = "List six";
    print_trunk_ids(printer, 4);
    EXPECT_EQ(printer.pages(), 1);
    const auto p = placed(printer, 1);
    EXPECT_EQ(p[0].text, QStringLiteral("Zentrakon for Uniden BC250/296/785/796 - ") + date());
    EXPECT_EQ(find(p, QStringLiteral("Bank: 5"))->line, 2);
    const struct {
        const char* text;
        int column;
    } headings[] = {{"ID", 8}, {"Tag", 22}, {"ID", 68}, {"Tag", 82}};
    EXPECT_EQ(line_texts(p, 6), (QStringList{"ID", "Tag", "ID", "Tag"}));
    int i = 0;
    for (const auto& t : p) {
        if (t.line == 6) {
            EXPECT_NEAR(t.column, headings[i++].column, 1e-9);
        }
    }
    ASSERT_EQ(printer.lines().size(), 1u);
    // The trunk page's rule stops 1500 twips short of the width, while the bank and search pages
    // stop 2000 short.
    EXPECT_NEAR(printer.lines()[0].x2, printer.width() - 1500, 1e-6);

    const Placed* tags = find(p, QStringLiteral("List one"));
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(line_texts(p, tags->line), (QStringList{"List one", "List six"}));
    EXPECT_NEAR(find(p, QStringLiteral("List six"))->column, 60, 1e-9);
    // Each line pairs one entry of a left list with the same entry of its right list. An empty
    // entry prints only its label.
    EXPECT_EQ(line_texts(p, tags->line + 1), (QStringList{"1-1: ", "200", "First", "6-1: "}));
    EXPECT_EQ(line_texts(p, tags->line + 9), (QStringList{"1-9: ", "6-9: ", "7777", "Right"}));
    EXPECT_EQ(line_texts(p, tags->line + 10), (QStringList{"1-10: ", "100", "Ops", "6-10: "}));
    // Blocks of lists 2/7 .. 5/10 follow, an empty line before each.
    EXPECT_EQ(find(p, QStringLiteral("2-1: "))->line, tags->line + 13);
    // List 5 is four blocks down: 4 × 12 + 10.
    EXPECT_EQ(find(p, QStringLiteral("5-10: "))->line, tags->line + 4 * 12 + 10);
    EXPECT_NEAR(find(p, QStringLiteral("10-10: "))->column, 60, 1e-9);

    Printer dummy(std::make_unique<BlankPrintDevice>());
    print_trunk_ids(dummy, kDummyBank);
    const auto d = placed(dummy, 1);
    EXPECT_EQ(d[1].text, QStringLiteral("Bankname: Dummy"));
    EXPECT_EQ(d[1].line, 2);
}

TEST_F(Printouts, SearchRangePage) {
    State& s = state();
    // Rows hold start, end, mode, step and comment. Row 5's start of "0" makes it print as empty.
    s.sd_table[0] = {"0025.00000", "0030.00000", "0", "0", "Low"};
    s.sd_table[3] = {"0406.00000", "0512.00000", "4", "9", "UHF"};
    s.sd_table[9] = {"0118.00000", "0136.97500", "5", "10", "Air"};
    s.sd_table[5] = {"0", "0300.00000", "2", "2", "free"};
    // The log is shared so that the test can read it after the device has passed into the Printer.
    auto log = std::make_shared<test::PrintLog>();
    Printer p(std::make_unique<test::LoggingPrintDevice>(log));
    print_search_ranges(p);
    // print_search_ranges ends the document itself, once.
    EXPECT_EQ(log->ends, 1);  // ends the document itself
    const auto page = placed(p, 1);
    EXPECT_EQ(page[1].text, QStringLiteral("Search / Edge data."));
    EXPECT_EQ(line_texts(page, 5), (QStringList{"Start", "End", "Mode", "Step", "Comments"}));
    EXPECT_NEAR(find(page, QStringLiteral("Comments"))->column, 60, 1e-9);
    const int first = find(page, QStringLiteral("1: "))->line;
    // Mode "0" prints "-" and step "0" prints "--"; mode 4 prints "NFM", mode 5 "Auto", step 9
    // "6.25" and step 10 "20".
    EXPECT_EQ(line_texts(page, first),
              (QStringList{"1: ", "0025.00000", "0030.00000", "-", "--", "Low"}));
    EXPECT_EQ(line_texts(page, first + 1), (QStringList{"2: ", "Empty"}));
    EXPECT_EQ(line_texts(page, first + 3),
              (QStringList{"4: ", "0406.00000", "0512.00000", "NFM", "6.25", "UHF"}));
    // Row 6 has an end and a comment, but its start of "0" makes it print as "Empty".
    EXPECT_EQ(line_texts(page, first + 5), (QStringList{"6: ", "Empty"}));
    EXPECT_EQ(line_texts(page, first + 9),
              (QStringList{"10: ", "0118.00000", "0136.97500", "Auto", "20", "Air"}));
    EXPECT_NEAR(find(page, QStringLiteral("Empty"))->column, 8, 1e-9);
    EXPECT_NEAR(p.lines()[0].x2, p.width() - 2000, 1e-6);
}

TEST_F(Printouts, JobsOfTheDialog) {
    State& s = state();
    s.current_bank = 4;
    struct Case {
        int choice;
        int pages;
        QString first_footer;
    } cases[] = {{kPrintActiveBank, 2, QStringLiteral("   ---   Page 1 / 2")},
                 {kPrintAllBanks, 22, QStringLiteral("   ---   Page 1 / 22")},
                 {kPrintTrunkIdsActive, 1, {}},
                 {kPrintAllTrunkIds, 10, {}},
                 {kPrintSearchRanges, 1, {}}};
    for (const Case& c : cases) {
        auto log = std::make_shared<test::PrintLog>();
        Printer p(std::make_unique<test::LoggingPrintDevice>(log));
        run_print_job(p, c.choice);
        EXPECT_EQ(p.pages(), c.pages) << "choice " << c.choice;
        // Each page sent to the device is one sheet, and each job ends the document once, whatever
        // number of banks it prints.
        EXPECT_EQ(log->sheets(), c.pages) << "choice " << c.choice;
        EXPECT_EQ(log->ends, 1);
        if (!c.first_footer.isEmpty()) {
            EXPECT_TRUE(log->texts.contains(c.first_footer)) << "choice " << c.choice;
        }
        if (c.choice == kPrintAllBanks) {
            for (int page = 1; page <= 22; ++page) {
                EXPECT_EQ(p.page_texts(page).back().text,
                          QStringLiteral("   ---   Page %1 / 22").arg(page));
            }
            EXPECT_EQ(p.page_texts(21)[1].text, QStringLiteral("Bank: Dummy"));
        }
        if (c.choice == kPrintAllTrunkIds) {
            // The all-trunk-IDs job prints one page per bank index 0..9, so page 10 is "Bank: 10".
            EXPECT_EQ(p.page_texts(10)[1].text, QStringLiteral("Bank: 10"));
        }
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(Printouts, APrinterThatFailsIsReportedPerBankAndStep) {
    // Every message is answered with Ok, so the job goes on after each failure.
    ui_.answer_all_messages(Answer::Ok);
    auto log = std::make_shared<test::PrintLog>();
    log->fail = true;
    Printer p(std::make_unique<test::LoggingPrintDevice>(log));
    run_print_job(p, kPrintAllTrunkIds);
    const QStringList m = ui_.messages();
    // Twenty messages: for each of the ten banks, one naming the trunk bank and one for step #1,
    // alternating. Bank 9's pair starts at index 18.
    ASSERT_EQ(m.size(), 20);
    EXPECT_EQ(m[0], QStringLiteral("Problem in printerroutine trunk: 0\r\n Err = 482\r\n Error: "
                                   "Printer error"));
    EXPECT_TRUE(m[1].startsWith(QStringLiteral("Problem in printerroutine #1\r\n")));
    EXPECT_TRUE(m[18].startsWith(QStringLiteral("Problem in printerroutine trunk: 9\r\n")));

    // Cleared so that the next list holds only the messages of the two later printouts.
    ui_.prompts.clear();
    Printer q(std::make_unique<test::LoggingPrintDevice>(log));
    print_memory_bank(q, 3, 1, 2);
    print_search_ranges(q);
    EXPECT_EQ(
        ui_.messages(),
        (QStringList{"Problem in printerroutine bank: 3\r\n Err = 482\r\n Error: Printer error",
                     "Problem in search printerroutine\r\n Err = 482\r\n Error: Printer "
                     "error"}));
}

// ---- pages that fill up

// A printer's paper with the margins a laser printer keeps: a quarter inch
// at each edge is not printable.
std::unique_ptr<Printer> printer_with_margins(QPageSize::PageSizeId paper) {
    // Millimetres times 1440 / 25.4 give twips; e.g. A4's 210 mm width is about 11906 twips. The
    // printable area is 720 twips smaller in each direction.
    const QSizeF size = QPageSize(paper).size(QPageSize::Millimeter) * (1440.0 / 25.4);
    return std::make_unique<Printer>(
        std::make_unique<BlankPrintDevice>(size, size - QSizeF(720, 720)));
}

// What a printout of channels `first`..`last` must be: each channel's label
// once, each row on one page, every text above its page's footer line and
// inside the printable area, and the footers "Page n / m" counting the real
// pages.
void expect_whole_pages(const Printer& p, int first, int last) {
    const QString footer_lead = QStringLiteral("   ---   Page ");
    const int pages = p.pages();
    // Indexed by page number from 1, with -1 for a page whose footer has not been seen.
    std::vector<double> footer_y(static_cast<std::size_t>(pages) + 1, -1);
    for (const auto& t : p.texts()) {
        if (!t.text.startsWith(footer_lead)) continue;
        EXPECT_EQ(footer_y[t.page], -1) << "a second footer on page " << t.page;
        footer_y[t.page] = t.y;
        EXPECT_EQ(t.text, footer_lead + QStringLiteral("%1 / %2").arg(t.page).arg(pages));
        EXPECT_NEAR(t.y, p.height() - 3000, 1e-6);
    }
    // Every page must carry exactly one footer.
    for (int page = 1; page <= pages; ++page) EXPECT_GE(footer_y[page], 0) << "page " << page;

    std::map<int, int> seen;  // channel -> times
    int row_page = 0;
    bool in_row = false;
    // in_row is true from a channel label until the next label or footer, so every text in between
    // counts as part of that label's row.
    for (const auto& t : p.texts()) {
        EXPECT_GE(t.x, 0) << t.text.toStdString();
        EXPECT_LE(t.x + p.text_width(t.text.trimmed()), p.printable_right() + 1e-6)
            << t.text.toStdString();
        EXPECT_LE(t.y + p.line_height(), p.printable_bottom() + 1e-6) << t.text.toStdString();
        if (t.text.startsWith(footer_lead)) {
            in_row = false;
            continue;
        }
        EXPECT_LE(t.y + p.line_height(), footer_y[t.page] + 1e-6)
            << t.text.toStdString() << " on page " << t.page;
        // Matches labels such as "301: " and captures the number. It is static, so it is compiled
        // only once.
        static const QRegularExpression label(QStringLiteral("^(\\d+): $"));
        const auto m = label.match(t.text);
        if (m.hasMatch()) {
            ++seen[m.captured(1).toInt()];
            row_page = t.page;
            in_row = true;
        } else if (in_row) {
            // Every item of a row must be on the same page as its label.
            EXPECT_EQ(t.page, row_page) << "a row split at " << t.text.toStdString();
        }
    }
    for (int n = first; n <= last; ++n) EXPECT_EQ(seen[n], 1) << "channel " << n;
    // The size check catches labels outside first..last; a missing channel is already counted as 0
    // by the loop above.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(last - first + 1));
}

TEST_F(Printouts, RowsThatWrapBeginTheNextPageInsteadOfRunningOverTheFooter) {
    // Fills all 100 slots of bank index 3 with channels whose rows take more than one line.
    for (int slot = 1; slot <= 100; ++slot) test::store_wrapping_channel(3, slot, slot == 37);
    state().current_bank = 3;
    for (auto paper : {QPageSize::A4, QPageSize::Letter}) {
        SCOPED_TRACE(paper == QPageSize::A4 ? "A4" : "Letter");
        auto p = printer_with_margins(paper);
        run_print_job(*p, kPrintActiveBank);
        // With wrapped rows, the 100 slots need more than the usual two pages.
        EXPECT_GT(p->pages(), 2);
        expect_whole_pages(*p, 301, 400);
        // Every page after a turn starts with the header block and headings.
        for (int page = 1; page <= p->pages(); ++page) {
            const auto texts = p->page_texts(page);
            ASSERT_GE(texts.size(), 3u);
            EXPECT_TRUE(texts[0].text.startsWith(QStringLiteral("Zentrakon for Uniden")));
            // Every new page repeats the header block, bank line included.
            EXPECT_EQ(texts[1].text, QStringLiteral("Bank: 4"));
        }
        // Slots 51..100 still begin a page of their own.
        int page51 = 0, page50 = 0;
        for (const auto& t : p->texts()) {
            if (t.text == QLatin1String("351: ")) page51 = t.page;
            if (t.text == QLatin1String("350: ")) page50 = t.page;
        }
        // Slot 51 still begins a new page right after slot 50's page, even when slot 50's page is
        // not full.
        EXPECT_EQ(page51, page50 + 1);
        EXPECT_EQ(p->page_texts(page51)[0].text,
                  QStringLiteral("Zentrakon for Uniden BC250/296/785/796 - ") + date());
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(Printouts, AllMemoryBanksOfAFullTableKeepEveryChannel) {
    // All banks, the dummy bank included, so labels run from 1 to 1100.
    for (int bank = 0; bank <= kDummyBank; ++bank) {
        for (int slot = 1; slot <= 100; ++slot) test::store_wrapping_channel(bank, slot, true);
    }
    for (auto paper : {QPageSize::A4, QPageSize::Letter}) {
        SCOPED_TRACE(paper == QPageSize::A4 ? "A4" : "Letter");
        auto p = printer_with_margins(paper);
        run_print_job(*p, kPrintAllBanks);
        EXPECT_GT(p->pages(), 22);
        expect_whole_pages(*p, 1, 1100);
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// A file name too wide for the page is shortened in its middle, so that its
// start and its end stay readable and it ends where the rule under the
// headings ends, inside the printable area.
TEST_F(Printouts, ALongFileNameIsShortenedInItsMiddle) {
    const QString deep = QStringLiteral(
        "/home/listener/Documents/Scanner memory files/County and state systems/2024-25/"
        "Northern regions/weekends monitoring.mem");
    // Longer than the width available to a "Filename: " line, so the name is shortened.
    ASSERT_EQ(deep.size(), 119);
    // A deeper path with a run of eight slashes and twenty repeated parts.
    const QString deeper = QStringLiteral("/home/listener") + QString(8, u'/') +
                           QStringLiteral("/Archive").repeated(20) + QStringLiteral("/scan.mem");
    const struct {
        const char* name;
        std::function<void(Printer&)> print;
        double rule_short_of;
    } cases[] = {
        {"memory bank", [](Printer& p) { print_memory_bank(p, 0, 1, 2); }, 2000},
        {"trunk IDs", [](Printer& p) { print_trunk_ids(p, 0); }, 1500},
        {"search ranges", [](Printer& p) { print_search_ranges(p); }, 2000},
    };
    for (auto paper : {QPageSize::A4, QPageSize::Letter}) {
        for (const QString& name : {deep, deeper}) {
            state().fnaam = name;
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (paper == QPageSize::A4 ? " A4 " : " Letter ") +
                             std::to_string(name.size()));
                auto p = printer_with_margins(paper);
                c.print(*p);
                // A file name line must end at the rule's end or at the printable right edge,
                // whichever comes first.
                const double room = std::min(p->width() - c.rule_short_of, p->printable_right());
                int lines = 0;
                for (const auto& t : p->texts()) {
                    if (!t.text.startsWith(QStringLiteral("Filename: "))) continue;
                    ++lines;
                    const double end = t.x + p->text_width(t.text);
                    EXPECT_LE(end, room + 1e-6);
                    // A name that fits is printed whole and needs no further checks.
                    if (t.text == QStringLiteral("Filename: ") + name) continue;  // it fits
                    // A shortened name nearly fills the room, ending less than two character
                    // widths before it.
                    EXPECT_GT(end, room - 2 * p->char_width());
                    EXPECT_EQ(t.text.count(QChar(0x2026)), 1);
                    // mid(10) drops "Filename: ", and the part before and the part after the one
                    // ellipsis must be the start and the end of the name.
                    const QStringList halves = t.text.mid(10).split(QChar(0x2026));
                    EXPECT_TRUE(name.startsWith(halves.value(0)));
                    EXPECT_TRUE(name.endsWith(halves.value(1)));
                    // The start and the end kept are of equal length, give or take one character.
                    EXPECT_NEAR(halves.value(0).size(), halves.value(1).size(), 1);
                }
                EXPECT_GE(lines, 1);
            }
        }
    }
    // The name of the report: past the rule on A4 paper, shortened there.
    state().fnaam = deep;
    auto p = printer_with_margins(QPageSize::A4);
    print_memory_bank(*p, 0, 1, 2);
    // Text 3 is the file name line, after the title, bank and bank name.
    EXPECT_TRUE(p->page_texts(1)[3].text.contains(QChar(0x2026)));
    // A name that fits stays whole.
    state().fnaam = QStringLiteral("/home/u/scanner.mem");
    p = printer_with_margins(QPageSize::A4);
    print_search_ranges(*p);
    // On the search page the file name is text 2, after the title and "Search / Edge data.".
    EXPECT_EQ(p->page_texts(1)[2].text, QStringLiteral("Filename: /home/u/scanner.mem"));
}

}  // namespace
}  // namespace kyv
