#include "LibrarySetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString kLibraryKey = QStringLiteral("library");

// Under the program's name alone (vornix.conf): the program names no organisation, and naming one
// now would move the data folder, and the library file in it.
QString SettingsName()
{
    return QCoreApplication::applicationName();
}

}  // namespace

std::optional<QString> ChosenLibrary()
{
    const QString library = QSettings(SettingsName()).value(kLibraryKey).toString();
    if (library.isEmpty())
        return std::nullopt;
    return library;
}

bool KeepChosenLibrary(const QString &library)
{
    QSettings settings(SettingsName());
    // The user's alone before anything goes in: Qt writes the settings anew through a file that
    // takes the mode of the one it replaces.
    constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const QString name = settings.fileName();
    QDir().mkpath(QFileInfo(name).absolutePath());
    if (QFile file(name); !file.exists() && file.open(QIODevice::WriteOnly, kOwnerOnly))
        file.close();
    QFile::setPermissions(name, kOwnerOnly);
    settings.setValue(kLibraryKey, library);
    settings.sync();
    return settings.status() == QSettings::NoError &&
        (QFile::permissions(name) & ~(kOwnerOnly | QFile::ReadUser | QFile::WriteUser)) == 0;
}
