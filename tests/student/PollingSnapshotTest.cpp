/*
 * Tests of the read-only documents that the polling endpoints answer from: the game state, team
 * counts and scores, built into a snapshot that readers take whole through readSnapshot. The
 * service rebuilds that snapshot on the main thread after changes. Changes made in one turn share
 * a single posted rebuild. After a burst of rebuilds within a time window, further changes wait
 * for the end of that window. A game-over message or an immediate scores message rebuilds first,
 * so the documents are current when phones ask. PollingDocuments::build can also be called
 * directly, without an engine and optionally with a roster cache, which must give what a fresh
 * build gives.
 */
#include "StudentServiceFixture.h"
#include "student/PollingDocuments.h"

using namespace tallyhoop;
using namespace tallyhoop::test;

namespace {

class PollingSnapshot : public StudentServiceFixture
{
protected:
    // Each helper parses one document of the current snapshot, so a test sees what the last
    // rebuild captured rather than the engine's live state.
    JsonValue gameState() const { return parsedJson(network->readSnapshot()->state()->gamestateJSON.toStdString()); }
    JsonValue teams() const { return parsedJson(network->readSnapshot()->state()->teamsJSON.toStdString()); }
    JsonValue scores() const { return parsedJson(network->readSnapshot()->state()->scoresJSON.toStdString()); }

