#include "ScriptedSavePanel.h"
#include "TestDocuments.h"
#include "TestSupport.h"

#include "import/DeckExporter.h"
#include "import/DeckPrinter.h"
#include "library/FileError.h"
#include "model/ShownText.h"
#include "support/VirtualMainScheduler.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tallyhoop {
namespace {

using test::ScriptedSavePanel;

QString singleBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    return text.replace(blanks, QStringLiteral(" "));
}

using DeckPrinter::Style;

Question question(const QString& text, const QStringList& choices, const QString& correct)
{
    Question q;
    q.id = QUuid::createUuid();
    q.text = text;
    q.choices = choices;
    q.correct = correct;
    return q;
}

Deck capitals()
{
    Deck deck = Deck::make(QStringLiteral("Capitals"));
    deck.questions.append(question("Capital of France?", {"London", "Paris", "Rome", "Oslo"}, "B"));
    return deck;
}

// Poppler reads text back from glyph positions, so a run of blanks comes back as however many fit the gap: pages are
// compared with runs of blanks made one, and the exact spacing is checked on the document's own text.
test::PdfContents contentsOf(const QByteArray& pdf)
{
    test::PdfContents contents = test::readPdf(pdf);
    for (QString& text : contents.pageTexts) {
        text = singleBlanks(text);
    }
    return contents;
}

bool holds(const QString& pageText, const QString& expected)
{
    return pageText.contains(singleBlanks(expected));
}

QByteArray render(QTextDocument& document, const QString& title)
{
    return DeckPrinter::renderPDF(document, title);
}

// What a save answered, and on which thread.
struct SaveOutcome
{
    int calls = 0;
    std::optional<QString> path;
    std::exception_ptr error;
    bool onMainThread = false;
    int panelPreparing = 0; // the panel's progress count when the answer came

    DeckExporter::ExportCompletion recorder(const ScriptedSavePanel* panel = nullptr)
    {
        return [this, panel](std::optional<QString> saved, std::exception_ptr e) {
            ++calls;
            path = std::move(saved);
            error = e;
            onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            panelPreparing = panel ? panel->preparing : 0;
        };
    }
};

// Saving hands the layout to a worker, whose PDF comes back through the scheduler.
class DeckPrinterSaveTest : public ::testing::Test
{
protected:
    // Layouts run under the sanitizers here, on a machine shared with other work.
    static constexpr auto kLayoutLimit = std::chrono::minutes(2);

    bool waitForAnswer(const SaveOutcome& outcome)
    {
        return test::waitUntil(
            [&] {
                scheduler.runPending();
                return outcome.calls > 0;
            },
            kLayoutLimit);
    }
    // Every worker has ended and whatever it posted has run.
    void settleWorkers()
    {
        QThreadPool::globalInstance()->waitForDone();
        scheduler.runPending();
    }
    void TearDown() override { settleWorkers(); }

    VirtualMainScheduler scheduler;
};

Deck deckWithQuestionText(const QString& text)
{
    Deck deck = capitals();
    deck.questions[0].text = text;
    return deck;
}

TEST_F(DeckPrinterSaveTest, AnswerKeyOfADeck)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("out.pdf");
    ScriptedSavePanel panel(target);
    SaveOutcome outcome;
    DeckPrinter::saveDeckPDF(scheduler, panel, capitals(), Style::answerKey, outcome.recorder(&panel));
    ASSERT_TRUE(waitForAnswer(outcome));
    const std::optional<QString>& saved = outcome.path;
    const std::exception_ptr& error = outcome.error;
    ASSERT_EQ(panel.requests.size(), 1);
    EXPECT_EQ(panel.requests[0].suggestedFileName, QStringLiteral("Capitals — Answer Key.pdf"));
    EXPECT_EQ(panel.requests[0].prompt, QStringLiteral("Save PDF"));
    EXPECT_TRUE(panel.requests[0].canCreateFolders);
    EXPECT_FALSE(error);
    EXPECT_EQ(saved, target);
    // The panel is told where the PDF went, to say so.
    EXPECT_EQ(panel.confirmed, QStringList{target});

    const test::PdfContents pdf = contentsOf(test::readFile(target));
    ASSERT_EQ(pdf.pageCount, 1);
    const QString text = pdf.pageTexts[0];
    EXPECT_TRUE(holds(text, QStringLiteral("Capitals — Answer Key   ·   Page 1"))) << text.toStdString();
    EXPECT_TRUE(holds(text, QStringLiteral("1 question  ·  ANSWER KEY"))) << text.toStdString();
    EXPECT_TRUE(holds(text, QStringLiteral("1. Capital of France?")));
    EXPECT_TRUE(holds(text, QStringLiteral("✓ B. Paris")));
    EXPECT_FALSE(holds(text, QStringLiteral("Name:")));

    const QString exact = DeckPrinter::deckDocument(capitals(), Style::answerKey)->toPlainText();
    EXPECT_TRUE(exact.contains(QStringLiteral("\n1 question  ·  ANSWER KEY\n"))) << exact.toStdString();
    EXPECT_TRUE(exact.contains(QStringLiteral("\n✓ B. Paris\n   C. Rome\n")));
}

