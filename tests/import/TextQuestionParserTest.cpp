/*
 * Tests the paste-in question parser. P::parse picks one of three formats for free text: rows
 * split by tabs or "|", numbered questions with A–D choices, or term/definition pairs. It returns
 * the questions, the chosen format and user-facing notes, and it throws ParseError with a message
 * when nothing fits. Most tests are tables: each parsed question is flattened into an Expected
 * value and the whole list is compared at once. The line-level helpers are also called directly.
 * Term/definition parsing shuffles choices, so those tests pass a SeededRandomSource to make the
 * order repeat.
 */
#include "TestSupport.h"

#include "import/TextQuestionParser.h"

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

namespace P = TextQuestionParser;

// The four question fields the tables compare. A case that leaves out points expects the parsed
// question to carry 100.
struct Expected
{
    QString text;
    QStringList choices;
    QString correct;
    qint64 points = 100;
};

// Flattens the parsed questions in their original order, so one EXPECT_EQ checks both the count
// and every field.
QList<Expected> summary(const P::Parsed& parsed)
{
    QList<Expected> result;
    for (const Question& q : parsed.questions) {
        result.append({q.text, q.choices, q.correct, q.points});
    }
    return result;
}

// EXPECT_EQ on QList<Expected> needs this. All four fields must match.
bool operator==(const Expected& a, const Expected& b)
{
    return a.text == b.text && a.choices == b.choices && a.correct == b.correct && a.points == b.points;
}

// gtest calls this to print a mismatched Expected. It shows the text, the choices joined by '|',
// the correct letter and the points, instead of raw bytes.
void PrintTo(const Expected& e, std::ostream* out)
{
    *out << e.text.toStdString() << " [" << e.choices.join('|').toStdString() << "] " << e.correct.toStdString() << " "
         << e.points;
}

// Returns the ParseError message, or an empty string when parsing succeeds. Text that unexpectedly
// parses therefore shows up as a mismatch against the expected message.
QString failureOf(const QString& text)
{
    try {
        P::parse(text);
    } catch (const P::ParseError& error) {
        return error.message();
    }
    return {};
}

// The message shown when no format accepts the text. The Failures "prose" case expects it word for
// word.
const QString kUnrecognized =
    QStringLiteral("Couldn't recognize a question format in that text. Try numbered questions with A–D choices, rows "
                   "separated by tabs or “|”, or term/definition pairs.");

TEST(TextQuestionParserTest, DelimitedRows)
{
    // The first case prepends this heading line and still expects only two questions, so a heading
    // row must not become a question.
    const QString heading = QStringLiteral("Question\tA\tB\tC\tD\tCorrect\n");
    const struct
    {
        // Labels the failing case through SCOPED_TRACE.
        const char* why;
        QString text;
        // The format's display name, which callers show to the user.
        QString format;
        QList<Expected> questions;
        // Notes are compared as an exact list, so an unexpected extra note fails the case.
        QStringList notes;
    } cases[] = {
        {"tab rows under a heading",
         heading + "Capital of France?\tLondon\tParis\tRome\tOslo\tB\n2+2?\t1\t2\t3\t4\tD",
         "tab-separated rows",
         {{"Capital of France?", {"London", "Paris", "Rome", "Oslo"}, "B"}, {"2+2?", {"1", "2", "3", "4"}, "D"}},
         {}},
        {"bar rows", "Q? | a | b | c | d | c", "rows separated by “|”", {{"Q?", {"a", "b", "c", "d"}, "C"}}, {}},
        {"correct cell matches a choice ignoring case",
         "Capital?\tLondon\tParis\tRome\tOslo\tparis",
         "tab-separated rows",
         {{"Capital?", {"London", "Paris", "Rome", "Oslo"}, "B"}},
         {}},
        {"a correct cell matching nothing skips the row",
         "Q1\ta\tb\tc\td\tE\nQ2\ta\tb\tc\td\tA",
         "tab-separated rows",
         {{"Q2", {"a", "b", "c", "d"}, "A"}},
         {"1 row skipped — the correct answer wasn't A, B, C, D, or one of the choices."}},
        {"seventh cell points",
         "Q1\ta\tb\tc\td\tA\t250\nQ2\ta\tb\tc\td\tA\tabc\nQ3\ta\tb\tc\td\tA\t\nQ4\ta\tb\tc\td\tA\t-5",
         "tab-separated rows",
         {{"Q1", {"a", "b", "c", "d"}, "A", 250},
          {"Q2", {"a", "b", "c", "d"}, "A"},
          {"Q3", {"a", "b", "c", "d"}, "A"},
          {"Q4", {"a", "b", "c", "d"}, "A", -5}},
         {}},
        {"2 wide rows among 5 lines pass (2 is not less than 2)",
         "Q1\ta\tb\tc\td\tA\nQ2\ta\tb\tc\td\tB\nx\ny\nz",
         "tab-separated rows",
         {{"Q1", {"a", "b", "c", "d"}, "A"}, {"Q2", {"a", "b", "c", "d"}, "B"}},
         {}},
        {"CR LF line ends",
         "Q1\ta\tb\tc\td\tA\r\nQ2\ta\tb\tc\td\tB",
         "tab-separated rows",
         {{"Q1", {"a", "b", "c", "d"}, "A"}, {"Q2", {"a", "b", "c", "d"}, "B"}},
         {}},
    };
    // The cases show several rules. A correct cell like "paris" matches a choice ignoring case and
    // becomes its letter, B. A seventh cell that is "abc" or empty leaves the default 100 points,
    // while "-5" is kept. A row whose correct cell matches nothing is dropped and counted in a
    // note.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const P::Parsed parsed = P::parse(c.text);
        EXPECT_EQ(parsed.format.displayName(), c.format);
        EXPECT_EQ(summary(parsed), c.questions);
        EXPECT_EQ(parsed.notes, c.notes);
    }
}

