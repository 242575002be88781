#include "platform/layoutrule.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/controls.h"
#include "platform/tabstrip.h"
#include "platform/twips.h"

namespace kyv {

namespace {
constexpr const char* kBackdropProperty = "kyv_backdrop";
constexpr const char* kMayCutProperty = "kyv_may_cut_text";
// A line edit's maximum length when none is set.
constexpr int kNoMaxLength = 32767;
// What a text box keeps clear on either side of its text (Qt's line edit
// margin), and what a button keeps between its icon and its caption.
constexpr int kLineEditMargin = 2;
constexpr int kIconSpacing = 4;
}  // namespace

void fit_designed_size(QWidget& window, double width_twips, double height_twips, QSize frame_twips,
                       bool fixed) {
    QSize size(twips_to_px(width_twips - frame_twips.width()),
               twips_to_px(height_twips - frame_twips.height()));
    if (QLayout* l = window.layout()) {
        l->activate();
        size = size.expandedTo(l->totalMinimumSize());
        if (l->hasHeightForWidth())
            size.setHeight(std::max(size.height(), l->totalHeightForWidth(size.width())));
    }
    if (fixed) {
        window.setFixedSize(size);
    } else {
        window.resize(size);
    }
}

void fit_text_height(QWidget& control) {
    const int line = control.fontMetrics().height();
    if (control.height() < line) control.resize(control.width(), line);
}

void keep_room_when_hidden(QWidget* control) {
    QSizePolicy p = control->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    control->setSizePolicy(p);
}

void mark_backdrop(QWidget& control) {
    control.setProperty(kBackdropProperty, true);
}

bool is_backdrop(const QWidget& control) {
    return control.property(kBackdropProperty).toBool();
}

void mark_may_cut_text(QWidget& control) {
    control.setProperty(kMayCutProperty, true);
}

bool may_cut_text(const QWidget& control) {
    return control.property(kMayCutProperty).toBool();
}

int designed_text_length(const QLineEdit& box) {
    if (auto* t = qobject_cast<const TextBox*>(&box); t && t->typing_limit() > 0)
        return t->typing_limit();
    return box.maxLength() < kNoMaxLength ? box.maxLength() : 0;
}

int text_width(const QWidget& control) {
    const QWidget* w = &control;
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        if (b->text().isEmpty()) return 0;
        int need = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width();
        if (!b->icon().isNull()) need += b->iconSize().width() + kIconSpacing;
        QStyleOptionButton opt;
        opt.initFrom(b);
        return need + 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b) +
               b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, b);
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text().isEmpty() ? 0 : b->sizeHint().width();
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || l->wordWrap() || may_cut_text(*l)) return 0;
        return l->sizeHint().width();
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        const int chars = designed_text_length(*e);
        if (chars <= 0) return 0;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth =
            e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        const QMargins m = e->textMargins();
        const int around =
            e->width() - contents.width() + m.left() + m.right() + 2 * kLineEditMargin;
        // One pixel more for the text cursor after the last character.
        return e->fontMetrics().horizontalAdvance(QString(chars, u'0')) + around + 1;
    }
    return 0;
}

void fit_text_width(QWidget& control) {
    const int need = text_width(control);
    if (need <= control.minimumWidth()) return;
    // A control of a fixed width keeps a fixed width; either way a layout
    // cannot make it narrower, and one placed by hand grows to the right.
    if (control.minimumWidth() == control.maximumWidth()) {
        control.setFixedWidth(need);
    } else {
        control.setMinimumWidth(need);
    }
}

namespace {

constexpr int kEdgeOverlap = 2;  // pixels

// Controls whose inner widgets are their own business (the parts of a list,
// a grid, a button): checked as one piece.
bool is_compound(const QWidget* w) {
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QMenuBar*>(w) || qobject_cast<const QToolBar*>(w) ||
           qobject_cast<const QStatusBar*>(w) || qobject_cast<const QProgressBar*>(w);
}

// The height a label that wraps its text needs at its width (0: none).
int wrapped_text_height(const QWidget* w) {
    auto* l = qobject_cast<const QLabel*>(w);
    if (!l || !l->wordWrap() || l->text().isEmpty() || may_cut_text(*l)) return 0;
    return l->heightForWidth(l->width());
}

// Controls that show a line of text in their font.
bool shows_text(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return !l->text().isEmpty();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return !b->text().isEmpty();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w);
}

