#include "model/Ranking.h"

#include <QString>

#include <gtest/gtest.h>

#include <limits>

using namespace tallyhoop;

namespace {

struct Named
{
    QString name;
    qint64 score;
};

} // namespace

TEST(Ranking, EqualScoresShareAPlaceAndTheNextPlaceCountsEveryoneAhead)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    struct Case
    {
        const char* name;
        QList<qint64> scores;
        QList<qint64> places;
    };
    const Case cases[] = {
        {"nobody", {}, {}},
        {"one student", {40}, {1}},
        {"no ties", {300, 200, 100, 0}, {1, 2, 3, 4}},
        {"all tied", {80, 80, 80, 80}, {1, 1, 1, 1}},
        {"tie at the top", {1000, 1000, 500, 100}, {1, 1, 3, 4}},
        {"tie in the middle", {100, 80, 80, 40}, {1, 2, 2, 4}},
        {"tie at the bottom", {100, 80, 0, 0}, {1, 2, 3, 3}},
        {"two ties", {9, 9, 5, 5, 5, 1}, {1, 1, 3, 3, 3, 6}},
        {"negative scores", {0, -25, -25, -50}, {1, 2, 2, 4}},
        {"scores at the 64-bit limits", {kMax, kMax, 0, kMin}, {1, 1, 3, 4}},
        // Only the very same score ties: scores one apart near the limit are not rounded together.
        {"neighbours near the limit", {kMax, kMax - 1}, {1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ranking::sharedPlaces(c.scores), c.places) << c.name;
    }
}

TEST(Ranking, SortingKeepsTheGivenOrderWithinATie)
{
    QList<Named> entries{{"Zoe", 80}, {"Ava", 100}, {"Mia", 80}, {"Bea", 0}, {"Eli", 80}, {"Kai", 100}};
    Ranking::sortHighestFirst(entries, [](const Named& e) { return e.score; });
    QStringList names;
    for (const Named& e : entries) {
        names.append(e.name);
    }
    EXPECT_EQ(names, (QStringList{"Ava", "Kai", "Zoe", "Mia", "Eli", "Bea"}));
    EXPECT_EQ(Ranking::placesOf(entries, [](const Named& e) { return e.score; }), (QList<qint64>{1, 1, 3, 3, 3, 6}));
}

// Everyone level with the top score shares first place and is named, in standings order; the one phrase every screen
// shows for it joins two names with "and", more with commas and a last "and".
TEST(Ranking, FirstPlaceNamesEveryoneLevelWithTheTopScore)
{
    struct Case
    {
        const char* name;
        QList<Named> standings; // sorted highest first
        QString names;
        bool shared;
    };
    const Case cases[] = {
        {"nobody", {}, "", false},
        {"one student", {{"Ann", 100}}, "Ann", false},
        {"a clear winner", {{"Ann", 100}, {"Cat", 80}, {"Ben", 80}}, "Ann", false},
        {"two share it", {{"Red", 100}, {"Blue", 100}, {"Green", 0}}, "Red and Blue", true},
        {"three share it", {{"Ann", 100}, {"Cat", 100}, {"Ben", 100}, {"Dee", 80}}, "Ann, Cat and Ben", true},
        {"four share it", {{"A", 5}, {"B", 5}, {"C", 5}, {"D", 5}}, "A, B, C and D", true},
        {"nobody scored", {{"Otters", 0}, {"Falcons", 0}}, "Otters and Falcons", true},
        {"level below zero", {{"Ann", -20}, {"Ben", -20}}, "Ann and Ben", true},
        // A name that itself holds a comma or "and" is kept as typed.
        {"names as typed", {{"Smith, Jo", 7}, {"Ann and Co", 7}}, "Smith, Jo and Ann and Co", true},
    };
    for (const Case& c : cases) {
        const Ranking::FirstPlace first = Ranking::firstPlaceOf(
            c.standings, [](const Named& e) { return e.score; }, [](const Named& e) { return e.name; });
        EXPECT_EQ(first.joinedNames(), c.names) << c.name;
        EXPECT_EQ(first.isShared(), c.shared) << c.name;
        EXPECT_EQ(first.score, c.standings.isEmpty() ? 0 : c.standings.first().score) << c.name;
    }
}
