#pragma once

#include <QString>

// The library that the window and batches share: the file or the server's address (see
// LibraryLocation) that VORNIX_LIBRARY names when it is set, else the one the user chose in the
// library window (LibrarySetting), else LocalLibraryPath(). Opening a library file makes its
// folder.
QString LibraryPath();

// library.sqlite in the application's data folder, whatever VORNIX_LIBRARY says: where a run is
// kept while the library server cannot be reached, and what 同步 copies from.
QString LocalLibraryPath();
