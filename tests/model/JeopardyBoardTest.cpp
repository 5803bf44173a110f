/*
 * Exercises JeopardyBoard's shape queries, edits, duplication, blank checks and JSON reading and
 * writing. Boards come either from boardWithColumns, which builds columns of non-blank clues with
 * chosen point values and fresh ids, or from fixture files through readFixture. columnValues
 * flattens a board back to point values, so results compare as nested lists. Every construction
 * and read gets the fixed kNow as the current time, so the timestamps a board sets compare
 * exactly. The values that addCategory and squareUp add agree with the defaultValue cases in the
 * shape test.
 */
#include "model/JeopardyBoard.h"
#include "model/Deck.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tallyhoop;
using tallyhoop::test::dataPath;
using tallyhoop::test::readFile;

namespace {

// Fixed instant passed wherever the board asks for the current time, so createdAt and updatedAt
// are predictable.
const QDateTime kNow(QDate(2025, 6, 1), QTime(10, 0, 0), Qt::UTC);

// A board whose columns hold clues with these values, top row first.
JeopardyBoard boardWithColumns(const QList<QList<qint64>>& columns)
{
    // make with no names gives a real id, kNow timestamps and no categories. Columns are then
    // appended by hand so they can have any length. Each clue gets text so it is not blank, which
    // lets the squareUp test tell original clues from added ones.
    JeopardyBoard board = JeopardyBoard::make(QStringLiteral("Board"), {}, kNow);
    for (const QList<qint64>& values : columns) {
        JeopardyCategory category;
        category.id = QUuid::createUuid();
        category.name = QStringLiteral("Column %1").arg(board.categories.size());
        for (const qint64 value : values) {
            JeopardyClue clue = JeopardyClue::blank(value);
            clue.text = QStringLiteral("clue");
            category.clues.append(clue);
        }
        board.categories.append(category);
    }
    return board;
}

// Keeps only points, column by column, so comparisons ignore ids and text.
QList<QList<qint64>> columnValues(const JeopardyBoard& board)
{
    QList<QList<qint64>> columns;
    for (const JeopardyCategory& category : board.categories) {
        QList<qint64> values;
        for (const JeopardyClue& clue : category.clues) {
            values.append(clue.points);
        }
        columns.append(values);
    }
    return columns;
}

// An empty read is recorded as a test failure, but parsing still goes ahead so the caller sees the
// parser's own outcome.
JeopardyBoard readFixture(const char* name)
{
    const QByteArray bytes = readFile(dataPath(QStringLiteral("model/") + QLatin1String(name)));
    EXPECT_FALSE(bytes.isEmpty()) << name;
    return JeopardyBoard::fromJsonText(bytes, kNow);
}

// Returns the DecodingError that read throws, or nothing if read returns normally; other exception
// types propagate to the caller.
template <typename Read> std::optional<DecodingError> decodingFailure(Read read)
{
    try {
        read();
    } catch (const DecodingError& error) {
        return error;
    }
    return std::nullopt;
}

const QList<qint64> kStandard{100, 200, 300, 400, 500};

} // namespace

