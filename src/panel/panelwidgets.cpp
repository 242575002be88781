/*
 * Paints the control panel's display, keys, signal meter, knob and toggle labels, and turns mouse
 * and keyboard input into the std::function callbacks their owners set. LcdDisplay keeps the cells
 * it last drew, with each row's widths and lefts in twips. set_display_font and resizeEvent refit
 * the drawn font and call place; show_cells compares the new cells with the stored ones and
 * repaints only a dirty region; paintEvent draws from that stored state. PanelKey sends mouse
 * buttons, Space, Enter and the context-menu key through button_down and button_up, so each input
 * gives the same callback order. Focused widgets draw the style's focus frame through
 * draw_focus_mark.
 */
#include "panel/panelwidgets.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "panel/keypad.h"
#include "panel/panelaccessible.h"
#include "platform/twips.h"

namespace kyv::panel {

namespace {
// The left edge given to place_cells for each row; kMinCellWidth below is both the placement
// minimum and the narrowest rect cell_rect returns.
constexpr double kFirstLeft = 240;    // twips
constexpr double kMinCellWidth = 60;  // twips
// The row pitch in row_top is this height plus a 90-twip gap, and place makes the pixel cell
// height at least this.
constexpr double kCellHeight = 480;   // twips

// The frame that shows which control has the keyboard focus.
void draw_focus_mark(QPainter& p, const QWidget& w, const QRect& r) {
    QStyleOptionFocusRect o;
    o.initFrom(&w);
    o.rect = r;
    // Tells the style the colour the frame is drawn over.
    o.backgroundColor = w.palette().color(w.backgroundRole());
    w.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, &w);
}

// A key of the keyboard without Shift, Ctrl or Alt.
bool plain_key(const QKeyEvent* e) {
    // The keypad modifier is stripped so the number pad's Enter and arrows count as plain keys.
    return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
}  // namespace

// ---------------------------------------------------------------- display

LcdDisplay::LcdDisplay(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole event rect itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Sets cell_height_ before any paint.
    place();
}

double LcdDisplay::row_top(int row) {
    // Row 1 is at 30 twips, row 2 at 30 + 570 = 600, row 4 at 1740.
    return 30 + (row - 1) * (kCellHeight + 90);
}

void LcdDisplay::set_display_font(const QFont& font) {
    font_ = font;
    // font_ keeps the chosen size, so a later resize with more room can fit again from it.
    drawn_ = fitted(font_);
    place();
    update();
}

QFont LcdDisplay::fitted(const QFont& font) const {
    // The room of a row: down to the next row's top, and for the last row
    // down to the display's foot once the display has its size.
    int room = std::numeric_limits<int>::max();
    // The smallest pixel gap between consecutive row tops; the pitch is fixed in twips, so the
    // gaps differ only by pixel rounding. With no pair of rows and no height yet, room stays at
    // int max and the font comes back unchanged.
    for (int n = 1; n < kRows; ++n)
        room = std::min(room, twips_to_px(row_top(n + 1)) - twips_to_px(row_top(n)));
    // height() is 0 before the first layout, and only then is the last row's room to the foot
    // ignored.
    if (height() > 0) room = std::min(room, height() - twips_to_px(row_top(kRows)));
    QFont f = font;
    // A point-sized font steps down by 0.5 pt; a pixel-sized one (pointSizeF is -1) by 1 px. Both
    // stop at 1, so a room too small ends the loop. Example: a 12 pt line of 20 px in 18 px of
    // room goes to 11.5, 11, and so on until it fits.
    while (QFontMetricsF(f).height() > room) {
        if (f.pointSizeF() > 1) {
            f.setPointSizeF(f.pointSizeF() - 0.5);
        } else if (f.pixelSize() > 1) {
            f.setPixelSize(f.pixelSize() - 1);
        } else {
            break;
        }
    }
    return f;
}

void LcdDisplay::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const QFont f = fitted(font_);
    // Cell positions are in twips and depend only on the drawn font, so a resize that leaves it
    // unchanged needs no placing or repaint.
    if (f == drawn_) return;
    drawn_ = f;
    place();
    update();
}

void LcdDisplay::set_background(QRgb colour) {
    if (background_ == colour) return;
    background_ = colour;
    update();
}

