#include "KeywordSelect.h"

#include <QRegularExpression>
#include <QStringList>

#include "library/KeywordMerge.h"
#include "library/StoredValues.h"

namespace {

// Each column as the table's select list names it, and what sorting by it sorts by.
struct ColumnSql
{
    const char *select;
    const char *sortBy;
};

constexpr ColumnSql kColumns[kKeywordColumnCount] = {
    {"keyword", "sort_key"},
    {"index_value", "index_value"},
    {"page_count", "page_count"},
    {"competition", "competition"},
    {"engines", "engines"},
    {"level", "level"},
    {"times", "times"},
    {"first_found", "first_found"},
    {"last_updated", "last_updated"},
    {"origin", "origin"},
};

QString LikePattern(QString word)
{
    word.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("%"), QStringLiteral("\\%"))
        .replace(QStringLiteral("_"), QStringLiteral("\\_"));
    return QStringLiteral("%") + word + QStringLiteral("%");
}

}  // namespace

QString RunsJson(const std::vector<RunId> &runs)
{
    QStringList ids;
    for (const RunId run : runs)
        ids << QString::number(run);
    return QStringLiteral("[") + ids.join(QLatin1Char(',')) + QStringLiteral("]");
}

BoundSql KeywordSelect(const std::vector<RunId> &runs, const KeywordFilter &filter,
                       const KeywordOrder &order)
{
    BoundSql select;
    QStringList columns;
    for (const ColumnSql &column : kColumns)
        columns << QLatin1StringView(column.select);
    columns << QStringLiteral("keyword_gbk");

    QString from = QStringLiteral("keywords");
    if (!runs.empty()) {
        // The merged table has no competition of its own here: it is worked out from the rows.
        columns[int(KeywordColumn::Competition)] =
            QStringLiteral("(") + kCompetitionSql + QStringLiteral(") AS competition");
        from = QStringLiteral("(") +
            MergedKeywordsSql(QStringLiteral("%1.run IN (SELECT value FROM json_each(?))"),
                              QStringLiteral("1")) +
            QStringLiteral(")");
        const QString json = RunsJson(runs);
        for (qsizetype n = from.count(QLatin1Char('?')); n > 0; --n)
            select.values << json;
    }

    QStringList conditions;
    const QStringList words =
        filter.words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        const bool exclude = word.startsWith(QLatin1Char('-'));
        if (exclude && word.size() == 1)
            continue;
        conditions << (exclude ? QStringLiteral("keyword NOT LIKE ? ESCAPE '\\'")
                               : QStringLiteral("keyword LIKE ? ESCAPE '\\'"));
        select.values << LikePattern(exclude ? word.mid(1) : word);
    }
    const auto bound = [&](const std::optional<qint64> &value, const char *condition) {
        if (value) {
            conditions << QLatin1StringView(condition);
            select.values << *value;
        }
    };
    bound(filter.minIndex, "index_value >= ?");
    bound(filter.maxIndex, "index_value <= ?");
    bound(filter.minPages, "page_count >= ?");
    bound(filter.maxPages, "page_count <= ?");
    if (filter.engine) {
        conditions << QStringLiteral("(engines & ?) <> 0");
        select.values << EngineBit(*filter.engine);
    }
    if (!filter.showUnlisted)
        conditions << QStringLiteral("listed > 0");

    select.sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
        QStringLiteral(" FROM ") + from + QStringLiteral(" AS k");
    if (!conditions.isEmpty())
        select.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    select.sql += QStringLiteral(" ORDER BY ") +
        QLatin1StringView(kColumns[int(order.column)].sortBy) +
        (order.order == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    return select;
}
