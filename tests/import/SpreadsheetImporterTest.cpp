/*
 * Tests spreadsheet import in layers. First come XLSXSheet's string helpers and column references,
 * then worksheet and shared-string parsing, then whole workbooks built in memory by TestZipWriter.
 * Last is SpreadsheetImporter's heading detection and its conversion of rows into a deck with
 * notes. dense and rowsOf convert between the sparse Row, whose cells are keyed by column, and
 * plain string lists, so tables can be written as literals. failureOf captures the message of a
 * UserFacingError thrown by a callable, or returns an empty string if none is thrown.
 */
#include "TestSupport.h"
#include "TestZipWriter.h"

#include "import/SpreadsheetImporter.h"
#include "import/XLSXSheet.h"
#include "import/ZipArchiveReader.h"

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

using XLSXSheet::Row;

// Expands each sparse row through Row::dense. The expectations below show empty strings filling
// gaps up to the rightmost cell: cells at A and C give {"a", "", "c"}.
QList<QStringList> dense(const QList<Row>& rows)
{
    QList<QStringList> result;
    for (const Row& row : rows) {
        result.append(row.dense());
    }
    return result;
}

// Empty strings are left out of cells, so {"", "x"} gives a row with only column 1 set, just as a
// sheet leaves blank cells absent.
QList<Row> rowsOf(const QList<QStringList>& cells)
{
    QList<Row> rows;
    for (const QStringList& line : cells) {
        Row row;
        for (int c = 0; c < line.size(); ++c) {
            if (!line[c].isEmpty()) {
                row.cells[c] = line[c];
            }
        }
        rows.append(row);
    }
    return rows;
}

// Lets any step, not only one function, be checked for its user-facing failure message.
QString failureOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const UserFacingError& error) {
        return error.message();
    }
    return {};
}

TEST(XLSXSheetTest, TextOperations)
{
    EXPECT_EQ(XLSXSheet::decodeEntities("&amp;lt;"), QStringLiteral("&lt;")) << "&amp; is replaced last";
    // &#39; and &#10; count among the seven fixed entities and are decoded. &#65; and &nbsp; are
    // not in that set and stay literal.
    EXPECT_EQ(XLSXSheet::decodeEntities("&lt;&gt;&quot;&apos;&#39;&#10;&#65;&nbsp;"),
              QStringLiteral("<>\"''\n&#65;&nbsp;"))
        << "only the seven fixed entities";
    // Everything from each '<' up to the next '>' is dropped, including the unterminated '<' at
    // the end.
    EXPECT_EQ(XLSXSheet::stripTags(u"<r><t>a</t></r>b<"), QStringLiteral("ab"));
    EXPECT_EQ(XLSXSheet::elements(u"<rows>x</rows><row>a</row><row/>", u"row", true), (QList<QStringView>{u"a", u""}))
        << "a tag named rows is passed over";
    // With the last argument false, the self-closing <row/> is not returned, and an opening tag
    // with no matching close is dropped as well.
    EXPECT_EQ(XLSXSheet::elements(u"<row>a</row><row/>", u"row", false).size(), 1);
    EXPECT_EQ(XLSXSheet::elements(u"<row>a</row><row>unclosed", u"row", false).size(), 1);

    // Letters count in base 26 with no zero digit: AA is 1·26 + 1 − 1 = 26, and XFD is 24·676 +
    // 6·26 + 4 − 1 = 16383, the last real column. Anything past it clamps to kColumnLimit, and
    // references with no letters or with non-ASCII letters give nullopt.
    const struct
    {
        const char* reference;
        std::optional<qint64> column;
    } columns[] = {
        {"A1", 0},
        {"Z9", 25},
        {"AA10", 26},
        {"AB2", 27},
        {"ab2", 27},
        {"XFD1", 16383},
        {"XFE1", XLSXSheet::kColumnLimit},
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1", XLSXSheet::kColumnLimit}, // would overflow 64 bits
        {"12", std::nullopt},
        {"", std::nullopt},
        {"É1", std::nullopt},
    };
    for (const auto& c : columns) {
        EXPECT_EQ(XLSXSheet::columnIndex(QString::fromUtf8(c.reference)), c.column) << c.reference;
    }
}

