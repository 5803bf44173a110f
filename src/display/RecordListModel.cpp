/*
 * Serves rows of variant values to QML. The i-th role name has role number Qt::UserRole + 1 + i
 * and reads the i-th value of each row.
 */
#include "display/RecordListModel.h"

namespace tallyhoop {

RecordListModel::RecordListModel(QByteArrayList roles, QObject* parent)
    : QAbstractListModel(parent), m_roles(std::move(roles))
{}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    // Maps a role back to its column by the same offset as roleNames. Invalid indexes, rows past
    // the end and unknown roles give an empty QVariant, and QList::value gives one too for a row
    // shorter than the role list.
    const qsizetype column = role - (Qt::UserRole + 1);
    if (!index.isValid() || index.row() >= m_rows.size() || column < 0 || column >= m_roles.size()) {
        return {};
    }
    return m_rows.at(index.row()).value(column);
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i) {
        names.insert(Qt::UserRole + 1 + int(i), m_roles.at(i));
    }
    return names;
}

void RecordListModel::replace(QList<QVariantList> rows)
{
    // Identical rows skip the reset, so views keep their delegates.
    if (rows == m_rows) {
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QVariant RecordListModel::value(int row, const QByteArray& role) const
{
    // An unknown role name or a row out of range gives an empty QVariant.
    const qsizetype column = m_roles.indexOf(role);
    if (row < 0 || row >= m_rows.size() || column < 0) {
        return {};
    }
    return m_rows.at(row).value(column);
}

} // namespace tallyhoop
