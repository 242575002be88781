// Real modal message boxes in a test. The program's own UI service (QtUi)
// shows them, each in its own nested event loop, so a box takes the focus
// from the window under it and gives it back as it closes, as it does for
// the user. A timer answers each box as the user does with the keyboard:
// Tab to the button, then Space. Each box must hold the text expected next;
// a box nobody expected is answered the way that changes nothing and named
// as a fault, so a test never hangs on one.
//
// `BoxUi` is the program's UI service with real message boxes; the file
// dialogs answer from a list of paths instead (a real one would wait for a
// user).
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>

#include "platform/ui.h"
#include "support/walk_answers.h"

namespace kyv::test {

// A key pressed and released as the keyboard gives it: to the control with
// the focus.
inline void keyboard(int key, const QString& text) {
    for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QWidget* target = QApplication::focusWidget();
        if (!target) return;
        QKeyEvent e(t, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &e);
    }
}

class RealBoxes : public QObject {
  public:
    RealBoxes() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        timer_.start();
    }

    // The next box must contain `text_part`; it is answered `answer`.
    RealBoxes& answer(const QString& text_part, Answer answer) {
        script_.push_back({text_part, answer});
        return *this;
    }
    // Every box from now on is answered the way that changes nothing
    // (walk_answers.h), whatever it says.
    void decline_all() { decline_all_ = true; }

    // Runs when a box is first seen, before it is answered (with the box
    // shown and holding the focus).
    std::function<void(QMessageBox&)> while_open;
    // As a desktop does the moment a box closes: the window that was active
    // before it is made active again at once, before the program has
    // handled the answer (its focus control takes the focus then).
    bool desktop_activates = false;

    bool done() const { return script_.empty(); }
    QStringList texts;   // every box seen, in order
    QStringList faults;  // boxes nobody expected

  private:
    struct Step {
        QString match;
        Answer answer;
    };

    static QMessageBox::StandardButton button_of(Answer a) {
        return static_cast<QMessageBox::StandardButton>(message_box_button(a));
    }

    static Answer declining(const QMessageBox& box) {
        const auto buttons = box.standardButtons();
        if (buttons & QMessageBox::No) return Answer::No;
        if (buttons & QMessageBox::Cancel) return Answer::Cancel;
        return Answer::Ok;
    }

    // As the keyboard does it: the focus moves to the button, Space presses
    // and releases it.
    static void press(QAbstractButton* b) {
        b->setFocus(Qt::TabFocusReason);
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(t, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(b, &e);
        }
    }

    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box && QApplication::activeWindow()) under_ = QApplication::activeWindow();
        // The box is shown and active: the user meets it now.
        if (!box || !box->isVisible() || !box->isActiveWindow() || box == answered_) return;
        answered_ = box;
        texts << box->text();
        Answer a = declining(*box);
        if (!script_.empty() && box->text().contains(script_.front().match)) {
            a = script_.front().answer;
            script_.pop_front();
        } else if (!decline_all_) {
            faults << QStringLiteral("unexpected box \"%1\"").arg(box->text());
        }
        if (while_open) while_open(*box);
        QAbstractButton* b = box->button(button_of(a));
        if (!b) {
            faults << QStringLiteral("box \"%1\" has no such button").arg(box->text());
            b = box->button(button_of(declining(*box)));
        }
        if (b) press(b);
        if (box->isVisible()) box->done(QMessageBox::Cancel);  // never left hanging
        if (desktop_activates && under_ && under_->isVisible()) {
            // (Never a window that a modal window covers.)
            const QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == box || modal == under_.data())
                QApplication::setActiveWindow(under_);
        }
    }

    QTimer timer_;
    std::deque<Step> script_;
    bool decline_all_ = false;
    QPointer<QMessageBox> answered_;
    QPointer<QWidget> under_;  // the window active before the box
};

