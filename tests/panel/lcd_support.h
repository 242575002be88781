// Display answers for the panel's tests.
#pragma once

#include <QString>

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

}  // namespace kyv::test
