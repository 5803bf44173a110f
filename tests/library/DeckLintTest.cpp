/*
 * Table-driven checks of the deck lint: each case edits a known-clean deck and lists exactly the
 * issues DeckHealthReport::forDeck must return, with kind, severity, subject question, message and
 * hint. The parameterized test also requires that forDeckRenamed, applied to that report, equals a
 * fresh lint of the renamed deck. Builder helpers replace the whole question list so that only the
 * deck-wide position-bias or longest-answer check can fire, and a shared temporary folder holds
 * image files of chosen sizes. Separate tests cover relative image lookup, severity ordering and
 * filtering of a report, list joining, issue ids and hashing, and raw-value conversion.
 */
#include "LintTestSupport.h"

#include "TestSupport.h"
#include "library/DeckHealthReport.h"
#include "library/StorageRoot.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace tallyhoop {
namespace {

using Kind = DeckIssue::Kind;
using test::cleanDeck;
using test::makeQuestion;

// Sentinel for Expected::subject; the test body turns it into std::nullopt, which is how a
// DeckIssue marks an issue about the deck rather than a question.
constexpr int kWholeDeck = -1;

// Reports are compared with operator==, so each hint must match the production text character for
// character, punctuation included.
const QString kNameHint = QStringLiteral("Name it something you'll recognize in the deck picker.");
const QString kEmptyHint = QStringLiteral("Add at least one question before starting a game.");
const QString kTextHint = QStringLiteral("Students would see a blank screen.");
const QString kCountHint = QStringLiteral("Every question needs exactly four choices, A through D.");
const QString kBlankChoiceHint = QStringLiteral("Students would see a blank button they can still tap.");
const QString kSameChoiceHint =
    QStringLiteral("Only one of them can be marked correct, so the other is an answer students can't get credit for.");
const QString kCorrectHint = QStringLiteral("Tap a letter to mark the correct choice.");
const QString kPointsHint = QStringLiteral("Answering it correctly wouldn't score anything.");
const QString kRepeatHint = QStringLiteral("Students would be asked the same thing twice.");
const QString kMissingHint = QStringLiteral("It may have been moved or deleted. Re-attach it, or remove it.");
const QString kOversizedHint =
    QStringLiteral("Every student device downloads it. Removing and re-attaching it will shrink it automatically.");
const QString kBiasHint = QStringLiteral(
    "Students notice. Shuffle Answer Positions evens this out without changing which answer is correct.");
const QString kTellHint = QStringLiteral(
    "Students can guess from length alone. Padding the other choices out a little removes the giveaway.");

// One expected issue: `subject` is the index of the question it names, or kWholeDeck.
struct Expected
{
    Kind kind;
    IssueSeverity severity;
    int subject;
    // Compared verbatim, so the curly quotes around the found letter and the singular or plural
    // wording are part of what each case checks.
    QString message;
    QString hint;
};

// A folder for image files, shared by the cases of this file.
const QTemporaryDir& imageDir()
{
    // A function-local static is created on first call and removed at program exit, so every case
    // writes into one folder and must use its own file name (exact.png, over.png, big.jpg,
    // gone.png).
    static const QTemporaryDir dir;
    return dir;
}

// Writes a file of exactly `bytes` bytes and returns its absolute path. The size cases pin the
// limit: 4'194'304 (4 × 1024 × 1024) passes, 4'194'305 is reported as "4.0 MB", and 6'000'000 as
// "5.7 MB". Both match dividing by 1'048'576 and rounding to one decimal.
QString imageFile(const QString& name, qint64 bytes)
{
    const QString path = imageDir().filePath(name);
    test::makeFileOfSize(path, bytes);
    return path;
}

// A deck of `letters.size()` questions with the given correct letters and four choices of equal length, so only the
// position-bias check can fire.
Deck deckWithCorrectLetters(const QString& letters)
{
    // Starts from the clean deck so the name and other deck fields stay valid, then drops its
    // questions so only the generated ones are linted.
    Deck deck = cleanDeck();
    deck.questions.clear();
    // One question per letter, with distinct texts and four distinct three-letter choices, so
    // neither duplicates nor a longest choice arise. For "BBABCBDBBB", B is correct seven times in
    // ten and the case expects a suggestion; "BBABCBDBAC" has B five times and expects nothing.
    for (qsizetype i = 0; i < letters.size(); ++i) {
        deck.questions.append(
            makeQuestion(QStringLiteral("Question %1").arg(i + 1),
                         {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("six"), QStringLiteral("ten")},
                         letters.mid(i, 1)));
    }
    return deck;
}

// A deck of ten candidates for the longest-answer check, `longest` of which have the longest correct choice (one of
// them tied with another choice), plus one question with equal-length choices that is no candidate. The correct
// letters are spread so no position bias shows.
Deck deckWithLongestCorrect(int longest)
{
    Deck deck = cleanDeck();
    deck.questions.clear();
    // A and B appear three times each and C and D twice; the extra equal-lengths question adds a
    // third C, so no correct letter dominates.
    const QString letters = QStringLiteral("ABCDABCDAB");
    for (int i = 0; i < 10; ++i) {
        QStringList choices{QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("ef"), QStringLiteral("gh")};
        // Converts the correct letter to a choice index 0 to 3, the same position that
        // letters.mid(i, 1) tells makeQuestion is correct.
        const int correct = letters[i].unicode() - 'A';
        if (i < longest) {
            // "longest" has seven characters against two for the rest, so the correct choice is
            // strictly the longest one.
            choices[correct] = QStringLiteral("longest");
            if (i == 0) {
                choices[(correct + 1) % 4] = QStringLiteral("tied-up"); // a tie for the longest still counts
            }
        } else {
            // The long text goes to the next position instead, so the question still has a single
            // longest choice and stays a candidate, but that choice is wrong. For example, correct
            // index 3 puts it at index 0.
            choices[(correct + 1) % 4] = QStringLiteral("longest");
        }
        deck.questions.append(makeQuestion(QStringLiteral("Question %1").arg(i + 1), choices, letters.mid(i, 1)));
    }
    // Four two-character choices have no single longest one, so this eleventh question is not
    // counted and the expected message reads "of 10", not "of 11".
    deck.questions.append(makeQuestion(
        QStringLiteral("Equal lengths"),
        {QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("ef"), QStringLiteral("gh")}, QStringLiteral("C")));
    return deck;
}

// One parameter of the suite: `name` becomes the gtest name suffix, `change` edits a clean deck in
// place, and `expected` lists the issues in the exact order the report must hold them.
struct DeckCase
{
    const char* name;
    std::function<void(Deck&)> change;
    std::vector<Expected> expected;
};

std::vector<DeckCase> deckCases()
{
    // Indices up to 4 are used, so the clean deck must have at least five questions. Cases that
    // assign a whole new deck are checked against that deck's question ids, because the test body
    // resolves subjects after the change is applied.
    return {
        {"CleanDeck", [](Deck&) {}, {}},
        {"NameOfBlanksAndLineBreaks",
         [](Deck& d) { d.name = QStringLiteral(" \n\t "); },
         {{Kind::deckNameEmpty, IssueSeverity::blocking, kWholeDeck, "This deck has no name.", kNameHint}}},
        {"NameOfOneVisibleCharacter", [](Deck& d) { d.name = QStringLiteral(" x "); }, {}},
        {"NoNameNoQuestionsStopsThere",
         [](Deck& d) {
             // Together with the cleared questions, only the two deck-level blockers are expected:
             // with no questions, nothing per question or deck-wide is reported.
             d.name.clear();
             d.questions.clear();
         },
         {{Kind::deckNameEmpty, IssueSeverity::blocking, kWholeDeck, "This deck has no name.", kNameHint},
          {Kind::deckEmpty, IssueSeverity::blocking, kWholeDeck, "This deck has no questions yet.", kEmptyHint}}},
        {"BlankQuestionText",
         [](Deck& d) { d.questions[0].text = QStringLiteral("  \n"); },
         {{Kind::questionTextEmpty, IssueSeverity::blocking, 0, "Question text is empty.", kTextHint}}},
        {"ThreeChoicesSkipChoiceChecksButNotTheRest",
         [](Deck& d) {
             // A count other than four reports choiceCountWrong and skips the per-choice checks:
             // the empty third choice and the case-only duplicate "Oxygen"/"oxygen" give no issue.
             // The correct-letter, points and image checks still run.
             d.questions[1].choices = {QStringLiteral("Oxygen"), QStringLiteral("oxygen"), QString()};
             // "E" is outside A to D, so correctAnswerInvalid shows it in the message.
             d.questions[1].correct = QStringLiteral("E");
             d.questions[1].points = 0;
             // An absolute path that does not exist, giving missingImageFile as the last issue of
             // this question.
             d.questions[1].imagePath = QStringLiteral("/nonexistent/tallyhoop-lint/picture.png");
         },
         {{Kind::choiceCountWrong, IssueSeverity::blocking, 1, "This question has 3 answer choices instead of 4.",
           kCountHint},
          {Kind::correctAnswerInvalid, IssueSeverity::blocking, 1, "No correct answer is marked (found “E”).",
           kCorrectHint},
          {Kind::pointsNotPositive, IssueSeverity::warning, 1, "This question is worth 0 points.", kPointsHint},
          {Kind::missingImageFile, IssueSeverity::warning, 1, "The attached image is missing.", kMissingHint}}},
        {"OneChoiceIsSingular",
         [](Deck& d) { d.questions[1].choices = {QStringLiteral("Oxygen")}; },
         {{Kind::choiceCountWrong, IssueSeverity::blocking, 1, "This question has 1 answer choice instead of 4.",
           kCountHint}}},
        {"FiveChoices",
         [](Deck& d) { d.questions[1].choices.append(QStringLiteral("Argon")); },
         {{Kind::choiceCountWrong, IssueSeverity::blocking, 1, "This question has 5 answer choices instead of 4.",
           kCountHint}}},
        {"OneBlankChoice",
         [](Deck& d) { d.questions[2].choices[1] = QStringLiteral(" \n"); },
         {{Kind::choiceEmpty, IssueSeverity::blocking, 2, "Choice B is empty.", kBlankChoiceHint}}},
        {"TwoBlankChoices",
         [](Deck& d) {
             // Two empty choices give one choiceEmpty issue that names both letters, joined as "A
             // and C".
             d.questions[2].choices[0].clear();
             d.questions[2].choices[2].clear();
         },
         {{Kind::choiceEmpty, IssueSeverity::blocking, 2, "Choice A and C are empty.", kBlankChoiceHint}}},
        {"ThreeBlankChoices",
         [](Deck& d) {
             // A single space counts as empty too, so A, B and D are named, with commas and a
             // final "and".
             d.questions[2].choices = {QString(), QString(), QStringLiteral("Eight"), QStringLiteral(" ")};
         },
         {{Kind::choiceEmpty, IssueSeverity::blocking, 2, "Choice A, B and D are empty.", kBlankChoiceHint}}},
        {"FourBlankChoicesAreNotDuplicates",
         [](Deck& d) {
             // All four blank gives the special "All four" wording, and no duplicateChoices,
             // because blank choices never count as the same answer.
             d.questions[2].choices = {QString(), QStringLiteral(" "), QString(), QStringLiteral("\n")};
         },
         {{Kind::choiceEmpty, IssueSeverity::blocking, 2, "All four answer choices are empty.", kBlankChoiceHint}}},
        {"SameChoicesUpToCaseAndBlanksBesideABlankOne",
         [](Deck& d) {
             // The three "zero" forms differ only by case and surrounding blanks, so they are one
             // duplicate group; the blank C is reported as empty and left out of that group.
             d.questions[3].choices = {QStringLiteral("Zero"), QStringLiteral(" zero "), QString(),
                                       QStringLiteral("ZERO\n")};
         },
         {{Kind::choiceEmpty, IssueSeverity::blocking, 3, "Choice C is empty.", kBlankChoiceHint},
          {Kind::duplicateChoices, IssueSeverity::warning, 3, "Choices A, B and D are identical.", kSameChoiceHint}}},
        {"TwoPairsOfSameChoices",
         [](Deck& d) {
             // Two groups are joined with "; " in the message, and the second pair matches only
             // after Unicode normalization plus case folding.
             d.questions[3].choices = {QStringLiteral("Ice"), QStringLiteral("ice"), QStringLiteral("Café"),
                                       QStringLiteral("CAFE\u0301")}; // é precomposed and decomposed
         },
         {{Kind::duplicateChoices, IssueSeverity::warning, 3, "Choices A and B; C and D are identical.",
           kSameChoiceHint}}},
        {"LowerCaseCorrectLetter",
         [](Deck& d) { d.questions[0].correct = QStringLiteral("a"); },
         {{Kind::correctAnswerInvalid, IssueSeverity::blocking, 0, "No correct answer is marked (found “a”).",
           kCorrectHint}}},
        {"CorrectLetterWithBlankBefore",
         [](Deck& d) { d.questions[0].correct = QStringLiteral(" A"); },
         {{Kind::correctAnswerInvalid, IssueSeverity::blocking, 0, "No correct answer is marked (found “ A”).",
           kCorrectHint}}},
        {"EmptyCorrectLetter",
         [](Deck& d) { d.questions[0].correct.clear(); },
         {{Kind::correctAnswerInvalid, IssueSeverity::blocking, 0, "No correct answer is marked (found “”).",
           kCorrectHint}}},
        {"NegativePoints",
         [](Deck& d) { d.questions[4].points = -5; },
         {{Kind::pointsNotPositive, IssueSeverity::warning, 4, "This question is worth -5 points.", kPointsHint}}},
        {"OnePointIsEnough", [](Deck& d) { d.questions[4].points = 1; }, {}},
        {"RepeatedQuestionTextsUpToCaseAndTrailingBlanks",
         [](Deck& d) {
             // The copies differ from question 0 by case and trailing blanks only; the first
             // occurrence is never flagged, each later one is.
             d.questions[2].text = d.questions[0].text.toUpper() + QStringLiteral("  ");
             d.questions[4].text = d.questions[0].text + QStringLiteral("\n");
         },
         {{Kind::duplicateQuestionText, IssueSeverity::warning, 2, "This question already appears earlier in the deck.",
           kRepeatHint},
          {Kind::duplicateQuestionText, IssueSeverity::warning, 4, "This question already appears earlier in the deck.",
           kRepeatHint}}},
        {"BlankTextsAreNotRepeats",
         [](Deck& d) {
             // Empty and blank texts are each reported as empty, but not as repeats of each other.
             d.questions[1].text.clear();
             d.questions[3].text = QStringLiteral(" ");
         },
         {{Kind::questionTextEmpty, IssueSeverity::blocking, 1, "Question text is empty.", kTextHint},
          {Kind::questionTextEmpty, IssueSeverity::blocking, 3, "Question text is empty.", kTextHint}}},
        {"MissingImage",
         [](Deck& d) { d.questions[0].imagePath = imageDir().filePath(QStringLiteral("gone.png")); },
         {{Kind::missingImageFile, IssueSeverity::warning, 0, "The attached image is missing.", kMissingHint}}},
        {"ImageOfExactly4MiBPasses",
         [](Deck& d) { d.questions[0].imagePath = imageFile(QStringLiteral("exact.png"), 4'194'304); },
         {}},
        {"ImageOneByteOver4MiB",
         [](Deck& d) { d.questions[0].imagePath = imageFile(QStringLiteral("over.png"), 4'194'305); },
         {{Kind::oversizedImage, IssueSeverity::warning, 0, "The attached image is 4.0 MB.", kOversizedHint}}},
        {"ImageSizeRoundedToOneDecimal",
         [](Deck& d) { d.questions[0].imagePath = imageFile(QStringLiteral("big.jpg"), 6'000'000); },
         {{Kind::oversizedImage, IssueSeverity::warning, 0, "The attached image is 5.7 MB.", kOversizedHint}}},
        {"SevenOfTenCorrectOnB",
         [](Deck& d) { d = deckWithCorrectLetters(QStringLiteral("BBABCBDBBB")); },
         {{Kind::answerPositionBias, IssueSeverity::suggestion, kWholeDeck, "7 of 10 correct answers are B.",
           kBiasHint}}},
        {"SixOfTenIsNoBias", [](Deck& d) { d = deckWithCorrectLetters(QStringLiteral("BBABCBDBAC")); }, {}},
        {"BiasCountsOnlyValidLetters",
         [](Deck& d) { d = deckWithCorrectLetters(QStringLiteral("DDDDxy")); }, // 4 of 4 valid letters: under 5
         {{Kind::correctAnswerInvalid, IssueSeverity::blocking, 4, "No correct answer is marked (found “x”).",
           kCorrectHint},
          {Kind::correctAnswerInvalid, IssueSeverity::blocking, 5, "No correct answer is marked (found “y”).",
           kCorrectHint}}},
        {"FourQuestionsNeverShowAPattern", [](Deck& d) { d = deckWithCorrectLetters(QStringLiteral("CCCC")); }, {}},
        {"LongestCorrectInSevenOfTen",
         [](Deck& d) { d = deckWithLongestCorrect(7); },
         {{Kind::longestAnswerTell, IssueSeverity::suggestion, kWholeDeck,
           "In 7 of 10 questions, the correct answer is the longest choice.", kTellHint}}},
        {"LongestCorrectInSixOfTenIsNoTell", [](Deck& d) { d = deckWithLongestCorrect(6); }, {}},
    };
}

// Empty fixture; it exists only so TEST_P can read a DeckCase through GetParam().
class DeckLintCases : public ::testing::TestWithParam<DeckCase>
{
};

TEST_P(DeckLintCases, ReportsExactlyTheExpectedIssues)
{
    // The temporary folder can fail to be created; without it, the image cases would check the
    // wrong files.
    ASSERT_TRUE(imageDir().isValid());
    Deck deck = cleanDeck();
    GetParam().change(deck);

    QList<DeckIssue> expected;
    for (const Expected& e : GetParam().expected) {
        // Maps the case's question index to that question's id after the change, so the same
        // Expected works for decks the change replaced.
        const std::optional<QUuid> subject =
            e.subject == kWholeDeck ? std::nullopt : std::optional<QUuid>(deck.questions[e.subject].id);
        expected.append(DeckIssue{e.kind, e.severity, subject, e.message, e.hint});
    }
    EXPECT_EQ(DeckHealthReport::forDeck(deck), DeckHealthReport{expected});

    // The report of the deck under another name, made from this one, is what the lint finds afresh.
    for (const QString& name : {QString(), QStringLiteral(" \n"), QStringLiteral("Renamed")}) {
        // Forms the comparison target by renaming a copy and linting it afresh. The three names
        // cover adding, keeping a blank-name blocker, and clearing it.
        Deck renamed = deck;
        renamed.name = name;
        // forDeckRenamed must give the same issues, in the same order, as a full lint, for every
        // case's deck.
        EXPECT_EQ(DeckHealthReport::forDeckRenamed(DeckHealthReport::forDeck(deck), name),
                  DeckHealthReport::forDeck(renamed))
            << qPrintable(name);
    }
}

// The lambda names each instance after DeckCase::name, so those names must be unique and contain
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Deck, DeckLintCases, ::testing::ValuesIn(deckCases()),
                         [](const ::testing::TestParamInfo<DeckCase>& info) { return info.param.name; });

