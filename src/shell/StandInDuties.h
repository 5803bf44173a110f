#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

class GameManager;
class OnboardingManager;
class WindowController;

// What the Control Panel's stand-in does until the real Control Panel exists: each time its window is shown it
// moves an idle game to setup and lets the first-run tour present itself, and it can bring up the Game Display. It
// leaves the file inbox alone, so an opened file waits for the real Control Panel.
class StandInDuties : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // The app's singletons, taken as plain objects: their types are registered by the app at run time.
    Q_PROPERTY(QObject* game READ game WRITE setGame NOTIFY gameChanged)
    Q_PROPERTY(QObject* onboarding READ onboarding WRITE setOnboarding NOTIFY onboardingChanged)
    Q_PROPERTY(QObject* windows READ windows WRITE setWindows NOTIFY windowsChanged)

public:
    explicit StandInDuties(QQuickItem* parent = nullptr);

    QObject* game() const;
    void setGame(QObject* game);
    QObject* onboarding() const;
    void setOnboarding(QObject* onboarding);
    QObject* windows() const;
    void setWindows(QObject* windows);

    // Fronts the open Game Display, or opens one.
    Q_INVOKABLE void showGameDisplay();

Q_SIGNALS:
    void gameChanged();
    void onboardingChanged();
    void windowsChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void shown();
    void follow(QQuickWindow* window);

    QPointer<GameManager> m_game;
    QPointer<OnboardingManager> m_onboarding;
    QPointer<WindowController> m_windows;
    QMetaObject::Connection m_visibility;
};

} // namespace tallyhoop
