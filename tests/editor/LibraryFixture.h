#pragma once

#include "TestSupport.h"
#include "editor/LibraryServices.h"
#include "engine/GameManager.h"
#include "library/DeckManager.h"
#include "support/RandomSource.h"
#include "support/VirtualMainScheduler.h"

#include <gtest/gtest.h>

#include <memory>

namespace tallyhoop::test {

// A real library over an empty temporary folder on virtual time, with three built-in decks (subjects "Math",
// "math" and "Science") and two built-in boards, a real engine, and the services the library screens take.
class LibraryFixture : public ::testing::Test
{
protected:
    LibraryFixture();
    ~LibraryFixture() override;

    // `questions` questions "Q1", "Q2", … with four choices, the correct one by position.
    static Deck deckOf(const QString& name, int questions, const QString& subject = {});
    static JeopardyBoard boardOf(const QString& name, int categories, int rows);
    void saveDeck(const Deck& deck);
    void settle() { scheduler.runPending(); }
    bool settleUntil(const std::function<bool()>& done);
    // A file where the library's deck and board folders should be, so every write into them fails.
    void breakLibraryFolders();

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
