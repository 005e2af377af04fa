#include "TimeText.h"

#include "GbkText.h"

std::string TimeText(const QDateTime &moment, const QLocale &locale)
{
    QString text = locale.toString(moment.date(), QLocale::ShortFormat);
    if (moment.time() != QTime(0, 0, 0))
        text += QLatin1Char(' ') + locale.toString(moment.time(), QLocale::LongFormat);
    return ToGbkReplacing(text);
}
