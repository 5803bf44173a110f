/*
 * Backs the step sidebar and the pill row with rows supplied whole through setRows; each row's
 * roles, the number and the section line included, are computed on read.
 */
#include "setup/wizard/SetupStepListModel.h"

namespace tallyhoop {

void SetupStepListModel::setRows(QList<Row> rows)
{
    if (rows == m_rows) {
        return;
    }
    // Same steps in the same order with the same required flags keep the rows in place, so only
    // dataChanged is sent, for example when a step turns complete or the selection moves; any
    // other difference resets the model.
    bool sameSteps = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameSteps && i < rows.size(); ++i) {
        sameSteps = rows.at(i).step == m_rows.at(i).step && rows.at(i).required == m_rows.at(i).required;
    }
    if (!sameSteps) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    m_rows = std::move(rows);
    // Equal lists returned above, so reaching here means at least one row, and the last index is
    // valid.
    Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1));
}

int SetupStepListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant SetupStepListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case StepRole:
        return static_cast<int>(row.step);
    case NumberRole:
        return stepPosition(row.step);
    case TitleRole:
        return row.title;
    case SectionRole:
        // The section follows the required flag alone, so the wheel's entries step reads
        // "Optional".
        return row.required ? QStringLiteral("Required") : QStringLiteral("Optional");
    case RequiredRole:
        return row.required;
    case CompleteRole:
        return row.complete;
    case SelectedRole:
        return row.selected;
    case OptionalLineRole:
        // Only the optional settings steps say so; the wheel's entries sit among them without the line.
        return stepPosition(row.step) >= stepPosition(SetupStep::scoring);
    default:
        return {};
    }
}

QHash<int, QByteArray> SetupStepListModel::roleNames() const
{
    return {{StepRole, "step"},
            {NumberRole, "number"},
            {TitleRole, "title"},
            {SectionRole, "section"},
            {RequiredRole, "requiredStep"},
            {CompleteRole, "complete"},
            {SelectedRole, "selected"},
            {OptionalLineRole, "optionalLine"}};
}

} // namespace tallyhoop