// The case names and values imply a threshold: the six-cell rows must number at least the line
// count halved and rounded down. Five lines need 2; ten lines need 5, so four rows fail and five
// pass.
TEST(TextQuestionParserTest, DelimitedRowsThatFail)
{
    // Five rows of five cells are no delimited rows; 4 wide rows among 10 lines fail (4 is less than 5).
    EXPECT_EQ(P::parseDelimitedRows(QString("a\tb\tc\td\te\n").repeated(5).split('\n')), std::nullopt);
    // trimmed() drops the final newline, so the split gives exactly ten lines with no trailing
    // empty one.
    const QStringList fourOfTen =
        (QString("Q\ta\tb\tc\td\tA\n").repeated(4) + QString("filler\n").repeated(6)).trimmed().split('\n');
    EXPECT_EQ(P::parseDelimitedRows(fourOfTen), std::nullopt);
    const QStringList fiveOfTen =
        (QString("Q\ta\tb\tc\td\tA\n").repeated(5) + QString("filler\n").repeated(5)).trimmed().split('\n');
    ASSERT_NE(P::parseDelimitedRows(fiveOfTen), std::nullopt);
    // Only the five wide rows become questions; the filler lines add nothing.
    EXPECT_EQ(P::parseDelimitedRows(fiveOfTen)->questions.size(), 5);
}

