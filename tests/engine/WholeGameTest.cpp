#include "EngineFixture.h"

#include <gmock/gmock.h>

namespace tallyhoop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// "tick from" … "tick to", counting down.
QStringList ticks(int from, int to)
{
    QStringList lines;
    for (int remaining = from; remaining >= to; --remaining) {
        lines.append(QStringLiteral("tick %1").arg(remaining));
    }
    return lines;
}

using WholeGameTest = EngineFixture;

TEST_F(WholeGameTest, RegularQuiz)
{
    const QString ann = students->admit(QStringLiteral("Ann"));
    const QString bob = students->admit(QStringLiteral("Bob"));
    startGame(GameType::regularQuiz, makeDeck(2, {QStringLiteral("B"), QStringLiteral("C")}, {100, 0}), limit(5));
    ASSERT_EQ(game.state(), GameState::lobby);
    EXPECT_THAT(students->takeMessages(), IsEmpty()) << "the lobby sends nothing";

    game.startFromLobby();
    scheduler.runPending();
    EXPECT_THAT(students->takeMessages(), ElementsAre("question #1 \"Q1\" limit=5 points=100", "tick 5"));

    advance(1s);
    ASSERT_TRUE(game.receiveAnswer(answer(ann, QStringLiteral("B"), 900, 1)));
    advance(500ms);
    ASSERT_TRUE(game.receiveAnswer(answer(bob, QStringLiteral("A"), 1400, 1)));
    EXPECT_EQ(game.state(), GameState::revealing) << "everyone answered";
    EXPECT_THAT(students->takeMessages(), ElementsAre("tick 4", "Ann< ack ✓ B score=100 #1", "scores Ann=100,Bob=0",
                                                      "Bob< ack ✗ A score=0 #1", "reveal B", "scores Ann=100,Bob=0"));

    advance(10s); // no auto-advance: the teacher moves on
    EXPECT_EQ(game.currentQuestionIndex(), 1);
    game.openNextQuestion();
    advance(4999ms);
    EXPECT_EQ(game.state(), GameState::inQuestion);
    advance(1ms);
    EXPECT_EQ(game.state(), GameState::revealing) << "the clock ran out";
    EXPECT_THAT(students->takeMessages(),
                ElementsAreArray(QStringList{"question #2 \"Q2\" limit=5 points=100"} + ticks(5, 0) +
                                 QStringList{"reveal C", "scores Ann=100,Bob=0"}));

    game.openNextQuestion();
    EXPECT_EQ(game.state(), GameState::gameOver);
    scheduler.runPending();
    EXPECT_THAT(students->takeMessages(), ElementsAre("gameOver winner=Ann board=Ann=100,Bob=0"));

    EXPECT_EQ(game.answerTallies(), (GameManager::TallyTable{{ann, {1, 1}}, {bob, {0, 1}}}));
    EXPECT_EQ(game.scores(), (GameManager::ScoreTable{{ann, 100}, {bob, 0}}));
    EXPECT_THAT(sounds->played,
                ElementsAre("question", "tick_urgent", "tick_urgent", "correct", "question", "tick_urgent",
                            "tick_urgent", "tick_urgent", "tick_urgent", "tick_urgent", "correct", "gameover"));
    EXPECT_THAT(ratings->calls, ElementsAre("recordCompletedGame direct 2", "registerInstall false"));
    EXPECT_THAT(students->calls, ElementsAre(QStringLiteral("setCurrentPIN ") + game.currentPIN(),
                                             "setRosterLocked true", "setRosterLocked true"));
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

TEST_F(WholeGameTest, FlashcardRaceAdvancesByItself)
{
    const QString ann = students->admit(QStringLiteral("Ann"));
    TimingRules timing = noLimit();
    timing.reviewPauseDuration = 2;
    startQuestions(GameType::flashcardRace, makeDeck(3), timing);
    EXPECT_THAT(students->takeMessages(), ElementsAre("question #1 \"Q1\" limit=15 points=100", "tick 15"));

    // Question 1: answered at 2 s, which reveals it; question 2 opens 2 s later.
    advance(2s);
    game.receiveAnswer(answer(ann, QStringLiteral("B"), 1800));
    EXPECT_THAT(students->takeMessages(), ElementsAre("tick 14", "tick 13", "Ann< ack ✓ B score=100 #1",
                                                      "scores Ann=100", "reveal B", "scores Ann=100"));
    advance(1999ms);
    EXPECT_EQ(game.currentQuestionIndex(), 1);
    advance(1ms);
    EXPECT_EQ(game.currentQuestionIndex(), 2);

    // Question 2: nobody answers; the clock reveals it after 15 s and question 3 opens 2 s later.
    advance(15s);
    EXPECT_EQ(game.state(), GameState::revealing);
    advance(2s);
    EXPECT_EQ(game.currentQuestionIndex(), 3);
    EXPECT_THAT(students->takeMessages(),
                ElementsAreArray(
                    QStringList{"question #2 \"Q2\" limit=15 points=100"} + ticks(15, 0) +
                    QStringList{"reveal B", "scores Ann=100", "question #3 \"Q3\" limit=15 points=100", "tick 15"}));

    // Question 3, the last: a wrong answer reveals it, and the game ends after the review pause.
    advance(1s);
    game.receiveAnswer(answer(ann, QStringLiteral("A"), 700));
    advance(1999ms);
    EXPECT_EQ(game.state(), GameState::revealing);
    advance(1ms);
    EXPECT_EQ(game.state(), GameState::gameOver);
    EXPECT_THAT(students->takeMessages(),
                ElementsAre("tick 14", "Ann< ack ✗ A score=100 #3", "scores Ann=100", "reveal B", "scores Ann=100",
                            "gameOver winner=Ann board=Ann=100"));
    EXPECT_EQ(game.answerTallies().value(ann), (GameManager::AnswerTally{1, 2}));
    EXPECT_THAT(ratings->calls, ElementsAre("recordCompletedGame direct 1", "registerInstall false"));
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

TEST_F(WholeGameTest, SurveyPoll)
{
    const QString ann = students->admit(QStringLiteral("Ann"));
    const QString bob = students->admit(QStringLiteral("Bob"));
    startQuestions(GameType::survey, makeDeck(2), noLimit());
    EXPECT_EQ(students->payloads<QuestionPayload>().first().gameType, QStringLiteral("Survey / Poll"));

    game.receiveAnswer(answer(ann, QStringLiteral("C")));
    advance(3s);
    game.receiveAnswer(answer(bob, QStringLiteral("A")));
    EXPECT_EQ(game.state(), GameState::revealing) << "every active student voted";

    game.openNextQuestion();
    game.receiveAnswer(answer(ann, QStringLiteral("D")));
    ASSERT_TRUE(game.canReveal());
    game.reveal();
    game.openNextQuestion();
    EXPECT_EQ(game.state(), GameState::gameOver);
    scheduler.runPending();

    EXPECT_THAT(students->takeMessages(),
                ElementsAre("question #1 \"Q1\" limit=0 points=100", "Ann< ack ✗ C score=- #1",
                            "Bob< ack ✗ A score=- #1", "question #2 \"Q2\" limit=0 points=100",
                            "Ann< ack ✗ D score=- #2", "gameOver winner= board="));
    EXPECT_TRUE(game.scores().isEmpty());
    EXPECT_EQ(game.answerTallies(), (GameManager::TallyTable{{ann, {0, 2}}, {bob, {0, 1}}}));
    EXPECT_THAT(sounds->played, ElementsAre("question", "question")) << "a survey reveals and ends in silence";
    EXPECT_THAT(ratings->calls, ElementsAre("recordCompletedGame direct 2", "registerInstall false"));
}

} // namespace
} // namespace tallyhoop::test
