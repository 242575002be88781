// The table check: puts every used channel of banks 0..10 into a form the
// scanners accept before the table is saved, sent or checked by the user.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "memory/tables.h"
#include "platform/ui.h"

namespace kyv {

// A value whose meaning the check changed: the text it had before the check
// and the one it has after, and why. A channel's value is named by its bank,
// slot and field; a value of another table (a search range's mode, a trunk
// setting, a FIPS code) by `place` ("Search range A, Mode"), and its bank
// is then `kOtherTables`, its slot and field its place in the order the
// check walks those tables.
struct CheckedValue {
    int bank = 0;
    int slot = 0;
    int field = 0;
    QString before;
    QString after;
    // Why the value could not stay: "no code of its list", "outside the
    // scanners' coverage", ... (empty for a change the caller names itself).
    QString reason{};
    QString place{};

    // The same value changed the same way (whatever reason is given).
    bool operator==(const CheckedValue& o) const {
        return bank == o.bank && slot == o.slot && field == o.field && before == o.before &&
               after == o.after && place == o.place;
    }
};

// The bank of the values of the tables beside the channels.
inline constexpr int kOtherTables = 99;

// The reasons the check gives.
namespace why {
inline constexpr const char* kNoCode = "no code of its list";
inline constexpr const char* kNoNumber = "not a plain number";
inline constexpr const char* kCoverage = "outside the scanners' coverage";
inline constexpr const char* kDecimals = "more decimals than the scanner keeps";
inline constexpr const char* kRaster = "not on the raster of its step";
inline constexpr const char* kStepOfFrequency = "not the step its frequency lies on";
inline constexpr const char* kNoToneOnAm = "no tone on AM and WFM";
inline constexpr const char* kNoTrunkOnAm = "no trunk on AM and WFM";
inline constexpr const char* kNoTrunkSystem = "no trunk system below 136 or above 960 MHz";
inline constexpr const char* kTagLength = "longer than the 16 characters the scanner keeps";
inline constexpr const char* kCommentLength = "longer than the 40 characters a comment keeps";
inline constexpr const char* kTagChar = "a character a tag cannot hold";
inline constexpr const char* kFileChar = "a double quote or line break, which the file cannot keep";
}  // namespace why

// Why a trunk flag outside the band of its bank's trunk system was cleared:
// "outside the bank's trunk band: Motorola Type 2 - UHF, 406 to 512 MHz".
QString trunk_band_reason(const QString& trunk_type);

// Walks channels 1..100 of banks 0..10: gives every used frequency the table's
// "0000.0000" form of its number (a text that is not a plain number, such as
// "146.5.2" or "146.52 MHz", the form of the number it starts with) and clamps
// those outside the scanners' coverage (an empty channel's coded fields hold a
// code of their list or a blank: a code written another way or a text of its
// list as the grid shows it, "NFM", becomes the code without a word, any other
// text is cleared and named), writes a PL/DPL code given with "L" as its number
// plus 149, resets codes and flags that no scanner takes (a coded field holds a
// whole number of its list, written as the list writes it: "02" becomes "2",
// while "1.3965", "2.0", "abc" or "-1" are no code and are reset to the field's
// default), gives every tag (of a used or an empty channel) a blank for each
// character a tag cannot hold (`storable_char`) and cuts it to 16 characters,
// clears tone and trunk settings where they cannot apply (no tone or trunking on
// AM and WFM, no trunking below 136 or above 960 MHz), corrects the step code
// from the frequency (`step_logic`, band plans 0..4) and clears the trunk flag
// of channels outside their bank's trunk band (unless `no_trunk_band_check` is
// 1); every comment (of a used or an empty channel) gets its blanks as a tag
// does and is cut to 40 characters. Codes that one model takes and another does
// not (a delay of the BC785D family, a 6.25 kHz step) stay whatever the model.
// Every frequency it writes is in the table's form, so a second check changes
// nothing, and the table it leaves does not depend on which banks the grid
// showed before. Returns every value whose meaning it changed, once per channel
// and field, in the order of banks, channels and fields (the comment, field
// `fld::kComment`, last), each with why (`why::`, `trunk_band_reason`): a
// frequency that was no plain number (an empty channel's too, unless it is blank
// or "Empty"), clamped, cut to four decimals or rounded down by the step logic,
// a code or flag reset, a step code the step logic set, a tag or comment cut or
// given a blank, a tone or trunk flag cleared. A value rewritten to what it
// meant (a blank value, "None" for PL/DPL code 0, a code written with zeros in
// front such as "000" or with "L", a frequency only padded, a tag or comment
// that loses trailing blanks) is put right without a word. Callers commit the
// grid first, redraw it and then tell the user about the returned values
// (`commit_and_check`).
std::vector<CheckedValue> check_table();

// A frequency of `number` MHz put into the scanners' coverage, by its whole
// MHz: below 25 MHz to 25, above 1300 to 1300, into the gaps 513..805 and
// 961..1239 MHz their lower edges 512 and 956; in the table's "0000.0000"
// form. No value for a frequency that is covered.
std::optional<QString> clamped_frequency(double number);

// Whether a channel at `freq` (MHz) of mode code `mode` in a bank of trunk
// type `trunk_type` may carry the trunk flag, as the check decides: not on
// AM or WFM, not below 136 or above 960 MHz (no trunk system lies there),
// and inside the band of the bank's trunk system unless `no_trunk_band_check` is 1.
bool trunk_flag_applies(const QString& freq, const QString& mode, const QString& trunk_type);
// Why such a channel may not carry it (`why::kNoTrunkOnAm`,
// `why::kNoTrunkSystem`, `trunk_band_reason`); empty when it may.
QString trunk_flag_reason(const QString& freq, const QString& mode, const QString& trunk_type);

// The check of channels `first`..`last` (1..100) of `bank` (0..10) alone,
// as `check_table` checks them: for a road in (an import, a paste, Easy
// Fill), so that what the grid shows after it is what the next save keeps
// and the save names nothing of it. Returns what it changed, for the
// caller to tell once the grid shows it.
std::vector<CheckedValue> check_channels(int bank, int first, int last);

// What every road out of the program takes before it reads the table (Save,
// Save As, the exit copy, Read, Send, the CSV export, Print, Find, Check
// Data In Table): the grid is committed (the main window's `commit_bank`
// hook), the table checked, `then` run when given (the band-plan check that
// Send and Check Data In Table may add), the items of the tables beside the
// channels given their forms (`form_table_items`, memory/tableforms.h), and
// the bank shown drawn again (`show_bank`), so that the grid never shows a
// value the check changed and the edit bar follows. Returns what the check,
// `then` and the forms changed, each value once with its value before the
// check and after all, for the caller to tell once the grid shows them.
std::vector<CheckedValue> commit_and_check(const std::function<void()>& then = {});

// The values whose meaning differs between the channels of banks 0..10 in
// `before` (with their comments) and the table now, as `check_table` names
// them.
struct ChannelCopy {
    decltype(State::memdata) memdata;
    decltype(State::memcomment) memcomment;
};
ChannelCopy channel_copy();
// Each value named with `reason`.
std::vector<CheckedValue> changes_since(const ChannelCopy& before, const QString& reason = {});

// The changes of `first` followed by those of `then`, in the order of banks,
// channels and fields: a value both changed is named once, with its value
// before the first and after the second, and not at all when it came back to
// what it meant.
std::vector<CheckedValue> merged_changes(const std::vector<CheckedValue>& first,
                                         const std::vector<CheckedValue>& then);

// Whether a report changes a memory bank (1..10) or a table beside the
// channels: the table then differs from what its file holds.
bool changes_memory_banks(const std::vector<CheckedValue>& report);

// One changed value as the messages name it, with why: "Channel 12, Tag:
// "A<81>B" became "A B" (a character a tag cannot hold)" (the value before
// as `visible_text` shows it, a code as the grid shows it); a value of
// another table by its place: "Search range A, Mode: "1.3965" became "0"
// (no code of its list)".
QString checked_value_line(const CheckedValue& v);

// The message that names the changed values: channel, column and the value
// before and after (a code as the grid shows it), the first twenty in its
// text and all of them in its details (`list_message`); nothing for none.
Message checked_values_message(const std::vector<CheckedValue>& report);
// Shows that message, when there is anything to tell.
void tell_checked_values(const std::vector<CheckedValue>& report);

}  // namespace kyv
