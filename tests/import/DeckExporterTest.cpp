/*
 * Tests the exporter's text output and its file round trips: sanitized file names, byte-exact
 * deck, board and results CSV, the built-in templates, saving through a save panel, and reading
 * deck and board files back. Most tests write with DeckExporter and read back with CSVImporter or
 * the file readers, so each checks both the format and that the importer accepts it.
 * ScriptedSavePanel answers a save request with the path it was built with, or with none when
 * built with nullopt, and keeps the last request so the prompt and suggested name can be checked.
 * Written files go into a QTemporaryDir.
 */
#include "ScriptedSavePanel.h"
#include "TestSupport.h"

#include "import/CSVImporter.h"
#include "import/CSVTemplates.h"
#include "import/DeckExporter.h"
#include "library/FileError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

using test::ScriptedSavePanel;

using test::dataPath;
using test::readFile;

// Builds a question with a fresh random id and the given text, choices, letter and points; every
// other field keeps its default.
Question question(const QString& text, const QStringList& choices, const QString& correct, qint64 points)
{
    Question q;
    q.id = QUuid::createUuid();
    q.text = text;
    q.choices = choices;
    q.correct = correct;
    q.points = points;
    return q;
}

TEST(DeckExporterTest, SanitizedFileNames)
{
    const struct
    {
        const char* name;
        const char* sanitized;
    } cases[] = {
        {"Math: Unit 1/2", "Math- Unit 1-2"},
        {"a\\b*c?d\"e<f>g|h", "a-b-c-d-e-f-g-h"},
        {"//", "--"},
        {"  spaced  ", "spaced"},
        {"   ", "Untitled"},
        {"", "Untitled"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeckExporter::sanitizedFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.sanitized)) << c.name;
    }
    // The export file name adds the format's extension. An empty deck name becomes Deck and an
    // empty board name Board, while a name of only spaces still goes through sanitizing and
    // becomes Untitled.
    const struct
    {
        const char* name;
        DeckExporter::Format format;
        const char* file;
    } decks[] = {{"Math: Unit 1/2", DeckExporter::Format::csv, "Math- Unit 1-2.csv"},
                 {"", DeckExporter::Format::csv, "Deck.csv"},
                 {"   ", DeckExporter::Format::csv, "Untitled.csv"},
                 {"Birds", DeckExporter::Format::json, "Birds.tallyhoopdeck"}};
    for (const auto& d : decks) {
        Deck deck = Deck::make(QString::fromUtf8(d.name));
        EXPECT_EQ(DeckExporter::deckExportFile(deck, d.format).suggestedFileName, QString::fromUtf8(d.file)) << d.name;
    }
    EXPECT_EQ(
        DeckExporter::boardExportFile(JeopardyBoard::make(QString(), {}), DeckExporter::Format::json).suggestedFileName,
        QStringLiteral("Board.tallyhoopboard"));
}

TEST(DeckExporterTest, DeckCsvIsByteExactAndReadsBack)
{
    Deck deck = Deck::make(QStringLiteral("Mixed"));
    // The four questions cover quoting of text and choices, negative points, and choice counts of
    // two and five.
    deck.questions = {
        question(QStringLiteral("Plain?"), {"a", "b", "c", "d"}, QStringLiteral("A"), 100),
        question(QStringLiteral("Comma, \"quote\"\nand line"), {"x,y", "2", "3", "4"}, QStringLiteral("B"), -5),
        question(QStringLiteral("Two choices"), {"yes", "no"}, QStringLiteral("A"), 10),
        question(QStringLiteral("Five choices"), {"1", "2", "3", "4", "5"}, QStringLiteral("D"), 20),
    };
    const QString csv = DeckExporter::deckCSV(deck);
    // The header always has four choice columns: a two-choice question is padded with empty cells,
    // and a fifth choice is left out, so Five choices exports 1 to 4. A field holding a comma,
    // quote or line end is quoted with inner quotes doubled, and every row, the header included,
    // ends with a line end.
    EXPECT_EQ(csv, QStringLiteral("Question,A,B,C,D,Correct,Points\n"
                                  "Plain?,a,b,c,d,A,100\n"
                                  "\"Comma, \"\"quote\"\"\nand line\",\"x,y\",2,3,4,B,-5\n"
                                  "Two choices,yes,no,,,A,10\n"
                                  "Five choices,1,2,3,4,D,20\n"));
    // An empty deck exports the header alone, still ended by a line end, unlike resultsCSV below.
    EXPECT_EQ(DeckExporter::deckCSV(Deck::make(QStringLiteral("Empty"))),
              QStringLiteral("Question,A,B,C,D,Correct,Points\n"));

    const Deck back = CSVImporter::deckFromText(csv, QStringLiteral("back"));
    ASSERT_EQ(back.questions.size(), 4);
    EXPECT_EQ(back.questions[1].text, deck.questions[1].text);
    EXPECT_EQ(back.questions[1].choices[0], QStringLiteral("x,y"));
    EXPECT_EQ(back.questions[1].points, -5);
    // The padded empty cells come back as real choices, so the two-choice question returns with
    // four.
    EXPECT_EQ(back.questions[2].choices, (QStringList{"yes", "no", "", ""}));
}

