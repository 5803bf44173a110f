#pragma once

#include "engine/GameState.h"
#include "support/MainScheduler.h"

#include <QObject>

#include <chrono>
#include <functional>

namespace tallyhoop {

class GameManager;
class NetworkManager;

// Every way of quitting comes here (the menu, Ctrl+Q, a later launch's "--quit"). While a game is in progress the
// teacher is asked first ("End the game and quit?"); otherwise, and once confirmed, the application quits. Phones
// still connected are told "Game ended." as End Game and New Game tell them, and the process ends only after the
// server's grace for that message, so no phone is left reconnecting to a server that is gone. Main thread only.
class QuitConfirmation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    struct Services
    {
        GameManager& game;
        NetworkManager& students;
        MainScheduler& scheduler;
        // Brings the window that shows the question to the front.
        std::function<void()> front;
        // Ends the main loop.
        std::function<void()> quit;
    };

    // The phones' grace for the end message: as long as a stopped server keeps serving.
    static std::chrono::milliseconds endMessageGrace();

    explicit QuitConfirmation(Services services, QObject* parent = nullptr);

    // A game the teacher would lose by quitting: from the lobby until the game is over.
    static bool isInProgress(GameState state);

    bool isShown() const { return m_shown; }
    QString title() const { return QStringLiteral("End the game and quit?"); }
    QString message() const;
    // Waiting out the phones' grace before the main loop ends: a further Quit changes nothing.
    bool isQuitting() const { return m_quitting; }

    // Quit asked for: asks while a game is in progress, else quits.
    Q_INVOKABLE void request();
    // The confirmation's "End Game and Quit".
    Q_INVOKABLE void confirm();
    // The confirmation's Cancel, Escape, or the dialog closing any other way.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void shownChanged();

private:
    void setShown(bool shown);
    void finish();

    Services m_services;
    bool m_shown = false;
    bool m_quitting = false;
};

} // namespace tallyhoop
