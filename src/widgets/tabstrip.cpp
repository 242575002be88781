#include "widgets/tabstrip.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QTabBar>
#include <algorithm>

#include "widgets/accessible.h"

namespace kyv {

TabStrip::TabStrip(QWidget* parent) : QWidget(parent), body_(new QFrame(this)) {
    body_->setFrameShape(QFrame::StyledPanel);
    body_->lower();
    setFocusPolicy(Qt::TabFocus);
    relayout();
    install_accessible_controls();
}

int TabStrip::add_tab(const QString& caption) {
    tabs_.push_back({caption, caption, {}});
    // The first tab becomes current; that is no click.
    if (current_ < 0) current_ = 0;
    relayout();
    return tab_count() - 1;
}

QString TabStrip::tab_caption(int index) const {
    return index >= 0 && index < tab_count() ? tabs_[static_cast<std::size_t>(index)].caption
                                             : QString();
}

void TabStrip::set_tab_caption(int index, const QString& caption) {
    if (index < 0 || index >= tab_count()) return;
    tabs_[static_cast<std::size_t>(index)].caption = caption;
    relayout();
}

void TabStrip::set_tab(int index) {
    if (index < 0 || index >= tab_count() || index == current_) return;
    current_ = index;
    update();
    accessible_tab_changed(this, index);
    if (on_click) on_click();
}

void TabStrip::focusInEvent(QFocusEvent* e) {
    // Qt tells assistive technology that the strip has the focus, once, as
    // for a tab bar: the strip names its current tab as the part that has
    // it (widgets/accessible.h), so one move of the focus is heard once,
    // not as the strip and then as its tab. A tab made current while the
    // strip has the focus is heard as the tab.
    QWidget::focusInEvent(e);
}

void TabStrip::set_max_rows(int rows) {
    max_rows_ = std::max(rows, 1);
    relayout();
}

void TabStrip::set_tabs_per_row(int tabs) {
    per_row_ = std::max(tabs, 0);
    relayout();
    updateGeometry();
}

void TabStrip::add_page(QWidget* page) {
    page->setParent(body_);
    page->installEventFilter(this);
    pages_.emplace_back(page);
    relayout();
    updateGeometry();
}

QRect TabStrip::page_rect() const {
    ensure_layout();
    const QRect inner = body_->contentsRect();
    return {body_->geometry().topLeft() + inner.topLeft(), inner.size()};
}

QWidget* TabStrip::body() const {
    return body_;
}

void TabStrip::set_tabs_area_height(int px) {
    area_height_ = std::max(px, 0);
    relayout();
}

int TabStrip::tabs_height() const {
    ensure_layout();
    return rows_ * row_height_;
}

int TabStrip::tab_rows() const {
    ensure_layout();
    return rows_;
}

QRect TabStrip::tab_rect(int index) const {
    ensure_layout();
    return index >= 0 && index < tab_count() ? tabs_[static_cast<std::size_t>(index)].rect
                                             : QRect();
}

QString TabStrip::shown_caption(int index) const {
    ensure_layout();
    return index >= 0 && index < tab_count() ? tabs_[static_cast<std::size_t>(index)].shown
                                             : QString();
}

int TabStrip::tab_at(const QPoint& pos) const {
    ensure_layout();
    for (int i = 0; i < tab_count(); ++i) {
        if (tabs_[static_cast<std::size_t>(i)].rect.contains(pos)) return i;
    }
    return -1;
}

// ---------------------------------------------------------------- layout

namespace {

QSize tab_size(const QWidget* w, int text_width) {
    QStyleOptionTab opt;
    opt.initFrom(w);
    opt.shape = QTabBar::RoundedNorth;
    const QStyle* st = w->style();
    const QSize contents(
        text_width + st->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, w),
        w->fontMetrics().height() + st->pixelMetric(QStyle::PM_TabBarTabVSpace, &opt, w));
    return st->sizeFromContents(QStyle::CT_TabBarTab, &opt, contents, w);
}

// Whether the tabs of `widths`, `each` to a row, fit side by side in `w`.
bool rows_fit(const std::vector<int>& widths, int each, int w) {
    const int n = static_cast<int>(widths.size());
    for (int first = 0; first < n; first += each) {
        int sum = 0;
        for (int i = first; i < std::min(n, first + each); ++i) sum += widths[i];
        if (sum > w) return false;
    }
    return true;
}

int tabs_each_row(int n, int rows) {
    return std::max(1, (n + rows - 1) / rows);
}

// The fewest rows up to `most` whose tabs fit side by side in `w`; `most`
// when none do.
int fewest_rows(const std::vector<int>& widths, int w, int most) {
    const int n = static_cast<int>(widths.size());
    int rows = 1;
    while (rows < most && rows < n && !rows_fit(widths, tabs_each_row(n, rows), w)) ++rows;
    return rows;
}

}  // namespace

