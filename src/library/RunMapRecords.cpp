/*
 * Reads a run's rows from the library into the records that LayOutRelatedMap takes. The order by
 * id matters, since the layout settles ties between records by which came first.
 */
#include "RunMapRecords.h"

#include <QSqlQuery>
#include <QVariant>

#include "library/LibraryView.h"

namespace {

const QString kRecordsSql =
    QStringLiteral("SELECT engine, level, keyword, keyword_gbk, index_value, page_count, origin "
                   "FROM records WHERE run = :run ORDER BY id");

// Keeps NULL apart from a measured 0, which toLongLong alone would merge.
std::optional<qint64> ValueOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

}  // namespace

// `problem` must not be null, as it is written on success too. If reading breaks off midway, the
// rows read so far are still returned.
std::vector<MapRecord> RunMapRecords(const LibraryView &view, RunId run,
                                     std::optional<QString> *problem)
{
    std::vector<MapRecord> records;
    if (!view.Usable()) {
        *problem = view.Problem();
        return records;
    }
    QSqlQuery query = view.Prepared({kRecordsSql, {{QStringLiteral(":run"), qint64(run)}}});
    while (query.next()) {
        MapRecord record;
        // The column holds a mask; a record takes the first engine in it, or Baidu when it names
        // none.
        const std::vector<Engine> engines = EnginesIn(query.value(0).toUInt());
        record.engine = engines.empty() ? Engine::Baidu : engines.front();
        record.level = query.value(1).toInt();
        record.keyword = query.value(2).toString();
        record.keywordGbk = query.value(3).toByteArray();
        record.indexValue = ValueOf(query.value(4));
        record.pageCount = ValueOf(query.value(5));
        // As the library keeps it: "手机 > 手机壳".
        record.origin = query.value(6).toString().split(QStringLiteral(" > "), Qt::SkipEmptyParts);
        records.push_back(std::move(record));
    }
    *problem = ReadProblem(query);
    return records;
}
