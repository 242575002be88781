/*
 * Tests the control wrappers as callers see them. A ListCombo or OptionButton runs its on_click
 * when set from code as well as when the user picks. A sorted ListCombo orders entries without
 * regard to case, with the empty entry first. A Label runs on_change only for a different caption,
 * and a Timer restarts only on a new interval. StatusBar and ProgressBar answer out-of-range input
 * with an empty text or a clamped value.
 */
#include "platform/controls.h"

#include <gtest/gtest.h>
#include <chrono>
#include <thread>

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
    // The rejected index leaves the selection where it was, at 1, and runs no click.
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
    // Selecting b clears a, since both buttons share the frame as parent; each selection from code
    // still runs its own click, giving the list "a", "b".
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
    // Two user clicks add two entries, 2 + 2 = 4, even though the second click found a already
    // selected.
    EXPECT_EQ(clicks.size(), 4);
}

TEST(Controls, LabelRunsItsChangeHandlerOnANewCaption) {
    Label l;
    int changes = 0;
    l.on_change = [&] { ++changes; };
    l.set_caption(QStringLiteral("Bank 2"));
    // Setting the same caption again is not a change, so three calls give only 2 changes.
    l.set_caption(QStringLiteral("Bank 2"));
    l.set_caption(QStringLiteral("Dummy Bank"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(l.caption(), QStringLiteral("Dummy Bank"));
}

TEST(Controls, AnEnabledTimerEnabledAgainKeepsCounting) {
    Timer t(nullptr, 1000, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    t.set_enabled(true);
    // After 40 ms of sleep a restarted timer would show about 1000 ms left; at most 975 shows that
    // enabling it again kept the running count, with slack for coarse timing.
    EXPECT_LE(t.remaining(), 975);
    // A new interval starts the count again.
    t.set_interval(500);
    EXPECT_GT(t.remaining(), 480);
    t.set_enabled(false);
    // A disabled timer reports -1 rather than any time left.
    EXPECT_EQ(t.remaining(), -1);
    int ticks = 0;
    t.on_timer = [&] { ++ticks; };
    // fire runs on_timer directly, even while the timer is disabled.
    t.fire();
    EXPECT_EQ(ticks, 1);
}

TEST(Controls, StatusBarPanelsAndProgressBar) {
    StatusBar bar({0, 1000, 1000});
    EXPECT_EQ(bar.panel_count(), 3);
    bar.set_panel_text(2, QStringLiteral("map"));
    EXPECT_EQ(bar.panel_text(2), QStringLiteral("map"));
    // Index 4 is past the last of the three panels, so the text is empty.
    EXPECT_EQ(bar.panel_text(4), QString());
    ProgressBar p;
    p.set_value(150);
    // Values are clamped to 0..100: 150 reads back as 100, and -5 as 0.
    EXPECT_EQ(p.value(), 100);
    p.set_value(-5);
    EXPECT_EQ(p.value(), 0);
}

}  // namespace
}  // namespace kyv
