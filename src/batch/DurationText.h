#pragma once

#include <QString>

// A time a seed or a re-check took, as the command line prints it: whole milliseconds below
// ten seconds ("850 ms", "9420 ms"), tenths of a second from there on ("12.1 s").
QString DurationText(qint64 milliseconds);
