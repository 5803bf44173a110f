/*
 * Tests ImportReviewModel, the sheet that shows an imported draft before it is added to the
 * library. A test presents a Draft, may change the name and subject, then reads the question
 * cards, the lint notice and its counts, or calls accept or cancel. Cards are read through the
 * list model's roles by name with role(). capitalsDeck gives two sound questions and draftOf wraps
 * a deck in a Draft with a fixed summary, so each test changes only what it checks. Accept hands
 * the edited deck to the action set by setAcceptAction and closes the sheet; cancel closes without
 * calling it.
 */
#include "editor/ImportReviewModel.h"
#include "LintTestSupport.h"
#include "model/ShownText.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

using test::makeQuestion;

// Two sound questions: nothing for the lint to say.
Deck capitalsDeck(const QString& name = QStringLiteral("Capitals"))
{
    Deck deck = Deck::make(name);
    deck.questions = {makeQuestion("Capital of France?", {"Paris", "Rome", "Oslo", "Bern"}, "A"),
                      makeQuestion("Capital of Italy?", {"Madrid", "Rome", "Lima", "Kyiv"}, "B")};
    return deck;
}

DeckImportCoordinator::Draft draftOf(Deck deck, QStringList notes = {}, bool needsCloseReview = false)
{
    // Fields in aggregate order: a fresh id, the deck, the summary, notes and the close-review
    // flag; lint is left at its default.
    return {QUuid::createUuid(), std::move(deck), QStringLiteral("2 questions from a CSV file"), std::move(notes),
            needsCloseReview};
}

// roleNames().key maps the role name back to its number; a name not in the model gives QHash's
// default key of 0.
QVariant role(const QAbstractListModel& list, int row, const char* name)
{
    return list.data(list.index(row), list.roleNames().key(name));
}

TEST(ImportReviewModelTest, ShowsTheDraftAndStartsFromItsNameAndSubject)
{
    ImportReviewModel review;
    EXPECT_FALSE(review.isPresented());
    Deck deck = capitalsDeck();
    deck.subject = QStringLiteral("Geography");
    QSignalSpy presented(&review, &ImportReviewModel::isPresentedChanged);
    // Presenting while not shown emits isPresentedChanged once.
    review.present(draftOf(deck, {"first note", "second note"}, true));

    EXPECT_TRUE(review.isPresented());
    EXPECT_EQ(presented.count(), 1);
    EXPECT_EQ(review.summary(), QStringLiteral("2 questions from a CSV file"));
    EXPECT_EQ(review.notes(), (QStringList{"first note", "second note"}));
    EXPECT_TRUE(review.needsCloseReview());
    EXPECT_EQ(review.deckName(), QStringLiteral("Capitals"));
    EXPECT_EQ(review.subject(), QStringLiteral("Geography"));
    EXPECT_EQ(review.questionsHeading(), QStringLiteral("Questions (2)"));
    EXPECT_FALSE(review.showsLintNotice());
    EXPECT_TRUE(review.canAccept());

    // A second draft replaces the first and starts from its own name, dropping the edits.
    review.setDeckName(QStringLiteral("edited"));
    review.present(draftOf(capitalsDeck(QStringLiteral("Other"))));
    EXPECT_EQ(review.deckName(), QStringLiteral("Other"));
    EXPECT_EQ(review.subject(), QString());
    EXPECT_EQ(presented.count(), 1) << "still presented, no close in between";
}