TEST(DeckExporterTest, BoardCsvLeavesOutTheFinalRound)
{
    JeopardyBoard board = JeopardyBoard::make(QStringLiteral("B"), {});
    JeopardyCategory science{QUuid::createUuid(), QStringLiteral("Science, mostly"), {}};
    JeopardyClue clue = JeopardyClue::blank(200);
    clue.text = QStringLiteral("Water is H2 and this");
    clue.answer = QStringLiteral("Oxygen");
    clue.isDailyDouble = true;
    clue.answered = true;
    science.clues = {clue};
    board.categories = {science, JeopardyCategory{QUuid::createUuid(), QStringLiteral("Empty"), {}}};
    board.finalRound = JeopardyFinalRound{QUuid::createUuid(), QStringLiteral("Final"), QStringLiteral("Clue"),
                                          QStringLiteral("Answer"), std::nullopt};
    // The empty category gives no row and the final round has none; answered is not written, and
    // the daily-double flag is written as yes.
    EXPECT_EQ(DeckExporter::boardCSV(board),
              QStringLiteral("Category,Points,Clue,Answer,Daily Double\n"
                             "\"Science, mostly\",200,Water is H2 and this,Oxygen,yes\n"));
}

TEST(DeckExporterTest, ResultsCsvDefusesFormulasInStudentText)
{
    // Spreadsheets, grade books and scripts find the columns by this header; with no rows it stands alone, unended.
    EXPECT_EQ(DeckExporter::resultsCSV({}), QStringLiteral("Name,Team,Score,Correct,Total"));
    // A field starting with =, +, -, @, tab or CR gets a leading apostrophe so a spreadsheet reads
    // it as text. Quoting is then decided on the prefixed value: '-1,5 is quoted for its comma and
    // '\rCR for its CR, while '\tTab stays unquoted. Numeric columns are written as they are, so
    // -50 gets no apostrophe, O'Brien keeps its inner apostrophe, a null team is an empty cell,
    // and the last row has no line end.
    const QList<DeckExporter::ResultRow> rows{
        {QStringLiteral("Ada"), QStringLiteral("Red"), 300, 3, 4},
        {QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("+Blue"), -50, 0, 2},
        {QStringLiteral("-1,5"), QStringLiteral("@team"), 0, 0, 0},
        {QStringLiteral("\tTab"), QStringLiteral("\rCR"), 1, 1, 1},
        {QStringLiteral("O'Brien, Pat"), QString(), 7, 1, 1},
    };
    EXPECT_EQ(DeckExporter::resultsCSV(rows), QStringLiteral("Name,Team,Score,Correct,Total\n"
                                                             "Ada,Red,300,3,4\n"
                                                             "\"'=HYPERLINK(\"\"x\"\")\",'+Blue,-50,0,2\n"
                                                             "\"'-1,5\",'@team,0,0,0\n"
                                                             "'\tTab,\"'\rCR\",1,1,1\n"
                                                             "\"O'Brien, Pat\",,7,1,1"));
}