void LcdDisplay::show_cells(const DisplayCells& cells) {
    // Indexed by row from 1; bit i of a row's mask marks cell i as differing.
    const CellMask changed = changed_cells(cells_, cells);
    QRegion dirty;
    for (int n = 1; n <= kRows; ++n) {
        if (changed[n] == 0) continue;
        const int count = cells.cell_count(n);
        // count means no cell has moved.
        int first_moved = count;
        for (int i = 0; i < count; ++i) {
            if ((changed[n] & (std::uint32_t{1} << i)) == 0) continue;
            // Added before widths_ changes, so the rect is the one the old caption covered.
            dirty += cell_rect(n, i);
            // A cell whose caption text is unchanged only needs its colours repainted.
            if (cells.cell(n, i).caption == cells_.cell(n, i).caption) continue;
            const double w = measure(cells.cell(n, i).caption);
            // Same width: the cells after it keep their lefts.
            if (w == widths_[n][i]) continue;
            widths_[n][i] = w;
            first_moved = std::min(first_moved, i);
        }
        if (first_moved < count) {
            // The cells from there on move: where they stood and where they
            // come to stand are painted again.
            const QRect from = cell_rect(n, first_moved);
            // From the old left of the first moved cell to the widget's right edge.
            dirty += QRect(from.left(), from.top(), width() - from.left(), from.height());
            // Recomputes every left of the row from the new widths.
            place_cells(widths_[n], kFirstLeft, kMinCellWidth, lefts_[n]);
            const QRect to = cell_rect(n, first_moved);
            dirty += QRect(to.left(), to.top(), width() - to.left(), to.height());
        }
    }
    if (dirty.isEmpty()) return;
    // Assigned only after the loop, which compares against the old captions in cells_.
    cells_ = cells;
    update(dirty);
}

double LcdDisplay::measure(const QString& caption) const {
    const QFontMetricsF fm(drawn_);
    // The advance is rounded to whole pixels before conversion: 47.6 px becomes 48 px.
    return px_to_twips(static_cast<int>(fm.horizontalAdvance(caption) + 0.5));
}

void LcdDisplay::place() {
    // A drawn font taller than kCellHeight makes every cell taller.
    cell_height_ =
        std::max(twips_to_px(kCellHeight), static_cast<int>(QFontMetricsF(drawn_).height()));
    for (int n = 1; n <= kRows; ++n) {
        const int count = cells_.cell_count(n);
        // Every cell is measured, not only changed ones, because the widths follow drawn_.
        for (int i = 0; i < count; ++i) widths_[n][i] = measure(cells_.cell(n, i).caption);
        place_cells(widths_[n], kFirstLeft, kMinCellWidth, lefts_[n]);
    }
}

QRect LcdDisplay::cell_rect(int row, int index) const {
    // An empty or narrow caption still gets a rect of the minimum width.
    const int width = std::max(twips_to_px(widths_[row][index]), twips_to_px(kMinCellWidth));
    return {twips_to_px(lefts_[row][index]), twips_to_px(row_top(row)), width, cell_height_};
}

void LcdDisplay::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // The event rect is filled first, as WA_OpaquePaintEvent requires.
    p.fillRect(e->rect(), QColor::fromRgb(background_));
    p.setFont(drawn_);
    const QRegion& region = e->region();
    for (int n = 1; n <= kRows; ++n) {
        for (int i = 0; i < cells_.cell_count(n); ++i) {
            const QRect r = cell_rect(n, i);
            // Cells outside the dirty region from show_cells are skipped.
            if (!region.intersects(r)) continue;
            const DisplayCells::Cell& c = cells_.cell(n, i);
            p.fillRect(r, QColor::fromRgb(c.back));
            // An empty caption still shows its back colour.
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
    setFocusPolicy(Qt::StrongFocus);
    install_panel_accessible();
}

void PanelKey::set_caption(const QString& caption) {
    if (caption_ == caption) return;
    caption_ = caption;
    update();
    accessible_name_changed(this);
}

void PanelKey::set_lit(bool lit) {
    if (lit_ == lit) return;
    lit_ = lit;
    update();
    accessible_value_changed(this);
}

void PanelKey::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset one pixel so the antialiased outline stays inside the widget.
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
    // Upper keys never set pressed_, so their caption stays black.
    p.setPen(pressed_ && kind_ != Kind::Upper ? Qt::white : Qt::black);
    p.drawText(r, Qt::AlignCenter, caption_);
    // Inset 3 px to sit inside the rounded outline.
    if (hasFocus()) draw_focus_mark(p, *this, rect().adjusted(3, 3, -3, -3));
}