TEST(DeckPrinterTest, QuizOfADeck)
{
    Deck deck = capitals();
    deck.subject = QStringLiteral("Geography");
    deck.questions[0].imagePath = QStringLiteral("images/x.png");
    deck.questions.append(question("Six choices?", {"a", "b", "c", "d", "e", "f"}, "Z"));
    const auto document = DeckPrinter::deckDocument(deck, Style::quiz);
    const QString text = contentsOf(render(*document, DeckPrinter::deckHeaderTitle(deck, Style::quiz))).pageTexts[0];
    EXPECT_TRUE(holds(text, QStringLiteral("Name: ______________________________    Date: ______________")))
        << text.toStdString();
    EXPECT_TRUE(holds(text, QStringLiteral("Geography  ·  2 questions")));
    EXPECT_TRUE(holds(text, QStringLiteral("Capitals — Quiz   ·   Page 1")));
    EXPECT_TRUE(holds(text, QStringLiteral("[this question has an image on screen]")));
    EXPECT_TRUE(holds(text, QStringLiteral("D. d")));
    EXPECT_FALSE(holds(text, QStringLiteral("E. e"))) << "a fifth choice is not printed";
    EXPECT_FALSE(holds(text, QStringLiteral("✓")));
    EXPECT_TRUE(document->toPlainText().contains(
        QStringLiteral("\nName: ______________________________    Date: ______________\n")));

    // The answer key marks nothing when the correct letter is not A to D.
    const QString key =
        contentsOf(render(*DeckPrinter::deckDocument(deck, Style::answerKey), "k")).pageTexts.join('\n');
    EXPECT_EQ(key.count(QStringLiteral("✓")), 1);
}

TEST(DeckPrinterTest, NamesAndTitles)
{
    Deck unnamed = capitals();
    unnamed.name.clear();
    EXPECT_EQ(DeckPrinter::deckFileName(unnamed, Style::quiz), QStringLiteral("Deck — Quiz.pdf"));
    EXPECT_EQ(DeckPrinter::deckHeaderTitle(unnamed, Style::quiz), QStringLiteral(" — Quiz"));
    Deck slashed = capitals();
    slashed.name = QStringLiteral("A/B");
    EXPECT_EQ(DeckPrinter::deckFileName(slashed, Style::answerKey), QStringLiteral("A-B — Answer Key.pdf"));
    JeopardyBoard board;
    EXPECT_EQ(DeckPrinter::boardFileName(board, Style::quiz), QStringLiteral("Board — Clue Sheet.pdf"));
    EXPECT_EQ(DeckPrinter::boardHeaderTitle(board, Style::answerKey), QStringLiteral(" — Answer Key"));
    const QString text = contentsOf(render(*DeckPrinter::deckDocument(unnamed, Style::quiz), "t")).pageTexts[0];
    EXPECT_TRUE(holds(text, QStringLiteral("Untitled Deck")));
}

JeopardyBoard sampleBoard()
{
    JeopardyBoard board;
    board.name = QStringLiteral("Science");
    JeopardyCategory category;
    category.name = QStringLiteral("Planets");
    JeopardyClue plain;
    plain.points = 200;
    plain.text = QStringLiteral("Red planet");
    plain.answer = QStringLiteral("Mars");
    JeopardyClue daily;
    daily.points = 400;
    daily.text = QStringLiteral("Largest planet");
    daily.answer = QStringLiteral("Jupiter");
    daily.isDailyDouble = true;
    daily.imagePath = QStringLiteral("images/j.png");
    category.clues = {plain, daily};
    board.categories = {category};
    JeopardyFinalRound finalRound;
    finalRound.category = QStringLiteral("Moons");
    finalRound.answer = QStringLiteral("Titan");
    board.finalRound = finalRound;
    return board;
}

