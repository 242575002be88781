// The memory editing tools as the main window's commands open them, and the
// hand-off that lets the trunk editors open the memory manager in bank mode.
#pragma once

class QWidget;

namespace kyv {

// The memory manager `editmenu` in the mode `manager_mode` names, modally.
void show_memory_manager(QWidget* parent);
// Easy Fill over the range of the main grid's selection (`row`, `row_sel`).
void show_easy_fill(QWidget* parent, int row, int row_sel);
void show_find(QWidget* parent);
void show_replace(QWidget* parent);
void show_bank_tags(QWidget* parent);
void show_active_banks(QWidget* parent);
void show_default_data(QWidget* parent);

// Lets the trunk editors' "Copy/Move/Swap Banks" open the memory manager in
// bank mode: the main grid is committed first and redrawn afterwards.
void install_bank_manager();
void remove_bank_manager();

}  // namespace kyv
