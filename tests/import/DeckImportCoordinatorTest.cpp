/*
 * Tests the import coordinator, which turns a file or pasted text into a draft deck for review.
 * importFile and readBoardFile run work through a QtMainScheduler and deliver either a result or
 * an exception on the main thread. The fixture's importAndWait waits for that callback and
 * rethrows any error, and failureOf turns the error into its user-facing text through
 * describeError. Cases cover CSV, spreadsheet exports, deck and board files, unsupported
 * extensions, text and PDF files including scanned pages, pasted text, generated questions, and
 * the file-dialog filters. LogCapture checks the lines logged under "deck".
 */
#include "TestDocuments.h"
#include "TestSupport.h"
#include "TestZipWriter.h"

#include "import/CSVImportError.h"
#include "import/DeckExporter.h"
#include "import/DeckImportCoordinator.h"
#include "import/TextQuestionParser.h"
#include "support/QtMainScheduler.h"
#include "support/UserFacingError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

namespace C = DeckImportCoordinator;

class DeckImportCoordinatorTest : public ::testing::Test
{
protected:
    // Writes the bytes into the temporary directory. The path is returned even when writing fails,
    // which is only flagged.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(test::writeFile(path, bytes));
        return path;
    }

    // Runs the asynchronous road and waits for its completion on the main thread.
    C::Draft importAndWait(const QString& path)
    {
        // The callback fills these locals by reference and asserts it runs on the main thread.
        std::optional<C::Draft> draft;
        std::exception_ptr error;
        bool done = false;
        C::importFile(m_scheduler, path, [&](std::optional<C::Draft> d, std::exception_ptr e) {
            EXPECT_TRUE(m_scheduler.isMainThread());
            draft = std::move(d);
            error = e;
            done = true;
        });
        // Recognition of a page takes seconds; the wait only guards against a completion that never comes.
        if (!test::waitUntil([&] { return done; }, std::chrono::minutes(8))) {
            // Aborting rather than returning keeps a late callback from writing into locals that
            // no longer exist.
            std::abort();
        }
        if (error) {
            std::rethrow_exception(error);
        }
        // With no error, the callback is expected to have supplied a draft.
        return std::move(*draft);
    }

    QString failureOf(const QString& path)
    {
        try {
            importAndWait(path);
        } catch (...) {
            return describeError(std::current_exception());
        }
        return {};
    }

    QTemporaryDir m_dir;
    QtMainScheduler m_scheduler;
};

TEST_F(DeckImportCoordinatorTest, CsvFile)
{
    const test::LogCapture log;
    // The input has a byte-order mark, a padded header, mixed-case header and extension, CRLF line
    // endings, and a lower-case "b" answer. The result is deck name "Quiz", correct letter "B",
    // and a log line carrying the file's byte size.
    const QString path = write("Quiz.CSV", "\xEF\xBB\xBF Question ,a,B,c,D,Correct\r\nWhat?,1,2,3,4,b\r\n");
    const C::Draft draft = importAndWait(path);
    EXPECT_EQ(draft.deck.name, QStringLiteral("Quiz"));
    ASSERT_EQ(draft.deck.questions.size(), 1);
    EXPECT_EQ(draft.deck.questions[0].correct, QStringLiteral("B"));
    EXPECT_EQ(draft.deck.questions[0].points, 100);
    EXPECT_EQ(draft.summary, QStringLiteral("1 question from a CSV file"));
    EXPECT_TRUE(draft.notes.isEmpty());
    EXPECT_FALSE(draft.needsCloseReview);
    // The draft has an identity of its own, separate from the deck it carries.
    EXPECT_NE(draft.id, draft.deck.id);
    EXPECT_EQ(draft.lint, DeckHealthReport::forDeck(draft.deck)) << "linted with its reading, off the main thread";
    EXPECT_EQ(log.texts("deck"),
              QStringList{QStringLiteral("import starting — type=csv bytes=%1").arg(QFileInfo(path).size())});
}

TEST_F(DeckImportCoordinatorTest, KahootSpreadsheet)
{
    // 241 characters is long enough to draw the "very long" note while the row is still imported.
    const QString longQuestion = QString(241, QLatin1Char('q'));
    // The four rows above the header are skipped. "3" imports normally. "3,4" keeps the first
    // answer and adds a note. The empty and "x" answers skip two rows. The long row imports with a
    // note, which gives 3 questions.
    const QList<QStringList> rows{
        {"Kahoot quiz template"},
        {"Add questions below"},
        {},
        {"Time limits are ignored"},
        {"Question", "Answer 1", "Answer 2", "Answer 3", "Answer 4", "Time limit (sec)", "Correct answer(s)"},
        {"Three?", "a", "b", "c", "d", "20", "3"},
        {"Two correct?", "a", "b", "c", "d", "20", "3,4"},
        {"No answer?", "a", "b", "c", "d", "20", ""},
        {"Letter?", "a", "b", "c", "d", "20", "x"},
        {longQuestion, "a", "b", "c", "d", "20", "1"},
    };
    const QString path =
        write("Kahoot.xlsx", test::xlsxWorkbook({{"xl/worksheets/sheet1.xml", test::worksheetXml(rows)}}));
    const C::Draft draft = importAndWait(path);
    EXPECT_EQ(draft.summary, QStringLiteral("3 questions from a Kahoot export"));
    EXPECT_EQ(draft.notes, (QStringList{"1 question had more than one correct answer in Kahoot. Tallyhoop allows one, "
                                        "so the first was used — check those.",
                                        "2 rows were skipped because no correct answer was marked.",
                                        "1 question is very long and may not fit the projected screen."}));
    EXPECT_EQ(draft.deck.name, QStringLiteral("Kahoot"));
    EXPECT_FALSE(draft.needsCloseReview);
}

