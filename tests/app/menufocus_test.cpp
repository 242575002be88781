// The ID List opened from the keyboard (Alt+T, then I) over the main grid,
// heard as a screen reader hears it, with the program's real windows and
// boxes: after the menu's item the focus moves once, to what the window
// opens with (its message naming the IDs its bank cannot take, or its grid),
// never back to the main grid on the way; and once the window has closed,
// once to the main grid.
#include <QApplication>
#include <QMenu>

#include "app/mainwindow_fixture.h"
#include "support/bridge_view.h"
#include "support/real_boxes.h"
#include "support/type_ahead.h"
#include "trunk/trtags.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace menu_focus {
namespace {

class MenuFocus : public test::MainWindowTest {
  protected:
    void open_id_list(bool refused);
};

void MenuFocus::open_id_list(bool refused) {
    {
        ASSERT_NE(start(), nullptr);
        state().trunk_type[0] = QStringLiteral("1");
        if (refused) state().trunk_id_table[0][5] = {"99999", "FROM FILE", "0", "0", ""};
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(test::wait_active(window.get()));
        window->memtabel->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();

        test::BoxUi box_ui;
        test::RealBoxes boxes;
        boxes.desktop_activates = true;
        if (refused) boxes.answer(QStringLiteral("Bank 1, 1-5: 99999"), Answer::Ok);
        test::HeardFocus heard;
        // What was heard from the pick of the item to the window, and from
        // there to its close.
        QStringList to_window, in_window;
        bool item_heard = false;
        test::WhenModal idlist(QStringLiteral("trtags"), [&](QWidget& w) {
            for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
            for (const auto& h : heard.events) {
                const auto* widget = qobject_cast<QWidget*>(h.object.data());
                if (qobject_cast<const QMenu*>(widget)) {
                    item_heard = true;
                    to_window.clear();
                    continue;
                }
                to_window << h.name;
            }
            EXPECT_EQ(QApplication::focusWidget(), static_cast<TrTags&>(w).grid1);
            heard.clear();
            static_cast<TrTags&>(w).Command11->click();
        });
        test::TypeAhead typist;
        typist.type({{Qt::Key_T, Qt::AltModifier, QStringLiteral("t")},
                     {Qt::Key_I, Qt::NoModifier, QStringLiteral("i")}});
        for (int i = 0; i < 40 && !idlist.done(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(idlist.done());
        for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
        in_window = heard.names();
        EXPECT_TRUE(idlist.faults.isEmpty()) << idlist.faults.join(u'\n').toStdString();
        EXPECT_TRUE(boxes.done());
        EXPECT_TRUE(boxes.faults.isEmpty()) << boxes.faults.join(u'\n').toStdString();
        EXPECT_TRUE(item_heard);
        // From the item: the box's button, then the window's grid; or the
        // window's grid alone. Never the main grid.
        ASSERT_EQ(to_window.size(), refused ? 2 : 1) << to_window.join(u'\n').toStdString();
        if (refused) {
            EXPECT_TRUE(to_window[0].contains(QStringLiteral("OK"))) << to_window[0].toStdString();
        }
        EXPECT_TRUE(to_window.back().contains(QStringLiteral("(grid1)"))) << to_window.back().toStdString();
        // The window closed: once to the main grid.
        ASSERT_EQ(in_window.size(), 1) << in_window.join(u'\n').toStdString();
        EXPECT_TRUE(in_window[0].contains(QStringLiteral("(memtabel)"))) << in_window[0].toStdString();
        EXPECT_EQ(QApplication::focusWidget(), window->memtabel);
    }
}

TEST_F(MenuFocus, TheIdListOpensWithOneMoveOfTheFocus) {
    open_id_list(false);
}

TEST_F(MenuFocus, TheIdListOpensOnItsMessageWithOneMoveOfTheFocus) {
    open_id_list(true);
}

}  // namespace
}  // namespace menu_focus
}  // namespace kyv
