// The printouts: one memory bank on two pages, the trunk ID lists of a bank
// on one page, the ten search ranges on one page, and the print jobs of the
// print dialog that put them together.
//
// Each printout sets up its page (origin, font "Arial" 8.25) and reports a
// printer failure itself in a message box, then returns; what it printed so
// far stays in the job.
#pragma once

class QString;

namespace kyv {

class Printer;

// Bank `bank` (0..10) on two pages: slots 1..50, a new page, slots 51..100.
// The footers number the pages 2 x bank + 1 and + 2 of `page_total`, or 1 and
// 2 when `page_total` is 2. Leaves the job open after the second page.
void print_memory_bank(Printer& p, int bank, int page_total);

// The ten scan lists of bank `bank` (0..10) on one page; leaves the job open.
void print_trunk_ids(Printer& p, int bank);

// The ten search ranges on one page; ends the document.
void print_search_ranges(Printer& p);

// The items of the print dialog, by the index of their option button.
enum PrintChoice {
    kPrintTrunkIdsActive = 0,
    kPrintSearchRanges = 1,
    kPrintAllBanks = 2,
    kPrintActiveBank = 3,
    kPrintAllTrunkIds = 6,
};

// Runs the print job of `choice` for the bank `current_bank`: the printouts,
// the new pages between banks and the end of the document. A failure of a
// new page or of the end is reported and the job goes on with its next step.
void run_print_job(Printer& p, int choice);

}  // namespace kyv
