#pragma once

#include "TestSupport.h"
#include "editor/LibraryScreenModel.h"
#include "editor/LibraryServices.h"
#include "engine/GameManager.h"
#include "library/DeckManager.h"
#include "support/RandomSource.h"
#include "support/VirtualMainScheduler.h"

#include <gtest/gtest.h>

#include <memory>

namespace tallyhoop::test {

// A real library over an empty temporary folder on virtual time, with three built-in decks (subjects "Math",
// "math" and "Science") and two built-in boards unless told otherwise, a real engine in setup, and the services the
// library screens and editors take.
class LibraryFixture : public ::testing::Test
{
protected:
    LibraryFixture();
    // A library whose built-in content is `builtIns`.
    explicit LibraryFixture(DeckManager::BuiltInContent builtIns);
    ~LibraryFixture() override;
    static DeckManager::BuiltInContent noBuiltIns();

    // `questions` questions "Q1", "Q2", … with four choices, the correct one by position.
    static Deck deckOf(const QString& name, int questions, const QString& subject = {});
    static JeopardyBoard boardOf(const QString& name, int categories, int rows);
    void saveDeck(const Deck& deck);
    void saveBoard(const JeopardyBoard& board);
    // The names on a library screen's cards, top to bottom; ids as the screens write them.
    static QStringList cardNames(const LibraryScreenModel& screen);
    static QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
    void settle() { scheduler.runPending(); }
    bool settleUntil(const std::function<bool()>& done);
    // A file where the library's deck and board folders should be, so every write into them fails.
    void breakLibraryFolders();

    SharedSettings sharedSettings;
    struct LibraryReset
    {
        LibraryReset();
    } libraryReset;
    VirtualMainScheduler scheduler;
    SeededRandomSource random{11};
    GameManager game{scheduler, random};
    std::unique_ptr<DeckManager> library;
    std::unique_ptr<LibraryServices> services;
};

} // namespace tallyhoop::test
