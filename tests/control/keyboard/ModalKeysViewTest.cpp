#include "GameSetupSteps.h"
#include "KeyboardSteps.h"
#include "LiveJeopardyFixture.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <ostream>

Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_SetupPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_CloudUiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_ControlPlugin)

namespace tallyhoop::test {
namespace {

// Every modal the live screens open, over a game in which the bare game keys would act: while it is up those keys
// do nothing, Tab and Space press its buttons, Escape cancels it, Return presses its default button (the "End the
// game?" confirmation opens with the keys on "Cancel", so Return ends nothing), and once it is gone the keys act
// again. Keys are pressed on the real window with the application's key registry.
class ModalKeysViewTest : public LiveJeopardyFixture
{
public:
    // A regular quiz with a time limit, question 1 open and two answers in: Space reveals, P pauses, → is off.
    void quizWithAnOpenQuestion()
    {
        ASSERT_NE(loadRoot(), nullptr);
        TimingRules timing;
        timing.secondsPerQuestion = 30;
        walkSetupAndStart(game, GameType::regularQuiz, deckOf(3), timing);
        settle();
        const QString ann = admit(QStringLiteral("Ann"));
        admit(QStringLiteral("Bo"));
        startQuestions();
        answer(ann, QStringLiteral("B"));
        activate();
    }
    // A Jeopardy clue whose buzzer Ann holds: Space judges her right, W wrong.
    void jeopardyWithAHeldBuzzer()
    {
        ids = startJeopardy(raggedBoard(), {QStringLiteral("Ann"), QStringLiteral("Bob")});
        ASSERT_NE(loadRoot(), nullptr);
        activate();
        harness.click(harness.find(QStringLiteral("clueTile_0_0")));
        buzz(ids[0]);
        closeBuzzWindow();
        harness.settle();
        ASSERT_EQ(game.activeBuzzerId(), ids[0]);
    }
    // The wheel with three entries: Space spins it.
    void wheelReadyToSpin()
    {
        ASSERT_NE(loadRoot(), nullptr);
        openLobby(GameType::spinTheWheel, deckOf(1));
        game.setSpinEntries({QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Cy")});
        activate();
    }

    void activate()
    {
        harness.window()->requestActivate();
        harness.settle();
    }
    void clickNamed(const char* name)
    {
        QQuickItem* item = harness.find(QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        harness.click(item);
        harness.settle();
    }
    // Presses Tab until `name` has the focus; false when it never comes.
    bool tabTo(const QString& name)
    {
        for (int presses = 0; presses < 30; ++presses) {
            press(Qt::Key_Tab);
            const QQuickItem* focused = harness.window()->activeFocusItem();
            if (focused && focused->objectName() == name) {
                return true;
            }
        }
        return false;
    }
    GameState gameState() const { return game.state(); }
    qint64 scoreTotal() const
    {
        qint64 total = 0;
        for (const qint64 score : game.scores()) {
            total += score;
        }
        return total;
    }
    // What the game keys could change.
    QString gameSnapshot() const
    {
        QStringList scores;
        for (auto it = game.scores().cbegin(); it != game.scores().cend(); ++it) {
            scores.append(QStringLiteral("%1=%2").arg(it.key()).arg(it.value()));
        }
        return QStringLiteral("state %1, question %2, paused %3, buzzer %4, spinning %5, scores %6")
            .arg(static_cast<int>(game.state()))
            .arg(game.currentQuestionIndex())
            .arg(game.timerPaused())
            .arg(game.activeBuzzerId().value_or(QStringLiteral("-")))
            .arg(game.isSpinning())
            .arg(scores.join(u' '));
    }

    QStringList ids;
    qint64 scoreTotalBeforeReturn = 0;
};

struct ModalCase
{
    const char* name;
    void (ModalKeysViewTest::*arrange)();
    // The button that opens the dialog, or none for Ctrl+E.
    const char* opener;
    const char* dialog;
    // The button Tab reaches and Space presses; it closes the dialog without acting.
    const char* cancel;
    // The button the keys are on as the dialog opens, ring showing; none when they open in a field of the dialog.
    const char* opensOn;
    // Typing the dialog needs before Return acts, if any.
    QString typedBeforeReturn;
    // What the game holds after Return: the dialog's default action ran (Apply), or nothing did where the keys opened
    // on a button the dialog put them on, not the teacher.
    std::function<bool(const ModalKeysViewTest&)> defaultRan;
};

// Names the case in test listings.
void PrintTo(const ModalCase& modal, std::ostream* out)
{
    *out << modal.name;
}

class ModalKeysTable : public ModalKeysViewTest, public ::testing::WithParamInterface<ModalCase>
{
protected:
    void openDialog()
    {
        const ModalCase& modal = GetParam();
        if (modal.opener) {
            clickNamed(modal.opener);
        } else {
            press(Qt::Key_E, Qt::ControlModifier);
        }
        waitForDialog(QLatin1String(modal.dialog), true);
    }
};

TEST_P(ModalKeysTable, TheGameKeysWaitWhileTheDialogTakesItsOwnKeys)
{
    const ModalCase& modal = GetParam();
    ASSERT_NO_FATAL_FAILURE((this->*modal.arrange)());
    const QString before = gameSnapshot();

    openDialog();
    if (modal.opensOn) {
        const QQuickItem* focused = harness.window()->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QLatin1String(modal.opensOn)) << "the keys open on it";
        EXPECT_TRUE(focused->property("visualFocus").toBool()) << "with a focus ring";
    }
    // Space is the game's only while the keys are in a field: on a button it presses that button (below).
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Right, Qt::Key_P, Qt::Key_W}) {
        if (key != Qt::Key_Space || !modal.opensOn) {
            press(key);
        }
    }
    press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(gameSnapshot(), before) << "no game key acts behind the dialog";
    EXPECT_TRUE(dialogShown(QLatin1String(modal.dialog)));
    EXPECT_TRUE(keys->modalOpen());

