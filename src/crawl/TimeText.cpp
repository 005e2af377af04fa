/*
 * Writes a moment as a date and time in a locale's own formats and returns GBK bytes. TimeText
 * formats the date and the time of day separately, and first has WithoutTimeZone strip the zone
 * from the locale's long time format.
 */
#include "TimeText.h"

#include "crawl/GbkText.h"

QLocale TimeTextLocale(const QLocale &system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Chinese, QLocale::China);
    return system;
}

QString WithoutTimeZone(const QString &timeFormat)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < timeFormat.size(); ++i) {
        const QChar c = timeFormat[i];
        if (c == QLatin1Char('\'')) {
            // A 't' inside quotes is literal text and stays. A doubled quote flips the state twice
            // and so changes nothing.
            quoted = !quoted;
            out += c;
            continue;
        }
        if (quoted || c != QLatin1Char('t')) {
            out += c;
            continue;
        }
        // A run of 't' is one zone field (abbreviation, offset or name).
        while (i + 1 < timeFormat.size() && timeFormat[i + 1] == QLatin1Char('t'))
            ++i;
        const QChar next = i + 1 < timeFormat.size() ? timeFormat[i + 1] : QChar();
        // In "HH:mm:ss (t)" both brackets go here and the blank before them just below, which
        // leaves "HH:mm:ss".
        if ((out.endsWith(QLatin1Char('(')) && next == QLatin1Char(')')) ||
            (out.endsWith(QLatin1Char('[')) && next == QLatin1Char(']'))) {
            out.chop(1);
            ++i;
        }
        if (!out.isEmpty() && out.back().isSpace()) {
            // Only one neighbouring blank goes, the one before if there is one: "t HH:mm" loses
            // the one after.
            out.chop(1);
        } else if (i + 1 < timeFormat.size() && timeFormat[i + 1].isSpace()) {
            ++i;
        }
    }
    return out.trimmed();
}

std::string TimeText(const QDateTime &moment, const QLocale &locale)
{
    QString text = locale.toString(moment.date(), QLocale::ShortFormat);
    const QTime time = moment.time();
    // Milliseconds do not show, so a moment that reads as 00:00:00 counts as midnight.
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0) {
        const QString format = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
        text += QLatin1Char(' ') + locale.toString(time, format);
    }
    return ToGbkReplacing(text);
}
