#pragma once

#include <QString>
#include <QTextStream>

// Copies the runs of the library `from` that the library `to` lacks (LibraryCopy.h), says what it
// did in one line on `err` after any problem, and returns the exit status: 0 when it ended, 2
// when a library could not be used and nothing was copied, 1 when it failed midway (what it copied
// stays).
int RunLibraryCopy(const QString &from, const QString &to, QTextStream &err);
