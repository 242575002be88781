/*
 * Opens the print, CSV export and import windows. Most of them are local dialogs that
 * ui().show_modal runs modally; the three bank imports load their file first and are shown only
 * when that succeeds. The advanced import may also exist as one modeless window, held in a
 * QPointer that both entry points consult.
 */
#include "exchange/exchangecommands.h"

#include <QPointer>

#include "exchange/csvfile.h"
#include "exchange/expcsvd.h"
#include "exchange/icfwindow.h"
#include "exchange/memimportwindow.h"
#include "exchange/printie.h"
#include "memory/hooks.h"
#include "platform/ui.h"

namespace kyv {

namespace {

QPointer<CsvFile>& modeless_import() {
    // QPointer turns null once the window is deleted, which WA_DeleteOnClose does at close, so a
    // closed window is never raised again.
    static QPointer<CsvFile> window;
    return window;
}

// The import windows ask for their file while they load; a cancelled choice
// closes the window before it is shown.
bool show_import(BankImportDialog& window) {
    if (!window.load()) return false;
    ui().show_modal(window);
    return true;
}

}  // namespace

void show_print_dialog(QWidget* parent) {
    Printie dialog(parent);
    ui().show_modal(dialog);
}

void show_csv_export(QWidget* parent) {
    ExpCsvD dialog(parent);
    ui().show_modal(dialog);
}

void show_advanced_import(QWidget* parent) {
    // While the modeless window is open, it is brought forward instead of opening a modal second
    // one.
    if (CsvFile* open = modeless_import()) {
        open->raise();
        open->activateWindow();
        return;
    }
    CsvFile dialog(parent);
    ui().show_modal(dialog);
}

CsvFile* advanced_import_window() {
    return modeless_import();
}

CsvFile* advanced_import_from_clipboard(QWidget* parent) {
    if (hooks().commit_bank) hooks().commit_bank();
    CsvFile* window = modeless_import();
    if (!window) {
        window = new CsvFile(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The window stored here is the one later calls raise instead of building another.
        modeless_import() = window;
    }
    window->show();
    window->raise();
    window->activateWindow();
    window->import_from_clipboard();
    return window;
}

bool show_icf_import(QWidget* parent) {
    IcfPart2 window(parent);
    return show_import(window);
}

bool show_mem_frequencies_import(QWidget* parent) {
    MemImportWindow window(MemImportKind::Frequencies, parent);
    return show_import(window);
}

bool show_mem_trunk_ids_import(QWidget* parent) {
    MemImportWindow window(MemImportKind::TrunkIds, parent);
    return show_import(window);
}

}  // namespace kyv
