/*
 * Helpers for the board editor tests. They build boards with written clues, open the editor on
 * them over the fixture's temporary library, and read saved board files back as JSON. They can
 * also put a file where the board folder should be so that saves fail. Each call to open replaces
 * the fixture's one editor.
 */
#include "BoardEditorFixture.h"

#include "LibraryTestSupport.h"
#include "model/StrictJson.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace tallyhoop::test {

BoardEditorFixture::BoardEditorFixture()
    : LibraryFixture(noBuiltIns())
{
}

// Releases the editor in the destructor body, before the base library fixture's destructor runs.
BoardEditorFixture::~BoardEditorFixture()
{
    editor.reset();
}

// For example, names {"A"} with rows 2 gives clue 1 worth 100 with text "A clue 1" and answer "A
// 1", and clue 2 worth 200 with "A clue 2" and "A 2". Every column gets a new random id.
JeopardyBoard BoardEditorFixture::writtenBoard(const QStringList& names, int rows)
{
    JeopardyBoard board =
        JeopardyBoard::make(QStringLiteral("Rivers"), {}, QDateTime(QDate(2026, 1, 2), QTime(8, 0), Qt::UTC));
    for (const QString& name : names) {
        JeopardyCategory category{QUuid::createUuid(), name, {}};
        for (int r = 0; r < rows; ++r) {
            JeopardyClue clue = JeopardyClue::blank(100 * (r + 1));
            clue.text = QStringLiteral("%1 clue %2").arg(name).arg(r + 1);
            clue.answer = QStringLiteral("%1 %2").arg(name).arg(r + 1);
            category.clues.append(clue);
        }
        board.categories.append(category);
    }
    return board;
}

BoardEditorModel& BoardEditorFixture::open(const JeopardyBoard& board)
{
    // Destroys any earlier editor, so a reference returned by an earlier open must not be used
    // afterwards.
    editor = std::make_unique<BoardEditorModel>(*services, board);
    return *editor;
}

QJsonObject BoardEditorFixture::storedFile(const QUuid& id) const
{
    // The path is jeopardy/<uuid>.json. Bytes that do not parse as a JSON object give an empty
    // object.
    const QByteArray bytes = readFile(libraryPath(QStringLiteral("jeopardy/%1.json").arg(json::uuidText(id))));
    return QJsonDocument::fromJson(bytes).object();
}

QString BoardEditorFixture::storedClueText(const QUuid& id) const
{
    // QJsonArray::at returns Undefined when out of range, so a file with no columns or no clues
    // gives an empty string instead of failing.
    const QJsonObject category = storedFile(id).value("categories").toArray().at(0).toObject();
    return category.value("clues").toArray().at(0).toObject().value("text").toString();
}

void BoardEditorFixture::breakBoardFolder()
{
    // Deletes the folder and writes a plain file at its path, so anything later written under that
    // path fails.
    QDir(libraryPath(QStringLiteral("jeopardy"))).removeRecursively();
    writeBytes(libraryPath(QStringLiteral("jeopardy")), "not a folder");
}

void BoardEditorFixture::mendBoardFolder()
{
    // Removes only the blocking file; this code does not recreate the folder.
    QFile::remove(libraryPath(QStringLiteral("jeopardy")));
}

} // namespace tallyhoop::test
