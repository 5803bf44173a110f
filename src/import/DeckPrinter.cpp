#include "import/DeckPrinter.h"

#include "model/ShownText.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <mutex>
#include <optional>

namespace tallyhoop::DeckPrinter {

namespace {

// US Letter in points, with the text in a frame 54 points in from every edge.
constexpr double kMargin = 54;
constexpr double kFrameWidth = 504;
constexpr double kFrameHeight = 684;
constexpr double kHeaderTop = 27;
constexpr int kPdfResolution = 72; // one device unit per point
constexpr int kAnswerLineLength = 44;
constexpr int kChoiceCount = 4;

// DejaVu Sans has every symbol the documents print (✓ ★ — ·).
const QString kFontFamily = QStringLiteral("DejaVu Sans");
const QString kSeparator = QStringLiteral("  ·  ");
const QColor kDarkGrey(85, 85, 85);
const QColor kGrey(128, 128, 128);
const QColor kLightGrey(170, 170, 170);
const QColor kBlack(0, 0, 0);

QTextCharFormat textFormat(double size, bool bold, const QColor& colour = kBlack)
{
    QTextCharFormat format;
    QFont font(kFontFamily);
    font.setPointSizeF(size);
    font.setBold(bold);
    format.setFont(font);
    format.setForeground(colour);
    return format;
}

// A block property the text layout does not know: the block goes on the page where the next block starts, so a
// heading never ends a page without what it heads.
constexpr int kKeepWithNext = QTextFormat::UserProperty + 1;

struct Paragraph
{
    double before = 0;
    double after = 0;
    double indent = 0;      // every line after the first
    double firstIndent = 0; // the first line
    bool keepWithNext = false;

    QTextBlockFormat format() const
    {
        QTextBlockFormat block;
        block.setTopMargin(before);
        block.setBottomMargin(after);
        block.setLeftMargin(indent);
        block.setTextIndent(firstIndent - indent);
        if (keepWithNext) {
            block.setProperty(kKeepWithNext, true);
        }
        return block;
    }
};

const Paragraph kQuestionParagraph{12, 4, 22, 0};
const Paragraph kChoiceParagraph{0, 2, 44, 22};
const Paragraph kCategoryParagraph{14, 4, 0, 0, true};
const Paragraph kClueParagraph{8, 2, 46, 0};
const Paragraph kAnswerParagraph{0, 2, 60, 46};
const Paragraph kFinalCategoryParagraph{20, 4, 0, 0, true};
const Paragraph kFinalClueParagraph{0, 4, 20, 20};

// Appends text whose line feeds end paragraphs. A paragraph style applies to the paragraph the text starts in.
void append(QTextCursor& cursor, const QString& text, const QTextCharFormat& chars,
            const std::optional<Paragraph>& paragraph = std::nullopt)
{
    if (paragraph) {
        cursor.setBlockFormat(paragraph->format());
    }
    const QStringList parts = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            cursor.insertBlock(QTextBlockFormat(), chars);
        }
        if (!parts[i].isEmpty()) {
            cursor.insertText(parts[i], chars);
        }
    }
}

std::unique_ptr<QTextDocument> newDocument()
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    QFont font(kFontFamily);
    font.setPointSizeF(12);
    document->setDefaultFont(font);
    return document;
}

QString counted(qsizetype count, const QString& one, const QString& many)
{
    return QString::number(count) + (count == 1 ? one : many);
}

// The text as the views show it (cut when it is longer than they lay out, so a text of ten million letters costs what a
// page of them does), or the placeholder for an empty one.
QString shownOr(const QString& text, const QString& placeholder)
{
    return text.isEmpty() ? placeholder : shownText(text);
}

QString styleWord(Style style, const QString& quizWord)
{
    return style == Style::quiz ? quizWord : QStringLiteral("Answer Key");
}

