#include "ServerStatement.h"

#include <QSqlDriver>

#include "library/BoundValue.h"

#ifdef VORNIX_DIRECT_SQL
#include <atomic>
#include <libpq-fe.h>
#include <memory>

namespace {

// Binary, for the parameters that are bytes; text for the others.
constexpr int kTextFormat = 0;
constexpr int kBinaryFormat = 1;

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Names unique in the process, so that statements on one connection never meet.
QByteArray NextName()
{
    static std::atomic<quint64> next{0};
    return "vornix_statement_" + QByteArray::number(++next);
}

}  // namespace

PGconn *ServerHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver's name for it is the structure's.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

ServerStatement::ServerStatement(const QSqlDatabase &db, QString sql, bool once)
    : m_connection(ServerHandle(db))
    , m_sql(std::move(sql))
    , m_once(once)
{
}

ServerStatement::~ServerStatement()
{
    if (m_name.isEmpty() || !m_connection || PQstatus(m_connection) != CONNECTION_OK)
        return;
    // Inside a transaction that failed, the server refuses this until its end; the statement
    // then goes with the session.
    Result(PQexec(m_connection, "DEALLOCATE " + m_name), PQclear);
}

std::optional<QSqlError> ServerStatement::Run(const std::vector<QVariant> &values)
{
    if (!m_connection) {
        return QSqlError(QStringLiteral("Not a PostgreSQL connection"), QString(),
                         QSqlError::ConnectionError);
    }
    std::vector<QByteArray> texts(values.size());
    std::vector<const char *> pointers(values.size(), nullptr);
    std::vector<int> lengths(values.size(), 0);
    std::vector<int> formats(values.size(), kTextFormat);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QVariant &value = values[i];
        switch (KindOf(value)) {
        case BoundKind::Null:
            continue;
        case BoundKind::Text:
            texts[i] = static_cast<const QString *>(value.constData())->toUtf8();
            break;
        case BoundKind::Bytes:
            texts[i] = *static_cast<const QByteArray *>(value.constData());
            formats[i] = kBinaryFormat;
            break;
        case BoundKind::Real:
            texts[i] = QByteArray::number(value.toDouble(), 'g', 17);
            break;
        case BoundKind::Integer:
            texts[i] = QByteArray::number(value.toLongLong());
            break;
        case BoundKind::Unsupported:
            return UnboundValue(value);
        }
        // An empty text is a value, not NULL: its pointer must not be null.
        pointers[i] = texts[i].constData();
        lengths[i] = int(texts[i].size());
    }
    const int count = int(values.size());
    if (m_once) {
        const Result result(PQexecParams(m_connection, m_sql.toUtf8().constData(), count, nullptr,
                                         pointers.data(), lengths.data(), formats.data(),
                                         kTextFormat),
                            PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            return Failure(QStringLiteral("Unable to execute statement"), result.get());
        return std::nullopt;
    }
    if (m_name.isEmpty()) {
        const QByteArray name = NextName();
        const Result prepared(
            PQprepare(m_connection, name.constData(), m_sql.toUtf8().constData(), count, nullptr),
            PQclear);
        if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
            return Failure(QStringLiteral("Unable to prepare statement"), prepared.get());
        m_name = name;
    }
    const Result result(PQexecPrepared(m_connection, m_name.constData(), count, pointers.data(),
                                       lengths.data(), formats.data(), kTextFormat),
                        PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        return Failure(QStringLiteral("Unable to execute statement"), result.get());
    return std::nullopt;
}

// In the shape of Qt's driver: its description, the server's message, and the SQLSTATE as the
// native code, which LockedByAnother and a lost connection's test read.
QSqlError ServerStatement::Failure(const QString &what, const PGresult *result) const
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *message = result ? PQresultErrorMessage(result) : "";
    QString text = QString::fromUtf8(message).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(m_connection)).trimmed();
    return QSqlError(what, text, QSqlError::StatementError,
                     state ? QString::fromLatin1(state) : QString());
}

#else

ServerStatement::ServerStatement(const QSqlDatabase &db, QString sql, bool once)
    : m_query(db)
    , m_sql(std::move(sql))
    , m_once(once)
{
}

ServerStatement::~ServerStatement() = default;

std::optional<QSqlError> ServerStatement::Run(const std::vector<QVariant> &values)
{
    // What the direct statement refuses is refused here too; Qt's driver binds the rest.
    for (const QVariant &value : values) {
        if (KindOf(value) == BoundKind::Unsupported)
            return UnboundValue(value);
    }
    if ((m_once || m_query.lastQuery().isEmpty()) && !m_query.prepare(m_sql))
        return m_query.lastError();
    for (std::size_t i = 0; i < values.size(); ++i)
        m_query.bindValue(int(i), values[i]);
    if (!m_query.exec())
        return m_query.lastError();
    return std::nullopt;
}

#endif