TEST(ImportReviewModelTest, QuestionCards)
{
    Deck deck = capitalsDeck();
    // Row 0 has five choices with a blank second marked B; row 1 has no text and the letter E
    // among four choices; row 2 has no letter; row 3 stores "?" among five choices.
    deck.questions = {
        makeQuestion("Five?", {"a", "", "c", "d", "e"}, "B"),
        makeQuestion("", {"a", "b", "c", "d"}, "E"),
        makeQuestion("Unmarked?", {"a", "b", "c", "d"}, ""),
        makeQuestion("Fifth right?", {"a", "b", "c", "d", "e"}, "?"),
    };
    ImportReviewModel review;
    review.present(draftOf(deck));
    const QAbstractListModel& cards = *review.questions();
    ASSERT_EQ(cards.rowCount(), 4);

    EXPECT_EQ(role(cards, 0, "title").toString(), QStringLiteral("1. Five?"));
    EXPECT_FALSE(role(cards, 0, "textMissing").toBool());
    const QVariantList five = role(cards, 0, "choices").toList();
    ASSERT_EQ(five.size(), 5);
    // Reads one field of a choice, each choice being a map.
    const auto choice = [&](const QVariantList& choices, int at, const char* key) {
        return choices[at].toMap().value(QLatin1String(key));
    };
    EXPECT_EQ(choice(five, 0, "label").toString(), QStringLiteral("A. a"));
    EXPECT_EQ(choice(five, 1, "label").toString(), QStringLiteral("B. (blank)"));
    EXPECT_TRUE(choice(five, 1, "blank").toBool());
    EXPECT_TRUE(choice(five, 1, "correct").toBool()) << "a blank choice can still be the marked one";
    // The fifth choice gets "?" in place of a letter, which is why row 3's stored "?" matches it.
    EXPECT_EQ(choice(five, 4, "label").toString(), QStringLiteral("?. e")) << "past D there is no letter";
    EXPECT_FALSE(role(cards, 0, "noCorrectMarked").toBool());

    EXPECT_EQ(role(cards, 1, "title").toString(), QStringLiteral("2. (no question text)"));
    EXPECT_TRUE(role(cards, 1, "textMissing").toBool());
    for (const QVariant& row : role(cards, 1, "choices").toList()) {
        EXPECT_FALSE(row.toMap().value("correct").toBool()) << "no choice is E";
    }
    EXPECT_FALSE(role(cards, 1, "noCorrectMarked").toBool()) << "a letter is marked, just not a valid one";

    EXPECT_TRUE(role(cards, 2, "noCorrectMarked").toBool());
    EXPECT_TRUE(choice(role(cards, 3, "choices").toList(), 4, "correct").toBool())
        << "the letter compared exactly as stored";
}

TEST(ImportReviewModelTest, LongTextsAreShownCutAndAcceptedWhole)
{
    // Ten million letters without a space, as a CSV cell or a deck file can hold them.
    const QString huge(10'000'000, QLatin1Char('x'));
    Deck deck = capitalsDeck();
    deck.questions[0].text = huge;
    deck.questions[0].choices[2] = huge;
    QList<Deck> accepted;
    ImportReviewModel review;
    review.setAcceptAction([&](const Deck& reviewed) { accepted.append(reviewed); });
    review.present(draftOf(deck, {huge}));

    const QAbstractListModel& cards = *review.questions();
    // shownText gives the cut display form; the accept below shows the deck itself keeps the whole
    // text.
    EXPECT_EQ(role(cards, 0, "title").toString(), QStringLiteral("1. ") + shownText(huge));
    EXPECT_EQ(role(cards, 0, "choices").toList()[2].toMap().value("label").toString(),
              QStringLiteral("C. ") + shownText(huge));
    EXPECT_EQ(review.notes(), QStringList{shownText(huge)});
    // The card's number stays on the first line, beside the start of the text, instead of alone above it.
    EXPECT_TRUE(role(cards, 0, "breaksAnywhere").toBool());
    EXPECT_FALSE(role(cards, 1, "breaksAnywhere").toBool()) << "ordinary words break at spaces";

    review.accept();
    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted[0].questions[0].text, huge);
    EXPECT_EQ(accepted[0].questions[0].choices[2], huge);
}

