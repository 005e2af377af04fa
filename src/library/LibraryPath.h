#pragma once

#include <QString>

// The library that the window and batches share: the file VORNIX_LIBRARY names when it is set,
// else library.sqlite in the application's data folder. Opening the library makes the folder.
QString LibraryPath();
