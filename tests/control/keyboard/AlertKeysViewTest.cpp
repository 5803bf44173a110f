#include "KeyedViewFixture.h"

#include "support/Settings.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

namespace tallyhoop::test {
namespace {

// The lobby's alerts as they open: the keys are on one of their buttons, with the ring, and never on a button that
// removes what can't be brought back, so a stray Return or Space kicks nobody and disconnects nobody. Students join
// the real server.
class AlertKeysViewTest : public KeyedViewFixture
{
protected:
    AlertKeysViewTest()
    {
        Settings::setShared(std::make_shared<Settings>(home.path() + QStringLiteral("/shared.json"), QStringList(),
                                                       home.path() + QStringLiteral("/managed-shared.json")));
    }
    ~AlertKeysViewTest() override { Settings::setShared(nullptr); }

    // The lobby with Ann admitted.
    void showLobbyWithAnn()
    {
        ASSERT_NE(loadRoot(), nullptr);
        openLobby(GameType::regularQuiz, deckOf(2));
        harness.settle();
        ASSERT_TRUE(settleUntil([this] { return network->serverRunning(); }));
        const auto ann = network->decideJoin(QStringLiteral("Ann"), network->currentPIN(), std::nullopt, false,
                                             QStringLiteral("127.0.0.9"));
        ASSERT_EQ(ann.kind, NetworkManager::JoinOutcome::Kind::ok);
        network->approveStudent(ann.studentId);
        harness.settle();
        harness.window()->requestActivate();
        harness.settle();
    }
    QQuickItem* focused() const { return harness.window()->activeFocusItem(); }
};

TEST_F(AlertKeysViewTest, EachLobbyAlertOpensWithTheKeysOnASafeButton)
{
    ASSERT_NO_FATAL_FAILURE(showLobbyWithAnn());
    struct Case
    {
        const char* alert;
        std::function<void()> open;
        const char* keysOn;
        // The destructive button, a Tab away; none when the alert has none.
        const char* destructive;
    };
    const Case cases[] = {
        {"kickAlert", [&] { harness.click(harness.find(QStringLiteral("removeButton"))); }, "kickCancelButton",
         "kickConfirmButton"},
        {"returnAlert", [&] { harness.click(harness.find(QStringLiteral("setupButton"))); }, "stayButton",
         "returnConfirmButton"},
        // Retry is its default and harmless; "Return to Setup" is not where the keys start.
        {"serverAlert", [&] { network->setServerError(QStringLiteral("Server failed to start: Address in use")); },
         "retryButton", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert);
        c.open();
        waitForDialog(QLatin1String(c.alert), true);
        ASSERT_NE(focused(), nullptr);
        EXPECT_EQ(focused()->objectName(), QLatin1String(c.keysOn));
        EXPECT_TRUE(focused()->property("visualFocus").toBool()) << "with the ring";
        harness.screenshot(QStringLiteral("alert-keys-%1").arg(QLatin1String(c.alert)));
        if (c.destructive) {
            press(Qt::Key_Tab);
            EXPECT_EQ(focused()->objectName(), QLatin1String(c.destructive)) << "one Tab away";
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(focused()->objectName(), QLatin1String(c.keysOn));
        }
        press(Qt::Key_Return);
        waitForDialog(QLatin1String(c.alert), false);
        EXPECT_EQ(network->approvedStudentRecords().size(), 1) << "Ann is still in";
        EXPECT_EQ(game.state(), GameState::lobby);
    }
}

} // namespace
} // namespace tallyhoop::test
