// The program as the desktop's accessibility bridge sees it. The bridge
// (AT-SPI on this desktop) reads the interfaces that
// QAccessible::queryAccessibleInterface gives, walking down from each
// window, and lists and performs actions through two functions of QtGui:
// every control with a value interface gets Increase and Decrease besides
// its own actions, and performing one of them sets the value. The tests use
// those same functions, so what they see is what a screen reader or a
// driver on the bus gets.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

QT_BEGIN_NAMESPACE
namespace QAccessibleBridgeUtils {
// Exported by QtGui for its platform bridges.
Q_GUI_EXPORT QStringList effectiveActionNames(QAccessibleInterface* iface);
Q_GUI_EXPORT bool performEffectiveAction(QAccessibleInterface* iface, const QString& actionName);
}  // namespace QAccessibleBridgeUtils
// What QtGui exports for its platform plugins to switch its accessibility
// on: Qt sends its accessibility events only while the platform's
// accessibility is active (on the desktop, while a screen reader listens on
// the bus). The test platform has the plain one, off.
class QPlatformAccessibility {
  public:
    Q_GUI_EXPORT void setActive(bool active);
};
class QPlatformIntegration {
  public:
    Q_GUI_EXPORT QPlatformAccessibility* accessibility() const;
};
class QGuiApplicationPrivate {
  public:
    Q_GUI_EXPORT static QPlatformIntegration* platform_integration;
};
QT_END_NAMESPACE

namespace kyv::test {

// The actions the bridge offers for `i`.
inline QStringList bridge_actions(QAccessibleInterface* i) {
    return i ? QAccessibleBridgeUtils::effectiveActionNames(i) : QStringList();
}
inline QStringList bridge_actions(QObject* o) {
    return bridge_actions(QAccessible::queryAccessibleInterface(o));
}

// Performs `action` on `i` as the bridge does; what the bridge answers
// (true: it says the action was done).
inline bool bridge_do(QAccessibleInterface* i, const QString& action) {
    return i && QAccessibleBridgeUtils::performEffectiveAction(i, action);
}
inline bool bridge_do(QObject* o, const QString& action) {
    return bridge_do(QAccessible::queryAccessibleInterface(o), action);
}

// How the bridge names an object in a fault: its role, its name and the
// widget it belongs to.
inline QString bridge_describe(QAccessibleInterface* i) {
    QString widget;
    for (QAccessibleInterface* p = i; p && widget.isEmpty(); p = p->parent())
        if (auto* w = qobject_cast<QWidget*>(p->object()))
            widget = w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className())
                                               : w->objectName();
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::number(i->role(), 16), i->text(QAccessible::Name), widget);
}

// Visits `i` and the objects below it as the bridge walks them: down from
// each window, but not into the items of lists and grids (the bridge marks
// such a control as one that manages its descendants, and walkers on the bus
// leave them to it).
inline void bridge_walk(QAccessibleInterface* i,
                        const std::function<void(QAccessibleInterface*)>& visit, int depth = 0) {
    if (!i || depth > 64) return;
    visit(i);
    if (i->tableInterface()) return;
    switch (i->role()) {
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
            return;
        default:
            break;
    }
    for (int c = 0; c < i->childCount(); ++c) bridge_walk(i->child(c), visit, depth + 1);
}

// The objects of the shown windows that tell the bridge they have the
// keyboard focus, found as the bridge finds objects.
inline void collect_focused(QAccessibleInterface* i, QList<QAccessibleInterface*>& out) {
    bridge_walk(i, [&](QAccessibleInterface* o) {
        if (o->state().focused) out << o;
    });
}

inline QList<QAccessibleInterface*> bridge_focused() {
    QList<QAccessibleInterface*> out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) collect_focused(QAccessible::queryAccessibleInterface(top), out);
    }
    return out;
}

inline QStringList bridge_focused_names() {
    QStringList names;
    for (QAccessibleInterface* i : bridge_focused()) names << bridge_describe(i);
    return names;
}