TEST(DeckExporterTest, TemplatesAreByteExactAndImport)
{
    // UTF-8 byte sizes and line-end counts pin the templates exactly: a header plus three
    // questions, and a header plus nine clues, each line ended.
    EXPECT_EQ(quizTemplateCSV().toUtf8().size(), 192);
    EXPECT_EQ(jeopardyTemplateCSV().toUtf8().size(), 595);
    EXPECT_EQ(quizTemplateCSV().count(QLatin1Char('\n')), 4);
    EXPECT_EQ(jeopardyTemplateCSV().count(QLatin1Char('\n')), 10);

    const Deck deck = CSVImporter::deckFromText(quizTemplateCSV(), QStringLiteral("t"));
    ASSERT_EQ(deck.questions.size(), 3);
    EXPECT_EQ(deck.questions[2].correct, QStringLiteral("D"));
    EXPECT_EQ(deck.questions[2].points, 200);

    const JeopardyBoard board = CSVImporter::boardFromText(jeopardyTemplateCSV(), QStringLiteral("t"));
    ASSERT_EQ(board.categories.size(), 3);
    EXPECT_EQ(board.clueCount(), 9);
    EXPECT_EQ(board.dailyDoublePositions(), (QList<BoardPosition>{{1, 1}}));
    EXPECT_EQ(DeckExporter::boardCSV(board), jeopardyTemplateCSV()); // every field survives the round trip
}

TEST(DeckExporterTest, ExportWritesWhereTheTeacherChoseOrNothing)
{
    QTemporaryDir dir;
    const Deck deck = Deck::make(QStringLiteral("Birds"));
    const QString path = dir.filePath(QStringLiteral("Birds.tallyhoopdeck"));
    ScriptedSavePanel panel(path);
    std::optional<QString> saved;
    std::exception_ptr error;
    // The completion receives the saved path and no error; the file holds the deck's indented
    // JSON, and the panel was asked with the prompt Export and the sanitized name with the deck
    // extension.
    DeckExporter::exportDeck(panel, deck, DeckExporter::Format::json,
                             [&](std::optional<QString> p, std::exception_ptr e) {
                                 saved = p;
                                 error = e;
                             });
    EXPECT_FALSE(error);
    EXPECT_EQ(saved, path);
    EXPECT_EQ(readFile(path), deck.toJson().serialized(JsonFormat::indented));
    EXPECT_EQ(panel.lastRequest().prompt, QStringLiteral("Export"));
    EXPECT_EQ(panel.lastRequest().suggestedFileName, QStringLiteral("Birds.tallyhoopdeck"));

    // A cancelled panel still calls the completion, with neither path nor error, after being
    // offered B.csv.
    ScriptedSavePanel cancelled(std::nullopt);
    bool called = false;
    DeckExporter::exportBoard(cancelled, JeopardyBoard::make(QStringLiteral("B"), {}), DeckExporter::Format::csv,
                              [&](std::optional<QString> p, std::exception_ptr e) {
                                  called = true;
                                  EXPECT_FALSE(p);
                                  EXPECT_FALSE(e);
                              });
    EXPECT_TRUE(called);
    EXPECT_EQ(cancelled.lastRequest().suggestedFileName, QStringLiteral("B.csv"));

    // Folders that do not exist make the write fail; the failure reaches the completion as an
    // exception_ptr that describeError turns into non-empty text.
    ScriptedSavePanel nowhere(dir.filePath(QStringLiteral("missing/folder/results.csv")));
    DeckExporter::saveCSV(nowhere, QStringLiteral("Name"), QStringLiteral("Quiz: results.csv"),
                          [&](std::optional<QString> p, std::exception_ptr e) {
                              EXPECT_FALSE(p);
                              EXPECT_FALSE(describeError(e).isEmpty());
                          });
    EXPECT_EQ(nowhere.lastRequest().suggestedFileName, QStringLiteral("Quiz: results.csv")); // not sanitized here
}