void drawPageHeader(QPainter& painter, const QString& headerTitle, int pageNumber)
{
    QFont font(kFontFamily);
    font.setPointSizeF(8);
    painter.setFont(font);
    painter.setPen(kGrey);
    const QString text = headerTitle + QStringLiteral("   ·   Page ") + QString::number(pageNumber);
    painter.drawText(QRectF(kMargin, kHeaderTop, kFrameWidth, kMargin - kHeaderTop),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// The pages up to the one holding the last line of text. The layout counts more when the text ends at a page's foot:
// the space under the last paragraph and the empty paragraph after the last line feed go onto a page of their own,
// which would print with nothing but its header.
int pagesWithText(QTextDocument& document)
{
    const int laidOut = document.pageCount(); // lays the document out first
    for (QTextBlock block = document.lastBlock(); block.isValid(); block = block.previous()) {
        const QTextLayout* layout = block.layout();
        if (block.length() <= 1 || !layout || layout->lineCount() == 0) {
            continue;
        }
        // The layout moves a line that would cross a page's foot onto the next page, so its top names its page.
        const QTextLine line = layout->lineAt(layout->lineCount() - 1);
        const double top = layout->position().y() + line.y();
        return std::clamp(static_cast<int>(top / kFrameHeight) + 1, 1, laidOut);
    }
    return 1;
}

// The page holding the block's first line, counted from 0.
int pageOf(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    const double top = layout->position().y() + (layout->lineCount() > 0 ? layout->lineAt(0).y() : 0);
    return static_cast<int>(top / kFrameHeight);
}

// Moves each block marked to keep with the next one that the layout left at a page's foot, with the next block on the
// following page, to the top of that page: a category heading starts the page of its first clue.
void keepBlocksWithTheNext(QTextDocument& document)
{
    document.pageCount(); // lays the document out first
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlock next = block.next();
        if (!next.isValid() || !block.blockFormat().boolProperty(kKeepWithNext) || pageOf(block) == pageOf(next)) {
            continue;
        }
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).setBlockFormat(format);
        document.pageCount(); // lays out again from the moved block, before the next one is looked at
    }
}

// Lays the document out on `device` page by page while `wanted` holds; false when it stopped early, leaving the device
// with part of a document.
bool render(QTextDocument& document, const QString& headerTitle, QIODevice& device, const std::function<bool()>& wanted)
{
    // The writer opens a closed device itself, but writes to an open read-only one without a word.
    if (device.isOpen() && !device.isWritable()) {
        throw PrintError::couldNotCreate();
    }
    QPdfWriter writer(&device);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(kPdfResolution);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QString());
    // The layout measures fonts on the writer while it draws; it must not keep pointing at it afterwards.
    struct PaintDeviceScope
    {
        QAbstractTextDocumentLayout* layout;
        ~PaintDeviceScope() { layout->setPaintDevice(nullptr); }
    } scope{document.documentLayout()};
    scope.layout->setPaintDevice(&writer);
    document.setPageSize(QSizeF(kFrameWidth, kFrameHeight));
    keepBlocksWithTheNext(document);

    QPainter painter;
    if (!painter.begin(&writer)) {
        throw PrintError::couldNotCreate();
    }
    const int pages = std::min(pagesWithText(document), kMaxPages);
    for (int page = 0; page < pages; ++page) {
        if (!wanted()) {
            painter.end();
            return false;
        }
        if (page > 0 && !writer.newPage()) {
            painter.end();
            throw PrintError::couldNotCreate();
        }
        const QRectF frame(0, page * kFrameHeight, kFrameWidth, kFrameHeight);
        painter.save();
        painter.translate(kMargin, kMargin - frame.top());
        painter.setClipRect(frame);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = frame;
        context.palette.setColor(QPalette::Text, kBlack);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        drawPageHeader(painter, headerTitle, page + 1);
    }
    if (!painter.end()) {
        throw PrintError::couldNotCreate();
    }
    return true;
}

// What the worker hands back: the PDF, or why there is none.
struct Rendering
{
    QByteArray data;
    std::exception_ptr error;
};

// The worker's one way back to the main thread. Abandoning (on the main thread) and delivering (on the worker) take
// the same lock, so an abandoned print never posts, and the main thread's side of the job, held by `m_deliver`, is
// let go on the main thread either way: in abandon(), or after the posted delivery ran.
class RenderHandoff
{
public:
    using Deliver = std::function<void(Rendering rendering)>;

    RenderHandoff(MainScheduler& scheduler, Deliver deliver) : m_scheduler(scheduler), m_deliver(std::move(deliver)) {}

    // Worker: whether anyone still waits for the PDF.
    bool isWanted() const
    {
        std::lock_guard lock(m_lock);
        return static_cast<bool>(m_deliver);
    }

