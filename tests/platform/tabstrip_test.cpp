#include "platform/tabstrip.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>

#include "support/qt_printers.h"

namespace kyv {
namespace {

void click(TabStrip& t, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), t.mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&t, &press);
}

TEST(TabStrip, RunsItsClickWhenTheTabChanges) {
    TabStrip t;
    t.resize(300, 100);
    int clicks = 0;
    t.on_click = [&] { ++clicks; };
    t.add_tab(QStringLiteral("one"));
    t.add_tab(QStringLiteral("two"));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(t.tab(), 0);
    t.set_tab(1);
    EXPECT_EQ(clicks, 1);
    t.set_tab(1);  // the current tab again changes nothing
    t.set_tab(5);  // no such tab
    EXPECT_EQ(clicks, 1);
    click(t, t.tab_rect(0).center());  // as the user does
    EXPECT_EQ(t.tab(), 0);
    EXPECT_EQ(clicks, 2);
    click(t, t.tab_rect(0).center());
    EXPECT_EQ(clicks, 2);
    t.set_tab_caption(1, QStringLiteral("2: x"));
    EXPECT_EQ(t.tab_caption(1), QStringLiteral("2: x"));
}

// The main window's eleven bank tabs, long tags included, at every width:
// each tab has a place of its own inside the strip, a click on it chooses
// it, and its caption shows whole or shortened from the right.
TEST(TabStrip, EveryTabStaysReachableAtEveryWidth) {
    TabStrip t;
    for (int b = 1; b <= 10; ++b)
        t.add_tab(QStringLiteral("%1: Bank tag number %1").arg(b).left(b == 3 ? 5 : 40));
    t.add_tab(QStringLiteral("Dummy"));
    t.set_tabs_area_height(53);
    for (int width : {30, 90, 200, 400, 640, 800, 1000, 1300, 1600, 2400}) {
        SCOPED_TRACE(width);
        t.resize(width, 300);
        EXPECT_LE(t.tabs_height(), 53);
        EXPECT_EQ(t.tab_rows(), t.sizeHint().width() <= width ? 1 : 2);
        for (int i = 0; i < t.tab_count(); ++i) {
            SCOPED_TRACE(i);
            const QRect r = t.tab_rect(i);
            ASSERT_FALSE(r.isEmpty());
            EXPECT_TRUE(t.rect().contains(r));
            EXPECT_LE(r.bottom(), t.tabs_height() - 1);
            for (int j = 0; j < i; ++j) EXPECT_FALSE(r.intersects(t.tab_rect(j))) << j;
            click(t, r.center());
            EXPECT_EQ(t.tab(), i);
            const QString shown = t.shown_caption(i);
            const QString caption = t.tab_caption(i);
            ASSERT_FALSE(shown.isEmpty());
            if (shown != caption) {
                const QString kept = shown.endsWith(QChar(0x2026)) ? shown.chopped(1) : shown;
                EXPECT_TRUE(caption.startsWith(kept)) << shown.toStdString();
            }
        }
    }
    // Wide enough: one row, every caption whole.
    t.resize(t.sizeHint().width(), 300);
    EXPECT_EQ(t.tab_rows(), 1);
    for (int i = 0; i < t.tab_count(); ++i) EXPECT_EQ(t.shown_caption(i), t.tab_caption(i));
}

// A strip sized to one row of tabs (as a layout holds it) keeps to one row
// and shortens the captions instead.
TEST(TabStrip, AStripOneRowHighShortensItsCaptions) {
    TabStrip t;
    for (int b = 1; b <= 10; ++b) t.add_tab(QStringLiteral("Bank %1").arg(b));
    t.resize(4000, 300);
    const int row = t.tabs_height();
    t.setFixedHeight(row);
    for (int width : {60, 300, 2000}) {
        SCOPED_TRACE(width);
        t.resize(width, row);
        EXPECT_EQ(t.tab_rows(), 1);
        EXPECT_EQ(t.tabs_height(), row);
        for (int i = 0; i < t.tab_count(); ++i) {
            ASSERT_FALSE(t.tab_rect(i).isEmpty());
            EXPECT_TRUE(t.rect().contains(t.tab_rect(i)));
            click(t, t.tab_rect(i).center());
            EXPECT_EQ(t.tab(), i);
        }
    }
    EXPECT_EQ(t.shown_caption(9), QStringLiteral("Bank 10"));
    t.resize(300, row);
    EXPECT_NE(t.shown_caption(9), QStringLiteral("Bank 10"));
}

TEST(TabStrip, ArrowKeysChooseTheNeighbour) {
    TabStrip t;
    for (const char* c : {"a", "b", "c"}) t.add_tab(QString::fromLatin1(c));
    auto key = [&](int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(&t, &e);
    };
    key(Qt::Key_Right);
    EXPECT_EQ(t.tab(), 1);
    key(Qt::Key_End);
    EXPECT_EQ(t.tab(), 2);
    key(Qt::Key_Right);
    EXPECT_EQ(t.tab(), 2);
    key(Qt::Key_Home);
    key(Qt::Key_Left);
    EXPECT_EQ(t.tab(), 0);
}

}  // namespace
}  // namespace kyv
