#include "LibrarySetting.h"

#include <QCoreApplication>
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
    settings.setValue(kLibraryKey, library);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
