// One bank's fleet map (Motorola Type 1) and custom band plan (Motorola Type 2
// UHF and VHF) between `fleetmap_table` and the scanner.
//
// - `read_fleetmap` asks for the eight block codes with "FB A 0" .. "FB A 7",
//   stores them and records in item 7 of `trunk_bank_settings` which of the
//   sixteen preset maps they equal ("0" for a custom map).
// - `write_fleetmap` sends the blocks with "FB A 0 11" ..., leaving out the
//   blocks that a "12", "13" or "14" covers; one-digit codes are sent as
//   two digits, and the table keeps them as typed.
// - `read_bandplan_lcd` walks the bank's band plan screens with ENTER and
//   reads base frequency, step and offset of the three base configurations
//   from display line 2; the step and offset of a configuration whose base
//   frequency reads "0000.0000" are passed over.
//
// The reads fill the bank's row of `fleetmap_table` and of
// `trunk_bank_settings` as the caller gathers them (`BankConfigs`,
// `BankItems`): the trunk bank settings read stores a bank's settings, its
// fleet map and its base configurations together, once the whole bank is
// read. A reply that holds no value (an error answer, a reply without its
// key "FB A 3 " or a display line without its text) leaves the value as it
// was, and the read names it in `unread` ("fleet map block 3", "base 2
// step"; blocks are numbered 0..7 as the trunk settings window labels
// them). Every query waits for its own reply (link/portscript.h `ask`), and
// every key outside the band plan walk is judged as `PortScript::leave`
// judges it. STOP ends the fleet map read at its next query; the band plan
// walk is finished first, so that the menu is closed; either way the caller
// stores nothing of the bank.
//
// Fleet map codes that cover more than their own block ("12" a pair from an
// even block, "13" four from block 0 or 4, "14" all eight from block 0) are
// sent at the first block they cover; a block that holds such a code
// without being covered by it (trunkwire.h `fleet_block_misplaced`: "12" in
// block 1 after a "04") is not sent, and the upload names it.
#pragma once

#include <QStringList>
#include <array>

namespace kyv {

class PortScript;

using BankConfigs = std::array<std::array<QString, 8>, 3>;
using BankItems = std::array<QString, 11>;

// Reads the fleet map of `bank` into configuration 0 of `configs`, and the
// preset it equals into the fleet map choice of `items`.
void read_fleetmap(PortScript& script, int bank, BankConfigs& configs, BankItems& items,
                   QStringList& unread);
// Sends the fleet map of `bank`; the blocks it does not send as their code
// does not fit them go to `refused` ("bank 3 fleet map block 1 "12"").
void write_fleetmap(PortScript& script, int bank, QStringList& refused);
// `digit` is the bank's menu digit (1..9, 0 for bank 9).
void read_bandplan_lcd(PortScript& script, int digit, BankConfigs& configs, QStringList& unread);

}  // namespace kyv
