// The window walk for keyboard users: in every window and page on every
// model, starting from the first control, the Tab key visits every shown,
// enabled control that takes the focus by Tab and comes back to the start;
// Shift+Tab visits them in the opposite order. Where a control keeps Tab for
// itself (the memory grid and the trunk ID grid move between their columns
// with it) Ctrl+Tab and Ctrl+Shift+Tab leave it, as in Qt's text editors.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <map>
#include <set>

#include "support/window_walk.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

// The grids that give Tab a meaning of their own (moving between columns),
// by window and grid: every other grid lets Tab go, as any control of a form.
bool grid_keeps_tab(const FlexGrid& grid) {
    const QString window = grid.window()->objectName(), name = grid.objectName();
    return (window == QLatin1String("memtab") && name == QLatin1String("memtabel")) ||
           (window == QLatin1String("trtags") && name == QLatin1String("grid1"));
}

// Whether `w` keeps the plain Tab key for itself. The walk presses plain Tab
// in every other control: a grid that keeps it wrongly is found stuck.
bool keeps_tab(const QWidget* w) {
    if (const auto* grid = qobject_cast<const FlexGrid*>(w)) return grid_keeps_tab(*grid);
    if (const auto* edit = qobject_cast<const QTextEdit*>(w))
        return !edit->tabChangesFocus() && !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(w))
        return !edit->tabChangesFocus() && !edit->isReadOnly();
    return false;
}

QString describe(const QWidget* w) {
    if (!w) return QStringLiteral("nothing");
    const QString name = w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName();
    return name + u' ' + QLatin1String(w->metaObject()->className());
}

// The exclusive group of option buttons `w` belongs to (nullptr: none). Tab
// stops at one button of such a group, the one that had the focus last, and
// the arrow keys move within it.
const QObject* exclusive_group(const QWidget* w) {
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b || !b->isCheckable()) return nullptr;
    if (const QButtonGroup* g = b->group()) return g->exclusive() ? g : nullptr;
    return b->autoExclusive() ? b->parentWidget() : nullptr;
}

// The controls of `window` the Tab key must reach, shown, enabled and taking
// the focus by Tab, and not handing it on to another (a spin box to its text
// field): each of them, a group of option buttons as one.
std::vector<std::vector<QWidget*>> tab_controls(QWidget& window) {
    std::vector<std::vector<QWidget*>> out;
    std::map<const QObject*, std::size_t> groups;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || !w->isVisible() || !w->isEnabled()) continue;
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
        const QObject* group = exclusive_group(w);
        if (!group) {
            out.push_back({w});
        } else if (const auto it = groups.find(group); it != groups.end()) {
            out[it->second].push_back(w);
        } else {
            groups[group] = out.size();
            out.push_back({w});
        }
    }
    return out;
}

// The control with the focus after one press of the focus key at `from`,
// forwards or backwards, as the keyboard delivers it (to the focus widget,
// then to its parents while they leave it).
QWidget* press_focus_key(QWidget* from, bool forward) {
    Qt::KeyboardModifiers mods = forward ? Qt::NoModifier : Qt::ShiftModifier;
    if (keeps_tab(from)) mods |= Qt::ControlModifier;
    const int key = forward ? Qt::Key_Tab : Qt::Key_Backtab;
    QKeyEvent down(QEvent::KeyPress, key, mods, QStringLiteral("\t"));
    QApplication::sendEvent(from, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, QStringLiteral("\t"));
    QApplication::sendEvent(from, &up);
    return QApplication::focusWidget();
}

// Walks `window` from `start` with the focus key until it comes back to
// `start`; the controls met, in order, `start` first. A walk that stalls
// (unless `start` is the `lone` control), leaves the window or goes round
// without meeting `start` again is a fault.
std::vector<QWidget*> focus_round(QWidget& window, QWidget* start, bool forward, std::size_t most,
                                  bool lone, QStringList& faults) {
    const QString dir = forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab");
    std::vector<QWidget*> met{start};
    QWidget* at = start;
    for (std::size_t i = 0; i <= most; ++i) {
        QWidget* next = press_focus_key(at, forward);
        if (next == at && !(at == start && lone)) {
            faults << QStringLiteral("%1 stays in %2").arg(dir, describe(at));
            return met;
        }
        if (next == start) return met;
        if (!next || next->window() != &window) {
            faults
                << QStringLiteral("%1 from %2 goes to %3").arg(dir, describe(at), describe(next));
            return met;
        }
        met.push_back(next);
        at = next;
    }
    faults << QStringLiteral("%1 from %2 never comes back to it").arg(dir, describe(start));
    return met;
}

// The keyboard walk of one view of a window. A view with the same controls
// as one walked before (the panel at another display font, a window opened
// again) is not walked again.
class KeyboardRule {
  public:
    QStringList operator()(QWidget& window) {
        QStringList faults;
        const std::vector<std::vector<QWidget*>> controls = tab_controls(window);
        if (controls.empty()) return faults;
        QString key = window.objectName();
        for (const auto& c : controls) key += u' ' + describe(c.front());
        if (!seen_.insert(key).second) return faults;

        QApplication::setActiveWindow(&window);
        const auto is_control = [&controls](const QWidget* w) {
            return std::any_of(controls.begin(), controls.end(), [w](const auto& c) {
                return std::find(c.begin(), c.end(), w) != c.end();
            });
        };
        QWidget* start = controls.front().front();
        for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && is_control(w)) {
                start = w;
                break;
            }
        }
        start->setFocus(Qt::TabFocusReason);
        if (QApplication::focusWidget() != start) {
            faults << QStringLiteral("%1 does not take the focus").arg(describe(start));
            return faults;
        }
        std::size_t widgets = 0;
        for (const auto& c : controls) widgets += c.size();
        const std::size_t most = 2 * widgets + 2;
        const bool lone = widgets == 1;
        const std::vector<QWidget*> ahead = focus_round(window, start, true, most, lone, faults);
        for (const auto& c : controls) {
            const bool reached = std::any_of(c.begin(), c.end(), [&ahead](QWidget* w) {
                return std::find(ahead.begin(), ahead.end(), w) != ahead.end();
            });
            if (!reached)
                faults << QStringLiteral("Tab does not reach %1").arg(describe(c.front()));
        }
        start->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> back = focus_round(window, start, false, most, lone, faults);
        // Backwards the same controls come in the opposite order.
        std::reverse(back.begin() + 1, back.end());
        if (back != ahead) {
            QStringList a, b;
            for (QWidget* w : ahead) a << describe(w);
            for (QWidget* w : back) b << describe(w);
            faults << QStringLiteral("Shift+Tab goes another way: Tab %1; Shift+Tab reversed %2")
                          .arg(a.join(QStringLiteral(", ")), b.join(QStringLiteral(", ")));
        }
        for (QString& f : faults) f = QStringLiteral("keyboard: ") + f;
        return faults;
    }

  private:
    std::set<QString> seen_;
};

class KeyboardWalk : public test::WindowWalk {};

TEST_P(KeyboardWalk, TabVisitsEveryControlOfEveryWindowAndComesBack) {
    auto rule = std::make_shared<KeyboardRule>();
    rule_ = [rule](QWidget& w) { return (*rule)(w); };
    walk_every_window();
}

// Which control takes Tab does not depend on the font: the five models at
// the platform's font.
INSTANTIATE_TEST_SUITE_P(Models, KeyboardWalk,
                         ::testing::ValuesIn(test::kModelsAtPlatformFont), test::walk_case_name);

}  // namespace
}  // namespace kyv
