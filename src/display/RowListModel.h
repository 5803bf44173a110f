#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QList>
#include <QVariantList>

namespace tallyhoop {

// A short list of rows for a Repeater, each row its values in the order of the role names. Setting rows that equal
// the current ones announces nothing; any other change resets the list, which suits lists of a handful of rows.
class RowListModel : public QAbstractListModel
{
public:
    RowListModel(QByteArrayList roleNames, QObject* parent);

    void setRows(QList<QVariantList> rows);
    const QList<QVariantList>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QByteArrayList m_roleNames;
    QList<QVariantList> m_rows;
};

} // namespace tallyhoop
