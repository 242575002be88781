// Refusals of the trunk editors heard as a screen reader hears them, with
// the program's real message boxes: each action moves the focus once. Ok of
// the ID editor refused goes to the box's button (one move), and from there,
// as the box closes, to the grid with the ID to mend as its current cell
// (one move, the cell named by what it holds); a value of Trunk Configuration refused on Close or on another
// bank's tab shows one box, and the focus goes from its button to the box
// to mend. The control with the focus is enabled and named.
#include <QApplication>

#include "support/bridge_view.h"
#include "support/real_boxes.h"
#include "support/type_ahead.h"
#include "trunk/trtags.h"
#include "trunk/trunk_fixture.h"
#include "trunk/trunkconfig.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace refusal_focus {
namespace {

class RefusalFocus : public test::TrunkTest {
  protected:
    void SetUp() override {
        TrunkTest::SetUp();
        state().model = ScannerModel::BC796D;
    }
    static void show_active(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(test::wait_active(&w));
    }
    // The focus is on an enabled control with a name.
    static void expect_named_focus() {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isEnabled()) << f->objectName().toStdString();
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(f);
        ASSERT_NE(i, nullptr);
        if (QAccessibleInterface* cell = i->focusChild()) i = cell;
        EXPECT_FALSE(i->text(QAccessible::Name).isEmpty()) << f->objectName().toStdString();
    }
};

TEST_F(RefusalFocus, OkOfTheIdEditorRefusedMovesTheFocusOnceEachWay) {
    state().trunk_type[0] = QStringLiteral("1");
    test::BoxUi box_ui;
    test::RealBoxes boxes;
    boxes.desktop_activates = true;
    TrTags d;
    show_active(d);
    d.grid1->setFocus(Qt::OtherFocusReason);
    d.grid1->set_selection(5, 1, 5, 1);
    test::TypeAhead typist;
    typist.type(QStringLiteral("99999\r"));
    d.Command4->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();

    boxes.answer(QStringLiteral("Bank 1, 1-5: 99999"), Answer::Ok);
    std::vector<test::HeardFocus::Heard> at_box;
    test::HeardFocus heard;
    boxes.while_open = [&](QMessageBox&) {
        at_box = heard.events;
        heard.clear();
    };
    typist.type(QStringLiteral(" "));  // Space on Ok
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(boxes.done());
    EXPECT_TRUE(boxes.faults.isEmpty()) << boxes.faults.join(u'\n').toStdString();
    EXPECT_FALSE(d.unloaded());
    // Ok to the box: one move, to its button.
    ASSERT_EQ(at_box.size(), 1u);
    EXPECT_TRUE(at_box[0].name.contains(QStringLiteral("OK"))) << at_box[0].name.toStdString();
    // The box gone: one move, to the grid, whose current cell is the ID to
    // mend, named by what it holds.
    ASSERT_EQ(heard.events.size(), 1u) << heard.names().join(u'\n').toStdString();
    EXPECT_EQ(heard.events[0].object.data(), d.grid1);
    EXPECT_TRUE(heard.last_is_focus());
    EXPECT_EQ(d.grid1->row(), 5);
    QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(d.grid1)->focusChild();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("99999"));
    expect_named_focus();
}

TEST_F(RefusalFocus, AValueOfTrunkConfigurationRefusedShowsOneBoxAndMovesTheFocusOnce) {
    const struct {
        const char* name;
        // The key that stores the bank shown, pressed on Close, in the block
        // typed into, on the bank tabs.
        std::vector<test::TypedKey> key;
    } ways[] = {
        {"Close", {{Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")}}},
        {"Escape", {{Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")}}},
        {"the next bank's tab", {{Qt::Key_Right, Qt::NoModifier, QString()}}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        reset_state();
        state().model = ScannerModel::BC796D;
        state().trunk_type[0] = QStringLiteral("2");
        test::BoxUi box_ui;
        test::RealBoxes boxes;
        boxes.desktop_activates = true;
        TrunkConfig w;
        show_active(w);
        w.Text4[3]->setFocus(Qt::TabFocusReason);
        test::TypeAhead typist;
        typist.type(QStringLiteral("15"));
        boxes.answer(QStringLiteral("block 3 holds 15"), Answer::Ok);
        if (QLatin1String(way.name) == QLatin1String("Close")) w.Command2->setFocus(Qt::TabFocusReason);
        if (QLatin1String(way.name) == QLatin1String("the next bank's tab"))
            w.tabbed1->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        std::vector<test::HeardFocus::Heard> at_box;
        test::HeardFocus heard;
        boxes.while_open = [&](QMessageBox&) {
            if (at_box.empty()) at_box = heard.events;
            heard.clear();
        };
        typist.type(way.key);
        for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u'\n').toStdString();
        EXPECT_TRUE(boxes.faults.isEmpty()) << boxes.faults.join(u'\n').toStdString();
        EXPECT_FALSE(w.unloaded());
        EXPECT_EQ(w.tabbed1->tab(), 0);
        // The key to the box: one move, to its button (the press of Close
        // itself moved nothing: the focus was on it).
        ASSERT_EQ(at_box.size(), 1u);
        EXPECT_TRUE(at_box[0].name.contains(QStringLiteral("OK"))) << at_box[0].name.toStdString();
        // The box gone: one move, to the block to mend.
        ASSERT_EQ(heard.events.size(), 1u) << heard.names().join(u'\n').toStdString();
        EXPECT_EQ(heard.events[0].object.data(), w.Text4[3]);
        EXPECT_EQ(QApplication::focusWidget(), w.Text4[3]);
        expect_named_focus();
        w.Text4[3]->clear();
        w.Command2->click();
        EXPECT_TRUE(w.unloaded());
    }
}

}  // namespace
}  // namespace refusal_focus
}  // namespace kyv