TEST(ImportReviewModelTest, ADraftsOwnLintIsRenamedNotMadeAgain)
{
    // A file's draft comes linted from its reading off the main thread: the review only renames that report, so a
    // deck of many thousand questions is not linted again on the main thread, nor at each keystroke.
    DeckImportCoordinator::Draft draft = draftOf(capitalsDeck());
    // pointsNotPositive is made by hand, not found in the deck, so finding it in the review's lint
    // shows the draft's report was kept instead of recomputed.
    const DeckIssue madeWithTheDraft = DeckIssue::make(DeckIssue::Kind::pointsNotPositive, draft.deck.questions[0].id,
                                                       QStringLiteral("Made then."), QString());
    draft.lint = DeckHealthReport{{madeWithTheDraft}};
    ImportReviewModel review;
    review.present(draft);
    EXPECT_EQ(review.lint().issues, QList<DeckIssue>{madeWithTheDraft});

    // A blank name adds deckNameEmpty ahead of the draft's own finding; naming the deck drops only
    // that one.
    review.setDeckName(QStringLiteral(" "));
    ASSERT_EQ(review.lint().issues.size(), 2);
    EXPECT_EQ(review.lint().issues[0].kind, DeckIssue::Kind::deckNameEmpty);
    EXPECT_EQ(review.lint().issues[1], madeWithTheDraft);
    review.setDeckName(QStringLiteral("Named"));
    EXPECT_EQ(review.lint().issues, QList<DeckIssue>{madeWithTheDraft});
}

TEST(ImportReviewModelTest, AcceptHandsOverTheTrimmedDeckOnceAndCloses)
{
    const Deck draftDeck = capitalsDeck();
    QList<Deck> accepted;
    ImportReviewModel review;
    review.setAcceptAction([&](const Deck& deck) {
        EXPECT_TRUE(review.isPresented()) << "the action runs before the sheet closes";
        accepted.append(deck);
    });
    review.present(draftOf(draftDeck));
    // The name is trimmed of spaces, tabs and newlines to "Week 3", and a subject of blanks
    // becomes empty.
    review.setDeckName(QStringLiteral("  \tWeek 3 \n"));
    review.setSubject(QStringLiteral("   "));
    review.accept();
    // The second accept comes after the sheet has closed, so the action still runs once.
    review.accept();

    ASSERT_EQ(accepted.size(), 1);
    EXPECT_EQ(accepted[0].name, QStringLiteral("Week 3"));
    EXPECT_EQ(accepted[0].subject, QString());
    EXPECT_EQ(accepted[0].id, draftDeck.id);
    EXPECT_EQ(accepted[0].questions, draftDeck.questions);
    EXPECT_EQ(accepted[0].createdAt, draftDeck.createdAt);
    EXPECT_FALSE(review.isPresented());
    // Closing empties the card list.
    EXPECT_EQ(review.questions()->rowCount(), 0);
}

TEST(ImportReviewModelTest, CancelDropsTheDraftWithoutAccepting)
{
    int accepted = 0;
    ImportReviewModel review;
    review.setAcceptAction([&](const Deck&) { ++accepted; });
    review.present(draftOf(capitalsDeck()));
    review.setDeckName(QStringLiteral("Edited"));
    QSignalSpy presented(&review, &ImportReviewModel::isPresentedChanged);
    review.cancel();
    EXPECT_EQ(accepted, 0);
    EXPECT_FALSE(review.isPresented());
    EXPECT_EQ(presented.count(), 1);
    // Cancel drops the draft entirely, not just the shown state.
    EXPECT_FALSE(review.draft().has_value());
}

TEST(ImportReviewModelTest, AcceptEnablement)
{
    Deck empty = capitalsDeck();
    empty.questions.clear();
    Deck blocking = capitalsDeck();
    blocking.questions[0].text.clear();
    struct Case
    {
        const char* what;
        Deck deck;
        QString name;
        bool enabled;
    };
    // Only the trimmed name and the question count decide acceptance; lint findings, blocking ones
    // included, do not.
    const Case cases[] = {
        {"a named deck with questions", capitalsDeck(), "Capitals", true},
        {"no questions, whatever the name", empty, "Capitals", false},
        {"a name of blanks only", capitalsDeck(), " \t\n ", false},
        {"an empty name", capitalsDeck(), "", false},
        {"blocking findings never stop it", blocking, "Capitals", true},
    };
    for (const Case& c : cases) {
        ImportReviewModel review;
        review.present(draftOf(c.deck));
        review.setDeckName(c.name);
        EXPECT_EQ(review.canAccept(), c.enabled) << c.what;
        int accepted = 0;
        review.setAcceptAction([&](const Deck&) { ++accepted; });
        review.accept();
        EXPECT_EQ(accepted, c.enabled ? 1 : 0) << c.what;
        // An accepted deck closes the sheet; a refused accept leaves it shown.
        EXPECT_EQ(review.isPresented(), !c.enabled) << c.what;
    }
}

