#pragma once

#include <vector>

#include <QByteArray>
#include <QSqlQueryModel>

#include "library/KeywordSelect.h"
#include "library/RunInfo.h"

class LibraryView;

// The library window's keyword table: the view's keyword query, fetched as rows are shown, with
// its values written for people (engine names, dates, 竞争度 to four places). Sorting asks the
// library again, sorted in SQL.
class LibraryKeywordModel : public QSqlQueryModel
{
public:
    LibraryKeywordModel(const LibraryView &view, QObject *parent = nullptr);

    // No runs: all runs.
    void Show(std::vector<RunId> runs, KeywordFilter filter);
    // The keyword's GBK bytes on a row, for what is done with it beyond the table.
    QByteArray KeywordGbk(int row) const;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    void Query();

    const LibraryView &m_view;
    std::vector<RunId> m_runs;
    KeywordFilter m_filter;
    KeywordOrder m_order;
};