// What the bridge gets wrong about `window`, one line each: more than one
// object of the shown windows that says it has the focus, and a control
// that only shows something (a progress bar, a meter, static text) that the
// bridge offers to change (a value interface gives it Increase and
// Decrease, which can only do nothing).
inline void collect_readings(QAccessibleInterface* i, QStringList& faults) {
    bridge_walk(i, [&](QAccessibleInterface* o) {
        const QAccessible::Role role = o->role();
        if (role != QAccessible::ProgressBar && role != QAccessible::StaticText &&
            role != QAccessible::Indicator)
            return;
        const QStringList actions = bridge_actions(o);
        if (!o->state().invisible &&
            (actions.contains(QAccessibleActionInterface::increaseAction()) ||
             actions.contains(QAccessibleActionInterface::decreaseAction())))
            faults << bridge_describe(o) + QStringLiteral(" only shows, but offers ") +
                          actions.join(QStringLiteral(", "));
    });
}

// The focus changes as the bridge hears them, in order, while it lives: each
// Focus event that Qt or the program sends, by the object it names (the
// bridge tells the desktop "<object> focused" for each, and the object
// before it "not focused"). Where an event names a part of a control (a
// tab of a tab strip, the text field of a drop-down list) it is the part.
// Beside them, what the program announces without moving the focus (an
// Alert event of a status line, which a screen reader speaks), by the
// object's text.
class HeardFocus {
  public:
    HeardFocus() : was_active_(QAccessible::isActive()) {
        current() = this;
        previous_ = QAccessible::installUpdateHandler(&HeardFocus::heard);
        set_listening(true);
    }
    ~HeardFocus() {
        set_listening(was_active_);
        QAccessible::installUpdateHandler(previous_);
        current() = nullptr;
    }
    HeardFocus(const HeardFocus&) = delete;
    HeardFocus& operator=(const HeardFocus&) = delete;

    struct Heard {
        QString name;              // as bridge_describe names it
        QPointer<QObject> object;  // the widget the event is about
    };
    std::vector<Heard> events;
    std::vector<QString> announced;

    QStringList names() const {
        QStringList out;
        for (const Heard& h : events) out << h.name;
        return out;
    }
    void clear() {
        events.clear();
        announced.clear();
    }
    // The changes heard of controls of `window` (those of a message box
    // that has gone since are left out).
    QStringList names_in(const QWidget* window) const {
        QStringList out;
        for (const Heard& h : events) {
            const auto* w = qobject_cast<const QWidget*>(h.object.data());
            if (w && w->window() == window) out << h.name;
        }
        return out;
    }
    // Whether the last focus change heard names the control that has the
    // focus now.
    bool last_is_focus() const {
        return !events.empty() && events.back().object &&
               events.back().object.data() == QApplication::focusWidget();
    }

  private:
    // As while a screen reader listens: Qt sends its events.
    static void set_listening(bool on) {
        if (QPlatformIntegration* platform = QGuiApplicationPrivate::platform_integration)
            if (QPlatformAccessibility* a = platform->accessibility()) a->setActive(on);
    }
    static HeardFocus*& current() {
        static HeardFocus* c = nullptr;
        return c;
    }
    static void heard(QAccessibleEvent* e) {
        HeardFocus* self = current();
        if (!self) return;
        QAccessibleInterface* i = e->accessibleInterface();
        if (e->type() == QAccessible::Alert) {
            self->announced.push_back(i ? i->text(QAccessible::Name) : QStringLiteral("?"));
            return;
        }
        if (e->type() != QAccessible::Focus) return;
        self->events.push_back({i ? bridge_describe(i) : QStringLiteral("?"), e->object()});
    }
    QAccessible::UpdateHandler previous_ = nullptr;
    bool was_active_;
};

inline QStringList bridge_faults(QWidget& window) {
    QStringList faults;
    const QStringList focused = bridge_focused_names();
    if (focused.size() > 1)
        faults << QStringLiteral("the bridge hears of %1 focused objects: %2")
                      .arg(focused.size())
                      .arg(focused.join(QStringLiteral(", ")));
    collect_readings(QAccessible::queryAccessibleInterface(&window), faults);
    return faults;
}

}  // namespace kyv::test
