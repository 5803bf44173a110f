#pragma once

#include "control/ControlServices.h"
#include "engine/GameState.h"
#include "model/Deck.h"

#include <QString>

#include <optional>

namespace tallyhoop {

// The Control Panel's root: which screen fills the window for the engine's state and game type, keeping the engine
// out of idle while the window is shown, the first-run tour's sheet, and the toolbar's Game Display button.
class ControlPanelModel : public ControlViewModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)
    // The QML file of the screen, beside the root.
    Q_PROPERTY(QString screenFile READ screenFile NOTIFY screenChanged)
    Q_PROPERTY(QString gameDisplayLabel READ gameDisplayLabel NOTIFY gameDisplayLabelChanged)
    Q_PROPERTY(QString gameDisplayHelp READ gameDisplayHelp CONSTANT)
    // Whether a tour exists to present; without one the tour is never asked for, so nothing is stored either.
    Q_PROPERTY(bool hasTour READ hasTour WRITE setHasTour NOTIFY hasTourChanged)
    Q_PROPERTY(bool tourShown READ tourShown NOTIFY tourShownChanged)

public:
    // One row of the router: the three playing states share a live screen of the game's type.
    enum class Screen
    {
        setup,
        lobby,
        spinWheel,
        jeopardy,
        liveControls,
        results
    };
    Q_ENUM(Screen)

    static constexpr char kGameDisplayTitle[] = "Game Display";

    using ControlViewModel::ControlViewModel;

    static Screen screenFor(GameState state, std::optional<GameType> type);
    static QString screenFileFor(Screen screen);

    Screen screen() const { return m_screen; }
    QString screenFile() const { return screenFileFor(m_screen); }
    QString gameDisplayLabel() const { return m_gameDisplayLabel; }
    QString gameDisplayHelp() const { return QStringLiteral("Open the projected Game Display window"); }
    bool hasTour() const { return m_hasTour; }
    void setHasTour(bool hasTour);
    bool tourShown() const;

    // The window has been shown: an idle engine moves to setup, then the tour presents itself unless it was done.
    Q_INVOKABLE void appear();
    // Fronts the first window titled "Game Display", or opens one; never a second.
    Q_INVOKABLE void showGameDisplay();
    Q_INVOKABLE void refreshGameDisplayLabel();
    // The tour's finish action: marks it done and closes the sheet.
    Q_INVOKABLE void finishTour();
    // Any other way the sheet closes: nothing is stored, so the tour is offered again next time.
    Q_INVOKABLE void closeTour();

Q_SIGNALS:
    void screenChanged();
    void gameDisplayLabelChanged();
    void hasTourChanged();
    void tourShownChanged();

protected:
    void attach() override;

private:
    void stateChanged();
    void updateScreen();

    Screen m_screen = Screen::setup;
    QString m_gameDisplayLabel;
    bool m_hasTour = false;
};

} // namespace tallyhoop