TEST(DeckPrinterTest, BoardDocuments)
{
    const JeopardyBoard board = sampleBoard();
    const QString key = contentsOf(render(*DeckPrinter::boardDocument(board, Style::answerKey),
                                          DeckPrinter::boardHeaderTitle(board, Style::answerKey)))
                            .pageTexts[0];
    EXPECT_TRUE(holds(key, QStringLiteral("Science — Answer Key   ·   Page 1"))) << key.toStdString();
    EXPECT_TRUE(holds(key, QStringLiteral("1 category  ·  2 clues  ·  ANSWER KEY")));
    EXPECT_TRUE(holds(key, QStringLiteral("PLANETS")));
    EXPECT_TRUE(holds(key, QStringLiteral("400★  Largest planet")));
    EXPECT_TRUE(holds(key, QStringLiteral("★ Daily Double  ·  has an image on screen")));
    EXPECT_TRUE(holds(key, QStringLiteral("✓ Jupiter")));
    EXPECT_TRUE(holds(key, QStringLiteral("FINAL JEOPARDY — Moons")));
    EXPECT_TRUE(holds(key, QStringLiteral("(no clue written)")));
    EXPECT_TRUE(holds(key, QStringLiteral("✓ Titan")));

    const QString sheet = contentsOf(render(*DeckPrinter::boardDocument(board, Style::quiz),
                                            DeckPrinter::boardHeaderTitle(board, Style::quiz)))
                              .pageTexts[0];
    EXPECT_TRUE(holds(sheet, QStringLiteral("Science — Clue Sheet   ·   Page 1")));
    EXPECT_TRUE(holds(sheet, QString(44, QLatin1Char('_'))));
    EXPECT_FALSE(holds(sheet, QStringLiteral("✓")));
    EXPECT_FALSE(holds(sheet, QStringLiteral("Titan")));

    JeopardyBoard emptyFinal = board;
    emptyFinal.finalRound = JeopardyFinalRound{};
    const QString noFinal = contentsOf(render(*DeckPrinter::boardDocument(emptyFinal, Style::quiz), "t")).pageTexts[0];
    EXPECT_FALSE(holds(noFinal, QStringLiteral("FINAL JEOPARDY")));
}

TEST(DeckPrinterTest, LongTextContinuesOnTheNextPage)
{
    Deck deck = capitals();
    for (int i = 0; i < 30; ++i) {
        deck.questions.append(question(QStringLiteral("Question number %1?").arg(i + 2), {"a", "b", "c", "d"}, "A"));
    }
    const test::PdfContents pdf = contentsOf(render(*DeckPrinter::deckDocument(deck, Style::quiz), "Long — Quiz"));
    ASSERT_GE(pdf.pageCount, 2);
    EXPECT_TRUE(holds(pdf.pageTexts[1], QStringLiteral("Long — Quiz   ·   Page 2")));
    QStringList numbered;
    for (const QString& line : pdf.pageTexts.join('\n').split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.contains(QStringLiteral(". Capital")) || trimmed.contains(QStringLiteral(". Question"))) {
            numbered.append(trimmed.section(QLatin1Char('.'), 0, 0));
        }
    }
    QStringList expected;
    for (int i = 1; i <= 31; ++i) {
        expected.append(QString::number(i));
    }
    EXPECT_EQ(numbered, expected) << "every question once, in order, across the page break";
}