int TabStrip::natural_width(const QString& caption) const {
    return tab_size(this, fontMetrics().horizontalAdvance(caption)).width();
}

QString TabStrip::shorten(const QString& caption, int width) const {
    const QFontMetrics fm = fontMetrics();
    const int room = width - natural_width(QString());
    if (fm.horizontalAdvance(caption) <= room) return caption;
    const QString elided = fm.elidedText(caption, Qt::ElideRight, room);
    if (elided.size() > 1) return elided;
    // Too narrow even for a character and "…": as many characters as fit,
    // at least the first.
    qsizetype n = 1;
    while (n < caption.size() && fm.horizontalAdvance(caption.left(n + 1)) <= room) ++n;
    return caption.left(n);
}

void TabStrip::relayout() {
    lay_out();
    update();
}

void TabStrip::ensure_layout() const {
    if (size() != laid_out_for_) lay_out();
}

void TabStrip::lay_out() const {
    laid_out_for_ = size();
    const int n = tab_count();
    const int w = std::max(width(), 1);
    const int natural_height = tab_size(this, 0).height();
    std::vector<int> widths;
    widths.reserve(tabs_.size());
    for (const Tab& t : tabs_) widths.push_back(natural_width(t.caption));

    int& each = each_;
    if (per_row_ > 0) {
        each = per_row_;
        rows_ = std::max(1, (n + each - 1) / each);
    } else {
        // Without a height set aside for the rows, a strip no taller than one
        // row (a strip sized to its tabs in a layout) keeps to one row.
        const int allowed = area_height_ > 0
                                ? max_rows_
                                : std::clamp(height() / std::max(1, natural_height), 1, max_rows_);
        rows_ = fewest_rows(widths, w, allowed);
        each = tabs_each_row(n, rows_);
    }
    const bool natural = rows_ == 1 && rows_fit(widths, n > 0 ? n : 1, w);

    row_height_ = natural_height;
    if (area_height_ > 0) row_height_ = std::max(1, std::min(row_height_, area_height_ / rows_));

    int x = 0;
    for (int i = 0; i < n; ++i) {
        Tab& t = tabs_[static_cast<std::size_t>(i)];
        const int row = i / each;
        const int first = row * each;
        const int in_row = std::min(n, first + each) - first;
        QRect r;
        if (natural) {
            r = QRect(x, 0, widths[i], row_height_);
            x += widths[i];
        } else {
            // Each row shares the whole width evenly.
            const int k = i - first;
            const int left = w * k / in_row;
            const int right = w * (k + 1) / in_row;
            r = QRect(left, row * row_height_, right - left, row_height_);
        }
        t.rect = r;
        t.shown = natural ? t.caption : shorten(t.caption, r.width());
    }
    const int h = rows_ * row_height_;
    body_->setGeometry(0, std::max(0, h - 1), width(), std::max(0, height() - h + 1));
    for (const QPointer<QWidget>& page : pages_) {
        if (page) page->setGeometry(body_->contentsRect());
    }
}

int TabStrip::rows_at(int width) const {
    const int n = tab_count();
    if (per_row_ > 0) return std::max(1, (n + per_row_ - 1) / per_row_);
    std::vector<int> widths;
    widths.reserve(tabs_.size());
    for (const Tab& t : tabs_) widths.push_back(natural_width(t.caption));
    return fewest_rows(widths, std::max(width, 1), max_rows_);
}

QSize TabStrip::pages_minimum() const {
    QSize least(0, 0);
    for (const QPointer<QWidget>& page : pages_) {
        if (!page) continue;
        least = least.expandedTo(page->minimumSizeHint()).expandedTo(page->minimumSize());
    }
    return least;
}

int TabStrip::body_frame() const {
    return pages_.empty() ? 0 : body_->frameWidth();
}

bool TabStrip::hasHeightForWidth() const {
    return true;
}

