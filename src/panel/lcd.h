// The scanner's display as the control panel reads it from the "LCD" reply,
// and the cells it draws from it.
//
// The reply holds one line per display row, "LCDn [" + 16 shown characters +
// "][" + 16 attributes + "]" and a CR; an attribute "*" shows its character
// reversed, "#" blinking. `decode_lcd` reads the four rows and what they
// carry: the channel and frequency, the bank of row 3, the trunk ID fields of
// row 1, the tone of row 3 and the lamps. `DisplayCells` keeps the colours of
// the drawn cells the way the drawing and the blink leave them.
#pragma once

#include <QRgb>
#include <QString>
#include <array>
#include <cstdint>

#include "platform/numbers.h"

namespace kyv::panel {

// Rows are numbered 1..4; element 0 of the row arrays is not used.
inline constexpr int kRows = 4;
inline constexpr int kRow1Cells = 18;  // 16 columns and two for " L/O"
inline constexpr int kRowCells = 16;
// From the "L" of "LCD1" to the "]" of row 4.
inline constexpr int kReplySpan = 167;

struct LcdState {
    // The 16 shown characters of each row as decoded; row 1 may end in
    // " L/O" (18 characters), row 2 may read "SCANNING".
    std::array<QString, kRows + 1> text;
    // The 34 characters after "LCDn [": shown characters, "][", attributes.
    std::array<QString, kRows + 1> raw;
    std::array<i16, kRows + 1> reversed{};

    i16 trunk_display = 0;  // row 1 shows a trunk ID or trunk channel
    i16 id_valid = 0;       // row 1 shows a real trunk ID
    QString trunk_id_text;  // the ID field of row 1
    QString id_location_text;
    QString display_channel;  // columns 11..14 of row 1
    QString display_freq;     // columns 1..9 of row 2 when it holds "."
    i16 display_bank = 0;     // bank or search range 1..10 of row 3
    QString trunk_word;       // "Motorola", "Edacs", "LTR" or empty
    i16 tone_state = 0;       // 0 none, 1 CTCSS, 2 DCS, 3 subtone search
    QString tone_text;

    bool mute_lamp = false;
    bool lockout_lamp = false;
    bool option_legend = false;  // row 1 shows the system option menu

    // The attribute of cell `cell` (0..15) of `row`; a null character past
    // the end of the row.
    QChar attribute(int row, int cell) const;
};

// Decodes a complete display reply into `s`. Text before the first "LCD1"
// is cut away and `reply` is left holding the 167 characters from there; a
// row whose marker is missing keeps its earlier values.
void decode_lcd(QString& reply, LcdState& s);

// The modulation indicator of row 2 (columns 11..13), where the scanner
// also shows "ENC" and "P25".
QString row2_indicator(const LcdState& s);

// The number of meter bars (1..8) a signal level lights.
int signal_bars(int level);

// The colours of the drawn cells. A reversed row swaps text and background;
// a blinking cell keeps its colours when the row is drawn and takes the
// blink phase at each blink.
class DisplayCells {
  public:
    struct Cell {
        QString caption;
        QRgb fore = 0;
        QRgb back = 0;
    };

    // The colours of the text and of the display background.
    void set_colours(QRgb text, QRgb background);
    QRgb text_colour() const { return text_; }
    QRgb background_colour() const { return background_; }
    QRgb blink_phase() const { return phase_; }
    void set_blink_phase(QRgb phase) { phase_ = phase; }

    // Draws the four rows of `s`.
    void draw(const LcdState& s);
    // One blink step.
    void blink(const LcdState& s);
    // Every cell in the text colour on the background (the colours applied).
    void recolour_all();

    const Cell& cell(int row, int index) const { return rows_[row][index]; }
    int cell_count(int row) const { return row == 1 ? kRow1Cells : kRowCells; }

  private:
    std::array<std::array<Cell, kRow1Cells>, kRows + 1> rows_{};
    QRgb text_ = 0;
    QRgb background_ = 0;
    QRgb phase_ = 0;
};

// The cells that differ between two drawings, in caption or in colours: bit
// i of element n stands for cell i of row n (element 0 is not used).
using CellMask = std::array<std::uint32_t, kRows + 1>;
CellMask changed_cells(const DisplayCells& before, const DisplayCells& after);

// Left edges of a row's cells from their measured widths: each cell starts
// where the one before it ends, at least `min_width` further on.
template <typename Widths, typename Lefts>
void place_cells(const Widths& widths, double first_left, double min_width, Lefts& lefts) {
    if (lefts.empty()) return;
    lefts[0] = first_left;
    for (std::size_t i = 1; i < lefts.size(); ++i) {
        const double w = widths[i - 1] < min_width ? min_width : widths[i - 1];
        lefts[i] = lefts[i - 1] + w;
    }
}

}  // namespace kyv::panel
