// The program's own controls through Qt's accessibility interface, as a
// screen reader or an automated driver on the desktop's accessibility bus
// meets them: role, name, value, actions, and that an accessible action
// leaves the program in the state a pointer click leaves it in.
#include "platform/accessible.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <functional>
#include <memory>

#include "platform/controls.h"
#include "platform/flexgrid.h"
#include "platform/tabstrip.h"

namespace kyv {
namespace {

// The tests only query and never delete the returned interface, since Qt keeps and owns accessible
// interfaces.
QAccessibleInterface* iface(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

// A null interface or one without an action interface gives an empty list, so tests can compare it
// with an expected list.
QStringList action_names(QAccessibleInterface* i) {
    QAccessibleActionInterface* a = i ? i->actionInterface() : nullptr;
    return a ? a->actionNames() : QStringList();
}

// Sends a press, then a release, at a widget-local point. The press carries LeftButton in its held
// buttons and the release none, as a real click does, and the global position is mapped to match.
void mouse_click(QWidget* w, QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

// Only the Space press carries its text, so a widget that reads the event's text sees a space; the
// release carries none.
void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier,
                    k == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// One control kind in a window of its own. `log` records every run of a
// click handler; `state` tells what the program holds afterwards.
struct Scene {
    // Widgets built by a Scene are parented to window and die with it. The click handlers capture
    // the Scene by reference, which stays valid because the Scene owns that window.
    QWidget window;
    QStringList log;
    QAccessibleInterface* element = nullptr;  // what assistive technology acts on
    std::function<void()> pointer;            // the same choice by the pointer
    // Returns one string covering both the selection and the click log, so two scenes can be
    // compared with a single equality.
    std::function<QString()> state;
};

// One row of the table: the builder, the role, name, value and action names (in order) that
// assistive technology should see, and which action the test performs.
struct Kind {
    const char* kind;
    std::function<void(Scene&)> build;
    QAccessible::Role role;
    QString name;
    QString value;
    QStringList actions;
    QString action;  // the one acted on
};

// The captions test both mnemonic "&" and a literal "&&", while the expected accessible name shows
// the caption without them.
void build_options(Scene& s) {
    auto* row = new QHBoxLayout(&s.window);
    std::vector<OptionButton*> b;
    for (const char* caption : {"&Current Bank", "All Banks", "Search && Edge"}) {
        b.push_back(new OptionButton(QString::fromLatin1(caption), &s.window));
        row->addWidget(b.back());
        b.back()->on_click = [&s, caption] { s.log << QString::fromLatin1(caption); };
    }
    // set_value runs the click handler too, so the log is cleared afterwards and starts empty.
    b[0]->set_value(true);
    s.log.clear();
    // The element is the second, unchosen button, so acting on it must change the choice.
    s.element = iface(b[1]);
    s.pointer = [w = b[1]] { mouse_click(w, w->rect().center()); };
    // For example, "-x- All Banks" after the second button is chosen.
    s.state = [&s, b] {
        QString t;
        for (OptionButton* o : b) t += o->value() ? u'x' : u'-';
        return t + u' ' + s.log.join(u',');
    };
}

void build_tabs(Scene& s) {
    auto* strip = new TabStrip(&s.window);
    // The size gives the tabs real geometry, so tab_rect and the pointer click land on the tab.
    strip->resize(400, 120);
    for (const char* caption : {"Keyboard", "History", "Misc."})
        strip->add_tab(QString::fromLatin1(caption));
    strip->on_click = [&s, strip] { s.log << QString::number(strip->tab()); };
    // Child 2 of the strip's interface is its third tab, the one the pointer clicks.
    s.element = iface(strip)->child(2);
    s.pointer = [strip] { mouse_click(strip, strip->tab_rect(2).center()); };
    s.state = [&s, strip] { return QString::number(strip->tab()) + u' ' + s.log.join(u','); };
}

void build_list(Scene& s) {
    auto* row = new QHBoxLayout(&s.window);
    auto* label = new QLabel(QStringLiteral("&Bank:"), &s.window);
    auto* combo = new ListCombo(&s.window);
    // The buddy label gives the combo its accessible name.
    label->setBuddy(combo);
    row->addWidget(label);
    row->addWidget(combo);
    combo->add_items({QStringLiteral("1 / 1 - 100"), QStringLiteral("2 / 101 - 200"),
                      QStringLiteral("3 / 201 - 300")});
    combo->on_click = [&s, combo] { s.log << combo->currentText(); };
    // The combo's child 0 is its list of entries, and that list's child 1 is the second entry.
    s.element = iface(combo)->child(0)->child(1);
    // The pick of the list's second entry with the mouse.
    s.pointer = [combo] {
        // The popup is shown first so the view has geometry and visualRect points at the entry.
        // The move precedes the press so the view tracks the hovered entry, and events go to the
        // viewport because item views take mouse input there.
        combo->showPopup();
        QAbstractItemView* v = combo->view();
        const QPoint at = v->visualRect(v->model()->index(1, 0)).center();
        for (QEvent::Type type :
             {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton button =
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, QPointF(at), v->viewport()->mapToGlobal(QPointF(at)), button,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(v->viewport(), &e);
        }
    };
    s.state = [&s, combo] {
        return QString::number(combo->list_index()) + u' ' + s.log.join(u',');
    };
}

// Each kind builds two identical scenes, one driven by the accessible action and one by the
// pointer. The first check proves the action changed something; the second proves it did the same
// as a click, including the handler runs.
TEST(Accessible, EachControlKindSpeaksAndActsAsAPointerClickDoes) {
    const Kind kinds[] = {
        {"option button",
         build_options,
         QAccessible::RadioButton,
         QStringLiteral("All Banks"),
         QString(),
         {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction(),
          QAccessibleActionInterface::setFocusAction()},
         QAccessibleActionInterface::toggleAction()},
        {"tab of a tab strip",
         build_tabs,
         QAccessible::PageTab,
         QStringLiteral("Misc."),
         QString(),
         {QAccessibleActionInterface::pressAction()},
         QAccessibleActionInterface::pressAction()},
        {"entry of a drop-down list",
         build_list,
         QAccessible::ListItem,
         QStringLiteral("2 / 101 - 200"),
         QString(),
         {QAccessibleActionInterface::pressAction()},
         QAccessibleActionInterface::pressAction()},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        Scene by_action, by_pointer;
        for (Scene* s : {&by_action, &by_pointer}) {
            k.build(*s);
            s->window.show();
        }
        QAccessibleInterface* e = by_action.element;
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->role(), k.role);
        EXPECT_EQ(e->text(QAccessible::Name), k.name);
        EXPECT_EQ(e->text(QAccessible::Value), k.value);
        EXPECT_EQ(action_names(e), k.actions);
        const QString before = by_action.state();
        e->actionInterface()->doAction(k.action);
        by_pointer.pointer();
        EXPECT_NE(by_action.state(), before);
        EXPECT_EQ(by_action.state(), by_pointer.state());
        // The element tells of its new state.
        const QAccessible::State st = e->state();
        // Option buttons report their choice as checked, while tabs and list entries report it as
        // selected.
        EXPECT_TRUE(k.role == QAccessible::RadioButton ? st.checked : st.selected);
    }
}

// Every way of choosing b must check it, uncheck a and run b's handler exactly once, including the
// program's own set_value.
TEST(Accessible, OptionButtonRunsItsClickHoweverItIsChosen) {
    const struct {
        const char* how;
        std::function<void(OptionButton&)> choose;
    } ways[] = {
        {"pointer", [](OptionButton& b) { mouse_click(&b, b.rect().center()); }},
        {"space key", [](OptionButton& b) { key(&b, Qt::Key_Space); }},
        {"accessible press",
         [](OptionButton& b) {
             iface(&b)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         }},
        {"accessible toggle",
         [](OptionButton& b) {
             iface(&b)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
         }},
        {"program", [](OptionButton& b) { b.set_value(true); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.how);
        // A fresh frame for each way, so no choice carries over. a and b are declared after frame,
        // so they are destroyed first and leave frame's children before frame deletes them.
        QWidget frame;
        auto* row = new QHBoxLayout(&frame);
        OptionButton a(QStringLiteral("Export Current Bank"), &frame);
        OptionButton b(QStringLiteral("Export All Memory Banks"), &frame);
        row->addWidget(&a);
        row->addWidget(&b);
        frame.show();
        // b's handler is attached after a is set, so only the choice under test is counted.
        a.set_value(true);
        int b_clicks = 0;
        b.on_click = [&] { ++b_clicks; };
        w.choose(b);
        EXPECT_TRUE(b.value());
        EXPECT_FALSE(a.value());
        EXPECT_EQ(b_clicks, 1);
        EXPECT_TRUE(iface(&b)->state().checked);
        EXPECT_FALSE(iface(&a)->state().checked);
    }
}

TEST(Accessible, DisabledControlsOfferNoActionAndIgnoreOne) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* option = new OptionButton(QStringLiteral("Single Bank:"), &window);
    auto* strip = new TabStrip(&window);
    auto* combo = new ListCombo(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{option, strip, combo}) row->addWidget(w);
    strip->add_tab(QStringLiteral("Bank 1"));
    strip->add_tab(QStringLiteral("Bank 2"));
    combo->add_items({QStringLiteral("a"), QStringLiteral("b")});
    // No entry is current, so any pick that got through would make list_index non-negative.
    combo->setCurrentIndex(-1);
    int clicks = 0;
    option->on_click = [&] { ++clicks; };
    strip->on_click = [&] { ++clicks; };
    combo->on_click = [&] { ++clicks; };
    window.show();
    // Disabling the window disables every control in it; the checks below see no press offered,
    // and toggle and press both run nothing.
    window.setEnabled(false);
    QAccessibleInterface* elements[] = {iface(option), iface(strip)->child(1),
                                        iface(combo)->child(0)->child(1)};
    for (QAccessibleInterface* e : elements) {
        SCOPED_TRACE(e->text(QAccessible::Name).toStdString());
        EXPECT_FALSE(action_names(e).contains(QAccessibleActionInterface::pressAction()));
        e->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        e->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(option->value());
    EXPECT_EQ(strip->tab(), 0);
    EXPECT_EQ(combo->list_index(), -1);
}

TEST(Accessible, TabStripIsAPageTabListWithOneTabPerPage) {
    TabStrip strip;
    // Eight tabs in 160 pixels force shortened captions.
    strip.resize(160, 80);  // too narrow for whole captions
    for (const char* caption : {"Keyboard", "History", "Src Extender", "Log Setup", "Audio Setup",
                                "Audio Rec.", "Font", "Misc."})
        strip.add_tab(QString::fromLatin1(caption));
    strip.show();
    QAccessibleInterface* list = iface(&strip);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    ASSERT_EQ(list->childCount(), 8);
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* tab = list->child(i);
        names << tab->text(QAccessible::Name);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->parent(), list);
        EXPECT_EQ(list->indexOfChild(tab), i);
        EXPECT_TRUE(tab->state().selectable);
        EXPECT_EQ(tab->state().selected, i == 0);
        // Where the tab stands on the screen, and what a point there hits.
        EXPECT_EQ(tab->rect().size(), strip.tab_rect(i).size());
        // A point at a tab's centre hits that same tab, so the reported rectangles agree with hit
        // testing.
        EXPECT_EQ(list->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
    }
    // Whole captions, also where the strip shows them shortened.
    EXPECT_EQ(names, QStringList({"Keyboard", "History", "Src Extender", "Log Setup", "Audio Setup",
                                  "Audio Rec.", "Font", "Misc."}));
    // Name carries the whole caption and Description the shortened one actually drawn.
    EXPECT_NE(strip.shown_caption(2), strip.tab_caption(2));
    EXPECT_EQ(list->child(2)->text(QAccessible::Description), strip.shown_caption(2));
    EXPECT_EQ(list->text(QAccessible::Value), QStringLiteral("Keyboard"));

    // The current tab is the strip's focus child while the strip has the
    // focus; a tab added later is a child too.
    strip.setFocus();
    strip.set_tab(7);
    // setFocus does not guarantee focus, so the focus-child check runs only when focus was taken.
    if (strip.hasFocus()) EXPECT_EQ(list->focusChild(), list->child(7));
    EXPECT_EQ(list->text(QAccessible::Value), QStringLiteral("Misc."));
    strip.add_tab(QStringLiteral("More"));
    EXPECT_EQ(list->childCount(), 9);
    EXPECT_EQ(list->child(8)->text(QAccessible::Name), QStringLiteral("More"));
    // The current tab pressed again is no click.
    int clicks = 0;
    strip.on_click = [&] { ++clicks; };
    // Tab 7 is already current after set_tab(7), so pressing it again runs no handler.
    list->child(7)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 0);
}

TEST(Accessible, DropDownListShowsItsEntryAndItsLabel) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("&Grid Text Alignment:"), &window);
    auto* named_list = new ListCombo(&window);
    label->setBuddy(named_list);
    auto* bare = new ListCombo(&window);
    row->addWidget(label);
    row->addWidget(named_list);
    row->addWidget(bare);
    for (ListCombo* c : {named_list, bare}) {
        c->add_items({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
        c->setCurrentIndex(-1);
    }
    window.show();

    QAccessibleInterface* named = iface(named_list);
    QAccessibleInterface* plain = iface(bare);
    EXPECT_EQ(named->role(), QAccessible::ComboBox);
    // The label's mnemonic "&" is dropped from the name it lends.
    EXPECT_EQ(named->text(QAccessible::Name), QStringLiteral("Grid Text Alignment:"));
    // Nothing shown: no value, and no name borrowed from elsewhere.
    EXPECT_EQ(plain->text(QAccessible::Value), QString());
    EXPECT_EQ(plain->text(QAccessible::Name), QString());
    // The combo has a single child, the list, whose children are the entries.
    ASSERT_EQ(plain->childCount(), 1);
    QAccessibleInterface* entries = plain->child(0);
    EXPECT_EQ(entries->role(), QAccessible::List);
    EXPECT_EQ(entries->parent(), plain);
    ASSERT_EQ(entries->childCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(entries->child(i)->state().selected) << i;

    // The entry shown, set by the program, is the value and the selected
    // entry; a box without a label is named by it.
    bare->setCurrentIndex(2);
    named_list->setCurrentIndex(1);
    EXPECT_EQ(plain->text(QAccessible::Value), QStringLiteral("Right"));
    EXPECT_EQ(plain->text(QAccessible::Name), QStringLiteral("Right"));
    EXPECT_EQ(named->text(QAccessible::Value), QStringLiteral("Center"));
    EXPECT_EQ(named->text(QAccessible::Name), QStringLiteral("Grid Text Alignment:"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(entries->child(i)->state().selected, i == 2) << i;
    EXPECT_EQ(entries->indexOfChild(entries->child(2)), 2);
    EXPECT_EQ(entries->child(2)->parent(), entries);
    // A list refilled with fewer entries has fewer children.
    bare->clear_list();
    bare->add_items({QStringLiteral("None")});
    EXPECT_EQ(entries->childCount(), 1);
    EXPECT_EQ(entries->child(0)->text(QAccessible::Name), QStringLiteral("None"));
    EXPECT_EQ(entries->child(1), nullptr);
}

// The grids already spoke as tables; they keep doing so.
TEST(Accessible, GridIsATableWithHeadersAndCells) {
    // The grid's first row and column are fixed, so a 3 by 3 grid is a 2 by 2 table, and cellAt(0,
    // 0) is grid cell (1, 1).
    FlexGrid grid;
    grid.set_rows(3);
    grid.set_cols(3);
    grid.set_text_matrix(0, 1, QStringLiteral("Frequency"));
    grid.set_text_matrix(0, 2, QStringLiteral("Tag"));
    grid.set_text_matrix(1, 0, QStringLiteral("1"));
    grid.set_text_matrix(1, 1, QStringLiteral("0155.0000"));
    grid.set_text_matrix(1, 2, QStringLiteral("Fire"));
    grid.resize(400, 200);
    grid.show();
    QAccessibleInterface* t = iface(&grid);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->role(), QAccessible::Table);
    QAccessibleTableInterface* table = t->tableInterface();
    ASSERT_NE(table, nullptr);
    // The fixed row and column are the headers; the rest are the cells.
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("0155.0000"));
    EXPECT_EQ(table->cellAt(0, 1)->role(), QAccessible::Cell);
    QStringList column_headers, row_headers;
    // Headers are found among the table's children by role. Row 2 was never given text, hence the
    // empty row header.
    for (int i = 0; i < t->childCount(); ++i) {
        QAccessibleInterface* c = t->child(i);
        if (c->role() == QAccessible::ColumnHeader) column_headers << c->text(QAccessible::Name);
        if (c->role() == QAccessible::RowHeader) row_headers << c->text(QAccessible::Name);
    }
    EXPECT_EQ(column_headers, QStringList({"Frequency", "Tag"}));
    EXPECT_EQ(row_headers, QStringList({"1", ""}));
}

}  // namespace
}  // namespace kyv
