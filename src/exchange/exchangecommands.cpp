#include "exchange/exchangecommands.h"

#include <QPointer>

#include "exchange/csvfile.h"
#include "exchange/expcsvd.h"
#include "exchange/icfpart2.h"
#include "exchange/memimportwindow.h"
#include "exchange/printie.h"
#include "memory/hooks.h"
#include "memory/tables.h"
#include "platform/ui.h"

namespace kyv {

namespace {

void commit() {
    if (hooks().commit_bank) hooks().commit_bank();
}

void snapshot() {
    if (hooks().save_undo_bank) {
        hooks().save_undo_bank();
    } else {
        commit();
    }
}

QPointer<CsvFile>& modeless_import() {
    static QPointer<CsvFile> window;
    return window;
}

// The import windows ask for their file while they load; a cancelled choice
// closes the window before it is shown, and the redraw is skipped.
template <typename Window>
void run_import(Window& window) {
    snapshot();
    const bool shown = window.load();
    if (shown) ui().show_modal(window);
    state().datachanged = 1;
    if (shown && hooks().show_bank) hooks().show_bank();
}

}  // namespace

void print_command(QWidget* parent) {
    commit();
    Printie dialog(parent);
    ui().show_modal(dialog);
}

void export_csv_command(QWidget* parent) {
    commit();
    ExpCsvD dialog(parent);
    ui().show_modal(dialog);
}

void advanced_import_command(QWidget* parent) {
    commit();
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
    commit();
    CsvFile* window = modeless_import();
    if (!window) {
        window = new CsvFile(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        modeless_import() = window;
    }
    window->show();
    window->raise();
    window->activateWindow();
    window->import_from_clipboard();
    return window;
}

void icf_import_command(QWidget* parent) {
    IcfPart2 window(parent);
    run_import(window);
}

void mem_frequencies_import_command(QWidget* parent) {
    MemImportWindow window(MemImportKind::Frequencies, parent);
    run_import(window);
}

void mem_trunk_ids_import_command(QWidget* parent) {
    MemImportWindow window(MemImportKind::TrunkIds, parent);
    run_import(window);
}

}  // namespace kyv
