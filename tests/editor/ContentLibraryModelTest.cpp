/*
 * Tests for the content library model, which lists built-in decks and Jeopardy boards, filters
 * them by subject and search text, copies chosen items into the user's library and opens one
 * preview at a time. Each fixture test builds a fresh ContentLibraryModel over the fixture's
 * services and reads card rows by role name through CardRows::value. Adds finish only after the
 * call returns, so tests poll with settleUntil before checking the row flag or the library. The
 * last two tests build Question and JeopardyBoard values by hand and check the preview models
 * without the fixture.
 */
#include "LibraryFixture.h"

#include "editor/ContentLibraryModel.h"
#include "ui/Theme.h"

namespace tallyhoop::test {
namespace {

class ContentLibraryModelTest : public LibraryFixture
{
protected:
    // Collects names of the decks that pass the current subject and search filters, in the model's
    // order, so comparisons also check ordering.
    QStringList deckNames(const ContentLibraryModel& content) const
    {
        QStringList names;
        for (const Deck& deck : content.filteredDecks()) {
            names.append(deck.name);
        }
        return names;
    }
    // Reads the user's library through the fixture instead of the model, so it shows what a write
    // actually stored.
    QStringList libraryNames() const
    {
        QStringList names;
        for (const Deck& deck : library->decks()) {
            names.append(deck.name);
        }
        return names;
    }
    // Reads the "isAdded" role of one card row; passing boards picks the board list instead of the
    // deck list, and both are cast to CardRows.
    static bool rowAdded(const ContentLibraryModel& content, int row, bool boards = false)
    {
        const auto* rows = static_cast<const CardRows*>(boards ? content.boards() : content.decks());
        return rows->value(row, "isAdded").toBool();
    }
};

// The expected order puts capitals before lower case, so "Math" and "math" stay two entries with
// "Science" between them.
TEST_F(ContentLibraryModelTest, SubjectsSortWithAllFirstAndCaseDistinctSubjectsApart)
{
    ContentLibraryModel content(*services);
    EXPECT_EQ(content.subjects(), (QStringList{"All", "Math", "Science", "math"}));
    EXPECT_EQ(ContentLibraryModel::subjectsOf(
                  {deckOf("a", 0, "  "), deckOf("b", 0, ""), deckOf("c", 0, "Art"), deckOf("d", 0, "Art")}),
              (QStringList{"All", "  ", "Art"}))
        << "a subject of spaces stays, the empty one goes, repeats go, and \"All\" leads even when a subject sorts "
           "before it";

    // "SCIENCE" and "language arts" get their subject's look, so lookup ignores case; " math" and
    // the empty subject fall back to the stack icon and accent color, so surrounding spaces are
    // not trimmed.
    const struct
    {
        QString subject;
        QString icon;
        QColor color;
    } looks[] = {
        {"Math", "function", NamedColor::blue()},
        {"math", "function", NamedColor::blue()},
        {"SCIENCE", "atom", NamedColor::green()},
        {"Social Studies", "globe.americas.fill", NamedColor::orange()},
        {"language arts", "text.book.closed.fill", NamedColor::purple()},
        {"General Trivia", "star.fill", NamedColor::yellow()},
        {" math", "rectangle.stack.fill", NamedColor::accent()},
        {"", "rectangle.stack.fill", NamedColor::accent()},
    };
    for (const auto& look : looks) {
        EXPECT_EQ(ContentLibraryModel::subjectIcon(look.subject), look.icon) << look.subject.toStdString();
        EXPECT_EQ(ContentLibraryModel::subjectColor(look.subject), look.color) << look.subject.toStdString();
    }
}

// Subject selection compares exactly, while search ignores case and also matches the deck's
// subject, so "MAT" keeps "Times Tables" under Math.
TEST_F(ContentLibraryModelTest, FiltersBySubjectExactlyAndSearchInAnyCase)
{
    ContentLibraryModel content(*services);
    EXPECT_EQ(deckNames(content), (QStringList{"Fractions", "Cells", "Times Tables"}));
    content.setSelectedSubject(QStringLiteral("math"));
    EXPECT_EQ(deckNames(content), QStringList{"Fractions"}) << "math is not Math";
    content.setSelectedSubject(QStringLiteral("Math"));
    content.setSearchText(QStringLiteral("TIMES"));
    EXPECT_EQ(deckNames(content), QStringList{"Times Tables"});
    content.setSearchText(QStringLiteral("MAT"));
    EXPECT_EQ(deckNames(content), QStringList{"Times Tables"}) << "the subject matches the search too";

    // Among the three built-in decks only "Times Tables" contains a space, so it stays even after
    // the subject widens to "All".
    content.setSearchText(QStringLiteral(" "));
    EXPECT_EQ(deckNames(content), QStringList{"Times Tables"}) << "a single space finds names with a space";
    content.setSelectedSubject(QStringLiteral("All"));
    EXPECT_EQ(deckNames(content), QStringList{"Times Tables"});

    // When nothing passes the filters the model reports itself empty and gives the filter-specific
    // message.
    content.setSearchText(QStringLiteral("zebra"));
    EXPECT_TRUE(content.isEmpty());
    EXPECT_EQ(content.emptyMessage(), "No decks match your filter.");

    // With the subject still Science, the boards tab filters only by search, so "RIV" leaves one
    // board and clearing the search shows both.
    content.setSelectedSubject(QStringLiteral("Science"));
    content.setSearchText(QStringLiteral("RIV"));
    content.setSelectedTab(ContentLibraryModel::boardsTab);
    ASSERT_EQ(content.filteredBoards().size(), 1) << "the board tab ignores the subject";
    EXPECT_EQ(content.filteredBoards().first().name, "Rivers");
    content.setSearchText(QString());
    EXPECT_EQ(content.filteredBoards().size(), 2);
    content.setSelectedTab(ContentLibraryModel::decksTab);
    EXPECT_EQ(content.selectedSubject(), "Science") << "switching tabs keeps the subject";
    EXPECT_EQ(deckNames(content), QStringList{"Cells"});
}

// Board 0 has four categories, so its line shows three names joined by " · " and ends with " …";
// board 1 has exactly three.
TEST_F(ContentLibraryModelTest, CardTextsAndBoardCategoryLine)
{
    ContentLibraryModel content(*services);
    const auto* decks = static_cast<const CardRows*>(content.decks());
    EXPECT_EQ(decks->value(0, "countText"), "3 questions");
    EXPECT_EQ(decks->value(0, "icon"), "function");
    const auto* boards = static_cast<const CardRows*>(content.boards());
    EXPECT_EQ(boards->value(0, "countText"), "4 categories · 8 clues");
    EXPECT_EQ(boards->value(0, "categoryLine"), "Category 1 · Category 2 · Category 3 …");
    EXPECT_EQ(boards->value(1, "categoryLine"), "Category 1 · Category 2 · Category 3") << "three: no ellipsis";

    // A board without categories gives an empty line; a blank category name keeps its slot, so the
    // line starts with the separator.
    JeopardyBoard empty = boardOf(QStringLiteral("Empty"), 0, 0);
    EXPECT_EQ(ContentLibraryModel::categoryLine(empty), "");
    JeopardyBoard unnamed = boardOf(QStringLiteral("Unnamed"), 2, 0);
    unnamed.categories[0].name.clear();
    EXPECT_EQ(ContentLibraryModel::categoryLine(unnamed), " · Category 2");
    EXPECT_EQ(JeopardyBoardPreviewModel::summaryFor(unnamed), "2 categories · 0 clues");
}

TEST_F(ContentLibraryModelTest, AddMarksAddedOnlyAfterTheWriteSucceeded)
{
    // Held in a unique_ptr so the model can be replaced later, giving a fresh model over the same
    // library.
    auto content = std::make_unique<ContentLibraryModel>(*services);
    // Row 1 is the built-in "Cells" deck; the add stores a copy rather than the built-in itself.
    content->addDeckAt(1);
    EXPECT_FALSE(rowAdded(*content, 1)) << "not before the add returns";
    ASSERT_TRUE(settleUntil([&] { return rowAdded(*content, 1); }));
    EXPECT_EQ(libraryNames(), QStringList{"Cells"});
    EXPECT_NE(library->decks().first().id, library->builtInDecks().at(1).id) << "a copy under a new id";

    // Another opening forgets what was added; adding again makes a second deck of the same name.
    content = std::make_unique<ContentLibraryModel>(*services);
    EXPECT_FALSE(rowAdded(*content, 1));
    content->addDeckAt(1);
    ASSERT_TRUE(settleUntil([&] { return rowAdded(*content, 1); }));
    EXPECT_EQ(libraryNames(), (QStringList{"Cells", "Cells"}));

    // Boards keep their own added flags, read here with boards set to true.
    content->addBoardAt(0);
    ASSERT_TRUE(settleUntil([&] { return rowAdded(*content, 0, true); }));
    EXPECT_EQ(library->jeopardyBoards().size(), 1);
}

// A failed add used to look like a success: the card turned to "Added ✓" while the library stayed unchanged.
TEST_F(ContentLibraryModelTest, FailedAddsStayAddableAndReportTheFirstFault)
{
    ContentLibraryModel content(*services);
    // Library writes now fail, so both adds below fail and neither item should count as added.
    breakLibraryFolders();
    content.addDeckAt(0);
    content.addBoardAt(0);
    ASSERT_TRUE(settleUntil([&] { return content.hasAddError(); }));
    const QString first = content.addErrorText();
    EXPECT_FALSE(first.isEmpty());
    // Extra settling gives the second failed add time to report; the text must still be the first
    // failure's.
    for (int i = 0; i < 20; ++i) {
        settle();
    }
    EXPECT_EQ(content.addErrorText(), first) << "the second failure keeps the first reason";
    EXPECT_FALSE(rowAdded(content, 0));
    EXPECT_FALSE(rowAdded(content, 0, true));
    // No ids are recorded as added, and the library holds neither a deck nor a board.
    EXPECT_TRUE(content.addedIds().isEmpty());
    EXPECT_TRUE(library->decks().isEmpty());
    EXPECT_TRUE(library->jeopardyBoards().isEmpty());
    content.dismissAddError();
    EXPECT_FALSE(content.hasAddError());

    // An add started from a preview reports its failure to the same content model, so the error
    // shows again after being dismissed.
    content.previewDeckAt(0);
    DeckPreviewModel* preview = content.deckPreview();
    ASSERT_NE(preview, nullptr);
    preview->add();
    EXPECT_FALSE(preview->canAdd()) << "held while the add runs";
    ASSERT_TRUE(settleUntil([&] { return preview->canAdd(); })) << "offered again when it failed";
    EXPECT_FALSE(preview->added());
    EXPECT_EQ(preview->addTitle(), "Add to My Library");
    EXPECT_TRUE(content.hasAddError());
}

// Deck 0 is added from the grid first; its preview still allows another add, which makes a second
// copy, so the library ends with two decks.
TEST_F(ContentLibraryModelTest, PreviewsAddTheirItemAndReadAdded)
{
    ContentLibraryModel content(*services);
    content.addDeckAt(0);
    ASSERT_TRUE(settleUntil([&] { return rowAdded(content, 0); }));

    content.previewDeckAt(0);
    // The preview id is "deck-" followed by the built-in deck's id in upper case without braces.
    EXPECT_EQ(content.previewId(), "deck-" + library->builtInDecks().at(0).id.toString(QUuid::WithoutBraces).toUpper());
    DeckPreviewModel* deckPreview = content.deckPreview();
    ASSERT_NE(deckPreview, nullptr);
    EXPECT_TRUE(deckPreview->canAdd()) << "a preview of an added deck still offers its add";
    deckPreview->add();
    ASSERT_TRUE(settleUntil([&] { return deckPreview->added(); }));
    EXPECT_FALSE(deckPreview->canAdd());
    EXPECT_EQ(deckPreview->addTitle(), "Added to Library ✓");
    EXPECT_EQ(library->decks().size(), 2);

    // Opening a board preview drops the deck preview.
    content.previewBoardAt(1);
    EXPECT_EQ(content.deckPreview(), nullptr) << "one preview at a time";
    JeopardyBoardPreviewModel* boardPreview = content.boardPreview();
    ASSERT_NE(boardPreview, nullptr);
    EXPECT_EQ(boardPreview->action(), "add");
    EXPECT_EQ(boardPreview->buttonTitle(), "Add to My Library");
    boardPreview->perform();
    ASSERT_TRUE(settleUntil([&] { return boardPreview->added(); }));
    EXPECT_EQ(boardPreview->buttonTitle(), "Added to Library ✓");
    EXPECT_FALSE(boardPreview->buttonEnabled());
    // Once added, the button is disabled and another perform writes nothing, so the board count
    // stays at one.
    boardPreview->perform();
    settle();
    EXPECT_EQ(library->jeopardyBoards().size(), 1) << "a second add from the same preview is impossible";
    EXPECT_TRUE(rowAdded(content, 1, true));

    // Closing the preview clears its id to an empty string.
    content.closePreview();
    EXPECT_EQ(content.previewId(), "");
}

// Only an exact upper-case letter marks a choice, mapping "B" to index 1; "d" and a letter past
// the last choice give -1, and a fifth choice is not shown.
TEST(DeckPreviewModelTest, ShowsUpToFourChoicesAndMarksOnlyAnExactLetter)
{
    Question two;
    two.text = QStringLiteral("Two?");
    two.choices = {QStringLiteral("Yes"), QStringLiteral("No")};
    two.correct = QStringLiteral("B");
    Question five = two;
    five.choices = {"a", "b", "c", "d", "e"};
    five.correct = QStringLiteral("d");
    Question outside = two;
    outside.correct = QStringLiteral("C");
    EXPECT_EQ(DeckPreviewModel::shownChoices(two), (QStringList{"Yes", "No"}));
    EXPECT_EQ(DeckPreviewModel::correctIndex(two), 1);
    EXPECT_EQ(DeckPreviewModel::shownChoices(five).size(), 4);
    EXPECT_EQ(DeckPreviewModel::correctIndex(five), -1) << "lower-case letters mark nothing";
    EXPECT_EQ(DeckPreviewModel::correctIndex(outside), -1) << "a letter with no choice marks nothing";
    // The title joins the given number and the question text.
    EXPECT_EQ(DeckPreviewModel::questionTitle(3, two), "Q3: Two?");
}

// A board built without a use callback offers no action and no button.
TEST(JeopardyBoardPreviewModelTest, TextsAndTheThreeActions)
{
    JeopardyBoard board;
    board.name = QStringLiteral("Edges");
    JeopardyClue blankClue;
    blankClue.answer = QStringLiteral("Nile");
    blankClue.points = 1000;
    board.categories = {JeopardyCategory{QUuid::createUuid(), QString(), {blankClue}},
                        JeopardyCategory{QUuid::createUuid(), QStringLiteral("Lakes"), {blankClue}}};
    board.finalRound = JeopardyFinalRound{QUuid::createUuid(), QStringLiteral(" "), QStringLiteral("\n"),
                                          QStringLiteral("\t"), std::nullopt};
    JeopardyBoardPreviewModel none(board);
    EXPECT_EQ(none.action(), "none");
    EXPECT_FALSE(none.hasButton());
    EXPECT_EQ(none.summary(), "2 categories · 2 clues");
    const auto* rows = static_cast<const CardRows*>(none.categories());
    EXPECT_EQ(rows->value(0, "title"), "Untitled");
    // Each category row carries its clues as a list of maps; a clue without text shows "(empty)"
    // and its points come back as text.
    const QVariantMap blank = rows->value(0, "clues").toList().at(0).toMap();
    EXPECT_EQ(blank.value("text"), "(empty)");
    EXPECT_EQ(blank.value("answer"), "Answer: Nile");
    EXPECT_EQ(blank.value("points"), "1000");
    // Every final round field here is white space, so the round is hidden.
    EXPECT_FALSE(none.showsFinalRound()) << "a final round of white space";

    // With a real clue the final round shows even though its category is blank, leaving the title
    // ending after the dash.
    board.finalRound->clue = QStringLiteral("Deepest?");
    board.finalRound->category.clear();
    int used = 0;
    // withUse returns a model the test owns and deletes; each perform calls the callback once, so
    // two performs count two.
    auto* use = JeopardyBoardPreviewModel::withUse(board, [&](const JeopardyBoard&) { ++used; });
    EXPECT_TRUE(use->showsFinalRound());
    EXPECT_EQ(use->finalTitle(), "Final Jeopardy — ");
    EXPECT_EQ(use->buttonTitle(), "Use This Board");
    use->perform();
    use->perform();
    EXPECT_EQ(used, 2) << "use does not close or disable itself";
    delete use;
}

} // namespace
} // namespace tallyhoop::test
