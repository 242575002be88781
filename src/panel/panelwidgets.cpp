#include "panel/panelwidgets.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdint>

#include "panel/keypad.h"
#include "platform/twips.h"

namespace kyv::panel {

namespace {
constexpr double kFirstLeft = 240;    // twips
constexpr double kMinCellWidth = 60;  // twips
constexpr double kCellHeight = 480;   // twips
}  // namespace

// ---------------------------------------------------------------- display

LcdDisplay::LcdDisplay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    place();
}

double LcdDisplay::row_top(int row) {
    return 30 + (row - 1) * (kCellHeight + 90);
}

void LcdDisplay::set_display_font(const QFont& font) {
    font_ = font;
    place();
    update();
}

void LcdDisplay::set_background(QRgb colour) {
    if (background_ == colour) return;
    background_ = colour;
    update();
}

void LcdDisplay::show_cells(const DisplayCells& cells) {
    const CellMask changed = changed_cells(cells_, cells);
    QRegion dirty;
    for (int n = 1; n <= kRows; ++n) {
        if (changed[n] == 0) continue;
        const int count = cells.cell_count(n);
        int first_moved = count;
        for (int i = 0; i < count; ++i) {
            if ((changed[n] & (std::uint32_t{1} << i)) == 0) continue;
            dirty += cell_rect(n, i);
            if (cells.cell(n, i).caption == cells_.cell(n, i).caption) continue;
            const double w = measure(cells.cell(n, i).caption);
            if (w == widths_[n][i]) continue;
            widths_[n][i] = w;
            first_moved = std::min(first_moved, i);
        }
        if (first_moved < count) {
            // The cells from there on move: where they stood and where they
            // come to stand are painted again.
            const QRect from = cell_rect(n, first_moved);
            dirty += QRect(from.left(), from.top(), width() - from.left(), from.height());
            place_cells(widths_[n], kFirstLeft, kMinCellWidth, lefts_[n]);
            const QRect to = cell_rect(n, first_moved);
            dirty += QRect(to.left(), to.top(), width() - to.left(), to.height());
        }
    }
    if (dirty.isEmpty()) return;
    cells_ = cells;
    update(dirty);
}

double LcdDisplay::measure(const QString& caption) const {
    const QFontMetricsF fm(font_);
    return px_to_twips(static_cast<int>(fm.horizontalAdvance(caption) + 0.5));
}

void LcdDisplay::place() {
    cell_height_ =
        std::max(twips_to_px(kCellHeight), static_cast<int>(QFontMetricsF(font_).height()));
    for (int n = 1; n <= kRows; ++n) {
        const int count = cells_.cell_count(n);
        for (int i = 0; i < count; ++i) widths_[n][i] = measure(cells_.cell(n, i).caption);
        place_cells(widths_[n], kFirstLeft, kMinCellWidth, lefts_[n]);
    }
}

QRect LcdDisplay::cell_rect(int row, int index) const {
    const int width = std::max(twips_to_px(widths_[row][index]), twips_to_px(kMinCellWidth));
    return {twips_to_px(lefts_[row][index]), twips_to_px(row_top(row)), width, cell_height_};
}

void LcdDisplay::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(e->rect(), QColor::fromRgb(background_));
    p.setFont(font_);
    const QRegion& region = e->region();
    for (int n = 1; n <= kRows; ++n) {
        for (int i = 0; i < cells_.cell_count(n); ++i) {
            const QRect r = cell_rect(n, i);
            if (!region.intersects(r)) continue;
            const DisplayCells::Cell& c = cells_.cell(n, i);
            p.fillRect(r, QColor::fromRgb(c.back));
            if (c.caption.isEmpty()) continue;
            p.setPen(QColor::fromRgb(c.fore));
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, c.caption);
        }
    }
}

// ---------------------------------------------------------------- keys

PanelKey::PanelKey(Kind kind, int index, QWidget* parent)
    : QWidget(parent), kind_(kind), index_(index) {
    setCursor(Qt::PointingHandCursor);
}

void PanelKey::set_caption(const QString& caption) {
    if (caption_ == caption) return;
    caption_ = caption;
    update();
}

void PanelKey::set_lit(bool lit) {
    if (lit_ == lit) return;
    lit_ = lit;
    update();
}

