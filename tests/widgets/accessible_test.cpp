// The program's own controls through Qt's accessibility interface, as a
// screen reader or an automated driver on the desktop's accessibility bus
// meets them: role, name, value, actions, and that an accessible action
// leaves the program in the state a pointer click leaves it in.
#include "widgets/accessible.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "support/accessibility_audit.h"
#include "support/bridge_view.h"
#include "support/real_boxes.h"
#include "support/widget_forms.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"
#include "widgets/tabstrip.h"

namespace kyv {
namespace {

using test::action_names;
using test::iface;
using test::place;

void mouse_click(QWidget* w, QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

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
    QWidget window;
    QStringList log;
    QAccessibleInterface* element = nullptr;  // what assistive technology acts on
    std::function<void()> pointer;            // the same choice by the pointer
    std::function<QString()> state;
};

struct Kind {
    const char* kind;
    std::function<void(Scene&)> build;
    QAccessible::Role role;
    QString name;
    QString value;
    QStringList actions;
    QString action;  // the one acted on
};

void build_options(Scene& s) {
    auto* row = new QHBoxLayout(&s.window);
    std::vector<OptionButton*> b;
    for (const char* caption : {"&Current Bank", "All Banks", "Search && Edge"}) {
        b.push_back(new OptionButton(QString::fromLatin1(caption), &s.window));
        row->addWidget(b.back());
        b.back()->on_click = [&s, caption] { s.log << QString::fromLatin1(caption); };
    }
    b[0]->set_value(true);
    s.log.clear();
    s.element = iface(b[1]);
    s.pointer = [w = b[1]] { mouse_click(w, w->rect().center()); };
    s.state = [&s, b] {
        QString t;
        for (OptionButton* o : b) t += o->value() ? u'x' : u'-';
        return t + u' ' + s.log.join(u',');
    };
}

void build_tabs(Scene& s) {
    auto* strip = new TabStrip(&s.window);
    strip->resize(400, 120);
    for (const char* caption : {"Keyboard", "History", "Misc."})
        strip->add_tab(QString::fromLatin1(caption));
    strip->on_click = [&s, strip] { s.log << QString::number(strip->tab()); };
    s.element = iface(strip)->child(2);
    s.pointer = [strip] { mouse_click(strip, strip->tab_rect(2).center()); };
    s.state = [&s, strip] { return QString::number(strip->tab()) + u' ' + s.log.join(u','); };
}

void build_list(Scene& s) {
    auto* row = new QHBoxLayout(&s.window);
    auto* label = new QLabel(QStringLiteral("&Bank:"), &s.window);
    auto* combo = new ListCombo(&s.window);
    label->setBuddy(combo);
    row->addWidget(label);
    row->addWidget(combo);
    combo->add_items({QStringLiteral("1 / 1 - 100"), QStringLiteral("2 / 101 - 200"),
                      QStringLiteral("3 / 201 - 300")});
    combo->on_click = [&s, combo] { s.log << combo->currentText(); };
    s.element = iface(combo)->child(0)->child(1);
    // The pick of the list's second entry with the mouse.
    s.pointer = [combo] {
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
        EXPECT_TRUE(k.role == QAccessible::RadioButton ? st.checked : st.selected);
    }
}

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
        QWidget frame;
        auto* row = new QHBoxLayout(&frame);
        OptionButton a(QStringLiteral("Export Current Bank"), &frame);
        OptionButton b(QStringLiteral("Export All Memory Banks"), &frame);
        row->addWidget(&a);
        row->addWidget(&b);
        frame.show();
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
    combo->setCurrentIndex(-1);
    int clicks = 0;
    option->on_click = [&] { ++clicks; };
    strip->on_click = [&] { ++clicks; };
    combo->on_click = [&] { ++clicks; };
    window.show();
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
        EXPECT_EQ(list->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
    }
    // Whole captions, also where the strip shows them shortened.
    EXPECT_EQ(names, QStringList({"Keyboard", "History", "Src Extender", "Log Setup", "Audio Setup",
                                  "Audio Rec.", "Font", "Misc."}));
    EXPECT_NE(strip.shown_caption(2), strip.tab_caption(2));
    EXPECT_EQ(list->child(2)->text(QAccessible::Description), strip.shown_caption(2));
    EXPECT_EQ(list->text(QAccessible::Value), QStringLiteral("Keyboard"));

