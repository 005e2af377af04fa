/*
 * Names the settings after the application and gives their file owner-only permissions before the
 * first value is stored.
 */
#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

QString ProgramSettingsName()
{
    return QCoreApplication::applicationName();
}

bool KeepSettingsPrivate(const QSettings &settings)
{
    constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const QString name = settings.fileName();
    QDir().mkpath(QFileInfo(name).absolutePath());
    if (QFile file(name); !file.exists() && file.open(QIODevice::WriteOnly, kOwnerOnly))
        file.close();
    QFile::setPermissions(name, kOwnerOnly);
    // Qt reports the owner's rights and the current user's separately, so both are allowed here.
    return (QFile::permissions(name) & ~(kOwnerOnly | QFile::ReadUser | QFile::WriteUser)) == 0;
}
