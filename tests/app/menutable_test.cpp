// The menu table the main window's menus and their commands come from: what
// it could get wrong is found before the program runs, and the window holds
// exactly what the table lists, where the table puts it.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <set>

#include "app/commands.h"
#include "app/mainwindow_fixture.h"

namespace kyv {
namespace {

using namespace menus;

// A handler that does nothing, so the lines of the test tables can have a command without acting
// on anything.
void noop(MemTab&) {}

// A small table without a fault: a menu with a submenu, a hidden place, the
// bank items, a pop-up item and a button of its own.
std::vector<MenuLine> sound_table() {
    return {
        menu("m_file", "&File"),
        item("m_file", "a_new", "&New")
            .key(Qt::CTRL | Qt::Key_N)
            .on_toolbar(1, 1)
            .does(kNone, noop),
        line("m_file"),
        submenu("m_file", "m_sub", "Sub"),
        item("m_sub", "a_sub", "Inner").does(kNone, noop),
        item("m_file", "a_place", "Place").hidden(),
        menu("m_view", "&View"),
        bank_items("m_view"),
        popup("pop"),
        item("pop", "p_new", "New").same_as("a_new"),
        button("Tb(2)", 1, 2).does(kNone, noop),
    };
}

TEST(MenuTable, ASoundTableAndTheProgramsOwnHaveNoFault) {
    // An empty list means no fault was found; the program's own table must pass the same check.
    EXPECT_EQ(menu_table_faults(sound_table()), QStringList());
    EXPECT_EQ(menu_table_faults(menu_table()), QStringList());
}

// Each case plants one fault in a fresh copy of the sound table and expects exactly one message,
// so a planted line must break only the rule it tests.
TEST(MenuTable, EachPlantedFaultIsFoundAndNamed) {
    using Table = std::vector<MenuLine>;
    const struct Case {
        const char* what;
        std::function<void(Table&)> plant;
        const char* fault;
    } cases[] = {
        {"a name two items use",
         [](Table& t) { t.push_back(item("m_file", "a_new", "Again").does(kNone, noop)); },
         "a_new: the name of two lines"},
        {"a name a menu and an item use",
         [](Table& t) { t.push_back(item("m_file", "m_view", "View").does(kNone, noop)); },
         "m_view: the name of two lines"},
        {"an item named as a bank item",
         [](Table& t) { t.push_back(item("m_file", "bk0(3)", "Bank").does(kNone, noop)); },
         "bk0(3): the name of two lines"},
        {"a mistyped menu",
         [](Table& t) { t.push_back(item("m_fiel", "a_x", "X").does(kNone, noop)); },
         "a_x: its menu \"m_fiel\" is opened by no line before it"},
        {"a menu opened after its item",
         [](Table& t) {
             // Inserted at index 1, right after the File menu line, while the submenu that opens
             // "m_late" is pushed at the end. The menu does exist, but only after the item, and
             // that order is what is reported.
             t.insert(t.begin() + 1, item("m_late", "a_x", "X").does(kNone, noop));
             t.push_back(submenu("m_file", "m_late", "Late"));
         },
         "a_x: its menu \"m_late\" is opened by no line before it"},
        {"a separator in no menu", [](Table& t) { t.push_back(line("m_edit")); },
         "line 11 (a separator): its menu \"m_edit\" is opened by no line before it"},
        {"a pop-up item running a mistyped item",
         [](Table& t) { t.push_back(item("pop", "p_x", "X").same_as("a_nwe")); },
         "p_x: runs \"a_nwe\", which is no item with a command"},
        {"a pop-up item running a place",
         [](Table& t) { t.push_back(item("pop", "p_x", "X").same_as("a_place")); },
         "p_x: runs \"a_place\", which is no item with a command"},
        {"a shown item without a command",
         [](Table& t) { t.push_back(item("m_file", "a_x", "X")); },
         "a_x: shown, but runs no command"},
        {"a key two items take",
         [](Table& t) {
             // Ctrl+N is already the key of "a_new" in the sound table.
             t.push_back(item("m_file", "a_x", "X").key(Qt::CTRL | Qt::Key_N).does(kNone, noop));
         },
         "a_x: its key Ctrl+N is the key of a_new too"},
        {"a toolbar button two lines take",
         [](Table& t) {
             // Toolbar 1 button 2 is already taken by the Tb(2) button line.
             t.push_back(item("m_file", "a_x", "X").on_toolbar(1, 2).does(kNone, noop));
         },
         "a_x: toolbar 1 button 2 runs Tb(2) too"},
        {"a button without a command", [](Table& t) { t.push_back(button("Tb(3)", 1, 3)); },
         "Tb(3): toolbar buttons, but no command"},
        {"a command without a handler",
         [](Table& t) {
             // The cast picks the plain-handler overload of does(), so the command exists but its
             // handler is null.
             t.push_back(item("m_file", "a_x", "X").does(kNone, static_cast<Command::Plain>(nullptr)));
         },
         "a_x: its command has no handler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table each pass, so faults planted by earlier cases don't pile up in the list
        // compared below.
        Table t = sound_table();
        c.plant(t);
        EXPECT_EQ(menu_table_faults(t), QStringList{QString::fromLatin1(c.fault)});
    }
}

class MenuTableWindow : public test::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // An assert in SetUp stops the test before any body runs against a window that failed to
        // start.
        ASSERT_NE(start(), nullptr);
        w = window.get();
    }
    // The menu a line names: a menu of the window, or the pop-up menu.
    QMenu* menu_of(const MenuLine& l) const {
        const QString name = QString::fromLatin1(l.menu);
        // The pop-up is matched by its object name first; any other name is looked up among the
        // window's menus.
        return name == w->tabpop->objectName() ? w->tabpop : w->menu(name);
    }
    MemTab* w = nullptr;
};

// Every line stands in the window under its name in the menu it names, each
// toolbar button runs what one line says, and the window's menus hold
// nothing the table does not list.
TEST_F(MenuTableWindow, TheWindowHoldsTheTableAndNothingElse) {
    using Kind = MenuLine::Kind;
    const std::vector<MenuLine>& table = menu_table();
    // Every action the table accounts for; after the loop, any menu action outside this set is one
    // the table does not list.
    std::set<const QAction*> listed;
    // The toolbar/button pairs that some line claims, used to tell real buttons from gaps at the
    // end.
    std::set<std::pair<int, int>> buttons;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const MenuLine& l = table[i];
        const QString name = QString::fromLatin1(l.name);
        // The index goes into the trace because line_action() looks actions up by table position,
        // not by name.
        SCOPED_TRACE(name.toStdString() + " (line " + std::to_string(i) + ")");
        for (const ToolbarButton& b : l.buttons) {
            const QAction* a = w->toolbar_button(b.toolbar, b.number);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(a->isSeparator());
            buttons.insert({b.toolbar, b.number});
        }
        // Menu and Popup lines stand on their own and Button lines only place toolbar buttons, so
        // only these kinds have a containing menu.
        const bool in_a_menu = l.kind == Kind::Submenu || l.kind == Kind::Item ||
                               l.kind == Kind::BankItems || l.kind == Kind::Line;
        QMenu* in = in_a_menu ? menu_of(l) : nullptr;
        switch (l.kind) {
            case Kind::Menu:
            case Kind::Submenu: {
                QMenu* m = w->menu(name);
                ASSERT_NE(m, nullptr);
                // A menu's line action is its menuAction, the entry that opens it from its parent.
                EXPECT_EQ(w->line_action(i), m->menuAction());
                if (l.kind == Kind::Menu) {
                    EXPECT_TRUE(w->menuBar()->actions().contains(m->menuAction()));
                } else {
                    ASSERT_NE(in, nullptr);
                    EXPECT_TRUE(in->actions().contains(m->menuAction()));
                }
                listed.insert(m->menuAction());
                break;
            }
            case Kind::Popup:
                // The pop-up is checked only by its name; its items are checked through their own
                // Item lines.
                EXPECT_EQ(w->tabpop->objectName(), name);
                break;
            case Kind::Item: {
                QAction* a = w->line_action(i);
                ASSERT_NE(a, nullptr);
                EXPECT_EQ(a->objectName(), name);
                EXPECT_EQ(w->action(name), a);  // found by its name
                EXPECT_EQ(a->shortcut(), l.shortcut);
                ASSERT_NE(in, nullptr);
                EXPECT_TRUE(in->actions().contains(a));
                listed.insert(a);
                break;
            }
            case Kind::BankItems:
                ASSERT_NE(in, nullptr);
                // A BankItems line stands for kBankItems actions, each looked up by number and
                // named by bank_item_name().
                for (int b = 0; b < kBankItems; ++b) {
                    QAction* a = w->bank_item(b);
                    ASSERT_NE(a, nullptr);
                    EXPECT_EQ(a->objectName(), bank_item_name(b));
                    EXPECT_TRUE(in->actions().contains(a));
                    listed.insert(a);
                }
                break;
            case Kind::Line:
            // Separators are never added to listed, so the walk below skips them.
            case Kind::Button:
                break;
        }
    }
    // What the menus hold, separators aside.
    QList<const QMenu*> menus{w->tabpop};
    for (const QAction* a : w->menuBar()->actions()) {
        EXPECT_TRUE(listed.count(a)) << a->objectName().toStdString();
        if (a->menu()) menus << a->menu();
    }
    // An index loop with the size read on every pass, so submenus appended during the walk are
    // walked too, at any depth.
    for (int m = 0; m < menus.size(); ++m) {
        for (const QAction* a : menus[m]->actions()) {
            if (a->isSeparator()) continue;
            EXPECT_TRUE(listed.count(a)) << a->objectName().toStdString();
            if (a->menu()) menus << a->menu();
        }
    }
    // Every button of the toolbars runs a line's command; a gap runs none.
    for (int toolbar : {1, 2}) {
        // Toolbars 1 and 2 are scanned up to button 31. A missing button is skipped; an existing
        // one must be a separator exactly when no line claimed its pair.
        for (int number = 1; number <= 31; ++number) {
            const QAction* a = w->toolbar_button(toolbar, number);
            if (!a) continue;
            EXPECT_EQ(buttons.count({toolbar, number}) == 1, !a->isSeparator())
                << toolbar << "/" << number;
        }
    }
}

}  // namespace
}  // namespace kyv
