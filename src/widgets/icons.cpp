/*
 * Builds the toolbar's icons at run time. When a style is given, toolbar_icon returns the style's
 * standard icon for a few keys. Otherwise it paints a transparent 20-pixel pixmap through draw,
 * which matches the key against each known name in turn and combines small helpers into a picture.
 * Each helper sets its own pen and brush, so later shapes use their own colours and cover earlier
 * ones. paint_backdrop stands apart: a diagonal blue gradient with faint white stripes.
 */
#include "widgets/icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <cmath>

namespace kyv {

namespace {

// Side of the square pixmap in pixels; every coordinate below assumes a 0 to 20 canvas.
constexpr int kSize = 20;

const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 170);
const QColor kGreen(20, 130, 60);
const QColor kRed(180, 40, 40);
const QColor kPaper(250, 250, 245);

// Callers pass half-pixel rectangles such as 2.5, 2.5 so the antialiased 1-pixel outline covers
// whole pixels instead of blurring across two.
void page(QPainter& p, QRectF r) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
}

// Rules run from x=3 to x=17, spaced 4 pixels apart from `top`; e.g. lines(p, 3, 4) draws at y=4,
// 8 and 12. A count of zero draws nothing but still changes the pen.
void lines(QPainter& p, int count, int top, QColor colour = kInk) {
    p.setPen(QPen(colour, 1.5));
    for (int i = 0; i < count; ++i) p.drawLine(QPointF(3, top + i * 4), QPointF(17, top + i * 4));
}

// The head is a filled triangle built from u, the unit direction, and n, its perpendicular: the
// tip sits 1.5 px past `to`, and the base corners sit 4 px back and 3.5 px to each side. Equal
// endpoints give zero length, so the head is skipped rather than dividing by zero. The painter is
// left with no pen and a `colour` brush.
void arrow(QPainter& p, QPointF from, QPointF to, QColor colour) {
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    if (len == 0) return;
    const QPointF u = d / len, n(-u.y(), u.x());
    QPainterPath head;
    head.moveTo(to + u * 1.5);
    head.lineTo(to - u * 4 + n * 3.5);
    head.lineTo(to - u * 4 - n * 3.5);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
}

// Replaces the painter's font with a bold one of `points` size, and that font stays for later
// drawing; the default rectangle centres the text on the whole canvas.
void text(QPainter& p, const QString& t, QColor colour, double points = 7,
          QRectF r = {0, 0, 20, 20}) {
    QFont f = p.font();
    f.setPointSizeF(points);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, t);
}

// Rings and blades are unfilled, so rules drawn before them show through.
void scissors(QPainter& p) {
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 12, 5, 5));
    p.drawEllipse(QRectF(12, 12, 5, 5));
    p.drawLine(QPointF(7, 12), QPointF(14, 2));
    p.drawLine(QPointF(13, 12), QPointF(6, 2));
}

void copy_pages(QPainter& p) {
    page(p, QRectF(2.5, 2.5, 10, 12));
    page(p, QRectF(7.5, 5.5, 10, 12));
}

// The dark clip is drawn last so it overlaps the board's top edge: y 2 to 5 over the edge at 3.5.
void clipboard(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(190, 150, 90));
    p.drawRect(QRectF(3.5, 3.5, 13, 15));
    page(p, QRectF(6.5, 6.5, 8, 10));
    p.setBrush(kInk);
    p.drawRect(QRectF(7.5, 2, 5, 3));
}

