// Date and time texts as the program writes them into names, logs and
// printouts.
#pragma once

#include <QString>

class QDate;
class QTime;

namespace kyv {

// The date in the short form of the system's locale.
QString short_date_text(const QDate& date);

// The time as "HH:mm:ss".
QString time_text(const QTime& time);

}  // namespace kyv
