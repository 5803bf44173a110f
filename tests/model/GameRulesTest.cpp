/*
 * Checks the scoring factors, rule defaults, team-mode titles, team equality, session JSON and
 * palette slots against fixed expected values. The session test compares exact serialized bytes,
 * so key order, indentation and number formatting are all fixed by it.
 */
#include "model/GameRules.h"
#include "model/ColorPalette.h"

#include <gtest/gtest.h>

using namespace tallyhoop;

// The factor drops by 0.2 per rank and stops at 0.4 from rank 3 on. Points are base × factor cut
// toward zero, so 7 at rank 1 gives 5.6 and then 5, and −7 gives −5 rather than −6. The
// 5-at-rank-2 case and the largest qint64 at rank 0 require the product to come out exact, without
// float rounding or overflow.
TEST(SpeedBonus, FactorsByRankTruncatedTowardZero)
{
    struct Case
    {
        qint64 base;
        qint64 rank;
        qint64 points;
    };
    const Case cases[] = {
        {100, 0, 100},
        {100, 1, 80},
        {100, 2, 60},
        {100, 3, 40},
        {100, 7, 40},
        {7, 1, 5},   // 5.6 truncated
        {3, 2, 1},   // 1.8 truncated
        {5, 2, 3},   // 5 × 0.6 is 3, not 2.999…
        {-7, 1, -5}, // toward zero, not down
        {std::numeric_limits<qint64>::max(), 0, std::numeric_limits<qint64>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speedBonusPoints(c.base, c.rank), c.points) << c.base << " at rank " << c.rank;
    }
    // A negative rank is treated like rank 0 and keeps the full factor.
    EXPECT_EQ(speedBonusFactor(-1), 1.0);
    EXPECT_EQ(speedBonusFactor(std::numeric_limits<qint64>::max()), 0.4);
}

TEST(GameRulesDefaults, MatchTheEnginesStartingValues)
{
    const TimingRules timing;
    EXPECT_EQ(timing.secondsPerQuestion, 30);
    EXPECT_FALSE(timing.autoAdvance);
    EXPECT_EQ(timing.reviewPauseDuration, 5);
    EXPECT_FALSE(timing.randomizeOrder);
    const ScoringRules scoring;
    EXPECT_TRUE(scoring.speedBonusEnabled);
    EXPECT_EQ(scoring.defaultPoints, 100);
    EXPECT_EQ(scoring.wrongAnswerPenalty, 0);
    EXPECT_TRUE(scoring.lockOutWrongBuzzers);
}

// Titles map both ways for each mode in allTeamModes order. Parsing matches case and punctuation
// exactly, so a lowercase title or a space in place of the hyphen gives no mode.
TEST(TeamModeRaw, ExactTitlesOnly)
{
    const QStringList titles = {"Individual", "Preset Teams", "Self-Select"};
    for (size_t i = 0; i < allTeamModes().size(); ++i) {
        EXPECT_EQ(toRaw(allTeamModes()[i]), titles[qsizetype(i)]);
        EXPECT_EQ(teamModeFromRaw(titles[qsizetype(i)]), allTeamModes()[i]);
    }
    EXPECT_FALSE(teamModeFromRaw(QStringLiteral("individual")));
    EXPECT_FALSE(teamModeFromRaw(QStringLiteral("Self Select")));
}

TEST(TeamEquality, AllFourFieldsWithCanonicalText)
{
    const Team team{QUuid::createUuid(), QStringLiteral("B\u00e9b\u00e9s"), 2, {QStringLiteral("Zo\u00eb")}};
    Team same = team;
    // The same names in decomposed form (base letter plus combining mark) must compare and hash
    // equal to the precomposed ones, so equality and qHash work on canonical text rather than raw
    // code units.
    same.name = QStringLiteral("Be\u0301be\u0301s");
    same.members = {QStringLiteral("Zoe\u0308")};
    EXPECT_EQ(team, same);
    EXPECT_EQ(qHash(team), qHash(same));
    Team other = team;
    // colorIndex and members take part in equality, so changing either one makes the teams differ.
    other.colorIndex = 8;
    EXPECT_NE(team, other);
    other = team;
    other.members.append(QStringLiteral("Ann"));
    EXPECT_NE(team, other);

    EXPECT_EQ((TeamResult{QStringLiteral("Caf\u00e9"), 5}), (TeamResult{QStringLiteral("Cafe\u0301"), 5}));
    EXPECT_NE((StudentResult{QStringLiteral("Ann"), std::nullopt, 1, 1, 1}),
              (StudentResult{QStringLiteral("Ann"), QString(), 1, 1, 1})); // absent team equals only absent
}

TEST(GameSessionJson, WritesEveryKeyAndLeavesOutAbsentTeams)
{
    GameSession session;
    session.id = QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    session.deckId = QUuid::fromString(QStringLiteral("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"));
    session.gameType = GameType::survey;
    // The 999 milliseconds are dropped on output: playedAt is written to whole seconds with a Z
    // suffix.
    session.playedAt = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9, 999), Qt::UTC);
    // Ann's score is 2^53 + 1, which a double cannot hold exactly, so the expected text shows
    // integers are written without passing through floating point. Ann has no team, so her object
    // gets no team key at all.
    session.students = {
        StudentResult{QStringLiteral("Ann"), std::nullopt, 9007199254740993LL, 3, 4},
        StudentResult{QStringLiteral("Bo"), QStringLiteral("Red"), -20, 0, 2},
    };

    // Expected layout: keys sorted alphabetically, four-space indent, ids in uppercase without
    // braces, the game type written as its display title, and an empty teams array still written.
    EXPECT_EQ(session.toJson().serialized(), QByteArray(R"({
    "deckId": "A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11",
    "gameType": "Survey / Poll",
    "id": "6F9619FF-8B86-D011-B42D-00C04FC964FF",
    "playedAt": "2025-03-01T14:05:09Z",
    "students": [
        {
            "correct": 3,
            "name": "Ann",
            "score": 9007199254740993,
            "total": 4
        },
        {
            "correct": 0,
            "name": "Bo",
            "score": -20,
            "team": "Red",
            "total": 2
        }
    ],
    "teams": [
    ]
}
)"));

    // Team results are written as objects with name and score, in sorted key order.
    session.teams = {TeamResult{QStringLiteral("Red"), 40}};
    const JsonObject object = session.toJson().objectValue();
    EXPECT_EQ(object.find(QStringLiteral("teams"))->serialized(JsonFormat::compact),
              QByteArray(R"([{"name":"Red","score":40}])"));
}

TEST(TeamPalette, SlotWrapsModuloSix)
{
    static_assert(tallyhoop::teamPaletteSlot(0) == 0);
    static_assert(tallyhoop::teamPaletteSlot(7) == 1);
    static_assert(tallyhoop::teamPaletteSlot(-1) == 5);
    // teamPaletteSlot returns a non-negative remainder modulo 6, so negatives wrap upward: −1
    // gives 5. Being static_asserts, these checks also show the function can be evaluated at
    // compile time.
    static_assert(tallyhoop::teamPaletteSlot(std::numeric_limits<int>::min()) == 4); // −357913942 × 6 + 4
    SUCCEED();
}
