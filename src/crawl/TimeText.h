#pragma once

#include <string>

#include <QDateTime>
#include <QLocale>

// The locale whose formats the time lines use: the system's, or Chinese (China) where no
// regional settings were chosen (C or POSIX), since the whole interface is Chinese.
QLocale TimeTextLocale(const QLocale &system = QLocale::system());

// A time format without its time-zone fields and the blank or brackets that set them apart.
QString WithoutTimeZone(const QString &timeFormat);

// The short date, one blank and the long time (without a time zone), as GBK bytes; at exactly
// midnight, to the second, the blank and the time are left out.
std::string TimeText(const QDateTime &moment, const QLocale &locale = TimeTextLocale());
