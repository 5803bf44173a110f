#include "display/ScoreboardStripModel.h"
#include "DisplayFixture.h"
#include "app/TeamColors.h"

#include <QSignalSpy>

namespace tallyhoop::test {
namespace {

using Entry = ScoreboardStripModel::Entry;

Student student(const QString& id)
{
    Student s;
    s.id = id;
    s.name = QStringLiteral("Name ") + id;
    return s;
}

Team team(const QString& name, int colorIndex)
{
    return Team{QUuid::createUuid(), name, colorIndex, {}};
}

QStringList idsOf(const QList<Entry>& entries)
{
    QStringList ids;
    for (const Entry& entry : entries) {
        ids.append(entry.id);
    }
    return ids;
}

TEST(ScoreboardStrip, TopSixStudentsByAStableSort)
{
    const QList<Student> admitted{student("s1"), student("s2"), student("s3"), student("s4"),
                                  student("s5"), student("s6"), student("s7")};
    // s1 has no entry and counts as 0; equal scores keep admission order.
    const ScoreTable scores{{"s2", 50}, {"s3", 200}, {"s4", 50}, {"s5", 0}, {"s6", 50}, {"s7", 300}};
    const auto entries = ScoreboardStripModel::studentEntries(admitted, scores);
    EXPECT_EQ(idsOf(entries), QStringList({"s7", "s3", "s2", "s4", "s6", "s1"}));
    EXPECT_EQ(entries.at(0).score, 300);
    EXPECT_EQ(entries.at(5).score, 0);
    EXPECT_FALSE(entries.at(0).color.isValid());

    EXPECT_TRUE(ScoreboardStripModel::studentEntries({}, scores).isEmpty());
}

TEST(ScoreboardStrip, EveryTeamInItsPaletteColour)
{
    QList<Team> teams;
    ScoreTable teamScores;
    for (int i = 0; i < 10; ++i) {
        teams.append(team(QStringLiteral("T%1").arg(i), i));
        teamScores.insert(QStringLiteral("T%1").arg(i), i == 4 ? 900 : 10);
    }
    teamScores.remove(QStringLiteral("T9")); // no entry: 0, last
    const auto entries = ScoreboardStripModel::teamEntries(teams, teamScores);
    ASSERT_EQ(entries.size(), 10);
    EXPECT_EQ(entries.at(0).name, "T4");
    EXPECT_EQ(entries.at(1).name, "T0");
    EXPECT_EQ(entries.at(9).name, "T9");
    EXPECT_EQ(entries.at(9).score, 0);
    // colorIndex 7 takes palette entry 1.
    const auto seven = std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return e.name == "T7"; });
    EXPECT_EQ(seven->color, teamColors()[1]);
}

TEST(ScoreboardStrip, HeightFollowsTheMainScreen)
{
    EXPECT_DOUBLE_EQ(ScoreboardStripModel::stripHeightFor(1080.0), 86.4);
    EXPECT_DOUBLE_EQ(ScoreboardStripModel::stripHeightFor(600.0), 64.0);
    EXPECT_DOUBLE_EQ(ScoreboardStripModel::stripHeightFor(std::nullopt), 64.0);
}

class ScoreboardStripModelTest : public DisplayFixture
{
};

TEST_F(ScoreboardStripModelTest, ScoresOfABatchOfAnswersAreSortedOnceOnTheNextTurn)
{
    openLobby(GameType::regularQuiz, deckOf(2));
    QStringList ids;
    for (const char* name : {"Ann", "Bob", "Cid", "Dee"}) {
        ids.append(admit(QString::fromLatin1(name)));
    }
    settle();
    ScoreboardStripModel strip;
    strip.setServices(services.get());
    EXPECT_FALSE(strip.showsTeams());
    EXPECT_EQ(idsOf(strip.entryList()), ids);
    startQuestions();

    QSignalSpy resets(strip.entries(), &QAbstractItemModel::modelReset);
    answer(ids[3], "B");
    answer(ids[2], "B");
    answer(ids[0], "A");
    settle();
    EXPECT_EQ(idsOf(strip.entryList()), ids); // held while the question is open
    EXPECT_EQ(resets.count(), 0);
    game.reveal();
    EXPECT_EQ(idsOf(strip.entryList()), ids); // not yet: on the next turn
    settle();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(idsOf(strip.entryList()).mid(0, 2), QStringList({ids[3], ids[2]}));
    EXPECT_GT(strip.entryList().at(0).score, 0);
}

QList<qint64> scoresOf(const QList<Entry>& entries)
{
    QList<qint64> scores;
    for (const Entry& entry : entries) {
        scores.append(entry.score);
    }
    return scores;
}

