// What a channel gets besides its frequency when a frequency is put into it:
// the default channel data of the default-data window (its items, and the
// code each list position stands for), the mode and step of the
// frequency's band in the band plan, and the step marks of 6.25 kHz and of
// the 7.5 kHz raster shifted by 5 kHz. The grid's frequency entry writes
// them as cell texts; the imports put them into the channels they make
// (`give_new_channel_defaults`), so that a later check fills in nothing the
// user has not seen.
#pragma once

#include <QString>
#include <optional>

#include "memory/scannermodel.h"

namespace kyv {

// Default channel data items (as the default-data window numbers them).
namespace defitem {
inline constexpr int kTrunk = 0;
inline constexpr int kDelay = 1;
inline constexpr int kBeep = 2;
inline constexpr int kPlDpl = 3;
inline constexpr int kLockout = 4;
inline constexpr int kAtten = 5;
inline constexpr int kRecord = 6;
}  // namespace defitem

// The memory field default item `item` writes in `family` (Record: the
// family's record field); no value for an item that is never written
// (PL/DPL, and Record on the BC250D family, whose grid has no record
// column).
std::optional<int> default_item_field(int item, Family family);
// The code of the list position `value` of a default item in `family`: the
// delay's "None" "0" and, on the BC250D family, "2" for any other position,
// on the BC785D family the code of the position; a flag's "0" and "1". No
// value for a position the item's list does not have.
std::optional<QString> default_item_code(int item, int value, Family family);

// The mode and step codes of the memory table for the band of `mhz` in the
// plan `bandplan` (1..5) as a typed frequency takes them; a code without a
// text in its plan gives an empty code. No value without a band.
struct BandCodes {
    QString mode;
    QString step;
};
std::optional<BandCodes> band_codes(double mhz, int bandplan);

// The step code a frequency in the table's form marks for itself, as the
// frequency entry's standard path marks it: "8" (6.25 kHz) for the last two
// decimals of an odd multiple of 6.25 kHz; "1" (7.5 kHz) for a frequency in
// 150.81..154.6275 MHz on the 7.5 kHz raster shifted by 5 kHz when
// `vhf_7k5_step` is 1; empty for none.
QString step_mark(const QString& freq, int vhf_7k5_step);

// A channel an import made (its frequency put into an empty channel) gets,
// in fields 3..12, what a typed frequency gets in an empty row: the step
// mark, the band's mode and step (setting `bandplan`), the enabled default
// channel data of the model (the trunk flag only where trunking applies,
// `trunk_flag_applies`; `default_field_enabled`,
// `default_field_value`), and in every field left blank the value the table
// check would give it ("0" for flags, PL/DPL, mode and step, "2" for the
// delay); whatever those fields held before goes, unless `keep_values`:
// then a field that holds a value keeps it (a paste brought it) and only
// the blank ones are filled. The frequency, the tag and the comment stay;
// an empty channel is left alone. An import that carries a mode or step of
// its own writes it afterwards.
void give_new_channel_defaults(int bank, int slot, bool keep_values = false);

}  // namespace kyv
