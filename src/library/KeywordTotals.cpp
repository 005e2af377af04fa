#include "KeywordTotals.h"

#include <algorithm>

#include <QVariant>

#include "library/ChineseSortKey.h"
#include "library/LibraryColumns.h"
#include "library/SqlColumns.h"
#include "library/SqlDialect.h"

namespace {

const QString kTable = QStringLiteral("keywords");

// The columns an update may set, one bit each in this order.
const std::vector<const Column *> kUpdatable{
    &kIndexValue, &kIndexTime, &kPageCount,  &kPageTime, &kEngines,     &kLevel,
    &kTimes,      &kListed,    &kFirstFound, &kOrigin,   &kLastUpdated,
};

// A new row's columns, in the order of RowValues.
const std::vector<const Column *> kRowColumns{
    &kKeywordGbk, &kKeyword, &kSortKey, &kIndexValue, &kIndexTime,  &kPageCount,   &kPageTime,
    &kEngines,    &kLevel,   &kTimes,   &kListed,     &kFirstFound, &kLastUpdated, &kOrigin};

// On a server, a row that is there already gets the total added by the server, by the rules of
// KeywordTotal and of Update below; `keywords` holds the row's values before.
const QString kAddedOnServer = QStringLiteral(
    " ON CONFLICT(keyword_gbk) DO UPDATE SET "
    "index_value = CASE WHEN excluded.index_value IS NOT NULL AND (keywords.index_time IS NULL "
    "OR excluded.index_time >= keywords.index_time) THEN excluded.index_value "
    "ELSE keywords.index_value END, "
    "index_time = CASE WHEN excluded.index_value IS NOT NULL AND (keywords.index_time IS NULL "
    "OR excluded.index_time >= keywords.index_time) THEN excluded.index_time "
    "ELSE keywords.index_time END, "
    "page_count = CASE WHEN excluded.page_count IS NOT NULL AND (keywords.page_time IS NULL "
    "OR excluded.page_time >= keywords.page_time) THEN excluded.page_count "
    "ELSE keywords.page_count END, "
    "page_time = CASE WHEN excluded.page_count IS NOT NULL AND (keywords.page_time IS NULL "
    "OR excluded.page_time >= keywords.page_time) THEN excluded.page_time "
    "ELSE keywords.page_time END, "
    "engines = CASE WHEN excluded.times > 0 THEN keywords.engines | excluded.engines "
    "ELSE keywords.engines END, "
    "level = CASE WHEN excluded.times > 0 THEN least(keywords.level, excluded.level) "
    "ELSE keywords.level END, "
    "times = keywords.times + excluded.times, "
    "listed = keywords.listed + excluded.listed, "
    "first_found = CASE WHEN excluded.times > 0 AND excluded.first_found < keywords.first_found "
    "THEN excluded.first_found ELSE keywords.first_found END, "
    "origin = CASE WHEN excluded.times > 0 AND excluded.first_found < keywords.first_found "
    "THEN excluded.origin ELSE keywords.origin END, "
    "last_updated = greatest(keywords.last_updated, excluded.last_updated)");

// A re-check that a page answered (see FoundCounts): its keyword was brought up to date then.
// A re-check lists every keyword whose lookups were answered, with or without a value.
bool AnsweredRecheck(const KeywordFinding &finding)
{
    return finding.listed || finding.indexValue || finding.pageCount;
}

unsigned Bit(const Column &column)
{
    const auto at = std::find(kUpdatable.begin(), kUpdatable.end(), &column);
    return 1u << unsigned(at - kUpdatable.begin());
}

QVariant Nullable(const std::optional<std::int32_t> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant TimeOf(const std::optional<std::int32_t> &value, std::int64_t time)
{
    return value ? QVariant(qint64(time)) : QVariant();
}

// A new row of the keyword with this total, with its collation key; a row that is there keeps
// its own, which never changes.
std::vector<QVariant> RowValues(const QByteArray &keywordGbk, const KeywordTotal &total)
{
    return {keywordGbk,
            total.keyword,
            ChineseSortKey(total.keyword),
            Nullable(total.indexValue),
            TimeOf(total.indexValue, total.indexTime),
            Nullable(total.pageCount),
            TimeOf(total.pageCount, total.pageTime),
            total.engines,
            total.level,
            total.times,
            total.listed,
            qint64(total.firstFound),
            qint64(total.lastUpdated),
            total.origin};
}

}  // namespace

void KeywordTotals::Add(const KeywordFinding &finding)
{
    const auto [at, made] = m_totals.try_emplace(finding.keywordGbk);
    KeywordTotal &total = at->second;
    if (made)
        total.keyword = finding.keyword;
    // Found as late or later: a later record of the same time wins, as in the merged query.
    if (finding.indexValue && (!total.indexValue || finding.found >= total.indexTime)) {
        total.indexValue = finding.indexValue;
        total.indexTime = finding.found;
    }
    if (finding.pageCount && (!total.pageCount || finding.found >= total.pageTime)) {
        total.pageCount = finding.pageCount;
        total.pageTime = finding.found;
    }
    if (finding.isFind || AnsweredRecheck(finding))
        total.lastUpdated = std::max(total.lastUpdated, finding.found);
    // A re-check's record makes a row only for a keyword whose row is gone.
    if (!finding.isFind && !made)
        return;
    if (total.times == 0) {
        total.engines = finding.engine;
        total.level = finding.level;
        total.firstFound = finding.found;
        total.lastUpdated = std::max(total.lastUpdated, finding.found);
        total.origin = finding.origin;
    }
    if (!finding.isFind)
        return;
    total.engines |= finding.engine;
    total.level = std::min(total.level, finding.level);
    ++total.times;
    total.listed += finding.listed ? 1 : 0;
    if (finding.found < total.firstFound) {
        total.firstFound = finding.found;
        total.origin = finding.origin;
    }
    total.lastUpdated = std::max(total.lastUpdated, finding.found);
}

std::optional<QString> KeywordRowWriter::Prepare(const QSqlDatabase &db)
{
    m_db = db;
    m_updates.clear();
    m_select.reset();
    m_insert.reset();
    m_onServer.reset();
    // A server answers each statement over the network: there the rows go many to a statement,
    // each made or added to by the server in the statement's order, which is the writers' order.
    // The statements below are a file's.
    if (DialectOf(m_db) == SqlDialect::PostgreSql) {
        m_onServer.emplace(m_db, kTable, kRowColumns, kAddedOnServer);
        return std::nullopt;
    }
    m_select = std::make_unique<SqliteStatement>(
        m_db,
        QStringLiteral("SELECT id, index_value, index_time, page_count, page_time, engines, "
                       "level, times, listed, first_found, last_updated FROM keywords "
                       "WHERE keyword_gbk = :keyword_gbk"));
    if (const auto problem = m_select->Problem())
        return problem->text();
    m_insert = std::make_unique<SqliteStatement>(m_db, InsertSql(kTable, kRowColumns));
    if (const auto problem = m_insert->Problem())
        return problem->text();
    return std::nullopt;
}

std::optional<QSqlError> KeywordRowWriter::Write(const KeywordTotals &totals)
{
    // In one order for every writer, so that two on a server that lock the same rows never
    // wait for each other in a circle.
    std::vector<const std::pair<const std::string, KeywordTotal> *> ordered;
    ordered.reserve(totals.Totals().size());
    for (const auto &entry : totals.Totals())
        ordered.push_back(&entry);
    std::sort(ordered.begin(), ordered.end(),
              [](const auto *a, const auto *b) { return a->first < b->first; });
    if (m_onServer) {
        m_onServer->Discard();
        for (const auto *entry : ordered) {
            if (auto error = m_onServer->Add(
                    RowValues(QByteArray::fromStdString(entry->first), entry->second)))
                return error;
        }
        return m_onServer->Flush();
    }
    for (const auto *entry : ordered) {
        if (auto error = Write(entry->first, entry->second))
            return error;
    }
    return std::nullopt;
}

// On a file, where the writer holds the write lock from the transaction's start: a row read is
// still there when it is updated.
std::optional<QSqlError> KeywordRowWriter::Write(const std::string &keywordGbk,
                                                 const KeywordTotal &total)
{
    const QByteArray gbk = QByteArray::fromStdString(keywordGbk);
    bool found = false;
    if (auto error = m_select->First({gbk}, found))
        return error;
    if (found)
        return Update(total);
    m_select->Reset();
    return m_insert->Run(RowValues(gbk, total));
}

// The row that m_select has just found, with the total added.
std::optional<QSqlError> KeywordRowWriter::Update(const KeywordTotal &total)
{
    const std::int64_t id = *m_select->Integer(0);
    const std::optional<std::int64_t> indexValue = m_select->Integer(1);
    const std::optional<std::int64_t> indexTime = m_select->Integer(2);
    const std::optional<std::int64_t> pageCount = m_select->Integer(3);
    const std::optional<std::int64_t> pageTime = m_select->Integer(4);
    const auto engines = EngineMask(m_select->Integer(5).value_or(0));
    const std::int64_t level = m_select->Integer(6).value_or(0);
    const std::int64_t times = m_select->Integer(7).value_or(0);
    const std::int64_t listed = m_select->Integer(8).value_or(0);
    const std::int64_t firstFound = m_select->Integer(9).value_or(0);
    const std::int64_t lastUpdated = m_select->Integer(10).value_or(0);
    m_select->Reset();

    std::map<const Column *, QVariant> changes;
    const auto change = [&](const Column &column, const std::optional<std::int64_t> &was,
                            std::int64_t value) {
        if (was != value)
            changes[&column] = qint64(value);
    };
    if (total.indexValue && (!indexTime || total.indexTime >= *indexTime)) {
        change(kIndexValue, indexValue, *total.indexValue);
        change(kIndexTime, indexTime, total.indexTime);
    }
    if (total.pageCount && (!pageTime || total.pageTime >= *pageTime)) {
        change(kPageCount, pageCount, *total.pageCount);
        change(kPageTime, pageTime, total.pageTime);
    }
    if (total.times > 0) {
        change(kEngines, engines, engines | total.engines);
        change(kLevel, level, std::min<std::int64_t>(level, total.level));
        change(kTimes, times, times + total.times);
        change(kListed, listed, listed + total.listed);
        if (total.firstFound < firstFound) {
            changes[&kFirstFound] = qint64(total.firstFound);
            changes[&kOrigin] = total.origin;
        }
    }
    change(kLastUpdated, lastUpdated, std::max<std::int64_t>(lastUpdated, total.lastUpdated));
    if (changes.empty())
        return std::nullopt;

    // Bound in the statement's order: the columns as kUpdatable lists them, then the row's id.
    unsigned mask = 0;
    std::vector<QVariant> values;
    for (const Column *column : kUpdatable) {
        if (const auto value = changes.find(column); value != changes.end()) {
            mask |= Bit(*column);
            values.push_back(value->second);
        }
    }
    values.push_back(qint64(id));
    SqliteStatement *update = UpdateFor(mask);
    if (!update)
        return m_prepareError;
    return update->Run(values);
}

// Prepared once for each set of columns that changes; null with m_prepareError when it would not
// prepare.
SqliteStatement *KeywordRowWriter::UpdateFor(unsigned columns)
{
    const auto found = m_updates.find(columns);
    if (found != m_updates.end())
        return found->second.get();
    std::vector<const Column *> set;
    for (const Column *column : kUpdatable) {
        if (columns & Bit(*column))
            set.push_back(column);
    }
    auto update = std::make_unique<SqliteStatement>(m_db, UpdateSql(kTable, set, kId));
    if (const auto problem = update->Problem()) {
        m_prepareError = *problem;
        return nullptr;
    }
    return m_updates.emplace(columns, std::move(update)).first->second.get();
}
