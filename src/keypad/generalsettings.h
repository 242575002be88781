// The scanner's general options and FIPS county codes as the general
// parameters window reads and sets them.
//
// Options sit in the scanner's system-option menu: "KEY11" (the menu key),
// the menu digit 3, the option's item digit and, for the two dimmer options,
// a sub-item digit; the option's choices are then listed and the chosen one
// is shown with its first five characters reversed. A choice is keyed as its
// list position + 1, the number the scanner shows before the entry ("1:ON").
//
// FIPS slots 1..15 are asked for with "FP 01" .. "FP 15" and set with the
// slot and the code ("FP 01 012345", "FP 02 0" for none); the reply holds the
// code eight characters behind the "F" of "FIPS".
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kyv {

class KeypadSession;
class PortScript;

// One option of the window.
struct GeneralOption {
    QString caption;      // "Dimmer Light:"
    int box;              // the index of its list in the window
    int item;             // the item digit in menu 3
    int sub;              // the sub-item digit, 0 when there is none
    QStringList choices;  // in list order
    QStringList entries;  // the 16 display characters of each choice
    bool dimmer;          // read only from the BC250D / BC296D / UBC3300 family
    bool sent;            // false: only shown (Clone)
};

inline constexpr int kSystemMenu = 3;
inline constexpr int kOptionBoxes = 13;  // list indexes 0..12 (7..10 unused)
inline constexpr int kFipsSlots = 15;

// The options in the order the window reads and sends them.
const std::vector<GeneralOption>& general_options();

// The choice the display shows as chosen ("[" + entry + "][*****", exact and
// case-sensitive; a later match wins), else `current`.
int choice_from_display(const GeneralOption& option, const QString& display, int current);

// The walk to an option's choice list that reads the display and leaves the
// menu: the display text (at most 180 characters from "LCD1 ["); no value
// when the display did not come, or the walk could not be keyed. Every pause
// is 0.1 s. The walk is a whole section: STOP lets it end.
std::optional<QString> read_setting_item(PortScript& script, int menu, int item, int sub);
// The walk that keys choice digit `value` (nothing at all for 0): it begins
// with the leave key of the model in use, which takes the scanner out of the
// menu the walk before left it in, and does not leave the menu itself. Every
// pause is 0.1 s. `setting` ("option Screen Mask") names it when the scanner
// does not take the walk.
void write_setting_item(PortScript& script, int menu, int item, int sub, int value,
                        const QString& setting);

// ---- FIPS codes

// A box's six-digit form: digits get leading zeros to six ("123" gives
// "000123"); other texts ("--") and empty boxes stay as they are.
QString fips_six_digit(const QString& text);
// "FP 01" .. "FP 15".
QString fips_query(int slot);
// The query and the code, or " 0" for an empty box ("FP 02 0").
QString fips_set_command(int slot, const QString& code);
// The code of an "FP" reply: the six characters eight behind the "F" of
// "FIPS" (fewer when the reply ends sooner), "--" for "------"; no value when
// the reply holds no "FIPS".
std::optional<QString> fips_from_reply(const QString& reply);
// Asks the scanner for slot `slot` (1..15): a pause of `key_delay`, the
// query, and `key_delay` from the query at the least before the next
// command.
std::optional<QString> read_fips(PortScript& script, int slot);

// ---- the window's Read and Send

// The list position of each option box (-1: no choice) and the FIPS boxes.
using OptionChoices = std::array<int, kOptionBoxes>;
using FipsBoxes = std::array<QString, kFipsSlots>;

// Read, on the session's running script, once the scanner on the line has
// named its model: each option the model has (the dimmers on the BC250D
// family only), then the fifteen FIPS slots. A choice or code that the
// scanner does not show leaves its box as it was, and the end of the script
// names it. `shown` runs after each option and slot, so the window can show
// what was read. STOP ends the read between two options or slots.
void read_general_settings(KeypadSession& session, OptionChoices& choices, FipsBoxes& fips,
                           const std::function<void()>& shown);
// Send, likewise: each option box with a choice that the model has (Clone
// never), the leave key, then the FIPS boxes in their six-digit form (which
// `fips` takes). A leave key the scanner refuses twice is followed by SCAN;
// when that is refused too, the FIPS codes are held back (they would go into
// the menu) and named, and the end of the script says how to leave the menu
// (link/portscript.h `leave_menu`). STOP ends the options between two walks
// (the leave key still follows) and the codes between two slots.
void send_general_settings(KeypadSession& session, const OptionChoices& choices, FipsBoxes& fips);

}  // namespace kyv
