/*
 * Keeps a list model in step with a fresh list of keyed rows by comparing keys rather than
 * rebuilding. setRows first removes held rows whose key no longer comes in. It then walks the
 * incoming rows in order and, at each position, updates values in place, inserts the row or moves
 * a later held row up. Each step is wrapped in the matching begin/end calls or a dataChanged, so
 * views keep delegates for surviving keys. Roles map by position: role Qt::UserRole + n is the nth
 * entry of a row's values, as roleNames builds it and data and value read it.
 */
#include "control/lobby/KeyedRowModel.h"

#include <QSet>

namespace tallyhoop {

KeyedRowModel::KeyedRowModel(QByteArrayList roleNames, QObject* parent)
    : QAbstractListModel(parent), m_roleNames(std::move(roleNames))
{}

void KeyedRowModel::setRows(const QList<Row>& rows)
{
    // Taken before any change, so countChanged fires only when the total differs, not on pure
    // moves or value updates.
    const int before = count();
    QSet<QString> incoming;
    for (const Row& row : rows) {
        incoming.insert(row.key);
    }
    // Removing from the back leaves the indices of the rows still to be checked unchanged.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (!incoming.contains(m_rows.at(i).key)) {
            beginRemoveRows({}, int(i), int(i));
            m_rows.removeAt(i);
            endRemoveRows();
        }
    }
    // Rows before i already hold the incoming order, so the search starts at i. Example: held
    // [a,b,c] and incoming [c,a]: b is removed, giving [a,c]; at i=0, c is found at 1 and moved to
    // 0, giving [c,a]; at i=1, a sits at 1 and only its values are compared.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows.at(i);
        const qsizetype at = indexOf(row.key, i);
        if (at == i) {
            if (m_rows.at(i).values != row.values) {
                m_rows[i].values = row.values;
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
            }
        } else if (at < 0) {
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(i, row);
            endInsertRows();
        } else {
            // The lists only ever append and remove, so a row moving is rare: move it without losing it.
            beginMoveRows({}, int(at), int(at), {}, int(i));
            m_rows.move(at, i);
            endMoveRows();
            if (m_rows.at(i).values != row.values) {
                m_rows[i].values = row.values;
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
            }
        }
    }
    if (count() != before) {
        Q_EMIT countChanged();
    }
}

// Linear scan returning the first match at or after `from`, or -1.
qsizetype KeyedRowModel::indexOf(const QString& key, qsizetype from) const
{
    for (qsizetype i = from; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key == key) {
            return i;
        }
    }
    return -1;
}

QVariant KeyedRowModel::value(const QString& key, const QByteArray& role) const
{
    const qsizetype row = indexOf(key);
    const qsizetype column = m_roleNames.indexOf(role);
    if (row < 0 || column < 0) {
        return {};
    }
    // A values list shorter than the role names yields an empty QVariant for the missing roles.
    return m_rows.at(row).values.value(column);
}

int KeyedRowModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : count();
}

QVariant KeyedRowModel::data(const QModelIndex& index, int role) const
{
    // Undoes the Qt::UserRole + n numbering of roleNames; roles below UserRole give a negative
    // column and return nothing.
    const int column = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= count() || column < 0 || column >= m_roleNames.size()) {
        return {};
    }
    return m_rows.at(index.row()).values.value(column);
}

QHash<int, QByteArray> KeyedRowModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roleNames.size(); ++i) {
        names.insert(Qt::UserRole + i, m_roleNames.at(i));
    }
    return names;
}

} // namespace tallyhoop