// The class reads the standings on the projector while it answers: they must not tell who answered right until the
// answer is revealed, on every question, while the teacher's own view keeps the live scores.
TEST_F(ScoreboardStripModelTest, ARegularQuizShowsTheScoresOfTheQuestionsOpeningUntilTheReveal)
{
    openLobby(GameType::regularQuiz, deckOf(3));
    const QString ann = admit("Ann");
    const QString bob = admit("Bob");
    const QString cid = admit("Cid");
    admit("Dee"); // never answers, so the question stays open until the teacher reveals it
    ScoreboardStripModel strip;
    strip.setServices(services.get());
    startQuestions();

    answer(cid, "B");
    answer(bob, "B");
    answer(ann, "C");
    settle();
    EXPECT_GT(game.scores().value(cid), 0); // the engine and the Control Panel have them at once
    EXPECT_EQ(idsOf(strip.entryList()).mid(0, 3), QStringList({ann, bob, cid}));
    EXPECT_EQ(scoresOf(strip.entryList()), QList<qint64>({0, 0, 0, 0}));

    game.reveal();
    settle();
    const qint64 cidAfterFirst = game.scores().value(cid);
    const qint64 bobAfterFirst = game.scores().value(bob);
    EXPECT_EQ(idsOf(strip.entryList()).mid(0, 3), QStringList({cid, bob, ann}));
    EXPECT_EQ(scoresOf(strip.entryList()), QList<qint64>({cidAfterFirst, bobAfterFirst, 0, 0}));

    // The second question opens on the first one's scores; Ann's right answer stays unseen until its reveal.
    game.openNextQuestion();
    settle();
    answer(ann, "B");
    answer(cid, "A");
    settle();
    EXPECT_EQ(idsOf(strip.entryList()).mid(0, 3), QStringList({cid, bob, ann}));
    EXPECT_EQ(scoresOf(strip.entryList()), QList<qint64>({cidAfterFirst, bobAfterFirst, 0, 0}));
    game.reveal();
    settle();
    EXPECT_EQ(strip.entryList().at(2).score, game.scores().value(strip.entryList().at(2).id));
    EXPECT_GT(game.scores().value(ann), 0);
    EXPECT_TRUE(idsOf(strip.entryList()).indexOf(ann) < 2);
}

TEST_F(ScoreboardStripModelTest, TeamScoresAreHeldLikeStudentScores)
{
    game.setTeamMode(TeamMode::presetTeams);
    game.setTeams({team("Reds", 0), team("Blues", 1)});
    openLobby(GameType::regularQuiz, deckOf(2));
    const QString ann = admit("Ann", QStringLiteral("Reds"));
    const QString bob = admit("Bob", QStringLiteral("Blues"));
    admit("Cid", QStringLiteral("Reds")); // never answers
    ScoreboardStripModel strip;
    strip.setServices(services.get());
    startQuestions();
    answer(bob, "B");
    answer(ann, "A");
    settle();
    ASSERT_GT(game.teamScores().value("Blues"), 0);
    ASSERT_EQ(strip.entryList().size(), 2);
    EXPECT_EQ(strip.entryList().at(0).name, "Reds");
    EXPECT_EQ(scoresOf(strip.entryList()), QList<qint64>({0, 0}));
    game.reveal();
    settle();
    EXPECT_EQ(strip.entryList().at(0).name, "Blues");
    EXPECT_EQ(strip.entryList().at(0).score, game.teamScores().value("Blues"));
}

struct OpenQuestionCase
{
    const char* name;
    GameType type;
    // Whether the projector holds the scores while the question is open.
    bool held;
};

// Where answers are public as they happen (a buzz judged aloud), the standings follow at once; where they arrive
// unseen on the phones, a change waits for the reveal.
TEST_F(ScoreboardStripModelTest, WhichGameTypesHoldTheirScoresWhileAQuestionIsOpen)
{
    const OpenQuestionCase cases[] = {
        {"a Regular Quiz's answers are private", GameType::regularQuiz, true},
        {"a Flashcard Race's taps are private", GameType::flashcardRace, true},
        {"a Team Quiz's buzz is judged aloud", GameType::teamQuiz, false},
        {"a Jeopardy buzz is judged aloud", GameType::jeopardy, false},
    };
    for (const OpenQuestionCase& c : cases) {
        SCOPED_TRACE(c.name);
        game.resetForNewGame();
        const QList<Student> earlier = network->approvedStudentRecords();
        for (const Student& student : earlier) {
            network->kickStudent(student, QStringLiteral("Removed by teacher."));
        }
        settle();
        if (c.type == GameType::jeopardy) {
            openJeopardyLobby(boardOf(2, 2));
        } else {
            openLobby(c.type, deckOf(2));
        }
        const QString ann = admit("Ann");
        const QString bob = admit("Bob");
        ScoreboardStripModel strip;
        strip.setServices(services.get());
        game.startFromLobby();
        if (c.type == GameType::jeopardy) {
            game.pickClue(0, 0);
        }
        settle();
        ASSERT_EQ(game.state(), GameState::inQuestion);
        EXPECT_EQ(services->scores().isHeld(), c.held);

        game.adjustScore(bob, 500);
        settle();
        EXPECT_EQ(strip.entryList().at(0).id, c.held ? ann : bob);
        EXPECT_EQ(strip.entryList().at(0).score, c.held ? 0 : 500);
    }
}

