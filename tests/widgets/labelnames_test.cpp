// Controls named by the labels beside them, as a screen reader reads them:
// what stands left of or above a control lends it its name, a frame names
// what is alone in it, and a name the window gave stays.
#include "widgets/labelnames.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "support/widget_forms.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"
#include "widgets/windowkeys.h"

namespace kyv {
namespace {

using test::box;
using test::iface;
using test::label;
using test::place;

TEST(NameByLabels, EachControlTakesTheNameOfWhatStandsBesideIt) {
    const struct {
        const char* what;
        std::function<QWidget*(QWidget&)> build;  // the control looked at
        QString name;
    } forms[] = {
        {"label on the left",
         [](QWidget& w) {
             label(w, "Find What:", 10, 10);
             return box(w, 120, 10);
         },
         "Find What:"},
        {"a label's \"&\" is shown and read as it stands",
         [](QWidget& w) {
             // Made the box's buddy, the label would show "RB" and the box
             // be read so.
             label(w, "R&B", 10, 10);
             return box(w, 120, 10);
         },
         "R&B"},
        {"label above a list",
         [](QWidget& w) {
             label(w, "Frequency data found:", 10, 10, 150);
             return place(new QListWidget(&w), 10, 35, 150, 100);
         },
         "Frequency data found:"},
        {"drop-down list under its label",
         [](QWidget& w) {
             label(w, "Bandplan Option:", 10, 10, 150);
             return place(new ListCombo(&w), 10, 35);
         },
         "Bandplan Option:"},
        {"table of boxes: the column's heading and the row's label",
         [](QWidget& w) {
             label(w, "Start:", 40, 10);
             label(w, "End:", 150, 10);
             label(w, "1", 10, 35, 25);
             label(w, "2", 10, 60, 25);
             QLineEdit* last = nullptr;
             for (int y : {35, 60}) {
                 box(w, 40, y);
                 last = box(w, 150, y);
             }
             return last;
         },
         "End: 2"},
        {"check box before the list that picks its value: named apart from the box",
         [](QWidget& w) {
             place(new QCheckBox(QStringLiteral("Trunk:"), &w), 10, 10);
             return place(new ListCombo(&w), 120, 10);
         },
         "Trunk value"},
        {"option button before its list",
         [](QWidget& w) {
             place(new QRadioButton(QStringLiteral("Single Bank:"), &w), 10, 10);
             return place(new ListCombo(&w), 120, 10);
         },
         "Single Bank value"},
        {"a check box above a box lends nothing",
         [](QWidget& w) {
             place(new QCheckBox(QStringLiteral("Activity ID"), &w), 10, 10);
             return box(w, 10, 35);
         },
         ""},
        {"a row of boxes after one label",
         [](QWidget& w) {
             label(w, "Custom:", 10, 10, 60);
             box(w, 80, 10, 30);
             box(w, 115, 10, 30);
             return box(w, 150, 10, 30);
         },
         "Custom:"},
        {"only the nearest neighbour lends",
         [](QWidget& w) {
             label(w, "Note", 10, 10);
             place(new QPushButton(QStringLiteral("Go"), &w), 10, 35);
             return box(w, 10, 60);
         },
         ""},
        {"a label that names another box already",
         [](QWidget& w) {
             label(w, "Tag:", 10, 10, 40)->setBuddy(box(w, 200, 200));
             return box(w, 60, 10);
         },
         ""},
        {"a name the window gave stays",
         [](QWidget& w) {
             label(w, "Size:", 10, 10, 40);
             QLineEdit* b = box(w, 60, 10);
             b->setAccessibleName(QStringLiteral("Font size"));
             return b;
         },
         "Font size"},
        {"a picture button takes its tooltip",
         [](QWidget& w) {
             auto* b = place(new QToolButton(&w), 10, 10, 22);
             b->setToolTip(QStringLiteral("Sort Trunk Id's"));
             return b;
         },
         "Sort Trunk Id's"},
        {"a grid alone in a frame takes the frame's caption",
         [](QWidget& w) {
             auto* frame = place(new QGroupBox(QStringLiteral("Bank 1"), &w), 10, 10, 300, 200);
             return place(new FlexGrid(frame), 10, 30, 280, 160);
         },
         "Bank 1"},
        {"the number beside a scroll bar is no name: its frame names it",
         [](QWidget& w) {
             auto* frame = place(new QGroupBox(QStringLiteral("Create Backup of MEM files:"), &w),
                                 10, 10, 300, 80);
             place(new QLabel(QStringLiteral("30"), frame), 10, 30, 30);
             return place(new QScrollBar(Qt::Horizontal, frame), 50, 30, 200);
         },
         "Create Backup of MEM files:"},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.what);
        QWidget window;
        window.resize(400, 300);
        QWidget* control = f.build(window);
        window.show();
        name_by_labels(window);
        EXPECT_EQ(iface(control)->text(QAccessible::Name), f.name);
        // Again: nothing changes.
        name_by_labels(window);
        EXPECT_EQ(iface(control)->text(QAccessible::Name), f.name);
    }
}

// A control that does not show yet (a page of a tab strip) is named when it
// first shows, with its place known then; a label made its buddy keeps
// naming it as its text changes.
TEST(NameByLabels, ControlsOnHiddenPagesAreNamedWhenTheyShow) {
    QWidget window;
    window.resize(400, 300);
    auto* page = new QWidget(&window);
    page->setGeometry(0, 0, 400, 300);
    page->hide();
    QLabel* caption = label(*page, "From", 10, 10, 50);
    QLineEdit* b = box(*page, 70, 10);
    window.show();
    name_by_labels(window);
    page->show();
    EXPECT_EQ(iface(b)->text(QAccessible::Name), QStringLiteral("From"));
    caption->setText(QStringLiteral("Load Bank:"));
    EXPECT_EQ(iface(b)->text(QAccessible::Name), QStringLiteral("Load Bank:"));
}

// Every dialog names its controls when it shows, under the window rule.
TEST(NameByLabels, DialogsNameTheirControlsWhenTheyShow) {
    QDialog dialog;
    set_window_keys(&dialog);
    auto* form = new QHBoxLayout(&dialog);
    form->addWidget(new QLabel(QStringLiteral("Replace With:"), &dialog));
    auto* b = new QLineEdit(&dialog);
    form->addWidget(b);
    dialog.show();
    EXPECT_EQ(iface(b)->text(QAccessible::Name), QStringLiteral("Replace With:"));
}

// A frame inside a frame ("Data:" within "Options:") is named by its own
// caption: Qt alone would lend it the caption of the frame around it.
TEST(NameByLabels, FrameInAFrameIsNamedByItsOwnCaption) {
    QDialog dialog;
    set_window_keys(&dialog);
    auto* outer = new QGroupBox(QStringLiteral("Options:"), &dialog);
    auto* inner = new QGroupBox(QStringLiteral("&Data:"), outer);
    auto* untitled = new QGroupBox(outer);
    auto* inside = new QVBoxLayout(outer);
    inside->addWidget(inner);
    inside->addWidget(untitled);
    (new QVBoxLayout(inner))->addWidget(new QCheckBox(QStringLiteral("Frequencies"), inner));
    (new QVBoxLayout(&dialog))->addWidget(outer);
    dialog.show();
    EXPECT_EQ(iface(inner)->text(QAccessible::Name), QStringLiteral("Data:"));
    EXPECT_EQ(iface(outer)->text(QAccessible::Name), QStringLiteral("Options:"));
    EXPECT_EQ(untitled->accessibleName(), QString());
}

// ---------------------------------------------------------------- the check

}  // namespace
}  // namespace kyv
