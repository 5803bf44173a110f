/*
 * Checks DeckHealthReport::forBoard on Jeopardy boards. Each case starts from test::cleanBoard,
 * applies one change, and expects exactly the listed issues in order: kind, severity, the id of
 * the item concerned, message and hint. Subject names that item by its position, and the id is
 * looked up only after the change runs. This way, added or cleared items resolve against the board
 * that is actually linted. Image cases create real files in one temporary directory shared by the
 * run. A separate test calls finalRoundIssues directly and checks the id that issues share.
 */
#include "LintTestSupport.h"

#include "library/DeckHealthReport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace tallyhoop {
namespace {

using Kind = DeckIssue::Kind;
using test::cleanBoard;

// Each issue kind has fixed advice. Some kinds, such as finalRoundIncomplete, get a different hint
// for each missing part.
const QString kNameHint = QStringLiteral("Name it something you'll recognize in the board picker.");
const QString kEmptyHint = QStringLiteral("Add at least one category before starting a game.");
const QString kFewHint = QStringLiteral("Jeopardy boards usually run 3–6 columns. It will play as it is.");
const QString kUnevenHint = QStringLiteral("The board will have gaps where the shorter columns run out. Give every "
                                           "category the same number of clues to square it up.");
const QString kRowHint = QStringLiteral("Students read one value per row off the side of the board. Set the row's "
                                        "value once in the editor's left column.");
const QString kDoubleHint = QStringLiteral("A board normally has one. Each will be played as a Daily Double.");
const QString kCategoryNameHint = QStringLiteral("The name is the column header students read.");
const QString kNoCluesHint = QStringLiteral("An empty column can't be played.");
const QString kClueTextHint = QStringLiteral("Students would see a blank screen when this tile is picked.");
const QString kAnswerHint = QStringLiteral("You'd have nothing to judge against when a team buzzes in.");
const QString kPointsHint = QStringLiteral("Winning the buzz wouldn't score anything.");
const QString kFinalEmptyHint = QStringLiteral("It will be skipped. Write it, or remove it from the editor.");
const QString kFinalCategoryHint = QStringLiteral("The category is shown first, before anyone wagers.");
const QString kFinalClueHint = QStringLiteral("Everyone has already wagered by the time this is shown.");
const QString kFinalAnswerHint = QStringLiteral("You'd have nothing to judge each wager against.");
const QString kMissingHint = QStringLiteral("It may have been moved or deleted. Re-attach it, or remove it.");
const QString kOversizedHint =
    QStringLiteral("Every student device downloads it. Removing and re-attaching it will shrink it automatically.");

// What an issue is about: the whole board, a category, a clue (category and row) or the final round.
struct Subject
{
    enum Type
    {
        board,
        category,
        clue,
        finalRound
    } type = board;
    // Read only by category and clue subjects; board and final-round subjects leave both at 0.
    int categoryIndex = 0;
    int row = 0;

