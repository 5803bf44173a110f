/*
 * Tests the deck editor as the library's sheet wrapper holds it. Each test builds a
 * DeckEditorSheetWrapper over a deck, drives its editor and question form, then checks three
 * places: the library's in-memory list (listed), the saved file (fileDeck) and the picture files
 * on disk. Saves run on the fixture's fake scheduler, so tests advance it by 600ms and then settle
 * until the editor is clean, a file appears or a save error shows. The picture tests also break
 * and mend the decks folder, to check when a replaced or removed picture's file goes away.
 */
#include "DeckEditorFixture.h"
#include "LibraryTestSupport.h"
#include "TestSupport.h"
#include "editor/DeckEditorSheetWrapper.h"
#include "library/StorageRoot.h"

#include <QFile>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tallyhoop::test {
namespace {

// The editor as the library's sheet holds it: the working copy mirrored into the library's list, and the pictures of
// its questions in the real image store.
class DeckEditorSheetTest : public ::testing::Test, public DeckEditorFixture
{
protected:
    // Moves the deck into a new wrapper that shares the fixture's services, random source and an
    // empty embedding source, so every sheet in a test saves through the same library and
    // scheduler.
    std::unique_ptr<DeckEditorSheetWrapper> sheet(Deck deck)
    {
        return std::make_unique<DeckEditorSheetWrapper>(services, std::move(deck), random,
                                                        DeckEditorModel::EmbeddingSource{});
    }
    // Searches the library's current list by id on every call. The pointer points into that list
    // and may not outlive a change to it, so tests call this again after each edit instead of
    // keeping the result.
    const Deck* listed(const QUuid& id) const
    {
        for (const Deck& deck : library->decks()) {
            if (deck.id == id)
                return &deck;
        }
        return nullptr;
    }
    // The 600ms advance lets the waiting save start, and settleUntil waits for it to answer.
    // Returns false if the editor is still dirty when settleUntil gives up, as it would after a
    // failed save.
    bool savedAll(DeckEditorModel& editor)
    {
        scheduler.advance(600ms);
        return settleUntil([&] { return !editor.isDirty(); });
    }

