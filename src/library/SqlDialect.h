#pragma once

#include <QSqlDatabase>
#include <QString>

// The library's statements are written once for both engines. Where SQLite and PostgreSQL spell
// a type differently, a statement names it by a token that SqlIn fills in:
//   {id}      the row's own key, given by the engine when an insert leaves it out
//   {int}     a 64-bit integer (SQLite's INTEGER; times are milliseconds since 1970)
//   {real}    a double
//   {bytes}   bytes
//   {virtual} how a generated column is kept: computed on reading (SQLite), or stored
//             (PostgreSQL 15 knows only that)
//   {lock}    after a select: its rows are locked until the transaction ends (FOR UPDATE);
//             nothing on SQLite, where the writer holds the whole file's write lock already
//   {nulls low} after an indexed column: the index holds its empty values first, as SQLite's do
//             and as the library window sorts them, so that either direction reads the index
enum class SqlDialect
{
    Sqlite,
    PostgreSql,
};

// The dialect of the connection's driver.
SqlDialect DialectOf(const QSqlDatabase &db);

// `statement` with its tokens filled in for `dialect`.
QString SqlIn(SqlDialect dialect, const QString &statement);

// Begins a transaction that writes: on SQLite with the write lock taken at once, as a transaction
// that read first could not take it once another program has written and would fail instead of
// waiting; on PostgreSQL an ordinary one, whose rows lock as they are written.
QString BeginWriteSql(SqlDialect dialect);
