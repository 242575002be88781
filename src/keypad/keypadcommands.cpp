/*
 * Holds the keypad windows as one fixed table and answers lookups on it. Each row ties a menu item
 * and its caption to a window's object name, a function that builds that window and shows it
 * modally, and the object names of the window's buttons that talk to the scanner. `keypad_windows`
 * hands out the whole table in menu order, and `keypad_window_of` finds the row of one item.
 */
#include "keypad/keypadcommands.h"

#include "keypad/bc780set.h"
#include "keypad/easyprog.h"
#include "keypad/prio.h"
#include "keypad/sevent.h"
#include "keypad/sextend.h"

namespace kyv {

namespace {

// Shows the window `Window` modally over `parent`; the rows' functions.
template <typename Window>
void show(QWidget* parent) {
    // The window lives only for this call, so it is destroyed as soon as `show_modal` returns.
    Window window(parent);
    window.show_modal();
}

// Buttons in press order, a read before a send: in the priority window Command3 is Read and
// Command2 is Send.
constexpr const char* kPrioTalk[] = {"Command3", "Command2"};
constexpr const char* kGeneralTalk[] = {"Command1", "Command2", "Command4"};
constexpr const char* kEasyTalk[] = {"Command5"};
constexpr const char* kRangeTalk[] = {"Command3", "Command5"};
constexpr const char* kExtenderTalk[] = {"Command1", "Command2", "Command3",
                                         "Command4", "Command5", "Command6"};

// clang-format off
constexpr KeypadWindowRow kKeypadWindows[] = {
    // item          caption                   window      shown by                  talk
    {"mnu_prioch",   "Priority Channels",      "prio",     show<PriorityChannels>,   kPrioTalk},
    {"other82",      "&Other Options",         "bc780set", show<GeneralParameters>,  kGeneralTalk},
    {"setdelay",     "&Easy program",          "easyprog", show<EasyProgram>,        kEasyTalk},
    {"redit",        "&Range Editor",          "sevent",   show<SearchEvents>,       kRangeTalk},
    {"sextend_item", "Search Range &Extender", "sextend",  show<SearchExtender>,     kExtenderTalk},
};
// clang-format on

}  // namespace

std::span<const KeypadWindowRow> keypad_windows() {
    return kKeypadWindows;
}

// A linear search that compares the item's text, not its pointer; the first matching row wins, and
// an unknown item gives nullptr.
const KeypadWindowRow* keypad_window_of(std::string_view item) {
    for (const KeypadWindowRow& row : kKeypadWindows)
        if (item == row.item) return &row;
    return nullptr;
}

}  // namespace kyv
