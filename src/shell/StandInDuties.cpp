/*
 * Runs set-up duties each time the window holding this item becomes visible: it puts the game into
 * setup and lets onboarding present itself if needed. The game, onboarding and window controller
 * are set from QML, and each setter keeps only an object of the expected type. itemChange tracks
 * which window the item sits in and rewires the visibility watch whenever that window changes.
 */
#include "shell/StandInDuties.h"

#include "app/OnboardingManager.h"
#include "app/WindowController.h"
#include "engine/GameManager.h"

#include <QQuickWindow>

namespace tallyhoop {

StandInDuties::StandInDuties(QQuickItem* parent) : QQuickItem(parent)
{}

QObject* StandInDuties::game() const
{
    return m_game;
}

void StandInDuties::setGame(QObject* game)
{
    if (game != m_game) {
        m_game = qobject_cast<GameManager*>(game);
        Q_EMIT gameChanged();
    }
}

QObject* StandInDuties::onboarding() const
{
    return m_onboarding;
}

void StandInDuties::setOnboarding(QObject* onboarding)
{
    if (onboarding != m_onboarding) {
        m_onboarding = qobject_cast<OnboardingManager*>(onboarding);
        Q_EMIT onboardingChanged();
    }
}

QObject* StandInDuties::windows() const
{
    return m_windows;
}

void StandInDuties::setWindows(QObject* windows)
{
    if (windows != m_windows) {
        m_windows = qobject_cast<WindowController*>(windows);
        Q_EMIT windowsChanged();
    }
}

void StandInDuties::showGameDisplay()
{
    if (m_windows) {
        m_windows->showWindow(QLatin1String(WindowController::kGameDisplay));
    }
}

void StandInDuties::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        follow(data.window);
    }
}

void StandInDuties::follow(QQuickWindow* window)
{
    // The previous window's connection is dropped first, so moving between windows never leaves
    // two connections calling shown. A window that is already visible gets its duties at once,
    // since visibleChanged will not fire for it.
    disconnect(m_visibility);
    if (!window) {
        return;
    }
    m_visibility = connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible) {
            shown();
        }
    });
    if (window->isVisible()) {
        shown();
    }
}

void StandInDuties::shown()
{
    if (m_game) {
        m_game->enterSetup();
    }
    if (m_onboarding) {
        m_onboarding->presentIfNeeded();
    }
}

} // namespace tallyhoop
