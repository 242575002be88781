// The table check: puts every used channel of banks 0..10 into a form the
// scanners accept before the table is saved, sent or checked by the user.
#pragma once

#include <QString>
#include <vector>

namespace kyv {

// A value of a channel whose meaning the check changed: the text it had
// before the check and the one it has after.
struct CheckedValue {
    int bank = 0;
    int slot = 0;
    int field = 0;
    QString before;
    QString after;

    bool operator==(const CheckedValue&) const = default;
};

// Walks channels 1..100 of banks 0..10: writes frequencies in the table's
// "0000.0000" form and clamps those outside the scanners' coverage (an empty
// channel keeps its other fields, except that the PL/DPL text "None" the
// grid stores for code 0 becomes "0" in every channel), resets codes and
// flags that no scanner takes, cuts tags to 16 characters, clears tone and
// trunk settings where they cannot apply, corrects the step code from the
// frequency (`option12`, band plans 0..4) and clears the trunk flag of
// channels outside their bank's trunk band (unless `option5` is 1). Codes
// that one model takes and another does not (a delay of the BC785D family,
// a 6.25 kHz step) stay whatever the model. Every frequency it writes is in
// the table's form, so a second check changes nothing.
// Returns every value whose meaning it changed, once per channel and
// field, in the order of banks, channels and fields: a frequency clamped,
// cut to four decimals or rounded down by the step logic, a code or flag
// reset, a step code the step logic set, a tag cut, a tone or trunk flag
// cleared. A value rewritten to what it meant (a blank value, "None" for
// PL/DPL code 0, a code written with zeros in front such as "000", a
// frequency only padded, a tag that loses trailing blanks) is put right
// without a word. Callers commit the grid first, tell the user about the
// returned values and redraw the grid afterwards (`commit_and_check`).
std::vector<CheckedValue> check_table();

// What Save, Save As, the exit copy, Read and Send do before they take the
// table: the grid is committed (the main window's `commit_bank` hook), the
// table checked, and the bank shown drawn again (`show_bank`), so that the
// grid never shows a value the check changed. Returns what the check
// changed, for the caller to tell.
std::vector<CheckedValue> commit_and_check();

// The message that names the changed values: channel, column and the value
// before and after (a code as the grid shows it), at most twenty of them;
// empty for none.
QString checked_values_message(const std::vector<CheckedValue>& report);
// Shows that message, when there is anything to tell.
void tell_checked_values(const std::vector<CheckedValue>& report);

}  // namespace kyv
