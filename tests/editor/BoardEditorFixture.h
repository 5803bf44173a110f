#pragma once

#include "TestSupport.h"
#include "editor/BoardEditorModel.h"
#include "editor/LibraryServices.h"
#include "engine/GameManager.h"
#include "library/DeckManager.h"
#include "support/RandomSource.h"
#include "support/VirtualMainScheduler.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace tallyhoop::test {

// A board editor over a real library in an empty temporary folder, on virtual time.
class BoardEditorFixture : public ::testing::Test
{
protected:
    BoardEditorFixture();
    ~BoardEditorFixture() override;

    // Columns named by `names`, each of `rows` written clues worth 100, 200, … ("<name> clue 1", answer "<name> 1").
    static JeopardyBoard writtenBoard(const QStringList& names, int rows = 5);
    // Saves into the library and waits until the save reported.
    void saveBoard(const JeopardyBoard& board);
    // Makes the editor over the board.
    BoardEditorModel& open(const JeopardyBoard& board);
    // Runs posted work (and the library's answers) until `done` holds; real time only for the worker's file work.
    bool settleUntil(const std::function<bool()>& done);
    // The board's file in the library, parsed; empty when there is none.
    QJsonObject storedFile(const QUuid& id) const;
    // The stored text of the first column's first clue.
    QString storedClueText(const QUuid& id) const;
    // A file in place of the library's "jeopardy" folder, so every board save fails; and the folder back.
    void breakBoardFolder();
    void mendBoardFolder();

    struct LibraryReset
    {
        LibraryReset();
    } libraryReset;
    VirtualMainScheduler scheduler;
    SeededRandomSource random{11};
    GameManager game{scheduler, random};
    std::unique_ptr<DeckManager> library;
    std::unique_ptr<LibraryServices> services;
    std::unique_ptr<BoardEditorModel> editor;
};

} // namespace tallyhoop::test