// Every case must be read as numbered questions, even ones with no leading number. The letters
// place choices by position, and any missing positions are padded with empty strings.
TEST(TextQuestionParserTest, NumberedQuestions)
{
    const struct
    {
        const char* why;
        QString text;
        QList<Expected> questions;
        QStringList notes;
    } cases[] = {
        {"marked choice",
         "1. Capital of France?\nA) Paris *\nB) Rome\nC) Oslo\nD) Bern",
         {{"Capital of France?", {"Paris", "Rome", "Oslo", "Bern"}, "A"}},
         {}},
        {"markers at either end, later mark wins",
         "Q1) Pick\n(a) ✓ one\n(b) two (correct)\nc. three\nD: four",
         {{"Pick", {"one", "two", "three", "four"}, "B"}},
         {}},
        {"answer line wins over a marker",
         "2) Pick\nA - x *\nB - y\nAnswer: B",
         {{"Pick", {"x", "y", "", ""}, "B"}},
         {"1 question had fewer than 4 choices. The blanks need filling in."}},
        {"answer by choice text",
         "Capital?\nA) Paris\nB) Lisbon\nCorrect answer - lisbon",
         {{"Capital?", {"Paris", "Lisbon", "", ""}, "B"}},
         {"1 question had fewer than 4 choices. The blanks need filling in."}},
        {"unmatched answer is not counted as unmarked",
         "Capital?\nA) Paris\nB) Rome\nC) Oslo\nD) Bern\nAnswer: Lisbon",
         {{"Capital?", {"Paris", "Rome", "Oslo", "Bern"}, ""}},
         {"1 answer didn't match any of that question's choices — check for a typo and mark the right one."}},
        {"two unmarked questions",
         "1. One?\nA) a\nB) b\nC) c\nD) d\n2. Two?\nA) a\nB) b\nC) c\nD) d",
         {{"One?", {"a", "b", "c", "d"}, ""}, {"Two?", {"a", "b", "c", "d"}, ""}},
         {"2 questions had no marked answer — mark the correct choice before starting a game."}},
        {"Q7 without a mark stays whole",
         "Q3 What is 2+2?\nA) 3\nB) 4\nKey = b",
         {{"Q3 What is 2+2?", {"3", "4", "", ""}, "B"}},
         {"1 question had fewer than 4 choices. The blanks need filling in."}},
        {"a question over two lines keeps the second",
         "Which of these\nis a fruit?\nA) apple\nB) stone\nAns A",
         {{"is a fruit?", {"apple", "stone", "", ""}, "A"}},
         {"1 question had fewer than 4 choices. The blanks need filling in."}},
        {"choices only for A drop the question",
         "1. Lonely?\nA) yes\n2. Fine?\nA) x\nB) y\nAnswer: a",
         {{"Fine?", {"x", "y", "", ""}, "A"}},
         {"1 question had fewer than 4 choices. The blanks need filling in."}},
        {"not choice lines and not answer lines are question lines",
         "Answer the following\nA) x\nB) y\nKey terms: mass and weight\nA Paris\nA-Paris\nA)\nC) z\nD) w *",
         {{"Answer the following", {"x", "y", "", ""}, ""}, {"A)", {"", "", "z", "w"}, "D"}},
         {"1 question had no marked answer — mark the correct choice before starting a game.",
          "2 questions had fewer than 4 choices. The blanks need filling in."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const P::Parsed parsed = P::parse(c.text);
        // The expected notes cover three situations. A question with no marked answer leaves
        // correct empty. An answer line that matches no choice also leaves it empty, but it is
        // counted only in the typo note. Fewer than four choices produce a blanks note, while a
        // question with a single A choice is dropped with no note. In the last case, only the last
        // question line before the choices is kept as the text, which is why "A)" becomes a
        // question.
        EXPECT_EQ(parsed.format.displayName(), QStringLiteral("numbered questions with A–D choices"));
        EXPECT_EQ(summary(parsed), c.questions);
        EXPECT_EQ(parsed.notes, c.notes);
    }
}

// Parses a choice line only when a letter A–D is followed by a real separator and non-empty text.
// A bare space and an unspaced "-" are not separators, but " - " is. position is zero-based, so
// "(b)" gives 1.
TEST(TextQuestionParserTest, LinePieces)
{
    EXPECT_EQ(P::parseChoiceLine("A Paris"), std::nullopt);
    EXPECT_EQ(P::parseChoiceLine("A-Paris"), std::nullopt);
    EXPECT_EQ(P::parseChoiceLine("A)"), std::nullopt);
    EXPECT_EQ(P::parseChoiceLine("E) x"), std::nullopt);
    ASSERT_NE(P::parseChoiceLine("A - Madrid"), std::nullopt);
    EXPECT_EQ(P::parseChoiceLine("A - Madrid")->text, QStringLiteral("Madrid"));
    EXPECT_EQ(P::parseChoiceLine("(b) Rome")->position, 1);

    // An answer line needs one of the prefixes shown and then a separator. "Answer the following"
    // and "Key terms: …" have no separator straight after the prefix, so they are not answers.
    EXPECT_EQ(P::parseAnswerLine("Answer: B"), QStringLiteral("B"));
    EXPECT_EQ(P::parseAnswerLine("Correct answer - Paris"), QStringLiteral("Paris"));
    EXPECT_EQ(P::parseAnswerLine("Key = c"), QStringLiteral("c"));
    EXPECT_EQ(P::parseAnswerLine("Ans C"), QStringLiteral("C"));
    EXPECT_EQ(P::parseAnswerLine("Answer the following"), std::nullopt);
    EXPECT_EQ(P::parseAnswerLine("Key terms: mass and weight"), std::nullopt) << "no separator right after the prefix";

    // Removes a number only when punctuation follows it ("Q3)", "12-"). "Q3 " followed by a space
    // and a bare number starting a sentence stay in the text.
    EXPECT_EQ(P::stripQuestionNumber("Q3) What is 2+2?"), QStringLiteral("What is 2+2?"));
    EXPECT_EQ(P::stripQuestionNumber("Q3 What is 2+2?"), QStringLiteral("Q3 What is 2+2?"));
    EXPECT_EQ(P::stripQuestionNumber("1984 was a year"), QStringLiteral("1984 was a year"));
    EXPECT_EQ(P::stripQuestionNumber("12- Twelve"), QStringLiteral("Twelve"));
}

// With exactly four pairs, each question's choices are all four terms in a shuffled order. The
// definition becomes the question text, and the correct letter points at the pair's own term. Both
// ':' and '—' work as separators.
TEST(TextQuestionParserTest, TermDefinitionPairs)
{
    SeededRandomSource random(7);
    const QString four = QStringLiteral("cat: a small feline\ndog: a loyal pet\ncow: gives milk\nowl — hoots at night");
    const P::Parsed parsed = P::parse(four, random);
    EXPECT_EQ(parsed.format.displayName(), QStringLiteral("term and definition pairs"));
    EXPECT_EQ(parsed.notes, QStringList{QStringLiteral("Wrong answers were filled in using the other terms in the "
                                                       "set. Check that each set of choices makes sense.")});
    const QStringList terms{"cat", "dog", "cow", "owl"};
    ASSERT_EQ(parsed.questions.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const Question& q = parsed.questions[i];
        QStringList sorted = q.choices;
        sorted.sort();
        EXPECT_EQ(sorted, (QStringList{"cat", "cow", "dog", "owl"}));
        // Converts the letter back to a position from 0 to 3 to find the term it marks.
        EXPECT_EQ(q.choices[QString("ABCD").indexOf(q.correct)], terms[i]);
    }
    EXPECT_EQ(parsed.questions[0].text, QStringLiteral("a small feline"));
    EXPECT_EQ(parsed.questions[3].text, QStringLiteral("hoots at night"));

    // With a seeded source the outcome is pinned, and every answer position is reached over many pairs.
    QString many;
    // Forty pairs give enough questions that, with these seeds, every letter A–D shows up as a
    // correct answer.
    for (int i = 0; i < 40; ++i) {
        many += QStringLiteral("term%1: definition %1\n").arg(i);
    }
    SeededRandomSource first(1);
    SeededRandomSource again(1);
    const P::Parsed a = P::parse(many, first);
    const P::Parsed b = P::parse(many, again);
    QSet<QString> letters;
    for (int i = 0; i < a.questions.size(); ++i) {
        // The same seed in two separate sources must give the same choice order. Each question
        // must also have four distinct terms.
        EXPECT_EQ(a.questions[i].choices, b.questions[i].choices);
        EXPECT_EQ(QSet<QString>(a.questions[i].choices.begin(), a.questions[i].choices.end()).size(), 4);
        letters.insert(a.questions[i].correct);
    }
    EXPECT_EQ(letters.size(), 4);
}

TEST(TextQuestionParserTest, TermDefinitionSplits)
{
    // A term as long as this sentence is not accepted, so the colon near the end does not split
    // it.
    EXPECT_EQ(P::splitTermDefinition("The quick brown fox jumps over the lazy dog again: yes"), std::nullopt);
    ASSERT_NE(P::splitTermDefinition("Photosynthesis: how plants make food"), std::nullopt);
    // A tab splits the line, and a later '—' stays inside the definition.
    const auto tab = P::splitTermDefinition("water\tH2O — drink");
    ASSERT_NE(tab, std::nullopt);
    EXPECT_EQ(tab->term, QStringLiteral("water"));
    EXPECT_EQ(tab->definition, QStringLiteral("H2O — drink"));
    // A tab with nothing after it gives no pair, because the definition would be empty.
    EXPECT_EQ(P::splitTermDefinition("water\t"), std::nullopt);
    // The '—' is found first and leaves an empty term, so the line is rejected even though a colon
    // follows.
    EXPECT_EQ(P::splitTermDefinition(" — only a definition: with colon"), std::nullopt)
        << "only the first separator found is used";
}

// Term "a" appears twice. The correct letter must point at the first position holding that term,
// which is the one QList::indexOf finds, so a choice list with a repeated term is still marked
// where a lookup by text would land.
TEST(TextQuestionParserTest, DuplicateTermsMarkTheFirstPosition)
{
    SeededRandomSource random(3);
    const P::Parsed parsed = P::parse("a: one\na: two\nb: three\nc: four\nd: five", random);
    for (const Question& q : parsed.questions) {
        const QString term = q.choices[QString("ABCD").indexOf(q.correct)];
        EXPECT_EQ(q.choices.indexOf(term), QString("ABCD").indexOf(q.correct));
    }
}

// Checks the messages for the failure paths. Text that is only whitespace has nothing to import.
// Fewer than four pairs reports the count, with "pair" in the singular for one. Anything else gets
// the unrecognized-format message.
TEST(TextQuestionParserTest, Failures)
{
    const struct
    {
        const char* why;
        QString text;
        QString failure;
    } cases[] = {
        {"only blanks and line breaks", " \n\t\r\n ", "There's nothing to import."},
        {"three pairs", "cat: a small feline\ndog: a loyal pet\ncow: gives milk",
         "Found 3 term/definition pairs. At least 4 are needed, because the other terms become the wrong answers."},
        {"one pair", "cat: a small feline",
         "Found 1 term/definition pair. At least 4 are needed, because the other "
         "terms become the wrong answers."},
        {"prose", "Just some words\nand more words", kUnrecognized},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf(c.text), c.failure) << c.why;
    }
}

} // namespace
} // namespace tallyhoop