TEST_F(DeckImportCoordinatorTest, DeckFiles)
{
    Deck deck = Deck::make(QStringLiteral("Stored name"));
    Question question;
    question.id = QUuid::createUuid();
    question.text = QStringLiteral("Pictured?");
    question.imagePath = QStringLiteral("images/a.png");
    deck.questions.append(question);
    // The deck keeps its stored name rather than the file name. Image paths are dropped, with a
    // note saying so.
    const C::Draft withImages = importAndWait(write("shared.tallyhoopdeck", DeckExporter::deckFileData(deck)));
    EXPECT_EQ(withImages.deck.name, QStringLiteral("Stored name"));
    EXPECT_EQ(withImages.summary, QStringLiteral("1 question from a Tallyhoop file"));
    EXPECT_EQ(withImages.notes, QStringList{QStringLiteral("Images aren't included in shared deck files.")});
    EXPECT_FALSE(withImages.deck.questions[0].imagePath.has_value());

    deck.questions[0].imagePath.reset();
    // A .json file holding deck data is read as a deck file, and the deck gets a new id.
    const C::Draft json = importAndWait(write("plain.json", DeckExporter::deckFileData(deck)));
    EXPECT_TRUE(json.notes.isEmpty()) << "a json deck file is read as a deck file, not as text";
    EXPECT_NE(json.deck.id, deck.id);
}

TEST_F(DeckImportCoordinatorTest, UnsupportedFiles)
{
    // The message quotes the file's extension. A file with no extension shows "“.”", and board
    // files are refused by importFile. The empty CSV shows that a reader's own error text passes
    // through unchanged.
    EXPECT_EQ(failureOf(write("Notes.docx", "PK")),
              QStringLiteral("Tallyhoop can't import “.docx” files. Try a CSV, an .xlsx from Kahoot, a PDF, a photo, "
                             "or plain text."));
    EXPECT_EQ(failureOf(write("README", "x")),
              QStringLiteral("Tallyhoop can't import “.” files. Try a CSV, an .xlsx from Kahoot, a PDF, a photo, or "
                             "plain text."));
    EXPECT_EQ(failureOf(write("board.tallyhoopboard", "{}")),
              QStringLiteral("Tallyhoop can't import “.tallyhoopboard” files. Try a CSV, an .xlsx from Kahoot, a PDF, "
                             "a photo, or plain text."));
    EXPECT_EQ(failureOf(write("empty.csv", "")), QStringLiteral("The CSV file is empty."))
        << "reader errors pass unchanged";
}

TEST_F(DeckImportCoordinatorTest, BoardFilesAreReadOffTheMainThread)
{
    JeopardyBoard board = JeopardyBoard::make(QStringLiteral("Space"), {QStringLiteral("Planets")});
    board.categories[0].clues[0].answered = true;
    // The upper-case extension is still read. The read board gets a new id and has its answered
    // flags cleared.
    const QString path = write("space.TALLYHOOPBOARD", DeckExporter::boardFileData(board));
    // Unlike importAndWait, this reports a timeout as a test failure and returns whatever the
    // callback has set so far.
    const auto readAndWait = [this](const QString& file) {
        std::optional<JeopardyBoard> read;
        std::exception_ptr error;
        bool done = false;
        C::readBoardFile(m_scheduler, file, [&](std::optional<JeopardyBoard> b, std::exception_ptr e) {
            EXPECT_TRUE(m_scheduler.isMainThread());
            read = std::move(b);
            error = e;
            done = true;
        });
        EXPECT_TRUE(test::waitUntil([&] { return done; }));
        return std::make_pair(read, error);
    };
    const auto [read, error] = readAndWait(path);
    ASSERT_FALSE(error);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->name, QStringLiteral("Space"));
    EXPECT_NE(read->id, board.id) << "a board file is taken in under a new identity";
    EXPECT_FALSE(read->categories[0].clues[0].answered);

    // A truncated board file gives no board and an error with non-empty text.
    const auto [none, failure] = readAndWait(write("broken.tallyhoopboard", "{"));
    EXPECT_FALSE(none.has_value());
    EXPECT_FALSE(describeError(failure).isEmpty());
}

