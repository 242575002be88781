// "Apply" pressed with Space in the memory manager, Easy Fill and the ID copy
// window, shown and active, with the program's real dialogs: Apply goes off
// and the focus moves off it in one move, the only one the desktop's bridge
// hears (never the disabled button, nor a button whose press would write
// again), to the control where the next change starts.
#include <QApplication>
#include <QComboBox>
#include <functional>
#include <memory>

#include "support/bridge_view.h"
#include "support/real_boxes.h"
#include "tools/easy2.h"
#include "tools/editmenu.h"
#include "tools/tools_fixture.h"
#include "trunk/editrunk.h"

namespace kyv {
namespace {

struct ApplyWindow {
    const char* name;
    // The window with a change chosen, and its Apply button.
    std::function<std::unique_ptr<QDialog>()> open;
    std::function<QPushButton*(QDialog&)> apply;
    // The control the focus goes to, by its name.
    const char* next;
};

class ApplyFocus : public test::ToolsTest {
  protected:
    static std::vector<ApplyWindow> windows() {
        return {
            {"editmenu",
             [] {
                 auto d = std::make_unique<EditMenu>();
                 d->Combo1[1]->set_list_index(1);
                 return d;
             },
             [](QDialog& d) { return static_cast<EditMenu&>(d).Command1; }, "Combo1_0"},
            {"easy2",
             [] {
                 auto d = std::make_unique<Easy2>(1, 1);
                 d->ef[2]->setChecked(true);
                 d->Text3->setText(QStringLiteral("EF"));
                 return d;
             },
             [](QDialog& d) { return static_cast<Easy2&>(d).Command5; }, "Text1"},
            {"editrunk",
             [] {
                 auto d = std::make_unique<EditTrunk>(0);
                 d->Combo1[1]->set_list_index(1);
                 return d;
             },
             [](QDialog& d) { return static_cast<EditTrunk&>(d).Command1; }, "Combo1_0"},
        };
    }
};

TEST_F(ApplyFocus, TheFocusMovesOnceOffApplyAndASecondSpaceWritesNothing) {
    fill_channels();
    for (int slot = 1; slot <= 10; ++slot)
        state().trunk_id_table[0][slot][0] = QString::number(100 + slot);
    for (const ApplyWindow& a : windows()) {
        SCOPED_TRACE(a.name);
        test::BoxUi ui;
        test::RealBoxes boxes;
        std::unique_ptr<QDialog> d = a.open();
        d->show();
        QApplication::setActiveWindow(d.get());
        ASSERT_TRUE(test::wait_active(d.get()));
        QPushButton* apply = a.apply(*d);
        ASSERT_TRUE(apply->isEnabled());
        apply->setFocus(Qt::TabFocusReason);
        const auto memdata = state().memdata;
        const auto trunk_ids = state().trunk_id_table;

        test::HeardFocus heard;
        test::keyboard(Qt::Key_Space, QStringLiteral(" "));
        QApplication::processEvents();
        EXPECT_FALSE(apply->isEnabled());
        EXPECT_TRUE(state().memdata != memdata || state().trunk_id_table != trunk_ids);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(a.next));
        EXPECT_EQ(heard.events.size(), 1u) << heard.names().join(u'\n').toStdString();
        EXPECT_TRUE(heard.last_is_focus()) << heard.names().join(u'\n').toStdString();

        // The second press of a double press changes nothing.
        const auto applied = state().memdata;
        const auto applied_ids = state().trunk_id_table;
        test::keyboard(Qt::Key_Space, QStringLiteral(" "));
        QApplication::processEvents();
        if (auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget())) list->hidePopup();
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(state().memdata == applied);
        EXPECT_TRUE(state().trunk_id_table == applied_ids);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
        d->close();
    }
}

}  // namespace
}  // namespace kyv