// Keys match exactly and case-sensitively. Within a picture, order decides what covers what; e.g.
// "cut_lines" draws the blue rules first and the scissors over them.
void draw(QPainter& p, const QString& key) {
    if (key == QLatin1String("cut")) {
        scissors(p);
    } else if (key == QLatin1String("copy")) {
        copy_pages(p);
    } else if (key == QLatin1String("paste")) {
        clipboard(p);
    } else if (key == QLatin1String("cut_lines")) {
        lines(p, 3, 4, kBlue);
        scissors(p);
    } else if (key == QLatin1String("copy_lines")) {
        copy_pages(p);
        lines(p, 2, 10, kBlue);
    } else if (key == QLatin1String("paste_lines")) {
        clipboard(p);
        lines(p, 2, 10, kBlue);
    } else if (key == QLatin1String("channels")) {
        page(p, QRectF(2.5, 2.5, 15, 15));
        lines(p, 3, 6);
        arrow(p, QPointF(10, 17), QPointF(10, 9), kBlue);
    } else if (key == QLatin1String("banks")) {
        // Three 11-pixel sheets stepped 3 px down and right (2.5, 5.5, 8.5), each covering part of
        // the one before.
        for (int i = 0; i < 3; ++i) page(p, QRectF(2.5 + i * 3, 2.5 + i * 3, 11, 11));
        arrow(p, QPointF(4, 18), QPointF(16, 18), kBlue);
    } else if (key == QLatin1String("clear_lines")) {
        lines(p, 4, 4);
        p.setPen(QPen(kRed, 2));
        p.drawLine(QPointF(5, 8), QPointF(15, 16));
        p.drawLine(QPointF(15, 8), QPointF(5, 16));
    } else if (key == QLatin1String("insert_line")) {
        lines(p, 2, 3);
        lines(p, 2, 15);
        arrow(p, QPointF(3, 10), QPointF(15, 10), kGreen);
    } else if (key == QLatin1String("remove_empty")) {
        lines(p, 4, 4);
        p.setPen(QPen(kRed, 2));
        p.drawLine(QPointF(9, 3), QPointF(9, 17));
    } else if (key == QLatin1String("shift_up")) {
        lines(p, 3, 10);
        arrow(p, QPointF(10, 9), QPointF(10, 2), kGreen);
    } else if (key == QLatin1String("clear_area")) {
        page(p, QRectF(2.5, 2.5, 15, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 220, 120));
        p.drawRect(QRectF(5, 7, 10, 6));
    } else if (key == QLatin1String("fill_down")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(180, 210, 250));
        p.drawRect(QRectF(3.5, 2.5, 8, 4));
        arrow(p, QPointF(7.5, 7), QPointF(7.5, 17), kBlue);
        lines(p, 0, 0);
    } else if (key == QLatin1String("fill_series")) {
        text(p, QStringLiteral("123"), kBlue, 7);
    } else if (key == QLatin1String("default_line")) {
        page(p, QRectF(2.5, 2.5, 15, 15));
        text(p, QStringLiteral("D"), kGreen, 9);
    } else if (key == QLatin1String("range")) {
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(3, 14), QPointF(17, 14));
        // Ticks every 2 px from x=3 to 17; those where x % 4 == 1 (5, 9, 13, 17) reach up to y=10,
        // and the rest stop at 12.
        for (int x = 3; x <= 17; x += 2)
            p.drawLine(QPointF(x, 14), QPointF(x, x % 4 == 1 ? 10 : 12));
        arrow(p, QPointF(5, 6), QPointF(16, 6), kRed);
    } else if (key == QLatin1String("read")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(11.5, 4.5, 6, 12));
        arrow(p, QPointF(11, 10), QPointF(2, 10), kGreen);
    } else if (key == QLatin1String("send")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(11.5, 4.5, 6, 12));
        arrow(p, QPointF(2, 10), QPointF(10, 10), kRed);
    } else if (key == QLatin1String("popup_info")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(6.5, 6.5, 11, 11));
        lines(p, 0, 0);
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(8, 10), QPointF(16, 10));
        p.drawLine(QPointF(8, 13), QPointF(16, 13));
        arrow(p, QPointF(2, 2), QPointF(6, 6), kBlue);
    } else if (key == QLatin1String("import")) {
        page(p, QRectF(8.5, 2.5, 9, 15));
        arrow(p, QPointF(1, 10), QPointF(11, 10), kGreen);
    } else if (key == QLatin1String("web")) {
        p.setPen(QPen(kBlue, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2.5, 2.5, 15, 15));
        p.drawEllipse(QRectF(6.5, 2.5, 7, 15));
        p.drawLine(QPointF(2.5, 10), QPointF(17.5, 10));
    } else if (key == QLatin1String("tune")) {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4.5, 4.5, 11, 11));
        p.drawLine(QPointF(10, 10), QPointF(14, 5));
    } else if (key == QLatin1String("center_tags")) {
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(3, 5), QPointF(17, 5));
        p.drawLine(QPointF(6, 9), QPointF(14, 9));
        p.drawLine(QPointF(3, 13), QPointF(17, 13));
        p.drawLine(QPointF(6, 17), QPointF(14, 17));
    } else if (key == QLatin1String("sort_up") || key == QLatin1String("sort_down")) {
        // Both sort keys share this branch. Up gives bars 3, 6, 9 and 12 px long with the arrow
        // running from y=3 to 15; down gives 12, 9, 6 and 3 with the arrow running from 17 to 5.
        const bool up = key == QLatin1String("sort_up");
        p.setPen(QPen(kInk, 1.5));
        for (int i = 0; i < 4; ++i) {
            const double len = up ? 3 + i * 3 : 12 - i * 3;
            p.drawLine(QPointF(9, 4 + i * 4), QPointF(9 + len, 4 + i * 4));
        }
        arrow(p, QPointF(4, up ? 3 : 17), QPointF(4, up ? 15 : 5), kBlue);
    } else if (key == QLatin1String("find_dupl")) {
        page(p, QRectF(2.5, 2.5, 9, 11));
        page(p, QRectF(8.5, 6.5, 9, 11));
        // The rectangle centres the "=" on the front sheet instead of the whole canvas.
        text(p, QStringLiteral("="), kRed, 9, QRectF(8, 6, 10, 12));
    } else if (key == QLatin1String("remove_dupl")) {
        page(p, QRectF(2.5, 2.5, 9, 11));
        page(p, QRectF(8.5, 6.5, 9, 11));
        p.setPen(QPen(kRed, 2));
        p.drawLine(QPointF(10, 9), QPointF(16, 15));
        p.drawLine(QPointF(16, 9), QPointF(10, 15));
    } else if (key == QLatin1String("easy_fill")) {
        page(p, QRectF(2.5, 2.5, 15, 15));
        text(p, QStringLiteral("E"), kBlue, 9);
    } else if (key == QLatin1String("check")) {
        page(p, QRectF(2.5, 2.5, 15, 15));
        p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 10), QPointF(9, 14));
        p.drawLine(QPointF(9, 14), QPointF(16, 5));
    } else if (key == QLatin1String("panel")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(60, 60, 60));
        p.drawRoundedRect(QRectF(2.5, 3.5, 15, 13), 2, 2);
        p.setBrush(QColor(120, 220, 120));
        p.drawRect(QRectF(4.5, 5.5, 11, 4));
    } else if (key == QLatin1String("bank_tags")) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(255, 230, 150));
        QPainterPath tag;
        tag.moveTo(3, 6);
        tag.lineTo(13, 6);
        tag.lineTo(17, 10);
        tag.lineTo(13, 14);
        tag.lineTo(3, 14);
        tag.closeSubpath();
        p.drawPath(tag);
    } else if (key == QLatin1String("setup")) {
        p.setPen(QPen(kInk, 3));
        p.drawEllipse(QRectF(6, 6, 8, 8));
        // Eight teeth, one every 45 degrees (a * pi / 4), each a radial stroke from radius 4 to
        // 7.5 around the centre (10, 10).
        for (int a = 0; a < 8; ++a) {
            const double rad = a * 3.14159265 / 4;
            p.drawLine(QPointF(10 + 4 * std::cos(rad), 10 + 4 * std::sin(rad)),
                       QPointF(10 + 7.5 * std::cos(rad), 10 + 7.5 * std::sin(rad)));
        }
    } else if (key == QLatin1String("shift_down_ch")) {
        lines(p, 3, 3);
        arrow(p, QPointF(10, 12), QPointF(10, 18), kGreen);
    } else if (key == QLatin1String("shift_up_ch")) {
        lines(p, 3, 9);
        arrow(p, QPointF(10, 8), QPointF(10, 2), kGreen);
    } else {
        // Unknown keys show their first two characters upper-cased, e.g. "zoom" gives "ZO".
        text(p, key.left(2).toUpper(), kInk);
    }
}

}  // namespace

