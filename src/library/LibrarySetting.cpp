/*
 * Reads and writes the chosen library as one key of the program's settings, opened anew on each
 * call.
 */
#include "LibrarySetting.h"

#include <QSettings>

#include "library/SettingsFile.h"

namespace {

const QString kLibraryKey = QStringLiteral("library");

}  // namespace

std::optional<QString> ChosenLibrary()
{
    const QString library = QSettings(ProgramSettingsName()).value(kLibraryKey).toString();
    if (library.isEmpty())
        return std::nullopt;
    return library;
}

bool KeepChosenLibrary(const QString &library)
{
    QSettings settings(ProgramSettingsName());
    const bool kept = KeepSettingsPrivate(settings);
    settings.setValue(kLibraryKey, library);
    // Writes the value out now, so that status() below tells of this write.
    settings.sync();
    return settings.status() == QSettings::NoError && kept;
}
