/*
 * Turns dates into the system locale's short form and times into a fixed 24-hour text.
 */
#include "platform/datetext.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace kyv {

QString short_date_text(const QDate& date) {
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

QString time_text(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace kyv
