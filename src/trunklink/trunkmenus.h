// The two scanner families' menus of the trunk bank settings as tables: which
// keys open and close each walk, which item digit (or scroll) reaches each
// setting, which display line shows it and how a choice maps to the value of
// `trunk_bank_settings`. The downloads and uploads run these tables; no
// routine branches on the family itself.
//
// Families: the BC250D, BC296D and UBC3300 (`bc785d` 0) and the BC785D and
// BC796D (`bc785d` 1). Every walk of the trunk settings menu keys the menu
// key, the digits 2 and 2, the bank's menu digit, and then either an item
// digit or (BC785D / BC796D only) one or two scrolls and ENTER.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "memory/scannermodel.h"
#include "trunklink/trunkwire.h"

namespace kyv {

// Items of `trunk_bank_settings`.
namespace tbs {
inline constexpr int kControl = 0;
inline constexpr int kStatusOrFormat = 1;  // status bit (Motorola) / ID format (EDACS)
inline constexpr int kEndCode = 2;
inline constexpr int kICall = 4;
inline constexpr int kDelay = 5;
inline constexpr int kRecord = 6;
inline constexpr int kFleetChoice = 7;
inline constexpr int kActivity = 8;
inline constexpr int kEmergency = 9;
}  // namespace tbs

// A set of trunk type codes 1..9 (bit t for code t).
using TypeSet = unsigned;
constexpr TypeSet types(std::initializer_list<int> codes) {
    TypeSet s = 0;
    for (int c : codes) s |= 1u << c;
    return s;
}
inline bool has_type(TypeSet set, int type) {
    return type >= 1 && type <= 9 && (set & (1u << type)) != 0;
}

// How a walk reaches its setting after the bank digit.
enum class Walk {
    Item,     // the item digit
    Scroll1,  // one scroll key, then ENTER (BC785D / BC796D)
    Scroll2,  // two scroll keys, then ENTER (BC785D / BC796D)
};

// How the display of a setting gives its value.
enum class ReadRule {
    OnOff,       // the choice shown chosen: the "on" value, else "0"
    ICall,       // OFF "0", ON "1", ONLY "2"; nothing chosen keeps the value
    DelayFull,   // the eight delay choices in full, "0".."7"; else "0"
    DelayShort,  // the same by their first characters on line 3
};

struct ReadStep {
    int item;
    Walk walk;
    int digit;  // the item digit of Walk::Item
    DisplayKind display;
    ReadRule rule;
    const char* choice = "";  // OnOff: the choice that means on ("[1:ON")
    const char* on = "1";     // OnOff: the value stored for on
};

struct ReadPlan {
    TypeSet types;
    // The port's input is dropped before the bank's reads.
    bool drop_first;
    // The control channel setting is read with "TC" first.
    bool control_channel;
    std::vector<ReadStep> steps;
};

// The value digits keyed for an item's text.
enum class ValueMap {
    OnOff,       // "1" 1, "0" 2
    Format,      // "0" 1 (AFS), "1" 2 (decimal)
    ICall,       // "1" 1, "0" 2, "2" 3
    Delay8,      // "0".."7" 1..8
    DelayOnOff,  // "0" 2, "1".."7" 1
};
// The digit keyed for `item`, or no value when the text is none of the map's.
std::optional<int> value_digit(ValueMap map, const QString& item);

struct WriteStep {
    int item;
    TypeSet types;
    Walk walk;
    int digit;
    ValueMap values;
};

struct FamilyMenus {
    // The key that ends the bank settings download.
    const char* download_end_key;
    // The key that opens the fleet map read, and the key that ends a band
    // plan walk whose third base configuration is not in use.
    const char* fleet_open_key;
    const char* plan_short_end_key;
    // The commands that open and close each bank of the settings upload.
    const char* upload_bank_open;
    const char* upload_bank_close;
    std::vector<ReadPlan> reads;
    std::vector<WriteStep> writes;
};

// The menus of the family of the model in use.
const FamilyMenus& family_menus();
const FamilyMenus& family_menus(Family family);

// The read plan for trunk type `type`, or none for a type outside 1..9.
const ReadPlan* read_plan(const FamilyMenus& menus, int type);

// The value a display text gives for a read step; no value when it leaves
// the item as it is (an I-call display with no choice shown chosen).
std::optional<QString> read_value(const ReadStep& step, const QString& display);

}  // namespace kyv
