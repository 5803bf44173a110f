/*
 * Tests the CSV importer from raw text to decks and Jeopardy boards: splitRows is checked alone
 * against a table of quoting and line-end cases, then deckFromText and boardFromText are driven
 * with inline text, and importDeck and importJeopardyBoard with files from the test data folder.
 * Failures are compared by their exact message through failureOf, which turns a CSVImportError
 * into its text and a normal return into an empty string. The quiz tests pin how the Correct
 * column is matched (letter or choice text, ignoring case), when Points falls back to 100 and
 * which rows are skipped. The Jeopardy tests pin columns found by name, daily-double spellings and
 * required integer points, and the last test shows that unreadable or missing files raise
 * FileError instead.
 */
#include "TestSupport.h"

#include "import/CSVImporter.h"
#include "library/FileError.h"

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

using test::dataPath;

// The error an import throws, as the teacher reads it; empty when it succeeds.
QString failureOf(const std::function<void()>& import)
{
    // Only CSVImportError is caught; any other exception escapes and fails the test, so a
    // FileError cannot pass as an import message.
    try {
        import();
    } catch (const CSVImportError& error) {
        return error.message();
    }
    return {};
}

// Question texts in deck order, so two decks can be compared without regard to their ids or other
// fields.
QStringList texts(const Deck& deck)
{
    QStringList result;
    for (const Question& question : deck.questions) {
        result.append(question.text);
    }
    return result;
}

TEST(CSVImporterTest, SplitRows)
{
    using Rows = QList<QStringList>;
    // Each case names the rule it pins. A quote opens quoting even mid-field, so ab"c,d"e,f gives
    // abc,de and f; an unclosed quote keeps everything to the end; a comma or quote followed by a
    // combining mark is ordinary text. A blank line between rows is a row of one empty field, but
    // trailing empty fields of the last row are dropped, so a then a line holding only a comma
    // gives just {a}.
    const struct
    {
        const char* why;
        QString text;
        Rows rows;
    } cases[] = {
        {"empty text", QString(), Rows{}},
        {"final line end adds no row", QStringLiteral("a,b\n"), Rows{{"a", "b"}}},
        {"CR LF is one line end", QStringLiteral("a\r\nb"), Rows{{"a"}, {"b"}}},
        {"bare CR ends a line", QStringLiteral("a\rb\r"), Rows{{"a"}, {"b"}}},
        {"blank line inside is a row of one empty field", QStringLiteral("a\n\nb"), Rows{{"a"}, {""}, {"b"}}},
        {"quoted comma", QStringLiteral("\"x,y\",z"), Rows{{"x,y", "z"}}},
        {"doubled quote", QStringLiteral("\"say \"\"hi\"\"\""), Rows{{"say \"hi\""}}},
        {"quoted line end", QStringLiteral("\"a\nb\",c"), Rows{{"a\nb", "c"}}},
        {"quote in the middle of a field opens quotes", QStringLiteral("ab\"c,d\"e,f"), Rows{{"abc,de", "f"}}},
        {"text after a closing quote stays in the field", QStringLiteral("\"a\"b,c"), Rows{{"ab", "c"}}},
        {"unclosed quote swallows the rest", QStringLiteral("a,\"b\nc,d\n"), Rows{{"a", "b\nc,d\n"}}},
        {"fields are not trimmed", QStringLiteral(" a , b "), Rows{{" a ", " b "}}},
        {"a comma with a combining mark is text", QStringLiteral("a,\u0301b"), Rows{{"a,\u0301b"}}},
        {"a quote carrying a mark after a closing quote is text, not a doubled quote",
         QStringLiteral("\"a\"\"\u0301,b"), Rows{{"a\"\u0301", "b"}}},
        {"a closing quote at the very end", QStringLiteral("\"a,b\""), Rows{{"a,b"}}},
        {"trailing empty fields of the last row", QStringLiteral("a\n,"), Rows{{"a"}}},
    };
    for (const auto& c : cases) {
        // The why text is streamed into the failure output, so a broken case names itself.
        EXPECT_EQ(CSVImporter::splitRows(c.text), c.rows) << c.why;
    }
}

