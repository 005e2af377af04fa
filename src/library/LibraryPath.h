#pragma once

#include <QString>

// The library that the window and batches share: the file or the server's address (see
// LibraryLocation) that VORNIX_LIBRARY names when it is set, else the one the user chose in the
// library window (LibrarySetting), else library.sqlite in the application's data folder. Opening
// a library file makes its folder.
QString LibraryPath();
