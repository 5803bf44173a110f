#pragma once

#include "import/CSVImportError.h"
#include "model/Deck.h"
#include "model/JeopardyBoard.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tallyhoop {

// Reads the two CSV formats teachers fill in by hand: the quiz CSV ("Question,A,B,C,D,Correct,Points") into a Deck
// and the Jeopardy CSV ("Category,Points,Clue,Answer,Daily Double") into a JeopardyBoard. Forgiving about layout
// (header case and spacing, column order, extra columns, blank lines, a byte order mark, CR/LF/CR LF line ends),
// strict about what can't be guessed. Stateless; nothing is saved.
namespace CSVImporter {

// The extension of the quiz CSV files this importer reads.
inline const QString kFileExtension = QStringLiteral("csv");

// A new deck with that name. Throws CSVImportError, or FileError when the file can't be read as UTF-8 text.
Deck importDeck(const QString& path, const QString& deckName);

// A new board with that name and no final round. Throws CSVImportError or FileError.
JeopardyBoard importJeopardyBoard(const QString& path, const QString& boardName);

// The same from text already read (a leading byte order mark is dropped).
Deck deckFromText(const QString& text, const QString& deckName);
JeopardyBoard boardFromText(const QString& text, const QString& boardName);

// Splits CSV text into rows of unquoted, untrimmed fields, walking user-perceived characters. A final line end adds
// no empty row; a blank line inside the text is a row with one empty field.
QList<QStringList> splitRows(const QString& text);

} // namespace CSVImporter

} // namespace tallyhoop
