/*
 * Gathers row values in one flat list and turns each full batch into a single multi-row INSERT.
 * Add inserts as soon as a batch is full; the shorter remainder waits for Flush, so a caller must
 * end with it. The connection's dialect, read once at construction, decides which statement class
 * runs the SQL.
 */
#include "BatchedInsert.h"

#include <QStringList>

#include "library/SqlDialect.h"

BatchedInsert::BatchedInsert(QSqlDatabase db, const QString &table,
                             const std::vector<const Column *> &columns, const QString &tail,
                             int rowsPerStatement)
    : m_db(std::move(db))
    , m_onFile(DialectOf(m_db) == SqlDialect::Sqlite)
    , m_table(table)
    , m_columns(columns)
    , m_tail(tail)
    , m_rowsPerStatement(rowsPerStatement)
{
    m_pending.reserve(m_columns.size() * std::size_t(m_rowsPerStatement));
}

std::optional<QSqlError> BatchedInsert::Add(std::vector<QVariant> values)
{
    Q_ASSERT(values.size() == m_columns.size());
    for (QVariant &value : values)
        m_pending.push_back(std::move(value));
    // The list counts values, not rows: with 3 columns and 200 rows per statement, the insert runs
    // at 600 values.
    if (m_pending.size() < m_columns.size() * std::size_t(m_rowsPerStatement))
        return std::nullopt;
    return Insert(m_rowsPerStatement);
}

std::optional<QSqlError> BatchedInsert::Flush()
{
    if (m_pending.empty())
        return std::nullopt;
    // Add appends whole rows, so the division is exact: 150 values in 3 columns are 50 rows.
    return Insert(int(m_pending.size() / m_columns.size()));
}

QString BatchedInsert::Sql(int rows) const
{
    QStringList names;
    for (const Column *column : m_columns)
        names << column->name;
    QStringList values;
    // Numbering runs on across rows to match the flat order of m_pending: with 3 columns, the
    // second row starts at $4.
    int parameter = 0;
    for (int row = 0; row < rows; ++row) {
        QStringList placeholders;
        for (std::size_t column = 0; column < m_columns.size(); ++column)
            placeholders << QLatin1Char('$') + QString::number(++parameter);
        values << QLatin1Char('(') + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return QStringLiteral("INSERT INTO ") + m_table + QLatin1Char('(') +
        names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES") +
        values.join(QStringLiteral(", ")) + m_tail;
}

std::optional<QSqlError> BatchedInsert::Insert(int rows)
{
    std::optional<QSqlError> error = RunPending(rows);
    // Cleared after an error too; otherwise the next batch would hold more values than its
    // statement has parameters.
    m_pending.clear();
    return error;
}

std::optional<QSqlError> BatchedInsert::RunPending(int rows)
{
    // The SQL varies only with the row count, so full batches share one kept statement, while a
    // remainder gets its own, used once.
    const bool full = rows == m_rowsPerStatement;
    if (m_onFile) {
        if (!full)
            return SqliteStatement(m_db, Sql(rows)).Run(m_pending);
        if (!m_fullOnFile)
            m_fullOnFile = std::make_unique<SqliteStatement>(m_db, Sql(rows));
        return m_fullOnFile->Run(m_pending);
    }
    if (!full)
        return ServerStatement(m_db, Sql(rows), true).Run(m_pending);
    if (!m_fullOnServer)
        m_fullOnServer = std::make_unique<ServerStatement>(m_db, Sql(rows));
    return m_fullOnServer->Run(m_pending);
}