// A null style skips the standard icons entirely, so every key is painted. The pixmap starts
// transparent so only the drawn shapes show on the toolbar.
QIcon toolbar_icon(const QString& key, const QStyle* style) {
    if (style) {
        if (key == QLatin1String("exit")) return style->standardIcon(QStyle::SP_DialogCloseButton);
        if (key == QLatin1String("open")) return style->standardIcon(QStyle::SP_DialogOpenButton);
        if (key == QLatin1String("save")) return style->standardIcon(QStyle::SP_DialogSaveButton);
        if (key == QLatin1String("undo")) return style->standardIcon(QStyle::SP_ArrowBack);
        if (key == QLatin1String("help")) return style->standardIcon(QStyle::SP_DialogHelpButton);
        if (key == QLatin1String("print"))
            return style->standardIcon(QStyle::SP_FileDialogDetailedView);
        if (key == QLatin1String("find"))
            return style->standardIcon(QStyle::SP_FileDialogContentsView);
    }
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, key);
    // Finishes painting so the pixmap holds the whole drawing before it becomes the icon.
    p.end();
    return QIcon(pm);
}

// The gradient runs from the top-left corner to the bottom-right. Each stripe starts h pixels left
// of where it ends, which keeps it at 45 degrees; e.g. for a 100-pixel-high area starting at x=0,
// the first stripe runs from (-100, bottom) to (0, top). Later stripes follow every 14 pixels.
void paint_backdrop(QPainter& p, const QRect& area) {
    QLinearGradient g(area.topLeft(), area.bottomRight());
    g.setColorAt(0, QColor(54, 96, 146));
    g.setColorAt(1, QColor(108, 150, 196));
    p.fillRect(area, g);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    const int h = area.height();
    for (int x = area.left() - h; x < area.right(); x += 14)
        p.drawLine(x, area.bottom(), x + h, area.top());
}

}  // namespace kyv
