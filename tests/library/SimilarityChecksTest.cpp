/*
 * Checks the two similarity lints, similarChoiceIssues and similarQuestionIssues, by giving them a
 * FakeEmbedding with scripted distances per pair, then comparing the returned DeckIssue lists and
 * the pairs the embedding was asked about. A parameterized table covers choices: the 0.28 bound,
 * the twelve-character minimum counted in characters after trimming, pairs equal up to case and
 * blanks, and questions with three or five choices. The question tests cover the 0.16 bound, that
 * a question already flagged is not compared again as the later of a pair, the 120-candidate cap,
 * quote truncation, a null embedding and merging into a DeckHealthReport.
 */
#include "LintTestSupport.h"

#include "library/SentenceEmbedding.h"
#include "library/SimilarityChecks.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <utility>

namespace tallyhoop {
namespace {

using Kind = DeckIssue::Kind;
using test::makeQuestion;

// Every expected similarChoices issue must carry exactly this hint, because the tests compare
// whole DeckIssue values.
const QString kChoiceHint =
    QStringLiteral("If two choices mean the same thing, a student who knows the answer still can't pick between them.");
// Every expected similarQuestions issue must carry exactly this hint.
const QString kQuestionHint = QStringLiteral("Worth checking you didn't mean to write two different questions.");

// An embedding that answers chosen distances for chosen pairs (in either order) and `fallback` for every other pair,
// and remembers which pairs it was asked about.
class FakeEmbedding : public SentenceEmbedding
{
public:
    // The default of 1.0 puts unscripted pairs above both the 0.28 choice bound and the 0.16
    // question bound, so only scripted pairs can be flagged.
    explicit FakeEmbedding(double fallback = 1.0) : m_fallback(fallback) {}

    // Stores the distance under the ordered key, so set(a, b) also answers cosineDistance(b, a);
    // setting the same pair again overwrites it.
    void set(const QString& a, const QString& b, double distance) { m_distances[key(a, b)] = distance; }

    // Every call is appended to m_calls under the lock, repeats included, so calls().size() counts
    // comparisons. Lookup uses the same ordered key as set.
    double cosineDistance(const QString& a, const QString& b) const override
    {
        const std::lock_guard lock(m_mutex);
        m_calls.emplace_back(a, b);
        const auto found = m_distances.find(key(a, b));
        return found == m_distances.end() ? m_fallback : found->second;
    }

    // Returns a copy made under the lock, so callers can iterate without holding m_mutex.
    std::vector<std::pair<QString, QString>> calls() const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Order-insensitive: both the recorded pair and the asked pair are normalized through key
    // before comparing. It scans the whole log.
    bool wasAsked(const QString& a, const QString& b) const
    {
        for (const auto& [x, y] : calls()) {
            if (key(x, y) == key(a, b)) {
                return true;
            }
        }
        return false;
    }

private:
    // Orders the pair with QString's operator<. Equal strings take the second branch, which gives
    // the same pair.
    static std::pair<QString, QString> key(const QString& a, const QString& b)
    {
        return a < b ? std::pair{a, b} : std::pair{b, a};
    }

