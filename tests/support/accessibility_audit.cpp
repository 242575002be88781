#include "support/accessibility_audit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>
#include <map>
#include <set>

#include "widgets/keyboardroute.h"
#include "widgets/labelnames.h"

namespace kyv {

namespace {

bool is_interactive(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Button:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::ButtonDropGrid:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::ScrollBar:
        case QAccessible::Dial:
        case QAccessible::Table:
        case QAccessible::List:
        case QAccessible::Tree:
        case QAccessible::PageTabList:
        case QAccessible::HotkeyField:
            return true;
        default:
            return false;
    }
}

QString name_of(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    return text.isEmpty() ? cls : cls + QStringLiteral(" \"") + text + u'"';
}

QString path_of(const QWidget* w, const QWidget* window) {
    QString path = name_of(w);
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (!p->objectName().isEmpty()) path = p->objectName() + u'/' + path;
    return name_of(window) + u'/' + path;
}

// The keys or the menu command that do what `o` does (widgets/keyboardroute.h).
bool has_route(const QObject* o) {
    if (!o) return false;
    if (!keyboard_route_keys(o).isEmpty()) return true;
    const QAction* a = keyboard_route_action(o);
    if (!a) return false;
    if (!a->shortcut().isEmpty()) return true;
    for (const QObject* m : a->associatedObjects())
        if (qobject_cast<const QMenu*>(m)) return true;
    return false;
}

// A radio button of an exclusive group that Tab enters at another of its
// buttons.
bool in_tab_group(const QWidget* w) {
    const auto* r = qobject_cast<const QRadioButton*>(w);
    if (!r || !r->autoExclusive() || !r->parentWidget()) return false;
    for (const QRadioButton* other :
         r->parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != r && other->autoExclusive() && other->isEnabled() &&
            (other->focusPolicy() & Qt::TabFocus))
            return true;
    }
    return false;
}

// A keyboard shortcut or a menu command does what the control does.
bool reached_otherwise(const QWidget* w) {
    if (has_route(w) || in_tab_group(w)) return true;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (!b->shortcut().isEmpty()) return true;
        if (const auto* t = qobject_cast<const QToolButton*>(w); t && has_route(t->defaultAction()))
            return true;
    }
    return false;
}

bool bare_own_control(const QWidget* w, const QAccessibleInterface* i) {
    if (i->role() != QAccessible::Client && i->role() != QAccessible::NoRole) return false;
    if (!QLatin1String(w->metaObject()->className()).startsWith(QLatin1String("kyv::")))
        return false;
    // A container of other controls is no control itself.
    for (const QObject* o : w->children())
        if (o->isWidgetType()) return false;
    return true;
}

bool has_controls(const QWidget* w) {
    for (const QObject* o : w->children())
        if (o->isWidgetType() && !static_cast<const QWidget*>(o)->isWindow()) return true;
    return false;
}

// The controls assistive technology meets walking down from `i`, the way
// a screen reader or a driver on the accessibility bus finds them. The
// items of lists, grids and drop-down lists are no controls of their own
// and are not walked.
void collect_reachable(QAccessibleInterface* i, std::set<const QObject*>& seen, int depth = 0) {
    if (!i || depth > 64) return;
    if (const QObject* o = i->object(); o && !seen.insert(o).second) return;
    switch (i->role()) {
        case QAccessible::Table:
        case QAccessible::List:
        case QAccessible::Tree:
        case QAccessible::ComboBox:
            return;
        default:
            break;
    }
    for (int c = 0; c < i->childCount(); ++c) collect_reachable(i->child(c), seen, depth + 1);
}

// Controls whose value is what the user picks or types: their name must say
// what they hold, not repeat it. (Qt's lists give their name as their value.)
bool named_by_value(QAccessible::Role role) {
    return role == QAccessible::ComboBox || role == QAccessible::EditableText ||
           role == QAccessible::SpinBox;
}

bool is_list(QAccessible::Role role) {
    return role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree;
}

// The nearest widget an interface stands for or lies in.
const QWidget* widget_of(QAccessibleInterface* i) {
    for (int depth = 0; i && depth < 64; ++depth, i = i->parent()) {
        if (const auto* w = qobject_cast<const QWidget*>(i->object())) return w;
    }
    return nullptr;
}

QString place_of(QAccessibleInterface* i) {
    const QWidget* w = widget_of(i);
    QString where = w ? path_of(w, w->window()) : QStringLiteral("?");
    if (!i->object()) where += QStringLiteral(" item \"%1\"").arg(i->text(QAccessible::Name));
    return where;
}

// A list that is out of sight, with all its items: assistive technology
// must not count them among what shows (a screen reader's review would read
// them out). Lists in sight tell of their items themselves.
void check_hidden_lists(QAccessibleInterface* i, QStringList& faults, int depth = 0) {
    if (!i || depth > 64) return;
    if (is_list(i->role())) {
        const auto* w = qobject_cast<const QWidget*>(i->object());
        const bool hidden = w ? !w->isVisible() : i->state().invisible;
        if (!hidden) return;
        if (!i->state().invisible)
            faults << place_of(i) + QStringLiteral(" is hidden but tells it shows");
        int showing = 0;
        QString first;
        for (int c = 0; c < i->childCount(); ++c) {
            QAccessibleInterface* item = i->child(c);
            // (Qt's stand-in for a grid's corner is a bare pane, no item.)
            if (!item || item->role() == QAccessible::Pane || item->state().invisible) continue;
            if (showing++ == 0) first = item->text(QAccessible::Name);
        }
        if (showing > 0)
            faults << place_of(i) + QStringLiteral(
                                        " is hidden but %1 of its %2 items tell they show (\"%3\")")
                                        .arg(showing)
                                        .arg(i->childCount())
                                        .arg(first);
        return;
    }
    for (int c = 0; c < i->childCount(); ++c) check_hidden_lists(i->child(c), faults, depth + 1);
}

