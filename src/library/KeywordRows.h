#pragma once

#include <optional>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "library/KeywordSelect.h"

// Rows per page: a screenful several times over, read in a few milliseconds.
inline constexpr int kKeywordPageRows = 256;

// The rows of a keyword select, read forward. On a file the statement itself steps through them.
// On a server they come through a cursor, a page at a time, in a transaction that ends with the
// last row or with the object: Qt's driver would otherwise either fetch every row before giving
// the first, or drop the rows not yet fetched as soon as the connection runs another statement,
// which the window's paging does between pages. One at a time per connection.
class KeywordRows
{
public:
    // Executes `select` on `db`; a server fetches `pageRows` rows at a time.
    KeywordRows(const QSqlDatabase &db, const BoundSql &select, int pageRows);
    ~KeywordRows();
    KeywordRows(KeywordRows &&other) noexcept;
    KeywordRows(const KeywordRows &) = delete;
    KeywordRows &operator=(const KeywordRows &) = delete;
    KeywordRows &operator=(KeywordRows &&) = delete;

    // Moves to the next row; false after the last and on an error.
    bool Next();
    QVariant Value(int column) const;
    // The user's sentence for a read that failed, or none.
    std::optional<QString> Problem() const;

private:
    // Executes `sql` on the server; on an error the cursor's transaction ends.
    bool Run(const QString &sql);
    bool FetchPage();
    void EndCursor();

    QSqlDatabase m_db;
    QSqlQuery m_query;
    int m_pageRows = 0;
    bool m_cursor = false;  // a server's cursor is open, in its transaction
    std::optional<QString> m_problem;
};
