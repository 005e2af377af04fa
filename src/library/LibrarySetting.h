#pragma once

#include <optional>

#include <QString>

// The library the user chose in the library window: a file's path or a server's address, kept in
// the program's settings for this user, so that the window and this user's batches use it.

// The chosen library; none when none was chosen (or the settings hold an empty one).
std::optional<QString> ChosenLibrary();

// Keeps `library` as the chosen one. It must already have been checked: the settings are a plain
// file (of mode 0600, the user's alone), and an address with a secret in it never goes there.
// False when the settings could not be written, or not kept from other users.
bool KeepChosenLibrary(const QString &library);