void PanelKey::button_down(bool right) {
    // Upper keys keep their look while held; only on_down reports them.
    if (kind_ != Kind::Upper) {
        pressed_ = true;
        update();
    }
    if (on_down) on_down(right);
}

void PanelKey::button_up(bool left_click) {
    if (pressed_) {
        pressed_ = false;
        update();
    }
    if (on_up) on_up();
    // on_up always comes before on_click, and on_click only for a left click.
    if (left_click && on_click) on_click();
}

void PanelKey::click(bool right) {
    // The handlers may wait, and the window may go meanwhile.
    const QPointer<PanelKey> self(this);
    button_down(right);
    // A right click gives on_down(true) and on_up, with no on_click.
    if (self) button_up(!right);
}

void PanelKey::mousePressEvent(QMouseEvent* e) {
    // Any button but the right reports as left.
    button_down(e->button() == Qt::RightButton);
}

void PanelKey::mouseReleaseEvent(QMouseEvent* e) {
    // A release off the key, after dragging away, gives on_up but no click.
    button_up(e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()));
}

void PanelKey::keyPressEvent(QKeyEvent* e) {
    if (plain_key(e)) {
        switch (e->key()) {
            case Qt::Key_Space:
                // Down with the key, up with it: a lower key acts at once,
                // the others when it comes up, as with the mouse button.
                if (!e->isAutoRepeat() && !space_held_) {
                    // space_held_ keeps a second press from sending another down before the
                    // release.
                    space_held_ = true;
                    button_down(false);
                }
                return;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (!e->isAutoRepeat()) click();
                return;
            default:
                break;
        }
    }
    // Other keys and modified keys go to QWidget, so focus navigation and shortcuts still see
    // them.
    QWidget::keyPressEvent(e);
}

void PanelKey::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && space_held_) {
        space_held_ = false;
        // A Space release counts as a left click wherever the mouse is.
        button_up(true);
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void PanelKey::contextMenuEvent(QContextMenuEvent* e) {
    // The context-menu key stands for the right button; the right button
    // itself has done its work when it went down.
    if (e->reason() != QContextMenuEvent::Keyboard) {
        // Ignored, so the parent may handle it.
        e->ignore();
        return;
    }
    click(true);
}

void PanelKey::focusOutEvent(QFocusEvent* e) {
    // A key let go elsewhere is no click.
    if (space_held_) {
        space_held_ = false;
        // on_up without on_click.
        button_up(false);
    }
    QWidget::focusOutEvent(e);
}

// ---------------------------------------------------------------- meter

SignalMeter::SignalMeter(QWidget* parent) : QWidget(parent) {
    install_panel_accessible();
    // A child of the meter, so Qt deletes it with the meter.
    busy_ = new QLabel(QStringLiteral("Busy"), this);
    busy_->setObjectName(QStringLiteral("Label4_3"));
    busy_->setAlignment(Qt::AlignCenter);
    // Clicks on the label reach the meter.
    busy_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // busy_ must exist first: set_colours writes its palette.
    set_colours(text_, background_);
}

void SignalMeter::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A band from 2100 to 2400 twips, under the lowest bar, which spans 1800 to 1995.
    busy_->setGeometry(0, twips_to_px(2100), width(), twips_to_px(300));
}

void SignalMeter::set_level(int bars) {
    if (bars_ == bars) return;
    // A level of 8 or more lights every bar; 0 or less lights none.
    bars_ = bars;
    update();
    accessible_value_changed(this);
}

void SignalMeter::set_colours(QRgb text, QRgb background) {
    text_ = text;
    background_ = background;
    QPalette pal = busy_->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgb(text_));
    busy_->setPalette(pal);
    update();
}

void SignalMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(background_));
    // Bar 0 at the bottom, top 1800; each 195 x 195 twips, 240 apart.
    for (int i = 0; i < 8; ++i) {
        // Bar i's top is 1800 − 240i twips: bar 0 at 1800, bar 7 at 120.
        const QRect r(twips_to_px(180), twips_to_px(1800 - 240 * i), twips_to_px(195),
                      twips_to_px(195));
        // Bars 6 and 7 are red, the rest green.
        const QColor on = i >= 6 ? QColor(0xff, 0x30, 0x30) : QColor(0x30, 0xe0, 0x30);
        p.fillRect(r, i < bars_ ? on : QColor(0x20, 0x20, 0x20));
    }
}

// ---------------------------------------------------------------- knob

Knob::Knob(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    install_panel_accessible();
}

void Knob::set_angle(int angle) {
    if (angle_ == angle) return;
    angle_ = angle;
    update();
    accessible_value_changed(this);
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
    if (hasFocus()) draw_focus_mark(p, *this, rect());
}

void Knob::mousePressEvent(QMouseEvent* e) {
    // No pressed state is kept; the owner gets only the button.
    if (on_down) on_down(e->button() == Qt::RightButton);
}

void Knob::mouseReleaseEvent(QMouseEvent*) {
    if (on_up) on_up();
}

void Knob::mouseDoubleClickEvent(QMouseEvent*) {
    if (on_double_click) on_double_click();
}

void Knob::keyPressEvent(QKeyEvent* e) {
    if (plain_key(e)) {
        const int key = e->key();
        const bool clockwise = key == Qt::Key_Right || key == Qt::Key_Up;
        if (clockwise || key == Qt::Key_Left || key == Qt::Key_Down) {
            // Only the first arrow down acts; a second arrow while one is held is swallowed
            // without a callback.
            if (!e->isAutoRepeat() && held_key_ == 0) {
                held_key_ = key;
                // on_step may delete the knob; the pointer guards the on_down call.
                const QPointer<Knob> self(this);
                if (on_step) on_step(clockwise);
                if (self && on_down) on_down(clockwise);
            }
            return;
        }
        if (key == Qt::Key_Space) {
            // Space gives the double-click's action once, with no hold.
            if (!e->isAutoRepeat() && on_double_click) on_double_click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void Knob::keyReleaseEvent(QKeyEvent* e) {
    // Only the release of the key that started the turn stops it.
    if (!e->isAutoRepeat() && held_key_ != 0 && e->key() == held_key_) {
        held_key_ = 0;
        if (on_up) on_up();
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void Knob::focusOutEvent(QFocusEvent* e) {
    // The knob stops turning when the focus leaves it with the key held.
    if (held_key_ != 0) {
        held_key_ = 0;
        if (on_up) on_up();
    }
    QWidget::focusOutEvent(e);
}

// ---------------------------------------------------------------- toggles

ToggleLabel::ToggleLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
    install_panel_accessible();
}

void ToggleLabel::set_colour(QRgb c) {
    // colour_ starts at 0, so a first call with 0 leaves the palette untouched.
    if (c == colour_) return;
    colour_ = c;
    // Through the palette: a style sheet would drop the page's small font
    // for the desktop's, which a large desktop font makes too high for the
    // label.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor::fromRgb(c));
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    // Without it QLabel does not paint the black Window colour behind the text.
    setAutoFillBackground(true);
    accessible_checked_changed(this);
}

void ToggleLabel::mouseDoubleClickEvent(QMouseEvent*) {
    if (on_dbl_click) on_dbl_click();
}

void ToggleLabel::keyPressEvent(QKeyEvent* e) {
    // Space does what a double-click does, once for each press.
    if (plain_key(e) && e->key() == Qt::Key_Space) {
        if (!e->isAutoRepeat() && on_dbl_click) on_dbl_click();
        return;
    }
    QLabel::keyPressEvent(e);
}

void ToggleLabel::paintEvent(QPaintEvent* e) {
    // The text is painted first and the focus frame over it.
    QLabel::paintEvent(e);
    if (!hasFocus()) return;
    QPainter p(this);
    draw_focus_mark(p, *this, rect());
}

}  // namespace kyv::panel
