/*
 * Wraps Qt widgets so that changes made from code behave like the user's own actions, with Qt
 * signals and calls from code both ending in a std::function handler. Timer starts or stops one
 * precise QTimer from its interval and enabled state. ListCombo keeps a sorted list in
 * case-insensitive order. OptionButton replaces Qt's exclusivity with its own search of sibling
 * buttons. ProgressBar limits repaints that happen at once. StatusBar lays out panels sized from
 * twip widths.
 */
#include "platform/controls.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QPainter>
#include <QStyleOptionProgressBar>
#include <QTimer>
#include <algorithm>

#include "platform/twips.h"

namespace kyv {

// ---------------------------------------------------------------- Timer

Timer::Timer(QObject* parent, int interval_ms, bool enabled)
    : QObject(parent), timer_(new QTimer(this)), interval_(interval_ms) {
    // A precise timer, so ticks are not spread by Qt's coarse timer handling.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] { fire(); });
    set_enabled(enabled);
}

// The one place the QTimer starts or stops; start() counts from now again, so every call restarts
// an enabled timer's interval.
void Timer::start_counting() {
    if (enabled_ && interval_ > 0) {
        timer_->start(interval_);
    } else {
        timer_->stop();
    }
}

void Timer::set_interval(int ms) {
    // A negative interval becomes 0, which stops the timer: set_interval(-5) leaves interval 0 and
    // no ticks.
    interval_ = std::max(ms, 0);
    start_counting();
}

void Timer::set_enabled(bool enabled) {
    if (enabled == enabled_) return;  // an enabled timer keeps counting
    enabled_ = enabled;
    start_counting();
}

int Timer::remaining() const {
    return timer_->isActive() ? timer_->remainingTime() : -1;
}

void Timer::fire() {
    if (on_timer) on_timer();
}

// ---------------------------------------------------------------- ListCombo

ListCombo::ListCombo(QWidget* parent, bool sorted) : QComboBox(parent), sorted_(sorted) {
    setMaxVisibleItems(20);
    connect(this, &QComboBox::activated, this, [this](int) {
        if (on_click) on_click();
    });
}

// -1 clears the selection; any other index outside the list is ignored and runs no handler.
void ListCombo::set_list_index(int index) {
    if (index < -1 || index >= count()) return;
    setCurrentIndex(index);
    if (on_click) on_click();
}

void ListCombo::add_item(const QString& text) {
    if (!sorted_) {
        addItem(text);
        return;
    }
    // Binary search for the first entry that sorts after `text`, so a case-insensitive tie goes
    // last: adding "banana" to "apple", "Banana" gives index 2.
    int lo = 0, hi = count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (QString::compare(itemText(mid), text, Qt::CaseInsensitive) <= 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    insertItem(lo, text);
}

void ListCombo::add_items(const QStringList& texts) {
    if (!sorted_) {
        addItems(texts);
        return;
    }
    QStringList all;
    all.reserve(count() + texts.size());
    for (int i = 0; i < count(); ++i) all << itemText(i);
    all << texts;
    // Stable, so existing entries and new ones that tie keep their order.
    std::stable_sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    // The selection is restored by position, not by text, so after merging the same index may show
    // a different entry.
    const int index = currentIndex();
    clear();
    addItems(all);
    if (index < count()) setCurrentIndex(index);
}

// ---------------------------------------------------------------- OptionButton

OptionButton::OptionButton(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {
    // Without Qt's exclusivity a group can have nothing selected; clicks restore exclusivity
    // through deselect_siblings.
    setAutoExclusive(false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        deselect_siblings();
        if (on_click) on_click();
    });
}

// Clicking a selected button keeps it selected instead of toggling it off.
void OptionButton::nextCheckState() {
    setChecked(true);
}

void OptionButton::deselect_siblings() {
    if (!parentWidget()) return;
    // The group is only the option buttons that are direct children of the same parent.
    for (auto* b : parentWidget()->findChildren<OptionButton*>(Qt::FindDirectChildrenOnly)) {
        if (b != this) b->setChecked(false);
    }
}

void OptionButton::set_value(bool selected) {
    if (!selected) {
        setChecked(false);
        return;
    }
    setChecked(true);
    deselect_siblings();
    if (on_click) on_click();
}

// ---------------------------------------------------------------- Label

Label::Label(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

void Label::set_caption(const QString& caption) {
    if (caption == text()) return;
    setText(caption);
    if (on_change) on_change();
}

// ---------------------------------------------------------------- ProgressBar

namespace {
// One monotonic timer for the whole process, started on first use; only differences of its
// readings are used.
qint64 now_ms() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}
}  // namespace

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ProgressBar::set_value(int value) {
    // Out-of-range values are clamped (150 becomes 100); a hidden bar stores the value and shows
    // it when painted.
    value = std::clamp(value, 0, 100);
    if (value == value_) return;
    value_ = value;
    if (!isVisible()) return;
    const qint64 now = now_ms();
    // repaint() paints at once, so a loop that never returns to the event loop still shows
    // progress; within 50 ms only update() is queued. Calls at 0, 30 and 60 ms: repaint, update,
    // repaint.
    if (last_repaint_ms_ < 0 || now - last_repaint_ms_ >= 50) {
        last_repaint_ms_ = now;
        repaint();
    } else {
        update();
    }
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionProgressBar o;
    o.initFrom(this);
    o.minimum = 0;
    o.maximum = 100;
    o.progress = value_;
    o.textVisible = false;
    o.state |= QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_ProgressBar, &o, &p, this);
}

// ---------------------------------------------------------------- StatusBar

namespace {
// A panel takes its design width while there is room and gives way when the
// window gets narrower.
class Panel : public QLabel {
  public:
    Panel(int width_px, QWidget* parent) : QLabel(parent), width_px_(width_px) {}
    // The design width is only a hint; a minimum width of 0 lets the layout shrink the panel.
    QSize sizeHint() const override { return {width_px_, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

  private:
    int width_px_;
};
}  // namespace

StatusBar::StatusBar(const std::vector<int>& widths_twips, QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(true);
    for (int w : widths_twips) {
        // A width of 0 or less gets a 1000-twip hint and stretch 1, so it takes the free space;
        // sized panels do not stretch.
        auto* l = new Panel(twips_to_px(w > 0 ? w : 1000), this);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setTextFormat(Qt::PlainText);
        addPermanentWidget(l, w > 0 ? 0 : 1);
        panels_.push_back(l);
    }
}

QLabel* StatusBar::panel(int panel) const {
    // Panels are numbered from 1; a number outside the range gives nullptr, so the getters return
    // empty values and the setter does nothing.
    if (panel < 1 || panel > panel_count()) return nullptr;
    return panels_[static_cast<std::size_t>(panel - 1)];
}

QString StatusBar::panel_text(int panel) const {
    const QLabel* l = this->panel(panel);
    return l ? l->text() : QString();
}

void StatusBar::set_panel_text(int panel, const QString& text) {
    if (QLabel* l = this->panel(panel)) l->setText(text);
}

QRect StatusBar::panel_rect(int panel) const {
    const QLabel* l = this->panel(panel);
    return l ? l->geometry() : QRect();
}

}  // namespace kyv