    // The current tab is the strip's focus child while the strip has the
    // focus; a tab added later is a child too.
    strip.setFocus();
    strip.set_tab(7);
    if (strip.hasFocus()) {
        EXPECT_EQ(list->focusChild(), list->child(7));
    }
    EXPECT_EQ(list->text(QAccessible::Value), QStringLiteral("Misc."));
    strip.add_tab(QStringLiteral("More"));
    EXPECT_EQ(list->childCount(), 9);
    EXPECT_EQ(list->child(8)->text(QAccessible::Name), QStringLiteral("More"));
    // The current tab pressed again is no click.
    int clicks = 0;
    strip.on_click = [&] { ++clicks; };
    list->child(7)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 0);
}

// Assistive technology finds a control by walking down from the window:
// the controls on the pages of a tab strip are reached through the strip,
// and each step down is a step up again from the child.
TEST(Accessible, ControlsOnTheStripsPagesAreReachedFromTheWindow) {
    QWidget window;
    window.resize(400, 300);
    auto* strip = new TabStrip(&window);
    strip->setGeometry(0, 0, 400, 300);
    strip->add_tab(QStringLiteral("General"));
    strip->add_tab(QStringLiteral("Backup"));
    QPushButton* buttons[2];
    for (int i = 0; i < 2; ++i) {
        auto* page = new QWidget;
        strip->add_page(page);
        buttons[i] = new QPushButton(QStringLiteral("Browse %1").arg(i), page);
        page->setVisible(i == 0);
    }
    window.show();

    // The way down from the window to each button, checking every step.
    for (QPushButton* b : buttons) {
        SCOPED_TRACE(b->text().toStdString());
        std::vector<QAccessibleInterface*> way;
        for (QAccessibleInterface* i = iface(b); i && i->object() != &window; i = i->parent())
            way.insert(way.begin(), i);
        ASSERT_FALSE(way.empty());
        QAccessibleInterface* at = iface(&window);
        for (QAccessibleInterface* next : way) {
            const int index = at->indexOfChild(next);
            ASSERT_GE(index, 0) << next->text(QAccessible::Name).toStdString() << " is no child of "
                                << at->text(QAccessible::Name).toStdString();
            EXPECT_EQ(at->child(index), next);
            at = next;
        }
    }
    // The strip's tabs come first, as before; then the pane of the pages
    // (a bare frame would read as a window of its own), named after the
    // page it shows.
    QAccessibleInterface* list = iface(strip);
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->child(0)->role(), QAccessible::PageTab);
    EXPECT_EQ(list->child(1)->role(), QAccessible::PageTab);
    EXPECT_EQ(list->child(2)->role(), QAccessible::Pane);
    EXPECT_EQ(list->child(2)->text(QAccessible::Name), QStringLiteral("General page"));
    strip->set_tab(1);
    EXPECT_EQ(list->child(2)->text(QAccessible::Name), QStringLiteral("Backup page"));
    strip->setAccessibleName(QStringLiteral("Setup pages"));
    window.setWindowTitle(QStringLiteral("Options"));
    EXPECT_TRUE(accessibility_faults(window).isEmpty())
        << accessibility_faults(window).join(u'\n').toStdString();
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
    EXPECT_EQ(named->text(QAccessible::Name), QStringLiteral("Grid Text Alignment:"));
    // Nothing shown: no value, and no name borrowed from elsewhere.
    EXPECT_EQ(plain->text(QAccessible::Value), QString());
    EXPECT_EQ(plain->text(QAccessible::Name), QString());
    ASSERT_EQ(plain->childCount(), 1);
    QAccessibleInterface* entries = plain->child(0);
    EXPECT_EQ(entries->role(), QAccessible::List);
    EXPECT_EQ(entries->parent(), plain);
    ASSERT_EQ(entries->childCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(entries->child(i)->state().selected) << i;

    // The entry shown, set by the program, is the value and the selected
    // entry; it never names the box (a name says what the box is for).
    bare->setCurrentIndex(2);
    named_list->setCurrentIndex(1);
    EXPECT_EQ(plain->text(QAccessible::Value), QStringLiteral("Right"));
    EXPECT_EQ(plain->text(QAccessible::Name), QString());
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

// A list that also takes typing is named by its label as the others are, and
// its text field and its list by that name and what they are, so that every
// name in the window tells one thing; its entries stay out of sight while it
// is closed.
TEST(Accessible, ListThatTakesTypingIsNamedByItsLabelAndSoAreItsParts) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Step:"), &window);
    auto* list = new ListCombo(&window);
    list->setEditable(true);
    label->setBuddy(list);
    row->addWidget(label);
    row->addWidget(list);
    list->add_items({QStringLiteral("5.0"), QStringLiteral("12.5"), QStringLiteral("25.0")});
    list->setCurrentIndex(1);
    window.show();

    QAccessibleInterface* i = iface(list);
    EXPECT_EQ(i->role(), QAccessible::ComboBox);
    EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("Step:"));
    EXPECT_EQ(i->text(QAccessible::Value), QStringLiteral("12.5"));
    list->lineEdit()->setText(QStringLiteral("7.5"));
    EXPECT_EQ(i->text(QAccessible::Value), QStringLiteral("7.5"));
    ASSERT_EQ(i->childCount(), 2);
    QAccessibleInterface* entries = i->child(0);
    EXPECT_EQ(entries->role(), QAccessible::List);
    EXPECT_EQ(entries->text(QAccessible::Name), QStringLiteral("Step: list"));
    ASSERT_EQ(entries->childCount(), 3);
    for (int e = 0; e < 3; ++e) EXPECT_TRUE(entries->child(e)->state().invisible) << e;
    QAccessibleInterface* field = i->child(1);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Step: text"));
    EXPECT_EQ(i->indexOfChild(field), 1);
    // The window renames the list: the parts follow.
    list->setAccessibleName(QStringLiteral("Step in kHz"));
    EXPECT_EQ(i->child(1)->text(QAccessible::Name), QStringLiteral("Step in kHz text"));
    EXPECT_EQ(i->child(0)->text(QAccessible::Name), QStringLiteral("Step in kHz list"));
    window.setWindowTitle(QStringLiteral("Easy Fill"));
    EXPECT_TRUE(accessibility_faults(window).isEmpty())
        << accessibility_faults(window).join(u'\n').toStdString();

    // Qt's own box, on this desktop, is named by its value whatever its
    // label, its list and its field have no name and its closed list's
    // entries say they show: the check finds all four.
    auto* other = new QLabel(QStringLiteral("Baudrate:"), &window);
    auto* qt_box = new QComboBox(&window);
    qt_box->setObjectName(QStringLiteral("Combo1"));
    qt_box->setEditable(true);
    qt_box->addItems({QStringLiteral("9600"), QStringLiteral("19200")});
    other->setBuddy(qt_box);
    row->addWidget(other);
    row->addWidget(qt_box);
    qt_box->show();
    other->show();
    const QStringList faults = accessibility_faults(window);
    EXPECT_EQ(faults, QStringList({"QWidget/Combo1 has a part without a name (0)",
                                   "QWidget/Combo1 has a text field without a name",
                                   "QWidget/Combo1 is named by its value \"9600\"",
                                   "QComboBoxPrivateContainer/QComboBoxListView is hidden but 2 "
                                   "of its 2 items tell they show (\"9600\")"}))
        << faults.join(u'\n').toStdString();
}