// A quiz whose last line ends exactly at the foot of its page: with the title, the subtitle and the name line, five
// questions without choices and six with four fill the first page to its last point. The layout put the space under
// that line, and the empty paragraph after its line feed, on a page of their own, which printed with only its header.
TEST(DeckPrinterTest, TextEndingAtThePageFootLeavesNoBlankPage)
{
    constexpr double kPageFoot = 792 - 2 * 54; // US Letter less the top and bottom margins, in points
    Deck deck = Deck::make(QStringLiteral("Foot"));
    for (int i = 1; i <= 11; ++i) {
        deck.questions.append(question(QStringLiteral("Question %1?").arg(i),
                                       i <= 5 ? QStringList() : QStringList{"a", "b", "c", "d"}, "A"));
    }
    const QString header = DeckPrinter::deckHeaderTitle(deck, Style::quiz);
    const auto document = DeckPrinter::deckDocument(deck, Style::quiz);
    const QByteArray rendered = render(*document, header);
    const test::PdfContents pdf = contentsOf(rendered);

    // The fixture does reach the foot, as the PDF laid it out.
    const QTextBlock lastChoice = document->lastBlock().previous();
    ASSERT_EQ(lastChoice.text(), QStringLiteral("   D. d"));
    const QTextLayout* layout = lastChoice.layout();
    ASSERT_GT(layout->lineCount(), 0);
    const QTextLine line = layout->lineAt(layout->lineCount() - 1);
    ASSERT_EQ(layout->position().y() + line.y() + line.height(), kPageFoot);

    EXPECT_EQ(pdf.pageCount, 1);
    // Text the layout clipped at a page's edge is still in the file, so each page is read inside its text frame only.
    const test::PdfContents framed = test::readPdf(rendered, QRectF(54, 54, 504, kPageFoot));
    for (int page = 0; page < framed.pageCount; ++page) {
        EXPECT_FALSE(framed.pageTexts[page].trimmed().isEmpty()) << "page " << page + 1 << " shows only its header";
    }
    EXPECT_TRUE(holds(pdf.pageTexts.value(0), QStringLiteral("11. Question 11?")));
}

// A clue sheet whose first category fills page 1 down to where the next category's heading fits and its first clue
// does not: the heading ended page 1 alone, its first clue on page 2. A heading starts the page of its first clue.
TEST(DeckPrinterTest, ACategoryHeadingStartsThePageOfItsFirstClue)
{
    constexpr double kPageFoot = 792 - 2 * 54; // US Letter less the top and bottom margins, in points
    JeopardyBoard board;
    board.name = QStringLiteral("Foot");
    for (const auto& [name, clues] : {std::pair{QStringLiteral("Alpha"), 16}, std::pair{QStringLiteral("Beta"), 3}}) {
        JeopardyCategory category;
        category.name = name;
        for (int i = 1; i <= clues; ++i) {
            JeopardyClue clue;
            clue.points = 100 * i;
            clue.text = QStringLiteral("%1 clue %2").arg(name).arg(i);
            clue.answer = QStringLiteral("answer");
            category.clues.append(clue);
        }
        board.categories.append(category);
    }
    // Its note line is what brings the first category down to the foot.
    board.categories[0].clues[0].imagePath = QStringLiteral("images/a.png");
    const auto document = DeckPrinter::boardDocument(board, Style::quiz);
    const QByteArray rendered = render(*document, DeckPrinter::boardHeaderTitle(board, Style::quiz));

    // The fixture does leave room for the heading at page 1's foot, and not for the heading and its first clue.
    const QTextBlock heading = document->find(QStringLiteral("BETA"), 0, QTextDocument::FindCaseSensitively).block();
    ASSERT_TRUE(heading.isValid());
    const QAbstractTextDocumentLayout& layout = *document->documentLayout();
    const auto extent = [&layout](const QTextBlock& block) {
        return block.blockFormat().topMargin() + layout.blockBoundingRect(block).height() +
               block.blockFormat().bottomMargin();
    };
    const double pageOneEnds = layout.blockBoundingRect(heading.previous()).bottom();
    EXPECT_LE(pageOneEnds + extent(heading), kPageFoot);
    EXPECT_GT(pageOneEnds + extent(heading) + extent(heading.next()), kPageFoot);

    const test::PdfContents framed = test::readPdf(rendered, QRectF(54, 54, 504, kPageFoot));
    ASSERT_EQ(framed.pageCount, 2);
    EXPECT_TRUE(holds(framed.pageTexts[0], QStringLiteral("1600 Alpha clue 16")));
    EXPECT_FALSE(holds(framed.pageTexts[0], QStringLiteral("BETA"))) << "the heading ends page 1 alone";
    EXPECT_TRUE(framed.pageTexts[1].trimmed().startsWith(QStringLiteral("BETA\n100 Beta clue 1")))
        << framed.pageTexts[1].toStdString();
    EXPECT_EQ(contentsOf(rendered).pageTexts.join('\n').count(QStringLiteral("BETA")), 1);
}

