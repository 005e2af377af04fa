#pragma once

#include <QStringList>

#include "library/SqlDialect.h"

// Views for people who query the library with their own SQL or a BI tool: readable_runs,
// readable_records and readable_keywords hold the tables' rows with times as ISO 8601 (a
// timestamp with time zone on a server, "2026-03-01T08:05:59Z" text in UTC in a file), engines
// by name (百度, 搜狗, 百度+搜狗), and the window's words for how a run ended, what it did, what
// became of a record and why its lookup failed. The tables stay as they are; only the views
// change with the words, made again by a migration that changes them.
QStringList ReadableViewStatements(SqlDialect dialect);

// On a server, a comment on every table, view and column of the library (but the version's
// table, which comes last), which psql's \d+ and BI tools show; a file has nowhere to keep them.
QStringList TableCommentStatements();