TEST(CSVImporterTest, QuizFileWithByteOrderMarkQuotesAndLooseHeaders)
{
    // The file carries a byte order mark, quoted fields and headers that differ from the template;
    // the deck name comes from the second argument, not from the file.
    const Deck deck = CSVImporter::importDeck(dataPath(QStringLiteral("import/quiz.csv")), QStringLiteral("Imported"));
    EXPECT_EQ(deck.name, QStringLiteral("Imported"));
    EXPECT_TRUE(deck.subject.isEmpty());
    EXPECT_EQ(deck.schemaVersion, 1);
    // A fresh import stamps both times with the same value.
    EXPECT_EQ(deck.createdAt, deck.updatedAt);
    ASSERT_EQ(deck.questions.size(), 3);

    const Question& first = deck.questions[0];
    EXPECT_EQ(first.text, QStringLiteral("Capital of France, the city?"));
    EXPECT_EQ(first.choices, (QStringList{"London", "Berlin", "Paris", "Madrid"}));
    EXPECT_EQ(first.correct, QStringLiteral("C")); // "paris" matched the choice text
    EXPECT_EQ(first.points, 250);
    EXPECT_FALSE(first.imagePath);

    EXPECT_EQ(deck.questions[1].text, QStringLiteral("She said \"hi\""));
    EXPECT_EQ(deck.questions[1].correct, QStringLiteral("B"));
    EXPECT_EQ(deck.questions[1].points, 5);
    // A CR LF inside a quoted field is kept verbatim, even though CR LF between rows counts as a
    // single line end.
    EXPECT_EQ(deck.questions[2].text, QStringLiteral("Two\r\nlines"));
    EXPECT_EQ(deck.questions[2].points, 100);
    EXPECT_NE(deck.questions[0].id, deck.questions[1].id);
}

TEST(CSVImporterTest, LineEndsDoNotMatter)
{
    // The LF text holds a blank line and a lower-case b answer; turning every line end into CR LF
    // or into a bare CR must give the same question texts, and b must still resolve to B.
    const QString lf = QStringLiteral("Question,A,B,C,D,Correct,Points\nOne?,a,b,c,d,A,100\n\nTwo?,a,b,c,d,b,\n");
    QString crlf = lf;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString cr = lf;
    cr.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const Deck expected = CSVImporter::deckFromText(lf, QStringLiteral("d"));
    for (const QString& text : {crlf, cr}) {
        const Deck deck = CSVImporter::deckFromText(text, QStringLiteral("d"));
        EXPECT_EQ(texts(deck), texts(expected));
        EXPECT_EQ(deck.questions[1].correct, QStringLiteral("B"));
    }
}

TEST(CSVImporterTest, QuizCorrectColumnAndPoints)
{
    // single builds a one-question deck; choices fills the four choice cells through one
    // placeholder, so the default a,b,c,d lands in columns A to D.
    const auto single = [](const QString& correct, const QString& points, const QString& choices = "a,b,c,d") {
        return CSVImporter::deckFromText(
            QStringLiteral("Question,A,B,C,D,Correct,Points\nQ?,%1,%2,%3\n").arg(choices, correct, points),
            QStringLiteral("d"));
    };
    EXPECT_EQ(single(QStringLiteral("b"), QStringLiteral("1")).questions[0].correct, QStringLiteral("B"));
    EXPECT_EQ(
        single(QStringLiteral("PARIS"), QStringLiteral("1"), QStringLiteral("x,Paris,paris,y")).questions[0].correct,
        QStringLiteral("B")); // the earlier equal choice wins
    EXPECT_EQ(single(QString(), QStringLiteral("1"), QStringLiteral("x,,y,z")).questions[0].correct,
              QStringLiteral("B")); // an empty cell matches the first empty choice

    // Points cells are trimmed and read as signed 64-bit integers with an optional sign. Anything
    // else falls back to 100 without failing: a decimal, an empty cell, a lone sign, an inner
    // space, or 9223372036854775808, which is one past the qint64 maximum accepted in the case
    // above it.
    const struct
    {
        const char* cell;
        qint64 points;
    } points[] = {{" 250 ", 250},
                  {"+5", 5},
                  {"-10", -10},
                  {"0", 0},
                  {"1.5", 100},
                  {"ten", 100},
                  {"", 100},
                  {"9223372036854775807", 9223372036854775807LL},
                  {"9223372036854775808", 100},
                  {"+", 100},
                  {"1 000", 100}};
    for (const auto& p : points) {
        EXPECT_EQ(single(QStringLiteral("A"), QString::fromUtf8(p.cell)).questions[0].points, p.points) << p.cell;
    }
    // No points column at all.
    EXPECT_EQ(
        CSVImporter::deckFromText(QStringLiteral("question,a,b,c,d,correct\nQ,1,2,3,4,a"), "d").questions[0].points,
        100);
}

