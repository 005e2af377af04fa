#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include "library/BatchedInsert.h"
#include "library/SqliteStatement.h"
#include "library/StoredValues.h"

// What one transaction's records add to their keywords' merged rows, summed in memory first so
// that each keyword's row is read and written once per transaction, whatever the number of its
// records. Values follow the merged table's rule (see KeywordMerge.h): the latest value known
// wins, a later unknown one changes nothing.
struct KeywordTotal
{
    QString keyword;
    std::optional<std::int32_t> indexValue;
    std::int64_t indexTime = 0;
    std::optional<std::int32_t> pageCount;
    std::int64_t pageTime = 0;
    EngineMask engines = 0;
    int level = 0;
    int times = 0;  // 0: only re-checks, which leave an existing row's finds as they are
    // The latest find or answered re-check; 0 when there is none, which changes no row.
    int listed = 0;
    std::int64_t firstFound = 0;
    std::int64_t lastUpdated = 0;
    QString origin;
};

// One record's part in its keyword's total.
struct KeywordFinding
{
    const std::string &keywordGbk;
    const QString &keyword;
    std::optional<std::int32_t> indexValue;  // measured only
    std::optional<std::int32_t> pageCount;  // measured only
    EngineMask engine;
    int level;
    bool listed;
    std::int64_t found;
    const QString &origin;
    bool isFind = true;  // false for a re-check's record, see FoundSql
};

class KeywordTotals
{
public:
    void Add(const KeywordFinding &finding);
    bool Empty() const { return m_totals.empty(); }
    const std::unordered_map<std::string, KeywordTotal> &Totals() const { return m_totals; }
    void Clear() { m_totals.clear(); }

private:
    std::unordered_map<std::string, KeywordTotal> m_totals;
};

// Writes keyword totals into the merged table on one connection: a new keyword's row is made
// with its collation key. On a file an existing row gets only the columns whose values change,
// so that SQLite leaves the indexes of the others alone. On a server the rows go 200 to a
// statement and the server adds each total to the row it finds (the same rules); writers that
// meet at a row take turns on it, so that each one's counts add to the other's.
class KeywordRowWriter
{
public:
    // The SQL error text of the first statement that cannot be prepared, if any.
    std::optional<QString> Prepare(const QSqlDatabase &db);
    // Inside the caller's transaction; the error, if any.
    std::optional<QSqlError> Write(const KeywordTotals &totals);

private:
    std::optional<QSqlError> Write(const std::string &keywordGbk, const KeywordTotal &total);
    std::optional<QSqlError> Update(const KeywordTotal &total);
    SqliteStatement *UpdateFor(unsigned columns);

    QSqlDatabase m_db;
    // A file's, run by SQLite itself (SqliteStatement.h).
    std::unique_ptr<SqliteStatement> m_select;
    std::unique_ptr<SqliteStatement> m_insert;
    std::map<unsigned, std::unique_ptr<SqliteStatement>> m_updates;
    std::optional<BatchedInsert> m_onServer;  // rows made or added to by the server
    QSqlError m_prepareError;
};
