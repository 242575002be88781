/*
 * Builds the about dialog: a painted picture fills the window, a white right-aligned label over it
 * shows the version text that load() sets, and "Ok" starts a timer instead of closing. Each timer
 * tick calls set_size_twips to shrink the window by 400 twips in width and 500 in height. When the
 * height reaches 500 twips or less, the tick stops the timer and accepts the dialog. load() must
 * run before the box is shown, so that the caption is set and the window is centred.
 */
#include "app/about.h"

#include <QPainter>
#include <QPushButton>

#include "memory/tables.h"
#include "platform/fonts.h"
#include "platform/placement.h"
#include "platform/timer.h"
#include "platform/twips.h"
#include "widgets/controls.h"
#include "widgets/icons.h"
#include "widgets/layoutrule.h"

namespace kyv {

namespace {

// The about box's picture: a painted backdrop with the program's name.
class AboutPicture : public QWidget {
  public:
    explicit AboutPicture(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paint_backdrop(p, rect());
        p.setPen(QColor(255, 255, 255, 210));
        p.setFont(design_font(QStringLiteral("Verdana"), 24, true));
        // The text is inset 300 twips from the left and top edges only; the right and bottom edges
        // stay at the widget's edges.
        p.drawText(rect().adjusted(twips_to_px(300), twips_to_px(300), 0, 0),
                   Qt::AlignLeft | Qt::AlignTop, QStringLiteral("KYV250"));
    }
};

}  // namespace

About::About(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("about"));
    set_window_keys(this);
    setWindowTitle(QString());
    // Without a title the box needs a name for assistive technology.
    setAccessibleName(QStringLiteral("About KYV250"));
    setModal(true);

    auto* picture = new AboutPicture(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    // The picture is sized once, to the starting size, and is never resized, so the shrinking
    // window crops it rather than scaling it.
    picture->setGeometry(0, 0, twips_to_px(width_twips_), twips_to_px(height_twips_));
    mark_backdrop(*picture);

    label1_ = new Label({}, this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setFont(design_font(QStringLiteral("Verdana"), 8.25, true));
    label1_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label1_->setWordWrap(true);
    label1_->setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = label1_->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label1_->setPalette(pal);
    label1_->setGeometry(twips_to_px(1800), twips_to_px(1200), twips_to_px(3300),
                         twips_to_px(1200));

    command1_ = new QPushButton(QStringLiteral("Ok"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(twips_to_px(3900), twips_to_px(2880), twips_to_px(1200),
                           twips_to_px(375));
    // The click only enables the timer; timer1_tick closes the box once the shrinking is done.
    connect(command1_, &QPushButton::clicked, this, [this] { timer1_->set_enabled(true); });

    timer1_ = new Timer(this, 100, false);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->on_timer = [this] { timer1_tick(); };

    set_size_twips(width_twips_, height_twips_);
}

About::~About() = default;

void About::load() {
    const QString& crlf = state().crlf;
    // The two line ends push "V1.33" down to the third line of the top-aligned label.
    label1_->set_caption(QString() + crlf + QString() + crlf + QStringLiteral("V1.33"));
    move_to_screen_centre(*this);
}

void About::set_size_twips(int width, int height) {
    width_twips_ = width;
    height_twips_ = height;
    // A size the window cannot take is passed over; the count goes on.
    setFixedSize(std::max(1, twips_to_px(width)), std::max(1, twips_to_px(height)));
}

void About::timer1_tick() {
    // With the starting 5400 x 3600 twips, the height runs 3100, 2600, 2100, 1600, 1100, 600, 100,
    // so the seventh tick ends it, with the width at 2600.
    set_size_twips(width_twips_ - 400, height_twips_ - 500);
    if (height_twips_ <= 500) {
        timer1_->set_enabled(false);
        done(QDialog::Accepted);
    }
}

}  // namespace kyv
