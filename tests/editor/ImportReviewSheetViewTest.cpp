/*
 * Drives the import review sheet through a QML harness bound to an ImportReviewModel, checking
 * what the sheet shows of a draft and each way of closing it. Each test loads the host with the
 * model, then presents a draft and waits for the sheet to open. The fixture's accept action
 * appends every accepted deck to `accepted`, so a test can count accepts and read back the edited
 * name and subject. Helpers scroll the question list, gather the cards it has made, search a
 * card's items by object name and test whether an item lies wholly inside the list's visible area.
 */
#include "LintTestSupport.h"
#include "QmlHarness.h"
#include "ReviewSheetHost.h"
#include "TestSupport.h"
#include "import/DeckImportCoordinator.h"
#include "model/ShownText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// Registers the statically linked UI and editor QML modules so the QML the harness loads can
// import their types.
Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)

namespace tallyhoop::test {
namespace {

// The three questions each stress one case the card tests read back: a normal question marked B; a
// blank question with a blank third choice; and one with markup in its text, five choices and no
// correct letter.
Deck sampleDeck(const QString& name)
{
    Deck deck = Deck::make(name);
    deck.questions = {
        makeQuestion("Which planet is known as the Red Planet?", {"Venus", "Mars", "Jupiter", "Saturn"}, "B"),
        makeQuestion("", {"1", "2", "", "4"}, "D"),
        makeQuestion("Which gas do plants take in? <b>bold?</b>",
                     {"Oxygen", "Carbon dioxide", "Nitrogen", "Helium", "Argon"}, ""),
    };
    return deck;
}

// The sheet on screen: what it shows of a draft, and every way of closing it.
class ImportReviewSheetViewTest : public ::testing::Test
{
protected:
    ImportReviewSheetViewTest()
    {
        // Each accept hands its deck here, so `accepted.size()` counts the accepts and each entry
        // holds the deck as edited in the sheet.
        review.setAcceptAction([this](const Deck& deck) { accepted.append(deck); });
    }

    void present(const Deck& deck, QStringList notes = {}, bool needsCloseReview = false)
    {
        // Every draft gets a fresh id and the same summary text, which the notice test reads back
        // verbatim.
        review.present({QUuid::createUuid(), deck, QStringLiteral("3 questions from a CSV file"), std::move(notes),
                        needsCloseReview});
        // An ASSERT in a helper returns only from this helper, so a sheet that never opens records
        // a failure while the calling test goes on.
        ASSERT_TRUE(host.waitShown());
    }

    bool shows(const char* objectName) { return host.item(objectName) && host.item(objectName)->isVisible(); }

    // The cards the list has made so far.
    QList<QQuickItem*> madeCards()
    {
        QList<QQuickItem*> cards;
        // Only children named "review.card" count, so any other child of the list's content item
        // is left out of the tally.
        auto* content = host.item("review.questions")->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* child : content->childItems()) {
            if (child->objectName() == QLatin1String("review.card")) {
                cards.append(child);
            }
        }
        return cards;
    }
    // The card of the question at `row`, once the list has scrolled it to its top; null when none was made.
    QQuickItem* cardAt(int row)
    {
        // Positioning at the beginning puts the row at the top of the list, and settling lets the
        // list create that row's delegate before it is searched for.
        constexpr int kBeginning = 0; // ListView.Beginning
        QMetaObject::invokeMethod(host.item("review.questions"), "positionViewAtIndex", Q_ARG(int, row),
                                  Q_ARG(int, kBeginning));
        harness.settle();
        for (QQuickItem* card : madeCards()) {
            // Cards are matched by the delegate's index property rather than by their place among
            // the content item's children.
            if (card->property("index").toInt() == row) {
                return card;
            }
        }
        return nullptr;
    }
    static QString cardText(QQuickItem* card, const char* objectName, int which = 0)
    {
        // Breadth-first walk from the card itself, collecting matches in visiting order; for
        // example, `which` = 1 with "review.choice" picks the second choice found.
        QList<QQuickItem*> found;
        QList<QQuickItem*> queue{card};
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            if (item->objectName() == QLatin1String(objectName)) {
                found.append(item);
            }
            queue.append(item->childItems());
        }
        return which < found.size() ? found[which]->property("text").toString() : QStringLiteral("<none>");
    }
    static bool cardShows(QQuickItem* card, const char* objectName)
    {
        QQuickItem* found = QmlHarness::findWithin(card, QString::fromLatin1(objectName));
        return found && found->isVisible();
    }
    // Assumes the item exists; it reads through the pointer without a null check.
    QString text(const char* objectName) { return host.item(objectName)->property("text").toString(); }
    // Whether the whole of the item shows in the sheet's scrolling list.
    bool seenWhole(const char* objectName)
    {
        const QQuickItem* list = host.item("review.questions");
        const QQuickItem* item = host.item(objectName);
        // Both rectangles are mapped to scene coordinates so the containment test compares them in
        // one space; a missing item gives false.
        const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        return item && shown.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
    }