    // Switches the engine to preset teams with the given names, in the given order, each team with
    // a fresh id.
    void useTeams(const QStringList& names)
    {
        QList<Team> list;
        for (const QString& name : names) {
            Team team;
            team.id = QUuid::createUuid();
            team.name = name;
            list.append(team);
        }
        game.setTeamMode(TeamMode::presetTeams);
        game.setTeams(list);
    }
};

TEST(PollingDefaults, AnswerTheIdleDocumentsUntilTheFirstRebuild)
{
    VirtualMainScheduler scheduler;
    const auto network = std::make_shared<NetworkManager>(scheduler);
    const auto state = network->readSnapshot()->state();
    // Before any rebuild the service answers idle, an empty team list in individual mode, and an
    // empty leaderboard with no winner.
    EXPECT_EQ(state->gamestateJSON, QStringLiteral(R"({"state":"idle"})"));
    EXPECT_EQ(state->teamsJSON, QStringLiteral(R"({"teams":[],"mode":"individual"})"));
    EXPECT_EQ(state->scoresJSON, QStringLiteral(R"({"leaderboard":[],"winner":"","teams":[]})"));
    // Construction posts no rebuild; only a later change does that.
    EXPECT_EQ(scheduler.postedCount(), 0); // construction starts nothing
}

TEST(PollingDocumentsWithoutEngine, ComeFromTheStudentListsAlone)
{
    Student ada{QStringLiteral("A"), QStringLiteral("Ada"), QStringLiteral("Red")};
    Student wes{QStringLiteral("W"), QStringLiteral("Wes")};
    // With no engine the state is idle and the team list is empty; the leaderboard holds only the
    // admitted Ada at score 0, and the waiting Wes appears only among the known ids.
    const ReadEndpointState state =
        PollingDocuments::build(nullptr, {ada}, {wes}, {{QStringLiteral("A"), QStringLiteral("t")}});
    EXPECT_EQ(state.gamestateJSON, QStringLiteral(R"({"state":"idle"})"));
    EXPECT_EQ(parsedJson(state.teamsJSON.toStdString()), parsedJson(R"({"teams":[],"mode":"individual"})"));
    EXPECT_EQ(parsedJson(state.scoresJSON.toStdString()),
              parsedJson(R"({"leaderboard":[{"studentId":"A","name":"Ada","score":0}],"winner":"","teams":[]})"));
    EXPECT_EQ(state.approvedIds, QSet<QString>{QStringLiteral("A")});
    EXPECT_EQ(state.knownIds, (QSet<QString>{QStringLiteral("A"), QStringLiteral("W")}));
    // Tokens are carried over by student id just as they were given.
    EXPECT_EQ(state.sessionTokens.value(QStringLiteral("A")), QStringLiteral("t"));
}

TEST_F(PollingSnapshot, ManyChangesInOneTurnCostOneRebuild)
{
    openLobby();
    settle();
    const auto before = network->readSnapshot()->state();
    for (int i = 0; i < 5; ++i) {
        admit(QStringLiteral("S%1").arg(i));
    }
    // Five admissions in one turn post a single rebuild, not five.
    EXPECT_EQ(scheduler.postedCount(), 1);
    settle();
    // Running that rebuild leaves nothing queued.
    EXPECT_EQ(scheduler.postedCount(), 0);
    const auto after = network->readSnapshot()->state();
    EXPECT_NE(after, before);
    EXPECT_EQ(after->approvedIds.size(), 5);
    EXPECT_EQ(scores().objectValue().find(QStringLiteral("leaderboard"))->arrayValue().size(), 5u);

    // A change after the rebuild queues the next one.
    joinDirect(QStringLiteral("Late"));
    // The first change after a rebuild posts the next one.
    EXPECT_EQ(scheduler.postedCount(), 1);
}

TEST_F(PollingSnapshot, AClassAnsweringTurnByTurnRebuildsABurstAndThenOncePerWindow)
{
    openLobby();
    settle();
    // Each admission is followed by settle, so every turn brings one change for the limiter to
    // handle.
    for (int i = 0; i < 12; ++i) {
        admit(QStringLiteral("S%1").arg(i));
        settle();
    }
    // The first changes of the window show on the next turn; later ones wait for the window's end.
    const qsizetype shownAtOnce = network->readSnapshot()->state()->approvedIds.size();
    // The bounds leave the exact burst size open: at least six of the twelve show at once, but not
    // all of them.
    EXPECT_GE(shownAtOnce, 6);
    EXPECT_LT(shownAtOnce, 12);
    EXPECT_EQ(scheduler.postedCount(), 0);

    // Advancing 100ms on the virtual clock closes the window and runs the rebuild that was
    // deferred.
    scheduler.advance(100ms);
    EXPECT_EQ(network->readSnapshot()->state()->approvedIds.size(), 12) << "the deferred rebuild brings every change";

    // A new window starts with rebuilds on the next turn again.
    admit(QStringLiteral("Late"));
    settle();
    EXPECT_EQ(network->readSnapshot()->state()->approvedIds.size(), 13);
}

TEST_F(PollingSnapshot, SubscribingAgainReplacesTheEarlierSubscriptions)
{
    // With an engine there are two subscriptions and without one there is one; subscribing again
    // replaces them rather than adding more.
    EXPECT_EQ(network->snapshotObserverCount(), 2);
    network->startSnapshotObservers();
    EXPECT_EQ(network->snapshotObserverCount(), 2);

    network->setGameManager(nullptr);
    network->startSnapshotObservers();
    EXPECT_EQ(network->snapshotObserverCount(), 1);
    settle();
    game.setTeamMode(TeamMode::selfSelect); // no longer observed
    // Once the engine is no longer observed, changing its team mode posts no rebuild.
    EXPECT_EQ(scheduler.postedCount(), 0);
}

TEST_F(PollingSnapshot, GameStateCarriesTheOpenQuestionAndFollowsTheClock)
{
    openLobby();
    admit(QStringLiteral("Ada"));
    settle();
    EXPECT_EQ(gameState(), parsedJson(R"({"state":"lobby"})"));

    startQuestions();
    settle();
    // The first open question is copied into the state with serial 1 and a null image.
    EXPECT_EQ(gameState(), parsedJson(R"({"state":"inQuestion","question":{"text":"Q1","choices":["a","b","c","d"],)"
                                      R"("timeLimit":30,"pointValue":100,"gameType":"Regular Quiz","imageURL":null,)"
                                      R"("serial":1}})"));

    // timeLimit holds the time left: 5 seconds on the virtual clock take it from 30 to 25, and the
    // snapshot follows without a settle.
    scheduler.advance(std::chrono::seconds(5));
    const JsonValue later = gameState();
    EXPECT_EQ(*later.objectValue().find(QStringLiteral("question"))->objectValue().find(QStringLiteral("timeLimit")),
              JsonValue(25));

    // During reveal the state changes but the question stays in the document.
    game.reveal();
    settle();
    EXPECT_EQ(*gameState().objectValue().find(QStringLiteral("state")), JsonValue("revealing"));
    EXPECT_TRUE(gameState().objectValue().contains(QStringLiteral("question")));
}

TEST_F(PollingSnapshot, TeamsCountOnlyAdmittedMembers)
{
    openLobby();
    useTeams({QStringLiteral("Red"), QStringLiteral("Blue"), QStringLiteral("Green")});
    admit(QStringLiteral("Ada"), QStringLiteral("Red"));
    admit(QStringLiteral("Bob"), QStringLiteral("Red"));
    admit(QStringLiteral("Cy"), QStringLiteral("Blue"));
    admit(QStringLiteral("Di"), QStringLiteral("red")); // team names are matched exactly
    admit(QStringLiteral("Ed"));
    joinDirect(QStringLiteral("Wes"), QStringLiteral("Green")); // waiting students do not count
    settle();

    // Counts come only from admitted students whose team matches a name exactly: Red 2 for Ada and
    // Bob, since Di's red does not count, Blue 1, and Green 0 because Wes is still waiting; Ed has
    // no team. The mode is written with its display name.
    EXPECT_EQ(teams(), parsedJson(R"({"mode":"Preset Teams","teams":[{"name":"Red","count":2},)"
                                  R"({"name":"Blue","count":1},{"name":"Green","count":0}]})"));
}

TEST_F(PollingSnapshot, ScoresRankAdmittedStudentsAndKeepAdmissionOrderOnTies)
{
    openLobby();
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent bob = admit(QStringLiteral("Bob"));
    const JoinedStudent cy = admit(QStringLiteral("Cy"));
    joinDirect(QStringLiteral("Wes"));
    startQuestions();
    // Only Cy answers the first question, and that answer must earn points.
    ASSERT_TRUE(game.receiveAnswer({QStringLiteral("B"), cy.id, 1, std::nullopt, cy.token, std::nullopt}));
    settle();

    const qint64 cyScore = game.scores().value(cy.id);
    ASSERT_GT(cyScore, 0);
    const std::string expected = R"({"leaderboard":[{"studentId":")" + cy.id.toStdString() +
                                 R"(","name":"Cy","score":)" + std::to_string(cyScore) + R"(},{"studentId":")" +
                                 ada.id.toStdString() + R"(","name":"Ada","score":0},{"studentId":")" +
                                 bob.id.toStdString() + R"(","name":"Bob","score":0}],"winner":"Cy","teams":[]})";
    // Cy leads, Ada and Bob tied at 0 keep the order in which they were admitted, and Cy is named
    // the winner.
    EXPECT_EQ(scores(), parsedJson(expected));
}

