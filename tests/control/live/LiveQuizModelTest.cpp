/*
 * Tests the live screen's view model against a real game: counters, choice and vote rows, the
 * answer list, the timer with the keys the model owns, the footer ranking, the end-game
 * confirmation and the late-join strip. Each test builds its game through play(), which admits
 * students in the lobby, opens question 1 and only then makes the model, so the model first sees a
 * game already under way. The late-join cases host a loopback server, join over HTTP and step the
 * test scheduler to check the countdown and the lock it puts back.
 */
#include "LiveFixture.h"

#include "GameSetupSteps.h"
#include "control/live/LiveQuizModel.h"
#include "student/LateJoinManager.h"

#include <QSignalSpy>

using namespace tallyhoop;
using namespace tallyhoop::test;
using namespace std::chrono_literals;

namespace {

// Keeps the ids of Ann, Bob and Cid, plus any extra students keyed by name, so tests can answer,
// score and judge as them.
class LiveQuizModelTest : public LiveFixture
{
protected:
    // A game of `type` with Ann, Bob, Cid and the `others` admitted and question 1 open; the roster locks at the
    // start.
    void play(GameType type, const Deck& deck, std::optional<int> limit = std::nullopt, const QStringList& others = {})
    {
        // The lobby must exist before admit(), and admissions must come before startQuestions()
        // because the roster locks as the questions start.
        openLobbyTimed(type, deck, limit);
        ann = admit(QStringLiteral("Ann"));
        bob = admit(QStringLiteral("Bob"));
        cid = admit(QStringLiteral("Cid"));
        for (const QString& name : others) {
            ids.insert(name, admit(name));
        }
        startQuestions();
        // Made last, so the model starts on a game that already has question 1 open.
        model = makeLiveModel();
    }
    QVariantMap row(const QVariantList& rows, int i) const { return rows.at(i).toMap(); }
    // Reads one key from every row as text, so flags compare as "true" or "false" and numbers in
    // their string form, such as "0.5".
    QStringList column(const QVariantList& rows, const char* key) const
    {
        QStringList values;
        for (const QVariant& r : rows) {
            values.append(r.toMap().value(QString::fromUtf8(key)).toString());
        }
        return values;
    }

