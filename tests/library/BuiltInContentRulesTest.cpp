/*
 * Checks the decks and boards built into the program against content rules. The deck test walks
 * every deck and question, counting which letter is correct and how often the correct choice is
 * strictly the longest, then requires a clean health report. The board test checks the grid shape,
 * row values, daily doubles and final round in the same way. Loaded items are matched to
 * builtInDeckNames or builtInBoardNames by index, so the counts are asserted before the loops rely
 * on that.
 */
#include "TestSupport.h"

#include "library/BuiltInContent.h"
#include "library/DeckHealthReport.h"
#include "model/TextRules.h"

#include <gtest/gtest.h>

#include <QMap>

namespace tallyhoop {
namespace {

// Turns report issues into one "id: message" line each, so a failing expectation prints every
// blocker or warning.
QString describe(const QList<DeckIssue>& issues)
{
    QStringList lines;
    for (const DeckIssue& issue : issues) {
        lines.append(issue.id() + QStringLiteral(": ") + issue.message);
    }
    return lines.join(QLatin1Char('\n'));
}

// What a teacher sees first: every shipped deck is a sound four-choice quiz that gives nothing away by its shape.
TEST(BuiltInContentRules, EveryDeckIsAFairFourChoiceQuiz)
{
    const QList<Deck> decks = loadBuiltInDecks();
    // Asserted rather than expected, because the trace below picks names by index, and that only
    // lines up when every deck loaded.
    ASSERT_EQ(decks.size(), 25);
    for (int index = 0; index < decks.size(); ++index) {
        const Deck& deck = decks[index];
        SCOPED_TRACE(builtInDeckNames().at(index).toStdString());
        EXPECT_FALSE(deck.name.trimmed().isEmpty());
        EXPECT_GE(deck.questions.size(), 20);
        EXPECT_LE(deck.questions.size(), 30);

        QMap<QString, int> letters;
        int correctIsStrictlyLongest = 0;
        for (const Question& question : deck.questions) {
            SCOPED_TRACE(question.text.toStdString());
            ASSERT_EQ(question.choices.size(), 4);
            // Asserted so that turning the letter into an index below cannot reach past the four
            // choices.
            ASSERT_TRUE(QStringList({"A", "B", "C", "D"}).contains(question.correct));
            EXPECT_EQ(question.points, 100);
            EXPECT_FALSE(question.imagePath.has_value());
            for (const QString& choice : question.choices) {
                EXPECT_FALSE(choice.contains(QStringLiteral("of the above"), Qt::CaseInsensitive));
            }
            ++letters[question.correct];
            // Turns the letter into a choice index: for example, "C" gives 2.
            const int correctIndex = question.correct.at(0).unicode() - 'A';
            const int correctLength = graphemeCount(question.choices[correctIndex]);
            bool longest = true;
            for (int i = 0; i < 4; ++i) {
                // A tie counts against it: lengths 9, 9, 4 and 3 with the answer first leave it
                // not strictly longest.
                if (i != correctIndex && graphemeCount(question.choices[i]) >= correctLength) {
                    longest = false;
                }
            }
            correctIsStrictlyLongest += longest ? 1 : 0;
        }
        for (auto it = letters.begin(); it != letters.end(); ++it) {
            // No letter may be correct in more than 40% of questions. With 25 questions, 10 is
            // allowed (100 ≤ 100) and 11 is not (110 > 100).
            EXPECT_LE(it.value() * 10, deck.questions.size() * 4) << "letter " << it.key().toStdString();
        }
        // At most half the answers may be strictly the longest choice: 12 of 25 passes (24 ≤ 25),
        // while 13 fails (26 > 25).
        EXPECT_LE(correctIsStrictlyLongest * 2, deck.questions.size());

        const DeckHealthReport report = DeckHealthReport::forDeck(deck);
        EXPECT_TRUE(report.blockers().isEmpty()) << describe(report.blockers()).toStdString();
        EXPECT_TRUE(report.warnings().isEmpty()) << describe(report.warnings()).toStdString();
    }
}

TEST(BuiltInContentRules, EveryBoardIsAFullFiveByFiveWithDailyDoublesAndAFinal)
{
    const QList<JeopardyBoard> boards = loadBuiltInBoards();
    ASSERT_EQ(boards.size(), 8);
    for (int index = 0; index < boards.size(); ++index) {
        const JeopardyBoard& board = boards[index];
        SCOPED_TRACE(builtInBoardNames().at(index).toStdString());
        // Asserted so the row loop below can count on five categories of five clues each.
        ASSERT_EQ(board.categories.size(), 5);
        for (const JeopardyCategory& category : board.categories) {
            EXPECT_FALSE(category.name.trimmed().isEmpty());
            ASSERT_EQ(category.clues.size(), 5);
        }
        for (int row = 0; row < 5; ++row) {
            const auto value = board.uniformRowValue(row);
            ASSERT_TRUE(value.has_value()) << "row " << row;
            // Each row is checked on its own against the 100 step and the 200 step: the third row
            // (row 2) must be worth 300 or 600.
            const bool hundreds = *value == (row + 1) * 100;
            const bool twoHundreds = *value == (row + 1) * 200;
            EXPECT_TRUE(hundreds || twoHundreds) << "row " << row << " is worth " << *value;
        }
        const auto dailyDoubles = board.dailyDoublePositions().size();
        EXPECT_GE(dailyDoubles, 1u);
        EXPECT_LE(dailyDoubles, 2u);
        // The final round must exist before its fields are read.
        ASSERT_TRUE(board.finalRound.has_value());
        EXPECT_FALSE(board.finalRound->category.trimmed().isEmpty());
        EXPECT_FALSE(board.finalRound->clue.trimmed().isEmpty());
        EXPECT_FALSE(board.finalRound->answer.trimmed().isEmpty());

        const DeckHealthReport report = DeckHealthReport::forBoard(board);
        EXPECT_TRUE(report.blockers().isEmpty()) << describe(report.blockers()).toStdString();
        EXPECT_TRUE(report.warnings().isEmpty()) << describe(report.warnings()).toStdString();
    }
}

} // namespace
} // namespace tallyhoop