void PanelKey::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0xd8, 0xd8, 0xd8));
    g.setColorAt(1, QColor(0x90, 0x90, 0x90));
    QPainterPath path;
    path.addRoundedRect(r, 5, 5);
    p.fillPath(path, g);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.drawPath(path);
    if (kind_ == Kind::Upper) {
        // The lamp at the left of the key.
        const QRectF lamp(r.left() + 6, r.center().y() - 4, 14, 8);
        p.setBrush(lit_ ? QColor(0xff, 0x50, 0x20) : QColor(0x50, 0x20, 0x18));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(lamp, 2, 2);
    }
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(pressed_ && kind_ != Kind::Upper ? Qt::white : Qt::black);
    p.drawText(r, Qt::AlignCenter, caption_);
}

void PanelKey::mousePressEvent(QMouseEvent* e) {
    const bool right = e->button() == Qt::RightButton;
    if (kind_ != Kind::Upper) {
        pressed_ = true;
        update();
    }
    if (on_down) on_down(right);
}

void PanelKey::mouseReleaseEvent(QMouseEvent* e) {
    if (pressed_) {
        pressed_ = false;
        update();
    }
    if (on_up) on_up();
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && on_click)
        on_click();
}

// ---------------------------------------------------------------- meter

SignalMeter::SignalMeter(QWidget* parent) : QWidget(parent) {}

void SignalMeter::set_level(int bars) {
    if (bars_ == bars) return;
    bars_ = bars;
    update();
}

void SignalMeter::set_colours(QRgb text, QRgb background) {
    text_ = text;
    background_ = background;
    update();
}

void SignalMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(background_));
    // Bar 0 at the bottom, top 1800; each 195 x 195 twips, 240 apart.
    for (int i = 0; i < 8; ++i) {
        const QRect r(twips_to_px(180), twips_to_px(1800 - 240 * i), twips_to_px(195),
                      twips_to_px(195));
        const QColor on = i >= 6 ? QColor(0xff, 0x30, 0x30) : QColor(0x30, 0xe0, 0x30);
        p.fillRect(r, i < bars_ ? on : QColor(0x20, 0x20, 0x20));
    }
    p.setPen(QColor::fromRgb(text_));
    p.drawText(QRect(0, twips_to_px(2100), width(), twips_to_px(300)), Qt::AlignCenter,
               QStringLiteral("Busy"));
}

// ---------------------------------------------------------------- knob

Knob::Knob(QWidget* parent) : QWidget(parent) {}

void Knob::set_angle(int angle) {
    if (angle_ == angle) return;
    angle_ = angle;
    update();
}

void Knob::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    QRadialGradient g(r.center(), r.width() / 2);
    g.setColorAt(0, QColor(0x70, 0x70, 0x70));
    g.setColorAt(1, QColor(0x28, 0x28, 0x28));
    p.setBrush(g);
    p.setPen(QColor(0x10, 0x10, 0x10));
    p.drawEllipse(r);
    const KnobPointer k = knob_pointer(angle_);
    // The pointer is laid out for a knob of 1200 twips; scale to the box.
    const double s = width() / static_cast<double>(twips_to_px(1215));
    QPen pen(QColor(0xf0, 0xf0, 0xf0), 3);
    p.setPen(pen);
    p.drawLine(QPointF(twips_to_px(k.x1) * s, twips_to_px(k.y1) * s),
               QPointF(twips_to_px(k.x2) * s, twips_to_px(k.y2) * s));
}

void Knob::mousePressEvent(QMouseEvent* e) {
    if (on_down) on_down(e->button() == Qt::RightButton);
}

void Knob::mouseReleaseEvent(QMouseEvent*) {
    if (on_up) on_up();
}

void Knob::mouseDoubleClickEvent(QMouseEvent*) {
    if (on_double_click) on_double_click();
}

// ---------------------------------------------------------------- toggles

ToggleLabel::ToggleLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAlignment(Qt::AlignCenter);
}

void ToggleLabel::set_colour(QRgb c) {
    if (c == colour_) return;
    colour_ = c;
    setStyleSheet(QStringLiteral("color: #%1; background: black;")
                      .arg(c & 0xffffff, 6, 16, QLatin1Char('0')));
}

void ToggleLabel::mouseDoubleClickEvent(QMouseEvent*) {
    if (on_dbl_click) on_dbl_click();
}

}  // namespace kyv::panel
