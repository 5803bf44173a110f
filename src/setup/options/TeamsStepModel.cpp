/*
 * Backs the teams page by pairing a child TeamDraftModel with the game's team mode and step
 * confirmation. Every draft edit (through edited) and every game mode change (through
 * teamModeChanged) ends in refresh, which recomputes the selected row, the add/remove limits, the
 * summary and whether Confirm is allowed, and republishes each through publishField. Mode clicks
 * and confirmation write the game at once. Only confirm copies the draft into the game's teams.
 * attach loads the confirmation and the draft from the game.
 */
#include "TeamsStepModel.h"

#include "app/TeamColors.h"
#include "model/TextRules.h"
#include "support/Publish.h"

#include <QUuid>
#include <QVariantMap>

namespace tallyhoop {

namespace {

QString modeDescription(TeamMode mode)
{
    switch (mode) {
    case TeamMode::individual:
        return QStringLiteral("Leaderboard shows all names individually");
    case TeamMode::presetTeams:
        return QStringLiteral("Define 2–6 named teams; assign students in lobby");
    case TeamMode::selfSelect:
        break;
    }
    return QStringLiteral("Students pick their team on the join page");
}

// The count is the draft's size whatever the mode, e.g. presetTeams with 3 teams gives "3 preset
// teams — assign students in lobby". selfSelect breaks out to the final return, as does any value
// the switch does not list.
QString summaryFor(TeamMode mode, qsizetype teams)
{
    switch (mode) {
    case TeamMode::individual:
        return QStringLiteral("Every student scores separately");
    case TeamMode::presetTeams:
        return QString::number(teams) + QStringLiteral(" preset teams — assign students in lobby");
    case TeamMode::selfSelect:
        break;
    }
    return QString::number(teams) + QStringLiteral(" teams — students pick on join page");
}

// A fresh id on every call, so two teams with the same name or colour still differ by id; the
// empty braces value-initialise the last member.
Team newTeam(const QString& name, int colorIndex)
{
    return Team{QUuid::createUuid(), name, colorIndex, {}};
}

} // namespace

const QString TeamsStepModel::kNamesNote = QStringLiteral("Team names must be different and not empty.");

// The draft is parented to this object, so it lives as long as the step. services() may still be
// null here, in which case refresh assumes individual mode.
TeamsStepModel::TeamsStepModel(QObject* parent) : SetupViewModel(parent), m_draft(new TeamDraftModel(this))
{
    connect(m_draft, &TeamDraftModel::edited, this, &TeamsStepModel::refresh);
    refresh();
}

// Team i takes palette name i and colour index i, so paletteNames() must hold at least four
// entries.
QList<Team> TeamsStepModel::defaultDraft()
{
    QList<Team> teams;
    for (int i = 0; i < 4; ++i) {
        teams.append(newTeam(TeamDraftModel::paletteNames().at(i), i));
    }
    return teams;
}

// Example: "Red" and "Red\t" both trim to "Red" and clash, and so does a name of only spaces. An
// empty list returns false. The first blank or equal name ends the scan.
bool TeamsStepModel::namesClash(const QList<Team>& teams)
{
    QStringList seen;
    for (const Team& team : teams) {
        const QString name = trimmedWhitespace(team.name);
        if (name.isEmpty()) {
            return true;
        }
        for (const QString& other : std::as_const(seen)) {
            if (textEquals(name, other)) {
                return true;
            }
        }
        seen.append(name);
    }
    return false;
}

QVariantList TeamsStepModel::modeRows() const
{
    QVariantList rows;
    // Row order is allTeamModes order, so a row's position is the same index that chooseMode takes
    // and refresh publishes as selectedMode.
    for (const TeamMode mode : allTeamModes()) {
        rows.append(QVariantMap{{QStringLiteral("title"), toRaw(mode)},
                                {QStringLiteral("description"), modeDescription(mode)}});
    }
    return rows;
}

bool TeamsStepModel::showsEditor() const
{
    // Reads the cached position, so the answer changes only after refresh, which is why it shares
    // selectedModeChanged.
    return allTeamModes().at(m_selectedMode) != TeamMode::individual;
}

QVariantList TeamsStepModel::palette() const
{
    QVariantList entries;
    for (int i = 0; i < TeamDraftModel::paletteNames().size(); ++i) {
        entries.append(QVariantMap{{QStringLiteral("name"), TeamDraftModel::paletteNames().at(i)},
                                   {QStringLiteral("color"), teamColor(i)}});
    }
    return entries;
}

// Connects teamModeChanged so a mode set anywhere republishes the page. The final refresh
// recomputes every field against the loaded draft and mode.
void TeamsStepModel::attach()
{
    GameManager& game = services()->game();
    track(connect(&game, &GameManager::teamModeChanged, this, &TeamsStepModel::refresh));
    setConfirmed(game.stepTeamsConfirmed());
    m_draft->setTeams(game.teams().isEmpty() ? defaultDraft() : game.teams());
    refresh();
}

// A click on the row already selected still withdraws the confirmation in both the game and the
// page. refresh then runs through teamModeChanged and setConfirmed.
void TeamsStepModel::chooseMode(int position)
{
    if (!services() || position < 0 || position >= static_cast<int>(allTeamModes().size())) {
        return;
    }
    GameManager& game = services()->game();
    game.setTeamMode(allTeamModes().at(position));
    game.setStepTeamsConfirmed(false);
    setConfirmed(false);
}

void TeamsStepModel::addTeam()
{
    // Example: with 3 teams the new one is "Team 4" with colour index 3. kMaxTeams keeps the index
    // below 6.
    const auto count = static_cast<int>(m_draft->teams().size());
    if (count >= kMaxTeams) {
        return;
    }
    // Name and colour follow from the count alone, so they may repeat a team still in the list after a removal.
    m_draft->append(newTeam(QStringLiteral("Team %1").arg(count + 1), count));
}

void TeamsStepModel::removeTeam(int row)
{
    // Only the lower limit is checked here; whether the row exists is left to the draft.
    if (m_draft->teams().size() <= kMinTeams) {
        return;
    }
    m_draft->remove(row);
}

void TeamsStepModel::renameTeam(int row, const QString& name)
{
    // No check here: refresh judges the new name through namesClash when the draft emits edited.
    m_draft->setName(row, name);
}

void TeamsStepModel::recolorTeam(int row, int paletteIndex)
{
    if (paletteIndex < 0 || paletteIndex >= TeamDraftModel::paletteNames().size()) {
        return;
    }
    m_draft->setColorIndex(row, paletteIndex);
}

void TeamsStepModel::confirm()
{
    if (!services() || !m_canConfirm || m_confirmed) {
        return;
    }
    GameManager& game = services()->game();
    // In individual mode the game gets an empty list while the draft keeps its teams, so switching
    // back to a team mode still shows them.
    game.setTeams(game.teamMode() == TeamMode::individual ? QList<Team>() : m_draft->teams());
    game.setStepTeamsConfirmed(true);
    setConfirmed(true);
}

void TeamsStepModel::change()
{
    // The page's flag drops even without services, so the page unlocks its editor on its own.
    setConfirmed(false);
    if (services()) {
        services()->game().setStepTeamsConfirmed(false);
    }
}

void TeamsStepModel::setConfirmed(bool confirmed)
{
    publishField(*this, m_confirmed, confirmed, &TeamsStepModel::confirmedChanged);
    // Always refreshes, because namesNote depends on m_confirmed.
    refresh();
}

void TeamsStepModel::refresh()
{
    const TeamMode mode = services() ? services()->game().teamMode() : TeamMode::individual;
    const auto position =
        static_cast<int>(std::find(allTeamModes().begin(), allTeamModes().end(), mode) - allTeamModes().begin());
    const qsizetype count = m_draft->teams().size();
    // Individual mode is never refused, whatever the draft's names.
    const bool refused = mode != TeamMode::individual && namesClash(m_draft->teams());
    publishField(*this, m_selectedMode, position, &TeamsStepModel::selectedModeChanged);
    publishField(*this, m_canAdd, count < kMaxTeams, &TeamsStepModel::canAddChanged);
    publishField(*this, m_canRemove, count > kMinTeams, &TeamsStepModel::canRemoveChanged);
    publishField(*this, m_summary, summaryFor(mode, count), &TeamsStepModel::summaryChanged);
    publishField(*this, m_canConfirm, !refused, &TeamsStepModel::canConfirmChanged);
    // Example: presetTeams with names "Red" and "" makes canConfirm false and shows kNamesNote.
    // Once confirmed, the note stays empty.
    publishField(*this, m_namesNote, refused && !m_confirmed ? kNamesNote : QString(),
                 &TeamsStepModel::namesNoteChanged);
}

} // namespace tallyhoop
