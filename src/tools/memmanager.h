// What the memory manager window copies, moves and swaps, without the
// window: one channel within the bank shown or between any two channels of
// all banks, and whole banks with their tag, trunk IDs and trunk settings.
// Everything acts on the process-wide tables at once.
#pragma once

#include <QString>
#include <QStringList>

namespace kyv {

enum class ManagerAction { Copy, Move, Swap };
enum class ChannelScope { CurrentBank, AllBanks };

// ---- list entries (both lists of the window hold the same entries)

// " " when the bank has a channel with a frequency, else "  -  EMPTY"; the
// bank entries end with it.
QString bank_status(int bank);
// Banks 0..10: "1: " .. "10: " and the tag, then "Dummy: " and its tag, each
// followed by the bank's status.
QStringList manager_bank_entries();
// Slots 1..`grid_rows` of `current_bank`: "n : frequency - tag" or "n : Empty"
// (n the channel number 100 x bank + slot).
QStringList manager_current_bank_entries();
// Channels 1..1100: the same entries, each after "Bank 1 - " .. "Bank 10 - "
// or "Dummy - ".
QStringList manager_all_banks_entries();

// ---- channels

struct ChannelPlace {
    int bank = 0;
    int slot = 1;
};
// The channel that list entry `index` of `scope` stands for.
ChannelPlace channel_of_entry(ChannelScope scope, int index);

// The data fields of the source channel copied onto the target (Copy); then
// emptied (Move); or the two exchanged through slot 101 of the target's bank,
// which keeps the former target afterwards (Swap). Field 0, the comment and
// the priority channel stay where they are.
void copy_channel(ManagerAction action, ChannelPlace source, ChannelPlace target);

// ---- banks (source and target 0..10, different)

// The data fields of channels 1..100, and with `include_tag` the bank tag.
void copy_bank_frequencies(ManagerAction action, int source, int target, bool include_tag);
// Trunk ID slots 0..110 with all five fields, and list tags 0..10.
void copy_bank_trunk_ids(ManagerAction action, int source, int target);
// Fleet maps, trunk bank settings 0..9 and the trunk type; a moved-away
// bank's type becomes "0" (Unknown).
void copy_bank_trunk_settings(ManagerAction action, int source, int target);

}  // namespace kyv
