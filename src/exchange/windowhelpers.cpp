#include "exchange/windowhelpers.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>

#include "platform/twips.h"

namespace kyv {

void set_fixed_dialog(QDialog* dialog, int width, int height) {
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    dialog->setFixedSize(twips_to_px(width), twips_to_px(height));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        dialog->move((area.width() - dialog->width()) / 2, (area.height() - dialog->height()) / 2);
    }
}

void place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(twips_to_px(left), twips_to_px(top), twips_to_px(width),
                        twips_to_px(height));
}

void mark_used(QWidget* widget, bool used) {
    widget->setProperty("used", used);
    widget->setStyleSheet(used ? QStringLiteral("color: rgb(255, 0, 0);")
                               : QStringLiteral("color: rgb(0, 0, 0);"));
}

bool marked_used(const QWidget* widget) {
    return widget->property("used").toBool();
}

}  // namespace kyv
