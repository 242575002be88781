// The ten search ranges (search banks A..J) as the search range editor keeps,
// checks, reads and sends them.
//
// A range is the five texts of memory/searchrangefields.h, named by `rng::`:
// the lower and upper limit (MHz), the mode code (0 none, 1 AM, 2 FM, 3 WFM,
// 4 NFM, 5 Auto), the step code (0 none, 1 5 kHz, 2 7.5, 3 10, 4 12.5, 5 25,
// 6 50, 7 100, 8 Auto, 9 6.25, 10 20 kHz) and the tag. The codes are the
// same for every model; the step lists and the scanner's step menu number
// the steps by model family, and a step's list position is its digit in that
// family's menu.
//
// The limits travel as direct commands ("LL", "LU", eight digits: the limit in
// MHz times 10 000), the tag is sent with "TA S" but read from the display,
// mode and step are read and set by walking the scanner's search-bank menu:
// "KEY09H" (held), the bank digit (1..9, 0 for bank J), the item digit
// (2 step, 3 mode, 4 tag).
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "memory/searchrangefields.h"

namespace kyv {

class KeypadSession;
class PortScript;

using SearchRange = std::array<QString, kSearchRangeFieldCount>;
using SearchRangeTable = std::array<SearchRange, 10>;

// Items of a search bank's menu.
inline constexpr int kSearchItemStep = 2;
inline constexpr int kSearchItemMode = 3;
inline constexpr int kSearchItemTag = 4;

// ---- lists and the step tables

// The step menus: BC250D and BC785D; BC296D and BC796D; UBC3300.
enum class StepFamily { Basic, X96, Ubc33 };
// The step menu of the model in use: the UBC3300's, the BC296D's for the
// BC296D and BC796D, else the basic one.
StepFamily step_family();

// "-", "AM", "FM", "WFM", "NFM", "Auto": a mode's list position is its code.
QStringList mode_list();
// "-", "5", ("6.25"), "7.5", "10", "12.5", ("20"), "25", "50", "100", "Auto",
// " ": "6.25" for the BC296D and UBC3300 menus, "20" for the UBC3300.
QStringList step_list(StepFamily family);
// The list position of a step code; 0 ("-") for code 0 and for a code the
// family's list lacks.
int step_position(int code, StepFamily family);
// The step code at a list position; 0 for "-", the closing blank entry and
// positions outside the list.
int step_code_at(int position, StepFamily family);

// ---- display texts of the search-bank menu

// The mode the display text shows as chosen ("[2:FM            ][*****"),
// else `current`. Each of the five texts that the display holds sets the
// code, in table order.
int mode_from_display(const QString& display, int current);
// The step, tested against the family's menu texts (the UBC3300 after the
// BC296D texts), else `current`. Both look for link/protocol.h
// `chosen_choice` of each entry.
int step_from_display(const QString& display, int current);
// The 16 display characters of the mode and step entries, in code order
// (index 0 unused); `family` decides the digits of the step entries.
QString mode_entry(int code);
QString step_entry(int code, StepFamily family);
// The tag of a tag display (line 3 with trailing blanks removed, a blank for
// each character a tag cannot hold), or no
// value when the text holds no "LCD3 [".
std::optional<QString> tag_from_display(const QString& display);

// ---- commands and replies

// Rows are named by link/protocol.h `bank_letter` and keyed in menu walks by
// `menu_digit`.

// The limit field of a command: the four digits before the point and the
// first four behind it, from the fixed form ("0145.50000" gives "01455000").
QString limit_field(const QString& fixed);
// "LL" + the limit field + " " + the bank letter (the same with "LU").
QString limit_command(const char* command, const QString& fixed, int row);
// The limit of an "LL" or "LU" reply: the 4 characters behind the marker,
// ".", and the 4 after them (LL01455000 gives 0145.5000); no value when the
// reply lacks the marker.
std::optional<QString> limit_from_reply(const QString& reply, const char* marker);

// ---- checks

// The entries of one row of the editor.
struct RangeEntry {
    QString lower, upper, tag;
    int mode_position = 0;
    int step_position = 0;
};
// What the checks leave of a row: the range (limits in fixed form, four
// digits, a point and five decimals) and the texts its boxes show.
struct CheckedRange {
    SearchRange range;
    QString lower_box, upper_box;
};
// A limit clamped to the scanner's search coverage, by its whole-MHz part:
// below 25 (not 0) gives 25, above 1300 gives 1300, 513..805 gives 512,
// 961..1239 gives 956.
QString clamp_limit(const QString& text);
// The checks of one row: each limit as the shortest text of its number (0
// for a text that is no number); a row keeps limits only when neither is 0;
// the clamps; the fixed form; the mode code is the mode list's position, the
// step code that of the family's list entry; the tag is cut to 16
// characters.
CheckedRange check_range(const RangeEntry& entry, StepFamily family);

// The entry of the preset pick lists for preset row `row` of
// `search_presets`: start + " - " + end + " - " + tag; empty when the row is
// not in use (its start not above 0).
QString preset_entry(int row);

// ---- a read taken whole

// What a search range read that took search banks 1..`read` whole (0..10)
// has done: "search banks 1–3 read; 4–10 kept as they were", "search banks
// 1–10 kept as they were".
QString search_banks_summary(int read);

// The ranges of a search range read, gathered bank by bank: the range of a
// bank goes into the table only once its limits, tag, mode and step were
// all asked for (`take`, bank after bank), so that a read that ends early
// (STOP, a scanner that is lost) leaves every range it did not finish as
// it was: never half the scanner's and half the old one.
class WholeRanges {
  public:
    // `table` holds the ranges before the read (rows of at least the five
    // fields).
    template <class Table>
    explicit WholeRanges(const Table& table) {
        for (int b = 0; b < 10; ++b)
            for (int f = 0; f < kSearchRangeFieldCount; ++f) ranges_[b][f] = table[b][f];
    }
    // Field `field` of bank `bank` (0..9) was read as `value`.
    void set(int bank, int field, const QString& value) {
        ranges_[bank][field] = value;
        read_[bank][field] = true;
    }
    bool was_read(int bank, int field) const { return read_[bank][field]; }
    // `name` ("lower limit") of bank `bank` held no value: the range keeps
    // what it held there.
    void not_read(int bank, const QString& name) { names_[bank] << name; }
    // Bank `bank` was read whole: its range, which the caller stores.
    const SearchRange& take(int bank) {
        taken_ = bank + 1;
        return ranges_[bank];
    }
    // What bank `bank` could not read, in the order met.
    const QStringList& not_read_of(int bank) const { return names_[bank]; }
    // `search_banks_summary` of the banks taken.
    QString summary() const { return search_banks_summary(taken_); }
    // How many banks were taken (1..`taken()`).
    int taken() const { return taken_; }

