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

// Bank `bank` (0..10): slots 1..50, a new page, slots 51..100, each half on
// one page unless wrapped rows fill it: a row that would not fit above the
// footer line begins the next page. The footers number the pages from
// `first_page` on, each with " / " and `page_total`. Leaves the job open
// after the bank's last page.
void print_memory_bank(Printer& p, int bank, int first_page, int page_total);
// The number of pages `print_memory_bank` takes for the bank on the paper of
// `p` (2 when no page fills up).
int memory_bank_pages(const Printer& p, int bank);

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
// the new pages between banks and the end of the document. The memory bank
// footers count the pages of the whole job. A failure of a
// new page or of the end is reported and the job goes on with its next step.
void run_print_job(Printer& p, int choice);

}  // namespace kyv
