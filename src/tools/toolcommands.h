// The memory editing tools as the main window's commands open them, and the
// hand-off that lets the trunk editors open the memory manager in bank mode.
#pragma once

#include <memory>

class QDialog;
class QWidget;

namespace kyv {

struct BankManagerTicks;

// The memory manager `editmenu` in the mode `manager_mode` names, modally.
void show_memory_manager(QWidget* parent);
// Easy Fill over the range of the main grid's selection (`row`, `row_sel`).
void show_easy_fill(QWidget* parent, int row, int row_sel);
void show_find(QWidget* parent);
void show_replace(QWidget* parent);
void show_bank_tags(QWidget* parent);
void show_active_banks(QWidget* parent);
void show_default_data(QWidget* parent);

// The memory manager in bank mode for the trunk editors' "Copy/Move/Swap
// Banks", with `ticks` ticked: the main grid is committed first (through
// the hooks) and redrawn once the window is gone. The main window installs
// it as `MainHooks::make_bank_manager`.
std::unique_ptr<QDialog> make_bank_manager(const BankManagerTicks& ticks);

}  // namespace kyv
