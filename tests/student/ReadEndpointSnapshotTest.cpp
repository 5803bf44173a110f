/*
 * Tests ReadEndpointSnapshot: the texts a default snapshot starts with, the static session-token
 * check, and that a state handed out by state() stays unchanged after replace() installs a new
 * one. The session check is driven by a table of cases. Each row gives an id, an optional token
 * and the expected result, against one hand-built ReadEndpointState.
 */
#include "student/ReadEndpointSnapshot.h"

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

TEST(ReadEndpointSnapshot, StartsWithTheIdleTexts)
{
    // A default-built snapshot already holds a state, so state() can be dereferenced before any
    // replace() call.
    const ReadEndpointSnapshot snapshot;
    EXPECT_EQ(snapshot.gamestateJSON(), QStringLiteral(R"({"state":"idle"})"));
    EXPECT_EQ(snapshot.teamsJSON(), QStringLiteral(R"({"teams":[],"mode":"individual"})"));
    EXPECT_EQ(snapshot.state()->scoresJSON, QStringLiteral(R"({"leaderboard":[],"winner":"","teams":[]})"));
    EXPECT_TRUE(snapshot.state()->approvedIds.isEmpty());
    EXPECT_TRUE(snapshot.state()->knownIds.isEmpty());
    EXPECT_TRUE(snapshot.state()->sessionTokens.isEmpty());
}

TEST(ReadEndpointSnapshot, SessionCheck)
{
    ReadEndpointState state;
    state.sessionTokens.insert(QStringLiteral("S1"), QStringLiteral("tok-abcdef"));
    // S2 stores an empty token. The "both empty" row sends an empty string inside the optional and
    // is accepted, while a nullopt token is refused even for S1.
    state.sessionTokens.insert(QStringLiteral("S2"), QString());
    state.sessionTokens.insert(QStringLiteral("S3"), QStringLiteral("ключ"));
    struct Case
    {
        const char* name;
        QString id;
        std::optional<QString> token;
        bool valid;
    };
    // The "shorter" and "longer" rows show that a prefix does not match, and "s1" shows ids are
    // not case-folded. The S3 rows compare "ключ", which is four characters but eight UTF-8 bytes,
    // with "abcd", which is four characters and four bytes.
    const Case cases[] = {
        {"matching token", "S1", QStringLiteral("tok-abcdef"), true},
        {"last character differs", "S1", QStringLiteral("tok-abcdeg"), false},
        {"first character differs", "S1", QStringLiteral("Tok-abcdef"), false},
        {"shorter", "S1", QStringLiteral("tok-abcde"), false},
        {"longer", "S1", QStringLiteral("tok-abcdefg"), false},
        {"missing token for a known id", "S1", std::nullopt, false},
        {"unknown id", "S9", QStringLiteral("tok-abcdef"), false},
        {"id compared exactly", "s1", QStringLiteral("tok-abcdef"), false},
        {"both empty", "S2", QString(), true},
        {"compares UTF-8 bytes", "S3", QStringLiteral("ключ"), true},
        {"same characters count, other bytes", "S3", QStringLiteral("abcd"), false},
    };
    for (const Case& c : cases) {
        // Streaming c.name labels which row failed.
        EXPECT_EQ(ReadEndpointSnapshot::isValidSession(state, c.id, c.token), c.valid) << c.name;
    }
}

TEST(ReadEndpointSnapshot, AReaderKeepsItsCopyAcrossARebuild)
{
    ReadEndpointSnapshot snapshot;
    ReadEndpointState first;
    first.gamestateJSON = QStringLiteral(R"({"state":"lobby"})");
    first.approvedIds.insert(QStringLiteral("A"));
    snapshot.replace(first);

    // The copy is taken before the second replace(). It must still show "lobby" and "A"
    // afterwards, so replace() must not alter a state a reader already holds.
    const auto copy = snapshot.state();
    ReadEndpointState second;
    second.gamestateJSON = QStringLiteral(R"({"state":"inQuestion"})");
    snapshot.replace(second);

    EXPECT_EQ(copy->gamestateJSON, QStringLiteral(R"({"state":"lobby"})"));
    EXPECT_TRUE(copy->approvedIds.contains(QStringLiteral("A")));
    EXPECT_EQ(snapshot.gamestateJSON(), QStringLiteral(R"({"state":"inQuestion"})"));
}

} // namespace
} // namespace tallyhoop
