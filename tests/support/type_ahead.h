// Keys typed as a user types them, ahead of the program: every key of a run
// is queued in the event loop at once, before the program has answered the
// first, and each goes, when its turn comes, where the keyboard sends it at
// that moment: to an open pop-up menu, else to the control with the focus
// (of a message box, when the program opened one meanwhile), through the
// shortcut check first (a menu key or a window's shortcut takes it there).
// So a box that opens while the user types on takes the keys after it, as
// it does for the user, and a test sees what the user sees.
//
// The program's message boxes must be real for this (support/real_boxes.h:
// `BoxUi` shows them in their own nested event loops, which deliver the
// keys still queued); `RealBoxes` answers what the keys leave open and
// names every box it meets.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <vector>

QT_BEGIN_NAMESPACE
// Exported by QtGui (the test library's keys use it): the shortcut check of
// a key press, as the window system's keys get it. True when a shortcut
// took the key.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);
QT_END_NAMESPACE

namespace kyv::test {

// One key of a run: the key, the modifiers held, the text it types.
struct TypedKey {
    int key = 0;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    QString text;
};

// The keys of `chars`, one per character: "\r" is Return, "\t" Tab, "\b"
// Backspace, "\x1b" Escape; any other character types itself.
inline std::vector<TypedKey> keys_of(const QString& chars) {
    std::vector<TypedKey> out;
    for (const QChar c : chars) {
        switch (c.unicode()) {
            case '\r': out.push_back({Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")}); break;
            case '\t': out.push_back({Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")}); break;
            case '\b': out.push_back({Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")}); break;
            case 0x1b: out.push_back({Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")}); break;
            default: {
                const QChar up = c.toUpper();
                const int key = up.unicode() < 128 && up.unicode() >= 32 ? up.unicode() : 0;
                out.push_back({key, Qt::NoModifier, QString(c)});
                break;
            }
        }
    }
    return out;
}

class TypeAhead : public QObject {
  public:
    // Queues `keys` (each press and its release an event of the loop) behind
    // whatever is queued already.
    void queue(const std::vector<TypedKey>& keys) {
        for (const TypedKey& k : keys) {
            for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
                ++pending_;
                QCoreApplication::postEvent(this, new Queued(t, k));
            }
        }
    }
    void queue(const QString& chars) { queue(keys_of(chars)); }
    // Queues the keys and lets the program run until each has been
    // delivered and the program has answered the last.
    void type(const QString& chars) {
        queue(chars);
        finish();
    }
    void type(const std::vector<TypedKey>& keys) {
        queue(keys);
        finish();
    }
    // Lets the program run until every queued key has been delivered, and
    // then the events that followed them.
    void finish() {
        for (int i = 0; pending_ > 0 && i < 100000; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    bool done() const { return pending_ == 0; }

    // Where each key press went (the object name of the control, or of its
    // window when it has none), in order.
    QStringList went_to;

  protected:
    bool event(QEvent* e) override {
        if (e->type() != kQueued) return QObject::event(e);
        auto* q = static_cast<Queued*>(e);
        --pending_;
        deliver(q->type, q->key);
        return true;
    }

  private:
    static constexpr QEvent::Type kQueued = static_cast<QEvent::Type>(QEvent::User + 77);
    struct Queued : QEvent {
        Queued(QEvent::Type t, TypedKey k) : QEvent(kQueued), type(t), key(std::move(k)) {}
        QEvent::Type type;
        TypedKey key;
    };

    // Where the keyboard sends a key now.
    static QWidget* keyboard_target() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            return popup->focusWidget() ? popup->focusWidget() : popup;
        }
        if (QWidget* f = QApplication::focusWidget()) return f;
        return QApplication::activeWindow();
    }

    void deliver(QEvent::Type type, const TypedKey& k) {
        QWidget* target = keyboard_target();
        if (!target) {
            if (type == QEvent::KeyPress) went_to << QStringLiteral("(nothing)");
            return;
        }
        if (type == QEvent::KeyPress) {
            const QString name = target->objectName().isEmpty() ? target->window()->objectName()
                                                                : target->objectName();
            went_to << name;
            ++timestamp_;
            if (qt_sendShortcutOverrideEvent(target, timestamp_, k.key, k.mods, k.text, false, 1))
                return;
        }
        QKeyEvent e(type, k.key, k.mods, k.text);
        QApplication::sendEvent(target, &e);
    }

    int pending_ = 0;
    ulong timestamp_ = 0;
};

}  // namespace kyv::test