// An option or a tab chosen through its action takes the focus as a click
// on it does; a control that a click gives no focus passes it to the control
// around it that takes it, or leaves it where it was.
TEST(Accessible, ChoosingByActionTakesTheFocusAsAClickDoes) {
    const struct {
        const char* what;
        Qt::FocusPolicy option_policy, frame_policy;
        bool option_focused, frame_focused;
    } cases[] = {
        {"an option that takes the focus", Qt::StrongFocus, Qt::NoFocus, true, false},
        {"an option that takes none, in a frame that does", Qt::NoFocus, Qt::ClickFocus, false,
         true},
        {"neither takes it", Qt::NoFocus, Qt::NoFocus, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* first = new QPushButton(QStringLiteral("Read"), &window);
        auto* frame = new QWidget(&window);
        frame->setFocusPolicy(c.frame_policy);
        auto* inner = new QHBoxLayout(frame);
        auto* option = new OptionButton(QStringLiteral("Single Bank:"), frame);
        option->setFocusPolicy(c.option_policy);
        inner->addWidget(option);
        row->addWidget(first);
        row->addWidget(frame);
        window.show();
        first->setFocus();
        iface(option)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(option->value());
        EXPECT_EQ(window.focusWidget() == option, c.option_focused);
        EXPECT_EQ(window.focusWidget() == frame, c.frame_focused);
        EXPECT_EQ(window.focusWidget() == first, !c.option_focused && !c.frame_focused);
    }
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* first = new QPushButton(QStringLiteral("Read"), &window);
    auto* strip = new TabStrip(&window);
    row->addWidget(first);
    row->addWidget(strip);
    for (const char* caption : {"Keyboard", "History"}) strip->add_tab(QLatin1String(caption));
    window.show();
    first->setFocus();
    iface(strip)->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // A strip takes the focus by Tab only, not by a click on a tab.
    EXPECT_EQ(strip->tab(), 1);
    EXPECT_EQ(window.focusWidget(), first);
    strip->setFocusPolicy(Qt::StrongFocus);
    iface(strip)->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(strip->tab(), 0);
    EXPECT_EQ(window.focusWidget(), strip);
}

// The grids already spoke as tables; they keep doing so.
TEST(Accessible, GridIsATableWithHeadersAndCells) {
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
    for (int i = 0; i < t->childCount(); ++i) {
        QAccessibleInterface* c = t->child(i);
        if (c->role() == QAccessible::ColumnHeader) column_headers << c->text(QAccessible::Name);
        if (c->role() == QAccessible::RowHeader) row_headers << c->text(QAccessible::Name);
    }
    EXPECT_EQ(column_headers, QStringList({"Frequency", "Tag"}));
    EXPECT_EQ(row_headers, QStringList({"1", ""}));
}

// A label that a click works is a button whose action clicks it.
TEST(Accessible, ClickableLabelIsAButtonThatClicks) {
    struct Clicks : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonRelease) ++count;
            return false;
        }
    } clicks;
    QWidget window;
    auto* x = place(new Label(QStringLiteral("X"), &window), 10, 10, 20);
    x->installEventFilter(&clicks);
    mark_clickable_label(x);
    window.show();
    QAccessibleInterface* i = iface(x);
    EXPECT_EQ(i->role(), QAccessible::Button);
    EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("X"));
    ASSERT_TRUE(action_names(i).contains(QAccessibleActionInterface::pressAction()));
    i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count, 1);
    x->hide();
    i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count, 1);
}

