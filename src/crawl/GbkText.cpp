#include "GbkText.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

std::optional<std::string> ToGbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(text);
    if (!encoder.isValid() || encoder.hasError())
        return std::nullopt;
    return bytes.toStdString();
}

std::string ToGbkReplacing(const QString &text)
{
    QStringEncoder encoder("GBK");
    return QByteArray(encoder.encode(text)).toStdString();
}

QString FromGbk(std::string_view bytes)
{
    // The decoder keeps a lead byte at the very end for a next call that never comes; a space
    // behind the bytes makes it a broken character that shows, and the space is cut off again.
    // Made once per thread: finding the codec costs more than decoding a keyword.
    thread_local QStringDecoder decoder("GBK");
    decoder.resetState();
    std::string closed(bytes);
    closed += ' ';
    QString text = decoder.decode(QByteArrayView(closed.data(), qsizetype(closed.size())));
    if (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}
