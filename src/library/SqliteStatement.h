#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#ifdef VORNIX_DIRECT_SQL
struct sqlite3;
struct sqlite3_stmt;

// SQLite's own handle of `db`'s connection; null when it is not a SQLite connection.
sqlite3 *SqliteHandle(const QSqlDatabase &db);
#endif

// A statement on a library file run by SQLite itself, on the connection that Qt's driver opened,
// for the statements a writer runs once per record or keyword: Qt's driver builds a name for
// every value it binds and sets up a result for every run, which cost the writer more than
// SQLite's own work. Values are bound by position, in the order of the statement's placeholders,
// and follow Qt's rules (BoundValue.h). Built without VORNIX_DIRECT_SQL (Windows, where Qt's
// driver carries a SQLite of its own), the statement goes through Qt's driver, with the same
// results.
class SqliteStatement
{
public:
    // Prepares `sql` on `db`, a SQLite connection; Problem() says why it could not.
    SqliteStatement(const QSqlDatabase &db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    std::optional<QSqlError> Problem() const { return m_problem; }

    // Runs a statement that gives no rows (an insert, an update) with `values`; the error, if any.
    std::optional<QSqlError> Run(const std::vector<QVariant> &values);
    // Runs it with `values` up to its first row, which Integer reads until Reset; `found` says
    // whether there is one.
    std::optional<QSqlError> First(const std::vector<QVariant> &values, bool &found);
    // A column of the row that First found; nullopt for NULL.
    std::optional<std::int64_t> Integer(int column) const;
    // Ends the run that First began, so that the statement holds no read.
    void Reset();

private:
    // The parts that differ with the way through: the values bound, and a step to the first row
    // or the end.
    std::optional<QSqlError> Bind(const std::vector<QVariant> &values);
    std::optional<QSqlError> Step(bool &found);
#ifdef VORNIX_DIRECT_SQL
    QSqlError Failure(const QString &what, int code) const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
#else
    QSqlQuery m_query;
    // How many values the last run that went through bound: Qt's driver keeps them for the next,
    // whose count must then be the same.
    std::size_t m_bound = 0;
#endif
    std::optional<QSqlError> m_problem;
};
