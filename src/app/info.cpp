/*
 * A splash dialog without a title bar. `load()` loads the settings, drops the height to 10 twips
 * and centres the dialog on the screen. Timer1, started at construction with a 25 ms interval,
 * then grows it by 45 twips per tick until it is at least 1300 twips high. At that point it hands
 * over to Timer2, whose single tick accepts the dialog. A double-click on the painted picture
 * starts Timer2 at 500 ms, which closes the splash whether or not the growth has finished.
 */
#include "app/info.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "memory/settings.h"
#include "platform/fonts.h"
#include "platform/placement.h"
#include "platform/timer.h"
#include "platform/twips.h"
#include "widgets/controls.h"
#include "widgets/icons.h"
#include "widgets/layoutrule.h"

namespace kyv {

namespace {

// Sizes and places are kept in twips and turned into pixels with `twips_to_px` wherever a widget
// is set up or resized.
constexpr int kWidthTwips = 9000;
constexpr int kPictureHeightTwips = 1392;

// The splash picture: a plain painted backdrop for the three captions.
class SplashPicture : public QWidget {
  public:
    SplashPicture(QWidget* parent, std::function<void()> on_dbl_click)
        : QWidget(parent), on_dbl_click_(std::move(on_dbl_click)) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paint_backdrop(p, rect());
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        e->accept();
        if (on_dbl_click_) on_dbl_click_();
    }

  private:
    std::function<void()> on_dbl_click_;
};

// Makes one bold Verdana caption on the picture: translucent so the painted backdrop shows
// through, word-wrapped inside a fixed width, with its height then taken from `adjustSize` so
// wrapped text gets as many rows as it needs.
Label* caption_label(QWidget* parent, const QString& text, double points, QColor colour, int left,
                     int top, int width_twips) {
    auto* l = new Label(text, parent);
    l->setFont(design_font(QStringLiteral("Verdana"), points, true));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->move(twips_to_px(left), twips_to_px(top));
    l->setFixedWidth(twips_to_px(width_twips));
    l->adjustSize();
    return l;
}

}  // namespace

Info::Info(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("info"));
    // The splash has no title bar: its name for assistive technology.
    setAccessibleName(QStringLiteral("KYV250"));
    set_window_keys(this);
    setModal(true);
    setFixedSize(twips_to_px(kWidthTwips), twips_to_px(height_twips_));

    picture2_ = new SplashPicture(this, [this] { picture2_dbl_click(); });
    picture2_->setObjectName(QStringLiteral("Picture2"));
    picture2_->setGeometry(0, 0, twips_to_px(kWidthTwips), twips_to_px(kPictureHeightTwips));
    // The splash stops growing before the whole picture shows.
    mark_backdrop(*picture2_);

    label1_[2] =
        caption_label(picture2_, QStringLiteral("Zentrakon"), 15.75, Qt::black, 2880, 0, 3000);
    // Its width comes to 9000 - 5940 - 60 = 3000 twips, which leaves 60 twips free at the dialog's
    // right edge.
    label1_[1] = caption_label(picture2_, QStringLiteral("for Uniden BC2xxD/7xxD/ UBC3300"), 15.75,
                               Qt::white, 5940, 60, kWidthTwips - 5940 - 60);
    // The first caption's box ends where the second one starts.
    label1_[0] = caption_label(picture2_, QStringLiteral("Quorvin"), 24, Qt::white, 360, 240, 2520);
    // Object names follow the array index (Label1(0) is "Quorvin"), not the order in which the
    // captions were made.
    for (int i = 0; i < 3; ++i) label1_[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));

    timer1_ = new Timer(this, 25, true);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->on_timer = [this] { timer1_tick(); };
    timer2_ = new Timer(this, 1000, false);
    timer2_->setObjectName(QStringLiteral("Timer2"));
    timer2_->on_timer = [this] { timer2_tick(); };
}

Info::~Info() = default;

void Info::set_height_twips(int twips) {
    height_twips_ = twips;
    // Small twip heights such as the starting 10 can round to 0 px; the floor of 1 px keeps the
    // fixed size valid.
    setFixedSize(twips_to_px(kWidthTwips), std::max(1, twips_to_px(twips)));
}

bool Info::load() {
    // The growth starts from almost nothing, and the second caption is written again before the
    // settings load.
    set_height_twips(10);
    label1_[1]->set_caption(QStringLiteral("for Uniden BC2xxD/7xxD/ UBC3300"));
    // Only a BadPort result refuses; every other load result lets the splash go on.
    if (load_settings() == LoadResult::BadPort) return false;
    const QRect area = screen_rect();
    move(area.center().x() - width() / 2, area.center().y() - height() / 2);
    return true;
}

void Info::timer1_tick() {
    // Traced from 10 twips: after 29 ticks the height is 10 + 29 × 45 = 1315, the first value at
    // or above 1300, about 725 ms in.
    set_height_twips(height_twips_ + 45);
    if (height_twips_ >= 1300) {
        timer1_->set_enabled(false);
        timer2_->set_enabled(true);
    }
}

void Info::timer2_tick() {
    // Disabled before closing, so the dialog is accepted on the first tick only.
    timer2_->set_enabled(false);
    done(QDialog::Accepted);
}

void Info::picture2_dbl_click() {
    // Shortens the wait to 500 ms; Timer1 may still be growing the dialog, but `done` closes it
    // regardless.
    timer2_->set_interval(500);
    timer2_->set_enabled(true);
}

}  // namespace kyv
