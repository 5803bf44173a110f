#pragma once

#include "editor/DeckHealthModel.h"
#include "setup/SetupServices.h"
#include "setup/wizard/SetupRules.h"
#include "setup/wizard/SetupStepListModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tallyhoop {

// The "New Game" page: which steps show and where, what is still missing, the lint of the chosen content kept up
// to date, the start sequence and the pending-update row. Everything the teacher sets up is written by the step
// pages; this model writes only its own state and the update service's pending update. Main thread only.
class SetupWizardModel : public SetupViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int selectedStep READ selectedStep WRITE selectStep NOTIFY selectedStepChanged)
    Q_PROPERTY(QString selectedPage READ selectedPage NOTIFY selectedStepChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY selectedStepChanged)
    Q_PROPERTY(tallyhoop::SetupStepListModel* steps READ steps CONSTANT)
    Q_PROPERTY(tallyhoop::SetupStepListModel* pills READ pills CONSTANT)
    Q_PROPERTY(QString readinessText READ readinessText NOTIFY readinessTextChanged)
    Q_PROPERTY(bool canStart READ canStart NOTIFY canStartChanged)
    Q_PROPERTY(tallyhoop::DeckHealthModel* health READ health CONSTANT)
    Q_PROPERTY(bool showsHealthButton READ showsHealthButton NOTIFY showsHealthButtonChanged)
    Q_PROPERTY(bool showingContentIssues READ showingContentIssues WRITE setShowingContentIssues NOTIFY
                   showingContentIssuesChanged)
    Q_PROPERTY(bool showsUpdateRow READ showsUpdateRow NOTIFY showsUpdateRowChanged)
    Q_PROPERTY(QString updateTitle READ updateTitle NOTIFY showsUpdateRowChanged)
    Q_PROPERTY(tallyhoop::NetworkManager* network READ network NOTIFY changed)

public:
    explicit SetupWizardModel(QObject* parent = nullptr);

    // The QML file of each step's page in this module: swapping in a step's real page changes its line alone.
    static QString pageFileFor(SetupStep step);

    int selectedStep() const { return static_cast<int>(m_selectedStep); }
    QString selectedPage() const { return pageFileFor(m_selectedStep); }
    QString selectedTitle() const;
    void selectStep(int step);
    SetupStepListModel* steps() const { return m_steps; }
    SetupStepListModel* pills() const { return m_pills; }
    const QString& readinessText() const { return m_readinessText; }
    bool canStart() const { return m_canStart; }
    DeckHealthModel* health() const { return m_health; }
    bool showsHealthButton() const { return m_showsHealthButton; }
    bool showingContentIssues() const { return m_showingContentIssues; }
    void setShowingContentIssues(bool showing);
    bool showsUpdateRow() const { return m_showsUpdateRow; }
    const QString& updateTitle() const { return m_updateTitle; }
    NetworkManager* network() const { return services() ? &services()->network() : nullptr; }
    const std::optional<DeckHealthReport>& contentReport() const { return m_contentReport; }
    // How many times the content was synced and linted by the refresh (not by a start).
    int refreshCount() const { return m_refreshCount; }

    // "Start Game →" and Return: sync, lint, and start unless something blocks (then the issues open instead).
    Q_INVOKABLE void start();
    Q_INVOKABLE void toggleContentIssues() { setShowingContentIssues(!m_showingContentIssues); }
    // A finding picked in the issues popover: whatever it names, the content step shows and the popover closes.
    Q_INVOKABLE void selectIssue();
    // The update row's buttons.
    Q_INVOKABLE void later();
    Q_INVOKABLE void updateNow();

Q_SIGNALS:
    void changed();
    void selectedStepChanged();
    void readinessTextChanged();
    void canStartChanged();
    void showsHealthButtonChanged();
    void showingContentIssuesChanged();
    void showsUpdateRowChanged();

protected:
    void attach() override;

private:
    void scheduleRefresh();
    void refreshIfKeyChanged();
    void setContentReport(std::optional<DeckHealthReport> report);
    void publishDerived();

    SetupStep m_selectedStep = SetupStep::gameType;
    SetupStepListModel* m_steps;
    SetupStepListModel* m_pills;
    DeckHealthModel* m_health;
    std::optional<DeckHealthReport> m_contentReport;
    QString m_readinessText;
    bool m_canStart = false;
    bool m_showsHealthButton = false;
    bool m_showingContentIssues = false;
    bool m_showsUpdateRow = false;
    QString m_updateTitle;
    bool m_refreshPosted = false;
    std::optional<QString> m_lastRefreshKey;
    int m_refreshCount = 0;
};

} // namespace tallyhoop
