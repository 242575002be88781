#include "widgets/controls.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <functional>

#include "platform/clock.h"
#include "platform/timer.h"
#include "support/accessibility_audit.h"
#include "support/qt_printers.h"

namespace kyv {
namespace {

TEST(Controls, ComboSetFromCodeRunsItsClick) {
    ListCombo c;
    c.add_items({QStringLiteral("a"), QStringLiteral("b")});
    int clicks = 0;
    c.on_click = [&] { ++clicks; };
    c.set_list_index(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(c.list_index(), 1);
    c.set_list_index(1);  // the same entry again is still a click
    EXPECT_EQ(clicks, 2);
    c.set_list_index(5);  // no such entry
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(c.list_index(), 1);
    c.activated(0);  // a pick by the user
    EXPECT_EQ(clicks, 3);
}

TEST(Controls, SortedComboKeepsAlphabeticalOrderWithTheEmptyEntryFirst) {
    ListCombo c(nullptr, true);
    c.add_items({QStringLiteral("delta"), QString(), QStringLiteral("Bravo")});
    c.add_item(QStringLiteral("alpha"));
    c.add_item(QStringLiteral("Charlie"));
    QStringList items;
    for (int i = 0; i < c.list_count(); ++i) items << c.list_item(i);
    EXPECT_EQ(items, QStringList({QString(), QStringLiteral("alpha"), QStringLiteral("Bravo"),
                                  QStringLiteral("Charlie"), QStringLiteral("delta")}));
}

TEST(Controls, OptionButtonsSelectedFromCodeRunTheirClick) {
    QWidget frame;
    OptionButton a(QStringLiteral("On"), &frame), b(QStringLiteral("Off"), &frame);
    QStringList clicks;
    a.on_click = [&] { clicks << QStringLiteral("a"); };
    b.on_click = [&] { clicks << QStringLiteral("b"); };
    a.set_value(true);
    b.set_value(true);
    EXPECT_FALSE(a.value());
    EXPECT_TRUE(b.value());
    EXPECT_EQ(clicks, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    // A group can be left with nothing selected.
    b.set_value(false);
    EXPECT_FALSE(a.value());
    EXPECT_FALSE(b.value());
    EXPECT_EQ(clicks.size(), 2);
    // A click by the user selects, also when the button was selected already.
    a.click();
    a.click();
    EXPECT_TRUE(a.value());
    EXPECT_EQ(clicks.size(), 4);
}

TEST(Controls, LabelRunsItsChangeHandlerOnANewCaption) {
    Label l;
    int changes = 0;
    l.on_change = [&] { ++changes; };
    l.set_caption(QStringLiteral("Bank 2"));
    l.set_caption(QStringLiteral("Bank 2"));
    l.set_caption(QStringLiteral("Dummy Bank"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(l.caption(), QStringLiteral("Dummy Bank"));
}

TEST(Controls, AnEnabledTimerEnabledAgainKeepsCounting) {
    ManualClock clock;
    set_clock(&clock);
    {
        Timer t(nullptr, 1000, true);
        clock.advance(0.04);
        t.set_enabled(true);
        EXPECT_EQ(t.remaining(), 960);
        // A new interval starts the count again.
        t.set_interval(500);
        EXPECT_EQ(t.remaining(), 500);
        t.set_enabled(false);
        EXPECT_EQ(t.remaining(), -1);
        int ticks = 0;
        t.on_timer = [&] { ++ticks; };
        t.fire();
        EXPECT_EQ(ticks, 1);
    }
    set_clock(nullptr);
}

TEST(Controls, StatusBarPanelsAndProgressBar) {
    StatusBar bar({0, 1000, 1000});
    EXPECT_EQ(bar.panel_count(), 3);
    bar.set_panel_text(2, QStringLiteral("map"));
    EXPECT_EQ(bar.panel_text(2), QStringLiteral("map"));
    EXPECT_EQ(bar.panel_text(4), QString());
    ProgressBar p;
    p.set_value(150);
    EXPECT_EQ(p.value(), 100);
    p.set_value(-5);
    EXPECT_EQ(p.value(), 0);
}

// A list keeps its current entry while the focus is on a button (the
// button moves that entry), but only the button says it has the focus; the
// kept entry follows entries taken out and put in, and is current again
// when the list has the focus back.
TEST(Controls, ListBoxKeepsItsCurrentEntryButNotTheFocusClaim) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Import"));
    auto* row = new QHBoxLayout(&window);
    auto* list = new ListBox(&window);
    auto* button = new QPushButton(QStringLiteral(">>>"), &window);
    row->addWidget(list);
    row->addWidget(button);
    list->addItems({"a", "b", "c", "d", "e"});
    window.show();
    QApplication::setActiveWindow(&window);
    list->setFocus();
    list->setCurrentRow(2);
    EXPECT_EQ(list->current_row(), 2);
    button->setFocus();
    EXPECT_EQ(list->current_row(), 2);
    EXPECT_TRUE(focus_faults().isEmpty()) << focus_faults().join(u'\n').toStdString();

    const struct {
        const char* change;
        std::function<void()> apply;
        int current;
    } steps[] = {
        {"an entry before it taken out", [&] { delete list->takeItem(0); }, 1},        // b c d e
        {"an entry put in before it", [&] { list->insertItem(0, "z"); }, 2},           // z b c d e
        {"an entry after it taken out", [&] { delete list->takeItem(4); }, 2},         // z b c d
        {"it taken out: the next one", [&] { delete list->takeItem(2); }, 2},          // z b d
        {"the last taken out: the one before", [&] { delete list->takeItem(2); }, 1},  // z b
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        EXPECT_EQ(list->current_row(), step.current);
    }
    list->setFocus();
    EXPECT_EQ(list->currentRow(), 1);
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(list)->child(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("b"));
    EXPECT_TRUE(item->state().focused);
    list->clear();
    button->setFocus();
    EXPECT_EQ(list->current_row(), -1);
}

}  // namespace
}  // namespace kyv
