#include "LibraryView.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>

#include "library/KeywordMerge.h"
#include "library/LibraryFile.h"

namespace {

QDateTime FromMs(const QVariant &value)
{
    return QDateTime::fromMSecsSinceEpoch(value.toLongLong());
}

}  // namespace

LibraryView::LibraryView(const QString &path, const QString &options)
    : m_name(QStringLiteral("vornix-library-view-") +
             QString::number(QRandomGenerator::system()->generate64(), 16))
{
    const LibraryOpening opening = OpenLibrary(m_name, path, options);
    m_usable = opening.usable;
    m_problem = opening.problem;
}

LibraryView::~LibraryView()
{
    QSqlDatabase::removeDatabase(m_name);
}

std::vector<RunSummary> LibraryView::Runs() const
{
    std::vector<RunSummary> runs;
    QSqlQuery query = Prepared({QStringLiteral("SELECT id, started, seed, engines, mode, outcome, "
                                               "listed, filtered, skipped, requests "
                                               "FROM runs ORDER BY started DESC, id DESC"),
                                {}});
    while (query.next()) {
        runs.push_back({
            query.value(0).toLongLong(),
            FromMs(query.value(1)),
            query.value(2).toString(),
            query.value(3).toUInt(),
            RunModeNamed(query.value(4).toString()).value_or(RunMode::Window),
            RunOutcomeNamed(query.value(5).toString()).value_or(RunOutcome::Interrupted),
            {query.value(6).toInt(), query.value(7).toInt(), query.value(8).toInt(),
             query.value(9).toInt()},
        });
    }
    return runs;
}

QSqlQuery LibraryView::Keywords(const std::vector<RunId> &runs, const KeywordFilter &filter,
                                const KeywordOrder &order) const
{
    return Prepared(KeywordSelect(runs, filter, order));
}

std::vector<IndexPoint> LibraryView::IndexTrend(const QByteArray &keywordGbk) const
{
    // Of a run's records, the last found gives its value.
    QSqlQuery query =
        Prepared({QStringLiteral("SELECT ru.started, r.index_value, max(r.found) FROM records r "
                                 "JOIN runs ru ON ru.id = r.run "
                                 "WHERE r.keyword_gbk = ? AND r.index_value IS NOT NULL "
                                 "GROUP BY r.run ORDER BY ru.started, ru.id"),
                  {keywordGbk}});
    std::vector<IndexPoint> points;
    while (query.next())
        points.push_back({FromMs(query.value(0)), query.value(1).toLongLong()});
    return points;
}

bool LibraryView::DeleteRuns(const std::vector<RunId> &runs)
{
    if (!m_usable)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        m_problem = CannotWriteLibrary(query.lastError().text());
        return false;
    }
    const QString chosen = QStringLiteral("(SELECT value FROM json_each(?))");
    const QString json = RunsJson(runs);
    QSqlError error =
        RunStatements(db,
                      {QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS affected_keywords("
                                      "keyword_gbk BLOB PRIMARY KEY)"),
                       QStringLiteral("DELETE FROM temp.affected_keywords")});
    for (const QString &statement :
         {QStringLiteral("INSERT OR IGNORE INTO temp.affected_keywords "
                         "SELECT keyword_gbk FROM records WHERE run IN ") +
              chosen,
          QStringLiteral("DELETE FROM records WHERE run IN ") + chosen,
          QStringLiteral("DELETE FROM runs WHERE id IN ") + chosen}) {
        if (error.isValid())
            break;
        query.prepare(statement);
        query.addBindValue(json);
        if (!query.exec())
            error = query.lastError();
    }
    if (!error.isValid())
        error = RecomputeAffectedKeywords(db);
    if (!error.isValid() && !query.exec(QStringLiteral("COMMIT")))
        error = query.lastError();
    if (error.isValid()) {
        query.exec(QStringLiteral("ROLLBACK"));
        m_problem = CannotWriteLibrary(error.text());
        return false;
    }
    return true;
}

QSqlQuery LibraryView::Prepared(const BoundSql &statement) const
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    if (!m_usable)
        return query;
    query.prepare(statement.sql);
    for (const QVariant &value : statement.values)
        query.addBindValue(value);
    query.exec();
    return query;
}
