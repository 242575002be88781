// Rules of the trunk system settings that need no window: the Motorola
// Type I preset fleet maps, the spreading of block size codes, the
// normalisation of the Motorola Type 2 VHF and UHF base configurations and
// the character rules of the settings' text boxes.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace kyv {

// The block size codes of the sixteen Motorola Type I preset fleet maps:
// row 0 is "Preset 1", column b block b.
extern const std::array<std::array<int, 8>, 16> kFleetPresets;
// Preset `preset` (1..16) as the eight texts of the block boxes.
std::array<QString, 8> fleet_preset_texts(int preset);

// The block size codes as they are stored: a 14 in block 0 fills all
// blocks, a 12 in an even block the next one, a 13 in block 0 or 4 the three
// after it (tested on the exact texts, 12 before 13); then codes above 14
// become "14".
void spread_fleet_blocks(std::array<QString, 8>& blocks);

// One base configuration (frequency, step, offset channel) of a Motorola
// Type 2 bank, as typed and as stored.
struct BaseConfig {
    QString freq, step, offset;
};
// Normalises the three base configurations of a bank of trunk type `type`
// (4 UHF, 5 VHF): base configuration 3 goes when 2 has no frequency; a
// frequency is moved into the band and padded to "0000.0000", or its step
// and offset are emptied; a missing step becomes 12.5 kHz and is padded to
// "000.00" (at most 100); a missing offset becomes 380, and offsets stay
// within 380..758.
void normalise_base_configs(int type, std::array<BaseConfig, 3>& configs);

// Why a value typed into the settings cannot be stored: the text names the
// box and the range it takes, `box` says which box (the base configuration
// 0..2 and its column 0 frequency, 1 step, 2 offset; or the block 0..7).
struct SettingRefusal {
    QString text;
    int config = 0;
    int box = 0;
};
// The base configurations of a bank of trunk type `type` (4 UHF, 5 VHF):
// a frequency outside the band of the type, a step outside 0..100 kHz, an
// offset channel outside 380..758, in a configuration the store keeps (one
// with a frequency; the third only while the second has one). None when the
// store may take them: it fills in a missing step and offset, never moves a
// value into its range without a word.
std::optional<SettingRefusal> base_config_refusal(int type, const std::array<BaseConfig, 3>& configs);
// The Motorola Type I block size codes: a code above 14; a wide size where
// the scanner cannot take it (12 only at an even block, filling the next as
// well; 13 only at blocks 0 and 4, filling three more; 14 only at block 0,
// filling all eight), naming the blocks it fits, unless a wide size before
// it fills that block (the store spreads it there). None when the store may
// take them.
std::optional<SettingRefusal> block_refusal(const std::array<QString, 8>& blocks);

// Character rules of the settings' text boxes.
// "Frequency:" and "Step:": control keys, "-", ".", digits.
bool accepts_freq_key(int code);
// "Offset CH.": control keys, "/", digits.
bool accepts_offset_key(int code);
// Block boxes: codes 0..10 (Backspace, not Enter), "/", digits.
bool accepts_block_key(int code);

}  // namespace kyv
