#pragma once

#include <vector>

#include <QAbstractTableModel>
#include <QVariantList>

// The library's keyword rows as the reader hands them over, a page at a time, shown as
// KeywordCell says with the header's names; numbers stand to the right, and a keyword never
// listed is greyed. The order is the query's: sorting happens in SQL.
class KeywordRowModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // The first page of a new read, or the next one.
    void Reset(std::vector<QVariantList> rows, bool more);
    void Append(std::vector<QVariantList> rows, bool more);
    const QVariantList &Row(int row) const { return m_rows[std::size_t(row)]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    // The view wants the next page; Append brings it.
    void MoreWanted();

private:
    std::vector<QVariantList> m_rows;
    bool m_more = false;
    bool m_asked = false;  // for the next page, which has not come yet
};
