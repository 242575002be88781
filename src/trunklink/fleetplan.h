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
// Each value is stored once its read is done; a reply that holds no value
// (an error answer, a reply without its key "FB A 3 " or a display line
// without its text) leaves the value as it was, and the read names it in
// `unread` ("fleet map block 4", "base 2 step"). Every query waits for its
// own reply (link/portscript.h `ask`). STOP ends the fleet map read at
// its next query, with nothing stored; the band plan walk is finished
// first, so that the menu is closed.
#pragma once

#include <QStringList>

namespace kyv {

class PortScript;

void read_fleetmap(PortScript& script, int bank, QStringList& unread);
void write_fleetmap(PortScript& script, int bank);
// `digit` is the bank's menu digit (1..9, 0 for bank 9).
void read_bandplan_lcd(PortScript& script, int digit, int bank, QStringList& unread);

}  // namespace kyv
