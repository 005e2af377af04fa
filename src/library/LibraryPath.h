#pragma once

#include <QString>

// The library that the window and batches share: the file or the server's address (see
// LibraryLocation) that VORNIX_LIBRARY names when it is set, else library.sqlite in the
// application's data folder. Opening a library file makes its folder.
QString LibraryPath();
