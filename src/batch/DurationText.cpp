/*
 * Formats a duration as whole milliseconds or tenths of a second: 9999 gives "9999 ms", 10000
 * gives "10.0 s".
 */
#include "DurationText.h"

namespace {

constexpr qint64 kMillisecondsShownUpTo = 10000;

}  // namespace

QString DurationText(qint64 milliseconds)
{
    if (milliseconds < kMillisecondsShownUpTo)
        return QStringLiteral("%1 ms").arg(milliseconds);
    return QStringLiteral("%1 s").arg(double(milliseconds) / 1000, 0, 'f', 1);
}