// rowCount is the longest column's length but never below 1, so boards with no categories or only
// empty ones report one row. maxClueValue is 0 with no clues, and otherwise the largest value,
// even if that value is negative.
TEST(JeopardyBoardQueries, ShapesOfBoards)
{
    struct Case
    {
        const char* name;
        QList<QList<qint64>> columns;
        int rowCount;
        int clueCount;
        qint64 maxClueValue;
        // uniformRowValue gives a value only when every column that reaches the row agrees. In the
        // ragged case row 3 holds 400 and 450, so there is none, while row 4 exists only in the
        // first column and gives 500. Rows that no column reaches, including −1, give nothing.
        QList<std::pair<int, std::optional<qint64>>> uniform; // row → uniformRowValue
        // defaultValue takes the leftmost value in the row, not the most common one, so 300, 200,
        // 200 gives 300. Past the last row it falls back to (row + 1) × 100, so row 7 gives 800.
        QList<std::pair<int, qint64>> defaults;               // row → defaultValue
    };
    const Case cases[] = {
        {"no categories",
         {},
         1,
         0,
         0,
         {{0, std::nullopt}, {4, std::nullopt}, {-1, std::nullopt}},
         {{0, 100}, {4, 500}, {5, 600}, {7, 800}}},
        {"all categories empty", {{}, {}}, 1, 0, 0, {{0, std::nullopt}}, {{0, 100}, {1, 200}}},
        {"ragged 5, 3, 4",
         {kStandard, {100, 200, 300}, {100, 200, 300, 450}},
         5,
         12,
         500,
         {{0, 100}, {3, std::nullopt}, {4, 500}, {5, std::nullopt}},
         {{3, 400}, {4, 500}, {5, 600}, {7, 800}}},
        {"row 200, 300, 200", {{200}, {300}, {200}}, 1, 3, 300, {{0, std::nullopt}}, {{0, 200}}},
        {"row 300, 200, 200", {{300}, {200}, {200}}, 1, 3, 300, {{0, std::nullopt}}, {{0, 300}}},
        {"only negative values", {{-5, -10}}, 2, 2, -5, {{1, -10}}, {{1, -10}, {2, 300}}},
        {"zero is a shared value", {{0}, {0}}, 1, 2, 0, {{0, 0}}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JeopardyBoard board = boardWithColumns(c.columns);
        EXPECT_EQ(board.rowCount(), c.rowCount);
        EXPECT_EQ(board.clueCount(), c.clueCount);
        EXPECT_EQ(board.maxClueValue(), c.maxClueValue);
        for (const auto& [row, value] : c.uniform) {
            EXPECT_EQ(board.uniformRowValue(row), value) << "uniformRowValue(" << row << ")";
        }
        for (const auto& [row, value] : c.defaults) {
            EXPECT_EQ(board.defaultValue(row), value) << "defaultValue(" << row << ")";
        }
    }
}

// clue takes the column first, then the row. Each listed pair falls just past a column's length,
// before index 0, or past the category count. A default-constructed board gives nothing for any
// position.
TEST(JeopardyBoardQueries, ClueLookupOutsideTheGridGivesNothing)
{
    const JeopardyBoard board = boardWithColumns({kStandard, {100, 200, 300}, {100, 200, 300, 400}});
    EXPECT_EQ(board.clue(1, 2)->id, board.categories[1].clues[2].id);
    const std::pair<int, int> outside[] = {{1, 4}, {-1, 0}, {0, -1}, {3, 0}, {0, 5}};
    for (const auto& [column, row] : outside) {
        EXPECT_FALSE(board.clue(column, row)) << column << "," << row;
    }
    EXPECT_FALSE(JeopardyBoard().clue(0, 0));
}

// position scans columns left to right and rows top to bottom, stopping at the first clue whose id
// matches.
TEST(JeopardyBoardQueries, PositionFindsTheFirstClueWithTheId)
{
    JeopardyBoard board = boardWithColumns({{100, 200}, {100, 200, 300}});
    const QUuid target = board.categories[1].clues[2].id;
    EXPECT_EQ(board.position(target), (BoardPosition{1, 2}));
    board.categories[1].clues[0].id = target; // duplicate id further up the same column wins
    EXPECT_EQ(board.position(target), (BoardPosition{1, 0}));
    EXPECT_FALSE(board.position(QUuid::createUuid()));
    EXPECT_FALSE(JeopardyBoard().position(target));
}

// There are 12 distinct ids for 2 categories and 10 clues, so no id is shared between any two
// categories or clues.
TEST(JeopardyBoardMake, BuildsFiveBlankCluesPerName)
{
    const JeopardyBoard board =
        JeopardyBoard::make(QStringLiteral("Science"), {QStringLiteral("Planets"), QStringLiteral("Atoms")}, kNow);
    EXPECT_FALSE(board.id.isNull());
    EXPECT_EQ(board.name, QStringLiteral("Science"));
    EXPECT_EQ(board.createdAt, kNow);
    EXPECT_EQ(board.updatedAt, kNow);
    EXPECT_EQ(board.schemaVersion, 1);
    EXPECT_FALSE(board.finalRound);
    ASSERT_EQ(board.categories.size(), 2);
    EXPECT_EQ(board.categories[1].name, QStringLiteral("Atoms"));
    EXPECT_EQ(columnValues(board), (QList<QList<qint64>>{kStandard, kStandard}));
    QSet<QUuid> ids;
    for (const JeopardyCategory& category : board.categories) {
        ids.insert(category.id);
        for (const JeopardyClue& clue : category.clues) {
            EXPECT_TRUE(clue.isBlank());
            EXPECT_FALSE(clue.answered);
            EXPECT_FALSE(clue.isDailyDouble);
            ids.insert(clue.id);
        }
    }
    EXPECT_EQ(ids.size(), 12);
    EXPECT_TRUE(JeopardyBoard::make(QStringLiteral("Empty"), {}, kNow).categories.isEmpty());
}

// The new column gets as many clues as the board had rows before the call, each valued by that
// row's default. Empty categories count as one row, so they get a single 100. In the last case the
// second row exists only in the first column, so 600 comes from there.
TEST(JeopardyBoardEdit, AddCategoryUsesRowDefaultsOfTheBoardBeforeIt)
{
    struct Case
    {
        const char* name;
        QList<QList<qint64>> columns;
        QList<qint64> added;
    };
    const Case cases[] = {
        {"no categories: five rows", {}, kStandard},
        {"empty categories: one row", {{}, {}}, {100}},
        {"ragged columns: rowCount rows",
         {kStandard, {100, 250, 300}, {100, 200, 300, 400}},
         {100, 200, 300, 400, 500}}, // row 1 is mixed, so the leftmost value (200) is used
        {"mixed first row takes leftmost", {{300, 600}, {200}}, {300, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JeopardyBoard board = boardWithColumns(c.columns);
        board.addCategory(QStringLiteral("New"));
        ASSERT_EQ(board.categories.size(), c.columns.size() + 1);
        const JeopardyCategory& added = board.categories.last();
        EXPECT_EQ(added.name, QStringLiteral("New"));
        EXPECT_EQ(columnValues(board).last(), c.added);
        for (const JeopardyClue& clue : added.clues) {
            EXPECT_TRUE(clue.isBlank());
        }
    }
}

// removeRow(2) takes the third clue from each column long enough to have one, skipping the
// two-clue column. It reports each removed clue with its column index, in column order. Afterwards
// the longest column holds four clues, so row 4 is out of range. Out-of-range rows, negatives
// included, return nothing and leave the board as it was.
TEST(JeopardyBoardEdit, RemoveRowTakesTheRowFromColumnsThatHaveIt)
{
    JeopardyBoard board = boardWithColumns({kStandard, {100, 200}, {100, 200, 300, 400}});
    const JeopardyClue firstColumnClue = board.categories[0].clues[2];
    const JeopardyClue thirdColumnClue = board.categories[2].clues[2];

    const QList<RemovedClue> removed = board.removeRow(2);
    EXPECT_EQ(removed, (QList<RemovedClue>{{0, firstColumnClue}, {2, thirdColumnClue}}));
    EXPECT_EQ(columnValues(board), (QList<QList<qint64>>{{100, 200, 400, 500}, {100, 200}, {100, 200, 400}}));

    const JeopardyBoard before = board;
    for (const int row : {-1, 4, 99}) {
        EXPECT_TRUE(board.removeRow(row).isEmpty()) << row;
        EXPECT_EQ(board, before) << row;
    }
    JeopardyBoard empty;
    EXPECT_TRUE(empty.removeRow(0).isEmpty());
}

// squareUp pads each column to rowCount with blank clues valued by their row's default, and
// existing clues keep their place. In the mixed case row 1 holds 250 and 200, so the leftmost 250
// fills the third column. Row 2 exists only in the middle column, so 300 is used there.
TEST(JeopardyBoardEdit, SquareUpFillsShortColumnsWithRowDefaults)
{
    struct Case
    {
        const char* name;
        QList<QList<qint64>> columns;
        QList<QList<qint64>> after;
    };
    const Case cases[] = {
        {"ragged 5, 3, 4", {kStandard, {100, 200, 300}, {100, 200, 300, 400}}, {kStandard, kStandard, kStandard}},
        {"mixed row takes the leftmost value",
         {{100, 250}, {100, 200, 300}, {100}},
         {{100, 250, 300}, {100, 200, 300}, {100, 250, 300}}},
        {"no categories", {}, {}},
        {"empty columns grow to one row", {{}, {}}, {{100}, {100}}},
        {"already square", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JeopardyBoard board = boardWithColumns(c.columns);
        const JeopardyBoard before = board;
        board.squareUp();
        EXPECT_EQ(columnValues(board), c.after);
        // Rows within a column's original length must keep their non-blank clues, since
        // boardWithColumns gave every original clue text. Rows past that length must be new blank
        // ones.
        for (int col = 0; col < before.categories.size(); ++col) {
            const QList<JeopardyClue>& clues = board.categories[col].clues;
            for (int row = 0; row < clues.size(); ++row) {
                const bool original = row < before.categories[col].clues.size();
                EXPECT_EQ(clues[row].isBlank(), !original) << col << "," << row;
            }
        }
    }
}

// setDailyDouble clears the flag on every clue and then sets it only on the clue with the given
// id, so two existing marks collapse to one. Passing nothing leaves no marks. dailyDoublePositions
// lists marks column by column. On an empty board the call changes nothing.
TEST(JeopardyBoardEdit, SetDailyDoubleKeepsAtMostTheGivenClue)
{
    JeopardyBoard board = boardWithColumns({kStandard, kStandard});
    board.categories[0].clues[1].isDailyDouble = true;
    board.categories[1].clues[4].isDailyDouble = true;
    EXPECT_EQ(board.dailyDoublePositions(), (QList<BoardPosition>{{0, 1}, {1, 4}}));

    board.setDailyDouble(board.categories[1].clues[3].id);
    EXPECT_EQ(board.dailyDoublePositions(), (QList<BoardPosition>{{1, 3}}));

    board.setDailyDouble(std::nullopt);
    EXPECT_TRUE(board.dailyDoublePositions().isEmpty());

    board.setDailyDouble(board.categories[0].clues[0].id);
    board.setDailyDouble(QUuid::createUuid()); // an id no clue has clears every mark too
    EXPECT_TRUE(board.dailyDoublePositions().isEmpty());

    JeopardyBoard empty;
    empty.setDailyDouble(QUuid::createUuid());
    EXPECT_EQ(empty, JeopardyBoard());
}

// duplicated gives new ids to the board, every category, every clue and the final round, and
// stamps both timestamps with the given time. Names, points, texts, image paths and daily-double
// marks carry over. schemaVersion is kept even when it is 0, and answered is reset. With no name
// given, " (copy)" is appended to the old one.
TEST(JeopardyBoardDuplicate, NewIdsSameContent)
{
    JeopardyBoard board = boardWithColumns({kStandard, {100, 200}});
    board.name = QStringLiteral("Science");
    board.schemaVersion = 0;
    board.categories[0].clues[2].answered = true;
    board.categories[0].clues[2].imagePath = QStringLiteral("images/a.png");
    board.categories[1].clues[1].isDailyDouble = true;
    JeopardyFinalRound finalRound;
    finalRound.id = QUuid::createUuid();
    finalRound.clue = QStringLiteral("Final");
    board.finalRound = finalRound;
    const QDateTime later = kNow.addDays(3);

    const JeopardyBoard copy = board.duplicated(std::nullopt, later);
    EXPECT_EQ(copy.name, QStringLiteral("Science (copy)"));
    EXPECT_NE(copy.id, board.id);
    EXPECT_EQ(copy.createdAt, later);
    EXPECT_EQ(copy.updatedAt, later);
    EXPECT_EQ(copy.schemaVersion, 0);
    EXPECT_EQ(columnValues(copy), columnValues(board));
    EXPECT_EQ(copy.dailyDoublePositions(), board.dailyDoublePositions());
    ASSERT_TRUE(copy.finalRound);
    EXPECT_NE(copy.finalRound->id, finalRound.id);
    EXPECT_EQ(copy.finalRound->clue, QStringLiteral("Final"));
    for (int c = 0; c < board.categories.size(); ++c) {
        EXPECT_NE(copy.categories[c].id, board.categories[c].id);
        EXPECT_EQ(copy.categories[c].name, board.categories[c].name);
        for (int r = 0; r < board.categories[c].clues.size(); ++r) {
            const JeopardyClue& original = board.categories[c].clues[r];
            const JeopardyClue& duplicate = copy.categories[c].clues[r];
            EXPECT_NE(duplicate.id, original.id);
            EXPECT_FALSE(duplicate.answered);
            EXPECT_EQ(duplicate.text, original.text);
            EXPECT_EQ(duplicate.imagePath, original.imagePath);
        }
    }
    EXPECT_EQ(board.duplicated(QStringLiteral("Chemistry"), later).name, QStringLiteral("Chemistry"));
    EXPECT_EQ(board.duplicated(QString(), later).name, QString()); // a given empty name is used as is
}

// A clue is blank when its text and answer hold only whitespace, counting tabs, line breaks and
// the Unicode line separator, and it has no image path. A final round counts as empty under the
// same rule for its texts and image.
TEST(JeopardyBoardTexts, BlankClueAndEmptyFinalRound)
{
    JeopardyClue clue = JeopardyClue::blank(100);
    clue.text = QStringLiteral("  \n\t ");
    clue.answer = QStringLiteral("\r\n\u2028");
    EXPECT_TRUE(clue.isBlank());
    clue.imagePath = QString();
    EXPECT_FALSE(clue.isBlank()); // any picture, even an empty path, counts
    clue.imagePath.reset();
    clue.answer = QStringLiteral(" x ");
    EXPECT_FALSE(clue.isBlank());

    JeopardyFinalRound finalRound;
    finalRound.category = QStringLiteral(" ");
    EXPECT_TRUE(finalRound.isEmpty());
    finalRound.imagePath = QStringLiteral("images/final.png");
    EXPECT_FALSE(finalRound.isEmpty());
    finalRound.imagePath.reset();
    finalRound.answer = QStringLiteral("Pluto");
    EXPECT_FALSE(finalRound.isEmpty());
}

// The fixture must come back byte for byte after reading and writing, so the writer's key order
// and layout match the file exactly. The clue value 2^53 + 1 shows integers survive without going
// through a double. The final round's empty imagePath string stays distinct from an absent one.
TEST(JeopardyBoardJson, FullFileRoundTripsByteForByte)
{
    const QByteArray text = readFile(dataPath(QStringLiteral("model/board_full.json")));
    const JeopardyBoard board = JeopardyBoard::fromJsonText(text, kNow);
    EXPECT_EQ(board.name, QStringLiteral("Science"));
    ASSERT_EQ(board.categories.size(), 2);
    const JeopardyClue& jupiter = board.categories[0].clues[1];
    EXPECT_EQ(jupiter.points, 9007199254740993LL);
    EXPECT_TRUE(jupiter.answered);
    EXPECT_TRUE(jupiter.isDailyDouble);
    EXPECT_EQ(jupiter.imagePath, QStringLiteral("images/jupiter.jpg"));
    EXPECT_FALSE(board.categories[0].clues[0].imagePath);
    ASSERT_TRUE(board.finalRound);
    EXPECT_EQ(board.finalRound->imagePath, QString());
    EXPECT_FALSE(board.finalRound->isEmpty());

    EXPECT_EQ(board.toJson().serialized(), text);
    EXPECT_EQ(JeopardyBoard::fromJson(board.toJson()), board);
}

// When keys are absent the reader fills defaults: a new random id, the name "Untitled Board",
// schema version 1 and kNow for both timestamps. A category gets a fresh id, an empty name and no
// clues. Clue flags default to false and imagePath to absent. A final round read from an empty
// object still gets an id and counts as empty.
TEST(JeopardyBoardJson, MissingKeysTakeDefaults)
{
    const JeopardyBoard board = readFixture("board_one_empty_category.json");
    EXPECT_FALSE(board.id.isNull());
    EXPECT_EQ(board.name, QStringLiteral("Untitled Board"));
    EXPECT_EQ(board.schemaVersion, 1);
    EXPECT_EQ(board.createdAt, kNow);
    EXPECT_EQ(board.updatedAt, kNow);
    EXPECT_FALSE(board.finalRound);
    ASSERT_EQ(board.categories.size(), 1);
    EXPECT_FALSE(board.categories[0].id.isNull());
    EXPECT_EQ(board.categories[0].name, QString());
    EXPECT_TRUE(board.categories[0].clues.isEmpty());

    const JeopardyBoard points = readFixture("board_clue_points.json");
    EXPECT_EQ(columnValues(points), (QList<QList<qint64>>{{100, 0, -300, 100}}));
    const JeopardyClue& clue = points.categories[0].clues[0];
    EXPECT_FALSE(clue.answered);
    EXPECT_FALSE(clue.isDailyDouble);
    EXPECT_FALSE(clue.imagePath);

    const JeopardyFinalRound finalRound = JeopardyFinalRound::fromJson(JsonObject());
    EXPECT_FALSE(finalRound.id.isNull());
    EXPECT_TRUE(finalRound.isEmpty());
}

// The fixture declares a newer format and also has fields of the wrong type. Expecting a LoadError
// rather than a DecodingError shows that the version is checked before any field is decoded.
TEST(JeopardyBoardJson, NewerFormatWinsOverWrongTypes)
{
    try {
        readFixture("board_future_version_wrong_types.json");
        ADD_FAILURE() << "read a newer-format board";
    } catch (const LibrarySchema::LoadError& error) {
        EXPECT_EQ(error.futureVersion(), (LibrarySchema::LoadError::FutureVersion{2, 1}));
    }
}

// A single value of the wrong type fails the whole board with typeMismatch. The error path names
// the offending key, using dots and bracketed array indices down to the clue.
TEST(JeopardyBoardJson, WrongTypesFailTheWholeBoard)
{
    const std::pair<const char*, QString> cases[] = {
        {"board_schema_version_as_text.json", "schemaVersion"}, // a type error, not the default version
        {"board_clue_not_object.json", "categories[0].clues[1]"},
        {"board_final_round_wrong_type.json", "finalRound"},
    };
    for (const auto& [file, path] : cases) {
        SCOPED_TRACE(file);
        const auto error = decodingFailure([&] { readFixture(file); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), DecodingError::Kind::typeMismatch);
        EXPECT_EQ(error->path(), path);
    }
}

// When optionals are absent, a fresh board writes six top-level keys and each clue writes six
// keys. The final round and image paths are left out rather than written as null. Reading the
// output back gives an equal board, so absence survives the round trip.
TEST(JeopardyBoardJson, AbsentOptionalsAreLeftOut)
{
    JeopardyBoard board = JeopardyBoard::make(QStringLiteral("Plain"), {QStringLiteral("One")}, kNow);
    const JsonObject object = board.toJson().objectValue();
    EXPECT_FALSE(object.contains(QStringLiteral("finalRound")));
    EXPECT_EQ(object.size(), 6);
    const JsonObject& clue = object.find(QStringLiteral("categories"))
                                 ->arrayValue()[0]
                                 .objectValue()
                                 .find(QStringLiteral("clues"))
                                 ->arrayValue()[0]
                                 .objectValue();
    EXPECT_FALSE(clue.contains(QStringLiteral("imagePath")));
    EXPECT_EQ(clue.size(), 6);

    board.finalRound = JeopardyFinalRound{QUuid::createUuid(), {}, {}, {}, std::nullopt};
    const JsonObject withFinal = board.toJson().objectValue();
    EXPECT_FALSE(withFinal.find(QStringLiteral("finalRound"))->objectValue().contains(QStringLiteral("imagePath")));
    EXPECT_EQ(JeopardyBoard::fromJson(board.toJson()), board);
}

// Names that differ only in Unicode normalization compare and hash equal. Yet each listed change
// makes the boards unequal, including moving createdAt by one millisecond, so equality covers
// those fields at full precision.
TEST(JeopardyBoardEquality, CanonicalTextAndEveryField)
{
    JeopardyBoard a = boardWithColumns({{100, 200}});
    a.categories[0].name = QStringLiteral("Espa\u00f1ol");
    JeopardyBoard b = a;
    b.categories[0].name = QStringLiteral("Espan\u0303ol");
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    const std::pair<const char*, std::function<void(JeopardyBoard&)>> changes[] = {
        {"answered", [](JeopardyBoard& x) { x.categories[0].clues[0].answered = true; }},
        {"daily double", [](JeopardyBoard& x) { x.categories[0].clues[1].isDailyDouble = true; }},
        {"final round present", [](JeopardyBoard& x) { x.finalRound = JeopardyFinalRound(); }},
        {"clue order", [](JeopardyBoard& x) { x.categories[0].clues.swapItemsAt(0, 1); }},
        {"created", [](JeopardyBoard& x) { x.createdAt = x.createdAt.addMSecs(1); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        JeopardyBoard changed = a;
        change(changed);
        EXPECT_NE(changed, a);
    }
}
