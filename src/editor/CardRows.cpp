/*
 * A list model whose rows are lists of values. The first value is the row's key, and each value is
 * exposed under the role name at the same position. Replacing the rows reports a change only for
 * the rows that differ, as long as the keys still match position by position; otherwise it resets
 * the whole view.
 */
#include "editor/CardRows.h"

namespace tallyhoop {

CardRows::CardRows(QByteArrayList roleNames, QObject* parent)
    : QAbstractListModel(parent), m_roleNames(std::move(roleNames))
{}

void CardRows::setRows(QList<QVariantList> rows)
{
    if (rows == m_rows) {
        return;
    }
    // Keys match only when both lists are the same length and every row, non-empty on both sides,
    // starts with the same value. A moved, added or removed row forces a reset.
    bool sameKeys = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameKeys && i < rows.size(); ++i) {
        sameKeys = !rows.at(i).isEmpty() && !m_rows.at(i).isEmpty() && rows.at(i).first() == m_rows.at(i).first();
    }
    if (!sameKeys) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    QList<int> changed;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) != m_rows.at(i)) {
            changed.append(int(i));
        }
    }
    m_rows = std::move(rows);
    for (const int row : changed) {
        Q_EMIT dataChanged(index(row), index(row));
    }
}

int CardRows::rowOf(const QString& key) const
{
    // A linear scan: the first row whose key matches wins, and -1 means no row has that key.
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (!m_rows.at(row).isEmpty() && m_rows.at(row).constFirst().toString() == key) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

int CardRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CardRows::data(const QModelIndex& index, int role) const
{
    // Role Qt::UserRole+1 reads column 0 (the key), Qt::UserRole+2 reads column 1, matching
    // roleNames below.
    const qsizetype column = role - (Qt::UserRole + 1);
    if (!index.isValid() || index.row() >= m_rows.size() || column < 0 || column >= m_rows.at(index.row()).size()) {
        return {};
    }
    return m_rows.at(index.row()).at(column);
}

QVariant CardRows::value(int row, const QByteArray& role) const
{
    // Looks the role up by name; a row shorter than the role list yields an empty value.
    const qsizetype column = m_roleNames.indexOf(role);
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size()) {
        return {};
    }
    return m_rows.at(row).at(column);
}

QHash<int, QByteArray> CardRows::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roleNames.size(); ++i) {
        names.insert(Qt::UserRole + 1 + int(i), m_roleNames.at(i));
    }
    return names;
}

} // namespace tallyhoop
