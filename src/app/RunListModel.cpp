/*
 * Serves the run table from a vector of summaries, shifted down by one because row 0 stands for
 * all runs. Reset replaces the vector and builds a map from run id to table row along with it, so
 * RunAt and RowOf agree until the next Reset. data() turns a row into a summary through RunAt and
 * picks the cell by column, while a retry's kind cell looks up the run it retried through the same
 * two methods.
 */
#include "RunListModel.h"

#include "app/KeywordCell.h"
#include "app/LibraryWindowTexts.h"

namespace {

// The values are the table's column numbers, so their order must match that of kRunColumnNames,
// which gives the headers and the column count.
enum class RunColumn
{
    Started,
    Seed,
    Engines,
    Outcome,
    Listed,
    Filtered,
    Failed,
    Kind,
    Maker,
};

}  // namespace

QString OutcomeText(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::Running:
        return kRunningText;
    case RunOutcome::Completed:
        return kCompletedText;
    case RunOutcome::Stopped:
        return kStoppedText;
    case RunOutcome::Error:
        return kErrorText;
    case RunOutcome::Refused:
        return kRefusedText;
    case RunOutcome::Closed:
        return kClosedText;
    case RunOutcome::Interrupted:
        return kInterruptedText;
    }
    return {};
}

QString KindText(RunKind kind)
{
    switch (kind) {
    case RunKind::Crawl:
        return kCrawlKindText;
    case RunKind::Retry:
        return kRetryKindText;
    case RunKind::Refresh:
        return kRefreshKindText;
    }
    return {};
}

void RunListModel::Reset(std::vector<RunSummary> runs)
{
    beginResetModel();
    m_runs = std::move(runs);
    m_rows.clear();
    // The first run, at index 0, gets row 1. Should an id occur twice, emplace keeps the row of
    // its first occurrence.
    for (std::size_t i = 0; i < m_runs.size(); ++i)
        m_rows.emplace(m_runs[i].id, int(i) + 1);
    endResetModel();
}

const RunSummary *RunListModel::RunAt(int row) const
{
    // Row 0 and rows past the end give null; row 3 gives m_runs[2]. The pointer holds only until
    // the next Reset.
    return row >= 1 && row <= int(m_runs.size()) ? &m_runs[std::size_t(row - 1)] : nullptr;
}

std::optional<int> RunListModel::RowOf(RunId run) const
{
    const auto row = m_rows.find(run);
    return row == m_rows.end() ? std::nullopt : std::optional<int>(row->second);
}

int RunListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_runs.size()) + 1;
}

int RunListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(kRunColumnNames.size());
}

QVariant RunListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const auto column = RunColumn(index.column());
    // This range test relies on Listed, Filtered and Failed standing next to each other in
    // RunColumn.
    const bool number = column >= RunColumn::Listed && column <= RunColumn::Failed;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    if (role != Qt::DisplayRole)
        return {};
    const RunSummary *run = RunAt(index.row());
    // The index has been checked, so a missing run can only mean row 0, which has text in its
    // first column alone.
    if (!run)
        return column == RunColumn::Started ? kAllText : QString();
    switch (column) {
    case RunColumn::Started:
        return TableCellText(run->started);
    case RunColumn::Seed:
        return run->seed;
    case RunColumn::Engines:
        return EnginesText(run->engines);
    case RunColumn::Outcome:
        return OutcomeText(run->outcome);
    case RunColumn::Listed:
        return run->counts.listed;
    case RunColumn::Filtered:
        return run->counts.filtered;
    case RunColumn::Failed:
        return run->counts.skipped;
    case RunColumn::Kind:
        return KindCell(*run);
    case RunColumn::Maker:
        return MakerText(run->maker);
    }
    return {};
}

QString RunListModel::KindCell(const RunSummary &run) const
{
    const std::optional<int> row =
        run.kind == RunKind::Retry && run.retryOf ? RowOf(*run.retryOf) : std::nullopt;
    // The retried run can be absent from the list, and then the cell falls back to the plain word
    // for the kind.
    const RunSummary *retried = row ? RunAt(*row) : nullptr;
    return retried ? kRetryOfText.arg(TableCellText(retried->started), retried->seed)
                   : KindText(run.kind);
}

QVariant RunListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < int(kRunColumnNames.size()))
        return kRunColumnNames[std::size_t(section)];
    return QAbstractTableModel::headerData(section, orientation, role);
}