// The strip's "#n" and leader highlight follow the shared places, also when a score change only forms or breaks a tie
// and the rows keep their order.
TEST_F(ScoreboardStripModelTest, TiedScoresShareARankAndTheLeadersHighlight)
{
    struct Case
    {
        const char* name;
        QList<qint64> scores; // Ann, Bob, Cid, Dee, in admission order
        QStringList rows;
    };
    const Case cases[] = {
        {"no ties", {100, 400, 300, 200}, {"#1 Bob leader", "#2 Cid", "#3 Dee", "#4 Ann"}},
        {"all tied", {80, 80, 80, 80}, {"#1 Ann leader", "#1 Bob leader", "#1 Cid leader", "#1 Dee leader"}},
        {"tie at the top", {1000, 1000, 500, 0}, {"#1 Ann leader", "#1 Bob leader", "#3 Cid", "#4 Dee"}},
        {"tie in the middle", {100, 80, 80, 40}, {"#1 Ann leader", "#2 Bob", "#2 Cid", "#4 Dee"}},
    };
    openLobby(GameType::regularQuiz, deckOf(2));
    QStringList ids;
    for (const char* name : {"Ann", "Bob", "Cid", "Dee"}) {
        ids.append(admit(QString::fromLatin1(name)));
    }
    ScoreboardStripModel strip;
    strip.setServices(services.get());
    const QAbstractItemModel& rows = *strip.entries();
    const int rankRole = rows.roleNames().key("rankText");
    const int leaderRole = rows.roleNames().key("isLeader");
    const int nameRole = rows.roleNames().key("name");
    const auto shown = [&] {
        QStringList texts;
        for (int i = 0; i < rows.rowCount(); ++i) {
            const QModelIndex row = rows.index(i, 0);
            texts.append(row.data(rankRole).toString() + QLatin1Char(' ') + row.data(nameRole).toString() +
                         (row.data(leaderRole).toBool() ? QStringLiteral(" leader") : QString()));
        }
        return texts;
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            game.adjustScore(ids[i], c.scores[i] - game.scores().value(ids[i], 0));
        }
        settle();
        EXPECT_EQ(shown(), c.rows) << c.name;
    }

    // From "Ann 400, Bob 0" to a tie at the top without a change of order: the second row's rank and highlight are
    // announced with its score.
    for (int i = 0; i < 4; ++i) {
        game.adjustScore(ids[i], (i == 0 ? 400 : 0) - game.scores().value(ids[i], 0));
    }
    settle();
    ASSERT_EQ(shown().mid(0, 2), QStringList({"#1 Ann leader", "#2 Bob"}));
    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    game.adjustScore(ids[1], 400);
    settle();
    ASSERT_EQ(shown().mid(0, 2), QStringList({"#1 Ann leader", "#1 Bob leader"}));
    EXPECT_EQ(resets.count(), 0);
    ASSERT_FALSE(changes.isEmpty());
    const auto roles = changes.last().at(2).value<QList<int>>();
    EXPECT_TRUE(roles.contains(rankRole));
    EXPECT_TRUE(roles.contains(leaderRole));
}

TEST_F(ScoreboardStripModelTest, TeamPlayShowsTeamsEvenWithStudentScores)
{
    game.setTeamMode(TeamMode::presetTeams);
    game.setTeams({team("Reds", 0), team("Blues", 7)});
    ScoreboardStripModel strip;
    strip.setServices(services.get());
    EXPECT_TRUE(strip.showsTeams());
    ASSERT_EQ(strip.entryList().size(), 2);
    EXPECT_EQ(strip.entryList().at(1).color, teamColors()[1]);
    EXPECT_EQ(strip.entries()->data(strip.entries()->index(0), Qt::UserRole + 3).toString(), "#1");
}

} // namespace
} // namespace tallyhoop::test
