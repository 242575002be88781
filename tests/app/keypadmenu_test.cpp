// The keypad windows reach the menus only through their rows
// (keypad/keypadcommands.h `keypad_windows`): each row is the menu line that
// opens its window, with the row's caption and handler, and no other line
// opens a window that way. Run as a user runs them, every command of the
// menus on a scanner of each family opens a window that talks through a
// keypad session only where the row of its item opens that window (the bank
// tags window aside): a window a command shows around the table (planted
// here) is named, so a keypad window added to the menus without its row,
// which the every-command test would never walk, fails.
#include <gtest/gtest.h>
#include <algorithm>
#include <set>

#include "app/commands.h"
#include "keypad/keypadcommands.h"
#include "keypad/keypaddialog.h"
#include "keypad/prio.h"
#include "support/window_walk.h"

namespace kyv {
namespace {

// A keypad window a menu item opened: the item and the window's name.
struct OpenedKeypad {
    QString item;
    QString window;
};

// The bank tags window (tools/banktags.h) talks through a keypad session
// too, but stands a level above the keypad table and has a command of its
// own (the tabs take its tags afterwards); the every-command test sends its
// tags by name.
bool bank_tags_window(const OpenedKeypad& o) {
    return o.item == QLatin1String("tbtags") && o.window == QLatin1String("banknamen");
}

// The windows of `opened` that the row of their item does not open: a
// window shown around the keypad table, or by an item without a row.
QStringList keypad_opened_without_row(const std::vector<OpenedKeypad>& opened) {
    QStringList faults;
    for (const OpenedKeypad& o : opened) {
        if (bank_tags_window(o)) continue;
        const KeypadWindowRow* row = keypad_window_of(o.item.toStdString());
        if (!row || o.window != QLatin1String(row->window))
            faults << QStringLiteral("%1 opens %2 without its row").arg(o.item, o.window);
    }
    return faults;
}

const MenuLine* keypad_menu_line(const char* name) {
    const std::vector<MenuLine>& table = menu_table();
    const auto it = std::find_if(table.begin(), table.end(),
                                 [name](const MenuLine& l) { return qstrcmp(l.name, name) == 0; });
    return it == table.end() ? nullptr : &*it;
}

TEST(KeypadMenuLines, EachRowIsTheLineThatOpensItsWindow) {
    std::set<QString> items, windows;
    for (const KeypadWindowRow& row : keypad_windows()) {
        SCOPED_TRACE(row.item);
        EXPECT_TRUE(items.insert(QLatin1String(row.item)).second) << "an item of two rows";
        EXPECT_TRUE(windows.insert(QLatin1String(row.window)).second) << "a window of two rows";
        EXPECT_EQ(keypad_window_of(row.item), &row);
        const MenuLine* line = keypad_menu_line(row.item);
        ASSERT_NE(line, nullptr) << "no menu line";
        EXPECT_EQ(line->kind, MenuLine::Kind::Item);
        EXPECT_FALSE(line->is_hidden);
        EXPECT_STREQ(line->caption, row.caption);
        EXPECT_EQ(line->command.opens, row.show);
    }
    // A line that shows a window of a lower layer is a keypad row's.
    for (const MenuLine& l : menu_table()) {
        if (!l.command.opens) continue;
        const KeypadWindowRow* row = keypad_window_of(l.name);
        EXPECT_TRUE(row && row->show == l.command.opens) << l.name;
    }
}

class KeypadMenuWalk : public test::WindowWalk {};

TEST_P(KeypadMenuWalk, EveryKeypadWindowAMenuCommandOpensIsItsItemsRow) {
    rule_ = [](QWidget&) { return QStringList(); };
    std::vector<OpenedKeypad> opened;
    walk_ui_.walk = [this, &opened](QWidget& w) {
        if (qobject_cast<KeypadDialog*>(&w)) opened.push_back({running_item_, w.objectName()});
        walk(w);
    };
    walk_every_window();
    EXPECT_EQ(keypad_opened_without_row(opened).join(u'|').toStdString(), "");
    // Every row's window opened, from its item.
    for (const KeypadWindowRow& row : keypad_windows()) {
        EXPECT_TRUE(std::any_of(opened.begin(), opened.end(), [&row](const OpenedKeypad& o) {
            return o.item == QLatin1String(row.item) && o.window == QLatin1String(row.window);
        })) << row.item;
    }

    // A command that shows a keypad window itself, not through a row.
    opened.clear();
    running_item_ = QStringLiteral("planted");
    run_wrapped(*window_, Command("planted", kNone, [](MemTab& w) {
                    PriorityChannels window(&w);
                    window.show_modal();
                }));
    EXPECT_EQ(keypad_opened_without_row(opened).join(u'|').toStdString(),
              "planted opens prio without its row");
}

// A model of each family.
INSTANTIATE_TEST_SUITE_P(Families, KeypadMenuWalk,
                         ::testing::Values(test::kModelsAtPlatformFont[0],
                                           test::kModelsAtPlatformFont[3]),
                         test::walk_case_name);

}  // namespace
}  // namespace kyv