TEST(DeckLint, RelativeImagePathIsLookedUpInsideTheLibraryFolder)
{
    // Guards that the storage root lies under the test home, so the images folder created next is
    // not a real library.
    ASSERT_TRUE(storageRoot().startsWith(test::lintHomePath())) << storageRoot().toStdString();
    ASSERT_TRUE(QDir().mkpath(imagesFolder()));
    // A 100-byte file, far below the size limit, so only its presence or absence can matter.
    test::makeFileOfSize(imagesFolder() + QStringLiteral("/present.png"), 100);

    Deck deck = cleanDeck();
    // A relative path is resolved against the storage root, so this one finds the file just made
    // and the next one does not.
    deck.questions[0].imagePath = QStringLiteral("images/present.png");
    deck.questions[1].imagePath = QStringLiteral("images/absent.png");

    const DeckHealthReport report = DeckHealthReport::forDeck(deck);
    // Only the absent picture gives an issue; the present one passes.
    ASSERT_EQ(report.issues.size(), 1);
    EXPECT_EQ(report.issues[0].kind, Kind::missingImageFile);
    EXPECT_EQ(report.issues[0].questionID, deck.questions[1].id);
}

TEST(DeckLint, OrdersBlockingThenWarningsThenSuggestionsEachInTheOrderFound)
{
    // Eight A's among ten valid letters; after question 5 becomes "Z", A still leads with seven of
    // nine, enough for the bias suggestion.
    Deck deck = deckWithCorrectLetters(QStringLiteral("AAAAAAAABC")); // a position-bias suggestion about the deck
    deck.questions[0].points = 0;                                     // warning on the first question
    // Copying choice A over choice C makes a duplicate pair, a warning.
    deck.questions[3].choices[2] = deck.questions[3].choices[0];      // warning on the fourth
    deck.questions[9].text.clear();                                   // blocking on the last
    deck.questions[5].correct = QStringLiteral("Z");                  // blocking on the sixth
    // Set last, yet expected first: deck-level blockers come before question blockers within the
    // same severity.
    deck.name = QStringLiteral(" ");                                  // blocking about the deck, found first

    const DeckHealthReport report = DeckHealthReport::forDeck(deck);
    std::vector<std::pair<Kind, std::optional<QUuid>>> order;
    for (const DeckIssue& issue : report.issues) {
        order.emplace_back(issue.kind, issue.questionID);
    }
    // Sorted by severity first, then in the order found: deck checks, then questions by index,
    // then deck-wide patterns.
    const std::vector<std::pair<Kind, std::optional<QUuid>>> expected{
        {Kind::deckNameEmpty, std::nullopt},
        {Kind::correctAnswerInvalid, deck.questions[5].id},
        {Kind::questionTextEmpty, deck.questions[9].id},
        {Kind::pointsNotPositive, deck.questions[0].id},
        {Kind::duplicateChoices, deck.questions[3].id},
        {Kind::answerPositionBias, std::nullopt},
    };
    EXPECT_EQ(order, expected);

    // blockers(), warnings() and suggestions() return contiguous slices of the sorted issue list:
    // three, two and one here.
    EXPECT_EQ(report.blockers(), report.issues.mid(0, 3));
    EXPECT_EQ(report.warnings(), report.issues.mid(3, 2));
    EXPECT_EQ(report.suggestions(), report.issues.mid(5, 1));
    // std::nullopt selects the issues that name no question, across all severities.
    EXPECT_EQ(report.issuesForQuestion(std::nullopt),
              (QList<DeckIssue>{report.issues[0], report.issues[5]})); // the deck-level issues, by severity
    EXPECT_EQ(report.issuesForQuestion(deck.questions[9].id), (QList<DeckIssue>{report.issues[2]}));
    EXPECT_TRUE(report.issuesForQuestion(QUuid::createUuid()).isEmpty());
}

