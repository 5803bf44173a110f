#include "LintTestSupport.h"
#include "QmlHarness.h"
#include "ReviewSheetHost.h"
#include "TestSupport.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Tallyhoop_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tallyhoop_EditorPlugin)

namespace tallyhoop::test {
namespace {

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
        review.setAcceptAction([this](const Deck& deck) { accepted.append(deck); });
    }

    void present(const Deck& deck, QStringList notes = {}, bool needsCloseReview = false)
    {
        review.present({QUuid::createUuid(), deck, QStringLiteral("3 questions from a CSV file"), std::move(notes),
                        needsCloseReview});
        ASSERT_TRUE(host.waitShown());
    }

    bool shows(const char* objectName) { return host.item(objectName) && host.item(objectName)->isVisible(); }
    QString text(const char* objectName) { return host.item(objectName)->property("text").toString(); }

    // The model outlives the view that binds to it.
    ImportReviewModel review;
    QList<Deck> accepted;
    QmlHarness harness;
    ReviewSheetHost host{harness};
};

TEST_F(ImportReviewSheetViewTest, NotesCloseReviewAndRedLintNotice)
{
    ASSERT_NE(host.load(review), nullptr);
    EXPECT_FALSE(host.sheet()->property("visible").toBool()) << "no draft, no sheet";
    present(sampleDeck(QStringLiteral("   ")),
            {"Text was read from an image, so check it against the original.",
             "1 other file was opened at the same time — import those one at a time."},
            true);

    EXPECT_EQ(text("review.sheet"), QStringLiteral("Review Before Adding"));
    EXPECT_EQ(text("review.summary"), QStringLiteral("3 questions from a CSV file"));
    EXPECT_TRUE(shows("review.closeReviewBanner"));
    EXPECT_TRUE(shows("review.notes"));
    EXPECT_TRUE(shows("review.lintNotice"));
    EXPECT_EQ(text("review.lintTitle"), QStringLiteral("This needs fixing before it can be played."));
    EXPECT_EQ(text("review.questionsHeading"), QStringLiteral("Questions (3)"));
    EXPECT_FALSE(host.item("review.accept")->isEnabled()) << "a blank name";
    EXPECT_EQ(host.richTexts(), QStringList());
    harness.screenshot(QStringLiteral("review-sheet-notes-and-red-lint"));

    // The notice follows each keystroke in the name field.
    host.typeInto("review.deckName", QStringLiteral("Science"));
    EXPECT_EQ(review.deckName(), QStringLiteral("Science"));
    EXPECT_TRUE(host.item("review.accept")->isEnabled());
    EXPECT_EQ(text("review.lintCounts"), review.lintCounts());
    EXPECT_FALSE(review.lintCounts().contains(QStringLiteral("3 must fix")));
    harness.screenshot(QStringLiteral("review-sheet-named"));
}

TEST_F(ImportReviewSheetViewTest, PlainDraftShowsNeitherBannerNorNotes)
{
    ASSERT_NE(host.load(review), nullptr);
    Deck deck = sampleDeck(QStringLiteral("Planets"));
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
    host.typeInto("review.subject", QStringLiteral("  Astronomy "));
    harness.click(host.item("review.accept"));
    ASSERT_TRUE(host.waitHidden());
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted[0].name, QStringLiteral("Planets"));
    EXPECT_EQ(accepted[0].subject, QStringLiteral("Astronomy"));
    EXPECT_FALSE(review.isPresented());

    // The sheet opens again for the next draft.
    present(sampleDeck(QStringLiteral("Again")));
    EXPECT_EQ(host.item("review.deckName")->property("text").toString(), QStringLiteral("Again"));
}

TEST_F(ImportReviewSheetViewTest, CancelEscapeAndReturn)
{
    ASSERT_NE(host.load(review), nullptr);

    present(sampleDeck(QStringLiteral("Planets")));
    harness.click(host.item("review.cancel"));
    ASSERT_TRUE(host.waitHidden());
    EXPECT_FALSE(review.isPresented());

    present(sampleDeck(QStringLiteral("Planets")));
    QTest::keyClick(harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(host.waitHidden());
    EXPECT_FALSE(review.isPresented()) << "Escape cancels";
    EXPECT_TRUE(accepted.isEmpty());

    // Return adds only while the button is enabled.
    Deck empty = sampleDeck(QStringLiteral("Empty"));
    empty.questions.clear();
    present(empty);
    QTest::keyClick(harness.window(), Qt::Key_Return);
    harness.settle();
    EXPECT_TRUE(review.isPresented());
    EXPECT_TRUE(accepted.isEmpty());
    review.cancel();
    ASSERT_TRUE(host.waitHidden());

    present(sampleDeck(QStringLiteral("Planets")));
    host.typeInto("review.deckName", QStringLiteral("Solar System"));
    QTest::keyClick(harness.window(), Qt::Key_Return);
    ASSERT_TRUE(host.waitHidden());
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted[0].name, QStringLiteral("Solar System"));
}

} // namespace
} // namespace tallyhoop::test
