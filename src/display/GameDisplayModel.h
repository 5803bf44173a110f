#pragma once

#include "display/DisplayServices.h"
#include "engine/GameState.h"
#include "model/Deck.h"

#include <QString>

#include <optional>

namespace tallyhoop {

// The Game Display's root: which screen fills the window for the engine's state and game type, the state as one
// sentence for assistive technology, and which of the join layers show.
class GameDisplayModel : public DisplayViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(QString screenName READ screenName NOTIFY screenChanged)
    // The QML file of the screen, beside the root; the placeholder until a screen is built.
    Q_PROPERTY(QString screenFile READ screenFile NOTIFY screenChanged)
    // Changes with every change of state (and of screen), so the router builds the new screen afresh.
    Q_PROPERTY(int screenKey READ screenKey NOTIFY screenChanged)
    Q_PROPERTY(QString stateText READ stateText NOTIFY stateTextChanged)
    Q_PROPERTY(bool showsJoinStrip READ showsJoinStrip NOTIFY showsJoinStripChanged)
    Q_PROPERTY(bool showsJoinOverlay READ showsJoinOverlay NOTIFY showsJoinOverlayChanged)

public:
    enum class Screen
    {
        idle,
        lobby,
        spinWheel,
        jeopardy,
        question,
        reveal,
        betweenQuestions,
        gameOver
    };
    Q_ENUM(Screen)

    using DisplayViewModel::DisplayViewModel;

    static Screen screenFor(GameState state, std::optional<GameType> type);
    // The name a screen goes by ("Question", "Lobby", …).
    static QString screenTitle(Screen screen);
    static QString screenFileFor(Screen screen);
    static QString stateTextFor(GameState state, const QString& pin, qint64 questionIndex, qint64 questionCount);
    // The join strip stays in its corner while questions are running, whatever the game type.
    static bool joinStripShownIn(GameState state);

    Screen screen() const { return m_screen; }
    QString screenName() const { return screenTitle(m_screen); }
    QString screenFile() const { return screenFileFor(m_screen); }
    int screenKey() const { return m_screenKey; }
    QString stateText() const { return m_stateText; }
    bool showsJoinStrip() const { return m_showsJoinStrip; }
    bool showsJoinOverlay() const { return m_showsJoinOverlay; }

Q_SIGNALS:
    void screenChanged();
    void stateTextChanged();
    void showsJoinStripChanged();
    void showsJoinOverlayChanged();

protected:
    void attach() override;

private:
    void updateScreen();
    void updateStateText();
    void updateLayers();

    std::optional<GameState> m_state;
    Screen m_screen = Screen::idle;
    int m_screenKey = 0;
    QString m_stateText;
    bool m_showsJoinStrip = false;
    bool m_showsJoinOverlay = false;
};

} // namespace tallyhoop
