/*
 * Turns a file, pasted text or model-drafted questions into a Draft for the teacher to review.
 * Each path builds a Deck from the questions, writes a one-line summary that starts with the
 * question count, and makeDraft wraps it with notes and a DeckHealthReport. importFileNow picks a
 * reader by the lower-cased extension: CSV, the spreadsheet importer, Tallyhoop deck files, then
 * anything DocumentTextExtractor supports; it throws ImportError otherwise. importFile and
 * readBoardFile run readers on a worker thread and post the value or the caught exception back
 * through the MainScheduler.
 */
#include "import/DeckImportCoordinator.h"

#include "import/CSVImporter.h"
#include "import/DeckExporter.h"
#include "import/DocumentTextExtractor.h"
#include "import/ImportSupport.h"
#include "import/SpreadsheetImporter.h"
#include "import/TextQuestionParser.h"
#include "model/TextRules.h"
#include "support/Log.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace tallyhoop::DeckImportCoordinator {

namespace {

QString countPhrase(qsizetype count)
{
    // The number, then " question" with the ending ImportSupport::plural gives for that count.
    return QString::number(count) + QStringLiteral(" question") + ImportSupport::plural(count);
}

// The health report is taken from the deck before the deck is moved into the Draft, and every
// Draft gets a fresh id.
Draft makeDraft(Deck deck, QString summary, QStringList notes, bool needsCloseReview)
{
    DeckHealthReport lint = DeckHealthReport::forDeck(deck);
    return Draft{QUuid::createUuid(), std::move(deck),  std::move(summary),
                 std::move(notes),    needsCloseReview, std::move(lint)};
}

Deck newDeck(const QString& name, const QList<Question>& questions)
{
    // The creation time comes from ImportSupport in whole seconds; the name is given as is.
    Deck deck = Deck::make(name, ImportSupport::nowInWholeSeconds());
    deck.questions = questions;
    return deck;
}

Draft importText(const QString& path, const QString& baseName)
{
    // Extraction and parsing run on the calling thread; importFile calls this from a worker.
    const DocumentTextExtractor::Extraction extraction = DocumentTextExtractor::extractText(path);
    TextQuestionParser::Parsed parsed = TextQuestionParser::parse(extraction.text);
    Deck deck = newDeck(baseName, parsed.questions);
    // For example "3 questions — <source description>, read as <format name>".
    const QString summary = countPhrase(deck.questions.size()) + QStringLiteral(" — ") +
                            extraction.sourceDescription() + QStringLiteral(", read as ") + parsed.format.displayName();
    // The extractor's notes come before the parser's, and close review is asked for only when text
    // recognition produced the text.
    return makeDraft(std::move(deck), summary, extraction.notes + parsed.notes, extraction.usedRecognition);
}

// A filter for the file dialog; each extension in lower and upper case, since the desktop's dialog may compare
// case-sensitively.
QString nameFilter(const QString& name, const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension);
        patterns.append(QStringLiteral("*.") + extension.toUpper());
    }
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Runs `read` on a worker thread and hands its value or its error to `done` on the main thread.
template <typename Value, typename Read, typename Done> void readOffMain(MainScheduler& scheduler, Read read, Done done)
{
    // The scheduler outlives every worker: it is the application's (or the test's) for the whole run.
    (void)QtConcurrent::run([&scheduler, read = std::move(read), done = std::move(done)] {
        // The result sits behind a shared_ptr so the posted task carries it across threads; it
        // stays empty when `read` throws, and `done` then gets an empty optional along with the
        // exception.
        auto value = std::make_shared<std::optional<Value>>();
        std::exception_ptr error;
        try {
            *value = read();
        } catch (...) {
            error = std::current_exception();
        }
        // The exception is not rethrown here; `done` decides what to do with it, and an empty
        // Completion is simply skipped.
        scheduler.post([value, error, done] {
            if (done) {
                done(std::move(*value), error);
            }
        });
    });
}

} // namespace

ImportError::ImportError(QString extension, QString message)
    : UserFacingError(std::move(message)), m_extension(std::move(extension))
{}

ImportError ImportError::unsupported(const QString& extension)
{
    // The message quotes the extension as given, so a file without a suffix is named as “.”.
    return ImportError(extension, QStringLiteral("Tallyhoop can't import “.") + extension +
                                      QStringLiteral("” files. Try a CSV, an .xlsx from Kahoot, a PDF, a photo, or "
                                                     "plain text."));
}

void importFile(MainScheduler& scheduler, const QString& path, Completion done)
{
    readOffMain<Draft>(
        scheduler, [path] { return importFileNow(path); }, std::move(done));
}

void readBoardFile(MainScheduler& scheduler, const QString& path, BoardCompletion done)
{
    readOffMain<JeopardyBoard>(
        scheduler, [path] { return DeckExporter::readBoardFile(path); }, std::move(done));
}

