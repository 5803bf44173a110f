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
    EXPECT_EQ(idsOf(strip.entryList()), ids); // not yet: the batch is still arriving
    settle();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(idsOf(strip.entryList()).mid(0, 2), QStringList({ids[3], ids[2]}));
    EXPECT_GT(strip.entryList().at(0).score, 0);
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
