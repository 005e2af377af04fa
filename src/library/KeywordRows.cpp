#include "KeywordRows.h"

#include <utility>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

#include "library/LibraryView.h"
#include "library/SqlDialect.h"

namespace {

const QString kCursorName = QStringLiteral("keyword_rows");

// `select` with each named placeholder replaced by its value as the driver writes a value into a
// statement. PostgreSQL cannot prepare a cursor's declaration, and Qt's PostgreSQL driver sends
// bound values in just this form anyway (EXECUTE with the values written out), so this is no less
// safe than binding them. Quoted text and `::` casts are left as they are.
QString WithValuesWritten(const QSqlDriver &driver, const BoundSql &select)
{
    const QString &text = select.sql;
    QString sql;
    sql.reserve(text.size() * 2);
    QChar quote;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        const QChar next = at + 1 < text.size() ? text[at + 1] : QChar();
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            sql += c;
            ++at;
        } else if (c == QLatin1Char(':') && (next.isLetter() || next == QLatin1Char('_'))) {
            qsizetype end = at + 1;
            while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_'))
                ++end;
            const QString name = text.mid(at, end - at);
            const auto value = select.values.constFind(name);
            if (value != select.values.constEnd()) {
                QSqlField field(name.mid(1), value->metaType());
                field.setValue(*value);
                sql += driver.formatValue(field);
                at = end - 1;
                continue;
            }
        }
        sql += c;
    }
    return sql;
}

}  // namespace

KeywordRows::KeywordRows(const QSqlDatabase &db, const BoundSql &select, int pageRows)
    : m_db(db)
    , m_query(db)
    , m_pageRows(pageRows)
{
    if (!db.isOpen())
        return;
    if (DialectOf(db) == SqlDialect::Sqlite) {
        m_query.setForwardOnly(true);
        ExecBound(m_query, select);
        return;
    }
    if (!Run(QStringLiteral("BEGIN")))
        return;
    m_cursor = true;
    // A page is read in milliseconds; compiling the plan, which the server does for one that
    // reads many rows, would take longer than that.
    if (Run(QStringLiteral("SET LOCAL jit = off")) &&
        Run(QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ")
                .arg(kCursorName)
                .append(WithValuesWritten(*db.driver(), select))))
        FetchPage();
}

KeywordRows::~KeywordRows()
{
    EndCursor();
}

KeywordRows::KeywordRows(KeywordRows &&other) noexcept
    : m_db(other.m_db)
    , m_query(std::move(other.m_query))
    , m_pageRows(other.m_pageRows)
    , m_cursor(std::exchange(other.m_cursor, false))
    , m_problem(std::move(other.m_problem))
{
}

bool KeywordRows::Next()
{
    if (m_query.next())
        return true;
    return m_cursor && FetchPage() && m_query.next();
}

QVariant KeywordRows::Value(int column) const
{
    return m_query.value(column);
}

std::optional<QString> KeywordRows::Problem() const
{
    return m_problem ? m_problem : ReadProblem(m_query);
}

bool KeywordRows::Run(const QString &sql)
{
    if (m_query.exec(sql))
        return true;
    m_problem = ReadProblem(m_query);
    EndCursor();
    return false;
}

bool KeywordRows::FetchPage()
{
    if (!Run(QStringLiteral("FETCH FORWARD %1 FROM %2")
                 .arg(QString::number(m_pageRows), kCursorName)))
        return false;
    // A page shorter than asked for is the last: the snapshot goes at once, the rows stay here.
    if (m_query.size() < m_pageRows)
        EndCursor();
    return true;
}

void KeywordRows::EndCursor()
{
    // A transaction that failed ends as well: PostgreSQL rolls it back.
    if (std::exchange(m_cursor, false))
        QSqlQuery(m_db).exec(QStringLiteral("COMMIT"));
}
