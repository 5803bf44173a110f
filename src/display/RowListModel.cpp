/*
 * Serves rows of QVariant values to QML. Each role name gets a role number from Qt::UserRole + 1
 * in list order, so column i of a row answers role UserRole + 1 + i.
 */
#include "display/RowListModel.h"

namespace tallyhoop {

RowListModel::RowListModel(QByteArrayList roleNames, QObject* parent)
    : QAbstractListModel(parent), m_roleNames(std::move(roleNames))
{}

void RowListModel::setRows(QList<QVariantList> rows)
{
    // When the rows are equal it returns before beginResetModel, so views keep their delegates
    // when nothing changed.
    if (rows == m_rows) {
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int RowListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    // Role UserRole + 1 is column 0. A role below that, or past the row's length, gets an empty
    // QVariant.
    const qsizetype column = role - (Qt::UserRole + 1);
    if (!index.isValid() || index.row() >= m_rows.size() || column < 0 || column >= m_rows.at(index.row()).size()) {
        return {};
    }
    return m_rows.at(index.row()).at(column);
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roleNames.size(); ++i) {
        names.insert(Qt::UserRole + 1 + int(i), m_roleNames.at(i));
    }
    return names;
}

} // namespace tallyhoop
