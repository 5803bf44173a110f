#pragma once

#include "import/DeckExporter.h"
#include "library/SavePanel.h"
#include "model/Deck.h"
#include "model/JeopardyBoard.h"
#include "support/MainScheduler.h"
#include "support/UserFacingError.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace tallyhoop {

// Printable PDFs: a deck's quiz or answer key, a board's clue sheet or answer key, on US Letter pages with a header
// line on each. Documents are built as styled text through a cursor, never from markup, since every name and
// question in them was typed by someone. Every text goes in as the views show it (shownText): cut with "…" past the
// length a view lays out, so one enormous question costs no more than a page of ordinary ones. The builders and
// renderPDF run on the calling thread, any thread, and need a QGuiApplication (fonts); saveDeckPDF and saveBoardPDF
// run them on a worker thread.
namespace DeckPrinter {

enum class Style
{
    quiz,
    answerKey
};

inline constexpr int kMaxPages = 200;

// Rendering produced no document.
class PrintError : public UserFacingError
{
public:
    // "Couldn't create the PDF."
    static PrintError couldNotCreate();

private:
    using UserFacingError::UserFacingError;
};

std::unique_ptr<QTextDocument> deckDocument(const Deck& deck, Style style);
std::unique_ptr<QTextDocument> boardDocument(const JeopardyBoard& board, Style style);

void questionBlock(QTextCursor& cursor, const Question& question, qsizetype number, Style style);
void clueBlock(QTextCursor& cursor, const JeopardyClue& clue, Style style);
void finalRoundBlock(QTextCursor& cursor, const JeopardyFinalRound& finalRound, Style style);

// The document laid out on at most kMaxPages pages, each with its header "<title>   ·   Page <n>". Throws
// PrintError when no document comes out.
QByteArray renderPDF(QTextDocument& document, const QString& headerTitle);
// The same into a device; throws PrintError when the device takes no document.
void renderPDF(QTextDocument& document, const QString& headerTitle, QIODevice& device);

// "<title> — Quiz", "<title> — Answer Key", "<title> — Clue Sheet".
QString deckHeaderTitle(const Deck& deck, Style style);
QString boardHeaderTitle(const JeopardyBoard& board, Style style);
// "Capitals — Answer Key.pdf"; "Deck — Quiz.pdf" for a deck without a name.
QString deckFileName(const Deck& deck, Style style);
QString boardFileName(const JeopardyBoard& board, Style style);

// Builds and renders the PDF on a worker thread, from a copy of the deck or board, while the panel (prompt "Save PDF")
// asks where to save it; once both are there, writes it atomically on the main thread, tells the panel where it went
// and answers `done` there, through `scheduler`. Returns at once: the main thread never waits for the layout.
// - A cancelled panel writes nothing and is no error; the worker stops at its next page.
// - Confirmed before the PDF is ready: the panel shows its progress until the file is written or has failed.
// - A rendering or write failure, or a place the panel refuses, reaches `done` as the error.
// - The screen closing after the teacher confirmed does not stop the save: the file is still written, and the panel
//   is only spoken to while it is there (`done` is the caller's to guard).
// The scheduler must outlive the worker, as for every worker that hops back through it; the application's quit waits
// for the worker and runs its answer, so a PDF already placed is written before the process ends.
void saveDeckPDF(MainScheduler& scheduler, SavePanel& panel, const Deck& deck, Style style,
                 DeckExporter::ExportCompletion done);
void saveBoardPDF(MainScheduler& scheduler, SavePanel& panel, const JeopardyBoard& board, Style style,
                  DeckExporter::ExportCompletion done);

} // namespace DeckPrinter

} // namespace tallyhoop
