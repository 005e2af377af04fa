#include "LibraryPath.h"

#include <QDir>
#include <QStandardPaths>

QString LibraryPath()
{
    const QString chosen = qEnvironmentVariable("VORNIX_LIBRARY");
    if (!chosen.isEmpty())
        return chosen;
    return LocalLibraryPath();
}

QString LocalLibraryPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("library.sqlite"));
}
