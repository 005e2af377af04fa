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
    QStringDecoder decoder("GBK");
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}
