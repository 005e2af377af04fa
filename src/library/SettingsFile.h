#pragma once

#include <QString>

class QSettings;

// The name the program's settings go under (vornix.conf): the program names no organisation,
// and naming one now would move the data folder, and the library file in it.
QString ProgramSettingsName();

// Makes the settings' file the user's alone (mode 0600) before anything goes in: Qt writes the
// settings anew through a file that takes the mode of the one it replaces. False when the file
// could not be kept from other users.
bool KeepSettingsPrivate(const QSettings &settings);