    // The model outlives the view that binds to it.
    ImportReviewModel review;
    QList<Deck> accepted;
    QmlHarness harness;
    ReviewSheetHost host{harness};
};

TEST_F(ImportReviewSheetViewTest, NotesCloseReviewAndRedLintNotice)
{
    // The view has to be loaded before any draft is presented, because present() waits for the
    // sheet to open.
    ASSERT_NE(host.load(review), nullptr);
    EXPECT_FALSE(host.sheet()->property("visible").toBool()) << "no draft, no sheet";
    // A name of only spaces counts as blank, which keeps Add disabled; the notes and the
    // close-review flag bring up the banner and the notes.
    present(sampleDeck(QStringLiteral("   ")),
            {"Text was read from an image, so check it against the original.",
             "1 other file was opened at the same time — import those one at a time."},
            true);

    // The notices take their heights after the list first places them; the sheet still opens at its top.
    EXPECT_TRUE(seenWhole("review.closeReviewBanner"));
    EXPECT_TRUE(seenWhole("review.deckName"));
    // The sheet's title is read from its "text" property, as the other labels are.
    EXPECT_EQ(text("review.sheet"), QStringLiteral("Review Before Adding"));
    EXPECT_EQ(text("review.summary"), QStringLiteral("3 questions from a CSV file"));
    EXPECT_TRUE(shows("review.closeReviewBanner"));
    EXPECT_TRUE(shows("review.notes"));
    EXPECT_TRUE(shows("review.lintNotice"));
    EXPECT_EQ(text("review.lintTitle"), QStringLiteral("This needs fixing before it can be played."));
    EXPECT_EQ(text("review.questionsHeading"), QStringLiteral("Questions (3)"));
    // Accept stays disabled until the blank name is replaced.
    EXPECT_FALSE(host.item("review.accept")->isEnabled()) << "a blank name";
    // The richTexts() list is expected empty, even though the third question carries markup.
    EXPECT_EQ(host.richTexts(), QStringList());
    harness.screenshot(QStringLiteral("review-sheet-notes-and-red-lint"));

    // The notice follows each keystroke in the name field.
    host.typeInto("review.deckName", QStringLiteral("Science"));
    // The model follows what was typed into the name field.
    EXPECT_EQ(review.deckName(), QStringLiteral("Science"));
    EXPECT_TRUE(host.item("review.accept")->isEnabled());
    // The notice's count line mirrors the model's text, and once a name is typed the model's count
    // no longer contains "3 must fix".
    EXPECT_EQ(text("review.lintCounts"), review.lintCounts());
    EXPECT_FALSE(review.lintCounts().contains(QStringLiteral("3 must fix")));
    harness.screenshot(QStringLiteral("review-sheet-named"));
}

