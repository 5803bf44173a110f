/*
 * Decides how a quit goes ahead. request quits at once when no game is in progress; otherwise it
 * shows the confirmation and brings the question window forward, and confirm, cancel or the game
 * ending hide it again. finish quits directly when no server runs; otherwise it stops the server
 * and quits only after endMessageGrace, with m_quitting turning away further requests meanwhile.
 */
#include "app/QuitConfirmation.h"

#include "engine/GameManager.h"
#include "student/NetworkManager.h"
#include "support/Log.h"

#include <QPointer>

namespace tallyhoop {

std::chrono::milliseconds QuitConfirmation::endMessageGrace()
{
    return NetworkManager::kRetiredServerStopDelay;
}

QuitConfirmation::QuitConfirmation(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
    // A game that ends while the question is up (End Game, the last question) leaves nothing to confirm.
    connect(&m_services.game, &GameManager::changed, this, [this] {
        // Only hides the confirmation; a game change never shows it.
        if (m_shown && !isInProgress(m_services.game.state())) {
            setShown(false);
        }
    });
}

bool QuitConfirmation::isInProgress(GameState state)
{
    switch (state) {
    case GameState::lobby:
    case GameState::inQuestion:
    case GameState::revealing:
    case GameState::betweenQuestions:
        return true;
    case GameState::idle:
    case GameState::setup:
    case GameState::gameOver:
        return false;
    }
    return false;
}

QString QuitConfirmation::message() const
{
    return QStringLiteral("This ends the game for everyone and disconnects all students. Results that weren't "
                          "exported are lost.");
}

void QuitConfirmation::request()
{
    // A quit asked for during the grace does nothing.
    if (m_quitting) {
        return;
    }
    if (!isInProgress(m_services.game.state())) {
        finish();
        return;
    }
    setShown(true);
    if (m_services.front) {
        m_services.front();
    }
}

void QuitConfirmation::confirm()
{
    // A confirm while nothing is shown does nothing, so it cannot quit on its own.
    if (!m_shown) {
        return;
    }
    setShown(false);
    finish();
}

void QuitConfirmation::cancel()
{
    setShown(false);
}

void QuitConfirmation::setShown(bool shown)
{
    if (shown != m_shown) {
        m_shown = shown;
        Q_EMIT shownChanged();
    }
}

void QuitConfirmation::finish()
{
    NetworkManager& students = m_services.students;
    if (!students.serverRunning()) {
        m_services.quit();
        return;
    }
    qCInfo(Log::app, "quitting — telling the connected students the game ended");
    m_quitting = true;
    students.stopServer();
    // The QPointer lets a callback that fires after this object is destroyed do nothing;
    // m_quitting is cleared before the main loop is told to end.
    m_services.scheduler.after(endMessageGrace(), [self = QPointer<QuitConfirmation>(this)] {
        if (self) {
            self->m_quitting = false;
            self->m_services.quit();
        }
    });
}

} // namespace tallyhoop
