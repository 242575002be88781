// Fills every table that a memory file carries (and those it does not) with
// distinct values, for round trips and benchmarks.
#pragma once

#include <QString>

#include "memory/searchrangefields.h"
#include "memory/tables.h"
#include "memory/trunkidfields.h"
#include "memory/trunksettingfields.h"

namespace kyv::test {

// Values hold commas and blanks at both ends, but no character a tag cannot
// hold (a double quote, a line break, a letter beyond plain ASCII) and no tag
// longer than 16 characters; a coded item of a table beside the channels
// holds a code of its list (by its row of its field table), which differs
// with `mark`, and a text item any text: a read gives the values that were
// written.
inline void fill_full_table(const QString& mark = QStringLiteral("v")) {
    State& s = state();
    for (int b = 0; b <= 12; ++b) {
        for (int slot = 0; slot <= 111; ++slot) {
            auto& ch = s.memdata[b][slot];
            for (int f = 0; f < kFieldCount; ++f)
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
    // A code of `form` picked by `n`, or the text `text` for an item of any
    // text.
    // A frequency lies from `mhz` on (a UHF bank's base from 406 MHz).
    const auto item = [&](const ItemForm& form, int n, const QString& text,
                          int mhz = 140) -> QString {
        const int pick = n + static_cast<int>(mark.size());
        switch (form.kind) {
            case ItemKind::Code:
                return QString::number(form.low + pick % (form.high - form.low + 1));
            case ItemKind::Limit:
            case ItemKind::BaseFrequency:
                return QStringLiteral("%1.%2")
                    .arg(mhz + pick % 30, 4, 10, QChar(u'0'))
                    .arg(pick % 10000, 4, 10, QChar(u'0'));
            case ItemKind::BaseStep:
                return QStringLiteral("0%1.50").arg(10 + pick % 80);
            case ItemKind::BaseOffset:
                return QString::number(380 + pick % 300);
            case ItemKind::Fips:
                return QStringLiteral("%1").arg(pick % 1000000, 6, 10, QChar(u'0'));
            case ItemKind::Text:
            case ItemKind::Tag:
                break;
        }
        return text;
    };
    for (int b = 0; b <= 10; ++b) {
        s.trunk_type[b] = QString::number(b % 10);
        for (int slot = 0; slot <= 110; ++slot) {
            for (int f = 0; f <= 4; ++f)
                s.trunk_id_table[b][slot][f] =
                    item(trunk_id_field(f).form, b + slot + f,
                         QStringLiteral("%1id %2,%3,%4").arg(mark).arg(b).arg(slot).arg(f));
        }
        for (int i = 0; i <= 10; ++i) {
            s.list_tags[b][i] = QStringLiteral("%1 List %2 %3").arg(mark).arg(b).arg(i);
            s.trunk_bank_settings[b][i] =
                item(kTrunkSettingItems[static_cast<std::size_t>(i)].form, b * 11 + i,
                     QStringLiteral("%1%2").arg(mark).arg(b * 11 + i));
        }
        // A test may give the bank another type: the cells that two uses
        // share (Motorola Type 1 blocks 0..2 and the first base
        // configuration) hold "0", which both take, and the other blocks
        // block size codes, which a text cell takes as well.
        for (int c = 0; c <= 2; ++c) {
            for (int i = 0; i <= 7; ++i) {
                if (c == 0) {
                    s.fleetmap_table[b][c][i] =
                        i <= 2 ? QStringLiteral("0")
                               : QString::number((b + i + static_cast<int>(mark.size())) % 15);
                    continue;
                }
                ItemForm form{};
                for (const FleetMapCells& cells : kFleetMapCells)
                    if (QLatin1String(cells.types).contains(s.trunk_type[b][0]) &&
                        c >= cells.first_config && c <= cells.last_config &&
                        i >= cells.first_item && i <= cells.last_item)
                        form = cells.form;
                s.fleetmap_table[b][c][i] = item(
                    form, b + c + i, QStringLiteral("%1f%2.%3.%4").arg(mark).arg(b).arg(c).arg(i),
                    s.trunk_type[b] == QLatin1String("4") ? 406 : 140);
            }
        }
        s.priority_channel[b] = static_cast<i16>(100 * b + 1 + mark.size());
    }
    for (int r = 0; r <= 9; ++r) {
        for (int f = 0; f <= 9; ++f) {
            const QString text = QStringLiteral("%1sd %2 %3").arg(mark).arg(r).arg(f);
            s.sd_table[r][f] =
                f < kSearchRangeFieldCount ? item(search_range_field(f).form, r + f, text) : text;
        }
        s.scan_bank_active[r] = static_cast<i16>((r + mark.size()) % 2);
        s.search_bank_active[r] = static_cast<i16>((r + mark.size() + 1) % 2);
    }
    for (int i = 0; i <= 15; ++i)
        s.fips_table[i] = item(kFipsItems[static_cast<std::size_t>(i)], i,
                               QStringLiteral("%1%2").arg(mark).arg(i, 6, 10, QChar(u'0')));
}

// Other values everywhere, so that a test sees what a read left alone.
inline void scramble_tables() {
    fill_full_table(QStringLiteral("scrambled "));
}

}  // namespace kyv::test