TEST(DeckExporterTest, DeckFilesComeBackUnderNewIds)
{
    const QString path = dataPath(QStringLiteral("import/deck.tallyhoopdeck"));
    // Each read assigns new deck and question ids, so importing the same file twice gives two
    // separate decks; hadImages is true for this file while every imagePath comes back empty.
    const auto first = DeckExporter::readDeckFile(path);
    const auto second = DeckExporter::readDeckFile(path);
    EXPECT_NE(first.deck.id, second.deck.id);
    EXPECT_NE(first.deck.questions[0].id, second.deck.questions[0].id);
    EXPECT_TRUE(first.hadImages);
    for (const Question& q : first.deck.questions) {
        EXPECT_FALSE(q.imagePath);
    }
    EXPECT_EQ(first.deck.name, QStringLiteral("Shared Deck"));
    EXPECT_EQ(first.deck.subject, QStringLiteral("Mixed"));
    // updatedAt is kept from the file, while createdAt is set at read time, so only a lower bound
    // can be checked.
    EXPECT_EQ(first.deck.updatedAt, QDateTime(QDate(2023, 9, 2), QTime(12, 0), Qt::UTC));
    EXPECT_GT(first.deck.createdAt, QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(first.deck.questions[0].points, 150);
    EXPECT_EQ(first.deck.questions[0].correct, QStringLiteral("C"));

    // Written and read back: the same questions under a new identity.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.tallyhoopdeck"));
    // The deck as read carries no images, so writing it and reading it again reports hadImages
    // false.
    DeckExporter::writeExport(copy, DeckExporter::deckFileData(first.deck));
    const auto again = DeckExporter::readDeckFile(copy);
    EXPECT_FALSE(again.hadImages);
    ASSERT_EQ(again.deck.questions.size(), 2);
    EXPECT_EQ(again.deck.questions[1].text, QStringLiteral("One plus one?"));
}

TEST(DeckExporterTest, BoardFilesResetPlayAndKeepOnlyPlainFinalRoundPictures)
{
    const JeopardyBoard board = DeckExporter::readBoardFile(dataPath(QStringLiteral("import/board.tallyhoopboard")));
    // Board and category ids differ from the literal ids checked here, while the final round's id
    // matches its literal. A clue comes back unanswered and without an image but keeps its daily
    // double.
    EXPECT_NE(board.id, QUuid(QStringLiteral("BBBBBBBB-BBBB-4BBB-8BBB-BBBBBBBBBBBB")));
    EXPECT_NE(board.categories[0].id, QUuid(QStringLiteral("BBBBBBBB-0000-4000-8000-000000000001")));
    const JeopardyClue& clue = board.categories[0].clues[0];
    EXPECT_FALSE(clue.answered);
    EXPECT_FALSE(clue.imagePath);
    EXPECT_TRUE(clue.isDailyDouble);
    ASSERT_TRUE(board.finalRound);
    EXPECT_EQ(board.finalRound->id, QUuid(QStringLiteral("BBBBBBBB-0000-4000-8000-000000000099")));
    EXPECT_EQ(board.finalRound->imagePath, QStringLiteral("images/LEAF.png"));

    // Each path is written as a final-round picture and read back. Of these only images/LEAF.png
    // survives; an absolute path, parent steps, a subfolder, an empty or .. name, backslashes, a
    // differently cased folder and a line end all come back as none.
    const struct
    {
        const char* path;
        bool kept;
    } finals[] = {
        {"images/LEAF.png", true},   {"/etc/passwd", false},     {"images/../decks/x.json", false},
        {"images/sub/x.png", false}, {"images/..", false},       {"images/", false},
        {"images\\x.png", false},    {"../images/x.png", false}, {"images/a\\b.png", false},
        {"IMAGES/x.png", false},     {"images/x\n.png", false},
    };
    QTemporaryDir dir;
    for (const auto& f : finals) {
        JeopardyBoard source = JeopardyBoard::make(QStringLiteral("B"), {});
        source.finalRound = JeopardyFinalRound{QUuid::createUuid(), QStringLiteral("c"), QStringLiteral("q"),
                                               QStringLiteral("a"), QString::fromUtf8(f.path)};
        // The same file is overwritten for each case.
        const QString path = dir.filePath(QStringLiteral("b.tallyhoopboard"));
        DeckExporter::writeExport(path, DeckExporter::boardFileData(source));
        const auto read = DeckExporter::readBoardFile(path).finalRound->imagePath;
        EXPECT_EQ(read.has_value(), f.kept) << f.path;
    }
}

TEST(DeckExporterTest, NewerFilesFailWithTheLibraryText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("future.tallyhoopdeck"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The id is not a valid uuid, yet the message is about the version, so the schema version is
    // checked before the rest of the file.
    file.write(R"({"schemaVersion": 2, "id": "not a uuid"})");
    file.close();
    try {
        DeckExporter::readDeckFile(path);
        FAIL();
    } catch (const LibrarySchema::LoadError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("This file was created by a newer version of Tallyhoop (format 2; "
                                                  "this app reads 1). Update Tallyhoop to open it."));
    }
    // A board file that does not exist is a FileError, not a LoadError.
    EXPECT_THROW(DeckExporter::readBoardFile(dir.filePath(QStringLiteral("none"))), FileError);
}

} // namespace
} // namespace tallyhoop
