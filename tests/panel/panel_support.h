// Display answers, key sequences and preset rows for the panel's tests.
#pragma once

#include <QString>
#include <QStringList>

#include "memory/tables.h"
#include "panel/keypad.h"

namespace kyv::test {

// One row of an "LCD" answer: "LCDn [" + 16 characters + "][" + 16
// attributes + "]" and CR. Shorter texts are filled with blanks.
inline QString lcd_row(int n, const QString& text, const QString& attributes = {}) {
    return QStringLiteral("LCD%1 [").arg(n) + text.leftJustified(16, u' ', true) +
           QStringLiteral("][") + attributes.leftJustified(16, u' ', true) + QStringLiteral("]\r");
}

// A whole answer of four rows without attributes.
inline QString lcd_reply(const QString& r1, const QString& r2, const QString& r3,
                         const QString& r4) {
    return lcd_row(1, r1) + lcd_row(2, r2) + lcd_row(3, r3) + lcd_row(4, r4);
}

// A key sequence as text: commands, and pauses in brackets ("(0.1)").
inline QString script_text(const panel::Script& s) {
    QStringList parts;
    for (const panel::ScriptStep& step : s)
        parts << (step.is_pause() ? QStringLiteral("(%1)").arg(step.pause) : step.command);
    return parts.join(u' ');
}

// Preset search range `row` of SEARCH.TXT as the panel reads it.
inline void set_preset(int row, const char* start, const char* end, const char* mode = "AM",
                       const char* step = "25", const char* tag = "AIR") {
    auto& r = state().search_presets[row];
    r[0] = QLatin1String(start);
    r[1] = QLatin1String(end);
    r[2] = QLatin1String(mode);
    r[3] = QLatin1String(step);
    r[4] = QLatin1String(tag);
}

}  // namespace kyv::test
