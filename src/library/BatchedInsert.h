#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include "library/ServerStatement.h"
#include "library/SqlColumns.h"
#include "library/SqliteStatement.h"

// Rows inserted many to a statement. A server answers every statement over the network: one
// statement per row made a large library's copy wait on round trips more than on the server. The
// statements are run by SQLite or libpq itself (SqliteStatement.h, ServerStatement.h): Qt's
// binding cost the writer more than the database's own work.
class BatchedInsert
{
public:
    // Rows of `columns` into `table`, `rowsPerStatement` of them to a statement; `tail` follows
    // the values (an ON CONFLICT clause, or nothing).
    BatchedInsert(QSqlDatabase db, const QString &table, const std::vector<const Column *> &columns,
                  const QString &tail = {}, int rowsPerStatement = kRowsPerStatement);

    // Adds one row, its values in the columns' order; a full batch is inserted at once. Here
    // and below: the SQL error, if any; the rows not inserted yet are then dropped.
    std::optional<QSqlError> Add(std::vector<QVariant> values);
    // Inserts the rows added since the last insert.
    std::optional<QSqlError> Flush();
    // Drops the rows not inserted yet: their transaction was rolled back.
    void Discard() { m_pending.clear(); }

    // Rows per statement: 3,000 values for the widest row, far inside SQLite's and PostgreSQL's
    // limits on a statement's values.
    static constexpr int kRowsPerStatement = 200;

private:
    // The statement for `rows` rows, "VALUES($1, $2), ($3, $4)…", which both engines read as
    // parameters in that order.
    QString Sql(int rows) const;
    // Inserts the pending rows, `rows` of them, and drops them whether or not they went in.
    std::optional<QSqlError> Insert(int rows);
    std::optional<QSqlError> RunPending(int rows);

    QSqlDatabase m_db;
    bool m_onFile;
    QString m_table;
    std::vector<const Column *> m_columns;
    QString m_tail;
    int m_rowsPerStatement;
    // Prepared at the first full batch, for all that follow: on a file, or on a server.
    std::unique_ptr<SqliteStatement> m_fullOnFile;
    std::unique_ptr<ServerStatement> m_fullOnServer;
    std::vector<QVariant> m_pending;
};
