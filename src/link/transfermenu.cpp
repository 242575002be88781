#include "link/transfermenu.h"

#include "link/kyvomm8.h"
#include "memory/filecommands.h"
#include "memory/hooks.h"
#include "memory/tablecheck.h"
#include "memory/tableforms.h"
#include "memory/tables.h"
#include "memory/undocopies.h"
#include "platform/ui.h"

namespace kyv {

namespace {

// The grid committed, the table checked, `then` run (the band-plan check
// of a send) and the bank shown drawn again; then what they changed is told.
void check_before_transfer(const std::function<void()>& then = {}) {
    tell_checked_values(commit_and_check(then));
}

// The bank tags the read took from the scanner, when the settings want them.
void take_scanner_bank_tags() {
    State& s = state();
    if (s.cfg.synctagsr != 1 || s.tags_read != 1) return;
    const TransferForm& f = transfer_form();
    for (int b = 0; b < 10; ++b)
        if (f.tags_taken[b]) s.bank_tags[b] = s.scanner_bank_tags[b];
    for (int b = 0; b < 10; ++b)
        if (s.bank_tags[b].isEmpty()) s.bank_tags[b] = QStringLiteral(" ");
    if (hooks().bank_captions_changed) hooks().bank_captions_changed();
}

}  // namespace

bool read_from_scanner(QWidget* parent) {
    State& s = state();
    if (table_changed()) {
        const Answer a = msgbox(QStringLiteral("Data is not saved. Save it now?"),
                                Buttons::YesNoCancel, Icon::Question, QStringLiteral("Not Saved"));
        if (a == Answer::Cancel) return false;
        // A read replaces the table: only a table that reached its file may
        // be replaced, so a cancelled or failed save stops here.
        if (a == Answer::Yes && !(hooks().save && hooks().save() && s.datachanged == 0))
            return false;
    }
    check_before_transfer();
    s.datachanged = 0;
    // Undo after the read brings back each bank the read changed as it
    // stood just before it.
    const BankChannels before = bank_channels();
    {
        Kyvomm8 window(TransferEngine::Mode::Read, parent);
        window.show_modal();
    }
    keep_undo_copies(before);
    set_fnaam(QStringLiteral("Untitled"));
    take_scanner_bank_tags();
    s.datachanged = 1;
    // What the read stored beside the channels holds codes of its lists, as
    // a file's values do once opened: a display the scanner gave that is
    // none is named now, not sent back.
    tell_checked_values(form_table_items(file_item_tables()));
    return true;
}

void send_to_scanner(QWidget* parent, const std::function<void()>& bandplan_check_all) {
    // The band-plan check is named with the table check's changes, and the
    // grid shows both before the transfer window opens.
    check_before_transfer(cfg().upload_bandplan_check == 1 ? bandplan_check_all : std::function<void()>());
    Kyvomm8 window(TransferEngine::Mode::Send, parent);
    window.show_modal();
}

}  // namespace kyv
