#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QList>
#include <QVariantList>

namespace tallyhoop {

// A read-only list for QML whose rows are records of fixed roles, replaced as a whole: the board's cells, the
// game-over standings. Each row holds one value per role, in the order of the role names.
class RecordListModel : public QAbstractListModel
{
public:
    RecordListModel(QByteArrayList roles, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Replaces every row; nothing is announced when the rows are the same.
    void replace(QList<QVariantList> rows);
    const QList<QVariantList>& rows() const { return m_rows; }
    // The value of `role` in row `row`, for tests.
    QVariant value(int row, const QByteArray& role) const;

private:
    QByteArrayList m_roles;
    QList<QVariantList> m_rows;
};

} // namespace tallyhoop