TEST(CSVImporterTest, QuizFailures)
{
    // quiz returns the message the import fails with, or an empty string if it succeeds.
    const auto quiz = [](const char* text) {
        return failureOf([&] { CSVImporter::deckFromText(QString::fromUtf8(text), QStringLiteral("d")); });
    };
    const struct
    {
        const char* why;
        const char* text;
        const char* message;
    } cases[] = {
        {"nothing at all", "", "The CSV file is empty."},
        {"only a byte order mark", "\xef\xbb\xbf", "The CSV file is empty."},
        {"first missing column only", "Question,A,D,Correct\n",
         "Missing required columns: b. Download the template for the correct format."},
        {"header alone", "Question,A,B,C,D,Correct\n",
         "No valid question rows found. Check that the CSV has data below the header."},
        {"no row has a question", "Question,A,B,C,D,Correct\n,a,b,c,d,A\n  ,a,b,c,d,A\n",
         "No valid question rows found. Check that the CSV has data below the header."},
        {"unknown answer, counting skipped lines", "Question,A,B,C,D,Correct\n\nQ,a,b,c,d,e\n",
         "Parse error on line 3: 'E' is not A/B/C/D or a matching answer text."},
        {"empty answer with no empty choice", "Question,A,B,C,D,Correct\nQ,a,b,c,d,\"\"\n",
         "Parse error on line 2: '' is not A/B/C/D or a matching answer text."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quiz(c.text), QString::fromUtf8(c.message)) << c.why;
    }
    // Short rows are skipped silently.
    EXPECT_EQ(
        CSVImporter::deckFromText(QStringLiteral("Question,A,B,C,D,Correct\nQ,a,b\nR,a,b,c,d,A"), "d").questions.size(),
        1);
}

TEST(CSVImporterTest, JeopardyFile)
{
    const JeopardyBoard board =
        CSVImporter::importJeopardyBoard(dataPath(QStringLiteral("import/jeopardy.csv")), QStringLiteral("Night"));
    EXPECT_EQ(board.name, QStringLiteral("Night"));
    EXPECT_FALSE(board.finalRound);
    // Rows are grouped into categories by exact name.
    ASSERT_EQ(board.categories.size(), 2); // Science and science are two categories
    EXPECT_EQ(board.categories[0].name, QStringLiteral("Science"));
    EXPECT_EQ(board.categories[1].name, QStringLiteral("science"));
    ASSERT_EQ(board.categories[0].clues.size(), 2);
    const JeopardyClue& clue = board.categories[0].clues[1];
    EXPECT_EQ(clue.text, QStringLiteral("Water is hydrogen and this"));
    EXPECT_EQ(clue.answer, QStringLiteral("Oxygen"));
    EXPECT_EQ(clue.points, 200);
    // The daily-double flag comes from the file, while answered starts false on import.
    EXPECT_TRUE(clue.isDailyDouble);
    EXPECT_FALSE(clue.answered);
    EXPECT_FALSE(board.categories[0].clues[0].isDailyDouble);
    EXPECT_FALSE(board.categories[1].clues[0].isDailyDouble);
}

