#include "LibrarySetting.h"

#include <QSettings>

namespace {

const QString kLibraryKey = QStringLiteral("library");

}  // namespace

std::optional<QString> ChosenLibrary()
{
    const QString library = QSettings().value(kLibraryKey).toString();
    if (library.isEmpty())
        return std::nullopt;
    return library;
}

bool KeepChosenLibrary(const QString &library)
{
    QSettings settings;
    settings.setValue(kLibraryKey, library);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
