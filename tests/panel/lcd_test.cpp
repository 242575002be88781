/*
 * Tests for the panel's display decoding and drawing. decode_lcd reads an "LCD" reply into an
 * LcdState, which holds four rows of text, per-cell attributes, and the fields read from fixed
 * columns (channel, frequency, bank, trunk ID, tone, lamps). It also trims the reply it is given
 * in place. DisplayCells.draw turns that state into a caption and colours for each cell, and blink
 * then flips the colour of blinking cells. changed_cells compares two drawings, place_cells lays
 * cells out from measured widths, and signal_bars maps a signal level to a bar count.
 */
#include "panel/lcd.h"

#include <gtest/gtest.h>

#include "panel/panel_support.h"
#include "support/qt_printers.h"

namespace kyv::panel {
namespace {

using test::lcd_reply;
using test::lcd_row;

// A manual channel display: channel 301 in columns 11..14 of row 1, the
// frequency on row 2, the bank on row 3.
QString manual_channel() {
    //                  1234567890123456
    return lcd_reply(QStringLiteral("POLICE    301   "), QStringLiteral(" 155.0125 FM    "),
                     QStringLiteral("Bank  04        "), QStringLiteral("                "));
}

// Each case decodes an optional earlier reply and then its own reply into one state, then checks
// every decoded field. For "blinking bank digit", the '#' attribute sits at index 8 of row 3,
// under the '3' of "Bank  1234567890", so the expected bank is 3 rather than a two-digit number.
TEST(DecodeLcd, TableOfDisplays) {
    // Expected results for one reply. The strings are compared with QLatin1String, so an empty
    // literal stands for an empty field.
    struct Case {
        const char* name;
        QString before;  // decoded first (empty: a fresh state)
        QString reply;
        // Expected text of rows 1 to 4. Rows are normally 16 characters, but a locked-out row 1
        // grows to 18 with " L/O" and a scan marker row becomes "SCANNING".
        const char* rows[4];
        const char* channel;
        const char* freq;
        int bank;
        // Expected to be 1 for the "M ID", "L ID" and trunk-channel cases, and 0 when the row
        // begins with five blanks.
        int trunk_display;
        const char* trunk_id;
        // Expected to be 1 when the ID holds digits and 0 when it shows dashes, e.g. "M ID: 12345"
        // against "M ID: -----".
        int id_valid;
        const char* location;
        // Expected to be 1 for a "CTCSS" row, 2 for "DCS", 3 for " CTCSS" with a leading blank and
        // no attributes, and 0 otherwise.
        int tone_state;
        const char* tone;
        bool mute;
        bool lockout;
        const char* trunk_word;
        // Rows 1..4: reversed whole, and the attribute of each cell (none:
        // every cell plain).
        std::array<int, 4> reversed = {};
        // A null entry becomes an all-blank attribute string of 16 cells, which is the same as
        // giving no attributes.
        std::array<const char*, 4> attributes = {};
    };
    // clang-format off
    const Case cases[] = {
        {"manual channel", {},
         manual_channel(),
         {"POLICE    301   ", " 155.0125 FM    ", "Bank  04        ", "                "},
         "301 ", " 155.0125", 4, 0, "", 0, "", 0, "", false, false, ""},
        {"junk before LCD1", {},
         QStringLiteral("OK\rKEY07\rLCD2 [XX") + manual_channel(),
         {"POLICE    301   ", " 155.0125 FM    ", "Bank  04        ", "                "},
         "301 ", " 155.0125", 4, 0, "", 0, "", 0, "", false, false, ""},
        {"missing LCD4 keeps row 4",
         lcd_reply(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                   QStringLiteral("MUTE ON")),
         lcd_row(1, QStringLiteral("POLICE    301   "))
             + lcd_row(2, QStringLiteral(" 155.0125 FM    "))
             + lcd_row(3, QStringLiteral("Bank  04        ")),
         {"POLICE    301   ", " 155.0125 FM    ", "Bank  04        ", "MUTE ON         "},
         "301 ", " 155.0125", 4, 0, "", 0, "", 0, "", true, false, ""},
        {"blinking bank digit", {},
         lcd_row(1, QStringLiteral("SCAN"))
             + lcd_row(2, QStringLiteral(" 460.1250"))
             + lcd_row(3, QStringLiteral("Bank  1234567890"), QStringLiteral("        #"))
             + lcd_row(4, {}),
         {"SCAN            ", " 460.1250       ", "Bank  1234567890", "                "},
         "    ", " 460.1250", 3, 0, "", 0, "", 0, "", false, false, "",
         {}, {nullptr, nullptr, "        #", nullptr}},
        {"lock out", {},
         lcd_reply(QStringLiteral("POLICE    301 Lo"), {}, {}, {}),
         {"POLICE    301  L/O", "                ", "                ", "                "},
         "301 ", "", 0, 0, "", 0, "", 0, "", false, true, ""},
        {"scan marker", {},
         lcd_reply(QStringLiteral("SCAN  B1"), QStringLiteral("  SCAN  "), {}, {}),
         {"SCAN  B1        ", "SCANNING", "                ", "                "},
         "    ", "", 0, 0, "", 0, "", 0, "", false, false, ""},
        {"Motorola ID", {},
         lcd_reply(QStringLiteral("M ID: 12345"), {}, {}, {}),
         {"M ID: 12345     ", "                ", "                ", "                "},
         "5   ", "", 0, 1, " 12345", 1, "", 0, "", false, false, ""},
        {"Motorola ID dashes", {},
         lcd_reply(QStringLiteral("M ID: -----"), {}, {}, {}),
         {"M ID: -----     ", "                ", "                ", "                "},
         "-   ", "", 0, 1, " -----", 0, "", 0, "", false, false, ""},
        {"LTR ID", {},
         lcd_reply(QStringLiteral("L ID: 01-23-045"), {}, {}, {}),
         {"L ID: 01-23-045 ", "                ", "                ", "                "},
         "3-04", "", 0, 1, " 01-23-0", 1, "", 0, "", false, false, ""},
        {"trunk channel with ID", {},
         lcd_reply(QStringLiteral(" MA- 5012345"), {}, {}, {}),
         {" MA- 5012345    ", "                ", "                ", "                "},
         "45  ", "", 0, 1, "012345", 1, "A- ", 0, "", false, false, ""},
        {"trunk channel without ID", {},
         lcd_reply(QStringLiteral("PE7- 5---   "), {}, {}, {}),
         {"PE7- 5---       ", "                ", "                ", "                "},
         "    ", "", 0, 1, "---   ", 0, "7- ", 0, "", false, false, ""},
        {"five blanks is no trunk display", {},
         lcd_reply(QStringLiteral("     M ID: 12345"), {}, {}, {}),
         {"     M ID: 12345", "                ", "                ", "                "},
         " 123", "", 0, 0, "", 0, "", 0, "", false, false, ""},
        {"manual trunk channel word", {},
         lcd_reply(QStringLiteral("CH1    4 M0301"), {}, {}, {}),
         {"CH1    4 M0301  ", "                ", "                ", "                "},
         "0301", "", 0, 0, "", 0, "", 0, "", false, false, "Motorola"},
        {"CTCSS tone", {},
         lcd_row(1, {})
             + lcd_row(2, QStringLiteral(" 155.0125"))
             + lcd_row(3, QStringLiteral("CTCSS   100.0"), QStringLiteral("##### #####"))
             + lcd_row(4, {}),
         {"                ", " 155.0125       ", "CTCSS   100.0   ", "                "},
         "    ", " 155.0125", 0, 0, "", 0, "", 1, "100.0", false, false, "",
         {}, {nullptr, nullptr, "##### #####", nullptr}},
        {"four-digit CTCSS tone", {},
         lcd_row(1, {})
             + lcd_row(2, {})
             + lcd_row(3, QStringLiteral("CTCSS   67.0"), QStringLiteral("##### ####"))
             + lcd_row(4, {}),
         {"                ", "                ", "CTCSS   67.0    ", "                "},
         "    ", "", 0, 0, "", 0, "", 1, "67.0", false, false, "",
         {}, {nullptr, nullptr, "##### ####", nullptr}},
        {"DCS code", {},
         lcd_row(1, {})
             + lcd_row(2, {})
             + lcd_row(3, QStringLiteral("DCS     023"), QStringLiteral("###   ###"))
             + lcd_row(4, {}),
         {"                ", "                ", "DCS     023     ", "                "},
         "    ", "", 0, 0, "", 0, "", 2, "023", false, false, "",
         {}, {nullptr, nullptr, "###   ###", nullptr}},
        {"subtone search", {},
         lcd_reply({}, {}, QStringLiteral(" CTCSS  067.0"), {}),
         {"                ", "                ", " CTCSS  067.0   ", "                "},
         "    ", "", 0, 0, "", 0, "", 3, "067.0", false, false, ""},
        {"reversed row", {},
         lcd_row(1, QStringLiteral("SYSTEM OPTION  "), QString(16, u'*'))
             + lcd_row(2, QStringLiteral("1:DIMMER"), QStringLiteral("*****"))
             + lcd_row(3, QStringLiteral("Bank  04"))
             + lcd_row(4, {}),
         {"SYSTEM OPTION   ", "1:DIMMER        ", "Bank  04        ", "                "},
         "ION ", "", 4, 0, "", 0, "", 0, "", false, false, "",
         {1, 0, 0, 0}, {"****************", "*****", nullptr, nullptr}},
        {"blinking cells", {},
         lcd_row(1, QStringLiteral("POLICE    301"), QStringLiteral("######"))
             + lcd_row(2, QStringLiteral(" 155.0125 FM"), QStringLiteral(" ########  #"))
             + lcd_row(3, QStringLiteral("Bank  04"))
             + lcd_row(4, {}),
         {"POLICE    301   ", " 155.0125 FM    ", "Bank  04        ", "                "},
         "301 ", " 155.0125", 4, 0, "", 0, "", 0, "", false, false, "",
         {}, {"######", " ########  #", nullptr, nullptr}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Adds the case name to any failure message, so a failing row of the table can be
        // identified.
        SCOPED_TRACE(c.name);
        LcdState s;
        // decode_lcd takes the reply by non-const reference, so both replies are decoded from
        // copies and c.reply stays as written.
        if (!c.before.isEmpty()) {
            QString b = c.before;
            decode_lcd(b, s);
        }
        QString reply = c.reply;
        decode_lcd(reply, s);
        // LcdState rows are indexed 1 to 4, while the case arrays are indexed 0 to 3.
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(s.text[n], QLatin1String(c.rows[n - 1])) << n;
        EXPECT_EQ(s.display_channel, QLatin1String(c.channel));
        EXPECT_EQ(s.display_freq, QLatin1String(c.freq));
        EXPECT_EQ(s.display_bank, c.bank);
        EXPECT_EQ(s.trunk_display, c.trunk_display);
        EXPECT_EQ(s.trunk_id_text, QLatin1String(c.trunk_id));
        EXPECT_EQ(s.id_valid, c.id_valid);
        EXPECT_EQ(s.id_location_text, QLatin1String(c.location));
        EXPECT_EQ(s.tone_state, c.tone_state);
        EXPECT_EQ(s.tone_text, QLatin1String(c.tone));
        EXPECT_EQ(s.mute_lamp, c.mute);
        EXPECT_EQ(s.lockout_lamp, c.lockout);
        EXPECT_EQ(s.trunk_word, QLatin1String(c.trunk_word));
        for (int n = 1; n <= 4; ++n) {
            EXPECT_EQ(s.reversed[n], c.reversed[n - 1]) << n;
            // Pads the expected attributes to 16 cells so every cell can be compared, including
            // the blanks after a short string.
            const QString attrs = QString::fromLatin1(c.attributes[n - 1]).leftJustified(16, u' ');
            for (int cell = 0; cell < 16; ++cell)
                EXPECT_EQ(s.attribute(n, cell), attrs[cell]) << n << " " << cell;
        }
        // Text before the first "LCD1" is cut from the reply, as in "junk before LCD1", where
        // "OK", "KEY07" and a broken "LCD2 [XX" come first.
        EXPECT_TRUE(reply.startsWith(QLatin1String("LCD1")) || !c.reply.contains("LCD1"));
    }
}

// Junk is removed on both sides: "KEY07\r" before the reply and "TAIL" after it. What is left is
// exactly kReplySpan characters, ending in the ']' of row 4.
TEST(DecodeLcd, JunkIsCutAndTheReplyTrimmedToItsSpan) {
    LcdState s;
    QString reply = QStringLiteral("KEY07\r") + manual_channel() + QStringLiteral("TAIL");
    decode_lcd(reply, s);
    EXPECT_EQ(reply.size(), kReplySpan);
    EXPECT_TRUE(reply.startsWith(QLatin1String("LCD1 [POLICE")));
    EXPECT_TRUE(reply.endsWith(u']'));
}

// With no blinking cell, the bank is read as the two digits at columns 7 and 8 of row 3. This
// holds whatever the row's first word is, so "Range 10" gives 10.
TEST(DecodeLcd, BankWithoutBlinkReadsColumnsSevenAndEight) {
    LcdState s;
    QString reply = lcd_reply({}, {}, QStringLiteral("Range 10"), {});
    decode_lcd(reply, s);
    EXPECT_EQ(s.display_bank, 10);
    reply = lcd_reply({}, {}, QStringLiteral("Bank  07"), {});
    decode_lcd(reply, s);
    EXPECT_EQ(s.display_bank, 7);
    // A row that names no bank keeps the number.
    reply = lcd_reply({}, {}, QStringLiteral("CTCSS  OFF"), {});
    decode_lcd(reply, s);
    EXPECT_EQ(s.display_bank, 7);
}

// A row counts as reversed only when all 16 of its attribute cells are '*'. Row 2, with five '*'
// cells, still gets its attributes but keeps reversed at 0.
TEST(DecodeLcd, ReversedRowsAndTheOptionLegend) {
    LcdState s;
    QString reply = lcd_row(1, QStringLiteral("SYSTEM OPTION  "), QString(16, u'*')) +
                    lcd_row(2, QStringLiteral("1:DIMMER"), QStringLiteral("*****")) +
                    lcd_row(3, {}) + lcd_row(4, {});
    decode_lcd(reply, s);
    EXPECT_EQ(s.reversed[1], 1);
    EXPECT_EQ(s.reversed[2], 0);  // only some cells reversed
    EXPECT_TRUE(s.option_legend);
}

// Replies cut off at any point must decode without reading past their end. Row 1 may hold at most
// 18 characters, the 16 cells plus the widening seen for a lockout.
TEST(DecodeLcd, ShortAndEmptyRepliesReadNothingPastTheirEnd) {
    for (const char* text : {"", "LCD1", "LCD1 [", "LCD4 [ab", "LCD3 [Bank  ][  #", "\r\r\r"}) {
        LcdState s;
        QString reply = QLatin1String(text);
        decode_lcd(reply, s);
        EXPECT_LE(s.text[1].size(), 18);
    }
}

// ---- drawing and blinking

TEST(DisplayCells, ReversedNormalAndBlinkingCells) {
    // Blink starts in the text phase, so the first blink switches the phase to the background
    // colour and hides blinking cells.
    const QRgb text = 0xff00ffff, back = 0xff000000;
    DisplayCells cells;
    cells.set_colours(text, back);
    cells.set_blink_phase(text);
    LcdState s;
    QString reply = lcd_row(1, QStringLiteral("MENU"), QString(16, u'*')) +
                    lcd_row(2, QStringLiteral("ABC"), QStringLiteral(" # ")) + lcd_row(3, {}) +
                    lcd_row(4, {});
    decode_lcd(reply, s);
    // Row 1 is reversed, so its cells swap colours: the background colour becomes the caption
    // colour and the text colour becomes the cell colour.
    cells.draw(s);
    EXPECT_EQ(cells.cell(1, 0).fore, back);  // reversed row
    EXPECT_EQ(cells.cell(1, 0).back, text);
    EXPECT_EQ(cells.cell(1, 0).caption, QStringLiteral("M"));
    // Each row has cells up to index 17 for " L/O". They stay empty unless row 1 ends in "Lo".
    EXPECT_EQ(cells.cell(1, 17).caption, QString());  // no " L/O"
    EXPECT_EQ(cells.cell(2, 0).fore, text);
    EXPECT_EQ(cells.cell(2, 1).caption, QStringLiteral("B"));

    // The first blink hides cell 1 of row 2, the only '#' cell. Cells of row 1 keep their reversed
    // colours, because reversed cells are left alone.
    cells.blink(s);
    EXPECT_EQ(cells.blink_phase(), back);
    EXPECT_EQ(cells.cell(2, 1).fore, back);  // hidden
    EXPECT_EQ(cells.cell(2, 0).fore, text);
    EXPECT_EQ(cells.cell(1, 0).fore, back);  // reversed cells are left alone
    cells.blink(s);
    EXPECT_EQ(cells.cell(2, 1).fore, text);  // shown again

    // A cell that stops blinking gets the text colour when drawn again.
    cells.blink(s);
    reply = lcd_row(1, {}) + lcd_row(2, QStringLiteral("ABC")) + lcd_row(3, {}) + lcd_row(4, {});
    decode_lcd(reply, s);
    cells.draw(s);
    EXPECT_EQ(cells.cell(2, 1).fore, text);
}

// changed_cells marks a cell when its caption or either colour differs between the two drawings.
TEST(DisplayCells, ChangedCellsAreThoseOfAnotherCaptionOrColour) {
    const QRgb text = 0xff00ffff, back = 0xff000000;
    // Draws each reply into a fresh DisplayCells and LcdState, so one comparison cannot carry
    // state into the next.
    const auto drawn = [&](const QString& reply) {
        DisplayCells cells;
        cells.set_colours(text, back);
        LcdState s;
        QString r = reply;
        decode_lcd(r, s);
        cells.draw(s);
        return cells;
    };
    const QString plain = lcd_row(1, QStringLiteral("BANK 1")) + lcd_row(2, QStringLiteral("ABC")) +
                          lcd_row(3, {}) + lcd_row(4, {});
    const struct {
        QString reply;
        // One bit mask per entry, with bit n for cell n. The cases index the masks by row number 1
        // to 4 and leave entry 0 at zero.
        CellMask changed;
    } cases[] = {
        {plain, {}},
        // One character of row 2.
        {lcd_row(1, QStringLiteral("BANK 1")) + lcd_row(2, QStringLiteral("AXC")) + lcd_row(3, {}) +
             lcd_row(4, {}),
         {0, 0, 1u << 1, 0, 0}},
        // Row 1 ending in "Lo" shows " L/O" in its cells 14..17.
        {lcd_row(1, QStringLiteral("BANK 1        Lo")) + lcd_row(2, QStringLiteral("ABC")) +
             lcd_row(3, {}) + lcd_row(4, {}),
         {0, (1u << 15) | (1u << 16) | (1u << 17), 0, 0, 0}},
        // A reversed row 4: every cell changes colour, none its caption.
        {lcd_row(1, QStringLiteral("BANK 1")) + lcd_row(2, QStringLiteral("ABC")) + lcd_row(3, {}) +
             lcd_row(4, {}, QString(16, u'*')),
         {0, 0, 0, 0, 0xffffu}},
    };
    // Every case is compared against this one drawing of the plain reply, so the first case, the
    // same reply, expects no changed cells.
    const DisplayCells before = drawn(plain);
    for (const auto& c : cases) EXPECT_EQ(changed_cells(before, drawn(c.reply)), c.changed);

    // The blink changes the colour of the blinking cells only.
    LcdState s;
    QString r = lcd_row(1, {}) + lcd_row(2, QStringLiteral("ABC"), QStringLiteral(" # ")) +
                lcd_row(3, {}) + lcd_row(4, {});
    decode_lcd(r, s);
    DisplayCells cells;
    cells.set_colours(text, back);
    cells.set_blink_phase(text);
    cells.draw(s);
    // A copy taken before the blink, so only the blink's own changes are compared.
    const DisplayCells shown = cells;
    cells.blink(s);
    // Only row 2 cell 1, the '#' cell, changes colour. Its caption stays "B".
    EXPECT_EQ(changed_cells(shown, cells), (CellMask{0, 0, 1u << 1, 0, 0}));
}

// Traced from a start of 240: the width 100 gives 340, the zero width still advances by 60 to 400,
// and the width 390 gives 790. The last width, 30, sets no left edge.
TEST(DisplayCells, PlacementFromMeasuredWidths) {
    const std::array<double, 4> widths{100, 0, 390, 30};
    std::array<double, 4> lefts{};
    place_cells(widths, 240, 60, lefts);
    EXPECT_EQ(lefts[0], 240);
    EXPECT_EQ(lefts[1], 340);
    EXPECT_EQ(lefts[2], 400);  // an empty cell still takes 60
    EXPECT_EQ(lefts[3], 790);
}

// Levels 0 to 31 give one bar and 32 gives two. Both 224 and 255 give eight, so the count stops at
// eight, and a negative level gives none.
TEST(SignalMeter, BarsByLevel) {
    EXPECT_EQ(signal_bars(0), 1);
    EXPECT_EQ(signal_bars(31), 1);
    EXPECT_EQ(signal_bars(32), 2);
    EXPECT_EQ(signal_bars(224), 8);
    EXPECT_EQ(signal_bars(255), 8);
    EXPECT_EQ(signal_bars(-3), 0);
}

}  // namespace
}  // namespace kyv::panel