    QString ann;
    QString bob;
    QString cid;
    QMap<QString, QString> ids;
    std::unique_ptr<LiveQuizModel> model;
};

TEST_F(LiveQuizModelTest, RegularQuizFlowsFromOpenToRevealedToTheNextQuestion)
{
    play(GameType::regularQuiz, deckOf(3));
    EXPECT_EQ(model->counterText(), "Question 1 of 3");
    EXPECT_EQ(model->typeTitle(), "Regular Quiz");
    EXPECT_TRUE(model->revealEnabled());
    EXPECT_FALSE(model->nextEnabled());
    EXPECT_EQ(model->panel(), LiveQuizModel::Panel::Choices);
    EXPECT_EQ(column(model->choiceRows(), "marked"), QStringList({"false", "false", "false", "false"}))
        << "nothing marks the right choice while the question is open";

    answer(ann, QStringLiteral("B"));
    answer(bob, QStringLiteral("A"));
    EXPECT_EQ(model->respondedText(), "2 responded");
    // Ann's B is the right letter, as the marked second row after the reveal shows, so one of the
    // two answers is correct; "2 / 3" is two answers over the three admitted students.
    EXPECT_EQ(model->correctText(), "1 correct");
    EXPECT_EQ(model->answersCountText(), "2 / 3");
    ASSERT_EQ(model->answers()->rowCount(), 2);
    EXPECT_EQ(model->answers()->row(0).marker, "dot") << "no verdicts while open";

    model->reveal();
    ASSERT_EQ(game.state(), GameState::revealing);
    EXPECT_FALSE(model->revealEnabled());
    EXPECT_TRUE(model->nextEnabled());
    // After the reveal only row B is marked, and every other row is dimmed.
    EXPECT_EQ(column(model->choiceRows(), "marked"), QStringList({"false", "true", "false", "false"}));
    EXPECT_EQ(column(model->choiceRows(), "dimmed"), QStringList({"true", "false", "true", "true"}));
    EXPECT_EQ(model->answers()->row(0).marker, "check");
    EXPECT_EQ(model->answers()->row(1).accessibleName, "Bob, answered A, incorrect");

    model->next();
    EXPECT_EQ(game.state(), GameState::inQuestion);
    EXPECT_EQ(model->counterText(), "Question 2 of 3");
    EXPECT_EQ(model->answers()->rowCount(), 0);
    EXPECT_FALSE(model->hasAnswers());
    // Question 2 is open again, and Next works only once a question has been revealed, so this
    // second call leaves the state unchanged.
    model->next();
    EXPECT_EQ(game.state(), GameState::inQuestion) << "Next does nothing while the question is open";
}

TEST_F(LiveQuizModelTest, AnswersAreAppendedInArrivalOrderWithoutResettingTheList)
{
    play(GameType::regularQuiz, deckOf(2), std::nullopt, {"Dee"});
    // Both signals are watched to show that each answer arrives as one inserted row and never as a
    // reset of the whole list.
    QSignalSpy inserted(model->answers(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model->answers(), &QAbstractItemModel::modelReset);
    answer(bob, QStringLiteral("C"));
    answer(ann, QStringLiteral("B"));
    answer(cid, QStringLiteral("B"));
    EXPECT_EQ(inserted.count(), 3);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(model->answers()->row(0).name, "Bob");
    EXPECT_EQ(model->answers()->row(2).name, "Cid");

    const QList<Student>& admitted = network->approvedStudentRecords();
    const Student leaving =
        *std::find_if(admitted.begin(), admitted.end(), [&](const Student& s) { return s.id == cid; });
    // Cid is removed after he answered, so his row stays but can no longer find his name.
    network->kickStudent(leaving, QString(NetworkManager::kRemovedReason));
    settle();
    EXPECT_EQ(model->answers()->row(2).name, cid) << "a departed student shows by id";
    EXPECT_EQ(model->answers()->rowCount(), 3);
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(LiveQuizModelTest, QuestionPanelWithoutAQuestionOrADeck)
{
    play(GameType::regularQuiz, deckOf(2));
    // Clearing the deck keeps the question index at 1 while the total drops to 0, and the panel
    // falls back to NoQuestion.
    game.setActiveDeck(std::nullopt);
    EXPECT_EQ(model->panel(), LiveQuizModel::Panel::NoQuestion);
    EXPECT_EQ(model->counterText(), "Question 1 of 0");
}

TEST_F(LiveQuizModelTest, ChoiceRowsShowTheFirstFourAndMarkOnlyAnExactLetter)
{
    Deck deck = deckOf(2);
    // Five choices and a lower-case letter: the rows stop at four, and the letter match is
    // case-sensitive, so "b" marks no row.
    deck.questions[0].choices = {"one", "two", "three", "four", "five"};
    deck.questions[0].correct = QStringLiteral("b");
    deck.questions[1].choices = {"yes", "no"};
    deck.questions[1].correct = QStringLiteral("B");
    play(GameType::flashcardRace, deck);
    // A flashcard race shows no Next button, and its reveal button reads plainly "Reveal".
    EXPECT_FALSE(model->showsNext());
    EXPECT_EQ(model->revealTitle(), "Reveal");
    EXPECT_EQ(column(model->choiceRows(), "text"), QStringList({"one", "two", "three", "four"}));
    model->reveal();
    EXPECT_EQ(column(model->choiceRows(), "marked"), QStringList({"false", "false", "false", "false"}))
        << "a lower-case letter marks no row";

    game.openNextQuestion();
    model->reveal();
    // Question 2 has two choices, so there are two rows lettered A and B, and the upper-case "B"
    // marks the second one.
    EXPECT_EQ(column(model->choiceRows(), "letter"), QStringList({"A", "B"}));
    EXPECT_EQ(column(model->choiceRows(), "marked"), QStringList({"false", "true"}));
}

TEST_F(LiveQuizModelTest, TeamQuizShowsTheAnswerBoxAndJudgesTheBuzzer)
{
    Deck deck = deckOf(2);
    deck.questions[0].correct = QStringLiteral("C");
    // The right answer's text is shown exactly as typed, markup characters included.
    deck.questions[0].choices = {"Paris", "Rome", "Oslo <b>", "Bern"};
    play(GameType::teamQuiz, deck);
    EXPECT_EQ(model->panel(), LiveQuizModel::Panel::TeamAnswer);
    EXPECT_EQ(model->teamLetter(), "C");
    EXPECT_EQ(model->teamText(), "Oslo <b>");
    EXPECT_FALSE(model->showsReveal());
    EXPECT_FALSE(model->nextEnabled());
    EXPECT_EQ(model->respondedText(), "0 responded");
    EXPECT_FALSE(model->showsBuzzBanner());

    // The buzz becomes the held buzzer only after the buzz window has passed on the test
    // scheduler.
    game.receiveBuzz(ann, 300);
    scheduler.advance(GameManager::kBuzzWindow);
    ASSERT_TRUE(model->showsBuzzBanner());
    EXPECT_EQ(model->buzzTitle(), "Ann buzzed in!");
    EXPECT_TRUE(model->spaceEnabled());
    EXPECT_TRUE(model->wEnabled());

    // Judging wrong clears the banner and the held buzzer but leaves the question open, so Space
    // has nothing to judge.
    model->markWrong();
    EXPECT_FALSE(model->showsBuzzBanner());
    EXPECT_EQ(game.state(), GameState::inQuestion) << "a wrong buzz leaves the question open";
    EXPECT_FALSE(model->spaceEnabled());

    game.receiveBuzz(bob, 200);
    scheduler.advance(GameManager::kBuzzWindow);
    EXPECT_EQ(model->buzzTitle(), "Bob buzzed in!");
    // Space judges Bob right, which ends the question and gives him 100 points.
    model->pressSpace();
    EXPECT_EQ(game.state(), GameState::betweenQuestions);
    EXPECT_TRUE(model->nextEnabled());
    EXPECT_EQ(game.scores().value(bob), 100);
}

TEST_F(LiveQuizModelTest, PollRowsCountVotesAndHighlightEveryLeader)
{
    Deck deck = deckOf(2);
    deck.questions[0].choices = {"Museum", "Aquarium", "Garden"};
    // Five students vote: Ann, Bob, Cid, and Dee and Eve as the extras.
    play(GameType::survey, deck, std::nullopt, {"Dee", "Eve"});
    const QString dee = ids.value("Dee");
    EXPECT_FALSE(model->showsCorrect());
    EXPECT_FALSE(model->showsFooter());
    EXPECT_EQ(model->revealTitle(), "Show Results");
    EXPECT_EQ(column(model->voteRows(), "votes"), QStringList({"0 votes", "0 votes", "0 votes"}));
    EXPECT_EQ(column(model->voteRows(), "fraction"), QStringList({"0", "0", "0"}));
    EXPECT_EQ(column(model->voteRows(), "leading"), QStringList({"false", "false", "false"}));

    // The letters count without regard to case, so "a" is a vote for A, and "D" and "d" are two
    // votes for a letter that has no row.
    answer(ann, QStringLiteral("a"));
    answer(bob, QStringLiteral("B"));
    answer(cid, QStringLiteral("D"));
    answer(dee, QStringLiteral("d"));
    EXPECT_EQ(column(model->voteRows(), "votes"), QStringList({"1 vote", "1 vote", "0 votes"}));
    // Each fraction is a row's votes over the highest count of any letter: D's 2 set the scale, so
    // A and B each show 1 / 2 = 0.5 and C shows 0.
    EXPECT_EQ(column(model->voteRows(), "fraction"), QStringList({"0.5", "0.5", "0"}))
        << "the two votes for D, not shown, set the scale";
    // No shown row leads, because D's two votes outnumber each of them.
    EXPECT_EQ(column(model->voteRows(), "leading"), QStringList({"false", "false", "false"}));
    EXPECT_EQ(row(model->voteRows(), 0).value("accessibleName").toString(), "A, Museum, 1 vote");

    game.reveal();
    EXPECT_EQ(column(model->voteRows(), "votes"), QStringList({"1 vote", "1 vote", "0 votes"}))
        << "Show Results changes no count";
    EXPECT_EQ(model->answers()->row(0).marker, "dot") << "a poll never shows verdicts";

    game.openNextQuestion();
    // This question has four choices; A and C each get two votes, and a tie at the top marks both
    // as leading.
    answer(ann, QStringLiteral("c"));
    answer(bob, QStringLiteral("C"));
    answer(cid, QStringLiteral("A"));
    answer(dee, QStringLiteral("A"));
    EXPECT_EQ(column(model->voteRows(), "leading"), QStringList({"true", "false", "true", "false"}))
        << "every choice tied for the lead";
    EXPECT_EQ(column(model->voteRows(), "votes"), QStringList({"2 votes", "0 votes", "2 votes", "0 votes"}));
}

// The quick poll pads its options to four with empty strings; the padding is no choice to show votes for.
TEST_F(LiveQuizModelTest, PollRowsLeaveOutThePaddedOptions)
{
    Deck deck = deckOf(1);
    // The trailing empty choice is padding, so there are three rows and Ann's C lands in the
    // third.
    deck.questions[0].choices = {"Museum", "Aquarium", "Garden", ""};
    play(GameType::survey, deck);
    answer(ann, QStringLiteral("C"));
    EXPECT_EQ(column(model->voteRows(), "letter"), QStringList({"A", "B", "C"}));
    EXPECT_EQ(column(model->voteRows(), "votes"), QStringList({"0 votes", "0 votes", "1 vote"}));
}

TEST_F(LiveQuizModelTest, TimerPauseAndKeysFollowTheTimeLimit)
{
    // A 30-second limit makes P usable and gives Space to reveal, while Right and W stay off
    // during the open question.
    play(GameType::regularQuiz, deckOf(2), 30);
    EXPECT_EQ(model->timerText(), "30");
    EXPECT_EQ(model->timerTone(), "primary");
    EXPECT_TRUE(keys.isEnabled(QStringLiteral("P")));
    EXPECT_TRUE(keys.isEnabled(QStringLiteral("Space")));
    EXPECT_FALSE(keys.isEnabled(QStringLiteral("Right")));
    EXPECT_FALSE(keys.isEnabled(QStringLiteral("W")));
    EXPECT_TRUE(keys.isEnabled(QStringLiteral("Ctrl+E")));
    EXPECT_EQ(keys.ownerOf(QStringLiteral("Space")), model.get());

    // 20 of the 30 seconds gone leaves 10, and the timer turns orange instead of primary.
    scheduler.advance(20s);
    EXPECT_EQ(model->timerText(), "10");
    EXPECT_EQ(model->timerTone(), "orange");
    model->togglePause();
    EXPECT_EQ(model->timerAccessibleName(), "Time remaining: 10 seconds, paused");
    EXPECT_EQ(model->pauseLabel(), "Resume timer");
    model->togglePause();
    // The timer is resumed before the reveal; between questions it shows a dash instead of
    // seconds.
    model->reveal();
    EXPECT_EQ(model->timerText(), "—");
    EXPECT_TRUE(model->pauseEnabled()) << "the pause stays usable between questions";
    // Once revealed, P still pauses and Right opens question 2, but Space does nothing.
    EXPECT_TRUE(keys.trigger(QStringLiteral("P")));
    EXPECT_TRUE(game.timerPaused());
    EXPECT_FALSE(keys.isEnabled(QStringLiteral("Space"))) << "Space does nothing once revealed";
    EXPECT_TRUE(keys.trigger(QStringLiteral("Right")));
    EXPECT_EQ(model->counterText(), "Question 2 of 2");

    // Destroying the model gives back every key it took, so Space and Ctrl+E are left with no
    // owner.
    model.reset();
    EXPECT_EQ(keys.ownerOf(QStringLiteral("Space")), nullptr) << "every key goes back with the screen";
    EXPECT_EQ(keys.ownerOf(QStringLiteral("Ctrl+E")), nullptr);
}

TEST_F(LiveQuizModelTest, WithoutATimeLimitThePauseIsOffAndAPollLeavesCtrlEToTheMenu)
{
    // Without a time limit the pause is off, and a poll never takes Ctrl+E.
    play(GameType::survey, deckOf(2));
    EXPECT_FALSE(model->pauseEnabled());
    EXPECT_FALSE(keys.isEnabled(QStringLiteral("P")));
    model->togglePause();
    EXPECT_FALSE(game.timerPaused());
    EXPECT_EQ(model->timerTone(), "secondary");
    EXPECT_EQ(keys.ownerOf(QStringLiteral("Ctrl+E")), nullptr);

    // Because the poll screen leaves Ctrl+E free, another owner can take it, and triggering the
    // key runs that owner's action.
    QObject menu;
    bool menuRan = false;
    keys.takeOver(QStringLiteral("Ctrl+E"), &menu, true, [&] { menuRan = true; });
    keys.trigger(QStringLiteral("Ctrl+E"));
    EXPECT_TRUE(menuRan);
}

TEST_F(LiveQuizModelTest, CtrlEOpensTheScoreSheetBetweenQuestionsToo)
{
    play(GameType::regularQuiz, deckOf(2));
    // Reveal, next, reveal leaves question 2 revealed, so Ctrl+E is tested outside an open
    // question.
    game.reveal();
    game.openNextQuestion();
    game.reveal();
    ASSERT_EQ(game.state(), GameState::revealing);
    QSignalSpy shown(model.get(), &LiveQuizModel::showScoreOverrideChanged);
    EXPECT_TRUE(keys.trigger(QStringLiteral("Ctrl+E")));
    EXPECT_TRUE(model->showScoreOverride());
    EXPECT_EQ(shown.count(), 1);
    // Closing through the model clears the game's own score-sheet flag.
    model->closeScoreSheet();
    EXPECT_FALSE(game.showScoreOverride());
}

TEST_F(LiveQuizModelTest, FooterRanksTheTopFiveAndRejoinAndMuteFlip)
{
    play(GameType::regularQuiz, deckOf(2));
    EXPECT_EQ(column(model->topRows(), "name"), QStringList({"Ann", "Bob", "Cid"}));
    EXPECT_FALSE(model->showsNoScores());
    // Unlocks the roster, which locked at the start, so three more students can be admitted during
    // the game.
    game.toggleRosterLock();
    for (const char* name : {"Dee", "Eve", "Fay"}) {
        admit(QString::fromUtf8(name));
    }
    // Bob climbs to 300, and Ann at -20 falls out of the top five; the four students at 0 share
    // second place.
    game.adjustScore(bob, 300);
    game.adjustScore(ann, -20);
    EXPECT_EQ(column(model->topRows(), "name"), QStringList({"Bob", "Cid", "Dee", "Eve", "Fay"}));
    EXPECT_EQ(column(model->topRows(), "rank"), QStringList({"#1", "#2", "#2", "#2", "#2"})) << "ties share a place";
    EXPECT_EQ(column(model->topRows(), "score"), QStringList({"300", "0", "0", "0", "0"}));

    EXPECT_EQ(model->rejoinLabel(), "Show rejoin code");
    // Showing the rejoin code flips the label and its help text to hiding it.
    model->toggleJoinOverlay();
    EXPECT_TRUE(game.showJoinOverlay());
    EXPECT_EQ(model->rejoinLabel(), "Hide rejoin code");
    EXPECT_EQ(model->rejoinHelp(), "Hide the rejoin code from the display");
    model->toggleMute();
    EXPECT_TRUE(network->isMuted());
    EXPECT_EQ(model->muteLabel(), "Unmute sound");
}

TEST_F(LiveQuizModelTest, NoStudentsReadsNoScoresYet)
{
    // No students are admitted before the questions start.
    openLobbyTimed(GameType::regularQuiz, deckOf(2), std::nullopt);
    startQuestions();
    model = makeLiveModel();
    EXPECT_TRUE(model->showsNoScores());
    EXPECT_TRUE(model->topRows().isEmpty());
    // With no one admitted the count reads "0 / 0".
    EXPECT_EQ(model->answersCountText(), "0 / 0");
}

TEST_F(LiveQuizModelTest, EndGameRunsOnceAfterConfirmingAndNeverAfterCancel)
{
    play(GameType::regularQuiz, deckOf(2));
    // Counts every state change, so more than one move to game over would show.
    QSignalSpy ended(&game, &GameManager::stateChanged);
    // Confirming while no confirmation is shown does nothing.
    model->confirmEndGame();
    EXPECT_EQ(game.state(), GameState::inQuestion) << "no confirmation up: nothing";
    model->requestEndGame();
    EXPECT_TRUE(model->showEndGameConfirm());
    model->closeEndGameConfirm();
    EXPECT_FALSE(model->showEndGameConfirm());
    EXPECT_EQ(game.state(), GameState::inQuestion);

    model->requestEndGame();
    model->confirmEndGame();
    // The confirmation is already closed by the first confirm, so the second is ignored and the
    // state changes just once.
    model->confirmEndGame();
    EXPECT_EQ(game.state(), GameState::gameOver);
    EXPECT_FALSE(model->showEndGameConfirm());
    EXPECT_EQ(ended.count(), 1);
}

// Late joining over real sockets: the strips, the countdown and what the join route answers.
class LateJoinOverTheWire : public LiveQuizModelTest
{
protected:
    void SetUp() override
    {
        // Hosts first so students can join over HTTP; the roster is locked once play() has opened
        // question 1.
        host();
        play(GameType::regularQuiz, deckOf(3));
        ASSERT_TRUE(game.rosterLocked());
    }
    bool waiting(const QString& name) const
    {
        // Matches on name, since a student who has only joined is known by name before any id
        // reaches the test.
        const QList<Student>& pending = network->pendingStudents();
        return std::any_of(pending.begin(), pending.end(), [&](const Student& s) { return s.name == name; });
    }
};

TEST_F(LateJoinOverTheWire, UnlockCountsDownShowsZeroForASecondThenLocksAgain)
{
    EXPECT_EQ(model->rosterStrip(), LiveQuizModel::Strip::Locked);
    // A locked roster turns a join away with 403.
    EXPECT_EQ(joinOverHttp(QStringLiteral("Early")).status, 403);

    model->unlockLateJoin();
    EXPECT_EQ(model->rosterStrip(), LiveQuizModel::Strip::LateJoin);
    // Each unlock opens a 60-second window.
    EXPECT_EQ(model->lateJoinText(), "Roster unlocked — 60s remaining");
    scheduler.advance(1s);
    EXPECT_EQ(model->lateJoinText(), "Roster unlocked — 59s remaining");
    const HttpReply late = joinOverHttp(QStringLiteral("Late"));
    EXPECT_EQ(late.status, 200);
    settle();
    EXPECT_TRUE(waiting(QStringLiteral("Late"))) << "the late student waits for admission";

    // At 60s after the unlock the text reads "0s", and it stays up for one more full second; the
    // roster locks at 61s.
    scheduler.advance(59s);
    EXPECT_EQ(model->lateJoinText(), "Roster unlocked — 0s remaining");
    scheduler.advance(999ms);
    EXPECT_EQ(model->rosterStrip(), LiveQuizModel::Strip::LateJoin) << "0 stays for one more second";
    scheduler.advance(1ms);
    EXPECT_EQ(model->rosterStrip(), LiveQuizModel::Strip::Locked);
    const HttpReply after = joinOverHttp(QStringLiteral("Later"));
    EXPECT_EQ(after.status, 403);
    EXPECT_FALSE(waiting(QStringLiteral("Later")));

    // A fresh unlock starts again from 60 seconds.
    model->unlockLateJoin();
    EXPECT_EQ(model->lateJoinText(), "Roster unlocked — 60s remaining") << "a new unlock starts over";
}

// Students who join while the roster is unlocked wait for the teacher; the strip lists them, with Admit All for
// several, and keeps them after the window closes, so nobody is left waiting unseen.
TEST_F(LateJoinOverTheWire, WaitingStudentsAreAdmittedOrRejectedFromTheStrip)
{
    // With no one waiting, the waiting text is empty.
    EXPECT_TRUE(model->waitingRows().isEmpty());
    EXPECT_EQ(model->waitingText(), "");
    model->unlockLateJoin();
    ASSERT_EQ(joinOverHttp(QStringLiteral("Lou")).status, 200);
    settle();
    EXPECT_EQ(column(model->waitingRows(), "name"), QStringList({"Lou"}));
    EXPECT_EQ(model->waitingText(), "1 student waiting to join");
    EXPECT_FALSE(model->showsAdmitAll()) << "one student: Admit is enough";
    for (const char* name : {"Max", "Noa", "Oli"}) {
        ASSERT_EQ(joinOverHttp(QString::fromUtf8(name)).status, 200);
    }
    settle();
    EXPECT_EQ(column(model->waitingRows(), "name"), QStringList({"Lou", "Max", "Noa", "Oli"}));
    EXPECT_EQ(model->waitingText(), "4 students waiting to join");
    EXPECT_TRUE(model->showsAdmitAll());

    // Relocking ends the window but keeps the students who are already waiting.
    model->relockNow();
    EXPECT_EQ(model->rosterStrip(), LiveQuizModel::Strip::Locked);
    EXPECT_EQ(model->waitingRows().size(), 4) << "relocking leaves the waiting students on screen";

    const QStringList waitingIds = column(model->waitingRows(), "id");
    // Row order is join order, so this admits Max and rejects Noa.
    model->admitWaiting(waitingIds[1]);
    model->rejectWaiting(waitingIds[2]);
    EXPECT_EQ(column(model->waitingRows(), "name"), QStringList({"Lou", "Oli"}));
    EXPECT_TRUE(isAdmitted(waitingIds[1]));
    EXPECT_FALSE(isAdmitted(waitingIds[2]));
    EXPECT_FALSE(waiting(QStringLiteral("Noa"))) << "rejected, not left waiting";

    // Max is now admitted, so Reject leaves him as he is.
    model->rejectWaiting(waitingIds[1]);
    EXPECT_TRUE(isAdmitted(waitingIds[1])) << "Reject only touches a waiting student";

    model->admitAllWaiting();
    EXPECT_TRUE(model->waitingRows().isEmpty());
    EXPECT_FALSE(model->showsAdmitAll());
    EXPECT_TRUE(isAdmitted(waitingIds[0]));
    EXPECT_TRUE(isAdmitted(waitingIds[3]));
    // Ann, Bob, Cid, Max, Lou and Oli make six admitted, and no one has answered yet.
    EXPECT_EQ(model->answersCountText(), "0 / 6");
}

TEST_F(LateJoinOverTheWire, RelockNowEndsTheWindowAtOnceWithNoSecondRelock)
{
    model->unlockLateJoin();
    scheduler.advance(20s);
    // Relocking 20 seconds in locks at once, without waiting for the countdown.
    model->relockNow();
    EXPECT_EQ(model->rosterStrip(), LiveQuizModel::Strip::Locked);
    EXPECT_EQ(joinOverHttp(QStringLiteral("Late")).status, 403);

    // Unlocking from the menu shows no strip, because no countdown is running.
    game.toggleRosterLock(); // the menu's Unlock Roster
    EXPECT_EQ(model->rosterStrip(), LiveQuizModel::Strip::NoStrip);
    // 70 seconds runs past where the cancelled 60-second window would have ended.
    scheduler.advance(70s);
    EXPECT_FALSE(game.rosterLocked()) << "the cancelled countdown locks nothing later";
    EXPECT_EQ(joinOverHttp(QStringLiteral("Later")).status, 200);
}

TEST_F(LateJoinOverTheWire, AnOldCountdownNeverLocksTheNextGamesLobby)
{
    model->unlockLateJoin();
    scheduler.advance(10s);
    // Ends the game 10 seconds into the window, with the countdown still running.
    game.endGame();
    // The router drops the live screen at game over, and with it the window.
    model.reset();
    game.resetForNewGame();
    openLobbyTimed(GameType::regularQuiz, deckOf(2), std::nullopt);
    ASSERT_FALSE(game.rosterLocked());
    // 70 seconds more runs past the old window's end, yet the new lobby stays open both in the
    // game and on the network.
    scheduler.advance(70s);
    EXPECT_FALSE(game.rosterLocked());
    EXPECT_FALSE(network->rosterLocked());
    EXPECT_EQ(joinOverHttp(QStringLiteral("Next class")).status, 200);
}

} // namespace
