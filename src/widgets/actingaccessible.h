// The accessible actions of a control, in one place for every control of
// the program's own that assistive technology works.
#pragma once

#include <QAccessibleWidget>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "widgets/accessible.h"

namespace kyv {

// The actions of a control as assistive technology works it: the control's
// own actions, offered and done while it can act (`can_act`: while it is
// enabled, unless the control asks more), then Qt's (setting the focus).
// Under a modal window it offers and does none, not even Qt's.
class ActingAccessible : public QAccessibleWidget {
  public:
    using QAccessibleWidget::QAccessibleWidget;

    QStringList actionNames() const final {
        if (under_modal_window(widget())) return {};
        return (can_act() ? own_actions() : QStringList()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) final {
        if (under_modal_window(widget())) return;
        if (!does(action)) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (can_act()) act(action);
    }

    QStringList keyBindingsForAction(const QString& action) const final {
        if (does(action)) {
            if (QStringList keys = own_keys(action); !keys.isEmpty()) return keys;
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }

  protected:
    // The control's own actions, offered while it can act.
    virtual QStringList own_actions() const { return {}; }
    // Whether `action` is one of the control's own (one may do more than it
    // offers at the moment).
    virtual bool does(const QString& action) const { return own_actions().contains(action); }
    virtual bool can_act() const { return widget()->isEnabled(); }
    // Does the control's own action named (only while it can act).
    virtual void act(const QString&) {}
    // The keys that do what the control's own action named does (none: Qt's).
    virtual QStringList own_keys(const QString&) const { return {}; }
};

}  // namespace kyv
