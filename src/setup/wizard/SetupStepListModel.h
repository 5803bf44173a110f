#pragma once

#include "setup/wizard/SetupRules.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The rows of the step sidebar (required steps, then optional ones, each with its section) or, as pills, the
// required steps alone.
class SetupStepListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role
    {
        StepRole = Qt::UserRole + 1,
        NumberRole,
        TitleRole,
        SectionRole,
        RequiredRole,
        CompleteRole,
        SelectedRole,
        OptionalLineRole
    };
    struct Row
    {
        SetupStep step = SetupStep::gameType;
        QString title;
        bool required = false;
        bool complete = false;
        bool selected = false;
        bool operator==(const Row&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    // Replaces the rows; a list of the same steps changes in place.
    void setRows(QList<Row> rows);
    const QList<Row>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};

} // namespace tallyhoop