QString name_of(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    return text.isEmpty() ? cls : cls + QStringLiteral(" \"") + text + u'"';
}

QString rect_text(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The shown controls placed directly on `parent`, lowest first.
std::vector<const QWidget*> shown_children(const QWidget& parent) {
    std::vector<const QWidget*> out;
    for (const QObject* o : parent.children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (!w || w->isWindow() || w->isHidden()) continue;
        if (w->width() <= 0 || w->height() <= 0) continue;
        out.push_back(w);
    }
    return out;
}

// The part of a frame that its caption takes.
QRect caption_rect(const QGroupBox& g) {
    if (g.title().isEmpty()) return {};
    QStyleOptionGroupBox opt;
    opt.initFrom(&g);
    opt.text = g.title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = g.alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g.isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    return g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
}

// Whether `upper` may lie over `lower`: anything over a backdrop, a control
// over a tab strip's body (not over its tabs).
bool may_lie_over(const QWidget* upper, const QWidget* lower) {
    if (is_backdrop(*lower)) return true;
    const auto* strip = qobject_cast<const TabStrip*>(lower);
    if (!strip) return false;
    QRect body = strip->geometry();
    body.setTop(body.top() + strip->tabs_height());
    return body.contains(upper->geometry());
}

// Neighbours whose edges meet: designs in twips put some controls a pixel
// or two into each other (the panel's keys: 1155 twips wide, 1140 apart).
bool edges_meet(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.width() <= kEdgeOverlap || common.height() <= kEdgeOverlap;
}

// Checks the controls on `parent`, whose part `visible` (in its own
// coordinates) can be seen.
void check(const QWidget& parent, const QRect& visible, const QString& path, QStringList& faults) {
    const std::vector<const QWidget*> kids = shown_children(parent);
    QRect caption;
    if (const auto* g = qobject_cast<const QGroupBox*>(&parent)) caption = caption_rect(*g);
    std::vector<QRect> seen;  // what can be seen of each control
    for (const QWidget* w : kids) {
        const QRect r = w->geometry();
        const QString where = path + u'/' + name_of(w) + u' ' + rect_text(r);
        seen.push_back(w->rect());
        if (!visible.contains(r)) {
            // A backdrop may run past the window; what lies on it must not.
            if (is_backdrop(*w)) {
                seen.back() = visible.intersected(r).translated(-r.topLeft());
            } else {
                faults << where + QStringLiteral(" lies outside the visible area of its parent ") +
                              rect_text(visible);
            }
        } else if (shows_text(w) && r.height() < w->fontMetrics().height()) {
            faults << where + QStringLiteral(" is lower than its text (%1)")
                                  .arg(w->fontMetrics().height());
        } else if (const int need = text_width(*w); need > r.width()) {
            faults << where + QStringLiteral(" is narrower than its text (%1)").arg(need);
        } else if (const int need = wrapped_text_height(w); need > r.height()) {
            faults << where + QStringLiteral(" is lower than its wrapped text (%1)").arg(need);
        } else if (caption.isValid() && caption.intersects(r)) {
            faults << where + QStringLiteral(" covers its frame's caption ") + rect_text(caption);
        }
    }
    for (std::size_t i = 0; i < kids.size(); ++i) {
        for (std::size_t j = i + 1; j < kids.size(); ++j) {
            const QWidget* lower = kids[i];
            const QWidget* upper = kids[j];
            if (!lower->geometry().intersects(upper->geometry())) continue;
            if (edges_meet(lower->geometry(), upper->geometry())) continue;
            if (may_lie_over(upper, lower)) continue;
            faults << path + u'/' + name_of(upper) + u' ' + rect_text(upper->geometry()) +
                          QStringLiteral(" covers ") + name_of(lower) + u' ' +
                          rect_text(lower->geometry());
        }
    }
    for (std::size_t i = 0; i < kids.size(); ++i) {
        if (!is_compound(kids[i])) check(*kids[i], seen[i], path + u'/' + name_of(kids[i]), faults);
    }
}

}  // namespace

QStringList layout_faults(const QWidget& window) {
    QStringList faults;
    check(window, window.rect(), name_of(&window), faults);
    return faults;
}

}  // namespace kyv
