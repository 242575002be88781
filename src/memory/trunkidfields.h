// The fields of an entry of a trunk ID list (`trunk_id_table`, banks 0..10,
// slots 0..110) and what the program does with each of them, in one small table
// as a channel's fields have theirs (memory/channelfields.h): the caption and
// column of the trunk ID editor's grid, whether it is a flag, its longest text,
// what it may hold (its form), and its places in a CSV trunk line and in the
// trunk ID printout. The editor, the ID rules, the CSV export and the printout
// take those from the table; they, the ID transfers, the imports, the sibling
// product's files and the hit logger name the fields by `tid::`.
#pragma once

#include <array>
#include <cstddef>

#include "memory/itemform.h"

namespace kyv {

// Fields of a trunk ID entry.
namespace tid {
inline constexpr int kId = 0;      // the ID, in the form of the bank's trunk type
inline constexpr int kTag = 1;     // its tag
inline constexpr int kRecord = 2;  // record flag "0"/"1"
inline constexpr int kBeep = 3;    // beep alert flag "0"/"1"
inline constexpr int kSpare = 4;   // set by nothing but clears and copies
}  // namespace tid

inline constexpr int kTrunkIdFieldCount = 5;

struct TrunkIdField {
    int field = 0;
    const char* caption = "";  // its column's caption in the trunk ID editor ("": none)
    int grid_column = 0;       // that column (0: none)
    bool flag = false;         // "0"/"1", shown as a mark
    int length = 0;            // the most characters it keeps (0: any)
    int csv_column = 0;        // its place in a CSV trunk line "Index,ID,Tag" (0: none)
    int print_column = 0;      // its character column in the printout's left half (0: none)
    // What it may hold; the ID's notation is the trunk ID rules' business
    // (an ID the notation cannot take is kept and marked, never changed).
    ItemForm form{};
};

// By field; each row names its values, and the assertion below holds the
// rows to the order of their fields.
// clang-format off
inline constexpr std::array<TrunkIdField, kTrunkIdFieldCount> kTrunkIdFields{{
    {.field = tid::kId, .caption = "ID", .grid_column = 1, .csv_column = 2, .print_column = 8},
    {.field = tid::kTag, .caption = "Tag", .grid_column = 2, .length = 16, .csv_column = 3,
     .print_column = 22, .form = {.kind = ItemKind::Tag}},
    {.field = tid::kRecord, .caption = "Record", .grid_column = 3, .flag = true,
     .form = code_form(0, 1, "0")},
    {.field = tid::kBeep, .caption = "Beep Al.", .grid_column = 4, .flag = true,
     .form = code_form(0, 1, "0")},
    {.field = tid::kSpare},
}};
// clang-format on

static_assert(
    [] {
        for (std::size_t i = 0; i < kTrunkIdFields.size(); ++i)
            if (kTrunkIdFields[i].field != static_cast<int>(i)) return false;
        return true;
    }(),
    "the row of trunk ID field f stands at place f of its table");

constexpr const TrunkIdField& trunk_id_field(int field) {
    return kTrunkIdFields[static_cast<std::size_t>(field)];
}

}  // namespace kyv
