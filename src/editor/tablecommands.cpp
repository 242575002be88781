/*
 * Runs the whole-bank commands of tablecommands.h. Each one builds an UndoStep, starts a
 * ChannelWatch, applies a rule from bankrules.h or a sort to the memory table, redraws with
 * show_bank and lets the watch mark the data changed. The step is declared first, so its end,
 * which commits the grid and keeps undo copies, comes after the redraw and the mark. The sorts
 * first store their row range in the shared state fields sort_from and sort_to, which the sort
 * functions then use.
 */
#include "editor/tablecommands.h"

#include "editor/bankrules.h"
#include "editor/changewatch.h"
#include "editor/gridbank.h"
#include "editor/undostep.h"
#include "memory/sorting.h"
#include "memory/tables.h"
#include "platform/ui.h"
#include "widgets/flexgrid.h"

namespace kyv {

namespace {

// One undo step: `rule` on the bank shown, the redraw.
template <typename Rule>
void change_bank(FlexGrid& grid, Rule rule, bool show_grid) {
    const UndoStep step(grid);
    // The watch starts after the step has begun, so any commit that beginning made has already
    // happened.
    const ChannelWatch watch;
    rule(state().current_bank);
    show_bank(grid);
    // The tag commands pass true here and the duplicate and lockout commands pass false, so only
    // the tag commands make the grid visible after the redraw.
    if (show_grid) grid.set_visible(true);
    watch.mark_if_changed();
}

void sort_command(FlexGrid& grid, void (*sort)()) {
    State& s = state();
    s.sort_from = static_cast<i16>(grid.row());
    s.sort_to = static_cast<i16>(grid.row_sel());
    // A single selected row (cursor row equal to end row) sorts the whole bank. For example, rows
    // 7..7 become 1..100, while rows 3..9 stay 3..9.
    if (s.sort_from == s.sort_to) {
        s.sort_from = 1;
        s.sort_to = 100;
    }
    const UndoStep step(grid);
    // A No to the EDACS warning returns here with nothing sorted, and the step still ends in its
    // destructor.
    if (sort_guard() == 1) return;
    const ChannelWatch watch;
    sort();
    show_bank(grid);
    grid.set_visible(true);
    ui().set_busy(false);
    watch.mark_if_changed();
}

}  // namespace

void center_tags(FlexGrid& grid) {
    change_bank(grid, centre_bank_tags, true);
}

void rem_space(FlexGrid& grid) {
    change_bank(grid, trim_bank_tags, true);
}

void remove_dupli(FlexGrid& grid) {
    change_bank(grid, remove_duplicate_channels, false);
}

void remove_pass(FlexGrid& grid) {
    // Banks above the Dummy bank return before any undo step begins.
    if (state().current_bank > kDummyBank) return;
    change_bank(grid, clear_lockout_channels, false);
}

void emptystatus(FlexGrid& grid) {
    // The grid is committed without an undo step, so the status and message come from what the
    // grid shows.
    commit_bank(grid);
    grid.set_visible(true);
    show_empty_status();
    msgbox(bank_empty_message());
}

void sort_allb(FlexGrid& grid) {
    sort_command(grid, sort_all);
}

void sort_rangedown(FlexGrid& grid) {
    sort_command(grid, sort_alld);
}

int sort_guard() {
    // When edacs_sort_warning_due says no warning is due for the bank shown, the sort may run and
    // no beep sounds.
    if (!edacs_sort_warning_due(state().current_bank)) return 0;
    ui().beep();
    const QString crlf = QStringLiteral("\r\n");
    const QString text = QStringLiteral("WARNING:") + crlf +
                         QStringLiteral("This bank contains an EDACS trunk system!") + crlf +
                         QStringLiteral("Sorting this bank can cause problems.") + crlf +
                         QStringLiteral("Do you want to sort this bank anyway?");
    // Yes lets the sort run (0), and No stops it (1).
    return ask_before_change(text, Buttons::YesNo, Icon::Critical) == Answer::Yes ? 0 : 1;
}

}  // namespace kyv
