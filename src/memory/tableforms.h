// The forms of the tables beside the channels: every item of the trunk IDs,
// the trunk settings and fleet maps, the trunk types, the search ranges, the
// FIPS codes, the active banks and the priority channels holds what its row
// of its field table allows (memory/itemform.h), as the table check gives
// the channels theirs. A text that is no code of its list is reset and
// named; a code written another way ("01" for "1", a FIPS code without its
// leading zeros, a limit not padded) is put right without a word; nothing is
// read as a number on the way to the scanner that is not one of its list.
//
// They run where a value comes in (Open, the imports of another memory
// file, a read from the scanner) and with the table check on every road out
// (`commit_and_check`), so that a Save after them names nothing.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "memory/itemform.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"

namespace kyv {

// What the form of a value gives: the text it becomes, and why (empty for a
// value only written another way, which is not named).
struct FormedItem {
    QString after;
    QString reason;
};

// The form of `value` by `form`; no value when it may stay as it stands.
// `trunk_type` is the bank's trunk type, which gives a base frequency its
// band.
std::optional<FormedItem> formed_item(const ItemForm& form, const QString& value,
                                      const QString& trunk_type = {});

// The tables a memory file carries beside the channels, of the state or of
// a file reader's working copy (memory/memimage.h). `trunk_id_banks` says
// which banks of the trunk ID table are formed (a working copy may not hold
// them all).
struct ItemTables {
    std::array<QString, 11>* trunk_type = nullptr;
    Table3<QString, 11, 111, 5>* trunk_id_table = nullptr;
    std::array<bool, 11> trunk_id_banks{};
    Table2<QString, 11, 11>* trunk_bank_settings = nullptr;
    Table3<QString, 11, 3, 8>* fleetmap_table = nullptr;
    Table2<QString, 10, 10>* sd_table = nullptr;
    std::array<QString, 16>* fips_table = nullptr;
    std::array<i16, 10>* scan_bank_active = nullptr;
    std::array<i16, 10>* search_bank_active = nullptr;
    std::array<i16, 11>* priority_channel = nullptr;
};
// The tables of `tables` (the state, or a file reader's working copy: both
// name them alike), every bank of the trunk IDs.
template <class Tables>
ItemTables item_tables_of(Tables& tables) {
    ItemTables t;
    t.trunk_type = &tables.trunk_type;
    t.trunk_id_table = &tables.trunk_id_table;
    t.trunk_id_banks.fill(true);
    t.trunk_bank_settings = &tables.trunk_bank_settings;
    t.fleetmap_table = &tables.fleetmap_table;
    t.sd_table = &tables.sd_table;
    t.fips_table = &tables.fips_table;
    t.scan_bank_active = &tables.scan_bank_active;
    t.search_bank_active = &tables.search_bank_active;
    t.priority_channel = &tables.priority_channel;
    return t;
}
// The state's tables, banks 0..9 (what a memory file carries).
ItemTables file_item_tables();

// Gives every item of banks 0..9 of `tables` (the tables given) its form and
// returns each value it named, in the order of the file (trunk IDs by bank
// and slot, trunk settings, trunk types, fleet maps, search ranges, active
// banks, FIPS codes, priority channels), each with its place ("Bank 2, ID
// 1-5, Record", "Search range A, Mode"), bank `kOtherTables` and slot its
// place in that order. Tags are the tag forms' (memory/memimage.h). With
// `base` (the tables as they stood before a file came in), a value equal to
// the one `base` holds in its place stays as it is: it is no value of the
// file (a file of another product that carries no trunk settings leaves
// them as the table held them), and the road out names it if need be.
std::vector<CheckedValue> form_table_items(const ItemTables& tables,
                                           const ItemTables* base = nullptr);

// The same for the trunk ID entries of bank `bank` (0..9) of `ids` alone.
std::vector<CheckedValue> form_trunk_id_bank(std::array<std::array<QString, 5>, 111>& ids,
                                             int bank);

// The label of slot `slot` (0..99) of a trunk ID list as the ID editor shows
// its row: list number, "-", entry number; slot 10 L holds the tenth entry
// of list L ("1-10").
QString id_slot_label(int slot);

// "Search range A" .. "Search range J".
QString search_range_place(int row);

// The changes `report` names, one line each (`checked_value_line`).
QStringList checked_value_lines(const std::vector<CheckedValue>& report);

}  // namespace kyv
