#pragma once

#include "model/GameRules.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The teams page's unconfirmed list of teams, one row per team in list order. Every edit changes the list at once
// and touches nothing else; the page decides when the list reaches the game. Rows are addressed by position.
class TeamDraftModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the teams page")

public:
    enum Role
    {
        nameRole = Qt::UserRole + 1,
        colorIndexRole,
        colorRole,
        colorNameRole,
        nameLabelRole,
        colorLabelRole,
        removeLabelRole,
    };

    // The palette entries' names, in the order of the team colours: "Red", "Blue", … "Teal".
    static const QStringList& paletteNames();

    using QAbstractListModel::QAbstractListModel;

    const QList<Team>& teams() const { return m_teams; }
    void setTeams(QList<Team> teams);
    void append(Team team);
    void remove(int row);
    void setName(int row, const QString& name);
    void setColorIndex(int row, int colorIndex);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    // Any edit of the list: its length, a name or a colour.
    void edited();

private:
    bool contains(int row) const { return row >= 0 && row < m_teams.size(); }
    void rowChanged(int row, const QList<int>& roles);

    QList<Team> m_teams;
};

} // namespace tallyhoop
