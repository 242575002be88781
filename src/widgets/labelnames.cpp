#include "widgets/labelnames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "widgets/controls.h"

namespace kyv {

namespace {

// Controls whose inner widgets are their own business.
bool is_compound(const QWidget* w) {
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w);
}

// Controls that show no caption of their own: the label beside them names
// them. (A slider is named by its frame: the label beside one shows its
// value.)
bool takes_label(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

bool has_buddy_label(const QWidget* w) {
    for (const QLabel* l : w->window()->findChildren<QLabel*>())
        if (l->buddy() == w) return true;
    return false;
}

// The name a neighbour lends: a label's text (unless it names another
// control already); from the left also a check box's or option button's
// caption.
QString lent_name(const QWidget* w, const QWidget* control, bool from_left, bool shared = false) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (!shared && l->buddy() && l->buddy() != control) return {};
        if (l->textFormat() == Qt::RichText) return {};
        // A label without a buddy shows "&" as it stands.
        return (l->buddy() ? plain_caption(l->text()) : l->text()).simplified();
    }
    if (from_left && (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)))
        return plain_caption(static_cast<const QAbstractButton*>(w)->text()).simplified();
    return {};
}

enum class Side { Left, Above, Below };

// Places on one parent that meet within this many pixels count as
// touching.
constexpr int kTouch = 2;

// The nearest shown sibling on `side` of `w`: in its row for the left, in
// its column above and below.
QWidget* neighbour(const QWidget* w, Side side) {
    const QWidget* parent = w->parentWidget();
    if (!parent) return nullptr;
    const QRect r = w->geometry();
    QWidget* best = nullptr;
    int best_edge = 0, best_off = 0;
    for (QObject* o : parent->children()) {
        auto* s = qobject_cast<QWidget*>(o);
        if (!s || s == w || s->isWindow() || !own_visible(s)) continue;
        const QRect q = s->geometry();
        if (q.width() <= 0 || q.height() <= 0) continue;
        int edge = 0, off = 0;
        if (side == Side::Left) {
            if (q.right() > r.left() + kTouch || q.left() >= r.left()) continue;
            const bool same_row = (q.top() <= r.center().y() && r.center().y() <= q.bottom()) ||
                                  (r.top() <= q.center().y() && q.center().y() <= r.bottom());
            if (!same_row) continue;
            edge = q.right();
            off = -std::abs(q.center().y() - r.center().y());
        } else {
            const bool above = side == Side::Above;
            if (above ? (q.bottom() > r.top() + kTouch || q.top() >= r.top())
                      : (q.top() < r.bottom() - kTouch || q.bottom() <= r.bottom()))
                continue;
            if (std::min(q.right(), r.right()) <= std::max(q.left(), r.left())) continue;
            edge = above ? q.bottom() : -q.top();
            off = -std::abs(q.left() - r.left());
        }
        if (!best || edge > best_edge || (edge == best_edge && off > best_off)) {
            best = s;
            best_edge = edge;
            best_off = off;
        }
    }
    return best;
}

// The neighbour on `side`, passing over controls that take a label: the
// label at the start of a row of boxes, the heading of a column.
QWidget* beyond_controls(const QWidget* w, Side side) {
    QWidget* n = neighbour(w, side);
    for (int steps = 0; n && takes_label(n) && steps < 100; ++steps) n = neighbour(n, side);
    return n;
}

// Lends `name` to `w`: a label becomes its buddy (it keeps naming the
// control when its text changes), unless it shows an "&", which a buddy
// would turn into a mnemonic; Qt's lists and grids read only their own
// accessible name, which they get as well.
void lend(QWidget* w, QWidget* from, const QString& name) {
    auto* label = qobject_cast<QLabel*>(from);
    if (label && !label->buddy() && !label->text().contains(u'&')) label->setBuddy(w);
    if (!label || label->buddy() != w || qobject_cast<QAbstractItemView*>(w))
        w->setAccessibleName(name);
}

