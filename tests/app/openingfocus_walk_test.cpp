// Every window of the program opened as the user opens it, on each scanner
// model, heard as a screen reader hears it: as a window opens the focus
// moves into it once, and that one move is heard on a control of the
// window that shows, is enabled and has a name (the control with the focus,
// or the part of it that has it: a grid's cell, a list's text field).
// Nothing of the window is heard before it: no control it passes on the way
// to the one it opens with. The windows are found by running every command
// of the menus and pressing the buttons that open windows, as the other
// walks do.
#include <gtest/gtest.h>

#include "support/window_walk.h"

namespace kyv {
namespace {

class OpeningFocusWalk : public test::WindowWalk {};

// What is wrong with the focus changes `heard` of `window` as it opened.
QStringList opening_heard_faults(QWidget& window, test::HeardFocus& heard) {
    QApplication::setActiveWindow(&window);
    test::wait_active(&window);
    QCoreApplication::processEvents();
    QStringList faults;
    std::vector<test::HeardFocus::Heard> mine;
    for (const auto& h : heard.events) {
        const auto* w = qobject_cast<const QWidget*>(h.object.data());
        if (w && w->window() == &window) mine.push_back(h);
    }
    heard.clear();
    // The walk itself puts the focus into the main window's grid.
    if (qobject_cast<MemTab*>(&window)) return faults;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != &window) return faults;  // opening_focus_faults names it
    QStringList names;
    for (const auto& h : mine) names << h.name;
    if (mine.size() != 1) {
        faults << QStringLiteral("the focus was heard %1 times as it opened: %2")
                      .arg(mine.size())
                      .arg(names.join(QStringLiteral("; ")));
        return faults;
    }
    const auto* w = qobject_cast<const QWidget*>(mine.front().object.data());
    if (w != focus && !(w && w->isAncestorOf(focus)) && !(w && focus->isAncestorOf(w)))
        faults << QStringLiteral("heard on %1 while the focus is on %2")
                      .arg(names.front(), focus->objectName());
    if (!focus->isVisible() || !focus->isEnabled())
        faults << QStringLiteral("the focus is on %1, which is hidden or disabled")
                      .arg(focus->objectName());
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(focus);
    if (!i || i->text(QAccessible::Name).trimmed().isEmpty())
        faults << QStringLiteral("the focus is on %1, which has no name").arg(focus->objectName());
    return faults;
}

TEST_P(OpeningFocusWalk, EachWindowOpensWithOneFocusMoveOnAControlTheUserWorks) {
    test::HeardFocus heard;
    opened_rule_ = [&heard](QWidget& w) { return opening_heard_faults(w, heard); };
    walk_every_window();
}

INSTANTIATE_TEST_SUITE_P(Models, OpeningFocusWalk, ::testing::ValuesIn(test::kModelsAtPlatformFont),
                         test::walk_case_name);

}  // namespace
}  // namespace kyv
