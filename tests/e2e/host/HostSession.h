#pragma once

#include "HostOptions.h"

#include "app/AppManagers.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tallyhoop {
class AccessControlService;
class DeckManager;
class GameManager;
class MainScheduler;
class NetworkManager;
class RandomSource;
class RelayServerManager;
} // namespace tallyhoop

namespace tallyhoop::e2e {

// One hosted game without a window: the library, the engine and the student service wired together as the
// application wires them, driven by the teacher's controls as text commands. Every command is answered with exactly
// one JSON line; the first line is the "ready" event once the server listens (or an "error" event).
class HostSession : public QObject
{
    Q_OBJECT

public:
    using LineWriter = std::function<void(const QJsonObject& line)>;
    using Exit = std::function<void(int code)>;

    HostSession(HostOptions options, MainScheduler& scheduler, RandomSource& random, LineWriter writeLine, Exit exit,
                QObject* parent = nullptr);
    ~HostSession() override;

    // Loads the content into the library, sets the game up, opens the lobby and starts the server.
    void begin();
    void handleCommand(const QString& line);
    // Standard input ended: the driver is gone, so the game ends with it.
    void inputEnded();

private:
    void wire();
    void contentReady();
    void failStart(const QString& error);
    void serverChanged();

    QJsonObject run(const QStringList& words);
    QJsonObject start();
    QJsonObject admit(const QStringList& words);
    QJsonObject next();
    QJsonObject reveal();
    QJsonObject judge(const QStringList& words);
    QJsonObject adjust(const QStringList& words);
    QJsonObject pick(const QStringList& words);
    QJsonObject dailyDouble(const QStringList& words);
    QJsonObject skip();
    QJsonObject finalRound(const QStringList& words);
    QJsonObject end();
    QJsonObject kick(const QStringList& words);
    QJsonObject stop();
    QJsonObject quit();
    QJsonObject stateReport() const;
    QJsonObject done() const;

    HostOptions m_options;
    MainScheduler& m_scheduler;
    RandomSource& m_random;
    LineWriter m_writeLine;
    Exit m_exit;
    bool m_ready = false;
    bool m_finished = false;
    bool m_inputEnded = false;
    QStringList m_queued;

    AppManagers m_managers;
    std::shared_ptr<RelayServerManager> m_relay; // cloud mode only
    bool m_relayConnectAsked = false;
};

} // namespace tallyhoop::e2e
