/*
 * Builds the list entries of the memory manager and performs Copy, Move and Swap on the
 * process-wide tables. Channel operations touch the data fields of one slot. Bank operations walk
 * slots 1..100 or exchange whole per-bank tables. act_on_fields stages a former target in a slot
 * array; act_on_part keeps a local copy. Out-of-range banks or places, and equal source and target
 * banks, return without changing anything.
 */
#include "tools/memmanager.h"

#include <algorithm>

#include "memory/cellcodes.h"
#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/numbers.h"

namespace kyv {

namespace {

// The valid banks are 0..kDummyBank, the Dummy being the highest.
bool valid_bank(int bank) {
    return bank >= 0 && bank <= kDummyBank;
}
bool valid_place(ChannelPlace p) {
    return valid_bank(p.bank) && p.slot >= 1 && p.slot <= 100;
}

// A channel as the grid shows it: its frequency in the grid's form, not the
// text stored.
QString channel_entry(int bank, int slot) {
    const auto& ch = state().memdata[bank][slot];
    // The number is 100 × bank + slot, so bank 2, slot 7 reads "207 : ". A channel whose frequency
    // value is 0 reads "Empty".
    const QString number = QString::number(100 * bank + slot) + QStringLiteral(" : ");
    if (val(ch[fld::kFreq]) != 0)
        return number + value_text(fld::kFreq, ch[fld::kFreq]) + QStringLiteral(" - ") +
               ch[fld::kTag];
    return number + QStringLiteral("Empty");
}

// The data fields of one channel.
void copy_fields(const std::array<QString, kFieldCount>& from,
                 std::array<QString, kFieldCount>& to) {
    // The loop starts at kFreq, so any field before it stays with its slot.
    for (int f = fld::kFreq; f < kFieldCount; ++f) to[f] = from[f];
}

// The data fields of `from` copied onto `to`; then emptied in `from` (Move), or
// `from` gets the former `to`, staged in `staging` (Swap).
void act_on_fields(ManagerAction action, std::array<QString, kFieldCount>& from,
                   std::array<QString, kFieldCount>& to,
                   std::array<QString, kFieldCount>& staging) {
    // The former target is saved before it is overwritten; copying from `from` first would lose
    // it.
    if (action == ManagerAction::Swap) copy_fields(to, staging);
    copy_fields(from, to);
    if (action == ManagerAction::Move) {
        for (int f = fld::kFreq; f < kFieldCount; ++f) from[f].clear();
    } else if (action == ManagerAction::Swap) {
        copy_fields(staging, from);
    }
}

// Copy, then empty the source (Move) or give it the staged former target
// (Swap). `part` reaches the travelling part of a bank's table.
template <typename Part, typename Empty>
void act_on_part(ManagerAction action, Part& source, Part& target, Empty empty) {
    // The former target is copied before the overwrite; Copy and Move never use this copy.
    const Part former_target = target;
    target = source;
    if (action == ManagerAction::Move) empty(source);
    if (action == ManagerAction::Swap) source = former_target;
}

}  // namespace

QString bank_status(int bank) {
    // When bank_has_data gives no value, value_or(0) makes the bank count as empty.
    return bank_has_data(bank).value_or(0) == 1 ? QStringLiteral(" ")
                                                : QStringLiteral("  -  EMPTY");
}

QStringList manager_bank_entries() {
    const State& s = state();
    QStringList out;
    // Banks 0..9 are labelled 1..10 and the Dummy comes last, so an entry's index equals its bank
    // number.
    for (int b = 0; b <= 9; ++b)
        out << QString::number(b + 1) + QStringLiteral(": ") + s.bank_tags[b] + bank_status(b);
    out << QStringLiteral("Dummy: ") + s.bank_tags[kDummyBank] + bank_status(kDummyBank);
    return out;
}

QStringList manager_current_bank_entries() {
    const State& s = state();
    QStringList out;
    const int bank = s.current_bank;
    if (!valid_bank(bank)) return out;
    // grid_rows is clamped, so a negative value gives an empty list and a value above 100 still
    // lists at most 100 slots.
    const int rows = std::clamp<int>(s.grid_rows, 0, 100);
    for (int slot = 1; slot <= rows; ++slot) out << channel_entry(bank, slot);
    return out;
}

QStringList manager_all_banks_entries() {
    QStringList out;
    // 11 banks × 100 slots.
    out.reserve(1100);
    for (int b = 0; b <= kDummyBank; ++b) {
        const QString prefix =
            b == kDummyBank ? QStringLiteral("Dummy - ") : QStringLiteral("Bank %1 - ").arg(b + 1);
        for (int slot = 1; slot <= 100; ++slot) out << prefix + channel_entry(b, slot);
    }
    return out;
}

ChannelPlace channel_of_entry(ChannelScope scope, int index) {
    // In Current Bank, index 0 is slot 1. In All Banks, index 1099 is bank 10 (Dummy), slot 100.
    if (scope == ChannelScope::CurrentBank) return {state().current_bank, index + 1};
    const int bank = index / 100;
    return {bank, index - 100 * bank + 1};
}

void copy_channel(ManagerAction action, ChannelPlace source, ChannelPlace target) {
    // A place outside bank 0..kDummyBank or slot 1..100 changes nothing, for example when
    // current_bank is out of range.
    if (!valid_place(source) || !valid_place(target)) return;
    auto& m = state().memdata;
    // Swap stages the former target in kScratchSlot of the target's bank, which keeps it
    // afterwards.
    act_on_fields(action, m[source.bank][source.slot], m[target.bank][target.slot],
                  m[target.bank][kScratchSlot]);
}

void copy_bank_frequencies(ManagerAction action, int source, int target, bool include_tag) {
    // With equal banks, a Move would copy each slot onto itself and then clear it.
    if (!valid_bank(source) || !valid_bank(target) || source == target) return;
    State& s = state();
    if (include_tag) {
        act_on_part(action, s.bank_tags[source], s.bank_tags[target],
                    [](QString& tag) { tag.clear(); });
    }
    auto& from = s.memdata[source];
    auto& to = s.memdata[target];
    for (int slot = 1; slot <= 100; ++slot) {
        // Each slot gets a fresh local staging array, so a bank Swap never writes a scratch slot.
        std::array<QString, kFieldCount> former_target;
        act_on_fields(action, from[slot], to[slot], former_target);
    }
}

void copy_bank_trunk_ids(ManagerAction action, int source, int target) {
    if (!valid_bank(source) || !valid_bank(target) || source == target) return;
    State& s = state();
    // A Move clears every field of every trunk ID entry of the source, and then its list tags.
    act_on_part(action, s.trunk_id_table[source], s.trunk_id_table[target], [](auto& ids) {
        for (auto& entry : ids) {
            for (QString& field : entry) field.clear();
        }
    });
    act_on_part(action, s.list_tags[source], s.list_tags[target], [](auto& tags) {
        for (QString& tag : tags) tag.clear();
    });
}

void copy_bank_trunk_settings(ManagerAction action, int source, int target) {
    if (!valid_bank(source) || !valid_bank(target) || source == target) return;
    State& s = state();
    act_on_part(action, s.fleetmap_table[source], s.fleetmap_table[target], [](auto& maps) {
        for (auto& config : maps) {
            for (QString& item : config) item.clear();
        }
    });
    // Items 0..9 travel; item 10 stays with its bank.
    auto& from = s.trunk_bank_settings[source];
    auto& to = s.trunk_bank_settings[target];
    for (int i = 0; i <= 9; ++i) {
        act_on_part(action, from[i], to[i], [](QString& item) { item.clear(); });
    }
    // The trunk type goes last; a Move leaves the source bank's type as "0".
    act_on_part(action, s.trunk_type[source], s.trunk_type[target],
                [](QString& type) { type = QStringLiteral("0"); });
}

}  // namespace kyv
