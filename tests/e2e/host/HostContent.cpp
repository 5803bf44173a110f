/*
 * Loads decks and Jeopardy boards from files, choosing a reader by the lower-cased extension: the
 * exporter's own format, CSV named after the file's base name, or otherwise the whole file parsed
 * as JSON text. readAll throws runtime_error carrying the path and Qt's error string when the file
 * cannot be opened.
 */
#include "HostContent.h"

#include "import/CSVImporter.h"
#include "import/DeckExporter.h"
#include "library/FileError.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace tallyhoop::e2e::HostContent {

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(("cannot read " + path + ": " + file.errorString()).toStdString());
    }
    return file.readAll();
}

QString extensionOf(const QString& path)
{
    // The suffix after the last dot is lower-cased, so "a.b.CSV" gives "csv".
    return QFileInfo(path).suffix().toLower();
}

} // namespace

Deck readDeck(const QString& path)
{
    const QString extension = extensionOf(path);
    if (extension == DeckExporter::kDeckFileExtension) {
        return DeckExporter::readDeckFile(path).deck;
    }
    if (extension == QStringLiteral("csv")) {
        // completeBaseName keeps everything before the last dot, so "week.3.csv" imports as
        // "week.3".
        return CSVImporter::importDeck(path, QFileInfo(path).completeBaseName());
    }
    // Any other extension, including none, is read as JSON.
    return Deck::fromJsonText(readAll(path));
}

JeopardyBoard readBoard(const QString& path)
{
    const QString extension = extensionOf(path);
    if (extension == DeckExporter::kBoardFileExtension) {
        return DeckExporter::readBoardFile(path);
    }
    if (extension == QStringLiteral("csv")) {
        return CSVImporter::importJeopardyBoard(path, QFileInfo(path).completeBaseName());
    }
    return JeopardyBoard::fromJsonText(readAll(path));
}

} // namespace tallyhoop::e2e::HostContent
