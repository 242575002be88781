/*
 * Decodes the scanner's "LCD" reply into an `LcdState` and keeps the colours and captions of the
 * drawn display cells. `decode_lcd` cuts the reply at "LCD1" and copies each row's shown and raw
 * characters. It then fills in the trunk display flag, bank, "SCANNING" row, lockout lamp, trunk
 * ID, trunk word and tone, using file-local helpers that read row 1 and row 3.
 * `DisplayCells::draw` colours and captions the cells from a decoded state, and `blink` flips the
 * colour of blinking cells. `changed_cells` compares two drawings into a bit mask, one word per
 * row.
 */
#include "panel/lcd.h"

namespace kyv::panel {

namespace {

bool begins(const QString& text, const char* prefix) {
    return text.startsWith(QLatin1String(prefix));
}

bool has(const QString& text, const char* part) {
    return text.contains(QLatin1String(part));
}

// Columns are counted from 1, as the scanner's display is.
QString cols(const QString& text, int first, int count) {
    // Out-of-range requests come back short or empty from `mid`; for example cols("ABCDEF", 2, 3)
    // is "BCD".
    return text.mid(first - 1, count);
}

// The ID field of row 1 on the "M ID:", "E ID:" and "L ID:" displays is a
// real ID unless it shows the dashes that stand for none (or nothing).
bool real_id(const QString& field, const char* dashes) {
    // A field that holds the dash run, or only blanks, is not a real ID.
    return !field.contains(QLatin1String(dashes)) && !field.trimmed().isEmpty();
}

void decode_trunk(LcdState& s) {
    const QString& l1 = s.text[1];
    const QString c12 = cols(l1, 1, 2);
    const bool dash4 = cols(l1, 4, 1) == u'-';

    // The rules run in order and the last match wins: "SCAN", "SRCH", "SRVC" or five leading
    // blanks clear a flag that an ID prefix or a "letter, then '-' in column 4" form has set.
    s.trunk_display = 0;
    if (begins(l1, "M ID:") || begins(l1, "ID S") || begins(l1, "E ID:") || begins(l1, "L ID:"))
        s.trunk_display = 1;
    for (const char* p : {" M", "PM", " E", "PE", " L", "PL"})
        if (c12 == QLatin1String(p) && dash4) s.trunk_display = 1;
    if (begins(l1, "SCAN") || begins(l1, "SRCH") || begins(l1, "SRVC") || begins(l1, "     "))
        s.trunk_display = 0;
}

void decode_trunk_id(LcdState& s) {
    const QString& l1 = s.text[1];
    const QString c12 = cols(l1, 1, 2);
    const bool dash4 = cols(l1, 4, 1) == u'-';
    // `id_location_text` is not cleared here: only the two dash-in-column-4 forms set it, so in
    // the other cases it keeps its earlier value.
    s.trunk_id_text.clear();
    s.id_valid = 0;
    if (begins(l1, "M ID:") || begins(l1, "E ID:")) {
        // Motorola and EDACS IDs take six columns (6..11), and five dashes mean no ID. LTR IDs
        // take eight columns (6..13), and any "--" means no ID.
        s.trunk_id_text = cols(l1, 6, 6);
        s.id_valid = real_id(s.trunk_id_text, "-----") ? 1 : 0;
    } else if (begins(l1, "L ID:")) {
        s.trunk_id_text = cols(l1, 6, 8);
        s.id_valid = real_id(s.trunk_id_text, "--") ? 1 : 0;
    } else if (dash4 && (c12 == QLatin1String(" M") || c12 == QLatin1String("PM") ||
                         c12 == QLatin1String(" E") || c12 == QLatin1String("PE"))) {
        s.trunk_id_text = cols(l1, 7, 6);
        s.id_location_text = cols(l1, 3, 3);
        // In the location form the ID starts one column later, at column 7, and columns 3..5 hold
        // the location.
        s.id_valid = has(s.trunk_id_text, "---") ? 0 : 1;
    } else if (dash4 && (c12 == QLatin1String(" L") || c12 == QLatin1String("PL"))) {
        s.trunk_id_text = cols(l1, 7, 8);
        s.id_location_text = cols(l1, 3, 3);
        s.id_valid = has(s.trunk_id_text, "---") ? 0 : 1;
    }
}

void decode_bank(LcdState& s) {
    const QString& raw3 = s.raw[3];
    const bool names_bank = has(s.text[3], "Bank") || has(s.text[3], "Range");
    // With a blinking cell in row 3, the bank is the last blinking attribute among cells 6..15,
    // plus offset: cell 6 gives bank 1 and cell 15 gives bank 10. Otherwise columns 7..8 are read.
    // When row 3 names no "Bank" or "Range", `display_bank` keeps its value.
    if (raw3.contains(u'#')) {
        for (int i = 0; i <= 9; ++i)
            if (s.attribute(3, 6 + i) == u'#' && names_bank)
                s.display_bank = static_cast<i16>(i + 1);
    } else if (names_bank) {
        s.display_bank = text_to_int16(cols(s.text[3], 7, 2));
    }
}

void decode_tone(LcdState& s) {
    const QString& r = s.raw[3];
    s.tone_state = 0;
    // Tests for the "#####" runs look in the attribute half of the raw row; `mid(8, …)` reads
    // shown columns 9 onwards. A blinking CTCSS field gives state 1. A " CTCSS " without that
    // blink gives state 3. A DCS field with the "###   ###" blink pattern overrides to state 2.
    if (has(r, "CTCSS") && has(r, "##### ##### ")) {
        s.tone_text = r.mid(8, 5);
        s.tone_state = 1;
    } else if (has(r, "CTCSS") && has(r, "##### #### ")) {
        s.tone_text = r.mid(8, 4);
        s.tone_state = 1;
    } else {
        if (has(r, " CTCSS ")) s.tone_state = 3;
        // With neither word present, `tone_text` keeps its earlier value.
        if (has(r, "CTCSS"))
            s.tone_text = r.mid(8, 5);
        else if (has(r, "DCS"))
            s.tone_text = r.mid(8, 3);
    }
    if (has(r, "DCS") && has(r, "###   ###")) {
        s.tone_text = r.mid(8, 3);
        s.tone_state = 2;
    }
}

}  // namespace

QChar LcdState::attribute(int row, int cell) const {
    const QString& r = raw[row];
    // `raw` holds 16 shown characters, then "][" at 16..17, so attribute `cell` sits at raw index
    // 18 + cell. Row 1's cells 16 and 17 fall past the 34 characters and read as a null character.
    const int at = 18 + cell;
    return at >= 0 && at < r.size() ? r[at] : QChar();
}

void decode_lcd(QString& reply, LcdState& s) {
    const qsizetype first = reply.indexOf(QLatin1String("LCD1"));
    // Without an "LCD1" the reply is left whole and each row is searched in all of it.
    if (first >= 0) reply = reply.mid(first, kReplySpan);

    for (int n = 1; n <= kRows; ++n) {
        const qsizetype p = reply.indexOf(QStringLiteral("LCD%1").arg(n));
        if (p < 0) continue;
        // The offset 6 skips "LCDn [". The reversed test at offset 24 (6 + 18) requires all 16
        // attributes to be '*'.
        s.text[n] = reply.mid(p + 6, 16);
        s.raw[n] = reply.mid(p + 6, 34);
        s.reversed[n] = reply.mid(p + 24, 16) == QLatin1String("****************") ? 1 : 0;
        if (n == 1) {
            s.display_channel = cols(s.text[1], 11, 4);
            s.option_legend = has(s.text[1], "SYSTEM OPTION  ");
        } else if (n == 2) {
            // A row 2 without a '.' leaves `display_freq` as it was.
            if (s.text[2].contains(u'.')) s.display_freq = cols(s.text[2], 1, 9);
        } else if (n == 4) {
            s.mute_lamp = has(s.text[4], "MUTE ON");
        }
    }

    decode_trunk(s);
    decode_bank(s);

    if (has(s.text[2], " SCAN") || has(s.text[2], "CAN   ") || has(s.text[2], "     S"))
        s.text[2] = QStringLiteral("SCANNING");

    if (s.text[1].endsWith(QLatin1String("Lo"))) {
        s.lockout_lamp = true;
        // The 14 kept columns and " L/O" make the 18 characters of `kRow1Cells`.
        s.text[1] = s.text[1].left(14) + QStringLiteral(" L/O");
    } else {
        s.lockout_lamp = false;
    }

    decode_trunk_id(s);

    const QString c910 = cols(s.text[1], 9, 2);
    s.trunk_word.clear();
    if (c910 == QLatin1String(" M")) s.trunk_word = QStringLiteral("Motorola");
    if (c910 == QLatin1String(" E")) s.trunk_word = QStringLiteral("Edacs");
    if (c910 == QLatin1String(" L")) s.trunk_word = QStringLiteral("LTR");

    decode_tone(s);
}

QString row2_indicator(const LcdState& s) {
    return cols(s.text[2], 11, 3);
}

int signal_bars(int level) {
    int bars = 0;
    // The thresholds are 31.875 apart. Level 0 lights 1 bar, 100 lights 4 (93.625 ≤ 100 < 127.5),
    // and anything from 223.125 up lights 8; a negative level lights none.
    for (int i = 0; i <= 7; ++i)
        if (level >= i * 31.875) bars = i + 1;
    return bars;
}

// ---------------------------------------------------------------- cells

void DisplayCells::set_colours(QRgb text, QRgb background) {
    text_ = text;
    background_ = background;
}

void DisplayCells::draw(const LcdState& s) {
    for (int n = 1; n <= kRows; ++n) {
        for (int i = 0; i < cell_count(n); ++i) {
            Cell& c = rows_[n][i];
            // A reversed row swaps text and background for every cell. Otherwise a '#' (blinking)
            // cell keeps whatever colour the last blink left.
            if (s.reversed[n] == 1) {
                c.fore = background_;
                c.back = text_;
            } else if (s.attribute(n, i) != u'#') {
                c.fore = text_;
                c.back = background_;
            }
            // A cell whose character stays keeps its caption as it is.
            if (i >= s.text[n].size()) {
                // Captions are only reassigned when they differ, so `changed_cells` sees unchanged
                // cells as equal; cells past the row's text get a null caption.
                if (!c.caption.isNull()) c.caption = QString();
            } else if (c.caption.size() != 1 || c.caption[0] != s.text[n][i]) {
                c.caption = QString(s.text[n][i]);
            }
        }
    }
}

void DisplayCells::blink(const LcdState& s) {
    // The phase toggles only while it equals one of the two colours. Before `set_colours` (or
    // after the colours change) it stays put until `set_blink_phase` resets it.
    if (phase_ == text_)
        phase_ = background_;
    else if (phase_ == background_)
        phase_ = text_;
    for (int n = 1; n <= kRows; ++n) {
        for (int i = 0; i < kRowCells; ++i) {
            const QChar a = s.attribute(n, i);
            // Cells with other attributes, including reversed '*' cells, are left to `draw`; only
            // cells 0..15 are visited here.
            if (a == u'#') rows_[n][i].fore = phase_;
            if (a == u' ') rows_[n][i].fore = text_;
        }
    }
}

void DisplayCells::recolour_all() {
    for (int n = 1; n <= kRows; ++n) {
        for (int i = 0; i < cell_count(n); ++i) {
            rows_[n][i].fore = text_;
            rows_[n][i].back = background_;
        }
    }
}

CellMask changed_cells(const DisplayCells& before, const DisplayCells& after) {
    CellMask changed{};
    for (int n = 1; n <= kRows; ++n) {
        for (int i = 0; i < before.cell_count(n); ++i) {
            const DisplayCells::Cell& a = before.cell(n, i);
            const DisplayCells::Cell& b = after.cell(n, i);
            // Row 1 has 18 cells, so bits 0..17 are used, which fits the 32-bit word.
            if (a.fore != b.fore || a.back != b.back || a.caption != b.caption)
                changed[n] |= std::uint32_t{1} << i;
        }
    }
    return changed;
}

}  // namespace kyv::panel
