/*
 * Checks ControlPanelModel against the shared control fixture. It covers the state-and-type table
 * that picks the router's screen and the step from idle to setup taken on appear and on each
 * return to idle. It also covers when the first-run tour is offered, what closing and finishing it
 * store, and the Game Display button, which opens one window and afterwards only brings an
 * existing one forward. Each test gets a fresh model wired in the constructor to the fixture's
 * services, so engine, settings and windows seen here are the ones the fixture drives.
 */
#include "control/ControlPanelModel.h"
#include "ControlFixture.h"
#include "support/SettingKeys.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>

namespace tallyhoop::test {
namespace {

using Screen = ControlPanelModel::Screen;

class ControlPanelModelTest : public ControlFixture
{
protected:
    // Wired once per test so every call below acts on the fixture's engine, settings and window
    // controller.
    ControlPanelModelTest() { model.setServices(services.get()); }

    // Counts top-level windows by title alone, so windows the test creates itself count the same
    // as ones the window controller opens.
    static qsizetype gameDisplayCount()
    {
        const QWindowList all = QGuiApplication::topLevelWindows();
        return std::count_if(all.begin(), all.end(),
                             [](const QWindow* window) { return window->title() == QStringLiteral("Game Display"); });
    }

    // Declared in the derived class, so it is destroyed before the fixture base that owns the
    // services it points at.
    ControlPanelModel model;
};

TEST_F(ControlPanelModelTest, RouterRowFollowsStateThenType)
{
    // An absent type stands for no game type chosen yet; every state must still map to a screen
    // for it.
    const std::optional<GameType> none;
    const QList<std::optional<GameType>> types = {none,
                                                  GameType::regularQuiz,
                                                  GameType::jeopardy,
                                                  GameType::teamQuiz,
                                                  GameType::flashcardRace,
                                                  GameType::spinTheWheel,
                                                  GameType::survey};
    // Spin-the-wheel and jeopardy have their own control screens while playing; every other type,
    // and no type, falls to the live controls.
    const auto playing = [](std::optional<GameType> type) {
        if (type == GameType::spinTheWheel) {
            return Screen::spinWheel;
        }
        return type == GameType::jeopardy ? Screen::jeopardy : Screen::liveControls;
    };
    for (const auto& type : types) {
        const QString name = type ? toRaw(*type) : QStringLiteral("no type");
        EXPECT_EQ(ControlPanelModel::screenFor(GameState::idle, type), Screen::setup) << name.toStdString();
        EXPECT_EQ(ControlPanelModel::screenFor(GameState::setup, type), Screen::setup) << name.toStdString();
        EXPECT_EQ(ControlPanelModel::screenFor(GameState::lobby, type), Screen::lobby) << name.toStdString();
        // The three playing states share one expected screen, which is what lets the view keep one
        // live screen item across them.
        for (const GameState state : {GameState::inQuestion, GameState::revealing, GameState::betweenQuestions}) {
            EXPECT_EQ(ControlPanelModel::screenFor(state, type), playing(type)) << name.toStdString();
        }
        EXPECT_EQ(ControlPanelModel::screenFor(GameState::gameOver, type), Screen::results) << name.toStdString();
    }
    EXPECT_EQ(ControlPanelModel::screenFileFor(Screen::results), "ResultsScreen.qml");
}

TEST_F(ControlPanelModelTest, AnIdleEngineMovesToSetupOnAppearAndWheneverItReturnsToIdle)
{
    // A fresh fixture engine starts idle; the rest of the test depends on that.
    ASSERT_EQ(game.state(), GameState::idle);
    model.appear();
    EXPECT_EQ(game.state(), GameState::setup);
    EXPECT_EQ(model.screen(), Screen::setup);

    openLobby(GameType::regularQuiz, deckOf(2));
    EXPECT_EQ(model.screen(), Screen::lobby);
    // A second appear once the lobby is open must not push the engine back to setup.
    model.appear();
    EXPECT_EQ(game.state(), GameState::lobby) << "a later state is left alone";

    // Spy made only now so it counts just the reset: lobby to idle to setup changes the screen
    // once, since idle and setup both map to the setup screen.
    QSignalSpy screens(&model, &ControlPanelModel::screenChanged);
    game.resetForNewGame();
    EXPECT_EQ(game.state(), GameState::setup);
    EXPECT_EQ(model.screen(), Screen::setup);
    EXPECT_EQ(screens.count(), 1);
}

TEST_F(ControlPanelModelTest, TheTourShowsUntilItWasFinished)
{
    struct Case
    {
        std::optional<qint64> stored;
        bool shown;
    };
    // Absent or 0 means never finished and shows the tour; 1 hides it, and so does a higher stored
    // value such as 2.
    for (const Case& c : {Case{std::nullopt, true}, Case{0, true}, Case{1, false}, Case{2, false}}) {
        const QString name = c.stored ? QString::number(*c.stored) : QStringLiteral("absent");
        if (c.stored) {
            settings->write(setting::onboardingCompletedVersion, *c.stored);
        } else {
            settings->remove(setting::onboardingCompletedVersion);
        }
        // Cleared each round so the previous case's presented flag doesn't carry into this one.
        onboarding->setPresented(false);
        model.setHasTour(true);
        model.appear();
        EXPECT_EQ(model.tourShown(), c.shown) << name.toStdString();
        if (!c.shown) {
            continue;
        }
        // Closing only hides the sheet, so the same stored value is read back and the next appear
        // offers the tour again.
        model.closeTour();
        EXPECT_FALSE(model.tourShown()) << name.toStdString();
        // An absent key reads back as 0 here, hence value_or(0).
        EXPECT_EQ(settings->read(setting::onboardingCompletedVersion), c.stored.value_or(0))
            << "closing stores nothing";
        model.appear();
        EXPECT_TRUE(model.tourShown()) << name.toStdString() << ": offered again";
        model.finishTour();
        EXPECT_FALSE(model.tourShown()) << name.toStdString();
        // Finishing writes 1 whatever was stored before, including over an absent key.
        EXPECT_EQ(settings->read(setting::onboardingCompletedVersion), 1) << name.toStdString();
    }
}

TEST_F(ControlPanelModelTest, WithoutATourNothingIsPresentedOrStored)
{
    model.appear();
    EXPECT_FALSE(onboarding->isPresented());
    EXPECT_FALSE(model.tourShown());
    // The raw key is read through userValue to see that nothing was written at all, rather than a
    // default coming back.
    EXPECT_FALSE(settings->userValue(QStringLiteral("onboarding.completedVersion")));
}

TEST_F(ControlPanelModelTest, TheGameDisplayButtonOpensOneWindowAndThenFrontsIt)
{
    // None open: the button opens one through the window controller.
    ASSERT_EQ(gameDisplayCount(), 0);
    // With no window open the label offers to open one.
    EXPECT_EQ(model.gameDisplayLabel(), "Open Game Display");
    model.showGameDisplay();
    EXPECT_EQ(gameDisplayCount(), 1);
    EXPECT_EQ(model.gameDisplayLabel(), "Show Game Display");
    // A second press finds the existing window instead of asking the controller for another.
    model.showGameDisplay();
    EXPECT_EQ(gameDisplayCount(), 1) << "never a second window";

    // Two windows with that title: only the first is brought forward.
    QQuickWindow first;
    // Two test-owned windows share the title, and the controller's window is closed below, so only
    // these two remain.
    first.setTitle(QStringLiteral("Game Display"));
    QQuickWindow second;
    second.setTitle(QStringLiteral("Game Display"));
    for (QQuickWindow* window : windows->windows()) {
        window->close();
    }
    // Closing takes effect asynchronously, so the count is polled until only the two test windows
    // remain.
    EXPECT_TRUE(waitUntil([] { return gameDisplayCount() == 2; }));
    // Refreshed explicitly because the set of windows changed outside the model.
    model.refreshGameDisplayLabel();
    EXPECT_EQ(model.gameDisplayLabel(), "Show Game Display");
    // Only the first match is shown and raised; the second stays hidden, and no new window is
    // made.
    model.showGameDisplay();
    EXPECT_EQ(gameDisplayCount(), 2);
    EXPECT_TRUE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
    // Focus arrives asynchronously, so it is polled rather than checked at once.
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &first; }));
}

} // namespace
} // namespace tallyhoop::test
