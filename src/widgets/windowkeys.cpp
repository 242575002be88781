#include "widgets/windowkeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "widgets/accessible.h"
#include "widgets/labelnames.h"

namespace kyv {

namespace {

class WindowKeys : public QObject {
  public:
    explicit WindowKeys(QDialog* window) : QObject(window), window_(window) {
        install_accessible_controls();
        window->installEventFilter(this);
        clear_automatic_defaults();
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget* old, QWidget* now) { focus_changed(old, now); });
    }

    void set_cancel(QAbstractButton* b) { cancel_ = b; }
    void set_after_disable(QWidget* w) { after_disable_ = w; }
    QWidget* after_disable() const { return after_disable_; }
    void set_opening(QWidget* w) { opening_ = w; }

    // The focus leaves `going` before they are disabled (see the header).
    void leave(const std::vector<QWidget*>& going) {
        const auto among = [&going](const QWidget* w) {
            for (const QWidget* g : going)
                if (w && (w == g || g->isAncestorOf(w))) return true;
            return false;
        };
        if (!among(window_->focusWidget())) return;
        QWidget* target = after_disable_;
        if (!takes_focus(target, window_) || among(target)) {
            target = nullptr;
            for (QWidget* w = window_->nextInFocusChain(); w && w != window_;
                 w = w->nextInFocusChain()) {
                if (w != cancel_.data() && !w->focusProxy() && !among(w) &&
                    takes_focus(w, window_)) {
                    target = w;
                    break;
                }
            }
        }
        if (target) target->setFocus(Qt::OtherFocusReason);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == focus_.data() && watched != window_) {
            if (event->type() == QEvent::EnabledChange && !focus_->isEnabled()) focus_disabled();
            return false;
        }
        if (watched != window_) return false;
        switch (event->type()) {
            case QEvent::Polish:
                // Before the dialog, once shown, looks for a button to make
                // its default; buttons added since the window was built
                // included.
                clear_automatic_defaults();
                return false;
            case QEvent::Show:
                clear_automatic_defaults();
                // Its controls are in place now: those without a name take
                // the label beside them (widgets/labelnames.h).
                name_by_labels(*window_);
                choose_first_focus();
                return false;
            case QEvent::KeyPress:
                return key_press(static_cast<QKeyEvent*>(event));
            default:
                return false;
        }
    }

  private:
    static bool usable(const QAbstractButton* b, const QWidget* window) {
        return b && b->isEnabled() && b->isVisibleTo(window);
    }

    // (A control inside a frame being disabled is still enabled itself
    // until the frame comes to it: the frame counts too.)
    static bool takes_focus(const QWidget* w, const QWidget* window) {
        return w && w->window() == window && w->isEnabled() && w->isEnabledTo(window) &&
               w->isVisibleTo(window) && (w->focusPolicy() & Qt::TabFocus);
    }

    // The first control of the window that can take the focus, passing over
    // the cancel button.
    QWidget* first_control() const {
        for (QWidget* w = window_->nextInFocusChain(); w && w != window_;
             w = w->nextInFocusChain()) {
            if (w != cancel_.data() && !w->focusProxy() && takes_focus(w, window_)) return w;
        }
        return nullptr;
    }

    // The focus left `old` because it was disabled: it goes to the control
    // named for this, or stays where Qt put it unless that is the cancel
    // button or nowhere. The move waits until Qt has told everyone of its
    // own change (assistive technology hears of it after this signal): made
    // from in here, the change Qt had picked would be the last one heard.
    void focus_changed(QWidget* old, QWidget* now) {
        if (now && now->window() == window_) watch_focus(now);
        if (!old || old->window() != window_ || old->isEnabled() || !window_->isVisible()) return;
        QMetaObject::invokeMethod(
            this,
            [this, now = QPointer<QWidget>(now)] {
                // Unless the focus moved on meanwhile.
                if (window_->focusWidget() != now.data() || !window_->isVisible()) return;
                QWidget* target = nullptr;
                if (takes_focus(after_disable_, window_)) {
                    target = after_disable_;
                } else if (!now || now == cancel_.data()) {
                    target = first_control();
                }
                if (target && target != now) target->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    }

    // Follows the window's focus control, also while the window is not the
    // active one (under a message box): Qt then moves no focus and tells
    // nothing when that control is disabled, it only forgets it, and the
    // window would come back with the focus on its first control.
    void watch_focus(QWidget* w) {
        if (focus_ == w) return;
        // (The window itself keeps this filter for its keys.)
        if (focus_ && focus_ != window_) focus_->removeEventFilter(this);
        focus_ = w;
        if (w != window_) w->installEventFilter(this);
    }

    // The control that had the focus of the window was disabled while the
    // window was not active: the window keeps the control it gets by the
    // rule above for when it is active again.
    void focus_disabled() {
        if (!window_->isVisible() || window_->isActiveWindow()) return;
        // Qt has passed the focus on to the next control already, quietly.
        QWidget* kept = window_->focusWidget();
        QWidget* target = nullptr;
        if (takes_focus(after_disable_, window_)) {
            target = after_disable_;
        } else if (kept && kept != focus_.data() && kept != cancel_.data() &&
                   takes_focus(kept, window_)) {
            target = kept;
        } else {
            target = first_control();
        }
        if (!target) return;
        if (target != kept) target->setFocus(Qt::OtherFocusReason);
        watch_focus(target);
    }

    // A window opens with the focus on its first control, except that among
    // option buttons side by side it goes to the one that is chosen: the
    // user starts from what the window shows chosen.
    void choose_first_focus() {
        if (window_->focusWidget()) return;
        if (takes_focus(opening_, window_)) {
            opening_->setFocus(Qt::OtherFocusReason);
            return;
        }
        auto* first = qobject_cast<QAbstractButton*>(first_control());
        if (!first || !first->isCheckable() || first->isChecked() ||
            !qobject_cast<QRadioButton*>(first) || !first->parentWidget())
            return;
        for (QRadioButton* option : first->parentWidget()->findChildren<QRadioButton*>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            if (option->isChecked() && takes_focus(option, window_)) {
                option->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }

    // No button is a default, nor becomes one by taking the focus (the
    // focused button gets Enter below).
    void clear_automatic_defaults() {
        for (QPushButton* b : window_->findChildren<QPushButton*>()) {
            if (b->window() != window_) continue;  // a window of its own
            b->setAutoDefault(false);
            b->setDefault(false);
        }
    }

    bool key_press(QKeyEvent* e) {
        const bool plain = e->modifiers() == Qt::NoModifier ||
                           (e->modifiers() == Qt::KeypadModifier && e->key() == Qt::Key_Enter);
        if (!plain) return false;
        switch (e->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: {
                // The key came here because the control with the focus left
                // it: a push button there is the one the user aimed at.
                auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
                if (focused && focused->window() == window_ && usable(focused, window_))
                    focused->click();
                return true;
            }
            case Qt::Key_Escape:
                if (cancel_) {
                    if (usable(cancel_, window_)) cancel_->click();
                } else if (has_close_box(window_)) {
                    window_->close();
                }
                return true;
            default:
                return false;
        }
    }

    QDialog* window_;
    QPointer<QAbstractButton> cancel_;
    QPointer<QWidget> after_disable_;
    QPointer<QWidget> opening_;
    QPointer<QWidget> focus_;  // the window's focus control, followed
};

WindowKeys* keys_of(QDialog* window) {
    for (QObject* child : window->children()) {
        if (auto* k = dynamic_cast<WindowKeys*>(child)) return k;
    }
    return new WindowKeys(window);
}

}  // namespace

void set_window_keys(QDialog* window) {
    if (window) keys_of(window);
}

void set_cancel_button(QDialog* window, QAbstractButton* button) {
    if (window) keys_of(window)->set_cancel(button);
}

void set_focus_after_disable(QDialog* window, QWidget* control) {
    if (window) keys_of(window)->set_after_disable(control);
}

QWidget* focus_after_disable(QDialog* window) {
    return window ? keys_of(window)->after_disable() : nullptr;
}

void set_opening_focus(QDialog* window, QWidget* control) {
    if (window) keys_of(window)->set_opening(control);
}

void leave_before_disable(QDialog* window, const std::vector<QWidget*>& controls) {
    if (window) keys_of(window)->leave(controls);
}

bool has_close_box(const QWidget* window) {
    const Qt::WindowFlags f = window->windowFlags();
    // Without the hint the desktop decorates the window as it likes, close
    // box included; with it, only what the flags name.
    return !(f & Qt::CustomizeWindowHint) || (f & Qt::WindowCloseButtonHint);
}

}  // namespace kyv