// The leaderboard is written when first asked for, perhaps long after its rebuild: it must show the scores as they
// were then, not whatever the engine holds by the time it is read.
TEST_F(PollingSnapshot, AnUnreadLeaderboardKeepsTheScoresOfItsRebuild)
{
    openLobby();
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    const JoinedStudent bob = admit(QStringLiteral("Bob"));
    startQuestions();
    ASSERT_TRUE(game.receiveAnswer({QStringLiteral("B"), ada.id, 1, std::nullopt, ada.token, std::nullopt}));
    settle();
    const auto early = network->readSnapshot()->state();
    const qint64 adaScore = game.scores().value(ada.id);
    ASSERT_GT(adaScore, 0);

    // Both students answer the next question and 200ms run its rebuild, so the current snapshot
    // moves on from early.
    game.reveal();
    game.openNextQuestion();
    ASSERT_TRUE(game.receiveAnswer({QStringLiteral("B"), bob.id, 2, std::nullopt, bob.token, std::nullopt}));
    ASSERT_TRUE(game.receiveAnswer({QStringLiteral("B"), ada.id, 2, std::nullopt, ada.token, std::nullopt}));
    scheduler.advance(200ms);
    ASSERT_NE(network->readSnapshot()->state(), early);

    const std::string then = R"({"leaderboard":[{"studentId":")" + ada.id.toStdString() + R"(","name":"Ada","score":)" +
                             std::to_string(adaScore) + R"(},{"studentId":")" + bob.id.toStdString() +
                             R"(","name":"Bob","score":0}],"winner":"Ada","teams":[]})";
    // The older snapshot, read only now, still shows Ada's first score and Bob at 0.
    EXPECT_EQ(parsedJson(early->scoresJSON.toStdString()), parsedJson(then));
    const std::string now = R"({"leaderboard":[{"studentId":")" + ada.id.toStdString() + R"(","name":"Ada","score":)" +
                            std::to_string(game.scores().value(ada.id)) + R"(},{"studentId":")" + bob.id.toStdString() +
                            R"(","name":"Bob","score":)" + std::to_string(game.scores().value(bob.id)) +
                            R"(}],"winner":"Ada","teams":[]})";
    EXPECT_EQ(scores(), parsedJson(now));
    // Guards the check above: the two boards really do differ, so matching then cannot be a
    // coincidence.
    EXPECT_NE(parsedJson(now), parsedJson(then));
}