TEST_F(ImportReviewSheetViewTest, CardsShowEachQuestionsChoicesAndMissingAnswer)
{
    ASSERT_NE(host.load(review), nullptr);
    present(sampleDeck(QStringLiteral("Planets")));

    QQuickItem* first = cardAt(0);
    ASSERT_NE(first, nullptr);
    // Card titles are numbered from the row plus one, followed by ". " and the question text.
    EXPECT_EQ(cardText(first, "review.cardTitle"), QStringLiteral("1. Which planet is known as the Red Planet?"));
    EXPECT_EQ(cardText(first, "review.choice", 1), QStringLiteral("B. Mars"));
    EXPECT_FALSE(cardShows(first, "review.noCorrect"));
    QQuickItem* blank = cardAt(1);
    ASSERT_NE(blank, nullptr);
    // A blank question shows a placeholder title instead of nothing.
    EXPECT_EQ(cardText(blank, "review.cardTitle"), QStringLiteral("2. (no question text)"));
    // Choices are lettered by their position, so the third choice, which is blank, reads "C.
    // (blank)".
    EXPECT_EQ(cardText(blank, "review.choice", 2), QStringLiteral("C. (blank)"));
    QQuickItem* unmarked = cardAt(2);
    ASSERT_NE(unmarked, nullptr);
    // The fifth choice of the question without a correct letter is expected as "?. Argon" rather
    // than being lettered E.
    EXPECT_EQ(cardText(unmarked, "review.choice", 4), QStringLiteral("?. Argon"));
    EXPECT_TRUE(cardShows(unmarked, "review.noCorrect"));
    EXPECT_EQ(host.richTexts(), QStringList());
    harness.screenshot(QStringLiteral("review-sheet-cards"));
}

