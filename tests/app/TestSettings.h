#pragma once

#include <QSettings>
#include <QStandardPaths>
#include <QString>

// Never the settings of the user who runs the tests: a window that keeps its layout, or the
// library chosen, keeps it in `folder`.
inline void KeepSettingsIn(const QString &folder)
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
}
