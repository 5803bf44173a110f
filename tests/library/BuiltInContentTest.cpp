/*
 * Tests loading the built-in decks and boards from a resource folder. The fixture writes one small
 * JSON file per built-in name into a temporary folder, with chosen files replaced or left out.
 * Each test loads from that path and compares the loaded names, the deck-category log lines or the
 * ids. The last test loads the content built into the program instead.
 */
#include "LibraryTestSupport.h"
#include "TestSupport.h"

#include "library/BuiltInContent.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

// A readable deck or board named after its resource.
QByteArray sample(const QString& name, bool deck)
{
    // Only the name matters to these tests; a deck carries one question so that there is a
    // question id to compare.
    return deck ? QStringLiteral(R"({"name": "%1", "questions": [{"text": "Q?"}]})").arg(name).toUtf8()
                : QStringLiteral(R"({"name": "%1", "categories": [{"name": "C"}]})").arg(name).toUtf8();
}

// Keeps order, so comparing with a name list also checks the loading order.
template <typename T> QStringList namesOf(const QList<T>& items)
{
    QStringList names;
    for (const T& item : items) {
        names.append(item.name);
    }
    return names;
}

class BuiltInContentTest : public ::testing::Test
{
protected:
    // A resource folder holding every built-in name, with the given replacements (empty: the file is missing).
    QString folder(const QMap<QString, QByteArray>& replaced = {})
    {
        // Decks and boards share one folder, and each file name is the built-in name plus ".json".
        for (const QString& name : builtInDeckNames() + builtInBoardNames()) {
            const bool isDeck = builtInDeckNames().contains(name);
            // The sample is the fallback when a name has no replacement; an empty replacement
            // leaves the file unwritten.
            const QByteArray data = replaced.value(name, sample(name, isDeck));
            if (!data.isEmpty()) {
                test::writeBytes(m_dir.filePath(name + QStringLiteral(".json")), data);
            }
        }
        return m_dir.path();
    }

    QTemporaryDir m_dir;
};

TEST_F(BuiltInContentTest, EverythingPresentLoadsInTableOrder)
{
    test::LogCapture log;
    const QString path = folder();
    EXPECT_EQ(builtInDeckNames().size(), 25);
    EXPECT_EQ(builtInBoardNames().size(), 8);
    EXPECT_EQ(namesOf(loadBuiltInDecks(path)), builtInDeckNames());
    EXPECT_EQ(namesOf(loadBuiltInBoards(path)), builtInBoardNames());
    EXPECT_TRUE(log.texts(QStringLiteral("deck")).isEmpty());
}

TEST_F(BuiltInContentTest, UnreadableItemsAreLeftOutWithOneErrorLineEach)
{
    test::LogCapture log;
    // hs_physics and fun_sports are decks, while science_bowl and elementary_fun are boards, as
    // the expected results below show.
    const QString path = folder({
        {QStringLiteral("hs_physics"), {}},                                             // missing
        {QStringLiteral("fun_sports"), R"({"createdAt": "2024-01-01T10:00:00.250Z"})"}, // fractional seconds
        {QStringLiteral("science_bowl"), R"({"schemaVersion": 2, "name": 5})"},         // newer format
        {QStringLiteral("elementary_fun"), "{ not json"},                               // malformed
    });
    const QList<Deck> decks = loadBuiltInDecks(path);
    const QList<JeopardyBoard> boards = loadBuiltInBoards(path);
    QStringList expectedDecks = builtInDeckNames();
    expectedDecks.removeAll(QStringLiteral("hs_physics"));
    expectedDecks.removeAll(QStringLiteral("fun_sports"));
    EXPECT_EQ(namesOf(decks), expectedDecks);
    // Eight boards, less the two unreadable ones.
    EXPECT_EQ(boards.size(), 6);
    // Decks are loaded first, so their failures are logged first, with one line per failed file.
    EXPECT_EQ(log.texts(QStringLiteral("deck")),
              (QStringList{QStringLiteral("built-in deck hs_physics.json could not be loaded"),
                           QStringLiteral("built-in deck fun_sports.json could not be loaded"),
                           QStringLiteral("built-in board elementary_fun.json could not be loaded"),
                           QStringLiteral("built-in board science_bowl.json could not be loaded")}));
    for (const auto& entry : log.entries(QStringLiteral("deck"))) {
        EXPECT_EQ(entry.level, QStringLiteral("error"));
    }
}

TEST_F(BuiltInContentTest, ItemsWithoutIdsGetNewOnesEachTime)
{
    const QString path = folder();
    const auto first = loadBuiltInDeck(QStringLiteral("hs_algebra"), path);
    const auto second = loadBuiltInDeck(QStringLiteral("hs_algebra"), path);
    ASSERT_TRUE(first && second);
    // The sample JSON has no ids, so each load makes fresh ones for the deck and its questions.
    EXPECT_NE(first->id, second->id);
    EXPECT_NE(first->questions[0].id, second->questions[0].id);
}

// The decks and boards compiled into the binary all read.
TEST_F(BuiltInContentTest, ShippedContentReads)
{
    test::LogCapture log;
    // With no path, the loaders read the content built into the program.
    EXPECT_EQ(loadBuiltInDecks().size(), builtInDeckNames().size());
    EXPECT_EQ(loadBuiltInBoards().size(), builtInBoardNames().size());
    EXPECT_TRUE(log.texts(QStringLiteral("deck")).isEmpty())
        << log.texts(QStringLiteral("deck")).join('\n').toStdString();
}

} // namespace
} // namespace tallyhoop