TEST(DeckPrinterTest, OutputStopsAfter200Pages)
{
    Deck deck = capitals();
    const Question many = question("Another question?", {"a", "b", "c", "d"}, "A");
    for (int i = 0; i < 2000; ++i) {
        deck.questions.append(many);
    }
    const test::PdfContents pdf = contentsOf(render(*DeckPrinter::deckDocument(deck, Style::quiz), "Big"));
    EXPECT_EQ(pdf.pageCount, 200);
    EXPECT_TRUE(holds(pdf.pageTexts.last(), QStringLiteral("Big   ·   Page 200")));
}

TEST(DeckPrinterTest, RenderingThatProducesNoDocumentFailsAndWritesNothing)
{
    const auto document = DeckPrinter::deckDocument(capitals(), Style::quiz);
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    try {
        DeckPrinter::renderPDF(*document, "t", readOnly);
        FAIL() << "a device that takes no document must fail";
    } catch (const DeckPrinter::PrintError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Couldn't create the PDF."));
    }
    EXPECT_TRUE(readOnly.data().isEmpty());
}

TEST_F(DeckPrinterSaveTest, CancelledPanelWritesNothing)
{
    ScriptedSavePanel panel(std::nullopt);
    SaveOutcome outcome;
    DeckPrinter::saveBoardPDF(scheduler, panel, sampleBoard(), Style::quiz, outcome.recorder(&panel));
    EXPECT_EQ(outcome.calls, 1) << "a cancel answers at once, without waiting for the layout";
    EXPECT_FALSE(outcome.path);
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(panel.confirmed.isEmpty());
    ASSERT_EQ(panel.requests.size(), 1);
    EXPECT_EQ(panel.requests[0].suggestedFileName, QStringLiteral("Science — Clue Sheet.pdf"));
    settleWorkers();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(panel.preparingShown, 0);
}

// Every export and print goes through the same panel: a place the panel refuses (an address that is not a file on
// this computer) comes back as the export's failure, with the panel's reason, and nothing is written.
TEST_F(DeckPrinterSaveTest, EveryExportReportsARefusedPlaceAsItsFailure)
{
    using Export = std::function<void(SavePanel&, DeckExporter::ExportCompletion)>;
    const Deck deck = capitals();
    const JeopardyBoard board = sampleBoard();
    const struct
    {
        const char* name;
        Export run;
    } cases[] = {
        {"deck CSV",
         [&](SavePanel& p, auto done) { DeckExporter::exportDeck(p, deck, DeckExporter::Format::csv, done); }},
        {"deck file",
         [&](SavePanel& p, auto done) { DeckExporter::exportDeck(p, deck, DeckExporter::Format::json, done); }},
        {"board CSV",
         [&](SavePanel& p, auto done) { DeckExporter::exportBoard(p, board, DeckExporter::Format::csv, done); }},
        {"board file",
         [&](SavePanel& p, auto done) { DeckExporter::exportBoard(p, board, DeckExporter::Format::json, done); }},
        {"results CSV",
         [&](SavePanel& p, auto done) { DeckExporter::saveCSV(p, QStringLiteral("Name\n"), "r.csv", done); }},
        {"deck quiz PDF",
         [&](SavePanel& p, auto done) { DeckPrinter::saveDeckPDF(scheduler, p, deck, Style::quiz, done); }},
        {"deck answer key PDF",
         [&](SavePanel& p, auto done) { DeckPrinter::saveDeckPDF(scheduler, p, deck, Style::answerKey, done); }},
        {"board clue sheet PDF",
         [&](SavePanel& p, auto done) { DeckPrinter::saveBoardPDF(scheduler, p, board, Style::quiz, done); }},
    };
    for (const auto& c : cases) {
        ScriptedSavePanel panel;
        panel.refusal = FileError::writeFailed(QStringLiteral("sftp://host/share/out.csv"),
                                               QStringLiteral("not a file on this computer"));
        int calls = 0;
        c.run(panel, [&](std::optional<QString> path, std::exception_ptr error) {
            ++calls;
            EXPECT_FALSE(path) << c.name;
            EXPECT_EQ(describeError(error),
                      QStringLiteral("The file “out.csv” couldn't be saved in the folder “share”: not a file on this "
                                     "computer."))
                << c.name;
        });
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_TRUE(panel.confirmed.isEmpty()) << c.name << ": nothing was saved";
    }
}