TEST(DeckLint, IssuesForQuestionSortsItsSelectionBySeverity)
{
    const QUuid item = QUuid::createUuid();
    // make derives the severity from the kind; the expected order below shows pointsNotPositive is
    // a warning, similarChoices a suggestion and choiceEmpty a blocker.
    const DeckIssue warning = DeckIssue::make(Kind::pointsNotPositive, item, QStringLiteral("w"), QStringLiteral("h"));
    const DeckIssue suggestion = DeckIssue::make(Kind::similarChoices, item, QStringLiteral("s"), QStringLiteral("h"));
    const DeckIssue blocking = DeckIssue::make(Kind::choiceEmpty, item, QStringLiteral("b"), QStringLiteral("h"));
    const DeckIssue other = DeckIssue::make(Kind::choiceEmpty, QUuid::createUuid(), QStringLiteral("o"), {});
    // An editor appends similarity findings after a sorted report; the filter still gives severity order.
    const DeckHealthReport report{{suggestion, other, warning, blocking}};
    // Filters to `item`, then orders by severity, blocker first, whatever order the list held.
    EXPECT_EQ(report.issuesForQuestion(item), (QList<DeckIssue>{blocking, warning, suggestion}));
    // `other` stays ahead of `blocking`, which has the same severity, because it came first: ties
    // keep their input order.
    EXPECT_EQ(DeckHealthReport::orderedBySeverity(report.issues),
              (QList<DeckIssue>{other, blocking, warning, suggestion}));
}