int TabStrip::heightForWidth(int width) const {
    const int rows = rows_at(width);
    int h = rows * tab_size(this, 0).height();
    if (!pages_.empty()) h += pages_minimum().height() + 2 * body_frame();
    return h;
}

QSize TabStrip::sizeHint() const {
    const int n = tab_count();
    const int each = per_row_ > 0 ? per_row_ : std::max(n, 1);
    // One row stands at the tabs' own widths; rows share the width evenly,
    // so each of their tabs needs the room of the widest in its row.
    const bool one_row = n <= each;
    int w = 0;
    for (int first = 0; first < n; first += each) {
        const int last = std::min(n, first + each);
        int sum = 0, widest = 0;
        for (int i = first; i < last; ++i) {
            const int tab = natural_width(tabs_[static_cast<std::size_t>(i)].caption);
            sum += tab;
            widest = std::max(widest, tab);
        }
        w = std::max(w, one_row ? sum : widest * (last - first));
    }
    if (!pages_.empty()) w = std::max(w, pages_minimum().width() + 2 * body_frame());
    return {w, heightForWidth(w)};
}

QSize TabStrip::minimumSizeHint() const {
    const int rows = per_row_ > 0 ? rows_at(0) : 1;
    if (pages_.empty()) return {0, rows * tab_size(this, 0).height()};
    const QSize pages = pages_minimum();
    return {pages.width() + 2 * body_frame(),
            rows * tab_size(this, 0).height() + pages.height() + 2 * body_frame()};
}

bool TabStrip::eventFilter(QObject* watched, QEvent* e) {
    // A page whose contents changed their size asks for another height.
    if (e->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::eventFilter(watched, e);
}

void TabStrip::resizeEvent(QResizeEvent*) {
    relayout();
}

void TabStrip::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        relayout();
        updateGeometry();
    }
}

// ---------------------------------------------------------------- drawing

void TabStrip::paintEvent(QPaintEvent*) {
    ensure_layout();
    QPainter p(this);
    const int n = tab_count();
    const int each = each_;
    auto draw = [&](int i) {
        const Tab& t = tabs_[static_cast<std::size_t>(i)];
        QStyleOptionTab opt;
        opt.initFrom(this);
        opt.shape = QTabBar::RoundedNorth;
        opt.rect = t.rect;
        opt.text = t.shown;
        opt.row = i / each;
        const int first = opt.row * each;
        const int last = std::min(n, first + each) - 1;
        opt.position = first == last ? QStyleOptionTab::OnlyOneTab
                       : i == first  ? QStyleOptionTab::Beginning
                       : i == last   ? QStyleOptionTab::End
                                     : QStyleOptionTab::Middle;
        opt.selectedPosition = current_ == i - 1 && i > first  ? QStyleOptionTab::PreviousIsSelected
                               : current_ == i + 1 && i < last ? QStyleOptionTab::NextIsSelected
                                                               : QStyleOptionTab::NotAdjacent;
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (i == current_) {
            opt.state |= QStyle::State_Selected;
            if (hasFocus()) opt.state |= QStyle::State_HasFocus;
        }
        // A tab stays within its row: the style draws the current tab taller
        // so that it joins the body, which over the row below would hide the
        // tabs there.
        p.save();
        if (opt.row < rows_ - 1) {
            p.setClipRect(t.rect);
        } else {
            p.setClipRect(QRect(0, t.rect.top(), width(), height() - t.rect.top()));
        }
        style()->drawControl(QStyle::CE_TabBarTab, &opt, &p, this);
        p.restore();
    };
    // The current tab last, so that it stands in front of its neighbours.
    for (int i = 0; i < n; ++i) {
        if (i != current_) draw(i);
    }
    if (current_ >= 0 && current_ < n) draw(current_);
}

// ---------------------------------------------------------------- input

void TabStrip::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int i = tab_at(e->position().toPoint());
    if (i >= 0) set_tab(i);
}

void TabStrip::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Left:
            set_tab(current_ - 1);
            break;
        case Qt::Key_Right:
            set_tab(current_ + 1);
            break;
        case Qt::Key_Home:
            set_tab(0);
            break;
        case Qt::Key_End:
            set_tab(tab_count() - 1);
            break;
        default:
            QWidget::keyPressEvent(e);
            return;
    }
    e->accept();
}

}  // namespace kyv
