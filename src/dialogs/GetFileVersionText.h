#pragma once

#include <QString>

// The version of the program file fileName from its fixed version information:
// mode 0 "major.minor.release.build" of the file version, mode 1 "major.minor" of the product
// version, mode 2 the file version's build number. Empty for any other mode and for a file
// without a readable version block (missing, unreadable, not a file, no block in it).
QString GetFileVersionText(const QString &fileName, int mode);