    ASSERT_TRUE(tabTo(QLatin1String(modal.cancel))) << "Tab reaches " << modal.cancel;
    EXPECT_TRUE(harness.window()->activeFocusItem()->property("visualFocus").toBool()) << "with a focus ring";
    harness.screenshot(QStringLiteral("modal-keys-%1-focused").arg(QLatin1String(modal.name)));
    press(Qt::Key_Space);
    waitForDialog(QLatin1String(modal.dialog), false);
    EXPECT_EQ(gameSnapshot(), before) << "Space pressed the focused button, and only that";
    EXPECT_FALSE(keys->modalOpen());

    openDialog();
    press(Qt::Key_Escape);
    waitForDialog(QLatin1String(modal.dialog), false);
    EXPECT_EQ(gameSnapshot(), before) << "Escape cancels";

    press(Qt::Key_Space);
    EXPECT_NE(gameSnapshot(), before) << "with the dialog gone, Space acts on the game again";
    scheduler.advance(GameManager::kSpinSettleDelay);
    harness.settle();

    const QString beforeReturn = gameSnapshot();
    scoreTotalBeforeReturn = scoreTotal();
    openDialog();
    if (!modal.typedBeforeReturn.isEmpty()) {
        typeText(modal.typedBeforeReturn);
    }
    press(Qt::Key_Return);
    if (modal.opensOn) {
        EXPECT_TRUE(dialogShown(QLatin1String(modal.dialog))) << "Return pressed " << modal.opensOn;
        press(Qt::Key_Escape);
    }
    waitForDialog(QLatin1String(modal.dialog), false);
    EXPECT_TRUE(modal.defaultRan(*this)) << "before: " << beforeReturn.toStdString()
                                         << ", after: " << gameSnapshot().toStdString();
}

const auto keptTheGame = [](const ModalKeysViewTest& test) { return test.gameState() != GameState::gameOver; };

INSTANTIATE_TEST_SUITE_P(EveryLiveModal, ModalKeysTable,
                         ::testing::Values(ModalCase{"quizEndGame",
                                                     &ModalKeysViewTest::quizWithAnOpenQuestion,
                                                     "endGameButton",
                                                     "endGameConfirmation",
                                                     "endGameCancelButton",
                                                     "endGameCancelButton",
                                                     {},
                                                     keptTheGame},
                                           ModalCase{"quizScoreSheet", &ModalKeysViewTest::quizWithAnOpenQuestion,
                                                     nullptr, "scoreSheet", "scoreSheetCancel", nullptr,
                                                     QStringLiteral("-25"),
                                                     [](const ModalKeysViewTest& test) {
                                                         return test.scoreTotal() == test.scoreTotalBeforeReturn - 25;
                                                     }},
                                           ModalCase{"jeopardyEndGame",
                                                     &ModalKeysViewTest::jeopardyWithAHeldBuzzer,
                                                     "endGameButton",
                                                     "endGameConfirmation",
                                                     "endGameCancelButton",
                                                     "endGameCancelButton",
                                                     {},
                                                     keptTheGame},
                                           ModalCase{"wheelEndGame",
                                                     &ModalKeysViewTest::wheelReadyToSpin,
                                                     "endGameButton",
                                                     "endGameConfirmation",
                                                     "endGameCancelButton",
                                                     "endGameCancelButton",
                                                     {},
                                                     keptTheGame}),
                         [](const ::testing::TestParamInfo<ModalCase>& info) { return std::string(info.param.name); });

// The "End the game?" confirmation stays where it opened while the keys move between its buttons, on every live screen
// that shows it: a dialog that jumps as Shift+Tab reaches "End Game" reads as another dialog.
struct EndGameCase
{
    const char* name;
    void (ModalKeysViewTest::*arrange)();
};

void PrintTo(const EndGameCase& endGame, std::ostream* out)
{
    *out << endGame.name;
}

class EndGameConfirmationKeys : public ModalKeysViewTest, public ::testing::WithParamInterface<EndGameCase>
{
};

TEST_P(EndGameConfirmationKeys, StaysWhereItOpenedAsTheKeysMove)
{
    ASSERT_NO_FATAL_FAILURE((this->*GetParam().arrange)());
    KeyboardSteps teacher(harness);
    ASSERT_NE(teacher.tabTo(QStringLiteral("endGameButton")), nullptr);
    teacher.press(Qt::Key_Return);
    waitForDialog(QStringLiteral("endGameConfirmation"), true);
    ASSERT_EQ(teacher.focusedName(), QStringLiteral("endGameCancelButton"));
    QObject* dialog = harness.findObject(QStringLiteral("endGameConfirmation"));
    ASSERT_NE(dialog, nullptr);
    // Where the dialog's frame is drawn in the window, once everything has settled.
    const auto frame = [&] {
        harness.waitForAnimations();
        auto* background = dialog->property("background").value<QQuickItem*>();
        return background ? background->mapRectToScene(QRectF(0, 0, background->width(), background->height()))
                          : QRectF();
    };
    const QRectF opened = frame();
    ASSERT_FALSE(opened.isEmpty());

    const std::pair<Qt::Key, const char*> moves[] = {{Qt::Key_Backtab, "endGameConfirmButton"},
                                                     {Qt::Key_Tab, "endGameCancelButton"},
                                                     {Qt::Key_Tab, "endGameConfirmButton"},
                                                     {Qt::Key_Backtab, "endGameCancelButton"}};
    for (const auto& [key, lands] : moves) {
        const bool back = key == Qt::Key_Backtab;
        teacher.press(key, back ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_EQ(teacher.focusedName(), QLatin1String(lands));
        EXPECT_EQ(frame(), opened) << "after " << (back ? "Shift+Tab" : "Tab") << " to " << lands;
    }
    harness.screenshot(QStringLiteral("modal-keys-end-game-%1").arg(QLatin1String(GetParam().name)));
    EXPECT_NE(game.state(), GameState::gameOver);
}

INSTANTIATE_TEST_SUITE_P(EveryLiveScreen, EndGameConfirmationKeys,
                         ::testing::Values(EndGameCase{"quiz", &ModalKeysViewTest::quizWithAnOpenQuestion},
                                           EndGameCase{"jeopardy", &ModalKeysViewTest::jeopardyWithAHeldBuzzer},
                                           EndGameCase{"wheel", &ModalKeysViewTest::wheelReadyToSpin}),
                         [](const ::testing::TestParamInfo<EndGameCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tallyhoop::test
