#include "widgets/layoutrule.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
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
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/twips.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"
#include "widgets/tabstrip.h"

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

// The part of a cell's text that shows: blanks at the end away from its
// alignment show nothing and may be cut.
QString shown_text(const QString& text, Qt::Alignment alignment) {
    qsizetype first = 0, end = text.size();
    if (!(alignment & Qt::AlignLeft))
        while (first < end && text[first].isSpace()) ++first;
    if (!(alignment & Qt::AlignRight))
        while (end > first && text[end - 1].isSpace()) --end;
    return text.mid(first, end - first);
}

Qt::Alignment alignment_of(const QVariant& v) {
    return v.isValid() ? Qt::Alignment(v.toInt()) : Qt::Alignment(Qt::AlignLeft);
}

// The width a header gives the text of a section of `width` pixels (the
// style's label rectangle inside the section).
int header_text_room(const QHeaderView& header, int width, int height) {
    QStyleOptionHeader opt;
    opt.initFrom(&header);
    opt.orientation = header.orientation();
    opt.rect = QRect(0, 0, width, height);
    return header.style()->subElementRect(QStyle::SE_HeaderLabel, &opt, &header).width();
}

// The width a header section needs to show `text` whole.
int caption_width_needed(const QHeaderView& header, const QString& text, int height) {
    constexpr int kProbe = 1000;
    return header.fontMetrics().horizontalAdvance(text) + kProbe -
           header_text_room(header, kProbe, height);
}

// The room a cell of a column `width` pixels wide gives its text: the item
// margins on both sides, and the grid line on its right.
int cell_text_room(const QTableView& grid, int width) {
    const int margins =
        2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    return width - margins - (grid.showGrid() ? 1 : 0);
}

int cell_text_width(const QTableView& grid, const QModelIndex& i) {
    const QAbstractItemModel* model = grid.model();
    const QString text =
        shown_text(model->data(i).toString(), alignment_of(model->data(i, Qt::TextAlignmentRole)));
    if (text.isEmpty()) return 0;
    const QVariant font = model->data(i, Qt::FontRole);
    return QFontMetrics(font.isValid() ? font.value<QFont>() : grid.font()).horizontalAdvance(text);
}

QString caption_text(const QAbstractItemModel& model, int section, Qt::Orientation o) {
    return shown_text(model.headerData(section, o).toString(),
                      alignment_of(model.headerData(section, o, Qt::TextAlignmentRole)));
}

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

