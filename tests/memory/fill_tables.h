// Fills every table that a memory file carries (and those it does not) with
// distinct values, for round trips and benchmarks.
#pragma once

#include <QString>

#include "memory/tables.h"

namespace kyv::test {

// Values hold commas and blanks at both ends, but no character a tag cannot
// hold (a double quote, a line break, a letter beyond plain ASCII) and no tag
// longer than 16 characters: a read gives the values that were written.
inline void fill_full_table(const QString& mark = QStringLiteral("v")) {
    State& s = state();
    for (int b = 0; b <= 12; ++b) {
        for (int slot = 0; slot <= 111; ++slot) {
            auto& ch = s.memdata[b][slot];
            for (int f = 0; f <= 12; ++f)
                ch[f] = QStringLiteral("%1%2.%3.%4").arg(mark).arg(b).arg(slot).arg(f);
            ch[1] =
                QStringLiteral("0%1.%2").arg(100 + b * 10 + slot % 7).arg(slot, 4, 10, QChar(u'0'));
            ch[2] = QStringLiteral("Tag %1/%2, cafe").arg(b).arg(slot);
            if (b <= 11)
                s.memcomment[b][slot] =
                    QStringLiteral(" note %1, %2 %3 ").arg(mark).arg(b).arg(slot);
        }
    }
    for (int i = 0; i <= 11; ++i) s.bank_tags[i] = QStringLiteral(" Tag, %1 %2 ").arg(mark).arg(i);
    for (int b = 0; b <= 10; ++b) {
        s.trunk_type[b] = QString::number(b % 10);
        for (int slot = 0; slot <= 110; ++slot) {
            for (int f = 0; f <= 4; ++f)
                s.trunk_id_table[b][slot][f] =
                    QStringLiteral("%1id %2,%3,%4").arg(mark).arg(b).arg(slot).arg(f);
        }
        for (int i = 0; i <= 10; ++i) {
            s.list_tags[b][i] = QStringLiteral("%1 List %2 %3").arg(mark).arg(b).arg(i);
            s.trunk_bank_settings[b][i] = QStringLiteral("%1%2").arg(mark).arg(b * 11 + i);
        }
        for (int c = 0; c <= 2; ++c) {
            for (int i = 0; i <= 7; ++i)
                s.fleetmap_table[b][c][i] =
                    QStringLiteral("%1f%2.%3.%4").arg(mark).arg(b).arg(c).arg(i);
        }
        s.priority_channel[b] = static_cast<i16>(100 * b + 1 + mark.size());
    }
    for (int r = 0; r <= 9; ++r) {
        for (int f = 0; f <= 9; ++f)
            s.sd_table[r][f] = QStringLiteral("%1sd %2 %3").arg(mark).arg(r).arg(f);
        s.scan_bank_active[r] = static_cast<i16>((r + mark.size()) % 2);
        s.search_bank_active[r] = static_cast<i16>((r + mark.size() + 1) % 2);
    }
    for (int i = 0; i <= 15; ++i)
        s.fips_table[i] = QStringLiteral("%1%2").arg(mark).arg(i, 6, 10, QChar(u'0'));
}

// Other values everywhere, so that a test sees what a read left alone.
inline void scramble_tables() {
    fill_full_table(QStringLiteral("scrambled "));
}

}  // namespace kyv::test
