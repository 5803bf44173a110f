#pragma once

#include "library/SavePanel.h"
#include "model/Deck.h"
#include "model/JeopardyBoard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <exception>
#include <functional>
#include <optional>

namespace tallyhoop {

// Takes content out as CSV and as deck and board files, and reads those files back under new identities.
namespace DeckExporter {

inline const QString kDeckFileExtension = QStringLiteral("tallyhoopdeck");
inline const QString kBoardFileExtension = QStringLiteral("tallyhoopboard");
// Deck files are JSON, so one saved under this extension reads as a deck too.
inline const QString kJSONFileExtension = QStringLiteral("json");

enum class Format
{
    csv,
    json
};
// "csv", "json".
QString toRaw(Format format);
// The export menu's item titles: "CSV (spreadsheet)", "Tallyhoop file".
QString menuTitle(Format format);
const std::array<Format, 2>& allFormats();

// One line of the results CSV.
struct ResultRow
{
    QString name;
    QString team;
    qint64 score = 0;
    qint64 correct = 0;
    qint64 total = 0;
};

// "Question,A,B,C,D,Correct,Points" and one LF-ended line per question (the first four choices, blanks for missing
// ones; no images).
QString deckCSV(const Deck& deck);
// "Category,Points,Clue,Answer,Daily Double" and one LF-ended line per clue; no final round, marks or images.
QString boardCSV(const JeopardyBoard& board);
// "Name,Team,Score,Correct,Total" and one line per row, joined with LF, no line end after the last. Names and
// teams are typed by students, so a cell a spreadsheet would run as a formula (starting with =, +, -, @, tab or CR)
// gets a leading apostrophe.
QString resultsCSV(const QList<ResultRow>& rows);

// Each of / \ : * ? " < > | becomes "-", then trimmed; "Untitled" when nothing is left.
QString sanitizedFileName(const QString& name);

// The deck and board file forms: indented JSON with sorted keys, the stored record unchanged.
QByteArray deckFileData(const Deck& deck);
QByteArray boardFileData(const JeopardyBoard& board);

// What an export writes and what its save panel suggests.
struct ExportFile
{
    QByteArray data;
    QString suggestedFileName;
    QStringList nameFilters;
};
ExportFile deckExportFile(const Deck& deck, Format format);
ExportFile boardExportFile(const JeopardyBoard& board, Format format);

// The chosen path once written; nothing when the teacher cancelled (then nothing is written and there is no error).
using ExportCompletion = std::function<void(std::optional<QString> savedPath, std::exception_ptr error)>;

// Shows the save panel (prompt "Export") and writes the file atomically where the teacher chose.
void exportDeck(SavePanel& panel, const Deck& deck, Format format, ExportCompletion done);
void exportBoard(SavePanel& panel, const JeopardyBoard& board, Format format, ExportCompletion done);
// The same for a CSV text under a suggested name taken as given.
void saveCSV(SavePanel& panel, const QString& csv, const QString& suggestedFileName, ExportCompletion done);

// Asks the panel, then writes `data` atomically where the teacher chose; the data is made before the panel opens.
void saveData(SavePanel& panel, const SavePanelRequest& request, QByteArray data, ExportCompletion done);

// Writes `data` to `path` atomically; throws FileError.
void writeExport(const QString& path, const QByteArray& data);

struct DeckFile
{
    Deck deck;
    bool hadImages = false; // some question of the file named a picture (now cleared)
};

// A deck file under a new identity: new deck and question ids, createdAt now, every question's picture cleared.
// Throws FileError, DecodingError or LibrarySchema::LoadError.
DeckFile readDeckFile(const QString& path);

// A board file under a new identity: new board, category and clue ids, createdAt now, clues unanswered and without
// pictures. The final round keeps its id, and its picture only when that is a plain "images/<name>" path: a path
// from another machine must not point this library at an arbitrary file. Throws like readDeckFile.
JeopardyBoard readBoardFile(const QString& path);

} // namespace DeckExporter

} // namespace tallyhoop
