#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include <QAbstractTableModel>

#include "library/LibraryView.h"

// The library's runs, newest first, under a first row 全部 that stands for all of them: when
// each started, its seed and engines, how it ended, what it listed, filtered and failed, and
// what kind of run it was.
class RunListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void Reset(std::vector<RunSummary> runs);
    // None for 全部.
    const RunSummary *RunAt(int row) const;
    // The row of the run, if it is listed.
    std::optional<int> RowOf(RunId run) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // 抓取, 更新, or 重试 with the retried run's start and seed while it is listed.
    QString KindCell(const RunSummary &run) const;

    std::vector<RunSummary> m_runs;
    std::unordered_map<RunId, int> m_rows;
};

// How a run ended, in the words of the run table.
QString OutcomeText(RunOutcome outcome);
// What a run did, in the words of the run table: 抓取, 重试 or 更新.
QString KindText(RunKind kind);