Draft importFileNow(const QString& path)
{
    const QFileInfo info(path);
    const QString baseName = info.completeBaseName();
    const QString extension = info.suffix().toLower();
    // -1 when the path is not a regular file; the size is only logged.
    const qint64 size = info.isFile() ? info.size() : -1;
    qCInfo(Log::deck, "import starting — type=%s bytes=%lld", qUtf8Printable(extension), static_cast<long long>(size));

    // Fixed-format readers are tried before text extraction, so their extensions are never sent to
    // DocumentTextExtractor even if it lists them.
    if (extension == CSVImporter::kFileExtension) {
        Deck deck = CSVImporter::importDeck(path, baseName);
        const QString summary = countPhrase(deck.questions.size()) + QStringLiteral(" from a CSV file");
        return makeDraft(std::move(deck), summary, {}, false);
    }
    if (extension == SpreadsheetImporter::kFileExtension) {
        SpreadsheetImporter::Result result = SpreadsheetImporter::importDeck(path, baseName);
        const QString summary = countPhrase(result.deck.questions.size()) + QStringLiteral(" from a Kahoot export");
        return makeDraft(std::move(result.deck), summary, result.notes, false);
    }
    // Both deck file forms go through the same reader; images in the file are dropped and only
    // noted.
    if (extension == DeckExporter::kJSONFileExtension || extension == DeckExporter::kDeckFileExtension) {
        DeckExporter::DeckFile file = DeckExporter::readDeckFile(path);
        const QString summary = countPhrase(file.deck.questions.size()) + QStringLiteral(" from a Tallyhoop file");
        QStringList notes;
        if (file.hadImages) {
            notes.append(QStringLiteral("Images aren't included in shared deck files."));
        }
        return makeDraft(std::move(file.deck), summary, notes, false);
    }
    if (DocumentTextExtractor::supportedExtensions().contains(extension)) {
        return importText(path, baseName);
    }
    // Thrown here, this reaches `done` through readOffMain when called via importFile.
    throw ImportError::unsupported(extension);
}

Draft importPastedText(const QString& text, const QString& deckName, RandomSource& random)
{
    // The log gives the length in graphemes, not in UTF-16 units.
    qCInfo(Log::deck, "paste import — %lld characters", static_cast<long long>(graphemeCount(text)));
    TextQuestionParser::Parsed parsed;
    try {
        // The random source is passed on to the parser; a ParseError is logged and rethrown
        // unchanged for the caller to show.
        parsed = TextQuestionParser::parse(text, random);
    } catch (const TextQuestionParser::ParseError& error) {
        qCCritical(Log::deck, "paste import FAILED — %s", qUtf8Printable(error.message()));
        throw;
    }
    qCInfo(Log::deck, "paste import parsed — questions=%lld format=%s notes=%lld",
           static_cast<long long>(parsed.questions.size()), qUtf8Printable(parsed.format.displayName()),
           static_cast<long long>(parsed.notes.size()));
    Deck deck = newDeck(deckName, parsed.questions);
    const QString summary =
        countPhrase(deck.questions.size()) + QStringLiteral(" read as ") + parsed.format.displayName();
    return makeDraft(std::move(deck), summary, parsed.notes, false);
}

Draft draftFromGenerated(const QList<Question>& questions, const QStringList& notes, const QString& deckName)
{
    const qsizetype count = questions.size();
    // For example "1 draft question written on this computer"; drafted questions always get
    // needsCloseReview set.
    const QString summary = QString::number(count) + QStringLiteral(" draft question") + ImportSupport::plural(count) +
                            QStringLiteral(" written on this computer");
    return makeDraft(newDeck(deckName, questions), summary, notes, true);
}

const QSet<QString>& deckFileExtensions()
{
    // Built once on first use; only the extensions read by the dedicated readers above, not those
    // handled by text extraction.
    static const QSet<QString> extensions{CSVImporter::kFileExtension, SpreadsheetImporter::kFileExtension,
                                          DeckExporter::kJSONFileExtension, DeckExporter::kDeckFileExtension};
    return extensions;
}

QStringList supportedContentTypes()
{
    // Each entry is one dialog filter listing both letter cases of its extensions; this list is
    // written out here rather than taken from DocumentTextExtractor::supportedExtensions.
    return {
        nameFilter(QStringLiteral("CSV files"), {QStringLiteral("csv")}),
        nameFilter(QStringLiteral("Plain text"), {QStringLiteral("txt"), QStringLiteral("text")}),
        nameFilter(QStringLiteral("PDF documents"), {QStringLiteral("pdf")}),
        nameFilter(QStringLiteral("JSON files"), {QStringLiteral("json")}),
        nameFilter(QStringLiteral("PNG images"), {QStringLiteral("png")}),
        nameFilter(QStringLiteral("JPEG images"), {QStringLiteral("jpg"), QStringLiteral("jpeg")}),
        nameFilter(QStringLiteral("TIFF images"), {QStringLiteral("tiff")}),
        nameFilter(QStringLiteral("BMP images"), {QStringLiteral("bmp")}),
        nameFilter(QStringLiteral("HEIC images"), {QStringLiteral("heic")}),
        nameFilter(QStringLiteral("GIF images"), {QStringLiteral("gif")}),
        nameFilter(QStringLiteral("Excel workbooks"), {QStringLiteral("xlsx")}),
        nameFilter(QStringLiteral("Tallyhoop decks"), {DeckExporter::kDeckFileExtension}),
    };
}

} // namespace tallyhoop::DeckImportCoordinator
