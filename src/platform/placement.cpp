/*
 * Gives dialogs a fixed frame, centres windows on the primary screen and switches the stay-on-top
 * flag.
 */
#include "platform/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kyv {

void set_dialog_frame(QWidget* dialog) {
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
}

QRect screen_rect() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

void centre_on_screen(QWidget& window) {
    window.adjustSize();
    move_to_screen_centre(window);
}

void move_to_screen_centre(QWidget& window) {
    const QRect area = screen_rect();
    // Example: a 400-pixel-wide window on a 1024-wide screen starting at x 0 goes to left (1024 -
    // 400) / 2 = 312.
    window.move(area.x() + (area.width() - window.width()) / 2,
                area.y() + (area.height() - window.height()) / 2);
}

int set_topmost(QWidget* window, int flag) {
    if (!window) return 0;
    // Only -1 turns the flag on; any other value, 1 included, clears it, and the 1 or 0 returned
    // reports the state set.
    const bool top = flag == -1;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, top);
    if (visible) window->show();  // changing window flags hides the window
    return top ? 1 : 0;
}

}  // namespace kyv