    // Worker: hands the outcome to the main thread, unless the print was abandoned.
    void deliver(Rendering rendering)
    {
        std::lock_guard lock(m_lock);
        if (m_deliver) {
            m_scheduler.post([deliver = std::exchange(m_deliver, {}), rendering = std::move(rendering)]() mutable {
                deliver(std::move(rendering));
            });
        }
    }

    // Main thread: nobody waits any more; the worker stops at its next page.
    void abandon()
    {
        Deliver dropped;
        {
            std::lock_guard lock(m_lock);
            dropped = std::exchange(m_deliver, {});
        }
    }

private:
    MainScheduler& m_scheduler;
    mutable std::mutex m_lock;
    Deliver m_deliver;
};

// One save of a PDF on the main thread: it waits for both the teacher's answer and the rendering, in either order,
// then writes the file and answers once. Held by the panel's pending answer and by the worker's delivery.
class PrintJob
{
public:
    PrintJob(SavePanel& panel, DeckExporter::ExportCompletion done)
        : m_panel(&panel), m_panelPresence(panel.presence()), m_done(std::move(done))
    {}

    void start(std::shared_ptr<RenderHandoff> handoff) { m_handoff = std::move(handoff); }

    void answered(const SaveChoice& choice)
    {
        m_choice = choice;
        settle();
    }

    void rendered(Rendering rendering)
    {
        m_rendering = std::move(rendering);
        settle();
    }

private:
    SavePanel* panel() const { return m_panelPresence.expired() ? nullptr : m_panel; }

    void settle()
    {
        if (m_finished || !m_choice) {
            return;
        }
        if (m_choice->refusal) {
            finish(std::nullopt, std::make_exception_ptr(*m_choice->refusal));
            return;
        }
        const std::optional<QString>& path = m_choice->path;
        if (!path || path->isEmpty()) {
            finish(std::nullopt, nullptr);
            return;
        }
        if (!m_rendering) {
            if (!m_showsProgress) {
                m_showsProgress = true;
                if (SavePanel* shown = panel()) {
                    shown->preparingStarted();
                }
            }
            return;
        }
        if (m_rendering->error) {
            finish(std::nullopt, m_rendering->error);
            return;
        }
        try {
            DeckExporter::writeExport(*path, m_rendering->data);
        } catch (...) {
            finish(std::nullopt, std::current_exception());
            return;
        }
        finish(*path, nullptr);
    }

    void finish(std::optional<QString> path, std::exception_ptr error)
    {
        m_finished = true;
        m_handoff->abandon();
        SavePanel* shown = panel();
        if (std::exchange(m_showsProgress, false) && shown) {
            shown->preparingEnded();
        }
        if (path && shown) {
            shown->confirmSaved(*path);
        }
        if (DeckExporter::ExportCompletion done = std::exchange(m_done, {})) {
            done(std::move(path), error);
        }
    }

    SavePanel* m_panel;
    std::weak_ptr<const void> m_panelPresence;
    DeckExporter::ExportCompletion m_done;
    std::shared_ptr<RenderHandoff> m_handoff;
    std::optional<SaveChoice> m_choice;
    std::optional<Rendering> m_rendering;
    bool m_showsProgress = false;
    bool m_finished = false;
};

using DocumentBuilder = std::function<std::unique_ptr<QTextDocument>()>;

void savePDF(MainScheduler& scheduler, SavePanel& panel, DocumentBuilder build, const QString& headerTitle,
             const QString& fileName, DeckExporter::ExportCompletion done)
{
    auto job = std::make_shared<PrintJob>(panel, std::move(done));
    auto handoff =
        std::make_shared<RenderHandoff>(scheduler, [job](Rendering rendering) { job->rendered(std::move(rendering)); });
    job->start(handoff);
    // The document is built and laid out on the worker too: the builder holds its own copy of the deck or board, and
    // the document, the writer and the fonts' measurements all stay on that thread.
    (void)QtConcurrent::run([handoff, build = std::move(build), headerTitle] {
        Rendering rendering;
        try {
            const auto wanted = [&handoff] { return handoff->isWanted(); };
            if (wanted()) {
                const std::unique_ptr<QTextDocument> document = build();
                QBuffer buffer;
                buffer.open(QIODevice::WriteOnly);
                if (render(*document, headerTitle, buffer, wanted) && buffer.data().isEmpty()) {
                    throw PrintError::couldNotCreate();
                }
                rendering.data = buffer.data();
            }
        } catch (...) {
            rendering.error = std::current_exception();
        }
        handoff->deliver(std::move(rendering));
    });

    SavePanelRequest request;
    request.suggestedFileName = fileName;
    request.nameFilters = {QStringLiteral("PDF files (*.pdf)")};
    request.canCreateFolders = true;
    request.prompt = QStringLiteral("Save PDF");
    panel.ask(request, [job](const SaveChoice& choice) { job->answered(choice); });
}

} // namespace