TEST(Accessible, ProgressBarTellsItsPercentage) {
    ProgressBar bar;
    bar.set_value(40);
    QAccessibleInterface* i = iface(&bar);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->role(), QAccessible::ProgressBar);
    EXPECT_EQ(i->text(QAccessible::Value), QStringLiteral("40%"));
    ASSERT_NE(i->textInterface(), nullptr);
    EXPECT_EQ(i->textInterface()->text(0, i->textInterface()->characterCount()),
              QStringLiteral("40%"));
    // Read-only to assistive technology: the desktop's bridge offers no
    // Increase or Decrease, and its actions change nothing.
    EXPECT_EQ(i->valueInterface(), nullptr);
    EXPECT_EQ(test::bridge_actions(i), QStringList());
    for (const QString& a : {QAccessibleActionInterface::increaseAction(),
                             QAccessibleActionInterface::decreaseAction()})
        EXPECT_FALSE(test::bridge_do(i, a));
    EXPECT_EQ(bar.value(), 40);
}

// Only one object tells the desktop's bridge it has the focus: a tab strip's
// current tab (not the strip as well), a drop-down list's text field where
// the typing goes (not the list as well), a message box's button (not its
// row of buttons as well). Qt's own drop-down list says so twice, which the
// check finds.
TEST(Accessible, OneObjectTellsItHasTheFocus) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Focus"));
    auto* column = new QVBoxLayout(&window);
    auto* strip = new TabStrip(&window);
    strip->setObjectName(QStringLiteral("Banks"));
    strip->setFocusPolicy(Qt::StrongFocus);
    for (const char* caption : {"1: POLICE", "2: FIRE"}) strip->add_tab(QString::fromLatin1(caption));
    strip->setMinimumSize(300, 40);
    column->addWidget(strip);
    auto* typing = new ListCombo(&window);
    typing->setObjectName(QStringLiteral("Combo3"));
    typing->setEditable(true);
    typing->setAccessibleName(QStringLiteral("Tone"));
    typing->add_items({QStringLiteral("67.0"), QStringLiteral("71.9")});
    column->addWidget(typing);
    auto* row = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &window);
    row->setObjectName(QStringLiteral("buttons"));
    QPushButton* yes = row->button(QDialogButtonBox::Yes);
    row->setFocusProxy(yes);  // as a message box hands its row's focus on
    column->addWidget(row);
    auto* qt_combo = new QComboBox(&window);
    qt_combo->setObjectName(QStringLiteral("QtCombo"));
    qt_combo->setEditable(true);
    qt_combo->setAccessibleName(QStringLiteral("Step"));
    column->addWidget(qt_combo);
    window.show();
    QApplication::setActiveWindow(&window);

    const struct {
        const char* where;
        QWidget* control;
        QAccessibleInterface* claimer;
    } cases[] = {
        {"tab strip", strip, iface(strip)->child(0)},
        {"list that takes typing", typing, iface(typing)->child(1)},
        {"message box's button", yes, iface(yes)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        c.control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QList<QAccessibleInterface*> focused = test::bridge_focused();
        ASSERT_EQ(focused.size(), 1) << test::bridge_focused_names().join(u'\n').toStdString();
        EXPECT_EQ(focused[0], c.claimer) << test::bridge_focused_names()[0].toStdString();
        // Where the bridge looks for the focus inside the control.
        QAccessibleInterface* control = iface(c.control);
        if (control != c.claimer) {
            EXPECT_EQ(control->focusChild(), c.claimer);
        }
        EXPECT_TRUE(focus_faults().isEmpty()) << focus_faults().join(u'\n').toStdString();
    }
    // Going to another tab moves the claim with it.
    strip->setFocus();
    strip->set_tab(1);
    EXPECT_TRUE(iface(strip)->child(1)->state().focused);
    EXPECT_FALSE(iface(strip)->child(0)->state().focused);
    EXPECT_FALSE(iface(strip)->state().focused);

    qt_combo->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(test::bridge_focused().size(), 2);
    const QStringList faults = focus_faults();
    ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults[0].contains(QLatin1String("each tell they have the focus")))
        << faults[0].toStdString();
}