TEST_F(PollingSnapshot, TeamScoresNameTheWinningTeam)
{
    openLobby(GameType::teamQuiz);
    useTeams({QStringLiteral("Red"), QStringLiteral("Blue")});
    admit(QStringLiteral("Ada"), QStringLiteral("Blue"));
    settle();
    const JsonValue document = scores();
    const JsonArray& teamList = document.objectValue().find(QStringLiteral("teams"))->arrayValue();
    const QList<TeamScoreEntry> board = game.teamLeaderboard();
    ASSERT_EQ(teamList.size(), size_t(board.size()));
    ASSERT_FALSE(teamList.empty());
    for (size_t i = 0; i < teamList.size(); ++i) {
        const TeamScoreEntry& entry = board.at(qsizetype(i));
        EXPECT_EQ(teamList[i], parsedJson(R"({"name":")" + entry.name.toStdString() + R"(","score":)" +
                                          std::to_string(entry.score) + "}"));
    }
    // The winner is the name at the top of the engine's leaderboard, which in a team quiz is a
    // team.
    EXPECT_EQ(*document.objectValue().find(QStringLiteral("winner")), JsonValue(game.leaderboard().first().name));
}

TEST_F(PollingSnapshot, PollingAnswersWhileTheMainThreadIsBlocked)
{
    host();
    openLobby();
    startQuestions();
    settle();

    // The request is answered while the main thread is blocked, so the reply can only come from
    // the snapshot, and it matches that snapshot.
    const HttpReply state = requestWhileMainThreadBlocked("GET", "/api/gamestate");
    EXPECT_EQ(state.status, 200);
    EXPECT_EQ(parsedJson(state.body), gameState());
    EXPECT_EQ(requestWhileMainThreadBlocked("GET", "/api/teams").body,
              network->readSnapshot()->state()->teamsJSON.toStdString());
    // Without a student id, status reports neither approved nor kicked.
    EXPECT_EQ(requestWhileMainThreadBlocked("GET", "/api/status").body, R"({"approved":false,"kicked":false})");
}

TEST_F(PollingSnapshot, AStudentWhoHasJustJoinedIsKnownBeforeTheRebuild)
{
    host();
    openLobby();
    settle();
    const JoinedStudent ada = joinDirect(QStringLiteral("Ada"));
    ASSERT_EQ(scheduler.postedCount(), 1); // the full rebuild is still queued

    // Ada is in no rebuilt snapshot yet, but status answers for her and scores accepts her token,
    // so the join makes her known to readers before the rebuild runs.
    EXPECT_EQ(requestWhileMainThreadBlocked("GET", "/api/status?studentId=" + ada.id.toStdString()).body,
              R"({"approved":false,"kicked":false})");
    const HttpReply scoresReply = requestWhileMainThreadBlocked(
        "POST", "/api/scores",
        R"({"studentId":")" + ada.id.toStdString() + R"(","sessionToken":")" + ada.token.toStdString() + R"("})");
    EXPECT_EQ(scoresReply.status, 200);
}

} // namespace

// The game-over page asks for the final scores the moment the message arrives; a rebuild left for a later turn
// would answer with the scores from before the last points.
TEST_F(PollingSnapshot, TheGameOverMessageBringsTheSnapshotUpToDateFirst)
{
    openLobby();
    admit(QStringLiteral("Ada"));
    settle();
    admit(QStringLiteral("Wes"));
    // Wes's admission has posted a rebuild that has not run yet.
    ASSERT_EQ(network->readSnapshot()->state()->approvedIds.size(), 1) << "the rebuild waits for its turn";

    // Broadcasting game over rebuilds at once, so Wes is in the snapshot before any settle; the
    // queued rebuild then changes nothing.
    network->broadcast(GameOverPayload{});
    EXPECT_EQ(network->readSnapshot()->state()->approvedIds.size(), 2);
    settle();
    EXPECT_EQ(network->readSnapshot()->state()->approvedIds.size(), 2);
}

