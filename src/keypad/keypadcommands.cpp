#include "keypad/keypadcommands.h"

#include "keypad/bc780set.h"
#include "keypad/easyprog.h"
#include "keypad/prio.h"
#include "keypad/sevent.h"
#include "keypad/sextend.h"
#include "memory/tables.h"
#include "platform/ui.h"

namespace kyv {

namespace {

bool refused_while_panel_open() {
    if (state().panel_open != 1) return false;
    msgbox(QStringLiteral("Not possible while Virtual Control is running"));
    return true;
}

template <typename Window>
void show(QWidget* parent) {
    Window window(parent);
    window.show_modal();
}

}  // namespace

void show_range_editor(QWidget* parent) {
    if (!refused_while_panel_open()) show<SearchEvents>(parent);
}

void show_general_parameters(QWidget* parent) {
    if (!refused_while_panel_open()) show<GeneralParameters>(parent);
}

void show_priority_channels(QWidget* parent) {
    show<PriorityChannels>(parent);
}

void show_easy_program(QWidget* parent) {
    show<EasyProgram>(parent);
}

void show_search_extender(QWidget* parent) {
    show<SearchExtender>(parent);
}

}  // namespace kyv