TEST(DeckLint, NaturalList)
{
    using L = QStringList;
    // Joins with ", " and uses " and " before the last item; one item is returned as is and an
    // empty list gives an empty string.
    const std::vector<std::pair<QStringList, QString>> cases{
        {L{}, ""},
        {L{"A"}, "A"},
        {L{"A", "C"}, "A and C"},
        {L{"A", "B", "C"}, "A, B and C"},
        {L{"A", "B", "C", "D"}, "A, B, C and D"},
    };
    for (const auto& [texts, joined] : cases) {
        EXPECT_EQ(DeckHealthReport::naturalList(texts), joined) << texts.join(u'|').toStdString();
    }
}

TEST(DeckIssue, IdNamesKindAndItemInUpperCase)
{
    // A fixed id, so the expected text below can be written out in full.
    const QUuid item = QUuid::fromString(QStringLiteral("7f3a0c4e-1b2d-4e5f-8a9b-0c1d2e3f4a5b"));
    const DeckIssue first =
        DeckIssue::make(Kind::finalRoundIncomplete, item, QStringLiteral("one"), QStringLiteral("h"));
    const DeckIssue second =
        DeckIssue::make(Kind::finalRoundIncomplete, item, QStringLiteral("two"), QStringLiteral("h"));
    // The id is the raw kind name, "#", then the question id in upper case without braces.
    EXPECT_EQ(first.id(), QStringLiteral("finalRoundIncomplete#7F3A0C4E-1B2D-4E5F-8A9B-0C1D2E3F4A5B"));
    EXPECT_EQ(first.id(), second.id()); // same kind, same item: same id, yet different issues
    EXPECT_NE(first, second);
    // An issue about the deck uses "deck" in place of a question id.
    EXPECT_EQ(DeckIssue::make(Kind::answerPositionBias, std::nullopt, {}, {}).id(),
              QStringLiteral("answerPositionBias#deck"));

    // Dropping only the hint must make the issue unequal, so the hint takes part in equality.
    DeckIssue withoutHint = first;
    withoutHint.hint.reset();
    EXPECT_NE(withoutHint, first);
    // A copy must hash the same as its source.
    EXPECT_EQ(qHash(first), qHash(DeckIssue(first)));
}