// Presses `key` in each message box the moment it shows and is active, as
// the keyboard gives it (to the control with the focus): the second of two
// quick presses of a key on the button that asks, or a press that arrives
// after the box has appeared. It records which button had the focus and
// which was the default then (Space presses the one, Enter the other); a box
// the key leaves open is named as a fault and closed the way that changes
// nothing, so a test never hangs on one.
class KeyInBox : public QObject {
  public:
    KeyInBox(int key, QString text) : key_(key), text_(std::move(text)) {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        timer_.start();
    }

    struct Met {
        QString text;        // the box's text
        QString focused;     // the caption of the button with the focus
        QString by_default;  // the caption of the default button
    };
    std::vector<Met> met;
    QStringList faults;

  private:
    static QString caption(const QAbstractButton* b) {
        return b ? b->text().remove(u'&') : QString();
    }
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->isActiveWindow() || box == pressed_) return;
        pressed_ = box;
        met.push_back({box->text(),
                       caption(qobject_cast<QAbstractButton*>(QApplication::focusWidget())),
                       caption(box->defaultButton())});
        keyboard(key_, text_);
        if (box->isVisible()) {
            faults << QStringLiteral("the key left the box \"%1\" open").arg(box->text());
            box->done(QMessageBox::Cancel);
        }
    }

    int key_;
    QString text_;
    QTimer timer_;
    QPointer<QMessageBox> pressed_;
};

// Runs `act` once, when the modal window named `name` is shown and active
// (the program shows it with its own nested event loop); `act` works it and
// closes it. Any other modal window but a message box that shows while this
// waits is closed and named as a fault, and so is `name` left open by `act`,
// so a test never hangs on one.
class WhenModal : public QObject {
  public:
    WhenModal(QString name, std::function<void(QWidget&)> act)
        : name_(std::move(name)), act_(std::move(act)) {
        // Two timers: the guard runs inside a window that `act` opened by
        // mistake, while `act` itself waits for it.
        for (QTimer* t : {&timer_, &guard_}) t->setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        connect(&guard_, &QTimer::timeout, this, [this] { guard(); });
        timer_.start();
        guard_.start();
    }
    bool done() const { return done_; }
    QStringList faults;

  private:
    static QWidget* shown_modal() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !modal->isActiveWindow() ||
            qobject_cast<QMessageBox*>(modal))
            return nullptr;
        return modal;
    }
    void look() {
        QWidget* modal = shown_modal();
        if (!modal || modal->objectName() != name_ || done_) return;
        done_ = true;
        target_ = modal;
        act_(*modal);
        if (modal->isVisible()) {
            faults << name_ + QStringLiteral(" was left open");
            modal->close();
        }
    }
    void guard() {
        QWidget* modal = shown_modal();
        if (!modal || (target_ ? modal == target_.data() : modal->objectName() == name_)) return;
        faults << QStringLiteral("window \"%1\" opened").arg(modal->objectName());
        modal->close();
    }

    QString name_;
    std::function<void(QWidget&)> act_;
    bool done_ = false;
    QPointer<QWidget> target_;  // the window `act` works
    QTimer timer_, guard_;
};

// The program's UI service with real message boxes (see above).
class BoxUi : public QtUi {
  public:
    // In place of the service in use, which comes back afterwards.
    BoxUi() : previous_(&ui()) { set_ui(this); }
    ~BoxUi() override { set_ui(previous_); }

    std::deque<QString> files;  // the paths the next file dialogs give

    FileDialogResult file_dialog(const FileDialogRequest&) override {
        FileDialogResult r;
        if (files.empty()) return r;
        r.cancelled = false;
        r.file_name = files.front();
        files.pop_front();
        return r;
    }
    std::optional<QString> pick_folder(const QString&, const QString&) override {
        return std::nullopt;
    }
    bool print_dialog(QPrinter&) override { return false; }
    void beep() override {}
    void set_busy(bool) override {}

  private:
    UiService* previous_;
};

// Lets the window system's events through until `w` is the active window
// (as the desktop makes the window under a closed box active again).
inline bool wait_active(QWidget* w) {
    for (int i = 0; i < 100 && !w->isActiveWindow(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return w->isActiveWindow();
}

}  // namespace kyv::test
