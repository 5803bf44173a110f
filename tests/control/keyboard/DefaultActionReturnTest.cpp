#include "KeyboardSteps.h"
#include "LiveJeopardyFixture.h"

#include "support/SettingKeys.h"
#include "support/Settings.h"

#include <QQuickItem>

#include <ostream>

namespace tallyhoop::test {
namespace {

// Return on every screen and sheet of the Control Panel, first with the keys where the screen put them as it opened,
// then on a control the teacher moved them to. Where the screen has a default action Return runs it, and does nothing
// while it is off; where it has none Return does nothing. A control the teacher chose is pressed by Return.
class ReturnKeysFixture : public LiveJeopardyFixture
{
public:
    ReturnKeysFixture()
    {
        Settings::setShared(std::make_shared<Settings>(home.path() + QStringLiteral("/shared.json"), QStringList(),
                                                       home.path() + QStringLiteral("/managed-shared.json")));
    }
    ~ReturnKeysFixture() override { Settings::setShared(nullptr); }

    void showLobby(GameType type)
    {
        if (type == GameType::jeopardy) {
            game.setActiveJeopardyBoard(raggedBoard());
        }
        openLobby(type, deckOf(2));
        ASSERT_NE(loadRoot(), nullptr);
        ASSERT_TRUE(shows("lobbyScreen"));
        ASSERT_TRUE(settleUntil([this] { return network->serverRunning(); }));
        harness.window()->requestActivate();
        harness.settle();
    }
    // The lobby with Ann admitted, left by Return on "Start Game →", which the lobby gave the keys to.
    void startByReturn(GameType type, const char* screen)
    {
        ASSERT_NO_FATAL_FAILURE(showLobby(type));
        ann = admit(QStringLiteral("Ann"));
        harness.settle();
        ASSERT_TRUE(waitUntil([this] { return teacher.focusedName() == QStringLiteral("startButton"); }))
            << "the keys are on " << teacher.focusedName().toStdString();
        teacher.press(Qt::Key_Return);
        ASSERT_TRUE(shows(screen));
    }
    void showJeopardy()
    {
        ids = startJeopardy(raggedBoard(), {QStringLiteral("Ann"), QStringLiteral("Bob")});
        ASSERT_NE(loadRoot(), nullptr);
        ASSERT_TRUE(shows("jeopardyControlScreen"));
    }
    void showWheel()
    {
        openLobby(GameType::spinTheWheel, deckOf(1));
        game.setSpinEntries({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cid")});
        ASSERT_NE(loadRoot(), nullptr);
        ASSERT_TRUE(shows("spinWheelControlScreen"));
    }

    bool shows(const char* screen)
    {
        return settleUntil([&] {
            harness.settle();
            QObject* item = screenItem();
            return item && item->objectName() == QLatin1String(screen);
        });
    }
    // The keys where the screen put them: on a control, as a teacher sees it.
    void keysPlaced()
    {
        harness.settle();
        EXPECT_TRUE(waitUntil([this] {
            return teacher.focused() && teacher.focused() != harness.window()->contentItem();
        })) << "the screen put the keys nowhere";
    }
    QObject* model(const char* name) const { return harness.findObject(QLatin1String(name)); }

    // What Return could change: the game, the roster, the screen and its own switches, and the dialogs up.
    QString everything()
    {
        QStringList parts;
        parts << QString::number(static_cast<int>(game.state())) << QString::number(game.currentQuestionIndex())
              << QString::number(game.activeJeopardyClue().has_value())
              << QString::number(game.pendingDailyDouble().has_value())
              << (game.finalRound() ? QString::number(static_cast<int>(game.finalRound()->stage)) : QString())
              << QString::number(game.isSpinning()) << game.spinEntries().join(u'|')
              << QString::number(game.showScoreOverride()) << QString::number(game.showJoinOverlay())
              << QString::number(game.timerPaused()) << QString::number(network->rosterLocked())
              << QString::number(network->isMuted()) << QString::number(network->approvedStudentRecords().size());
        for (auto score = game.scores().cbegin(); score != game.scores().cend(); ++score) {
            parts << score.key() + u'=' + QString::number(score.value());
        }
        if (QObject* wheel = model("spinWheelControlModel")) {
            parts << wheel->property("elimination").toString();
        }
        QObject* screen = screenItem();
        parts << (screen ? screen->objectName() : QString());
        for (QObject* popup : harness.root()->findChildren<QObject*>()) {
            if (popup->inherits("QQuickPopup") && popup->property("opened").toBool()) {
                parts << popup->objectName();
            }
        }
        return parts.join(u' ');
    }

    // For the table's steps.
    using LiveJeopardyFixture::admit;
    using LiveJeopardyFixture::dialogShown;
    using LiveJeopardyFixture::game;
    using LiveJeopardyFixture::harness;
    using LiveJeopardyFixture::loadRoot;
    using LiveJeopardyFixture::network;
    using LiveJeopardyFixture::playToGameOver;
    using LiveJeopardyFixture::skipToFinalRound;
    using LiveJeopardyFixture::waitForDialog;

    KeyboardSteps teacher{harness};
    QString ann;
    QStringList ids;
};

struct ReturnCase
{
    const char* name;
    // Brings the Control Panel there with the keys where it puts them itself.
    void (*open)(ReturnKeysFixture&);
    // The default action Return runs there; none: Return does nothing.
    bool (*defaultRan)(ReturnKeysFixture&);
    // A control the teacher moves the keys to, and what pressing it does.
    const char* control;
    bool (*pressed)(ReturnKeysFixture&);
};

void PrintTo(const ReturnCase& test, std::ostream* out)
{
    *out << test.name;
}

class DefaultActionReturn : public ReturnKeysFixture, public ::testing::WithParamInterface<ReturnCase>
{
};

TEST_P(DefaultActionReturn, ReturnWhereTheScreenPutTheKeysRunsItsDefaultActionOrNothing)
{
    const ReturnCase& test = GetParam();
    ASSERT_NO_FATAL_FAILURE(test.open(*this));
    keysPlaced();
    const std::string placed = teacher.focusedName().toStdString();
    const QString before = everything();
    teacher.press(Qt::Key_Return);
    if (test.defaultRan) {
        EXPECT_TRUE(test.defaultRan(*this)) << "the keys were on " << placed;
    } else {
        EXPECT_EQ(everything(), before) << "Return with the keys on " << placed;
    }
}

TEST_P(DefaultActionReturn, ReturnOnAControlTheTeacherMovedTheKeysToPressesIt)
{
    const ReturnCase& test = GetParam();
    ASSERT_NO_FATAL_FAILURE(test.open(*this));
    keysPlaced();
    ASSERT_NE(teacher.tabTo(QLatin1String(test.control)), nullptr) << test.control;
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(test.pressed(*this)) << test.control;
}

// The score sheet of a Regular Quiz started by Return, opened by Ctrl+E with the keys in its adjustment field.
void openScoreSheet(ReturnKeysFixture& t)
{
    ASSERT_NO_FATAL_FAILURE(t.startByReturn(GameType::regularQuiz, "liveQuizScreen"));
    t.teacher.press(Qt::Key_E, Qt::ControlModifier);
    t.waitForDialog(QStringLiteral("scoreSheet"), true);
    ASSERT_EQ(t.teacher.focusedName(), QStringLiteral("adjustmentField"));
}

bool rosterLocked(ReturnKeysFixture& t)
{
    return t.network->rosterLocked() && t.game.state() == GameState::lobby;
}

const ReturnCase kReturnCases[] = {
    // "Start Game →" is the lobby's default action, off while nobody is admitted.
    {"lobbyWithNobodyAdmitted", [](ReturnKeysFixture& t) { t.showLobby(GameType::regularQuiz); }, nullptr, "lockButton",
     rosterLocked},
    {"lobbyWithAStudentAdmitted",
     [](ReturnKeysFixture& t) {
         ASSERT_NO_FATAL_FAILURE(t.showLobby(GameType::regularQuiz));
         t.ann = t.admit(QStringLiteral("Ann"));
         t.harness.settle();
     },
     [](ReturnKeysFixture& t) { return t.shows("liveQuizScreen") && t.game.state() == GameState::inQuestion; },
     "lockButton", rosterLocked},
    // The live screens have no default action: a second Return reveals nothing, spins nothing.
    {"liveQuizStartedByReturn", [](ReturnKeysFixture& t) { t.startByReturn(GameType::regularQuiz, "liveQuizScreen"); },
     nullptr, "revealButton", [](ReturnKeysFixture& t) { return t.game.state() == GameState::revealing; }},
    // "Apply" is the score sheet's default action, off while the field is empty.
    {"scoreSheetWithNothingTyped", openScoreSheet, nullptr, "scoreSheetCancel",
     [](ReturnKeysFixture& t) {
         t.waitForDialog(QStringLiteral("scoreSheet"), false);
         return !t.game.showScoreOverride() && t.game.scores().value(t.ann) == 0;
     }},
    {"scoreSheetWithAnAdjustment",
     [](ReturnKeysFixture& t) {
         ASSERT_NO_FATAL_FAILURE(openScoreSheet(t));
         t.teacher.type(QStringLiteral("50"));
     },
     [](ReturnKeysFixture& t) {
         t.waitForDialog(QStringLiteral("scoreSheet"), false);
         return t.game.scores().value(t.ann) == 50;
     },
     "scoreSheetCancel",
     [](ReturnKeysFixture& t) {
         t.waitForDialog(QStringLiteral("scoreSheet"), false);
         return !t.game.showScoreOverride() && t.game.scores().value(t.ann) == 0;
     }},
    // The board opened by Return from the lobby: its cursor's tile holds the keys, and Return picks no clue.
    {"jeopardyBoardStartedByReturn",
     [](ReturnKeysFixture& t) { t.startByReturn(GameType::jeopardy, "jeopardyControlScreen"); }, nullptr,
     "clueTile_0_0", [](ReturnKeysFixture& t) { return t.game.activeJeopardyClue().has_value(); }},
    {"jeopardyClue",
     [](ReturnKeysFixture& t) {
         ASSERT_NO_FATAL_FAILURE(t.showJeopardy());
         t.game.pickClue(1, 0);
         t.harness.settle();
         ASSERT_NE(t.harness.find(QStringLiteral("cluePanel")), nullptr);
     },
     nullptr, "skipClueButton", [](ReturnKeysFixture& t) { return !t.game.activeJeopardyClue().has_value(); }},
    // "Reveal the Clue" is the Daily Double's default action.
    {"dailyDouble",
     [](ReturnKeysFixture& t) {
         ASSERT_NO_FATAL_FAILURE(t.showJeopardy());
         t.game.pickClue(0, 2);
         t.harness.settle();
         ASSERT_TRUE(t.game.pendingDailyDouble());
     },
     [](ReturnKeysFixture& t) { return !t.game.pendingDailyDouble() && t.game.activeJeopardyClue().has_value(); },
     "putBackButton",
     [](ReturnKeysFixture& t) { return !t.game.pendingDailyDouble() && !t.game.activeJeopardyClue().has_value(); }},
    {"finalRoundWagering",
     [](ReturnKeysFixture& t) {
         ASSERT_NO_FATAL_FAILURE(t.showJeopardy());
         t.skipToFinalRound();
         t.harness.settle();
         ASSERT_TRUE(t.game.finalRound());
     },
     nullptr, "showFinalClueButton",
     [](ReturnKeysFixture& t) { return t.game.finalRound()->stage == FinalRoundState::Stage::clue; }},
    {"finalRoundJudging",
     [](ReturnKeysFixture& t) {
         ASSERT_NO_FATAL_FAILURE(t.showJeopardy());
         t.skipToFinalRound();
         t.game.showFinalClue();
         t.game.showFinalAnswer();
         t.harness.settle();
         ASSERT_EQ(t.game.finalRound()->stage, FinalRoundState::Stage::judging);
     },
     nullptr, "markRightButton",
     [](ReturnKeysFixture& t) { return t.game.finalRound()->verdicts.values().contains(true); }},
    {"wheel", [](ReturnKeysFixture& t) { t.showWheel(); }, nullptr, "spinButton",
     [](ReturnKeysFixture& t) { return t.game.isSpinning(); }},
    // Spun by Space: the keys wait out the spin on a control that withdraws nothing.
    {"wheelSpinning",
     [](ReturnKeysFixture& t) {
         ASSERT_NO_FATAL_FAILURE(t.showWheel());
         t.teacher.press(Qt::Key_Space);
         ASSERT_TRUE(t.game.isSpinning());
     },
     nullptr, "eliminationSwitch",
     [](ReturnKeysFixture& t) { return t.model("spinWheelControlModel")->property("elimination").toBool(); }},
    {"results",
     [](ReturnKeysFixture& t) {
         t.playToGameOver(GameType::regularQuiz, false);
         ASSERT_NE(t.loadRoot(), nullptr);
         ASSERT_TRUE(t.shows("resultsScreen"));
     },
     nullptr, "exportButton",
     [](ReturnKeysFixture& t) {
         t.waitForDialog(QStringLiteral("saveDialog"), true);
         return t.dialogShown(QStringLiteral("saveDialog"));
     }},
};

INSTANTIATE_TEST_SUITE_P(EveryControlScreen, DefaultActionReturn, ::testing::ValuesIn(kReturnCases),
                         [](const ::testing::TestParamInfo<ReturnCase>& info) { return std::string(info.param.name); });

// At game over the results rest the keys, with their ring, where a stray Space or Return loses nothing: never on
// "New Game", which stops the server and resets the game, while a poll's counts are kept nowhere else. The rating
// card, answered by keys, takes the keys with it: they come back to the screen, not to "New Game".
struct ResultsCase
{
    const char* name;
    GameType type;
    bool ratingCard;
    // Where the results put the keys, and where they go once the rating card is answered.
    const char* keysOn;
    const char* afterTheCard;
};

void PrintTo(const ResultsCase& test, std::ostream* out)
{
    *out << test.name;
}

class ResultsKeys : public ReturnKeysFixture, public ::testing::WithParamInterface<ResultsCase>
{
};

TEST_P(ResultsKeys, TheKeysRestWhereSpaceAndReturnLoseNothing)
{
    const ResultsCase& test = GetParam();
    settings->write(setting::ratingCompletedGames, test.ratingCard ? 3 : 0);
    if (test.type == GameType::survey) {
        openLobby(GameType::survey, pollDeck());
        const QString ann = admit(QStringLiteral("Ann"));
        admit(QStringLiteral("Bob"));
        startQuestions();
        answer(ann, QStringLiteral("B"));
        game.endGame();
        settle();
    } else {
        playToGameOver(test.type, false);
    }
    ASSERT_NE(loadRoot(), nullptr);
    ASSERT_TRUE(shows("resultsScreen"));
    ASSERT_EQ(harness.find(QStringLiteral("ratingCard"))->isVisible(), test.ratingCard);
    harness.window()->requestActivate();
    keysPlaced();
    EXPECT_EQ(teacher.focusedName(), QLatin1String(test.keysOn));
    EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    const bool hosting = network->serverRunning();
    const auto kept = [this, hosting] {
        return game.state() == GameState::gameOver && network->serverRunning() == hosting && shows("resultsScreen") &&
               !dialogShown(QStringLiteral("saveDialog"));
    };
    teacher.press(Qt::Key_Return);
    EXPECT_TRUE(kept()) << "Return";

    if (test.ratingCard) {
        ASSERT_NE(teacher.tabTo(QStringLiteral("ratingDismissButton")), nullptr);
        teacher.press(Qt::Key_Space);
        ASSERT_FALSE(harness.find(QStringLiteral("ratingCard"))->isVisible());
        EXPECT_TRUE(waitUntil([&] {
            harness.settle();
            return teacher.focusedName() == QLatin1String(test.afterTheCard);
        })) << "the keys are on "
            << teacher.focusedName().toStdString();
        EXPECT_TRUE(KeyboardSteps::showsFocusRing(teacher.focused()));
    }
    if (teacher.focusedName() == QStringLiteral("resultsScroll")) {
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Down, Qt::Key_Enter}) {
            teacher.press(key);
            EXPECT_TRUE(kept()) << "key " << key;
        }
    }
}

const ResultsCase kResultsCases[] = {
    {"poll", GameType::survey, false, "resultsScroll", nullptr},
    {"pollWithTheRatingCard", GameType::survey, true, "ratingOpenButton", "resultsScroll"},
    {"regularQuiz", GameType::regularQuiz, false, "exportButton", nullptr},
    {"regularQuizWithTheRatingCard", GameType::regularQuiz, true, "exportButton", "exportButton"},
};

INSTANTIATE_TEST_SUITE_P(GameOver, ResultsKeys, ::testing::ValuesIn(kResultsCases),
                         [](const ::testing::TestParamInfo<ResultsCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tallyhoop::test
