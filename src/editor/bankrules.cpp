/*
 * The rules read and write `memdata` and `memcomment` of the shared state directly. `Line` bundles
 * a slot's fields with its comment, so every move through `line_of` and `put_line` carries the
 * comment along. Each public rule first checks the bank with `valid_bank`. Most slot loops end at
 * `last_slot`, but the tag rules, the EDACS check and `clear_lines` always span slots 1..100.
 * Insert, remove and close-up shift lines, then fill the freed slots at the end with blank lines.
 */
#include "editor/bankrules.h"

#include <algorithm>

#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/numbers.h"

namespace kyv {

namespace {

constexpr int kTagWidth = 16;

bool valid_bank(int bank) {
    return bank >= 0 && bank <= kDummyBank;
}

int last_slot() {
    // `grid_rows` 120 gives 100, and a negative value gives 0, so the loops that use it run for no
    // slot.
    return std::clamp<int>(state().grid_rows, 0, 100);
}

bool has_frequency(const QString& freq) {
    return val(freq) != 0;
}

// A slot's channel together with its comment.
struct Line {
    std::array<QString, kFieldCount> fields;
    QString comment;
};

Line line_of(int bank, int slot) {
    const State& s = state();
    return {s.memdata[bank][slot], s.memcomment[bank][slot]};
}

void put_line(int bank, int slot, const Line& line) {
    State& s = state();
    s.memdata[bank][slot] = line.fields;
    s.memcomment[bank][slot] = line.comment;
}

// A blank line: fields 0 and 2..12 `fill`, the frequency `freq`, comment " ".
Line blank_line(const QString& fill, const QString& freq) {
    Line l;
    // The fill also covers field 0 and the frequency; the frequency is set afterwards.
    l.fields.fill(fill);
    l.fields[fld::kFreq] = freq;
    l.comment = QStringLiteral(" ");
    return l;
}

template <typename Rule>
void for_each_tag(int bank, Rule rule) {
    if (!valid_bank(bank)) return;
    auto& chans = state().memdata[bank];
    // Applies the rule to slots 1..100 whatever `grid_rows` is.
    for (int slot = 1; slot <= 100; ++slot) chans[slot][fld::kTag] = rule(chans[slot][fld::kTag]);
}

}  // namespace

// ================================================================= tags

QString centred_tag(const QString& tag) {
    const QString t = blank_trimmed(tag.left(kTagWidth));
    if (t.isEmpty() || t.size() == kTagWidth) return t;
    // Example: "ABC" gives (16 - 3) / 2 = 6.5, rounded to 6 spaces; "A" gives 7.5, rounded to 8.
    const int pad = static_cast<int>(round_half_even((kTagWidth - t.size()) / 2.0));
    return QString(pad, u' ') + t;
}

QString trimmed_tag(const QString& tag) {
    const QString t = tag.left(kTagWidth);
    // An empty or full-width tag comes back without trimming, so a 16-character tag keeps its
    // outer spaces.
    if (t.isEmpty() || t.size() == kTagWidth) return t;
    return blank_trimmed(t);
}

void centre_bank_tags(int bank) {
    for_each_tag(bank, centred_tag);
}

void trim_bank_tags(int bank) {
    for_each_tag(bank, trimmed_tag);
}

// ================================================================= channels

void remove_duplicate_channels(int bank) {
    if (!valid_bank(bank)) return;
    auto& chans = state().memdata[bank];
    const int last = last_slot();
    // The lowest slot holding a frequency keeps it, and each later slot that `same_frequency`
    // matches loses its frequency.
    for (int j = 1; j <= last; ++j) {
        if (!has_frequency(chans[j][fld::kFreq])) continue;
        for (int k = j + 1; k <= last; ++k) {
            if (!has_frequency(chans[k][fld::kFreq])) continue;
            if (same_frequency(chans[k][fld::kFreq], chans[j][fld::kFreq]))
                chans[k][fld::kFreq].clear();
        }
    }
}

void clear_lockout_channels(int bank) {
    if (!valid_bank(bank)) return;
    auto& chans = state().memdata[bank];
    for (int slot = 1; slot <= last_slot(); ++slot) {
        // Only the exact text "1" counts as locked out.
        if (chans[slot][fld::kLockout] == QLatin1String("1"))
            chans[slot][fld::kFreq] = QStringLiteral("Empty");
    }
}

QString bank_empty_message() {
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Bank Empty Status:") + crlf + crlf;
    for (int b = 0; b <= kDummyBank; ++b) {
        // A bank with no answer from `bank_has_data` is listed as empty.
        if (bank_has_data(b).value_or(0) != 0) continue;
        // Banks are named from 1: bank 0 shows as "Bank 1".
        const QString name = b == kDummyBank ? QStringLiteral("Dummy") : QString::number(b + 1);
        text += QStringLiteral("Bank ") + name + QStringLiteral(": Empty") + crlf;
    }
    return text;
}

bool edacs_sort_warning_due(int bank) {
    if (!valid_bank(bank)) return false;
    const State& s = state();
    const int type = static_cast<int>(val(s.trunk_type[bank]));
    // Type 6 always needs the warning; type 7 needs it only while the quiet setting is 0.
    if (!(type == 6 || (type == 7 && s.cfg.quiet_edacs_narrow_sort == 0))) return false;
    for (int slot = 1; slot <= 100; ++slot) {
        if (s.memdata[bank][slot][fld::kTrunk] == QLatin1String("1")) return true;
    }
    return false;
}

// ================================================================= lines

void clear_lines(int bank, int row, int row_sel) {
    if (!valid_bank(bank)) return;
    auto& chans = state().memdata[bank];
    // The row is raised to 1 and the end capped at 100; with `row_sel` below `row` nothing is
    // cleared. The loop starts at the frequency, so field 0 stays.
    for (int r = std::max(row, 1); r <= row_sel && r <= 100; ++r) {
        for (int f = fld::kFreq; f < kFieldCount; ++f) chans[r][f].clear();
    }
}

std::optional<int> slot_lost_by_insert(int bank, int row, int count) {
    if (!valid_bank(bank) || count <= 0 || row < 1) return std::nullopt;
    const int last = last_slot();
    // Example: with 100 slots, `row` 10 and `count` 3, slots 98..100 are pushed out. With `row` 99
    // and `count` 3 the first lost slot is 99, because slot 98 stays where it is.
    const int first_lost = std::max(row, last - count + 1);
    for (int slot = last; slot >= first_lost; --slot) {
        if (has_frequency(state().memdata[bank][slot][fld::kFreq])) return slot;
    }
    return std::nullopt;
}

void insert_empty_lines(int bank, int row, int count) {
    if (!valid_bank(bank) || count <= 0 || row < 1) return;
    const int last = last_slot();
    // Copies from the bottom up, so that no line is overwritten before it has moved down `count`
    // slots.
    for (int slot = last; slot >= row + count; --slot)
        put_line(bank, slot, line_of(bank, slot - count));
    const Line empty = blank_line(QStringLiteral(" "), QStringLiteral("Empty"));
    // Stops at the last slot when `row + count` goes past it.
    for (int slot = row; slot < row + count && slot <= last; ++slot) put_line(bank, slot, empty);
}

void remove_lines(int bank, int row, int row_sel) {
    if (!valid_bank(bank) || row < 1 || row_sel < row) return;
    const int last = last_slot();
    // Example: `row` 95, `row_sel` 120 and last slot 100 give `count` 6. A `row` beyond the last
    // slot gives no count and changes nothing.
    const int count = std::min(row_sel, last) - row + 1;
    if (count <= 0) return;
    // Copies from the top down, so that each source line is read before it is overwritten.
    for (int slot = row; slot + count <= last; ++slot)
        put_line(bank, slot, line_of(bank, slot + count));
    // Removed lines leave "" fields, while inserted lines hold " ".
    const Line vacated = blank_line(QString(), QStringLiteral("Empty"));
    // When the removal reaches the end, only `row`..last are blanked.
    for (int slot = std::max(row, last - count + 1); slot <= last; ++slot)
        put_line(bank, slot, vacated);
}

void remove_empty_lines(int bank) {
    if (!valid_bank(bank)) return;
    const int last = last_slot();
    const QString marker = QStringLiteral("9999");
    // Each pass either advances or turns one more line at the end into a
    // marker line, which reads as a line with data.
    int slot = 1;
    while (slot <= last) {
        if (has_frequency(state().memdata[bank][slot][fld::kFreq])) {
            ++slot;
            continue;
        }
        show_progress(slot);
        // Each empty slot shifts every line below it up by one without advancing `slot`, so the
        // work grows with the square of the number of slots.
        for (int s = slot; s < last; ++s) put_line(bank, s, line_of(bank, s + 1));
        put_line(bank, last, blank_line(QStringLiteral(" "), marker));
    }
    auto& chans = state().memdata[bank];
    for (int s = 1; s <= last; ++s) {
        show_progress(s);
        if (chans[s][fld::kFreq] == marker) chans[s][fld::kFreq] = QStringLiteral("Empty");
    }
}

void restore_undo_copy(int bank) {
    if (!valid_bank(bank)) return;
    State& s = state();
    // Restores the fields from the frequency on, plus the comment; field 0 keeps its current
    // value.
    for (int slot = 1; slot <= last_slot(); ++slot) {
        for (int f = fld::kFreq; f < kFieldCount; ++f)
            s.memdata[bank][slot][f] = s.undo_bank[bank][slot][f];
        s.memcomment[bank][slot] = s.undo_comment[bank][slot];
    }
}

}  // namespace kyv