// The objects under `i` that tell assistive technology they have the
// keyboard focus while they do not: a widget has it when Qt says so (a focus
// proxy shares it), an item of a list or grid when it is the current item of
// a list that has it.
// Every object that says it has the focus goes to `claims` (the items of a
// list or grid aside: the list manages them, and its current item speaks
// with it).
void check_focus_claims(QAccessibleInterface* i, const QString& holder, QStringList& faults,
                        QStringList& claims, int depth = 0) {
    if (!i || depth > 64) return;
    const auto* w = qobject_cast<const QWidget*>(i->object());
    const QWidget* owner = widget_of(i);
    if (i->state().focused) {
        claims << place_of(i);
        if (!(owner && owner->hasFocus()))
            faults << place_of(i) +
                          QStringLiteral(" tells it has the focus, which %1 has").arg(holder);
    }
    if (is_list(i->role())) {
        // Only the current item of a list speaks of the focus.
        const auto* view = qobject_cast<const QAbstractItemView*>(w);
        QAccessibleTableInterface* table = i->tableInterface();
        if (!view || !table || !view->currentIndex().isValid()) return;
        const QModelIndex current = view->currentIndex();
        QAccessibleInterface* item = table->cellAt(current.row(), current.column());
        if (item && item->state().focused && !view->hasFocus())
            faults << place_of(item) +
                          QStringLiteral(" tells it has the focus, which %1 has").arg(holder);
        return;
    }
    for (int c = 0; c < i->childCount(); ++c)
        check_focus_claims(i->child(c), holder, faults, claims, depth + 1);
}

}  // namespace

QStringList accessibility_faults(const QWidget& window) {
    QStringList faults;
    QAccessibleInterface* top =
        QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&window));
    if (top && top->text(QAccessible::Name).trimmed().isEmpty())
        faults << name_of(&window) + QStringLiteral(" has no accessible name");
    std::set<const QObject*> reachable;
    collect_reachable(top, reachable);
    // Names of the controls that a user tells apart by them.
    std::map<QString, QStringList> named;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || !w->isVisible()) continue;
        if (inside_compound(w, &window)) continue;
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
        if (!i) continue;
        const QString where = path_of(w, &window);
        if (!reachable.count(w) && (is_interactive(i->role()) ||
                                    i->role() == QAccessible::StaticText || has_controls(w))) {
            faults << where + QStringLiteral(" cannot be reached from its window");
            continue;
        }
        if (bare_own_control(w, i)) {
            faults << where + QStringLiteral(" speaks no role");
            continue;
        }
        const QString name = i->text(QAccessible::Name).trimmed();
        if (i->role() == QAccessible::ProgressBar && name.isEmpty())
            faults << where + QStringLiteral(" has no accessible name");
        if (!is_interactive(i->role())) continue;
        if (!is_list(i->role())) {
            // The parts assistive technology meets below a control (a
            // drop-down list's list and text field, a tab strip's body; not
            // the items it manages, a strip's tabs): each named, and told
            // apart from every other control by its name.
            for (int c = 0; c < i->childCount(); ++c) {
                QAccessibleInterface* part = i->child(c);
                if (!part || part->role() == QAccessible::PageTab) continue;
                const QString called = part->text(QAccessible::Name).trimmed();
                if (!called.isEmpty()) {
                    named[called] << where + QStringLiteral(" part %1").arg(c);
                } else if (part->role() == QAccessible::EditableText) {
                    faults << where + QStringLiteral(" has a text field without a name");
                } else {
                    faults << where + QStringLiteral(" has a part without a name (%1)").arg(c);
                }
            }
        }
        if (name.isEmpty()) {
            faults << where + QStringLiteral(" has no accessible name");
        } else {
            named[name] << where;
            if (named_by_value(i->role()) && name == i->text(QAccessible::Value).trimmed())
                faults << where + QStringLiteral(" is named by its value \"%1\"").arg(name);
        }
        if (i->role() == QAccessible::PageTabList) {
            for (int t = 0; t < i->childCount(); ++t) {
                QAccessibleInterface* tab = i->child(t);
                if (tab->role() == QAccessible::PageTab &&
                    tab->text(QAccessible::Name).trimmed().isEmpty())
                    faults << where + QStringLiteral(" has a tab without a name (%1)").arg(t);
            }
        }
        if (w->isEnabled() && !(w->focusPolicy() & Qt::TabFocus) && !reached_otherwise(w))
            faults << where + QStringLiteral(" cannot take the focus by Tab");
    }
    for (const auto& [name, controls] : named) {
        if (controls.size() > 1)
            faults << controls.join(QStringLiteral(", ")) +
                          QStringLiteral(" share the name \"%1\"").arg(name);
    }
    check_hidden_lists(top, faults);
    return faults;
}

QStringList focus_faults() {
    QStringList faults;
    const QWidget* focus = QApplication::focusWidget();
    const QString holder = focus ? path_of(focus, focus->window()) : QStringLiteral("nothing");
    QStringList claims;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        check_focus_claims(QAccessible::queryAccessibleInterface(top), holder, faults, claims);
    }
    if (claims.size() > 1)
        faults << claims.join(QStringLiteral(", ")) +
                      QStringLiteral(" each tell they have the focus, which %1 has").arg(holder);
    return faults;
}

}  // namespace kyv
