#pragma once

#include <string>

#include <QDateTime>
#include <QLocale>

// The user's short date, one blank and the long time, as GBK bytes; at exactly midnight the
// blank and the time are left out.
std::string TimeText(const QDateTime &moment, const QLocale &locale = QLocale::system());
