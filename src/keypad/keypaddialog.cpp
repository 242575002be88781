#include "keypad/keypaddialog.h"

#include <QAbstractButton>
#include <QPointer>
#include <QShowEvent>
#include <algorithm>

#include "platform/placement.h"
#include "widgets/windowkeys.h"

namespace kyv {

KeypadDialog::KeypadDialog(QWidget* parent) : FormDialog(parent) {}

KeypadDialog::~KeypadDialog() = default;

bool KeypadDialog::run_script(const std::function<void()>& script) {
    if (session_.busy()) return false;
    saved_.clear();
    // The button pressed keeps the focus, idle, where the window names no
    // other control for it.
    QPointer<QAbstractButton> kept;
    if (auto* b = qobject_cast<QAbstractButton*>(focusWidget());
        b && !focus_after_disable(this) && std::find(controls_.begin(), controls_.end(), b) != controls_.end())
        kept = b;
    std::vector<QWidget*> going;
    for (QWidget* c : controls_)
        if (c != kept.data()) going.push_back(c);
    // Off the controls before they go off: the focus moves once.
    leave_before_disable(this, going);
    for (QWidget* c : going) {
        // The control's own state, not the one it takes from a disabled frame.
        saved_.emplace_back(c, !c->testAttribute(Qt::WA_ForceDisabled));
        c->setEnabled(false);
    }
    const bool was_blocked = kept && kept->blockSignals(true);
    const bool ran = session_.run(script);
    if (kept) kept->blockSignals(was_blocked);
    const auto saved = std::move(saved_);
    saved_.clear();
    for (const auto& [c, on] : saved) c->setEnabled(on);
    if (pending_close_) {
        const auto action = std::move(pending_close_);
        pending_close_ = nullptr;
        action();
    }
    return ran;
}

void KeypadDialog::set_control_enabled(QWidget* control, bool enabled) {
    for (auto& [c, on] : saved_) {
        if (c == control) {
            on = enabled;
            return;
        }
    }
    if (!enabled) leave_before_disable(this, {control});
    control->setEnabled(enabled);
}

void KeypadDialog::close_after_script(std::function<void()> action) {
    if (session_.busy()) {
        session_.stop();
        pending_close_ = std::move(action);
        return;
    }
    action();
}

void KeypadDialog::done(int result) {
    if (unloaded()) return;
    if (on_close_request) on_close_request();
    if (session_.busy()) {
        // The close stops the script at its next unit (STOP), then follows.
        session_.stop();
        pending_close_ = [this, result] { done(result); };
        return;
    }
    FormDialog::done(result);
    if (unloaded()) session_.close();
}

void KeypadDialog::centre_on_screen() {
    const QRect area = screen_rect();
    const QSize size = frameGeometry().size();
    move(area.left() + (area.width() - size.width()) / 2,
         area.top() + (area.height() - size.height()) / 2);
}

void KeypadDialog::showEvent(QShowEvent* e) {
    if (!centred_ && !e->spontaneous()) {
        adjustSize();
        centre_on_screen();
        centred_ = true;
    }
    FormDialog::showEvent(e);
}

}  // namespace kyv