    // Distance returned for any pair not set explicitly.
    double m_fallback;
    std::map<std::pair<QString, QString>, double> m_distances;
    // Mutable so the const cosineDistance and calls can lock it.
    mutable std::mutex m_mutex;
    // Mutable because cosineDistance is const but must record each call.
    mutable std::vector<std::pair<QString, QString>> m_calls;
};

// Keeps whatever else test::cleanDeck sets and replaces only the question list.
Deck deckOf(const QList<Question>& questions)
{
    Deck deck = test::cleanDeck();
    deck.questions = questions;
    return deck;
}

// Long enough choices, 13 to 16 characters each.
const QString kA = QStringLiteral("Cellular energy");
const QString kB = QStringLiteral("Making ATP fuel");
const QString kC = QStringLiteral("Storing DNA code");
const QString kD = QStringLiteral("Building walls");

// One row of the choice table. name becomes the gtest parameter suffix, so it must be a unique
// identifier without spaces.
struct ChoiceCase
{
    const char* name;
    QStringList choices;
    std::vector<std::tuple<QString, QString, double>> distances; // all other pairs are far apart (1.0)
    std::optional<QString> message;                              // none: no issue
};

// Letters in the messages are positions in choices: A is index 0, D is index 3.
std::vector<ChoiceCase> choiceCases()
{
    const QString elevenAfterTrim = QStringLiteral("  Eleven char  "); // 11 characters once trimmed
    // Exactly twelve characters, the shortest length that the TwelveCharactersAreCompared row
    // expects to be compared.
    const QString twelve = QStringLiteral("Twelve chars");
    const QString elevenGraphemes = QStringLiteral("cafe\u0301 au lai"); // 12 code units, 11 characters
    // The rows pin down the bounds. 0.2799 is reported and 0.28 is not, so the test is strictly
    // less than 0.28. 0.0 is not reported either. PairsInWalkOrder scripts B–D, A–C and C–D, and
    // the message lists them as A and C, B and D, C and D, which is the order of walking A–B, A–C,
    // … C–D.
    return {
        {"OneClosePair", {kA, kB, kC, kD}, {{kA, kB, 0.1}}, "Choices A and B are worded very similarly."},
        {"JustUnderTheThreshold", {kA, kB, kC, kD}, {{kB, kD, 0.2799}}, "Choices B and D are worded very similarly."},
        {"ExactlyTheThreshold", {kA, kB, kC, kD}, {{kA, kB, 0.28}}, std::nullopt},
        {"ExactlyZero", {kA, kB, kC, kD}, {{kA, kB, 0.0}}, std::nullopt},
        {"PairsInWalkOrder",
         {kA, kB, kC, kD},
         {{kB, kD, 0.05}, {kA, kC, 0.2}, {kC, kD, 0.1}},
         "Several choices are worded very similarly (A and C, B and D, C and D)."},
        {"TwelveCharactersAreCompared",
         {twelve, QStringLiteral("Twelve words"), kC, kD},
         {{twelve, QStringLiteral("Twelve words"), 0.1}},
         "Choices A and B are worded very similarly."},
        {"ElevenCharactersAfterTrimmingAreNot",
         {elevenAfterTrim, twelve, kC, kD},
         {{QStringLiteral("Eleven char"), twelve, 0.1}},
         std::nullopt},
        {"LengthCountsCharactersNotCodeUnits",
         {elevenGraphemes, twelve, kC, kD},
         {{elevenGraphemes, twelve, 0.1}},
         std::nullopt},
        {"SameUpToCaseAndBlanksIsLeftToTheDeckLint",
         {QStringLiteral("The Mitochondria"), QStringLiteral(" the mitochondria\n"), kC, kD},
         {{QStringLiteral("The Mitochondria"), QStringLiteral("the mitochondria"), 0.1}},
         std::nullopt},
        {"ThreeChoices", {kA, kB, kC}, {{kA, kB, 0.1}}, std::nullopt},
        {"FiveChoices", {kA, kB, kC, kD, QStringLiteral("Something else")}, {{kA, kB, 0.1}}, std::nullopt},
    };
}

// Empty fixture; it only binds ChoiceCase to TEST_P.
class SimilarChoiceCases : public ::testing::TestWithParam<ChoiceCase>
{
};

// One question with answer A. It expects either nothing or a single suggestion attached to that
// question's id.
TEST_P(SimilarChoiceCases, ReportsTheClosePairs)
{
    FakeEmbedding embedding;
    for (const auto& [a, b, distance] : GetParam().distances) {
        embedding.set(a, b, distance);
    }
    const Deck deck = deckOf({makeQuestion(QStringLiteral("What do mitochondria do?"), GetParam().choices, "A")});

    QList<DeckIssue> expected;
    if (GetParam().message) {
        expected.append(DeckIssue{Kind::similarChoices, IssueSeverity::suggestion, deck.questions[0].id,
                                  *GetParam().message, kChoiceHint});
    }
    // Comparing the whole list checks kind, severity, question id, message and hint together.
    EXPECT_EQ(similarChoiceIssues(deck, &embedding), expected);
}

// The name generator yields test names ending in the row name, for example …/OneClosePair.
INSTANTIATE_TEST_SUITE_P(Similarity, SimilarChoiceCases, ::testing::ValuesIn(choiceCases()),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// All pairs are 0.1. In the first question, choice A is padded with blanks and choice C has only 9
// characters, so only A, B and D are compared: 3 pairs, all reported. The second question has four
// long choices, giving 6 pairs.
TEST(SimilarChoices, ComparesTrimmedTextsOfLongEnoughChoicesOnlyOnePerQuestionInDeckOrder)
{
    FakeEmbedding embedding(0.1); // everything close
    const QString shortChoice = QStringLiteral("Too short");
    const Deck deck = deckOf({
        makeQuestion(QStringLiteral("First question"),
                     {QStringLiteral("  ") + kA + QStringLiteral("\n"), kB, shortChoice, kD}, "A"),
        makeQuestion(QStringLiteral("Second question"), {kA, kB, kC, kD}, "B"),
    });
    const QList<DeckIssue> issues = similarChoiceIssues(deck, &embedding);
    ASSERT_EQ(issues.size(), 2);
    EXPECT_EQ(issues[0].questionID, deck.questions[0].id);
    EXPECT_EQ(issues[0].message,
              QStringLiteral("Several choices are worded very similarly (A and B, A and D, B and D)."));
    EXPECT_EQ(issues[1].questionID, deck.questions[1].id);
    // Every argument passed to the embedding must be trimmed and never the short choice.
    for (const auto& [a, b] : embedding.calls()) {
        EXPECT_NE(a, shortChoice);
        EXPECT_NE(b, shortChoice);
        EXPECT_EQ(a, a.trimmed());
        EXPECT_EQ(b, b.trimmed());
    }
    // 3 pairs from the first question (three of its choices) plus 6 from the second (four
    // choices).
    EXPECT_EQ(embedding.calls().size(), 3u + 6u);
}

// Each text differs by its number and is well over twelve characters. The single-letter choices
// are too short for the choice check, so these questions add no choice comparisons.
Question longQuestion(int number)
{
    return makeQuestion(QStringLiteral("Long enough question number %1?").arg(number),
                        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, "A");
}

// Expected similarQuestions message. The typographic quotes must match exactly.
QString quoteMessage(const QString& quote)
{
    return QStringLiteral("This asks nearly the same thing as “%1”.").arg(quote);
}

// Every pair is 0.05. Pair 1–2 flags question 2 and pair 1–3 flags question 3, and both quote
// question 1.
TEST(SimilarQuestions, AllCloseToEachOtherReportsEachLaterOneAgainstTheFirst)
{
    FakeEmbedding embedding(0.05);
    const Deck deck = deckOf({longQuestion(1), longQuestion(2), longQuestion(3)});
    const QList<DeckIssue> issues = similarQuestionIssues(deck, &embedding);

    const QString first = deck.questions[0].text;
    EXPECT_EQ(issues, (QList<DeckIssue>{
                          {Kind::similarQuestions, IssueSeverity::suggestion, deck.questions[1].id, quoteMessage(first),
                           kQuestionHint},
                          {Kind::similarQuestions, IssueSeverity::suggestion, deck.questions[2].id, quoteMessage(first),
                           kQuestionHint},
                      }));
    // Question 3 was flagged by the pair 1–3, so the pair 2–3 is never compared.
    EXPECT_FALSE(embedding.wasAsked(deck.questions[1].text, deck.questions[2].text));
    // Only the pairs 1–2 and 1–3 are compared.
    EXPECT_EQ(embedding.calls().size(), 2u);
}

// Pairs 1–2 and 2–3 are close and 1–3 takes the 1.0 fallback. Question 2 is flagged against 1 and
// is still compared as the earlier question against 3, so question 3 quotes question 2.
TEST(SimilarQuestions, AFlaggedQuestionStillServesAsTheEarlierOfAPair)
{
    FakeEmbedding embedding;
    const Deck deck = deckOf({longQuestion(1), longQuestion(2), longQuestion(3)});
    embedding.set(deck.questions[0].text, deck.questions[1].text, 0.1);
    embedding.set(deck.questions[1].text, deck.questions[2].text, 0.1);

    const QList<DeckIssue> issues = similarQuestionIssues(deck, &embedding);
    ASSERT_EQ(issues.size(), 2);
    EXPECT_EQ(issues[0].questionID, deck.questions[1].id);
    EXPECT_EQ(issues[0].message, quoteMessage(deck.questions[0].text));
    EXPECT_EQ(issues[1].questionID, deck.questions[2].id);
    EXPECT_EQ(issues[1].message, quoteMessage(deck.questions[1].text));
}

// The four rows show that a pair is flagged only when 0 < distance < 0.16: 0.0 and 0.16 are not
// flagged, while 0.1599 and 1e-9 are.
TEST(SimilarQuestions, DistanceBoundsAreStrict)
{
    const std::vector<std::pair<double, bool>> cases{{0.0, false}, {0.16, false}, {0.1599, true}, {1e-9, true}};
    for (const auto& [distance, flagged] : cases) {
        FakeEmbedding embedding(distance);
        const Deck deck = deckOf({longQuestion(1), longQuestion(2)});
        // Each fresh embedding returns the row's distance for the single pair.
        EXPECT_EQ(similarQuestionIssues(deck, &embedding).size(), flagged ? 1 : 0) << "distance " << distance;
    }
}

// Questions 1 and 4 are too short. Questions 2 and 3 are equal up to case and blanks. So no pair
// qualifies and the embedding is never called.
TEST(SimilarQuestions, CandidatesNeedTwelveCharactersAndDifferFromEachOtherBeyondCase)
{
    FakeEmbedding embedding(0.1);
    const auto question = [](const QString& text) { return makeQuestion(text, {"a", "b", "c", "d"}, "A"); };
    const Deck deck = deckOf({
        question(QStringLiteral("  Eleven char \n")),          // 11 characters once trimmed: no candidate
        question(QStringLiteral("What is photosynthesis?")),   //
        question(QStringLiteral(" WHAT IS PHOTOSYNTHESIS? ")), // same ignoring case: left to the deck lint
        question(QStringLiteral("cafe\u0301 au lai")),         // 11 characters in 12 code units: no candidate
    });
    EXPECT_TRUE(similarQuestionIssues(deck, &embedding).isEmpty());
    EXPECT_TRUE(embedding.calls().empty());
}

// 120 long questions plus one short one make 120 candidates. Question 1 is compared with each of
// 2–120, giving 119 calls and 119 issues. Every later pair is skipped because its later question
// is already flagged.
TEST(SimilarQuestions, OneHundredTwentyCandidatesAreCheckedAndOneMoreIsNot)
{
    QList<Question> questions;
    for (int i = 1; i <= 120; ++i) {
        questions.append(longQuestion(i));
    }
    questions.append(makeQuestion(QStringLiteral("Short?"), {"a", "b", "c", "d"}, "A")); // not a candidate

    FakeEmbedding close(0.1);
    EXPECT_EQ(similarQuestionIssues(deckOf(questions), &close).size(), 119);
    EXPECT_EQ(close.calls().size(), 119u); // everything after the first row of pairs was already flagged

    // Now there are 121 candidates, one over the cap. Nothing is compared at all. The short
    // question does not count toward the cap.
    questions.append(longQuestion(121));
    FakeEmbedding untouched(0.1);
    EXPECT_TRUE(similarQuestionIssues(deckOf(questions), &untouched).isEmpty());
    EXPECT_TRUE(untouched.calls().empty());

    // A lone candidate has no pair.
    FakeEmbedding single(0.1);
    EXPECT_TRUE(similarQuestionIssues(deckOf({longQuestion(1)}), &single).isEmpty());
}

// The quote is the trimmed earlier text, limited to 48 characters counted with the flag as one
// character. A longer text keeps its first 48 characters and ends with an ellipsis.
TEST(SimilarQuestions, QuotesAtMost48CharactersWithoutSplittingOne)
{
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7"); // one character, four code units
    // 46 + 1 + 1 = 48 characters, so this text is quoted whole.
    const QString of48 = QString(46, u'x') + flag + QStringLiteral("y");
    // 47 + 1 + 1 = 49 characters, so the final y gives way to the ellipsis.
    const QString of49 = QString(47, u'x') + flag + QStringLiteral("y");
    const std::vector<std::pair<QString, QString>> cases{
        {of48, of48},
        {of49, QString(47, u'x') + flag + QStringLiteral("…")},
        {QStringLiteral("  ") + of48 + QStringLiteral("  "), of48}, // the trimmed text is quoted
    };
    for (const auto& [earlier, quote] : cases) {
        FakeEmbedding embedding(0.1);
        // Both questions are candidates and the 0.1 fallback flags question 2, which quotes the
        // first one.
        const Deck deck = deckOf({makeQuestion(earlier, {"a", "b", "c", "d"}, "A"), longQuestion(2)});
        const QList<DeckIssue> issues = similarQuestionIssues(deck, &embedding);
        ASSERT_EQ(issues.size(), 1);
        EXPECT_EQ(issues[0].message, quoteMessage(quote));
    }
}

// Question 1 is given four long choices, so it would have choice pairs to compare. A null
// embedding still yields nothing.
TEST(Similarity, WithoutAnEmbeddingNothingIsReported)
{
    Deck deck = deckOf({longQuestion(1), longQuestion(2)});
    deck.questions[0].choices = {kA, kB, kC, kD};
    EXPECT_TRUE(similarChoiceIssues(deck, nullptr).isEmpty());
    EXPECT_TRUE(similarQuestionIssues(deck, nullptr).isEmpty());
}

// The empty choice C gives forDeck its single choiceEmpty issue. A, B and D at 0.1 add one
// similarChoices issue, and the two questions add one similarQuestions issue.
TEST(Similarity, EditorFlowAppendsToTheDeckReportAndReordersIt)
{
    FakeEmbedding embedding(0.1);
    Deck deck = deckOf({longQuestion(1), longQuestion(2)});
    deck.questions[0].choices = {kA, kB, QString(), kD};
    DeckHealthReport report = DeckHealthReport::forDeck(deck);
    ASSERT_EQ(report.issues.size(), 1); // Choice C is empty

    report.issues.append(similarChoiceIssues(deck, &embedding));
    report.issues.append(similarQuestionIssues(deck, &embedding));
    // The expected order puts choiceEmpty first, then the two suggestions in the order they were
    // appended.
    report.issues = DeckHealthReport::orderedBySeverity(report.issues);

    ASSERT_EQ(report.issues.size(), 3);
    EXPECT_EQ(report.issues[0].kind, Kind::choiceEmpty);
    EXPECT_EQ(report.issues[1].kind, Kind::similarChoices);
    EXPECT_EQ(report.issues[2].kind, Kind::similarQuestions);
}

} // namespace
} // namespace tallyhoop
