// The accessibility audit finds what assistive technology or the keyboard
// cannot use in a window (no name, no role, out of Tab's reach, a name that
// is a value), and objects that tell they have the focus while they do not.
#include "support/accessibility_audit.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>

#include "support/widget_forms.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"
#include "widgets/keyboardroute.h"
#include "widgets/labelnames.h"
#include "widgets/tabstrip.h"

namespace kyv {
namespace {

using test::box;
using test::iface;
using test::label;
using test::place;

// Q_OBJECT gives this widget a meta-object of its own, so its class name is the program's
// namespaced one; with no child widgets and only a plain widget's accessible role,
// bare_own_control reports it as speaking no role.
class BareControl : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;
};

// Each case builds into a fresh window; an empty fault means the audit must find nothing,
// otherwise exactly one line containing that text.
TEST(AccessibilityFaults, FindsControlsWithoutNameFocusOrRole) {
    const struct {
        const char* what;
        std::function<void(QWidget&)> build;
        QString fault;  // a part of the one fault expected; empty: none
    } cases[] = {
        {"a box without a label", [](QWidget& w) { box(w, 10, 10)->setObjectName("Text1"); },
         "Text1 has no accessible name"},
        {"a box with its label",
         [](QWidget& w) {
             // Nothing names the box directly; the case passes only if name_by_labels (run after
             // show) names it from this label.
             label(w, "Tag:", 10, 10, 40);
             box(w, 60, 10);
         },
         ""},
        {"a button Tab does not reach",
         [](QWidget& w) {
             // A caption with no '&' gives no mnemonic, so with NoFocus and no route
             // reached_otherwise finds no other way in.
             auto* b = place(new QPushButton(QStringLiteral("Center"), &w), 10, 10);
             b->setObjectName("Command7");
             b->setFocusPolicy(Qt::NoFocus);
         },
         "Command7 cannot take the focus by Tab"},
        {"... reached by its mnemonic",
         [](QWidget& w) {
             // The '&' gives the button a mnemonic, so its shortcut is not empty and
             // reached_otherwise accepts it despite NoFocus.
             place(new QPushButton(QStringLiteral("&Center"), &w), 10, 10)
                 ->setFocusPolicy(Qt::NoFocus);
         },
         ""},
        {"... disabled",
         [](QWidget& w) {
             auto* b = place(new QPushButton(QStringLiteral("Center"), &w), 10, 10);
             b->setFocusPolicy(Qt::NoFocus);
             // The Tab check applies only to enabled widgets.
             b->setEnabled(false);
         },
         ""},
        {"... hidden",
         [](QWidget& w) {
             auto* b = place(new QPushButton(QStringLiteral("Center"), &w), 10, 10);
             b->setFocusPolicy(Qt::NoFocus);
             // Hidden widgets are skipped before any check.
             b->hide();
         },
         ""},
        {"... whose keys are named",
         [](QWidget& w) {
             auto* b = place(new QPushButton(QStringLiteral("Center"), &w), 10, 10);
             b->setFocusPolicy(Qt::NoFocus);
             // A route given as key text makes has_route true without any shortcut or menu.
             set_keyboard_route(b, QStringLiteral("Space in the grid"));
         },
         ""},
        {"a tool button whose command stands in a menu",
         [](QWidget& w) {
             // The routed action stands in a menu, so has_route finds a QMenu among its associated
             // objects; the tool button reaches it through its default action.
             auto* menu = new QMenu(&w);
             QAction* item = menu->addAction(QStringLiteral("&Find..."));
             auto* tool = new QAction(QStringLiteral("Find"), &w);
             set_keyboard_route(tool, item);
             auto* b = place(new QToolButton(&w), 10, 10, 22);
             b->setDefaultAction(tool);
             b->setFocusPolicy(Qt::NoFocus);
         },
         ""},
        {"a tool button routed to an item in no menu",
         [](QWidget& w) {
             // This item is never added to a menu and has no shortcut, so has_route fails and the
             // button is reported.
             auto* item = new QAction(QStringLiteral("Find"), &w);
             auto* tool = new QAction(QStringLiteral("Find"), &w);
             set_keyboard_route(tool, item);
             auto* b = place(new QToolButton(&w), 10, 10, 22);
             b->setObjectName("GroupPush3D2");
             b->setDefaultAction(tool);
             b->setFocusPolicy(Qt::NoFocus);
         },
         "GroupPush3D2 cannot take the focus by Tab"},
        {"an exclusive group of radio buttons: Tab enters at the checked one",
         [](QWidget& w) {
             // All three share one parent and stay auto-exclusive with their default focus policy;
             // distinct captions keep the shared-name check quiet.
             for (int i = 0; i < 3; ++i)
                 place(new QRadioButton(QStringLiteral("com%1").arg(i + 1), &w), 10, 10 + 25 * i)
                     ->setChecked(i == 1);
         },
         ""},
        {"a control of the program's own that speaks no role",
         [](QWidget& w) { place(new BareControl(&w), 10, 10)->setObjectName("Picture22"); },
         "Picture22 speaks no role"},
        {"a tab without a name",
         [](QWidget& w) {
             // Tabs are checked by their index among the strip's children, so the nameless second
             // tab is reported as (1).
             auto* strip = place(new TabStrip(&w), 10, 10, 300, 100);
             strip->setObjectName("SSTab1");
             strip->setAccessibleName(QStringLiteral("Banks"));
             strip->add_tab(QStringLiteral("Keyboard"));
             strip->add_tab(QString());
         },
         "SSTab1 has a tab without a name (1)"},
        {"a tab strip without a name",
         [](QWidget& w) {
             // Without setAccessibleName the strip itself has an empty name.
             auto* strip = place(new TabStrip(&w), 10, 10, 300, 100);
             strip->setObjectName("SSTab1");
             strip->add_tab(QStringLiteral("Keyboard"));
         },
         "SSTab1 has no accessible name"},
        {"a progress bar without a name",
         [](QWidget& w) { place(new ProgressBar(&w), 10, 10)->setObjectName("panel3d1"); },
         "panel3d1 has no accessible name"},
        {"... named",
         [](QWidget& w) {
             // A progress bar is checked only for its name, since its role is not interactive.
             place(new ProgressBar(&w), 10, 10)->setAccessibleName(QStringLiteral("Progress"));
         },
         ""},
        {"a window without a name", [](QWidget& w) { w.setWindowTitle(QString()); },
         "window has no accessible name"},
        {"two buttons of one caption",
         [](QWidget& w) {
             // Both names come from the caption, so one map key gathers both paths, each prefixed
             // by the window's object name.
             place(new QPushButton(QStringLiteral("Clear ^"), &w), 10, 10)
                 ->setObjectName("Command4");
             place(new QPushButton(QStringLiteral("Clear ^"), &w), 10, 40)
                 ->setObjectName("Command7");
         },
         "window/Command4, window/Command7 share the name \"Clear ^\""},
        {"... named apart",
         [](QWidget& w) {
             // Distinct accessible names land under distinct keys, even though the captions match.
             place(new QPushButton(QStringLiteral("Clear ^"), &w), 10, 10)
                 ->setAccessibleName(QStringLiteral("Clear frequency data found"));
             place(new QPushButton(QStringLiteral("Clear ^"), &w), 10, 40)
                 ->setAccessibleName(QStringLiteral("Clear data selected for import"));
         },
         ""},
        {"a box named by its text",
         [](QWidget& w) {
             // Value "1" and name "1" compare equal after trimming, which named_by_value checks
             // for a text box.
             QLineEdit* b = box(w, 10, 10);
             b->setObjectName("Text2");
             b->setText(QStringLiteral("1"));
             b->setAccessibleName(QStringLiteral("1"));
         },
         "Text2 is named by its value \"1\""},
        {"a list whose name is its entry",
         [](QWidget& w) {
             // The expected fault shows the current entry, "19200", as the combo's value, equal to
             // the name set next.
             auto* list = place(new ListCombo(&w), 10, 10);
             list->setObjectName("Combo1");
             list->add_items({QStringLiteral("19200"), QStringLiteral("38400")});
             list->setAccessibleName(QStringLiteral("19200"));
         },
         "Combo1 is named by its value \"19200\""},
        {"a hidden list whose items say they show",
         [](QWidget& w) {
             // Hidden, yet its two items do not report invisible, so check_hidden_lists counts
             // both of them.
             auto* list = place(new QListWidget(&w), 10, 10, 150, 100);
             list->setObjectName("List1");
             list->setAccessibleName(QStringLiteral("Found:"));
             list->addItems({QStringLiteral("0155.0000"), QStringLiteral("0460.0250")});
             list->hide();
         },
         "List1 is hidden but 2 of its 2 items tell they show"},
        {"a hidden grid says none of its cells shows",
         [](QWidget& w) {
             // No fault is expected: the hidden grid must report all its cells invisible or skip
             // them.
             auto* grid = place(new FlexGrid(&w), 10, 10, 300, 150);
             grid->setAccessibleName(QStringLiteral("History"));
             grid->set_rows(4);
             grid->set_cols(3);
             grid->set_text_matrix(1, 1, QStringLiteral("0155.0000"));
             grid->hide();
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window per case keeps widgets and names of earlier cases out of the audit.
        QWidget window;
        window.setObjectName("window");
        // The title gives the top interface its name; the nameless case clears it afterwards.
        window.setWindowTitle(QStringLiteral("Window"));
        window.resize(400, 300);
        c.build(window);
        // Shown first, because the audit skips widgets that are not visible.
        window.show();
        name_by_labels(window);
        const QStringList faults = accessibility_faults(window);
        if (c.fault.isEmpty()) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        } else {
            // An ASSERT here returns from the whole test, so later cases do not run.
            ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
            EXPECT_TRUE(faults[0].contains(c.fault)) << faults[0].toStdString();
        }
    }
}

// Only the control with the keyboard focus, and its current item, say they
// have it: a grid's cursor cell does not once another window has the focus,
// and says so again when the grid has it back; a list of Qt's own keeps
// saying so, which the check finds.
TEST(AccessibilityFaults, OnlyTheFocusedControlSaysItHasTheFocus) {
    QWidget main;
    main.setWindowTitle(QStringLiteral("Main"));
    auto* row = new QHBoxLayout(&main);
    // Rows 2 and 3 of a 4-by-3 grid; the text goes to cell (2, 2).
    auto* grid = new FlexGrid(&main);
    grid->setObjectName("memtabel");
    grid->set_rows(4);
    grid->set_cols(3);
    grid->set_text_matrix(2, 2, QStringLiteral("0155.0000"));
    row->addWidget(grid);
    main.show();
    // The window must be active for setFocus to give the grid the focus.
    QApplication::setActiveWindow(&main);
    grid->setFocus();
    grid->set_row(2);
    grid->set_col(2);
    // The test expects table cell (1, 1) to be the one at grid row 2, column 2.
    QAccessibleTableInterface* table = iface(grid)->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->cellAt(1, 1)->state().focused);
    // Only the grid and its current cell claim the focus, and check_focus_claims leaves list items
    // to their list.
    EXPECT_TRUE(focus_faults().isEmpty()) << focus_faults().join(u'\n').toStdString();

    QWidget dialog;
    dialog.setWindowTitle(QStringLiteral("Dialog"));
    auto* ok = new QPushButton(QStringLiteral("Ok"), &dialog);
    (new QHBoxLayout(&dialog))->addWidget(ok);
    dialog.show();
    // With the dialog active the grid loses the focus, so its current cell must stop claiming it.
    QApplication::setActiveWindow(&dialog);
    ok->setFocus();
    ASSERT_TRUE(ok->hasFocus());
    EXPECT_FALSE(table->cellAt(1, 1)->state().focused);
    EXPECT_TRUE(focus_faults().isEmpty()) << focus_faults().join(u'\n').toStdString();

    // A list of Qt's own keeps its current item's claim.
    auto* list = new QListWidget(&main);
    list->setObjectName("List1");
    list->addItems({QStringLiteral("0155.0000"), QStringLiteral("0460.0250")});
    list->setCurrentRow(1);
    row->addWidget(list);
    list->show();
    const QStringList faults = focus_faults();
    ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
    // The dialog and its button have no object names, so the holder path falls back to class names
    // and the caption.
    EXPECT_TRUE(
        faults[0].contains(QStringLiteral("List1 item \"0460.0250\" tells it has the focus, "
                                          "which QWidget/QPushButton \"Ok\" has")))
        << faults[0].toStdString();
    // Removed so the last step sees the grid alone again.
    delete list;

    // Reactivating the main window and refocusing the grid must make its current cell claim the
    // focus again.
    QApplication::setActiveWindow(&main);
    grid->setFocus();
    EXPECT_TRUE(table->cellAt(1, 1)->state().focused);
}

}  // namespace
}  // namespace kyv

#include "accessibility_audit_test.moc"