PrintError PrintError::couldNotCreate()
{
    return PrintError(QStringLiteral("Couldn't create the PDF."));
}

std::unique_ptr<QTextDocument> deckDocument(const Deck& deck, Style style)
{
    auto document = newDocument();
    QTextCursor cursor(document.get());
    append(cursor, shownOr(deck.name, QStringLiteral("Untitled Deck")), textFormat(20, true));
    QStringList parts;
    if (!deck.subject.isEmpty()) {
        parts.append(shownText(deck.subject));
    }
    parts.append(counted(deck.questions.size(), QStringLiteral(" question"), QStringLiteral(" questions")));
    if (style == Style::answerKey) {
        parts.append(QStringLiteral("ANSWER KEY"));
    }
    append(cursor, QLatin1Char('\n') + parts.join(kSeparator) + QLatin1Char('\n'), textFormat(10, false, kDarkGrey));
    if (style == Style::quiz) {
        append(cursor,
               QStringLiteral("\nName: ") + QString(30, QLatin1Char('_')) + QStringLiteral("    Date: ") +
                   QString(14, QLatin1Char('_')) + QLatin1Char('\n'),
               textFormat(11, false, kDarkGrey));
    }
    append(cursor, QStringLiteral("\n"), QTextCharFormat());
    for (qsizetype i = 0; i < deck.questions.size(); ++i) {
        questionBlock(cursor, deck.questions[i], i + 1, style);
    }
    return document;
}

void questionBlock(QTextCursor& cursor, const Question& question, qsizetype number, Style style)
{
    append(cursor, QString::number(number) + QStringLiteral(". ") + shownText(question.text) + QLatin1Char('\n'),
           textFormat(12, true), kQuestionParagraph);
    static const QString letters = QStringLiteral("ABCD");
    for (int i = 0; i < std::min<qsizetype>(question.choices.size(), kChoiceCount); ++i) {
        const QString letter = letters.at(i);
        const bool marked = style == Style::answerKey && question.correct == letter;
        append(cursor,
               (marked ? QStringLiteral("✓ ") : QStringLiteral("   ")) + letter + QStringLiteral(". ") +
                   shownText(question.choices[i]) + QLatin1Char('\n'),
               marked ? textFormat(11, true) : textFormat(11, false, kDarkGrey), kChoiceParagraph);
    }
    if (question.imagePath) {
        append(cursor, QStringLiteral("     [this question has an image on screen]\n"), textFormat(9, false, kGrey),
               kChoiceParagraph);
    }
}

std::unique_ptr<QTextDocument> boardDocument(const JeopardyBoard& board, Style style)
{
    auto document = newDocument();
    QTextCursor cursor(document.get());
    append(cursor, shownOr(board.name, QStringLiteral("Untitled Board")), textFormat(20, true));
    QStringList parts{counted(board.categories.size(), QStringLiteral(" category"), QStringLiteral(" categories")),
                      counted(board.clueCount(), QStringLiteral(" clue"), QStringLiteral(" clues"))};
    if (style == Style::answerKey) {
        parts.append(QStringLiteral("ANSWER KEY"));
    }
    append(cursor, QLatin1Char('\n') + parts.join(kSeparator) + QStringLiteral("\n\n"),
           textFormat(10, false, kDarkGrey));
    for (const JeopardyCategory& category : board.categories) {
        append(cursor, shownOr(category.name, QStringLiteral("Untitled category")).toUpper() + QLatin1Char('\n'),
               textFormat(13, true), kCategoryParagraph);
        for (const JeopardyClue& clue : category.clues) {
            clueBlock(cursor, clue, style);
        }
    }
    if (board.finalRound && !board.finalRound->isEmpty()) {
        finalRoundBlock(cursor, *board.finalRound, style);
    }
    return document;
}