TEST(DeckIssue, KindsAndSeveritiesFromRawValues)
{
    const auto& kinds = allDeckIssueKinds();
    // The test pins the number of kinds, so adding a kind means updating this count and the first
    // and last names below.
    ASSERT_EQ(kinds.size(), 21u);
    for (Kind kind : kinds) {
        // Every kind must survive conversion to its raw text and back.
        EXPECT_EQ(deckIssueKindFromRaw(toRaw(kind)), kind);
    }
    EXPECT_EQ(toRaw(kinds.front()), QStringLiteral("deckEmpty"));
    EXPECT_EQ(toRaw(kinds.back()), QStringLiteral("similarQuestions"));
    // Raw names are matched case-sensitively; a leading capital or an empty string gives no kind.
    EXPECT_EQ(deckIssueKindFromRaw(QStringLiteral("DeckEmpty")), std::nullopt);
    EXPECT_EQ(deckIssueKindFromRaw(QString()), std::nullopt);

    // Raw severities run 0 to 2 from suggestion to blocking, and values outside that range give
    // std::nullopt.
    EXPECT_EQ(issueSeverityFromRaw(0), IssueSeverity::suggestion);
    EXPECT_EQ(issueSeverityFromRaw(1), IssueSeverity::warning);
    EXPECT_EQ(issueSeverityFromRaw(2), IssueSeverity::blocking);
    EXPECT_EQ(issueSeverityFromRaw(3), std::nullopt);
    EXPECT_EQ(issueSeverityFromRaw(-1), std::nullopt);
    // The enum order runs suggestion < warning < blocking.
    EXPECT_LT(IssueSeverity::suggestion, IssueSeverity::warning);
    EXPECT_LT(IssueSeverity::warning, IssueSeverity::blocking);
}

} // namespace
} // namespace tallyhoop
