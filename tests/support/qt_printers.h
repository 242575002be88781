// Readable test failure output for Qt text and geometry types.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <ostream>

// GoogleTest prints the values of a failed assertion through the PrintTo overload that matches
// their type; strings come out quoted, so an empty value or one padded with spaces stays visible.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"' << b.toStdString() << '"';
}
inline void PrintTo(const QSize& s, std::ostream* os) {
    *os << s.width() << 'x' << s.height();
}
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << '(' << p.x() << ',' << p.y() << ')';
}
// A rectangle prints as its top-left corner and then its size, so x 10, y 20, width 30 and height
// 40 give (10,20 30x40).
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << '(' << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}
