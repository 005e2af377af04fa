/*
 * Runs the keyword query and presents its result as a table, turning stored values into readable
 * text for the display role only. Runs, filter and order are kept as members, so Show and sort
 * each replace their own part and query again with the rest unchanged. The view is held by
 * reference and has to outlive the model.
 */
#include "LibraryKeywordModel.h"

#include <QDateTime>
#include <QSqlRecord>
#include <QStringList>

#include "app/WindowTexts.h"
#include "crawl/Engines.h"
#include "library/LibraryView.h"
#include "library/StoredValues.h"

namespace {

// Two engines read as their names with a plus sign between them, in the order EnginesIn gives; no
// engine gives an empty string.
QString EngineNames(EngineMask mask)
{
    QStringList names;
    for (const Engine engine : EnginesIn(mask))
        names << QString::fromUtf8(EntryOf(engine).name);
    return names.join(QLatin1Char('+'));
}

bool IsNumber(KeywordColumn column)
{
    switch (column) {
    case KeywordColumn::IndexValue:
    case KeywordColumn::PageCount:
    case KeywordColumn::Competition:
    case KeywordColumn::Level:
    case KeywordColumn::Times:
        return true;
    default:
        return false;
    }
}

}  // namespace

LibraryKeywordModel::LibraryKeywordModel(const LibraryView &view, QObject *parent)
    : QSqlQueryModel(parent)
    , m_view(view)
{
}

void LibraryKeywordModel::Show(std::vector<RunId> runs, KeywordFilter filter)
{
    m_runs = std::move(runs);
    m_filter = std::move(filter);
    Query();
}

QByteArray LibraryKeywordModel::KeywordGbk(int row) const
{
    // The record holds all fields of the query, including those that columnCount keeps from the
    // view.
    return record(row).value(kKeywordGbkColumn).toByteArray();
}

int LibraryKeywordModel::columnCount(const QModelIndex &parent) const
{
    // The GBK bytes after the shown columns stay out of the table.
    return std::min(QSqlQueryModel::columnCount(parent), kKeywordColumnCount);
}

QVariant LibraryKeywordModel::data(const QModelIndex &index, int role) const
{
    // This cast and the cases below need the query to deliver its columns in the order of
    // KeywordColumn.
    const auto column = KeywordColumn(index.column());
    if (role == Qt::TextAlignmentRole && IsNumber(column))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QSqlQueryModel::data(index, role);
    const QVariant value = QSqlQueryModel::data(index, role);
    // Null has to be caught before the conversions, which would turn it into 0: a competition of
    // 0.0000, or a date at the start of 1970.
    if (value.isNull())
        return QString();
    switch (column) {
    case KeywordColumn::Competition:
        // Four places even for round values, so 0.5 shows as 0.5000.
        return QString::number(value.toDouble(), 'f', 4);
    case KeywordColumn::Engines:
        return EngineNames(value.toUInt());
    case KeywordColumn::FirstFound:
    case KeywordColumn::LastUpdated:
        return QDateTime::fromMSecsSinceEpoch(value.toLongLong())
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value;
    }
}

QVariant LibraryKeywordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kKeywordColumnCount)
        return kKeywordColumnHeads[section];
    return QSqlQueryModel::headerData(section, orientation, role);
}

void LibraryKeywordModel::sort(int column, Qt::SortOrder order)
{
    // A view may pass -1 for no sort column; the last order then stays and no query runs.
    if (column < 0 || column >= kKeywordColumnCount)
        return;
    m_order = {KeywordColumn(column), order};
    Query();
}

void LibraryKeywordModel::Query()
{
    // Replaces the result and resets the model, so views lose their selection and rows are fetched
    // from the top again.
    setQuery(m_view.Keywords(m_runs, m_filter, m_order));
}