TEST(XLSXSheetTest, Worksheet)
{
    // Rich runs are concatenated and the phonetic <rPh> run is appended to them. One level of
    // &amp;amp; is decoded, giving "one &amp;ph".
    const QStringList shared = XLSXSheet::parseSharedStrings(
        u"<sst><si><t>zero</t></si><si/><si><r><t>o</t></r><r><t xml:space=\"preserve\">ne &amp;amp;</t></r>"
        u"<rPh><t>ph</t></rPh></si></sst>");
    EXPECT_EQ(shared, (QStringList{"zero", "one &amp;ph"})) << "a self-closing si is not counted";

    // Because the <si/> is skipped, index 1 resolves to "one &amp;ph", while index 9 has no shared
    // string and keeps its raw value. The boolean keeps its stored 1, and cells without r take the
    // next column after the previous cell.
    const struct
    {
        const char* why;
        QString xml;
        QList<QStringList> rows;
    } cases[] = {
        {"shared, inline, number, boolean and bad index",
         "<row><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"B1\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is></c>"
         "<c r=\"C1\"><v>1.5</v></c><c r=\"D1\" t=\"b\"><v>1</v></c><c r=\"E1\" t=\"s\"><v>9</v></c></row>",
         {{"one &amp;ph", "ab", "1.5", "1", "9"}}},
        {"references in any order", "<row><c r=\"C5\"><v>c</v></c><c r=\"A5\"><v>a</v></c></row>", {{"a", "", "c"}}},
        {"cells without references take their position", "<row><c><v>x</v></c><c><v>y</v></c></row>", {{"x", "y"}}},
        {"self-closing rows and cells", "<row/><row><c r=\"B1\"/></row>", {{}, {"", ""}}},
        {"escaped entity in every kind of cell",
         "<row><c r=\"A1\"><v>&amp;lt;</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>&amp;lt;</t></is></c>"
         "<c r=\"C1\" t=\"str\"><v>&amp;lt;</v></c></row>",
         {{"&lt;", "&lt;", "&lt;"}}},
        {"values are trimmed", "<row><c r=\"A1\" t=\"inlineStr\"><is><t> padded \n</t></is></c></row>", {{"padded"}}},
        {"a cell past XFD is ignored", "<row><c r=\"A1\"><v>a</v></c><c r=\"XFE1\"><v>far</v></c></row>", {{"a"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dense(XLSXSheet::parseWorksheet(c.xml, shared)), c.rows) << c.why;
    }
}

// A lone cell in the last column is stored as one map entry, yet width reports 16384 columns.
// cell() returns an empty string for columns never set, so a sparse row never allocates its full
// width.
TEST(XLSXSheetTest, FarRightCellKeepsTheRowSmall)
{
    const QList<Row> rows = XLSXSheet::parseWorksheet(u"<row><c r=\"XFD1\"><v>edge</v></c></row>", {});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cells.size(), 1u);
    EXPECT_EQ(rows[0].width(), 16384);
    EXPECT_EQ(rows[0].cell(16383), QStringLiteral("edge"));
    EXPECT_EQ(rows[0].cell(5), QString());
}

TEST(XLSXSheetTest, Workbooks)
{
    const QByteArray sheet = "<worksheet><row><c r=\"A1\"><v>first</v></c></row></worksheet>";
    const QByteArray other = "<worksheet><row><c r=\"A1\"><v>other</v></c></row></worksheet>";
    EXPECT_EQ(dense(XLSXSheet::readRowsFromBytes(
                  test::xlsxWorkbook({{"xl/worksheets/sheet2.xml", other}, {"xl/worksheets/sheet10.xml", sheet}}))),
              (QList<QStringList>{{"first"}}))
        << "sheet10.xml sorts before sheet2.xml";
    EXPECT_EQ(dense(XLSXSheet::readRowsFromBytes(test::xlsxWorkbook({{"xl/worksheets/sheet1.xml", sheet}}))),
              (QList<QStringList>{{"first"}}))
        << "no shared strings";
    // The import still succeeds when the shared-strings part is just an unclosed <si>; only the
    // shared lookup falls back.
    EXPECT_EQ(dense(XLSXSheet::readRowsFromBytes(test::xlsxWorkbook(
                  {{"xl/worksheets/sheet1.xml", "<row><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}}, QByteArray("<si>")))),
              (QList<QStringList>{{"0"}}))
        << "damaged shared strings read as their index";
    // A workbook with no entry under xl/worksheets/ fails with one user-facing message. Bytes that
    // are not a zip archive fail with a different one.
    EXPECT_EQ(failureOf([] {
                  XLSXSheet::readRowsFromBytes(test::xlsxWorkbook({{"xl/other.xml", "<row/>"}}));
              }),
              QStringLiteral("That spreadsheet has no readable sheet in it."));
    EXPECT_EQ(failureOf([] { XLSXSheet::readRowsFromBytes("Question,A\n"); }),
              QStringLiteral("This isn't a readable .xlsx file."));
}

// index is the position of the heading row and correct is the column of the correct-answer
// heading; both are nullopt when no heading row is found. Headings match whatever their case and
// surrounding spaces. At least two numbered answer headings are needed, though not consecutive
// ones, and a heading with extra text such as a bracketed limit does not count.
TEST(SpreadsheetImporterTest, HeadingRow)
{
    const struct
    {
        const char* why;
        QList<QStringList> rows;
        std::optional<qsizetype> index;
        std::optional<qint64> correct;
    } cases[] = {
        {"any order and case", {{"CORRECT ANSWER(S)", "Answer 2", " question ", "answer 1"}}, 0, 0},
        {"Answer1 and Option 1 forms", {{"Question", "Answer1", "Option 2", "Key"}}, 0, 3},
        {"Answer 1 (max 75) is not an answer heading",
         {{"Question", "Answer 1 (max 75)", "Answer 2"}},
         std::nullopt,
         std::nullopt},
        {"one answer heading is not enough", {{"Question", "Answer 1"}}, std::nullopt, std::nullopt},
        {"answers 1 and 3 are enough", {{"Question", "Answer 1", "Answer 3"}}, 0, std::nullopt},
        {"title rows above",
         {{"Quiz title"}, {"Instructions"}, {}, {"Question", "Answer 1", "Answer 2", "answer key"}},
         3,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto header = SpreadsheetImporter::findHeaderRow(rowsOf(c.rows));
        ASSERT_EQ(header.has_value(), c.index.has_value());
        if (header) {
            EXPECT_EQ(header->index, *c.index);
            EXPECT_EQ(header->correct, c.correct);
        }
    }
}

TEST(SpreadsheetImporterTest, QuestionRows)
{
    const QString long240 = QString(240, QLatin1Char('x'));
    // Trace: "3" maps to choice C. "3, 4" and "2,2" keep their first number, and both count as
    // having several answers even though the second repeats. "5" (there is no fifth answer), "x",
    // "", "1.0" and the short row with no correct cell are the five skipped rows. The row with an
    // empty question is dropped without being counted. The 240-character question is not flagged
    // but the 241-character one is, and both keep four choices, with empty strings for the missing
    // ones.
    const QList<QStringList> rows{
        {"Question", "Answer 1", "Answer 2", "Answer 3", "Answer 4", "Correct answer(s)"},
        {"Three?", "a", "b", "c", "d", "3"},
        {"Several?", "a", "b", "c", "d", "3, 4"},
        {"Same twice?", "a", "b", "c", "d", "2,2"},
        {"Five?", "a", "b", "c", "d", "5"},
        {"Letter?", "a", "b", "c", "d", "x"},
        {"Nothing?", "a", "b", "c", "d", ""},
        {"Decimal?", "a", "b", "c", "d", "1.0"},
        {"", "blank question rows cost nothing", "", "", "", "1"},
        {long240, "a", "b", "", "", "1"},
        {long240 + "y", "a", "b", "", "", "1"},
        {"Short row", "only a"},
    };
    // The second argument becomes the deck name and is quoted in the several-answers note.
    const SpreadsheetImporter::Result result = SpreadsheetImporter::importRows(rowsOf(rows), QStringLiteral("Kahoot"));
    QStringList got;
    for (const Question& q : result.deck.questions) {
        got.append(q.text.left(10) + "|" + q.choices.join(',') + "|" + q.correct);
    }
    EXPECT_EQ(got, (QStringList{"Three?|a,b,c,d|C", "Several?|a,b,c,d|C", "Same twice|a,b,c,d|B", "xxxxxxxxxx|a,b,,|A",
                                "xxxxxxxxxx|a,b,,|A"}));
    EXPECT_EQ(result.notes,
              (QStringList{"2 questions had more than one correct answer in Kahoot. Tallyhoop allows one, so the first "
                           "was used — check those.",
                           "5 rows were skipped because no correct answer was marked.",
                           "1 question is very long and may not fit the projected screen."}));
    EXPECT_EQ(result.deck.name, QStringLiteral("Kahoot"));
    EXPECT_EQ(result.deck.subject, QString());
    // Imported decks get schema version 1, an empty subject and 100 points per question.
    EXPECT_EQ(result.deck.schemaVersion, 1);
    EXPECT_EQ(result.deck.questions.first().points, 100);
}

// With no row holding Question and Answer 1 headings, import fails with the table message. When a
// heading row is found but nothing imports, because every row lacks a correct answer or there are
// no rows, the second message is given.
TEST(SpreadsheetImporterTest, Failures)
{
    EXPECT_EQ(failureOf([] {
                  SpreadsheetImporter::importRows(rowsOf({{"Title"}, {"a", "b"}}), "x");
              }),
              QStringLiteral("Couldn't find a question table in that spreadsheet. It should have a row with "
                             "“Question” and “Answer 1” headings."));
    EXPECT_EQ(
        failureOf([] {
            SpreadsheetImporter::importRows(rowsOf({{"Question", "Answer 1", "Answer 2"}, {"Q?", "a", "b"}}), "x");
        }),
        QStringLiteral("The spreadsheet has the right headings but no question rows under them."))
        << "no correct column: every row is skipped";
    EXPECT_EQ(failureOf([] {
                  SpreadsheetImporter::importRows(rowsOf({{"Question", "Answer 1", "Answer 2", "Correct"}}), "x");
              }),
              QStringLiteral("The spreadsheet has the right headings but no question rows under them."));
}

} // namespace
} // namespace tallyhoop