// While a modal window is open, the controls of the windows under it offer
// assistive technology no action, and an action the bridge performs all the
// same does nothing; the modal window's controls act, and so do the others
// once it has closed.
TEST(Accessible, UnderAModalWindowNothingActs) {
    QMainWindow under;
    under.setWindowTitle(QStringLiteral("Under"));
    QStringList acted;
    QMenu* menu = under.menuBar()->addMenu(QStringLiteral("&Scanner"));
    QAction* read = menu->addAction(QStringLiteral("&Read Data From Scanner"));
    QObject::connect(read, &QAction::triggered, [&acted] { acted << QStringLiteral("menu"); });
    auto* central = new QWidget(&under);
    auto* column = new QVBoxLayout(central);
    auto* option = new OptionButton(QStringLiteral("All Banks"), central);
    option->on_click = [&acted] { acted << QStringLiteral("option"); };
    auto* strip = new TabStrip(central);
    strip->add_tab(QStringLiteral("1"));
    strip->add_tab(QStringLiteral("2"));
    strip->setMinimumSize(200, 40);
    auto* list = new ListCombo(central);
    list->add_items({QStringLiteral("a"), QStringLiteral("b")});
    list->on_click = [&acted] { acted << QStringLiteral("list"); };
    auto* button = new QPushButton(QStringLiteral("Apply"), central);
    QObject::connect(button, &QPushButton::clicked, [&acted] { acted << QStringLiteral("button"); });
    auto* box = new QCheckBox(QStringLiteral("Merge"), central);
    auto* bar = new QScrollBar(Qt::Horizontal, central);
    bar->setRange(25, 250);
    bar->setValue(100);
    auto* tool = new QToolButton(central);
    tool->setDefaultAction(new QAction(QStringLiteral("Undo"), tool));
    QObject::connect(tool->defaultAction(), &QAction::triggered,
                     [&acted] { acted << QStringLiteral("tool"); });
    for (QWidget* w : std::initializer_list<QWidget*>{option, strip, list, button, box, bar, tool})
        column->addWidget(w);
    under.setCentralWidget(central);
    under.show();
    QApplication::setActiveWindow(&under);

    QAccessibleInterface* item = nullptr;
    QAccessibleInterface* bar_menu = iface(under.menuBar());
    for (int i = 0; i < bar_menu->childCount() && !item; ++i) {
        QAccessibleInterface* popup = bar_menu->child(i)->child(0);
        if (popup && popup->childCount() > 0) item = popup->child(0);
    }
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->text(QAccessible::Name), QStringLiteral("Read Data From Scanner"));
    const QList<QAccessibleInterface*> controls = {
        item,        iface(option), iface(strip)->child(1), iface(list)->child(0)->child(1),
        iface(button), iface(box),  iface(tool)};
    for (QAccessibleInterface* i : controls)
        EXPECT_FALSE(test::bridge_actions(i).isEmpty()) << test::bridge_describe(i).toStdString();

    QDialog modal;
    modal.setWindowTitle(QStringLiteral("Easy Fill"));
    auto* close = new QPushButton(QStringLiteral("Close"), &modal);
    (new QHBoxLayout(&modal))->addWidget(close);
    QStringList offered, done_anyway;
    QStringList in_the_modal;
    test::WhenModal when(QString(), [&](QWidget&) {
        for (QAccessibleInterface* i : controls) {
            const QStringList actions = test::bridge_actions(i);
            if (!actions.isEmpty()) offered << test::bridge_describe(i);
            for (const QString& a : {QAccessibleActionInterface::pressAction(),
                                     QAccessibleActionInterface::toggleAction()}) {
                if (test::bridge_do(i, a)) done_anyway << test::bridge_describe(i) + u' ' + a;
            }
        }
        test::bridge_do(iface(bar), QAccessibleActionInterface::increaseAction());
        in_the_modal = test::bridge_actions(iface(close));
        modal.accept();
    });
    modal.exec();
    QApplication::processEvents();  // an animated click would come now
    EXPECT_TRUE(when.done());
    EXPECT_TRUE(offered.isEmpty()) << offered.join(u'\n').toStdString();
    EXPECT_TRUE(done_anyway.isEmpty()) << done_anyway.join(u'\n').toStdString();
    EXPECT_TRUE(acted.isEmpty()) << acted.join(u',').toStdString();
    EXPECT_EQ(strip->tab(), 0);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(bar->value(), 100);
    EXPECT_TRUE(in_the_modal.contains(QAccessibleActionInterface::pressAction()));

    // The modal window closed: they act again.
    for (QAccessibleInterface* i : controls)
        EXPECT_FALSE(test::bridge_actions(i).isEmpty()) << test::bridge_describe(i).toStdString();
    test::bridge_do(iface(bar), QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(bar->value(), 101);
    test::bridge_do(item, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(acted, QStringList{QStringLiteral("menu")});
}

}  // namespace
}  // namespace kyv