// One question of ten million letters (a CSV cell) used to be laid out whole on the main thread before the dialog
// opened, for many minutes. The call now returns at once with the dialog asked, the PDF comes back from the worker
// through the scheduler, and the text is printed cut as the views cut it.
TEST_F(DeckPrinterSaveTest, AHugeQuestionPrintsCutWithoutHoldingTheMainThread)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("huge.pdf");
    ScriptedSavePanel panel(target);
    SaveOutcome outcome;
    DeckPrinter::saveDeckPDF(scheduler, panel, deckWithQuestionText(QString(10'000'000, QLatin1Char('x'))), Style::quiz,
                             outcome.recorder(&panel));
    // The teacher confirmed within the call; the PDF can only arrive through the scheduler, which has not run since.
    EXPECT_EQ(panel.requests.size(), 1);
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(panel.preparing, 1) << "confirmed before the PDF was made: the panel shows progress";

    ASSERT_TRUE(waitForAnswer(outcome));
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.path, target);
    EXPECT_EQ(outcome.panelPreparing, 0) << "the progress ends before the answer";
    EXPECT_EQ(panel.preparingShown, 1);
    EXPECT_EQ(panel.confirmed, QStringList{target});
    const test::PdfContents pdf = contentsOf(test::readFile(target));
    ASSERT_GE(pdf.pageCount, 1);
    EXPECT_LT(pdf.pageCount, 5) << "the whole text would fill every one of the 200 pages";
    const QString printed = pdf.pageTexts.join(QString());
    EXPECT_TRUE(printed.contains(QStringLiteral("x…"))) << "cut with an ellipsis";
    EXPECT_TRUE(holds(printed, QStringLiteral("A. London")));
}

// Every text a document prints goes in as the views show it: cut with "…" past their length, names included, in the
// deck's documents and in the board's.
TEST(DeckPrinterTest, EveryPrintedTextIsCutAsTheViewsCutIt)
{
    const QString huge(1'000'000, QLatin1Char('x'));
    const JeopardyBoard board = sampleBoard();
    const struct
    {
        const char* field;
        std::function<std::unique_ptr<QTextDocument>()> build;
    } cases[] = {
        {"deck name",
         [&] {
             Deck deck = capitals();
             deck.name = huge;
             return DeckPrinter::deckDocument(deck, Style::quiz);
         }},
        {"subject",
         [&] {
             Deck deck = capitals();
             deck.subject = huge;
             return DeckPrinter::deckDocument(deck, Style::quiz);
         }},
        {"question", [&] { return DeckPrinter::deckDocument(deckWithQuestionText(huge), Style::answerKey); }},
        {"choice",
         [&] {
             Deck deck = capitals();
             deck.questions[0].choices[1] = huge;
             return DeckPrinter::deckDocument(deck, Style::answerKey);
         }},
        {"board name",
         [&] {
             JeopardyBoard b = board;
             b.name = huge;
             return DeckPrinter::boardDocument(b, Style::quiz);
         }},
        {"category",
         [&] {
             JeopardyBoard b = board;
             b.categories[0].name = huge;
             return DeckPrinter::boardDocument(b, Style::quiz);
         }},
        {"clue",
         [&] {
             JeopardyBoard b = board;
             b.categories[0].clues[0].text = huge;
             return DeckPrinter::boardDocument(b, Style::quiz);
         }},
        {"clue answer",
         [&] {
             JeopardyBoard b = board;
             b.categories[0].clues[0].answer = huge;
             return DeckPrinter::boardDocument(b, Style::answerKey);
         }},
        {"final category",
         [&] {
             JeopardyBoard b = board;
             b.finalRound->category = huge;
             return DeckPrinter::boardDocument(b, Style::quiz);
         }},
        {"final clue",
         [&] {
             JeopardyBoard b = board;
             b.finalRound->clue = huge;
             return DeckPrinter::boardDocument(b, Style::quiz);
         }},
        {"final answer",
         [&] {
             JeopardyBoard b = board;
             b.finalRound->answer = huge;
             return DeckPrinter::boardDocument(b, Style::answerKey);
         }},
    };
    for (const auto& c : cases) {
        const QString text = c.build()->toPlainText();
        EXPECT_EQ(text.count(QLatin1Char('x'), Qt::CaseInsensitive), kShownTextLength) << c.field;
        EXPECT_TRUE(text.contains(QStringLiteral("…"))) << c.field;
    }

    Deck named = capitals();
    named.name = huge;
    JeopardyBoard namedBoard = board;
    namedBoard.name = huge;
    EXPECT_EQ(DeckPrinter::deckHeaderTitle(named, Style::quiz), shownText(huge) + QStringLiteral(" — Quiz"));
    EXPECT_EQ(DeckPrinter::boardHeaderTitle(namedBoard, Style::quiz),
              shownText(huge) + QStringLiteral(" — Clue Sheet"));
}

