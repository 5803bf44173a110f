/*
 * Lists the teams being drafted as a Qt list model, one row per team. Each edit wraps its change
 * in the matching model notifications and then emits edited once. data derives the color and color
 * name from a team's colorIndex through teamPaletteSlot, and it builds the accessible labels from
 * the 1-based row. Removing a row therefore also refreshes the labels of every row after it.
 */
#include "TeamDraftModel.h"

#include "app/TeamColors.h"
#include "model/ColorPalette.h"

namespace tallyhoop {

const QStringList& TeamDraftModel::paletteNames()
{
    // Six names, looked up by the slot that teamPaletteSlot returns.
    static const QStringList names{QStringLiteral("Red"),    QStringLiteral("Blue"),   QStringLiteral("Green"),
                                   QStringLiteral("Purple"), QStringLiteral("Orange"), QStringLiteral("Teal")};
    return names;
}

void TeamDraftModel::setTeams(QList<Team> teams)
{
    // A reset replaces every row at once.
    beginResetModel();
    m_teams = std::move(teams);
    endResetModel();
    Q_EMIT edited();
}

void TeamDraftModel::append(Team team)
{
    // The new team always goes after the last row.
    const auto row = static_cast<int>(m_teams.size());
    beginInsertRows({}, row, row);
    m_teams.append(std::move(team));
    endInsertRows();
    Q_EMIT edited();
}

void TeamDraftModel::remove(int row)
{
    if (!contains(row)) {
        return;
    }
    beginRemoveRows({}, row, row);
    m_teams.removeAt(row);
    endRemoveRows();
    // The rows after it moved up, and their labels name their positions.
    if (row < m_teams.size()) {
        // For example, removing row 1 of 4 leaves rows 1 and 2 to be relabelled "Team 2" and "Team
        // 3".
        Q_EMIT dataChanged(index(row), index(static_cast<int>(m_teams.size()) - 1),
                           {nameLabelRole, colorLabelRole, removeLabelRole});
    }
    Q_EMIT edited();
}

void TeamDraftModel::setName(int row, const QString& name)
{
    // An unchanged name emits no signal.
    if (!contains(row) || m_teams[row].name == name) {
        return;
    }
    m_teams[row].name = name;
    rowChanged(row, {nameRole});
}

void TeamDraftModel::setColorIndex(int row, int colorIndex)
{
    if (!contains(row) || m_teams[row].colorIndex == colorIndex) {
        return;
    }
    m_teams[row].colorIndex = colorIndex;
    // All three color roles derive from colorIndex, so each of them is refreshed.
    rowChanged(row, {colorIndexRole, colorRole, colorNameRole});
}

void TeamDraftModel::rowChanged(int row, const QList<int>& roles)
{
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, roles);
    Q_EMIT edited();
}

int TeamDraftModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_teams.size());
}

QVariant TeamDraftModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !contains(index.row())) {
        return {};
    }
    const Team& team = m_teams[index.row()];
    // Rows are 0-based and labels 1-based, so row 0 reads "Team 1".
    const QString position = QString::number(index.row() + 1);
    switch (role) {
    case nameRole:
        return team.name;
    case colorIndexRole:
        // Returns the palette slot rather than the stored index.
        return teamPaletteSlot(team.colorIndex);
    case colorRole:
        return teamColor(team.colorIndex);
    case colorNameRole:
        return paletteNames().at(teamPaletteSlot(team.colorIndex));
    case nameLabelRole:
        return QStringLiteral("Team %1 name").arg(position);
    case colorLabelRole:
        return QStringLiteral("Team %1 color").arg(position);
    case removeLabelRole:
        return QStringLiteral("Remove team %1").arg(position);
    default:
        return {};
    }
}

QHash<int, QByteArray> TeamDraftModel::roleNames() const
{
    // The role names that QML delegates read.
    return {{nameRole, "name"},
            {colorIndexRole, "colorIndex"},
            {colorRole, "teamColor"},
            {colorNameRole, "colorName"},
            {nameLabelRole, "nameLabel"},
            {colorLabelRole, "colorLabel"},
            {removeLabelRole, "removeLabel"}};
}

} // namespace tallyhoop
