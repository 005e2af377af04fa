/*
 * Turns each path into an absolute one with the platform's separators and joins them into one
 * message.
 */
#include "SavedToText.h"

#include <QDir>
#include <QFileInfo>

QString SavedToText(const QStringList &paths)
{
    QStringList shown;
    for (const QString &path : paths)
        shown << QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return QStringLiteral("已保存到 %1").arg(shown.join(QStringLiteral("、")));
}
