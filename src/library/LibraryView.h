#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QSqlQuery>
#include <QString>

#include "library/KeywordSelect.h"
#include "library/RunInfo.h"
#include "library/StoredValues.h"

// A run as the library's list of runs shows it.
struct RunSummary
{
    RunId id = 0;
    QDateTime started;
    QString seed;
    EngineMask engines = 0;
    RunMode mode = RunMode::Window;
    RunOutcome outcome = RunOutcome::Running;
    RunCounts counts;
};

// One run's index value of a keyword, for its trend.
struct IndexPoint
{
    QDateTime started;  // the run's
    qint64 indexValue = 0;
};

// What the library window reads, through a connection of its own on the thread that makes it
// (a connection belongs to its thread). Sorting and filtering happen in SQL; the keyword query
// is handed to a QSqlQueryModel, which fetches rows as they are shown.
class LibraryView
{
public:
    explicit LibraryView(const QString &path, const QString &options = {});
    ~LibraryView();
    LibraryView(const LibraryView &) = delete;
    LibraryView &operator=(const LibraryView &) = delete;

    bool Usable() const { return m_usable; }
    const std::optional<QString> &Problem() const { return m_problem; }

    // Newest first.
    std::vector<RunSummary> Runs() const;
    // Executed, for QSqlQueryModel::setQuery; columns as KeywordColumn, then the GBK bytes.
    // No runs: all runs. Inactive when the library is unusable.
    QSqlQuery Keywords(const std::vector<RunId> &runs, const KeywordFilter &filter,
                       const KeywordOrder &order) const;
    // The keyword's index value in each run that knows it, oldest run first.
    std::vector<IndexPoint> IndexTrend(const QByteArray &keywordGbk) const;
    // Removes the runs and their records, and recomputes the merged rows of their keywords from
    // the records left; nothing else is deleted. False, with Problem() set, on an SQL error.
    bool DeleteRuns(const std::vector<RunId> &runs);

private:
    QSqlQuery Prepared(const BoundSql &statement) const;

    const QString m_name;
    bool m_usable = false;
    std::optional<QString> m_problem;
};
