/*
 * Drives the "New Game" page. publishDerived rebuilds the sidebar rows, the pills, the readiness
 * line, the start flag and the update row from the engine, and a coalesced refresh re-syncs and
 * lints the chosen content whenever its key moves. The lint report feeds the health model, and a
 * finding picked there jumps to the content step. start runs its own sync and lint, so a blocker
 * found at that moment opens the issues instead of starting.
 */
#include "setup/wizard/SetupWizardModel.h"

#include "app/UpdateManager.h"
#include "support/Publish.h"

#include <QPointer>

namespace tallyhoop {

SetupWizardModel::SetupWizardModel(QObject* parent)
    : SetupViewModel(parent), m_steps(new SetupStepListModel(this)), m_pills(new SetupStepListModel(this)),
      m_health(new DeckHealthModel(this))
{
    // The wizard names any linted content "deck", boards included.
    m_health->setNoun(QStringLiteral("deck"));
    connect(m_health, &DeckHealthModel::selectQuestion, this, &SetupWizardModel::selectIssue);
}

QString SetupWizardModel::pageFileFor(SetupStep step)
{
    switch (step) {
    case SetupStep::gameType:
        return QStringLiteral("wizard/GameTypeStep.qml");
    case SetupStep::deck:
        return QStringLiteral("wizard/DeckStep.qml");
    case SetupStep::teams:
        return QStringLiteral("options/TeamsStep.qml");
    case SetupStep::scoring:
        return QStringLiteral("options/ScoringStep.qml");
    case SetupStep::timing:
        return QStringLiteral("options/TimingStep.qml");
    case SetupStep::display:
        return QStringLiteral("options/DisplayStep.qml");
    }
    // Fallback for a value outside the enumerators.
    return QStringLiteral("wizard/GameTypeStep.qml");
}

QString SetupWizardModel::selectedTitle() const
{
    // Without services, the title is taken as for no game type, which is the raw step name.
    return SetupRules::stepTitle(services() ? services()->game().selectedGameType() : std::nullopt, m_selectedStep);
}

void SetupWizardModel::selectStep(int step)
{
    // The int comes from QML; values outside the six steps are ignored.
    if (step < 0 || step >= allSetupSteps().size()) {
        return;
    }
    publishField(*this, m_selectedStep, static_cast<SetupStep>(step), &SetupWizardModel::selectedStepChanged);
    // Rows carry the selected flag, so they are rebuilt after each selection.
    publishDerived();
}

void SetupWizardModel::setShowingContentIssues(bool showing)
{
    publishField(*this, m_showingContentIssues, showing, &SetupWizardModel::showingContentIssuesChanged);
}

void SetupWizardModel::attach()
{
    GameManager& game = services()->game();
    DeckManager& library = services()->library();
    // An engine change can both alter the rows and move the content key; library saves only move
    // the key.
    track(connect(&game, &GameManager::changed, this, [this] {
        publishDerived();
        scheduleRefresh();
    }));
    track(connect(&library, &DeckManager::decksChanged, this, &SetupWizardModel::scheduleRefresh));
    track(connect(&library, &DeckManager::jeopardyBoardsChanged, this, &SetupWizardModel::scheduleRefresh));
    if (UpdateManager* updates = services()->updates()) {
        track(connect(updates, &UpdateManager::updateAvailableChanged, this, &SetupWizardModel::publishDerived));
    }
    // Clearing the last key makes the first refresh after attach lint even if the content matches
    // what an earlier attach saw.
    m_lastRefreshKey.reset();
    publishDerived();
    scheduleRefresh();
    Q_EMIT changed();
}

void SetupWizardModel::scheduleRefresh()
{
    // Many published changes arrive in one turn of the main loop (a pick writes the deck and the step flag); they
    // make one refresh on the next turn.
    if (m_refreshPosted || !services()) {
        return;
    }
    m_refreshPosted = true;
    // QPointer makes the posted call do nothing if the model is gone by the next turn; the flag is
    // cleared before refreshing so a change made during it can post again.
    services()->scheduler().post([self = QPointer<SetupWizardModel>(this)] {
        if (self) {
            self->m_refreshPosted = false;
            self->refreshIfKeyChanged();
        }
    });
}

void SetupWizardModel::refreshIfKeyChanged()
{
    if (!services()) {
        return;
    }
    GameManager& game = services()->game();
    const DeckManager& library = services()->library();
    // The same key as the last lint means nothing the lint reads has changed, so the sync and lint
    // are skipped.
    if (SetupRules::contentRefreshID(game, library) == m_lastRefreshKey) {
        return;
    }
    ++m_refreshCount;
    game.syncActiveContent(library);
    setContentReport(game.selectedContentIssues());
    // The sync may have replaced the chosen content; that new key is already refreshed.
    m_lastRefreshKey = SetupRules::contentRefreshID(game, library);
}

void SetupWizardModel::start()
{
    if (!services()) {
        return;
    }
    GameManager& game = services()->game();
    if (!game.setupIsComplete()) {
        return;
    }
    // start does not rely on the last refresh: it syncs and lints again, and the new report
    // decides.
    game.syncActiveContent(services()->library());
    setContentReport(game.selectedContentIssues());
    // No report, or a report with no blockers, lets the game start.
    if (m_contentReport && !m_contentReport->blockers().isEmpty()) {
        setShowingContentIssues(true);
        return;
    }
    game.startGame();
}

void SetupWizardModel::selectIssue()
{
    selectStep(static_cast<int>(SetupStep::deck));
    setShowingContentIssues(false);
}

void SetupWizardModel::later()
{
    if (UpdateManager* updates = services() ? services()->updates() : nullptr) {
        // Dismisses the pending update without checking for one.
        updates->clearUpdateAvailable();
    }
}

void SetupWizardModel::updateNow()
{
    if (UpdateManager* updates = services() ? services()->updates() : nullptr) {
        updates->clearUpdateAvailable();
        updates->updater().checkForUpdates();
    }
}

void SetupWizardModel::setContentReport(std::optional<DeckHealthReport> report)
{
    m_contentReport = std::move(report);
    m_health->setReport(m_contentReport);
    // The readiness line and the health button read the report, so they are republished with it.
    publishDerived();
}

void SetupWizardModel::publishDerived()
{
    if (!services()) {
        return;
    }
    const GameManager& game = services()->game();
    const auto type = game.selectedGameType();

    QList<SetupStepListModel::Row> rows;
    QList<SetupStepListModel::Row> pills;
    // Required steps come first, then optional ones; the pills take the required rows alone, in
    // the same order.
    for (const auto& steps : {SetupRules::requiredSteps(type), SetupRules::optionalSteps(type)}) {
        for (SetupStep step : steps) {
            const SetupStepListModel::Row row{step, SetupRules::stepTitle(type, step),
                                              SetupRules::isStepRequired(type, step),
                                              SetupRules::isStepComplete(game, step), step == m_selectedStep};
            rows.append(row);
            if (row.required) {
                pills.append(row);
            }
        }
    }
    m_steps->setRows(std::move(rows));
    m_pills->setRows(std::move(pills));

    publishField(*this, m_readinessText, SetupRules::readinessText(game, m_contentReport),
                 &SetupWizardModel::readinessTextChanged);
    publishField(*this, m_canStart, game.setupIsComplete(), &SetupWizardModel::canStartChanged);
    publishField(*this, m_showsHealthButton, m_contentReport && !m_contentReport->issues.isEmpty(),
                 &SetupWizardModel::showsHealthButtonChanged);

    const UpdateManager* updates = services()->updates();
    // The row shows only while the game is idle or in setup, but its title follows the pending
    // update regardless of the game's state.
    const bool showsUpdate = updates && updates->hasUpdateAvailable() && UpdateManager::isGameIdleOrSetup(game.state());
    const QString title = updates && updates->hasUpdateAvailable()
                              ? QStringLiteral("Tallyhoop %1 is available").arg(updates->availableVersion())
                              : QString();
    // Both values share one signal, raised once when either changes.
    if (showsUpdate != m_showsUpdateRow || title != m_updateTitle) {
        m_showsUpdateRow = showsUpdate;
        m_updateTitle = title;
        Q_EMIT showsUpdateRowChanged();
        Q_EMIT changed();
    }
}

} // namespace tallyhoop
