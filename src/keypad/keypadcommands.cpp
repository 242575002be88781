#include "keypad/keypadcommands.h"

#include "keypad/bc780set.h"
#include "keypad/easyprog.h"
#include "keypad/prio.h"
#include "keypad/sevent.h"
#include "keypad/sextend.h"

namespace kyv {

namespace {

template <typename Window>
void show(QWidget* parent) {
    Window window(parent);
    window.show_modal();
}

}  // namespace

void show_range_editor(QWidget* parent) {
    show<SearchEvents>(parent);
}

void show_general_parameters(QWidget* parent) {
    show<GeneralParameters>(parent);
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
