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

namespace {

constexpr const char* kPrioTalk[] = {"Command3", "Command2"};
constexpr const char* kGeneralTalk[] = {"Command1", "Command2", "Command4"};
constexpr const char* kEasyTalk[] = {"Command5"};
constexpr const char* kRangeTalk[] = {"Command3", "Command5"};
constexpr const char* kExtenderTalk[] = {"Command1", "Command2", "Command3",
                                         "Command4", "Command5", "Command6"};

// clang-format off
constexpr KeypadWindowRow kKeypadWindows[] = {
    // item            window      shown by                  talk
    {"mnu_prioch",     "prio",     show_priority_channels,   kPrioTalk},
    {"other82",        "bc780set", show_general_parameters,  kGeneralTalk},
    {"setdelay",       "easyprog", show_easy_program,        kEasyTalk},
    {"redit",          "sevent",   show_range_editor,        kRangeTalk},
    {"sextend_item",   "sextend",  show_search_extender,     kExtenderTalk},
};
// clang-format on

}  // namespace

std::span<const KeypadWindowRow> keypad_windows() {
    return kKeypadWindows;
}

}  // namespace kyv
