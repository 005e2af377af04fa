/*
 * Runs one prepared SQLite statement with new values each time, through SQLite's C interface or,
 * without VORNIX_DIRECT_SQL, through QSqlQuery. Run and First are shared by both builds and call
 * Bind, then Step, which each build supplies for itself. A failure to prepare is kept in m_problem
 * and comes back from First. After First finds a row, the statement stays on it for Integer to
 * read, until Reset.
 */
#include "SqliteStatement.h"

#include <QSqlDriver>

#include "library/BoundValue.h"

#ifdef VORNIX_DIRECT_SQL
#include <sqlite3.h>
#endif

namespace {

QSqlError ParameterCountMismatch()
{
    return QSqlError(QStringLiteral("Parameter count mismatch"), QString(),
                     QSqlError::StatementError);
}

}  // namespace

std::optional<QSqlError> SqliteStatement::Run(const std::vector<QVariant> &values)
{
    bool found = false;
    std::optional<QSqlError> error = First(values, found);
    // Needed after success too: First leaves the statement on its row, which would keep the read
    // open.
    Reset();
    return error;
}

// On success the bindings stay in place. The direct build binds texts and bytes without a copy, so
// `values` must live until the Reset that follows the reading.
std::optional<QSqlError> SqliteStatement::First(const std::vector<QVariant> &values, bool &found)
{
    found = false;
    if (m_problem)
        return m_problem;
    std::optional<QSqlError> error = Bind(values);
    if (!error)
        error = Step(found);
    if (error)
        Reset();
    return error;
}

#ifdef VORNIX_DIRECT_SQL

sqlite3 *SqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The type name is checked before the cast, as another driver's handle would be read as the
    // wrong pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant holds the pointer itself, so constData points to a pointer.
    return *static_cast<sqlite3 *const *>(handle.constData());
}

SqliteStatement::SqliteStatement(const QSqlDatabase &db, const QString &sql)
    : m_db(SqliteHandle(db))
{
    if (!m_db) {
        m_problem = QSqlError(QStringLiteral("Not a SQLite connection"), QString(),
                              QSqlError::ConnectionError);
        return;
    }
    // The length is in bytes: 10 UTF-16 units give 20. The persistent flag tells SQLite that the
    // statement will be kept and reused.
    const int code = sqlite3_prepare16_v3(m_db, sql.utf16(), int(sql.size() * sizeof(char16_t)),
                                          SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    if (code != SQLITE_OK)
        m_problem = Failure(QStringLiteral("Unable to execute statement"), code);
}

SqliteStatement::~SqliteStatement()
{
    // SQLite leaves a null statement when preparing fails, and finalizing null does nothing.
    sqlite3_finalize(m_statement);
}

std::optional<QSqlError> SqliteStatement::Step(bool &found)
{
    const int code = sqlite3_step(m_statement);
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        return Failure(QStringLiteral("Unable to fetch row"), code);
    // SQLITE_DONE is a success without a row, as an insert gives.
    found = code == SQLITE_ROW;
    return std::nullopt;
}

std::optional<std::int64_t> SqliteStatement::Integer(int column) const
{
    // Asked first, as sqlite3_column_int64 gives 0 for NULL.
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(m_statement, column);
}

void SqliteStatement::Reset()
{
    // Run comes here even when preparing failed and there is no statement.
    if (!m_statement)
        return;
    sqlite3_reset(m_statement);
    // The texts were bound without a copy; they belong to the caller's values.
    sqlite3_clear_bindings(m_statement);
}

std::optional<QSqlError> SqliteStatement::Bind(const std::vector<QVariant> &values)
{
    // SQLite refuses to bind to a statement that was stepped and not reset.
    sqlite3_reset(m_statement);
    // Checked here because SQLite takes a parameter left unbound as NULL, without an error.
    if (int(values.size()) != sqlite3_bind_parameter_count(m_statement))
        return ParameterCountMismatch();
    for (int i = 0; i < int(values.size()); ++i) {
        const QVariant &value = values[std::size_t(i)];
        // SQLite counts parameters from 1, so values[0] goes to parameter 1.
        const int at = i + 1;
        int code = SQLITE_OK;
        switch (KindOf(value)) {
        case BoundKind::Null:
            code = sqlite3_bind_null(m_statement, at);
            break;
        case BoundKind::Text: {
            const auto &text = *static_cast<const QString *>(value.constData());
            code = sqlite3_bind_text16(m_statement, at, text.utf16(),
                                       int(text.size() * sizeof(char16_t)), SQLITE_STATIC);
            break;
        }
        case BoundKind::Bytes: {
            const auto &bytes = *static_cast<const QByteArray *>(value.constData());
            // An empty array still has a pointer, so it is bound as a blob of length 0; a null
            // pointer would bind NULL.
            code = sqlite3_bind_blob(m_statement, at, bytes.constData(), int(bytes.size()),
                                     SQLITE_STATIC);
            break;
        }
        case BoundKind::Real:
            code = sqlite3_bind_double(m_statement, at, value.toDouble());
            break;
        case BoundKind::Integer:
            code = sqlite3_bind_int64(m_statement, at, value.toLongLong());
            break;
        case BoundKind::Unsupported:
            // The values bound before this one are let go of by First, which resets on an error.
            return UnboundValue(value);
        }
        if (code != SQLITE_OK)
            return Failure(QStringLiteral("Unable to bind parameters"), code);
    }
    return std::nullopt;
}

// In the shape of Qt's driver: its description, SQLite's message, and the result code as the
// native code, which LockedByAnother reads.
QSqlError SqliteStatement::Failure(const QString &what, int code) const
{
    return QSqlError(what, QString::fromUtf8(sqlite3_errmsg(m_db)), QSqlError::StatementError,
                     QString::number(code));
}

#else

SqliteStatement::SqliteStatement(const QSqlDatabase &db, const QString &sql)
    : m_query(db)
{
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        m_problem = m_query.lastError();
}

SqliteStatement::~SqliteStatement() = default;

std::optional<QSqlError> SqliteStatement::Step(bool &found)
{
    if (!m_query.exec())
        return m_query.lastError();
    // Kept for Bind to check the next run's count against.
    m_bound = m_query.boundValues().size();
    found = m_query.next();
    return std::nullopt;
}

std::optional<std::int64_t> SqliteStatement::Integer(int column) const
{
    const QVariant value = m_query.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

void SqliteStatement::Reset()
{
    m_query.finish();
}

// What the direct statement refuses is refused here too; Qt's driver binds the rest.
std::optional<QSqlError> SqliteStatement::Bind(const std::vector<QVariant> &values)
{
    // After a run with three values, a call with two is refused here. While m_bound is 0 there is
    // no count to compare with.
    if (m_bound != 0 && values.size() != m_bound)
        return ParameterCountMismatch();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (KindOf(values[i]) == BoundKind::Unsupported)
            return UnboundValue(values[i]);
        m_query.bindValue(int(i), values[i]);
    }
    return std::nullopt;
}

#endif
