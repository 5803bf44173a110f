#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tallyhoop {

// A list of rows that each belong to one key (a student id), each row its values in the order of the role names.
// Setting new rows keeps the identity of the rows whose key stays: a row that comes in is inserted, one that goes is
// removed and one whose values change announces only that, so a view keeps its delegates and their state.
class KeyedRowModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Row
    {
        QString key;
        QVariantList values;

        bool operator==(const Row&) const = default;
    };

    KeyedRowModel(QByteArrayList roleNames, QObject* parent);

    void setRows(const QList<Row>& rows);
    const QList<Row>& rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    // The value of `role` in the row of `key`; nothing when there is none.
    QVariant value(const QString& key, const QByteArray& role) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    qsizetype indexOf(const QString& key, qsizetype from = 0) const;

    QByteArrayList m_roleNames;
    QList<Row> m_rows;
};

} // namespace tallyhoop