void fit_grid_widths(FlexGrid& grid) {
    const QAbstractItemModel* model = grid.model();
    const QHeaderView* top = grid.horizontalHeader();
    const QHeaderView* side = grid.verticalHeader();
    // A width in twips that shows at least `px` pixels.
    auto widen = [&grid](int col, int px) {
        if (grid.col_width(col) <= 0 || twips_to_px(grid.col_width(col)) >= px) return;
        grid.set_col_width(col, static_cast<int>(std::ceil(px_to_twips(px))));
    };
    int labels = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        labels = std::max(labels, caption_width_needed(*side, caption_text(*model, r, Qt::Vertical),
                                                       side->defaultSectionSize()));
    widen(0, labels);
    for (int c = 0; c < model->columnCount(); ++c) {
        int need =
            caption_width_needed(*top, caption_text(*model, c, Qt::Horizontal), top->height());
        int text = 0;
        for (int r = 0; r < model->rowCount(); ++r)
            text = std::max(text, cell_text_width(grid, model->index(r, c)));
        if (text > 0)
            need = std::max(need,
                            text + grid.columnWidth(c) - cell_text_room(grid, grid.columnWidth(c)));
        widen(c + 1, need);
    }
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
bool is_one_piece(const QWidget* w) {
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

QString name_in_path(const QWidget* w) {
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

// The texts of a grid that its column captions, row labels and cells cut.
// A caption or label is drawn in the header's label rectangle, a cell's text
// inside the item margins, a grid line taking a cell's last pixel; a column
// of no width is hidden.
void check_grid(const QTableView& grid, const QString& where, QStringList& faults) {
    const QAbstractItemModel* model = grid.model();
    if (!model) return;
    const int rows = model->rowCount(), cols = model->columnCount();
    const QHeaderView* top = grid.horizontalHeader();
    const QHeaderView* side = grid.verticalHeader();
    auto shown = [&](int c) { return !grid.isColumnHidden(c) && grid.columnWidth(c) > 0; };
    // The first text of a part that does not fit, and how many do not.
    struct Cut {
        int count = 0, need = 0, room = 0;
        QString text;
        void add(const QString& t, int n, int r) {
            if (count++ > 0) return;
            text = t;
            need = n;
            room = r;
        }
    };
    auto report = [&](const QString& part, const Cut& cut) {
        if (cut.count == 0) return;
        QString line = where + u' ' + part + QStringLiteral(" \"") + cut.text +
                       QStringLiteral("\" needs %1 pixels, has %2").arg(cut.need).arg(cut.room);
        if (cut.count > 1) line += QStringLiteral(" (and %1 more)").arg(cut.count - 1);
        faults << line;
    };
    if (!top->isHidden()) {
        for (int c = 0; c < cols; ++c) {
            if (!shown(c)) continue;
            const QString text = caption_text(*model, c, Qt::Horizontal);
            const int need = top->fontMetrics().horizontalAdvance(text);
            const int room = header_text_room(*top, top->sectionSize(c), top->height());
            Cut cut;
            if (need > room) cut.add(text, need, room);
            report(QStringLiteral("column caption %1").arg(c + 1), cut);
        }
    }
    if (!side->isHidden() && side->width() > 0) {
        const int room = header_text_room(*side, side->width(), side->defaultSectionSize());
        Cut cut;
        for (int r = 0; r < rows; ++r) {
            const QString text = caption_text(*model, r, Qt::Vertical);
            const int need = side->fontMetrics().horizontalAdvance(text);
            if (need > room) cut.add(text, need, room);
        }
        report(QStringLiteral("row label"), cut);
    }
    for (int c = 0; c < cols; ++c) {
        if (!shown(c)) continue;
        const int room = cell_text_room(grid, grid.columnWidth(c));
        Cut cut;
        for (int r = 0; r < rows; ++r) {
            const QModelIndex i = model->index(r, c);
            const int need = cell_text_width(grid, i);
            if (need > room) cut.add(model->data(i).toString(), need, room);
        }
        report(QStringLiteral("column %1 cell").arg(c + 1), cut);
    }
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
        const QString where = path + u'/' + name_in_path(w) + u' ' + rect_text(r);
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
            faults << path + u'/' + name_in_path(upper) + u' ' + rect_text(upper->geometry()) +
                          QStringLiteral(" covers ") + name_in_path(lower) + u' ' +
                          rect_text(lower->geometry());
        }
    }
    for (std::size_t i = 0; i < kids.size(); ++i) {
        if (const auto* grid = qobject_cast<const QTableView*>(kids[i]))
            check_grid(*grid, path + u'/' + name_in_path(grid), faults);
        if (!is_one_piece(kids[i]))
            check(*kids[i], seen[i], path + u'/' + name_in_path(kids[i]), faults);
    }
}

// The window with its frame on the smallest screen: the platform's frame,
// or the frame the designs count on where the platform draws a thinner one.
void check_window_size(const QWidget& window, QStringList& faults) {
    const QSize design_frame(twips_to_px(kWindowFrameTwips.width()),
                             twips_to_px(kWindowFrameTwips.height()));
    const QSize own_frame = window.frameGeometry().size() - window.geometry().size();
    const QSize whole = window.size() + own_frame.expandedTo(design_frame);
    if (whole.width() > kSmallestScreen.width() || whole.height() > kSmallestScreen.height())
        faults << name_in_path(&window) + u' ' + rect_text(window.geometry()) +
                      QStringLiteral(" does not fit a screen of %1x%2 with its frame (%3x%4)")
                          .arg(kSmallestScreen.width())
                          .arg(kSmallestScreen.height())
                          .arg(whole.width())
                          .arg(whole.height());
}

}  // namespace

QStringList layout_faults(const QWidget& window) {
    QStringList faults;
    // A maximised window fills whatever screen it is on.
    if (window.isWindow() && !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        check_window_size(window, faults);
    check(window, window.rect(), name_in_path(&window), faults);
    return faults;
}

}  // namespace kyv
