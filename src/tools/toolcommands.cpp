/*
 * Opens each memory tool window modally: it builds the window on the stack, shows it and destroys
 * it when it closes. It also builds a bank-mode memory manager on the heap for the trunk editors,
 * committing the main grid first and redrawing it once that window is destroyed.
 */
#include "tools/toolcommands.h"

#include <memory>

#include "memory/hooks.h"
#include "tools/actbank.h"
#include "tools/banktags.h"
#include "tools/defdata.h"
#include "tools/easy2.h"
#include "tools/editmenu.h"
#include "tools/find.h"
#include "tools/vervang.h"

namespace kyv {

namespace {
// Makes the window `Dialog` and shows it modally until it has closed.
template <typename Dialog, typename... Args>
void show_window(Args... args) {
    // The window lives only for this call and is destroyed when show_modal returns.
    Dialog dialog(args...);
    dialog.show_modal();
}
}  // namespace

void show_memory_manager(QWidget* parent) {
    show_window<EditMenu>(parent);
}
void show_easy_fill(QWidget* parent, int row, int row_sel) {
    show_window<Easy2>(row, row_sel, parent);
}
void show_find(QWidget* parent) {
    show_window<Find>(parent);
}
void show_replace(QWidget* parent) {
    show_window<Vervang>(parent);
}
void show_bank_tags(QWidget* parent) {
    show_window<BankNamen>(parent);
}
void show_active_banks(QWidget* parent) {
    show_window<ActBank>(parent);
}
void show_default_data(QWidget* parent) {
    show_window<DefData>(parent);
}

std::unique_ptr<QDialog> make_bank_manager(const BankManagerTicks& ticks) {
    // The grid is committed before the window reads the tables, so its entries include the latest
    // edits. Either hook may be unset.
    if (hooks().commit_bank) hooks().commit_bank();
    auto dialog = std::make_unique<EditMenu>();
    // Frequencies start unticked; trunk IDs and settings follow the caller's ticks.
    dialog->check3d2[0]->setChecked(false);
    dialog->check3d2[1]->setChecked(ticks.trunk_ids);
    dialog->check3d2[2]->setChecked(ticks.trunk_settings);
    // Whatever the window changed shows in the main grid once it is gone.
    QObject::connect(dialog.get(), &QObject::destroyed, [] {
        if (hooks().show_bank) hooks().show_bank();
    });
    return dialog;
}

}  // namespace kyv