TEST(ImportReviewModelTest, LintNoticeFollowsTheNameAsTyped)
{
    Deck empty = capitalsDeck();
    empty.questions.clear();
    ImportReviewModel review;
    review.present(draftOf(empty));
    // An empty deck gives one must-fix finding, so the notice shows with the blocking title.
    EXPECT_TRUE(review.showsLintNotice());
    EXPECT_TRUE(review.lintBlocking());
    EXPECT_EQ(review.lintTitle(), QStringLiteral("This needs fixing before it can be played."));
    EXPECT_EQ(review.lintCounts(), QStringLiteral("1 must fix"));
    EXPECT_EQ(review.questionsHeading(), QStringLiteral("Questions (0)"));

    review.present(draftOf(capitalsDeck()));
    EXPECT_FALSE(review.showsLintNotice());
    QSignalSpy lint(&review, &ImportReviewModel::lintChanged);
    review.setDeckName(QStringLiteral("   "));
    // Each name change reruns the lint and emits lintChanged once.
    EXPECT_EQ(lint.count(), 1);
    EXPECT_TRUE(review.lintBlocking()) << "a missing name is a must-fix finding";
    EXPECT_EQ(review.lintCounts(), QStringLiteral("1 must fix"));
    review.setDeckName(QStringLiteral("C"));
    EXPECT_EQ(lint.count(), 2);
    EXPECT_FALSE(review.showsLintNotice()) << "typing a name removes the finding at once";
    review.setSubject(QStringLiteral("   "));
    EXPECT_EQ(lint.count(), 2) << "the lint does not read the subject";

    Deck warnings = capitalsDeck();
    // Zero points gives a warning, not a blocker, so the notice uses the later-tidying title.
    warnings.questions[0].points = 0;
    review.present(draftOf(warnings));
    EXPECT_TRUE(review.showsLintNotice());
    EXPECT_FALSE(review.lintBlocking());
    EXPECT_EQ(review.lintTitle(), QStringLiteral("You can add this now and tidy it later."));
    EXPECT_EQ(review.lintCounts(), QStringLiteral("1 to check"));
}

TEST(ImportReviewModelTest, CountsLeaveOutZeroesInSeverityOrder)
{
    // Issues with no question id; only their kind sets the severity counted.
    const auto issue = [](DeckIssue::Kind kind) { return DeckIssue::make(kind, std::nullopt, "m", "h"); };
    const DeckIssue blocker = issue(DeckIssue::Kind::deckEmpty);
    const DeckIssue warning = issue(DeckIssue::Kind::duplicateChoices);
    const DeckIssue suggestion = issue(DeckIssue::Kind::answerPositionBias);
    const struct
    {
        QList<DeckIssue> issues;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{blocker, blocker, warning, suggestion, suggestion, suggestion}, "2 must fix · 1 to check · 3 suggested"},
        {{suggestion, blocker}, "1 must fix · 1 suggested"},
        {{warning, warning}, "2 to check"},
        {{suggestion}, "1 suggested"},
    };
    for (const auto& c : cases) {
        // Counts go must fix, to check, then suggested, joined by " · ", with zero counts left out
        // and input order ignored: suggestion then blocker still gives "1 must fix · 1 suggested".
        EXPECT_EQ(ImportReviewModel::countsText(DeckHealthReport{c.issues}), QString::fromUtf8(c.text));
    }
}

} // namespace
} // namespace tallyhoop
