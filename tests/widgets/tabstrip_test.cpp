#include "widgets/tabstrip.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <vector>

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

// Rows of a fixed number of tabs share the width evenly: at the width the
// strip asks for, the widest caption of a row shows whole.
TEST(TabStrip, FixedRowsAskForTheirWidestTab) {
    TabStrip t;
    t.set_tabs_per_row(5);
    for (int b = 1; b <= 10; ++b) t.add_tab(QStringLiteral("%1: ").arg(b) + QString(b, u'W'));
    t.resize(t.sizeHint().width(), t.sizeHint().height());
    EXPECT_EQ(t.tab_rows(), 2);
    for (int i = 0; i < t.tab_count(); ++i) EXPECT_EQ(t.shown_caption(i), t.tab_caption(i)) << i;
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

// Pages fill the body below the tab rows whatever the rows become: a font
// given after the pages were added (as a window may), or another width.
TEST(TabStrip, PagesFollowTheRowsAtEveryFontAndWidth) {
    TabStrip t;
    for (const char* c : {"Keyboard", "History", "Src Extender", "Log Setup", "Audio Setup",
                          "Audio Rec.", "Font", "Misc."})
        t.add_tab(QString::fromLatin1(c));
    t.resize(600, 300);
    std::vector<QWidget*> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(new QWidget);
        t.add_page(pages.back());
    }
    const QFont original = t.font();
    for (double points : {8.0, 16.0, 9.0}) {
        QFont f = original;
        f.setPointSizeF(points);
        t.setFont(f);
        for (int width : {600, 250, 900}) {
            SCOPED_TRACE(testing::Message() << points << " pt, " << width << " px");
            t.resize(width, 300);
            const QRect area = t.page_rect();
            EXPECT_GE(area.top(), t.tabs_height());
            EXPECT_TRUE(t.rect().contains(area));
            EXPECT_GE(area.bottom(), 300 - 1 - 4);  // the body's frame below
            for (QWidget* page : pages) {
                EXPECT_EQ(page->mapTo(&t, QPoint(0, 0)), area.topLeft());
                EXPECT_EQ(page->size(), area.size());
            }
        }
    }
}

// A fixed number of tabs to a row: the rows stay as they are at every
// width, also where all tabs would fit in one.
TEST(TabStrip, AFixedNumberOfTabsToARow) {
    const struct {
        int tabs, per_row, rows;
    } cases[] = {{10, 5, 2}, {7, 5, 2}, {5, 5, 1}, {11, 4, 3}};
    for (const auto& c : cases) {
        TabStrip t;
        for (int i = 1; i <= c.tabs; ++i) t.add_tab(QStringLiteral("Bank %1").arg(i));
        t.set_tabs_per_row(c.per_row);
        for (int width : {200, 470, 3000}) {
            SCOPED_TRACE(testing::Message() << c.tabs << " tabs, " << width << " px");
            t.resize(width, 200);
            EXPECT_EQ(t.tab_rows(), c.rows);
            for (int i = 0; i < c.tabs; ++i) {
                const QRect r = t.tab_rect(i);
                EXPECT_EQ(r.top(), t.tab_rect(i / c.per_row * c.per_row).top()) << i;
                EXPECT_EQ(r.top() / std::max(1, r.height()), i / c.per_row) << i;
                EXPECT_TRUE(t.rect().contains(r)) << i;
                for (int j = 0; j < i; ++j) EXPECT_FALSE(r.intersects(t.tab_rect(j))) << i << j;
            }
        }
    }
}

// In a layout the strip asks for the height of the rows its tabs need at the
// width it gets, with its page below them; a window sized by the layout
// shows the whole page under the rows.
TEST(TabStrip, ALayoutGivesTheRowsAndThePageTheirHeight) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* t = new TabStrip;
    for (int i = 1; i <= 10; ++i) t->add_tab(QStringLiteral("Bank tag %1").arg(i));
    auto* page = new QWidget;
    page->setMinimumSize(120, 100);
    t->add_page(page);
    layout->addWidget(t);
    const int wide = t->sizeHint().width();
    EXPECT_LT(t->heightForWidth(wide), t->heightForWidth(wide / 2));
    EXPECT_GT(t->heightForWidth(wide), 100);
    for (int width : {wide + 40, wide / 2}) {
        SCOPED_TRACE(width);
        window.resize(width, 10);
        window.setFixedHeight(layout->totalHeightForWidth(width));
        layout->activate();
        EXPECT_GE(page->height(), 100);
        EXPECT_GE(page->mapTo(t, QPoint(0, 0)).y(), t->tabs_height());
        EXPECT_TRUE(t->rect().contains(QRect(page->mapTo(t, QPoint(0, 0)), page->size())));
    }
}

}  // namespace
}  // namespace kyv
