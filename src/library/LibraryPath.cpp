/*
 * Takes the first answer from environment, setting and local default, asked afresh on each call; a
 * variable set to an empty string counts as unset.
 */
#include "LibraryPath.h"

#include <QDir>
#include <QStandardPaths>

#include "library/LibrarySetting.h"

QString LibraryPath()
{
    const QString chosen = qEnvironmentVariable("VORNIX_LIBRARY");
    if (!chosen.isEmpty())
        return chosen;
    if (std::optional<QString> setting = ChosenLibrary())
        return *std::move(setting);
    return LocalLibraryPath();
}

QString LocalLibraryPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("library.sqlite"));
}
