// The fields of a search range (a row of `sd_table`, search banks A..J, and of
// the preset search ranges `search_presets` of SEARCH.TXT) and what the program
// does with each of them, in one small table as a channel's fields and a trunk
// ID entry's have theirs (memory/channelfields.h, memory/trunkidfields.h): what
// kind of value it holds and what it may hold (its form), its longest text, its
// column and heading in the CSV export of the search ranges and in the search
// range printout. The memory file, the data files, the search range editor, the
// transfers, the CSV export and the printout name the fields through it.
//
// The codes of the mode and the step are the same for every model: mode 0
// none, 1 AM, 2 FM, 3 WFM, 4 NFM, 5 Auto; step 0 none, 1 5 kHz, 2 7.5, 3 10,
// 4 12.5, 5 25, 6 50, 7 100, 8 Auto, 9 6.25, 10 20 kHz (keypad/searchranges.h
// numbers the step lists and menus by model family).
#pragma once

#include <QString>
#include <array>
#include <cstddef>

#include "memory/itemform.h"

namespace kyv {

// Fields of a search range.
namespace rng {
inline constexpr int kLower = 0;  // lower limit, MHz
inline constexpr int kUpper = 1;  // upper limit, MHz
inline constexpr int kMode = 2;   // mode code
inline constexpr int kStep = 3;   // step code
inline constexpr int kTag = 4;    // its tag
}  // namespace rng

// The fields a search range holds; a row of `sd_table` has room for more,
// which nothing fills (the memory file carries them as empty items).
inline constexpr int kSearchRangeFieldCount = 5;

enum class RangeFieldKind { Limit, Mode, Step, Tag };

struct SearchRangeField {
    int field = 0;
    RangeFieldKind kind = RangeFieldKind::Limit;
    int length = 0;                  // the most characters it keeps (0: any)
    int csv_column = 0;              // its place in a CSV search line, 1-based
    const char* csv_heading = "";    // ... and that column's heading
    int print_column = 0;            // its character column in the printout
    const char* print_heading = "";  // ... and that column's heading
    ItemForm form{};                 // what it may hold
};

// By field; each row names its values, and the assertion below holds the
// rows to the order of their fields.
// clang-format off
inline constexpr std::array<SearchRangeField, kSearchRangeFieldCount> kSearchRangeFields{{
    {.field = rng::kLower, .kind = RangeFieldKind::Limit, .csv_column = 1, .csv_heading = "Start",
     .print_column = 6, .print_heading = "Start", .form = {.kind = ItemKind::Limit}},
    {.field = rng::kUpper, .kind = RangeFieldKind::Limit, .csv_column = 2, .csv_heading = "End",
     .print_column = 22, .print_heading = "End", .form = {.kind = ItemKind::Limit}},
    {.field = rng::kMode, .kind = RangeFieldKind::Mode, .csv_column = 4, .csv_heading = "Mode",
     .print_column = 38, .print_heading = "Mode", .form = code_form(0, 5, "0")},
    {.field = rng::kStep, .kind = RangeFieldKind::Step, .csv_column = 5, .csv_heading = "Step",
     .print_column = 48, .print_heading = "Step", .form = code_form(0, 10, "0")},
    {.field = rng::kTag, .kind = RangeFieldKind::Tag, .length = 16, .csv_column = 3,
     .csv_heading = "Tag", .print_column = 60, .print_heading = "Comments",
     .form = {.kind = ItemKind::Tag}},
}};
// clang-format on

static_assert(
    [] {
        for (std::size_t i = 0; i < kSearchRangeFields.size(); ++i)
            if (kSearchRangeFields[i].field != static_cast<int>(i)) return false;
        return true;
    }(),
    "the row of search-range field f stands at place f of its table");
static_assert(
    [] {
        for (std::size_t i = 1; i < kSearchRangeFields.size(); ++i)
            if (kSearchRangeFields[i].print_column <= kSearchRangeFields[i - 1].print_column)
                return false;
        return true;
    }(),
    "the printout's columns follow the order of the fields");

constexpr const SearchRangeField& search_range_field(int field) {
    return kSearchRangeFields[static_cast<std::size_t>(field)];
}

// The code `text` of the mode or step field `field` stands for, written
// exactly as the field's list writes it ("1", never "1.3965" or "01"); -1
// for any other text. A send keys only such a code.
inline int search_range_code(int field, const QString& text) {
    const ItemForm& form = search_range_field(field).form;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (form.kind != ItemKind::Code || !ok || QString::number(n) != text || n < form.low ||
        n > form.high)
        return -1;
    return n;
}

// The field in CSV column `column` (1-based) of a search line; -1 for none.
constexpr int search_csv_field(int column) {
    for (const SearchRangeField& f : kSearchRangeFields)
        if (f.csv_column == column) return f.field;
    return -1;
}

}  // namespace kyv
