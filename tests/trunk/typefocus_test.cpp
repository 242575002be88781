// "Trunk Type:" of Trunk Configuration heard as a screen reader hears it:
// a type taken from the list changes the settings shown, and the focus moves
// as the window stands after that change. Tab takes the type and moves the
// focus once, to the next control of the window as the new type shows it
// (the first control of its settings, where it has any), never first to a
// control further on nor to one the type hides; Enter takes it and the
// focus stays in the list; a pick in the drop-down takes it and the focus
// comes back to the list once. Every type to every other, on both
// families (their settings differ).
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "support/bridge_view.h"
#include "support/real_boxes.h"
#include "trunk/trunk_fixture.h"
#include "trunk/trunkconfig.h"

namespace kyv {
namespace type_focus {
namespace {

void key_to(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent e(t, key, mods);
        QApplication::sendEvent(target, &e);
    }
}

// A click on entry `index` of the open drop-down part of `list`.
void click_entry(ListCombo& list, int index) {
    QAbstractItemView* view = list.view();
    const QPoint at = view->visualRect(view->model()->index(index, 0)).center();
    QWidget* vp = view->viewport();
    for (QEvent::Type t : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButton button = t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent e(t, QPointF(at), vp->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    }
}

// The control the window's Tab order reaches after `from` as the window
// stands now: the next one that is shown, enabled and takes the focus by Tab.
QWidget* next_in_tab_order(QWidget* from) {
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() == from->window() && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            return w;
    }
    return nullptr;
}

// What is wrong with the control that has the focus: hidden, disabled or
// nameless.
QString focus_fault() {
    QWidget* f = QApplication::focusWidget();
    if (!f) return QStringLiteral("no focus");
    QString fault;
    if (!f->isVisible()) fault += QStringLiteral(" hidden");
    if (!f->isEnabled()) fault += QStringLiteral(" disabled");
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(f);
    if (!i || i->text(QAccessible::Name).trimmed().isEmpty()) fault += QStringLiteral(" nameless");
    return fault.isEmpty() ? QString() : f->objectName() + fault;
}

enum class Take { Enter, Tab, Click };

class TypeFocus : public test::TrunkTest {
  protected:
    static void open(TrunkConfig& d) {
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(test::wait_active(&d));
        d.Combo1->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

TEST_F(TypeFocus, ATypeTakenMovesTheFocusAsTheWindowStandsAfterIt) {
    const char* const take_names[] = {"Enter", "Tab", "a click"};
    for (const ScannerModel model : {ScannerModel::BC250D, ScannerModel::BC796D}) {
        for (int from = 0; from <= 9; ++from) {
            for (int to = 0; to <= 9; ++to) {
                if (to == from) continue;
                for (const Take take : {Take::Enter, Take::Tab, Take::Click}) {
                    SCOPED_TRACE(QStringLiteral("%1: %2 to %3 by %4")
                                     .arg(model.name())
                                     .arg(from)
                                     .arg(to)
                                     .arg(QLatin1String(take_names[static_cast<int>(take)]))
                                     .toStdString());
                    reset_state();
                    state().crlf = QStringLiteral("\r\n");
                    state().model = model;
                    // No IDs: no type refuses any, so no message takes the focus.
                    state().trunk_type[0] = QString::number(from);
                    TrunkConfig d;
                    open(d);
                    ASSERT_EQ(QApplication::focusWidget(), d.Combo1);
                    test::HeardFocus heard;
                    if (take == Take::Click) {
                        d.Combo1->showPopup();
                        QApplication::processEvents();
                        ASSERT_TRUE(d.Combo1->view()->isVisible());
                        heard.clear();
                        click_entry(*d.Combo1, to);
                        QApplication::processEvents();
                        EXPECT_FALSE(d.Combo1->view()->isVisible());
                        EXPECT_EQ(state().trunk_type[0], QString::number(to));
                        EXPECT_EQ(QApplication::focusWidget(), d.Combo1);
                        // Back to the list once, and nowhere else.
                        const QStringList back = heard.names_in(&d);
                        EXPECT_LE(back.size(), 1) << back.join(u'\n').toStdString();
                        if (!back.isEmpty()) {
                            EXPECT_TRUE(heard.last_is_focus());
                        }
                        EXPECT_EQ(focus_fault(), QString());
                        continue;
                    }
                    const int arrow = to > from ? Qt::Key_Down : Qt::Key_Up;
                    for (int k = 0; k < std::abs(to - from); ++k) key_to(d.Combo1, arrow);
                    heard.clear();
                    if (take == Take::Enter) {
                        key_to(d.Combo1, Qt::Key_Return);
                        EXPECT_EQ(state().trunk_type[0], QString::number(to));
                        EXPECT_EQ(QApplication::focusWidget(), d.Combo1);
                        EXPECT_TRUE(heard.events.empty()) << heard.names().join(u'\n').toStdString();
                        continue;
                    }
                    // Tab: the control that follows the list in the window
                    // as the type taken shows it.
                    key_to(d.Combo1, Qt::Key_Tab);
                    EXPECT_EQ(state().trunk_type[0], QString::number(to));
                    QWidget* focus = QApplication::focusWidget();
                    ASSERT_NE(focus, nullptr);
                    EXPECT_EQ(focus, next_in_tab_order(d.Combo1)) << focus->objectName().toStdString();
                    EXPECT_EQ(focus_fault(), QString());
                    // A type with settings: the first of them.
                    const bool has_frame = to >= 1 && to <= 8;
                    bool in_frame = false;
                    for (QGroupBox* frame : d.Frame3D1)
                        in_frame = in_frame || (frame->isVisible() && frame->isAncestorOf(focus));
                    EXPECT_EQ(in_frame, has_frame) << focus->objectName().toStdString();
                    ASSERT_EQ(heard.events.size(), 1u) << heard.names().join(u'\n').toStdString();
                    EXPECT_TRUE(heard.last_is_focus());
                }
            }
        }
    }
}

}  // namespace
}  // namespace type_focus
}  // namespace kyv