void clueBlock(QTextCursor& cursor, const JeopardyClue& clue, Style style)
{
    append(cursor,
           QString::number(clue.points) + (clue.isDailyDouble ? QStringLiteral("★") : QString()) +
               QStringLiteral("  ") + shownOr(clue.text, QStringLiteral("(no clue written)")) + QLatin1Char('\n'),
           textFormat(12, true), kClueParagraph);
    if (style == Style::answerKey) {
        append(cursor,
               QStringLiteral("✓ ") + shownOr(clue.answer, QStringLiteral("(no answer written)")) + QLatin1Char('\n'),
               textFormat(11, false), kAnswerParagraph);
    } else {
        append(cursor, QString(kAnswerLineLength, QLatin1Char('_')) + QLatin1Char('\n'),
               textFormat(11, false, kLightGrey), kAnswerParagraph);
    }
    QStringList notes;
    if (clue.isDailyDouble) {
        notes.append(QStringLiteral("★ Daily Double"));
    }
    if (clue.imagePath) {
        notes.append(QStringLiteral("has an image on screen"));
    }
    if (!notes.isEmpty()) {
        append(cursor, notes.join(kSeparator) + QLatin1Char('\n'), textFormat(9, false, kGrey), kAnswerParagraph);
    }
}

void finalRoundBlock(QTextCursor& cursor, const JeopardyFinalRound& finalRound, Style style)
{
    append(cursor,
           QStringLiteral("FINAL JEOPARDY — ") + shownOr(finalRound.category, QStringLiteral("(no category)")) +
               QLatin1Char('\n'),
           textFormat(13, true), kFinalCategoryParagraph);
    append(cursor, shownOr(finalRound.clue, QStringLiteral("(no clue written)")) + QLatin1Char('\n'),
           textFormat(12, true), kFinalClueParagraph);
    if (style == Style::answerKey) {
        append(cursor,
               QStringLiteral("✓ ") + shownOr(finalRound.answer, QStringLiteral("(no answer written)")) +
                   QLatin1Char('\n'),
               textFormat(11, false), kFinalClueParagraph);
    }
}

QByteArray renderPDF(QTextDocument& document, const QString& headerTitle)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    renderPDF(document, headerTitle, buffer);
    buffer.close();
    if (buffer.data().isEmpty()) {
        throw PrintError::couldNotCreate();
    }
    return buffer.data();
}

void renderPDF(QTextDocument& document, const QString& headerTitle, QIODevice& device)
{
    render(document, headerTitle, device, [] { return true; });
}

QString deckHeaderTitle(const Deck& deck, Style style)
{
    return shownText(deck.name) + QStringLiteral(" — ") + styleWord(style, QStringLiteral("Quiz"));
}

QString boardHeaderTitle(const JeopardyBoard& board, Style style)
{
    return shownText(board.name) + QStringLiteral(" — ") + styleWord(style, QStringLiteral("Clue Sheet"));
}

QString deckFileName(const Deck& deck, Style style)
{
    return DeckExporter::sanitizedFileName(deck.name.isEmpty() ? QStringLiteral("Deck") : deck.name) +
           QStringLiteral(" — ") + styleWord(style, QStringLiteral("Quiz")) + QStringLiteral(".pdf");
}

QString boardFileName(const JeopardyBoard& board, Style style)
{
    return DeckExporter::sanitizedFileName(board.name.isEmpty() ? QStringLiteral("Board") : board.name) +
           QStringLiteral(" — ") + styleWord(style, QStringLiteral("Clue Sheet")) + QStringLiteral(".pdf");
}

void saveDeckPDF(MainScheduler& scheduler, SavePanel& panel, const Deck& deck, Style style,
                 DeckExporter::ExportCompletion done)
{
    savePDF(
        scheduler, panel, [deck, style] { return deckDocument(deck, style); }, deckHeaderTitle(deck, style),
        deckFileName(deck, style), std::move(done));
}

void saveBoardPDF(MainScheduler& scheduler, SavePanel& panel, const JeopardyBoard& board, Style style,
                  DeckExporter::ExportCompletion done)
{
    savePDF(
        scheduler, panel, [board, style] { return boardDocument(board, style); }, boardHeaderTitle(board, style),
        boardFileName(board, style), std::move(done));
}

} // namespace tallyhoop::DeckPrinter