// A phone outside the standings a "scores" message lists asks for the whole leaderboard as soon as the message comes;
// answered from before the change (its rebuild still waiting for the main thread), it would keep its old place until
// the next message, which after a teacher's correction may never come.
TEST_F(PollingSnapshot, AScoresMessageBringsTheLeaderboardUpToDateFirst)
{
    openLobby();
    const JoinedStudent ada = admit(QStringLiteral("Ada"));
    admit(QStringLiteral("Bob"));
    startQuestions();
    settle();
    const auto leaderboard = [this] { return scores().objectValue().find(QStringLiteral("leaderboard"))->arrayValue(); };
    const auto entry = [](const JoinedStudent& student, const char* name, qint64 score) {
        return parsedJson(R"({"studentId":")" + student.id.toStdString() + R"(","name":")" + name +
                          R"(","score":)" + std::to_string(score) + "}");
    };

    // The first answer of a question sends the scores at once.
    ASSERT_TRUE(game.receiveAnswer({QStringLiteral("B"), ada.id, 1, std::nullopt, ada.token, std::nullopt}));
    const qint64 adaScore = game.scores().value(ada.id);
    ASSERT_GT(adaScore, 0);
    // The first answer's score reaches the leaderboard with no settle in between.
    EXPECT_EQ(leaderboard().front(), entry(ada, "Ada", adaScore));

    // The score sheet's correction, sent at once, for a student admitted since the last rebuild.
    network->setRosterLocked(false);
    const JoinedStudent cy = admit(QStringLiteral("Cy"));
    ASSERT_EQ(network->readSnapshot()->state()->approvedIds.size(), 2) << "the rebuild waits for its turn";
    // The correction gives Cy 75 points more than Ada, which puts Cy first.
    game.adjustScore(cy.id, adaScore + 75);
    game.scheduleScoreBroadcast(true);
    // The immediate scores broadcast has already rebuilt the documents, so Cy, admitted after the
    // last rebuild, is on the board with the corrected score.
    const JsonArray corrected = leaderboard();
    ASSERT_EQ(corrected.size(), 3u);
    EXPECT_EQ(corrected.at(0), entry(cy, "Cy", adaScore + 75));
    EXPECT_EQ(corrected.at(1), entry(ada, "Ada", adaScore));
    EXPECT_EQ(*scores().objectValue().find(QStringLiteral("winner")), JsonValue(QStringLiteral("Cy")));
    settle();
    // The rebuild run by settle gives the same board.
    EXPECT_EQ(leaderboard(), corrected);
    EXPECT_EQ(network->readSnapshot()->state()->approvedIds.size(), 3);
}

// A rebuild that keeps the roster's written names and id sets must give exactly what a fresh build gives, whatever
// changed in between; each step names the stale answer it would catch.
TEST(PollingRosterCache, GivesWhatAFreshBuildGivesAfterEveryRosterChange)
{
    const Student ada{QStringLiteral("A"), QStringLiteral("Ada")};
    const Student bo{QStringLiteral("B"), QStringLiteral("Bo \"the\" <b>")};
    const Student cy{QStringLiteral("C"), QStringLiteral("Cy")};
    Student adaRenamed = ada;
    adaRenamed.name = QStringLiteral("Ada L.");
    Student boScored = bo;
    boScored.score = 40;
    const Student dee{QStringLiteral("A"), QStringLiteral("Ada")}; // same id and name as ada, a new record

    struct Step
    {
        const char* what;
        QList<Student> approved;
        QList<Student> pending;
    };
    const std::vector<Step> steps{
        {"first build", {ada}, {bo}},
        {"nothing changed", {ada}, {bo}},
        {"pending student admitted: the known ids stay, the admitted ids grow", {ada, bo}, {}},
        {"a name changed under the same id: the old name must not stay", {adaRenamed, bo}, {}},
        {"only a field outside the documents changed", {adaRenamed, boScored}, {}},
        {"same size, another student: ids must not be kept by count", {adaRenamed, cy}, {}},
        {"order changed: names follow their students", {cy, adaRenamed}, {}},
        {"a student joins the waiting list only", {cy, adaRenamed}, {bo}},
        {"the waiting student leaves", {cy, adaRenamed}, {}},
        {"a record equal to an earlier one", {dee}, {}},
        {"everyone removed", {}, {}},
        {"back again after empty", {ada}, {cy}},
    };
    // Only A has a token, and the same map is used at every step so that tokens never explain a
    // difference.
    const QHash<QString, QString> tokens{{QStringLiteral("A"), QStringLiteral("t")}};
    // One cache lives through all the steps, so each build reuses whatever the step before left in
    // it.
    PollingDocuments::RosterCache cache;
    for (const Step& step : steps) {
        // Each step builds twice from the same lists, once with the cache and once fresh, and
        // every document and id set must come out equal.
        const ReadEndpointState cached = PollingDocuments::build(nullptr, step.approved, step.pending, tokens, cache);
        const ReadEndpointState fresh = PollingDocuments::build(nullptr, step.approved, step.pending, tokens);
        EXPECT_EQ(cached.scoresJSON, fresh.scoresJSON) << step.what;
        EXPECT_EQ(cached.teamsJSON, fresh.teamsJSON) << step.what;
        EXPECT_EQ(cached.approvedIds, fresh.approvedIds) << step.what;
        EXPECT_EQ(cached.knownIds, fresh.knownIds) << step.what;
        EXPECT_EQ(cached.sessionTokens, fresh.sessionTokens) << step.what;
    }
}
