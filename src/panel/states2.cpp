/*
 * Builds the mini status window from four caption rows and an "X" label set in designed twip
 * positions. It places the window from the settings or at the screen's lower right and keeps it on
 * top. The event filter turns a double-click on a row or a release on "X" into on_restore.
 * paintEvent draws the busy dot only while set_busy has it on, and take_colours repaints
 * everything from the swatches.
 */
#include "panel/states2.h"

#include <QEvent>
#include <QPainter>

#include "memory/helpers.h"
#include "platform/fonts.h"
#include "platform/placement.h"
#include "platform/twips.h"
#include "widgets/accessible.h"
#include "widgets/controls.h"
#include "widgets/keyboardroute.h"
#include "widgets/layoutrule.h"

namespace kyv::panel {

namespace {
constexpr int kWidth = 3105, kHeight = 1200;  // twips
}  // namespace

States2::States2(PanelSettings& settings, const Appearance& swatches, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      settings_(settings),
      swatches_(swatches) {
    setObjectName(QStringLiteral("states2"));
    // No title bar: its name for assistive technology.
    setAccessibleName(QStringLiteral("Virtual Control status"));
    fit_designed_size(*this, kWidth, kHeight);
    const char* names[] = {"Label1", "Label4", "Label5", "Label8"};
    for (int i = 0; i < 4; ++i) {
        auto* l = new Label({}, this);
        l->setObjectName(QLatin1String(names[i]));
        l->setFont(design_font(QStringLiteral("Lucida Console"), 12));
        // Rows are 300 twips apart, at 0, 300, 600 and 900, each 255 twips high, so together they
        // fill the 1200-twip height.
        l->setGeometry(twips_to_px(240), twips_to_px(300 * i), twips_to_px(2505), twips_to_px(255));
        fit_text_height(*l);
        l->setAutoFillBackground(true);
        l->installEventFilter(this);
        rows_[i] = l;
    }
    close_ = new Label(QStringLiteral("X"), this);
    close_->setObjectName(QStringLiteral("Label2"));
    close_->setFont(design_font(QStringLiteral("MS Sans Serif"), 9.75, true));
    // 2880 + 195 = 3075 twips, so the X sits inside the 3105-twip width at the top right.
    close_->setGeometry(twips_to_px(2880), 0, twips_to_px(195), twips_to_px(315));
    close_->setAutoFillBackground(true);
    close_->installEventFilter(this);
    // A button to assistive technology. It takes no focus: the keyboard
    // restores the panel from the desktop, which closes this window too.
    mark_clickable_label(close_);
    set_keyboard_route(close_, QStringLiteral("the desktop restores the panel"));

    // The place: the stored one, or the right edge of the screen, 500 twips
    // above its bottom.
    const QRect screen = screen_rect();
    if (settings_.statuswindow_custom == 1) {
        move(twips_to_px(settings_.statuswindow_left), twips_to_px(settings_.statuswindow_top));
    } else {
        // QRect's right() and bottom() are one less than the edge, hence the + 1: the window's
        // right edge meets the screen's, and its bottom stays 500 twips above the screen's.
        move(screen.right() + 1 - width(), screen.bottom() + 1 - height() - twips_to_px(500));
    }
    take_colours();
    set_topmost(this, -1);
}

void States2::save_place() {
    // Pixels go back to twips, rounded to the nearest by adding 0.5 before the cut.
    settings_.statuswindow_left = static_cast<int>(px_to_twips(x()) + 0.5);
    settings_.statuswindow_top = static_cast<int>(px_to_twips(y()) + 0.5);
}

void States2::set_rows(const QString& r1, const QString& r2, const QString& r3, const QString& r4) {
    const QString rows[] = {r1, r2, r3, r4};
    for (int i = 0; i < 4; ++i) rows_[i]->set_caption(rows[i]);
}

QString States2::row(int n) const {
    // Rows count from 1; any other n gives an empty text.
    return n >= 1 && n <= 4 ? rows_[n - 1]->caption() : QString();
}

void States2::set_busy(bool on) {
    if (busy_ == on) return;
    busy_ = on;
    update();
}

void States2::take_colours() {
    const QColor back = QColor::fromRgb(to_rgb(swatches_.background));
    const QColor fore = QColor::fromRgb(to_rgb(swatches_.text));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, fore);
    setPalette(pal);
    setAutoFillBackground(true);
    // The labels take the window palette so that their filled background matches it.
    for (Label* l : rows_) l->setPalette(pal);
    close_->setPalette(pal);
    update();
}

void States2::paintEvent(QPaintEvent*) {
    // When not busy nothing is drawn, and the autofilled background covers the old dot.
    if (!busy_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromRgb(to_rgb(swatches_.text)));
    p.setPen(Qt::NoPen);
    // The dot is drawn in the text colour, 135 by 195 twips, 60 twips from the left edge at the
    // top.
    p.drawEllipse(QRect(twips_to_px(60), 0, twips_to_px(135), twips_to_px(195)));
}

void States2::changeEvent(QEvent* e) {
    // Recolours on each activation, so swatches changed in the meantime take effect.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) take_colours();
    QWidget::changeEvent(e);
}

bool States2::eventFilter(QObject* watched, QEvent* e) {
    const bool row = std::find(rows_.begin(), rows_.end(), watched) != rows_.end();
    if ((row && e->type() == QEvent::MouseButtonDblClick) ||
        (watched == close_ && e->type() == QEvent::MouseButtonRelease)) {
        if (on_restore) on_restore();
        // Returning true consumes the event, so the label does nothing more with it.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace kyv::panel
