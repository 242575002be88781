// Screens of the scanner's menus: what the display shows where a key walk
// ends, and what a digit keyed there does. Each feature that models a part
// of the menus adds its screens from its own file (the search-bank menu in
// sim/cmd_search.cpp, the system options in sim/cmd_settings.cpp); the
// trunk settings menu is added the same way.
//
//   KYV_SIM_FEATURE(example, f) {
//       ChoiceList mask;
//       mask.pattern = {"3", "2"};                 // MENU, 3, 2
//       mask.title = " SCREEN MASK";
//       mask.entries = fixed_entries({"1:ON", "2:OFF"});
//       mask.chosen = [](Scanner& s, const MenuArgs&) { return ...; };
//       mask.set = [](Scanner& s, const MenuArgs&, int index) { ... };
//       add_menu_screen(choice_list(mask));
//   }
//
// How a walk meets a screen (the key module keeps the walk, `Scanner::menu`):
// - after each key, the screen whose pattern matches the whole path draws
//   the display; a pattern step "#" matches any digit, whose value goes into
//   the screen's arguments;
// - a digit keyed on a screen that takes choices (`choose`) is that choice:
//   it is stored, the digit leaves the path again and the screen is drawn
//   anew, so a read after it shows the new choice;
// - where no screen matches, the key module's plain menu display stays.
#pragma once

#include <QByteArray>
#include <QList>
#include <functional>

#include "sim/scanner.h"

namespace kyv::sim {

// The digits that "#" steps of a pattern matched, in order.
using MenuArgs = QList<int>;

struct MenuScreen {
    MenuState::Kind kind = MenuState::Kind::Main;
    QList<QByteArray> pattern;
    // The models that have the screen; empty: every model.
    std::function<bool(const Scanner&)> applies;
    std::function<void(Scanner&, const MenuArgs&)> draw;
    // A digit keyed on the screen; empty: the digit is a further step.
    std::function<void(Scanner&, const MenuArgs&, int digit)> choose;
};

// Adds a screen (from a feature's installer).
void add_menu_screen(MenuScreen screen);

// A list of choices: `title` on line 1 (reversed), the chosen entry on line
// 2 with its first five characters reversed, the entries after it on lines
// 3 and 4. Entry k is chosen by the digit k + 1 (the tenth by 0), the number
// each entry shows before its text. `chosen` gives the index of the chosen
// entry, `set` stores a new one; `entries` may differ by model.
struct ChoiceList {
    MenuState::Kind kind = MenuState::Kind::Main;
    QList<QByteArray> pattern;
    std::function<bool(const Scanner&)> applies;
    QByteArray title;
    std::function<QList<QByteArray>(const Scanner&)> entries;
    std::function<int(Scanner&, const MenuArgs&)> chosen;
    std::function<void(Scanner&, const MenuArgs&, int index)> set;
};
MenuScreen choice_list(ChoiceList list);
// Fixed entries, the same on every model that has the list.
std::function<QList<QByteArray>(const Scanner&)> fixed_entries(QList<QByteArray> entries);
// Entries numbered "1:" .. "9:", "0:" in front of the labels.
QList<QByteArray> numbered(const QList<QByteArray>& labels);

// A digit step's value, or -1.
int digit_step(const QByteArray& step);

}  // namespace kyv::sim