// The teacher cancels while a long deck is still being laid out: the answer comes at once, nothing is written, no
// progress shows, and the worker's end brings no second answer.
TEST_F(DeckPrinterSaveTest, CancellingWhileTheLayoutRunsWritesNothing)
{
    Deck deck = capitals();
    for (int i = 0; i < 2000; ++i) {
        deck.questions.append(question("Another question?", {"a", "b", "c", "d"}, "A"));
    }
    ScriptedSavePanel panel;
    panel.holds = true;
    SaveOutcome outcome;
    DeckPrinter::saveDeckPDF(scheduler, panel, deck, Style::quiz, outcome.recorder(&panel));
    ASSERT_EQ(panel.requests.size(), 1);
    EXPECT_EQ(outcome.calls, 0) << "the dialog is still open";
    panel.give(SaveChoice::cancelled());
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.path);
    EXPECT_FALSE(outcome.error);
    settleWorkers();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(panel.preparingShown, 0);
    EXPECT_TRUE(panel.confirmed.isEmpty());
}

// The PDF was made while the dialog was open: confirming writes it within the answer, with no progress to show.
TEST_F(DeckPrinterSaveTest, ConfirmingAfterThePdfIsMadeWritesAtOnce)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("ready.pdf");
    ScriptedSavePanel panel;
    panel.holds = true;
    SaveOutcome outcome;
    DeckPrinter::saveBoardPDF(scheduler, panel, sampleBoard(), Style::answerKey, outcome.recorder(&panel));
    settleWorkers();
    EXPECT_EQ(outcome.calls, 0) << "a made PDF waits for the teacher";
    panel.give(SaveChoice::file(target));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.path, target);
    EXPECT_EQ(panel.preparingShown, 0);
    EXPECT_EQ(panel.confirmed, QStringList{target});
    EXPECT_TRUE(holds(contentsOf(test::readFile(target)).pageTexts.value(0), QStringLiteral("✓ Jupiter")));
}

// A file that can't be written still reaches the caller as the write's error, after the progress ended, and the
// panel says nothing was saved.
TEST_F(DeckPrinterSaveTest, AWriteErrorReachesTheCallerAfterTheLayout)
{
    QTemporaryDir dir;
    ScriptedSavePanel panel(dir.filePath("no-such-folder/quiz.pdf"));
    SaveOutcome outcome;
    DeckPrinter::saveDeckPDF(scheduler, panel, capitals(), Style::quiz, outcome.recorder(&panel));
    ASSERT_TRUE(waitForAnswer(outcome));
    EXPECT_FALSE(outcome.path);
    ASSERT_TRUE(outcome.error);
    EXPECT_TRUE(describeError(outcome.error).contains(QStringLiteral("quiz.pdf")))
        << describeError(outcome.error).toStdString();
    EXPECT_EQ(outcome.panelPreparing, 0);
    EXPECT_EQ(panel.preparingShown, 1);
    EXPECT_TRUE(panel.confirmed.isEmpty());
}

// The screen that placed the panel closes after the teacher confirmed, before the PDF is made: the file is still
// written and answered for, and the gone panel is not spoken to.
TEST_F(DeckPrinterSaveTest, APanelGoneAfterConfirmingStillGetsItsFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("late.pdf");
    auto panel = std::make_unique<ScriptedSavePanel>(target);
    SaveOutcome outcome;
    DeckPrinter::saveDeckPDF(scheduler, *panel, capitals(), Style::quiz, outcome.recorder());
    EXPECT_EQ(panel->preparing, 1);
    panel.reset();
    ASSERT_TRUE(waitForAnswer(outcome));
    EXPECT_EQ(outcome.path, target);
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(test::readFile(target).startsWith("%PDF-"));
}

} // namespace
} // namespace tallyhoop
