#pragma once

#include "LibraryFixture.h"
#include "editor/BoardEditorModel.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace tallyhoop::test {

// A board editor over a real library in an empty temporary folder, without built-in content, on virtual time.
class BoardEditorFixture : public LibraryFixture
{
protected:
    BoardEditorFixture();
    ~BoardEditorFixture() override;

    // Columns named by `names`, each of `rows` written clues worth 100, 200, … ("<name> clue 1", answer "<name> 1").
    static JeopardyBoard writtenBoard(const QStringList& names, int rows = 5);
    // Makes the editor over the board.
    BoardEditorModel& open(const JeopardyBoard& board);
    // The board's file in the library, parsed; empty when there is none.
    QJsonObject storedFile(const QUuid& id) const;
    // The stored text of the first column's first clue.
    QString storedClueText(const QUuid& id) const;
    // A file in place of the library's "jeopardy" folder, so every board save fails; and the folder back.
    void breakBoardFolder();
    void mendBoardFolder();

    std::unique_ptr<BoardEditorModel> editor;
};

} // namespace tallyhoop::test
