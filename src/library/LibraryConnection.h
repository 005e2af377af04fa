#pragma once

#include <QSqlDatabase>
#include <QString>

#include "library/LibraryLocation.h"

// The Qt SQL connection named `name` for the library at `location`, set up but not opened (the
// one of that name if it exists): SQLite for a file, with `options` after its own; PostgreSQL for
// a server, where libpq fills in what the address leaves out. A server that does not answer is
// given up after a while rather than waited for.
QSqlDatabase LibraryConnection(const QString &name, const LibraryLocation &location,
                               const QString &options = {});
