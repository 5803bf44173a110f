/*
 * Tests how AccessControlService matches a typed name against its roster. A table of cases covers
 * exact, case-folded and fuzzy matches, the distance cutoff, which entry wins, and how characters
 * are counted in accented and emoji text. Separate tests cover matching before a roster is loaded,
 * the edit-distance function on its own, and the change signals. Each table case uses a fresh
 * service, sets the roster and marks it loaded before matching, because an unloaded roster matches
 * nothing.
 */
#include "student/AccessControlService.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tallyhoop;

namespace {

// One table row: name becomes the gtest case name, roster is the list the service holds, typed is
// the input, and expected is the full result compared with ==.
struct MatchCase
{
    const char* name;
    QStringList roster;
    QString typed;
    RosterMatchResult expected;
};

// Lets gtest name a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const MatchCase& c, std::ostream* out)
{
    *out << c.name;
}

class RosterMatching : public testing::TestWithParam<MatchCase>
{
};

TEST_P(RosterMatching, MatchesTheTypedName)
{
    AccessControlService service;
    service.setRoster(GetParam().roster);
    // Without this call every match returns noRosterLoaded, as the NoRosterLoaded test below
    // shows.
    service.setRosterLoaded(true);
    const RosterMatchResult result = service.match(GetParam().typed);
    // The failure message spells out kind as an integer, matched name and distance, because the
    // expected result alone does not show which part differed.
    EXPECT_EQ(result, GetParam().expected)
        << "got case " << int(result.kind()) << " " << qPrintable(result.matchedName()) << " " << result.distance();
}

const QString kAlice = QStringLiteral("Alice");

// Worked outcomes: distances 1 and 2 give fuzzyMatch, while "Jon" and "Maxim" are each five
// insertions short of their entries and give notOnRoster. Rob and Bib are both one edit from Bob,
// so the earlier entry wins. "Bobb" and "BOB" both qualify for "bob", and the exact match wins
// even though it comes later. "Eav" scores 2 because a swap counts as two substitutions. Blank
// input trims to empty, which is two insertions from "Al" and so still a fuzzy match.
INSTANTIATE_TEST_SUITE_P(
    Cases, RosterMatching,
    testing::Values(
        MatchCase{"emptyRosterMatchesNobody", {}, kAlice, RosterMatchResult::notOnRoster()},
        MatchCase{
            "trimmedAndCaseInsensitive", {kAlice}, QStringLiteral("  alice "), RosterMatchResult::onRoster(kAlice)},
        MatchCase{"tabsAreTrimmed", {kAlice}, QStringLiteral("\tALICE\t"), RosterMatchResult::onRoster(kAlice)},
        // Only spaces and tabs are trimmed: the line break costs one edit.
        MatchCase{
            "trailingLineBreakIsKept", {kAlice}, QStringLiteral("Alice\n"), RosterMatchResult::fuzzyMatch(kAlice, 1)},
        MatchCase{"twoSubstitutions", {kAlice}, QStringLiteral("Alcie"), RosterMatchResult::fuzzyMatch(kAlice, 2)},
        MatchCase{"earliestEntryWinsATie",
                  {QStringLiteral("Rob"), QStringLiteral("Bib")},
                  QStringLiteral("Bob"),
                  RosterMatchResult::fuzzyMatch(QStringLiteral("Rob"), 1)},
        MatchCase{"closerLaterEntryWins",
                  {QStringLiteral("Bobby"), QStringLiteral("Rob")},
                  QStringLiteral("Bob"),
                  RosterMatchResult::fuzzyMatch(QStringLiteral("Rob"), 1)},
        MatchCase{"exactBeatsEarlierFuzzy",
                  {QStringLiteral("Bobb"), QStringLiteral("BOB")},
                  QStringLiteral("bob"),
                  RosterMatchResult::onRoster(QStringLiteral("BOB"))},
        MatchCase{"distanceThreeIsNoMatch",
                  {QStringLiteral("Maximilian")},
                  QStringLiteral("Maxim"),
                  RosterMatchResult::notOnRoster()},
        MatchCase{"shortFormIsNoMatch",
                  {QStringLiteral("Jonathan")},
                  QStringLiteral("Jon"),
                  RosterMatchResult::notOnRoster()},
        // Entries are used exactly as supplied, spaces included.
        MatchCase{"entryIsNotTrimmed",
                  {QStringLiteral(" Alice ")},
                  kAlice,
                  RosterMatchResult::fuzzyMatch(QStringLiteral(" Alice "), 2)},
        MatchCase{"swapCostsTwo",
                  {QStringLiteral("Eva")},
                  QStringLiteral("Eav"),
                  RosterMatchResult::fuzzyMatch(QStringLiteral("Eva"), 2)},
        MatchCase{"accentedCapitalsFold",
                  {QStringLiteral("Émile")},
                  QStringLiteral("ÉMILE"),
                  RosterMatchResult::onRoster(QStringLiteral("Émile"))},
        // A decomposed é (e + combining acute) is the same letter as the precomposed one.
        MatchCase{"decomposedAccentIsTheSameLetter",
                  {QStringLiteral("Zoë")},
                  QStringLiteral("Zoe\u0308"),
                  RosterMatchResult::onRoster(QStringLiteral("Zoë"))},
        // An emoji family is one character: replacing it is one edit, not several code units.
        MatchCase{"emojiCountsAsOneCharacter",
                  {QStringLiteral("Ana 👨‍👩‍👧")},
                  QStringLiteral("Ana 🐱"),
                  RosterMatchResult::fuzzyMatch(QStringLiteral("Ana 👨‍👩‍👧"), 1)},
        MatchCase{"blankNameAgainstShortEntry",
                  {QStringLiteral("Al")},
                  QStringLiteral("   "),
                  RosterMatchResult::fuzzyMatch(QStringLiteral("Al"), 2)}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// setRoster alone does not mark the roster loaded. A default-constructed service also returns
// noRosterLoaded for an empty name, so the loaded check comes before any comparison.
TEST(RosterMatching, NoRosterLoadedMatchesNothingEvenANameOnTheList)
{
    AccessControlService service;
    service.setRoster({kAlice});
    EXPECT_EQ(service.match(kAlice), RosterMatchResult::noRosterLoaded());
    EXPECT_EQ(AccessControlService().match(QString()), RosterMatchResult::noRosterLoaded());
}

// kitten to sitting is two substitutions plus one insertion. Against an empty string the distance
// is the other string's length. "ab" to "ba" is 2 because no transposition step exists. Two
// different flags differ by one edit, since each flag counts as one character.
TEST(RosterMatching, EditDistance)
{
    EXPECT_EQ(AccessControlService::editDistance(QStringLiteral("kitten"), QStringLiteral("sitting")), 3);
    EXPECT_EQ(AccessControlService::editDistance(QString(), QStringLiteral("abc")), 3);
    EXPECT_EQ(AccessControlService::editDistance(QStringLiteral("abc"), QString()), 3);
    EXPECT_EQ(AccessControlService::editDistance(QStringLiteral("ab"), QStringLiteral("ba")), 2);
    EXPECT_EQ(AccessControlService::editDistance(QStringLiteral("🇫🇷"), QStringLiteral("🇩🇪")), 1);
}

// The second setRosterLoaded(true) changes nothing and emits no signal, so each spy counts exactly
// one emission.
TEST(RosterMatching, PublishesChanges)
{
    AccessControlService service;
    QSignalSpy rosterSpy(&service, &AccessControlService::rosterChanged);
    QSignalSpy loadedSpy(&service, &AccessControlService::rosterLoadedChanged);
    service.setRoster({kAlice});
    service.setRosterLoaded(true);
    service.setRosterLoaded(true);
    EXPECT_EQ(rosterSpy.count(), 1);
    EXPECT_EQ(loadedSpy.count(), 1);
    EXPECT_EQ(service.roster(), QStringList{kAlice});
    EXPECT_TRUE(service.rosterLoaded());
}

} // namespace