TEST_F(ImportReviewSheetViewTest, ALongDraftMakesOnlyTheCardsInView)
{
    // Every card made and laid out up front took seconds per thousand questions and froze the app for minutes.
    constexpr int kQuestions = 2000;
    // The sample deck is used only for its shape; its questions are swapped for 2000 generated
    // ones, each marked A.
    Deck deck = sampleDeck(QStringLiteral("Big"));
    deck.questions.clear();
    for (int i = 0; i < kQuestions; ++i) {
        deck.questions.append(makeQuestion(QStringLiteral("Question %1").arg(i + 1), {"a", "b", "c", "d"}, "A"));
    }
    ASSERT_NE(host.load(review), nullptr);
    present(deck);
    // The heading counts every question, not only the cards that have been made.
    EXPECT_EQ(text("review.questionsHeading"), QStringLiteral("Questions (2000)"));
    EXPECT_GT(madeCards().size(), 0);
    // Fewer than 40 made cards out of 2000 shows the list creates delegates only near the visible
    // area.
    EXPECT_LT(madeCards().size(), 40) << "only the cards on screen and just past it";

    // Scrolling to the last row makes its card while the total stays under the same bound.
    QQuickItem* last = cardAt(kQuestions - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(cardText(last, "review.cardTitle"), QStringLiteral("2000. Question 2000"));
    EXPECT_LT(madeCards().size(), 40);
    harness.screenshot(QStringLiteral("review-sheet-last-of-many"));

    host.typeInto("review.deckName", QStringLiteral("Many"));
    harness.click(host.item("review.accept"));
    ASSERT_TRUE(host.waitHidden());
    ASSERT_EQ(accepted.size(), 1);
    // The accepted deck still has all 2000 questions, so accepting does not depend on how many
    // cards were made.
    EXPECT_EQ(accepted[0].questions.size(), kQuestions);
    EXPECT_EQ(accepted[0].name, QStringLiteral("Many"));
}

TEST_F(ImportReviewSheetViewTest, ACsvQuestionOfTenMillionLettersReachesTheScreen)
{
    // Laid out whole, a question of ten million letters without a space held the main thread for many minutes.
    const QString huge(10'000'000, QLatin1Char('x'));
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("Long.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One header and one data row, with the huge run as both the question and choice C.
    file.write("Question,A,B,C,D,Correct\n" + huge.toLatin1() + ",one,two," + huge.toLatin1() + ",four,A\n");
    file.close();
    // importFileNow parses the file synchronously, so the draft can be checked before the sheet is
    // loaded.
    const DeckImportCoordinator::Draft draft = DeckImportCoordinator::importFileNow(file.fileName());
    ASSERT_EQ(draft.deck.questions.size(), 1);
    // The parser keeps the full ten million characters.
    ASSERT_EQ(draft.deck.questions[0].text, huge);

    ASSERT_NE(host.load(review), nullptr);
    // The coordinator's draft is presented directly, with its own summary and notes, instead of
    // through the fixture's present().
    review.present(draft);
    ASSERT_TRUE(host.waitShown());
    QQuickItem* card = cardAt(0);
    ASSERT_NE(card, nullptr);
    // Both the card title and choice C are expected to show shownText(huge) after their prefixes,
    // not the raw string.
    EXPECT_EQ(cardText(card, "review.cardTitle"), QStringLiteral("1. ") + shownText(huge));
    EXPECT_EQ(cardText(card, "review.choice", 2), QStringLiteral("C. ") + shownText(huge));
    harness.screenshot(QStringLiteral("review-sheet-long-text"));

    harness.click(host.item("review.accept"));
    ASSERT_TRUE(host.waitHidden());
    ASSERT_EQ(accepted.size(), 1);
    // After Add, the accepted question still holds the full text.
    EXPECT_EQ(accepted[0].questions[0].text, huge) << "only the view is cut";
}

TEST_F(ImportReviewSheetViewTest, PlainDraftShowsNeitherBannerNorNotes)
{
    ASSERT_NE(host.load(review), nullptr);
    Deck deck = sampleDeck(QStringLiteral("Planets"));
    // first(1) keeps only the first question; with no notes and no close-review flag, none of the
    // three notices shows.
    deck.questions = deck.questions.first(1);
    present(deck);
    EXPECT_FALSE(shows("review.closeReviewBanner"));
    EXPECT_FALSE(shows("review.notes"));
    EXPECT_FALSE(shows("review.lintNotice"));
    harness.screenshot(QStringLiteral("review-sheet-clean"));
}

TEST_F(ImportReviewSheetViewTest, AddToMyLibraryAcceptsTheEditedDeck)
{
    ASSERT_NE(host.load(review), nullptr);
    present(sampleDeck(QStringLiteral("Planets")));
    // The subject is typed with spaces around it and accepted trimmed to "Astronomy", while the
    // name keeps its presented value.
    host.typeInto("review.subject", QStringLiteral("  Astronomy "));
    harness.click(host.item("review.accept"));
    ASSERT_TRUE(host.waitHidden());
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted[0].name, QStringLiteral("Planets"));
    EXPECT_EQ(accepted[0].subject, QStringLiteral("Astronomy"));
    // After Add, the model reports that nothing is presented.
    EXPECT_FALSE(review.isPresented());

    // The sheet opens again for the next draft.
    present(sampleDeck(QStringLiteral("Again")));
    // Presenting again after an accept refills the name field with the new draft's name.
    EXPECT_EQ(host.item("review.deckName")->property("text").toString(), QStringLiteral("Again"));
}

TEST_F(ImportReviewSheetViewTest, CancelEscapeAndReturn)
{
    ASSERT_NE(host.load(review), nullptr);

    present(sampleDeck(QStringLiteral("Planets")));
    // Cancel closes the sheet without calling the accept action.
    harness.click(host.item("review.cancel"));
    ASSERT_TRUE(host.waitHidden());
    EXPECT_FALSE(review.isPresented());

    present(sampleDeck(QStringLiteral("Planets")));
    // Closed, the sheet gives the keys back to what opened the import, which this screen lacks.
    harness.keysMayLeave();
    // Escape closes the sheet as a cancel, and `accepted` stays empty.
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(host.waitHidden());
    EXPECT_FALSE(review.isPresented()) << "Escape cancels";
    EXPECT_TRUE(accepted.isEmpty());

    // Return adds only while the button is enabled.
    Deck empty = sampleDeck(QStringLiteral("Empty"));
    // With no questions, Add is disabled, so Return is expected to leave the sheet open.
    empty.questions.clear();
    present(empty);
    QTest::keyClick(harness.window(), Qt::Key_Return);
    harness.settle();
    EXPECT_TRUE(review.isPresented());
    EXPECT_TRUE(accepted.isEmpty());
    // Cancelling through the model closes the sheet, ready for the last present.
    review.cancel();
    ASSERT_TRUE(host.waitHidden());

    present(sampleDeck(QStringLiteral("Planets")));
    host.typeInto("review.deckName", QStringLiteral("Solar System"));
    harness.keysMayLeave();
    // With a new name typed, Return accepts, and the typed name reaches the accepted deck.
    QTest::keyClick(harness.window(), Qt::Key_Return);
    ASSERT_TRUE(host.waitHidden());
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted[0].name, QStringLiteral("Solar System"));
}

} // namespace
} // namespace tallyhoop::test
