/*
 * Stores a control's keyboard route as two dynamic Qt properties on the control itself, so the
 * setters and getters need nothing else. A property never set reads back as nullptr or an empty
 * string.
 */
#include "widgets/keyboardroute.h"

#include <QAction>
#include <QObject>
#include <QVariant>

namespace kyv {

namespace {
constexpr const char* kRouteAction = "kyv_route_action";
constexpr const char* kRouteKeys = "kyv_route_keys";
}  // namespace

void set_keyboard_route(QObject* control, QAction* route) {
    control->setProperty(kRouteAction, QVariant::fromValue<QObject*>(route));
}

void set_keyboard_route(QObject* control, const QString& keys) {
    control->setProperty(kRouteKeys, keys);
}

QAction* keyboard_route_action(const QObject* control) {
    return qobject_cast<QAction*>(control->property(kRouteAction).value<QObject*>());
}

QString keyboard_route_keys(const QObject* control) {
    return control->property(kRouteKeys).toString();
}

}  // namespace kyv