TEST_F(DeckImportCoordinatorTest, TextRoad)
{
    // Rows are split on tabs, and the deck name is the file's base name, spaces kept.
    const C::Draft text = importAndWait(write("Week 1.txt", "Q1\tParis\tRome\tOslo\tBern\tA\nQ2\t1\t2\t3\t4\tD\n"));
    EXPECT_EQ(text.deck.name, QStringLiteral("Week 1"));
    EXPECT_EQ(text.summary, QStringLiteral("2 questions — text from a text file, read as tab-separated rows"));
    EXPECT_FALSE(text.needsCloseReview);

    // A PDF with a text layer is read directly and needs no close review. Its question with two
    // choices gets a note about the blanks.
    test::writeTextLayerPdf(m_dir.filePath("layer.pdf"), {{"1. Capital of France?", "A) Paris *", "B) Rome"}});
    const C::Draft layer = importAndWait(m_dir.filePath("layer.pdf"));
    EXPECT_FALSE(layer.needsCloseReview);
    EXPECT_EQ(layer.summary,
              QStringLiteral("1 question — text from 1 PDF page, read as numbered questions with A–D choices"));
    EXPECT_EQ(layer.notes,
              QStringList{QStringLiteral("1 question had fewer than 4 choices. The blanks need filling in.")});

    // A PDF holding only a picture of text goes through recognition. That sets needsCloseReview
    // and puts the recognition warning first among the notes.
    test::writeScannedPdf(m_dir.filePath("scan.pdf"), {test::textPicture({"1. Capital of France?", "A) London",
                                                                          "B) Paris *", "C) Rome", "D) Oslo"})});
    const C::Draft scan = importAndWait(m_dir.filePath("scan.pdf"));
    EXPECT_TRUE(scan.needsCloseReview);
    EXPECT_TRUE(scan.summary.startsWith(QStringLiteral("1 question — text recognized from an image, read as ")))
        << scan.summary.toStdString();
    ASSERT_FALSE(scan.notes.isEmpty());
    EXPECT_EQ(scan.notes.first(), QStringLiteral("Text was read from an image, so check it against the original."));
}

TEST_F(DeckImportCoordinatorTest, PastedText)
{
    const test::LogCapture log;
    // The "E" row is rejected, leaving 2 questions and one note. The logged 38 characters is the
    // input length: 13 + 13 + 12.
    const C::Draft draft = C::importPastedText("Q1|a|b|c|d|A\nQ2|a|b|c|d|E\nQ3|a|b|c|d|b", "Pasted");
    EXPECT_EQ(draft.summary, QStringLiteral("2 questions read as rows separated by “|”"));
    EXPECT_EQ(draft.notes.size(), 1);
    EXPECT_EQ(draft.deck.name, QStringLiteral("Pasted"));
    EXPECT_FALSE(draft.needsCloseReview);
    EXPECT_EQ(draft.lint, DeckHealthReport::forDeck(draft.deck));
    EXPECT_EQ(log.texts("deck"),
              (QStringList{"paste import — 38 characters",
                           "paste import parsed — questions=2 format=rows separated by “|” notes=1"}));

    const test::LogCapture failures;
    // Blank input throws ParseError. The second of the two logged entries is at error level and
    // carries the parser's message.
    EXPECT_THROW(C::importPastedText("  \n", "Pasted"), TextQuestionParser::ParseError);
    const std::vector<LogEntry> entries = failures.entries("deck");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].text, QStringLiteral("paste import FAILED — There's nothing to import."));
    EXPECT_EQ(entries[1].level, QStringLiteral("error"));
}

TEST_F(DeckImportCoordinatorTest, GeneratedQuestions)
{
    // Ten default questions still give a draft that always needs close review. It is named from
    // the topic and gets schema version 1. A single question takes the singular wording.
    QList<Question> questions(10);
    const C::Draft ten = C::draftFromGenerated(questions, {}, "Volcanoes");
    EXPECT_EQ(ten.summary, QStringLiteral("10 draft questions written on this computer"));
    EXPECT_TRUE(ten.needsCloseReview) << "even without notes";
    EXPECT_EQ(ten.deck.name, QStringLiteral("Volcanoes"));
    EXPECT_EQ(ten.deck.schemaVersion, 1);
    EXPECT_EQ(C::draftFromGenerated(questions.first(1), {"n"}, "x").summary,
              QStringLiteral("1 draft question written on this computer"));
}

TEST_F(DeckImportCoordinatorTest, SupportedContentTypes)
{
    // Twelve filters: CSV first with both letter cases, the spreadsheet filter eleventh, and deck
    // files last. None of the listed extensions may appear in any filter.
    const QStringList filters = C::supportedContentTypes();
    ASSERT_EQ(filters.size(), 12);
    EXPECT_EQ(filters[0], QStringLiteral("CSV files (*.csv *.CSV)"));
    EXPECT_TRUE(filters[10].contains(QStringLiteral("*.xlsx")));
    EXPECT_TRUE(filters[11].contains(QStringLiteral("*.tallyhoopdeck")));
    const QString all = filters.join(' ');
    for (const char* absent : {"*.rtf", "*.md", "*.webp"}) {
        EXPECT_FALSE(all.contains(QLatin1String(absent))) << absent;
    }
}

} // namespace
} // namespace tallyhoop
