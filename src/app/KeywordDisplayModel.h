#pragma once

#include <QIdentityProxyModel>

// Shows the library's keyword query as KeywordCell says, with the header's names; numbers stand
// to the right, and the keyword's GBK bytes after the shown columns stay hidden. The rows and
// their order are the source's: sorting happens in SQL.
class KeywordDisplayModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
};