    // Built from the fixture's own library, game and scheduler, so the advances made in the tests
    // are the ones that time the editor's saves.
    LibraryServices services{{.library = *library, .game = game, .scheduler = scheduler}};
};

TEST_F(DeckEditorSheetTest, EveryChangeAfterTheFirstValueReachesTheList)
{
    Deck deck = deckOf(0, QStringLiteral("New Deck"));
    auto wrapper = sheet(deck);
    // The id the wrapper reports is the deck's uuid without braces, in upper case.
    EXPECT_EQ(wrapper->deckId(), deck.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(listed(deck.id), nullptr) << "a new blank deck joins the list with its first change";

    wrapper->editor()->setDeckName(QStringLiteral("Oceans"));
    ASSERT_NE(listed(deck.id), nullptr);
    EXPECT_EQ(listed(deck.id)->name, QStringLiteral("Oceans")) << "before any save";
    // The list has the new name while no file exists yet: the list mirrors each change at once,
    // and the file waits for a save.
    EXPECT_FALSE(fileDeck(deck.id));
    wrapper->editor()->addQuestion();
    EXPECT_EQ(listed(deck.id)->questions.size(), 1);
    EXPECT_EQ(wrapper->deck().questions.size(), 1);

    QSignalSpy dismissed(wrapper.get(), &DeckEditorSheetWrapper::dismissed);
    wrapper->editor()->done();
    ASSERT_TRUE(settleUntil([&] { return dismissed.count() == 1; }));
    EXPECT_EQ(fileDeck(deck.id)->name, QStringLiteral("Oceans"));
}

// The save holding "First" starts after 600ms. The rename to "Second" comes before that save
// lands, so the landing must not put the older name back in the list, and the newer change is
// still unsaved.
TEST_F(DeckEditorSheetTest, AnOlderSaveLandingPutsTheNewerCopyBackInTheList)
{
    Deck deck = deckOf(1);
    auto wrapper = sheet(deck);
    wrapper->editor()->setDeckName(QStringLiteral("First"));
    scheduler.advance(600ms);
    wrapper->editor()->setDeckName(QStringLiteral("Second"));
    ASSERT_TRUE(settleUntil([&] { return fileDeck(deck.id).has_value(); }));
    // Runs whatever the landing save queued on the scheduler, before the list is read.
    scheduler.runPending();
    EXPECT_EQ(listed(deck.id)->name, QStringLiteral("Second"));
    EXPECT_TRUE(wrapper->editor()->isDirty());
}

TEST_F(DeckEditorSheetTest, ClosingTheSheetWithinTheWaitStillSaves)
{
    Deck deck = deckOf(1);
    auto wrapper = sheet(deck);
    wrapper->editor()->setSubject(QStringLiteral("Geography"));
    // Dropping the wrapper before the wait is over still leaves a save to finish.
    wrapper.reset();
    ASSERT_TRUE(settleUntil([&] { return fileDeck(deck.id).has_value(); }));
    EXPECT_EQ(fileDeck(deck.id)->subject, QStringLiteral("Geography"));
}

TEST_F(DeckEditorSheetTest, PicturesAttachReplaceAndRemove)
{
    Deck deck = deckOf(1);
    auto wrapper = sheet(deck);
    DeckEditorModel& editor = *wrapper->editor();
    QuestionEditorModel& form = *editor.questionEditor();
    EXPECT_EQ(form.imageForm(), QStringLiteral("none"));

    // Attaching copies the picture into the library's store, and the question keeps a relative
    // path under "images/".
    form.attachImageFile(QUrl::fromLocalFile(pictureFile("wide.png", 800, 450)));
    ASSERT_EQ(form.imageForm(), QStringLiteral("loaded"));
    const QString first = *editor.deck().questions[0].imagePath;
    EXPECT_TRUE(first.startsWith(QStringLiteral("images/")));
    EXPECT_EQ(form.imageSizeText(), QStringLiteral("800 × 450"));
    EXPECT_FALSE(form.isSmallImage());
    ASSERT_TRUE(savedAll(editor));

    // A replaced picture stays on disk until the save that stops naming it has succeeded.
    breakDecksFolder();
    // A 599 × 400 picture counts as small, where the 800 × 450 one did not.
    form.attachImageFile(QUrl::fromLocalFile(pictureFile("small.png", 599, 400)));
    EXPECT_TRUE(form.isSmallImage());
    const QString second = *editor.deck().questions[0].imagePath;
    scheduler.advance(600ms);
    ASSERT_TRUE(settleUntil([&] { return editor.hasSaveError(); }));
    EXPECT_TRUE(QFile::exists(libraryPath(first))) << "the saved file still names it";
    mendDecksFolder();
    editor.tryAgain();
    // The old file goes only after the mended folder lets the retried save succeed.
    ASSERT_TRUE(settleUntil([&] { return !QFile::exists(libraryPath(first)); }));
    EXPECT_EQ(fileDeck(deck.id)->questions[0].imagePath, second);

    form.detachImage();
    EXPECT_EQ(form.imageForm(), QStringLiteral("none"));
    EXPECT_FALSE(editor.deck().questions[0].imagePath);
    // Detaching only clears the path; the file goes with the next successful save.
    EXPECT_TRUE(QFile::exists(libraryPath(second)));
    ASSERT_TRUE(savedAll(editor));
    EXPECT_TRUE(settleUntil([&] { return !QFile::exists(libraryPath(second)); }));
}

TEST_F(DeckEditorSheetTest, ADuplicatedDeckKeepsThePictureTheOriginalReplaced)
{
    Deck deck = deckOf(1);
    auto wrapper = sheet(deck);
    DeckEditorModel& editor = *wrapper->editor();
    editor.questionEditor()->attachImageFile(QUrl::fromLocalFile(pictureFile("shared.png", 640, 480)));
    const QString shared = *editor.deck().questions[0].imagePath;
    ASSERT_TRUE(savedAll(editor));
    bool duplicated = false;
    // The copy is made after the save, so it names the same picture file as the original.
    library->duplicateDeck(editor.deck(), [&](std::exception_ptr error) { duplicated = !error; });
    ASSERT_TRUE(settleUntil([&] { return duplicated; }));

    editor.questionEditor()->attachImageFile(QUrl::fromLocalFile(pictureFile("own.png", 640, 480)));
    ASSERT_TRUE(savedAll(editor));
    // A wait that never succeeds gives any deletion 100ms to happen before the file is checked.
    waitUntil([] { return false; }, 100ms);
    scheduler.runPending();
    EXPECT_TRUE(QFile::exists(libraryPath(shared))) << "the copy still names it";
}

TEST_F(DeckEditorSheetTest, PicturesThatCannotBeAttached)
{
    Deck deck = deckOf(1);
    deck.questions[0].imagePath = QStringLiteral("images/gone.png");
    auto wrapper = sheet(deck);
    QuestionEditorModel& form = *wrapper->editor()->questionEditor();
    EXPECT_EQ(form.imageForm(), QStringLiteral("missing"));
    // A relative stored path is resolved against the storage root for display.
    EXPECT_EQ(form.missingImagePath(), storageRoot() + QStringLiteral("/images/gone.png"));

    writeBytes(outside.filePath("notes.txt"), "a note");
    form.dropImage(
        {QUrl::fromLocalFile(outside.filePath("notes.txt")), QUrl::fromLocalFile(pictureFile("a.png", 9, 9))});
    EXPECT_EQ(form.imageError(), QStringLiteral("“notes.txt” isn't an image file."));
    form.clearImageError();
    form.dropImage({QUrl(QStringLiteral("https://example.com/a.png"))});
    EXPECT_FALSE(form.hasImageError()) << "no local file: nothing at all";

    QFile huge(outside.filePath("huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // 26 × 1024 × 1024 bytes, which the error message reports as 26 MB.
    ASSERT_TRUE(huge.resize(26 * 1024 * 1024));
    huge.close();
    form.dropImage({QUrl::fromLocalFile(huge.fileName())});
    EXPECT_TRUE(form.imageError().startsWith(QStringLiteral("“huge.png” is 26 MB")));
    EXPECT_EQ(wrapper->deck().questions[0].imagePath, QStringLiteral("images/gone.png")) << "kept on failure";
    EXPECT_FALSE(wrapper->editor()->isDirty());

    // An upper-case extension is accepted; the missing picture is replaced.
    form.dropImage({QUrl::fromLocalFile(pictureFile("UPPER.PNG", 700, 500))});
    EXPECT_EQ(form.imageForm(), QStringLiteral("loaded"));

    // An empty stored path counts as set: the library folder is shown, and removing it deletes nothing.
    Deck blank = deckOf(1);
    blank.questions[0].imagePath = QString();
    auto third = sheet(blank);
    EXPECT_EQ(third->editor()->questionEditor()->imageForm(), QStringLiteral("missing"));
    EXPECT_EQ(third->editor()->questionEditor()->missingImagePath(), storageRoot());
    third->editor()->questionEditor()->detachImage();
    EXPECT_FALSE(third->deck().questions[0].imagePath);

    // An absolute path is shown where it points, and unchanged when it is gone.
    Deck absolute = deckOf(1);
    absolute.questions[0].imagePath = outside.filePath("nowhere.png");
    auto other = sheet(absolute);
    EXPECT_EQ(other->editor()->questionEditor()->missingImagePath(), outside.filePath("nowhere.png"));
    other->editor()->questionEditor()->detachImage();
    EXPECT_FALSE(other->deck().questions[0].imagePath);
}

} // namespace
} // namespace tallyhoop::test