void name_one(QWidget* w) {
    if (!w->accessibleName().isEmpty()) return;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text().isEmpty() && !b->toolTip().isEmpty()) b->setAccessibleName(b->toolTip());
        return;
    }
    if (has_buddy_label(w)) return;
    QWidget* left = neighbour(w, Side::Left);
    QWidget* above = neighbour(w, Side::Above);
    const QWidget* below = neighbour(w, Side::Below);
    if ((above && takes_label(above)) || (below && takes_label(below))) {
        // In a column of boxes: its heading and its row's label.
        const QWidget* heading = beyond_controls(w, Side::Above);
        const QWidget* row = beyond_controls(w, Side::Left);
        const QString h = heading ? lent_name(heading, w, false, true) : QString();
        const QString r = row ? lent_name(row, w, true, true) : QString();
        if (!h.isEmpty() && !r.isEmpty()) {
            w->setAccessibleName(h + u' ' + r);
            return;
        }
    }
    if (left) {
        if (const QString name = lent_name(left, w, true); !name.isEmpty()) {
            if (qobject_cast<const QLabel*>(left)) {
                lend(w, left, name);
            } else {
                // The value of the setting the button beside it switches:
                // named apart from the button.
                QString setting = name;
                while (setting.endsWith(u':')) setting.chop(1);
                w->setAccessibleName(setting.trimmed() + QStringLiteral(" value"));
            }
            return;
        }
    }
    if (above) {
        if (const QString name = lent_name(above, w, false); !name.isEmpty()) {
            lend(w, above, name);
            return;
        }
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(w->parentWidget());
        frame && qobject_cast<QAbstractItemView*>(w) && !frame->title().isEmpty()) {
        // A list or grid alone in a frame: Qt's lists and grids do not take
        // the frame's caption by themselves, as other controls do.
        w->setAccessibleName(plain_caption(frame->title()).simplified());
        return;
    }
    if (left && takes_label(left)) {
        // In a row of boxes after one label.
        QWidget* start = beyond_controls(w, Side::Left);
        if (const QString name = start ? lent_name(start, w, true, true) : QString();
            !name.isEmpty())
            w->setAccessibleName(name);
    }
}

bool wants_name(const QWidget* w) {
    if (!w->accessibleName().isEmpty()) return false;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text().isEmpty() && !b->toolTip().isEmpty();
    return takes_label(w);
}

// Names a control when it first shows, its place known then.
class NameOnShow : public QObject {
  public:
    static NameOnShow& instance() {
        static auto* filter = new NameOnShow;
        return *filter;
    }
    void watch(QWidget* w) {
        if (w->property(kWatched).toBool()) return;
        w->setProperty(kWatched, true);
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            auto* w = static_cast<QWidget*>(watched);
            w->removeEventFilter(this);
            w->setProperty(kWatched, false);
            name_one(w);
        }
        return false;
    }

  private:
    static constexpr const char* kWatched = "kyv_name_on_show";
};

}  // namespace

QString plain_caption(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            out += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            out += u'&';
            ++i;
        }
    }
    return out;
}

bool inside_compound(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (is_compound(p)) return true;
    return false;
}

void name_by_labels(QWidget& window) {
    // A frame directly inside another frame: Qt names a control by the
    // caption of the frame it sits in, and a frame is no exception, so
    // "Data:" within "Options:" would read as "Options:".
    for (QGroupBox* frame : window.findChildren<QGroupBox*>()) {
        const auto* around = qobject_cast<const QGroupBox*>(frame->parentWidget());
        if (frame->window() != &window || !around || around->title().isEmpty() ||
            frame->title().isEmpty() || !frame->accessibleName().isEmpty())
            continue;
        frame->setAccessibleName(plain_caption(frame->title()).simplified());
    }
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || inside_compound(w, &window) || !wants_name(w)) continue;
        if (w->isVisible()) {
            name_one(w);
        } else {
            NameOnShow::instance().watch(w);
        }
    }
}

}  // namespace kyv