    // Board-wide issues carry no item id, so they resolve to nullopt. The indexes are not
    // range-checked, and a final-round subject needs the board to still have a final round.
    std::optional<QUuid> idIn(const JeopardyBoard& b) const
    {
        switch (type) {
        case board:
            return std::nullopt;
        case category:
            return b.categories[categoryIndex].id;
        case clue:
            return b.categories[categoryIndex].clues[row].id;
        case finalRound:
            return b.finalRound->id;
        }
        // Reached only if type holds a value outside the enum. It also satisfies the function's
        // need to return on every path.
        return std::nullopt;
    }
};
const Subject kBoard{Subject::board};
const Subject kFinal{Subject::finalRound};
// row stays 0, which idIn ignores for categories.
Subject category(int index)
{
    return {Subject::category, index};
}
Subject clue(int categoryIndex, int row)
{
    return {Subject::clue, categoryIndex, row};
}

struct Expected
{
    Kind kind;
    IssueSeverity severity;
    Subject subject;
    QString message;
    QString hint;
};

// A function-local static, so every case shares one directory. QTemporaryDir deletes it, files
// included, when the program exits.
const QTemporaryDir& imageDir()
{
    static const QTemporaryDir dir;
    return dir;
}

// Creates a real file of the given size through test::makeFileOfSize and returns its path, so size
// checks see actual bytes on disk.
QString imageFile(const QString& name, qint64 bytes)
{
    const QString path = imageDir().filePath(name);
    test::makeFileOfSize(path, bytes);
    return path;
}

// Starts from JeopardyClue::blank(points), so every other field keeps its blank default.
JeopardyClue makeClue(const QString& text, const QString& answer, qint64 points)
{
    JeopardyClue clue = JeopardyClue::blank(points);
    clue.text = text;
    clue.answer = answer;
    return clue;
}

// Another well-formed column with fresh ids and no Daily Double.
JeopardyCategory copyOfColumn(const JeopardyCategory& column, const QString& name)
{
    JeopardyCategory copy = column;
    // New ids keep the copies from sharing ids with the source column's items. Clearing Daily
    // Double keeps the board's Daily Double count unchanged.
    copy.id = QUuid::createUuid();
    copy.name = name;
    for (JeopardyClue& c : copy.clues) {
        c.id = QUuid::createUuid();
        c.isDailyDouble = false;
    }
    return copy;
}

struct BoardCase
{
    // Becomes the gtest parameter name, so it must be a valid identifier and unique among the
    // cases.
    const char* name;
    std::function<void(JeopardyBoard&)> change;
    std::vector<Expected> expected;
};

std::vector<BoardCase> boardCases()
{
    return {
        {"CleanBoard", [](JeopardyBoard&) {}, {}},
        {"BlankName",
         [](JeopardyBoard& b) { b.name = QStringLiteral("\n "); },
         {{Kind::deckNameEmpty, IssueSeverity::blocking, kBoard, "This board has no name.", kNameHint}}},
        {"NoNameNoCategoriesNoFinalRound",
         [](JeopardyBoard& b) {
             b.name.clear();
             b.categories.clear();
             b.finalRound.reset();
         },
         {{Kind::deckNameEmpty, IssueSeverity::blocking, kBoard, "This board has no name.", kNameHint},
          {Kind::deckEmpty, IssueSeverity::blocking, kBoard, "This board has no categories yet.", kEmptyHint}}},
        {"NoCategoriesStillChecksTheFinalRound",
         [](JeopardyBoard& b) {
             b.categories.clear();
             // The final round gets a new id but every field is empty. It produces only the
             // "empty" warning, not the blocking incomplete issues.
             b.finalRound = JeopardyFinalRound{QUuid::createUuid(), {}, {}, {}, std::nullopt};
         },
         {{Kind::deckEmpty, IssueSeverity::blocking, kBoard, "This board has no categories yet.", kEmptyHint},
          {Kind::finalRoundEmpty, IssueSeverity::warning, kFinal, "The Final Jeopardy round is empty.",
           kFinalEmptyHint}}},
        {"OneCategory",
         [](JeopardyBoard& b) { b.categories.resize(1); },
         {{Kind::tooFewCategories, IssueSeverity::warning, kBoard, "This board has only 1 category.", kFewHint}}},
        {"TwoCategories",
         [](JeopardyBoard& b) { b.categories.resize(2); },
         {{Kind::tooFewCategories, IssueSeverity::warning, kBoard, "This board has only 2 categories.", kFewHint}}},
        {"SevenCategoriesAreFine",
         [](JeopardyBoard& b) {
             for (int i = 0; i < 4; ++i) {
                 // Four copies of column 1 raise the count to seven. The expected list is empty,
                 // so no upper limit on categories is reported.
                 b.categories.append(copyOfColumn(b.categories[1], QStringLiteral("More %1").arg(i)));
             }
         },
         {}},
        {"ColumnsOfFiveFiveAndThree",
         [](JeopardyBoard& b) {
             b.categories[0].clues.append({makeClue("Fourth", "4", 400), makeClue("Fifth", "5", 500)});
             // Rows 4 and 5 exist only in columns 0 and 1. Row 5 holds 500 and 600, so the row
             // issue points at column 0's tile. Column 2 still has 3 clues, which gives the (3–5)
             // range.
             b.categories[1].clues.append({makeClue("Fourth", "4", 400), makeClue("Fifth", "5", 600)});
         },
         // Row 4 is compared over the two columns that reach it (both 400); row 5 differs.
         {{Kind::unevenCategories, IssueSeverity::warning, kBoard, "Categories have different numbers of clues (3–5).",
           kUnevenHint},
          {Kind::unevenRowPoints, IssueSeverity::warning, clue(0, 4),
           "Row 5 is worth different amounts in different columns (500, 600).", kRowHint}}},
        {"EmptyColumnAmongFullOnes",
         [](JeopardyBoard& b) { b.categories[2].clues.clear(); },
         // After ordering, the last column's blocking issue comes before the warning found earlier.
         {{Kind::deckEmpty, IssueSeverity::blocking, category(2), "“Capitals” has no clues.", kNoCluesHint},
          {Kind::unevenCategories, IssueSeverity::warning, kBoard, "Categories have different numbers of clues (0–3).",
           kUnevenHint}}},
        {"RowWorthDifferentAmounts",
         [](JeopardyBoard& b) { b.categories[1].clues[1].points = 400; },
         {{Kind::unevenRowPoints, IssueSeverity::warning, clue(0, 1),
           "Row 2 is worth different amounts in different columns (200, 400).", kRowHint}}},
        {"ThreeDailyDoublesNameTheSecondInBoardOrder",
         [](JeopardyBoard& b) {
             b.categories[2].clues[0].isDailyDouble = true;
             // Together with the clean board's own Daily Double, three tiles are marked. The issue
             // names clue(1, 2), which is second when the board is read column by column.
             b.categories[1].clues[2].isDailyDouble = true;
         },
         {{Kind::multipleDailyDoubles, IssueSeverity::warning, clue(1, 2), "3 tiles are marked Daily Double.",
           kDoubleHint}}},
        {"NoDailyDoubleIsFine", [](JeopardyBoard& b) { b.categories[0].clues[1].isDailyDouble = false; }, {}},
        {"BlankCategoryNameWithoutClues",
         [](JeopardyBoard& b) {
             b.categories[1].name = QStringLiteral("   ");
             // A blank name is shown as "Untitled" in the no-clues message, and it also triggers
             // its own blocking issue.
             b.categories[1].clues.clear();
         },
         {{Kind::deckNameEmpty, IssueSeverity::blocking, category(1), "A category has no name.", kCategoryNameHint},
          {Kind::deckEmpty, IssueSeverity::blocking, category(1), "“Untitled” has no clues.", kNoCluesHint},
          {Kind::unevenCategories, IssueSeverity::warning, kBoard, "Categories have different numbers of clues (0–3).",
           kUnevenHint}}},
        {"ClueWithNothingWorthNothing",
         [](JeopardyBoard& b) {
             // The spaces are trimmed in messages, so "History · 0" pairs the category with the
             // clue's points.
             b.categories[0].name = QStringLiteral(" History ");
             b.categories[0].clues[0].text = QStringLiteral(" ");
             b.categories[0].clues[0].answer = QStringLiteral("\n");
             // Zero points triggers two issues: a row mismatch against the other columns' 100 and
             // a not-positive warning.
             b.categories[0].clues[0].points = 0;
         },
         {{Kind::questionTextEmpty, IssueSeverity::blocking, clue(0, 0), "History · 0: the clue is empty.",
           kClueTextHint},
          {Kind::correctAnswerInvalid, IssueSeverity::blocking, clue(0, 0), "History · 0: no answer is written.",
           kAnswerHint},
          {Kind::unevenRowPoints, IssueSeverity::warning, clue(0, 0),
           "Row 1 is worth different amounts in different columns (0, 100).", kRowHint},
          {Kind::pointsNotPositive, IssueSeverity::warning, clue(0, 0), "History: a clue is worth 0 points.",
           kPointsHint}}},
        {"NegativeRowOfClues",
         [](JeopardyBoard& b) {
             for (JeopardyCategory& c : b.categories) {
                 // Every column holds the same -100 in row 1, so there is no row mismatch, only
                 // one not-positive warning per column.
                 c.clues[0].points = -100;
             }
         },
         {{Kind::pointsNotPositive, IssueSeverity::warning, clue(0, 0), "Planets: a clue is worth -100 points.",
           kPointsHint},
          {Kind::pointsNotPositive, IssueSeverity::warning, clue(1, 0), "Rivers: a clue is worth -100 points.",
           kPointsHint},
          {Kind::pointsNotPositive, IssueSeverity::warning, clue(2, 0), "Capitals: a clue is worth -100 points.",
           kPointsHint}}},
        {"ClueImageMissing",
         [](JeopardyBoard& b) { b.categories[1].clues[2].imagePath = imageDir().filePath(QStringLiteral("gone.png")); },
         {{Kind::missingImageFile, IssueSeverity::warning, clue(1, 2), "The attached image is missing.",
           kMissingHint}}},
        {"ClueImageOversized",
         [](JeopardyBoard& b) {
             // "10.0 MB" for 10,500,000 bytes fits dividing by 1,048,576 (about 10.01). Dividing
             // by 1,000,000 would give 10.5.
             b.categories[1].clues[2].imagePath = imageFile(QStringLiteral("big.png"), 10'500'000);
         },
         {{Kind::oversizedImage, IssueSeverity::warning, clue(1, 2), "The attached image is 10.0 MB.",
           kOversizedHint}}},
        {"NoFinalRoundIsFine", [](JeopardyBoard& b) { b.finalRound.reset(); }, {}},
        {"BlankFinalRound",
         [](JeopardyBoard& b) {
             b.finalRound->category = QStringLiteral(" ");
             b.finalRound->clue.clear();
             b.finalRound->answer = QStringLiteral("\t");
         },
         {{Kind::finalRoundEmpty, IssueSeverity::warning, kFinal, "The Final Jeopardy round is empty.",
           kFinalEmptyHint}}},
        {"FinalRoundWithOnlyAMissingImage",
         [](JeopardyBoard& b) {
             b.finalRound->category.clear();
             b.finalRound->clue.clear();
             b.finalRound->answer.clear();
             // An attached image keeps the round from counting as empty. Each blank field then
             // blocks, and the missing file adds its own warning.
             b.finalRound->imagePath = imageDir().filePath(QStringLiteral("final-gone.png"));
         },
         {{Kind::finalRoundIncomplete, IssueSeverity::blocking, kFinal, "Final Jeopardy has no category.",
           kFinalCategoryHint},
          {Kind::finalRoundIncomplete, IssueSeverity::blocking, kFinal, "Final Jeopardy has no clue.", kFinalClueHint},
          {Kind::finalRoundIncomplete, IssueSeverity::blocking, kFinal, "Final Jeopardy has no answer.",
           kFinalAnswerHint},
          {Kind::missingImageFile, IssueSeverity::warning, kFinal, "The attached image is missing.", kMissingHint}}},
        {"FinalRoundWithoutAnswer",
         [](JeopardyBoard& b) { b.finalRound->answer = QStringLiteral("  "); },
         {{Kind::finalRoundIncomplete, IssueSeverity::blocking, kFinal, "Final Jeopardy has no answer.",
           kFinalAnswerHint}}},
    };
}

// An empty fixture, which TEST_P needs in order to take BoardCase parameters.
class BoardLintCases : public ::testing::TestWithParam<BoardCase>
{
};

TEST_P(BoardLintCases, ReportsExactlyTheExpectedIssues)
{
    // Stops before any image case relies on a directory that failed to be created.
    ASSERT_TRUE(imageDir().isValid());
    JeopardyBoard board = cleanBoard();
    GetParam().change(board);

    QList<DeckIssue> expected;
    for (const Expected& e : GetParam().expected) {
        // Ids are read from the changed board, so a case that adds or replaces items still matches
        // the issues the report raises.
        expected.append(DeckIssue{e.kind, e.severity, e.subject.idIn(board), e.message, e.hint});
    }
    // The whole report is compared, so an extra issue, a missing one, or a different order all
    // fail.
    EXPECT_EQ(DeckHealthReport::forBoard(board), DeckHealthReport{expected});
}

// Names each instance after BoardCase::name instead of an index.
INSTANTIATE_TEST_SUITE_P(Board, BoardLintCases, ::testing::ValuesIn(boardCases()),
                         [](const ::testing::TestParamInfo<BoardCase>& info) { return info.param.name; });

TEST(BoardLint, FinalRoundIssuesAloneAndTheirSharedId)
{
    JeopardyBoard board = cleanBoard();
    board.finalRound->category.clear();
    board.finalRound->answer.clear();
    // Runs only the final-round checks, without the category and clue rules forBoard also applies.
    const QList<DeckIssue> issues = DeckHealthReport::finalRoundIssues(board);
    ASSERT_EQ(issues.size(), 2);
    EXPECT_EQ(issues[0].id(), issues[1].id()); // one kind about one item
    // Pins the id's exact text, which starts with the kind name and '#'. The identifier after it
    // must stay the same on every run of cleanBoard.
    EXPECT_EQ(issues[0].id(), QStringLiteral("finalRoundIncomplete#00000000-0000-4000-8000-000000001099"));

    // With no final round, these checks report nothing.
    board.finalRound.reset();
    EXPECT_TRUE(DeckHealthReport::finalRoundIssues(board).isEmpty());
}

} // namespace
} // namespace tallyhoop
