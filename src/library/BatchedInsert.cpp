#include "BatchedInsert.h"

#include <QStringList>

BatchedInsert::BatchedInsert(QSqlDatabase db, const QString &table,
                             const std::vector<const Column *> &columns, const QString &tail,
                             int rowsPerStatement)
    : m_db(std::move(db))
    , m_table(table)
    , m_columns(columns)
    , m_tail(tail)
    , m_rowsPerStatement(rowsPerStatement)
    , m_full(m_db)
{
    m_pending.reserve(m_columns.size() * std::size_t(m_rowsPerStatement));
}

std::optional<QSqlError> BatchedInsert::Add(std::vector<QVariant> values)
{
    Q_ASSERT(values.size() == m_columns.size());
    for (QVariant &value : values)
        m_pending.push_back(std::move(value));
    if (m_pending.size() < m_columns.size() * std::size_t(m_rowsPerStatement))
        return std::nullopt;
    if (m_full.lastQuery().isEmpty() && !m_full.prepare(Sql(m_rowsPerStatement))) {
        m_pending.clear();
        return m_full.lastError();
    }
    return Insert(m_full);
}

std::optional<QSqlError> BatchedInsert::Flush()
{
    if (m_pending.empty())
        return std::nullopt;
    QSqlQuery rest(m_db);
    if (!rest.prepare(Sql(int(m_pending.size() / m_columns.size())))) {
        m_pending.clear();
        return rest.lastError();
    }
    return Insert(rest);
}

QString BatchedInsert::Sql(int rows) const
{
    QStringList names;
    for (const Column *column : m_columns)
        names << column->name;
    QStringList values;
    for (int row = 0; row < rows; ++row) {
        QStringList placeholders;
        for (const Column *column : m_columns)
            placeholders << column->placeholder + QLatin1Char('_') + QString::number(row);
        values << QLatin1Char('(') + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return QStringLiteral("INSERT INTO ") + m_table + QLatin1Char('(') +
        names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES") +
        values.join(QStringLiteral(", ")) + m_tail;
}

std::optional<QSqlError> BatchedInsert::Insert(QSqlQuery &query)
{
    for (std::size_t i = 0; i < m_pending.size(); ++i)
        query.bindValue(int(i), m_pending[i]);
    m_pending.clear();
    if (!query.exec())
        return query.lastError();
    return std::nullopt;
}
