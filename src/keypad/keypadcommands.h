// The main-window commands that open the keypad tools, one entry function
// each; every window is shown modally through the UI service.
//
//   Search "&Range Editor" (redit)            show_range_editor
//   scanner "&Other Options" (other82)        show_general_parameters
//   scanner "Priority Channels" (mnu_prioch)  show_priority_channels
//   scanner "&Easy program" (setdelay)        show_easy_program
//   Search "Search Range &Extender"           show_search_extender
//     (sextend_item)
//
// The command table (app/commands.cpp) binds them: the range editor and the
// general parameters with its panel guard (they refuse while the virtual
// control panel is open), the others without: they open then too, and say
// that their port is held. None of these windows changes the channels of the
// main grid, so no redraw follows.
#pragma once

class QWidget;

namespace kyv {

void show_range_editor(QWidget* parent = nullptr);
void show_general_parameters(QWidget* parent = nullptr);
void show_priority_channels(QWidget* parent = nullptr);
void show_easy_program(QWidget* parent = nullptr);
void show_search_extender(QWidget* parent = nullptr);

}  // namespace kyv
