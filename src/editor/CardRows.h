#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QList>
#include <QVariantList>

namespace tallyhoop {

// The rows of a card grid or a preview list, each row its values in the order of the role names, the first being
// the row's key (an item's id). When the keys stay in place only the changed rows are announced, so an edit of one
// deck redraws one card; any other change resets the list. Setting equal rows announces nothing.
class CardRows : public QAbstractListModel
{
    Q_OBJECT

public:
    CardRows(QByteArrayList roleNames, QObject* parent);

    void setRows(QList<QVariantList> rows);
    const QList<QVariantList>& rows() const { return m_rows; }
    // The value of `role` in row `row`; nothing outside the list.
    QVariant value(int row, const QByteArray& role) const;
    // The row whose key is `key`; -1 when no row has it.
    int rowOf(const QString& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QByteArrayList m_roleNames;
    QList<QVariantList> m_rows;
};

} // namespace tallyhoop