  private:
    SearchRangeTable ranges_;
    std::array<std::array<bool, kSearchRangeFieldCount>, 10> read_{};
    std::array<QStringList, 10> names_;
    int taken_ = 0;
};

// ---- reading and sending over a keypad session

// The window's side of a read or a send.
struct RangeScriptView {
    // 0..100 (0 at the end).
    std::function<void(int percent)> progress;
    // Field `field` of row `row` was read: the window shows it.
    std::function<void(int row, int field)> field_read;
};

// The menu walk that reads item `item` of the search bank of row `row`: the
// whole display (at most 180 characters from "LCD1 ["); no value when the
// display did not come, or the walk could not be keyed (link/portscript.h).
std::optional<QString> read_range_item(PortScript& script, int row, int item);
// The walk that keys value digit `value` into item `item` (10 keys "0").
void write_range_item(PortScript& script, int row, int item, int value);

// Read, on the session's running script: identification (the window
// follows the model that answers, keypad/session.h), the limits, then tag,
// mode and step of each bank into `table`, each range whole once all of it
// was read (`WholeRanges`): STOP (which lets the bank under way finish) or a
// scanner lost on the way leaves the ranges it did not finish as they were,
// and the message names which search banks were read and which kept. A
// value whose reply held none keeps what it held and is named at the end of
// the script. False (after the message) when no scanner answered.
bool read_search_ranges(KeypadSession& session, SearchRangeTable& table,
                        const RangeScriptView& view);
// Send: identification (unless `skip_scanner_check` is 1), the limits, the
// tags, the mode and step walks of the banks in use, the limits again. STOP
// during the lower limits leaves out the banks not yet begun and finishes
// the others through every part, so that each search range in the scanner
// is the one sent or its own, whole; the message names both. A scanner lost
// on the way is named with the parts sent. False (after the message) when
// no scanner answered.
bool send_search_ranges(KeypadSession& session, const SearchRangeTable& table,
                        const RangeScriptView& view);

}  // namespace kyv
