#pragma once

#include "library/DeckHealthReport.h"
#include "model/Deck.h"
#include "model/JeopardyBoard.h"
#include "support/MainScheduler.h"
#include "support/RandomSource.h"
#include "support/UserFacingError.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <exception>
#include <functional>
#include <optional>

namespace tallyhoop {

// The one door through which outside content becomes a deck: a file, pasted text, or questions the local language
// model wrote become a Draft (an unsaved deck with a summary, notes and a close-review flag) for the review sheet.
// Saves nothing and holds no state.
namespace DeckImportCoordinator {

struct Draft
{
    QUuid id; // new for every draft; not the deck's id
    Deck deck;
    QString summary;
    QStringList notes;
    bool needsCloseReview = false;
    // The deck's lint, made with the draft, so a file's is made off the main thread with its reading; none for a
    // draft put together elsewhere, which its review lints itself.
    std::optional<DeckHealthReport> lint;
};

class ImportError : public UserFacingError
{
public:
    // "Tallyhoop can't import “.<extension>” files. Try a CSV, an .xlsx from Kahoot, a PDF, a photo, or plain text."
    static ImportError unsupported(const QString& extension);

    const QString& extension() const { return m_extension; }

private:
    ImportError(QString extension, QString message);

    QString m_extension;
};

// The draft, or the error whose text the caller shows.
using Completion = std::function<void(std::optional<Draft> draft, std::exception_ptr error)>;

// Reads the file on a worker thread and hands the outcome back on the main thread through `scheduler`.
void importFile(MainScheduler& scheduler, const QString& path, Completion done);

// A board file is not a deck: it goes into the library as it is, read by DeckExporter::readBoardFile on a worker
// thread, its outcome handed back on the main thread like importFile's.
using BoardCompletion = std::function<void(std::optional<JeopardyBoard> board, std::exception_ptr error)>;
void readBoardFile(MainScheduler& scheduler, const QString& path, BoardCompletion done);

// The same work on the calling thread (the worker's body). Throws the readers' errors unchanged, or ImportError.
Draft importFileNow(const QString& path);

// Throws TextQuestionParser::ParseError.
Draft importPastedText(const QString& text, const QString& deckName, RandomSource& random = RandomSource::system());

Draft draftFromGenerated(const QList<Question>& questions, const QStringList& notes, const QString& deckName);

// The extensions read straight into a deck (CSV, spreadsheet, JSON, deck file); the text extraction's own extensions
// come on top of these.
const QSet<QString>& deckFileExtensions();

// The import open panels' name filters, one per content type: CSV, plain text, PDF, JSON, PNG, JPEG, TIFF, BMP,
// HEIC, GIF, Excel workbook, deck file. Rich text, Markdown and WebP are read when dropped or opened but not offered.
QStringList supportedContentTypes();

} // namespace DeckImportCoordinator

} // namespace tallyhoop
