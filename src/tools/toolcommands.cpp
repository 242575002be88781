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
#include "trunk/trunkdata.h"

namespace kyv {

void show_memory_manager(QWidget* parent) {
    EditMenu dialog(parent);
    dialog.show_modal();
}

void show_easy_fill(QWidget* parent, int row, int row_sel) {
    Easy2 dialog(row, row_sel, parent);
    dialog.show_modal();
}

void show_find(QWidget* parent) {
    Find dialog(parent);
    dialog.show_modal();
}

void show_replace(QWidget* parent) {
    Vervang dialog(parent);
    dialog.show_modal();
}

void show_bank_tags(QWidget* parent) {
    BankNamen dialog(parent);
    dialog.show_modal();
}

void show_active_banks(QWidget* parent) {
    ActBank dialog(parent);
    dialog.show_modal();
}

void show_default_data(QWidget* parent) {
    DefData dialog(parent);
    dialog.show_modal();
}

void install_bank_manager() {
    set_bank_manager_maker([](const BankManagerTicks& ticks) -> std::unique_ptr<QDialog> {
        if (hooks().commit_bank) hooks().commit_bank();
        auto dialog = std::make_unique<EditMenu>();
        dialog->check3d2[0]->setChecked(false);
        dialog->check3d2[1]->setChecked(ticks.trunk_ids);
        dialog->check3d2[2]->setChecked(ticks.trunk_settings);
        // Whatever the window changed shows in the main grid once it is gone.
        QObject::connect(dialog.get(), &QObject::destroyed, [] {
            if (hooks().show_bank) hooks().show_bank();
        });
        return dialog;
    });
}

void remove_bank_manager() {
    set_bank_manager_maker({});
}

}  // namespace kyv