TEST(CSVImporterTest, JeopardyColumnsAndDailyDoubles)
{
    // ddOf puts one clue under a last column named by header and reports whether its cell made a
    // daily double. Values are accepted ignoring case and surrounding spaces, per the yes list.
    // The column is recognized as Daily Double, DD or daily double?, and a column under any other
    // name is ignored.
    const auto ddOf = [](const QString& header, const QString& cell) {
        return CSVImporter::boardFromText(
                   QStringLiteral("Category,Points,Clue,Answer,%1\nC,1,q,a,%2").arg(header, cell), QStringLiteral("b"))
            .categories[0]
            .clues[0]
            .isDailyDouble;
    };
    for (const char* yes : {"yes", " Y ", "TRUE", "1", "dd", "Daily Double"}) {
        EXPECT_TRUE(ddOf(QStringLiteral("Daily Double"), QString::fromUtf8(yes))) << yes;
    }
    for (const char* no : {"no", "", "2", "x"}) {
        EXPECT_FALSE(ddOf(QStringLiteral("Daily Double"), QString::fromUtf8(no))) << no;
    }
    EXPECT_TRUE(ddOf(QStringLiteral("DD"), QStringLiteral("yes")));
    EXPECT_TRUE(ddOf(QStringLiteral("daily double?"), QStringLiteral("yes")));
    EXPECT_FALSE(ddOf(QStringLiteral("Bonus"), QStringLiteral("yes")));

    // Empty answers are allowed; rows without a category or clue are skipped.
    const JeopardyBoard board = CSVImporter::boardFromText(
        QStringLiteral("answer,clue,points,category\n,q1,100,A\nx,,100,A\nx,q3,100,\nx,q4,-5,A\n"), "b");
    // Columns are found by name, so this reversed header order works; of the four rows, the one
    // with no clue and the one with no category drop out, leaving q1 with an empty answer and q4,
    // whose -5 shows that negative points are accepted.
    ASSERT_EQ(board.categories.size(), 1);
    ASSERT_EQ(board.categories[0].clues.size(), 2);
    EXPECT_TRUE(board.categories[0].clues[0].answer.isEmpty());
    EXPECT_EQ(board.categories[0].clues[1].points, -5);
}

TEST(CSVImporterTest, JeopardyFailures)
{
    const auto board = [](const char* text) {
        return failureOf([&] { CSVImporter::boardFromText(QString::fromUtf8(text), QStringLiteral("b")); });
    };
    EXPECT_EQ(board("Category,Points\nA,1\n"),
              QStringLiteral("Missing required columns: clue, answer. Download the template for the correct format."));
    // Unlike quiz points, a Jeopardy points cell is required: an empty or decimal cell is a parse
    // error instead of 100, and the bad value is quoted trimmed, so ' 1.5 ' shows as '1.5'.
    EXPECT_EQ(board("Category,Points,Clue,Answer\nA,,q,a\n"), QStringLiteral("Parse error on line 2: Points '' is "
                                                                             "not a valid integer."));
    EXPECT_EQ(board("Category,Points,Clue,Answer\n\nA, 1.5 ,q,a\n"),
              QStringLiteral("Parse error on line 3: Points '1.5' is not a valid integer."));
    // The only row lacks its clue and is skipped, leaving no rows, which gives the same message
    // the quiz importer uses.
    EXPECT_EQ(board("Category,Points,Clue,Answer\nA,100,,a\n"),
              QStringLiteral("No valid question rows found. Check that the CSV has data below the header."));
}

TEST(CSVImporterTest, TextThatIsNotUtf8IsTheFileError)
{
    // Text that is not UTF-8 and a file that is absent both raise FileError, not CSVImportError,
    // so failureOf would not catch them; the encoding failure is of kind read and names the file.
    try {
        CSVImporter::importDeck(dataPath(QStringLiteral("import/latin1.csv")), QStringLiteral("d"));
        FAIL() << "imported Latin-1 text";
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind(), FileError::Kind::read);
        EXPECT_TRUE(error.message().contains(QStringLiteral("latin1.csv")));
    }
    EXPECT_THROW(CSVImporter::importJeopardyBoard(dataPath(QStringLiteral("import/none.csv")), "b"), FileError);
}

} // namespace
} // namespace tallyhoop
