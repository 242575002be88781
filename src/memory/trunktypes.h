// The trunk system types a bank may have (`trunk_type`, a single digit), in
// one table: the code, the name the trunk settings window lists and the
// messages use, and the band in whole MHz whose channels may carry the trunk
// flag (the table check clears it outside). The trunk settings window's type
// list, the table check and the forms of the memory file's values read it.
#pragma once

#include <QString>
#include <array>

namespace kyv {

struct TrunkTypeRow {
    const char* code;
    // As the type list shows it ("Motorola Type 1 " keeps its trailing blank).
    const char* name;
    // The band of the trunk flag, in whole MHz; 0 and 0 for a type whose
    // channels are not tested.
    int low = 0;
    int high = 0;
};

// clang-format off
inline constexpr std::array<TrunkTypeRow, 10> kTrunkTypes{{
    {"0", "Unknown"},
    {"1", "Motorola Type 2 - 800 MHz", 806, 960},
    {"2", "Motorola Type 1 ", 851, 960},
    {"3", "Motorola Type 2 - 900 MHz", 806, 960},
    {"4", "Motorola Type 2 - UHF", 406, 512},
    {"5", "Motorola Type 2 - VHF", 136, 174},
    {"6", "Edacs Wide", 137, 960},
    {"7", "Edacs Narrow", 137, 960},
    {"8", "LT"},
    {"9", "Edacs SCT"},
}};
// clang-format on

// The row of the trunk type written `code` exactly; nullptr for a text that
// is no trunk type (the empty text included).
const TrunkTypeRow* trunk_type_row(const QString& code);

// The name of a trunk type without trailing blanks ("Motorola Type 1");
// the code itself for a text that is none.
QString trunk_type_name(const QString& code);

}  // namespace kyv
