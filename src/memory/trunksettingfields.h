// The items of a bank's trunk settings (`trunk_bank_settings`, items 0..10)
// and the cells of its fleet maps (`fleetmap_table`, configurations 0..2,
// items 0..7), and the FIPS county codes (`fips_table`, items 0..15), with
// what each may hold (memory/itemform.h), in small tables as a channel's
// fields have theirs (memory/channelfields.h). The forms of the memory
// file's values (memory/tableforms.h) walk them.
//
// A list's item holds the position of its choice ("-1": the list showed no
// choice), a check box's "0" or "1"; the delay item a position of the
// family's delay list (0..7 on the BC785D family, "0" and "1" (or "2", as a
// read gives it) for "None" and "2" on the other). The control channel item
// holds "Off" and "Plan 1".."Plan 4" as 0..4, or for a Motorola Type 2 900
// MHz bank "Control Channel Only" as "1" (also written "5").
#pragma once

#include <array>
#include <cstddef>

#include "memory/itemform.h"

namespace kyv {

struct TrunkSettingItem {
    int item = 0;
    const char* name = "";  // as the trunk settings window names it
    ItemForm form{};
};

// clang-format off
inline constexpr std::array<TrunkSettingItem, 11> kTrunkSettingItems{{
    {0, "Control Channel", code_form(-1, 5)},
    {1, "Status Bit / ID Format", code_form(-1, 1)},
    {2, "End Code", code_form(-1, 1)},
    {3, "not used"},
    {4, "Icall", code_form(-1, 2)},
    {5, "Delay", code_form(-1, 7)},
    {6, "Record", code_form(0, 1)},
    {7, "Fleetmap", code_form(-1, 17)},
    {8, "Activity ID", code_form(0, 1)},
    {9, "Emergency ALT", code_form(0, 1)},
    {10, "not used"},
}};
// clang-format on

static_assert(
    [] {
        for (std::size_t i = 0; i < kTrunkSettingItems.size(); ++i)
            if (kTrunkSettingItems[i].item != static_cast<int>(i)) return false;
        return true;
    }(),
    "the row of trunk setting item i stands at place i of its table");

// The items of a bank's trunk settings that the memory file carries.
inline constexpr int kFileTrunkSettings = 10;

// Cells of a bank's fleet maps that hold one kind of value in banks of the
// trunk types `types` (the codes as digits): configurations
// `first_config`..`last_config`, items `first_item`..`last_item`. A cell no
// row names for the bank's type is not used by it and may hold any text.
struct FleetMapCells {
    const char* types = "";
    int first_config = 0, last_config = 0;
    int first_item = 0, last_item = 0;
    const char* name = "";  // "block", "base frequency", ...
    ItemForm form{};
};

// Motorola Type 1 (and the 800 and 900 MHz Type 2 banks, which keep the
// same boxes): the eight block size codes 0..14, as typed or as the scanner
// gives them ("04"). Motorola Type 2 UHF and VHF: the three base
// configurations, each a base frequency, a step in kHz and an offset
// channel.
// clang-format off
inline constexpr FleetMapCells kFleetMapCells[] = {
    {"123", 0, 0, 0, 7, "block",
     {.kind = ItemKind::Code, .low = 0, .high = 14, .keeps_zeros = true}},
    {"45", 0, 2, 0, 0, "base frequency", {.kind = ItemKind::BaseFrequency}},
    {"45", 0, 2, 1, 1, "step", {.kind = ItemKind::BaseStep}},
    {"45", 0, 2, 2, 2, "offset channel", {.kind = ItemKind::BaseOffset}},
};
// clang-format on

// The FIPS county codes: items 0..14 are the scanner's slots 1..15; item 15
// is not used but travels through the memory file.
inline constexpr int kFipsCodes = 15;
inline constexpr std::array<ItemForm, 16> kFipsItems = [] {
    std::array<ItemForm, 16> out{};
    for (int i = 0; i < kFipsCodes; ++i)
        out[static_cast<std::size_t>(i)] = {.kind = ItemKind::Fips};
    return out;
}();

}  // namespace kyv
