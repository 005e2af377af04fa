/*
 * Notes the sink's size before appending, so that a failed append or sync can be undone by cutting
 * back to it.
 */
#include "AppendSink.h"

bool AppendWhole(AppendSink &sink, std::string_view bytes, QString &reason)
{
    const qint64 before = sink.Size();
    if (sink.Append(bytes, reason) && sink.Sync(reason))
        return true;
    if (QString cutReason; !sink.CutBack(before, cutReason))
        reason += QStringLiteral("; cutting it back failed too: ") + cutReason;
    return false;
}
