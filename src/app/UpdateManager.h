#pragma once

#include "app/Updater.h"
#include "engine/GameState.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace tallyhoop {

class GameManager;

// Keeps the updater from interrupting a live class: from the lobby to game over every check the updater starts by
// itself is refused, and the game's return to idle or setup starts one background check instead. Publishes whether
// a check can be made and the update found last. Main thread only.
class UpdateManager : public QObject, public UpdateDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool hasUpdateAvailable READ hasUpdateAvailable NOTIFY updateAvailableChanged)
    Q_PROPERTY(QString availableVersion READ availableVersion NOTIFY updateAvailableChanged)

public:
    static constexpr char kRefusalDomain[] = "com.mossgrove.Tallyhoop.updater";
    static constexpr int kRefusalCode = 1;

    // Starts the updater unless this is an automated test run.
    explicit UpdateManager(std::unique_ptr<Updater> updater, QObject* parent = nullptr);
    ~UpdateManager() override;

    // The game whose state gates the checks; assigning it (also the same one again) renews the observation.
    void setGameManager(GameManager* game);

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    const std::optional<FoundUpdate>& updateAvailable() const { return m_updateAvailable; }
    bool hasUpdateAvailable() const { return m_updateAvailable.has_value(); }
    QString availableVersion() const { return m_updateAvailable ? m_updateAvailable->displayVersion : QString(); }
    // The setup row's "Later", and its "Update Now" before it asks for the check.
    void clearUpdateAvailable();

    Updater& updater() const { return *m_updater; }

    static bool isGameIdleOrSetup(GameState state);
    // "A game is in progress — the update check is deferred until the game ends."
    static QString refusalText();

    bool mayPerformUpdateCheck(UpdateCheckKind kind, QString* refusal) override;
    void didFindValidUpdate(const FoundUpdate& update) override;

Q_SIGNALS:
    void canCheckForUpdatesChanged();
    void updateAvailableChanged();

private:
    void handleGameStateChange(GameState state);

    std::unique_ptr<Updater> m_updater;
    bool m_canCheckForUpdates = false;
    std::optional<FoundUpdate> m_updateAvailable;
    QPointer<GameManager> m_gameManager;
    QMetaObject::Connection m_gameStateSubscription;
    GameState m_lastKnownGameState = GameState::idle;
};

} // namespace tallyhoop
