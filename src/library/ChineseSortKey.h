#pragma once

#include <QByteArray>
#include <QString>

// The bytes that order keywords as QCollator(QLocale::Chinese) does (pinyin), compared as plain
// bytes, so that SQLite can index and sort them as a BLOB. QCollatorSortKey keeps its bytes to
// itself, so they come from the collation that QCollator uses underneath: ICU, or Windows.
QByteArray ChineseSortKey(const QString &text);
