#pragma once

#include "editor/BoardEditorModel.h"
#include "editor/LibraryServices.h"
#include "model/JeopardyBoard.h"

#include <QObject>
#include <QSize>
#include <QtQml/qqmlregistration.h>

namespace tallyhoop {

// The board editor's host in the board library's sheet: makes the editor over the board the library passed in and
// owns it, and tells the library how the editor was left. Made when the sheet opens and dropped when it closes;
// dropping it hands a waiting autosave to the library at once. Main thread only.
class BoardEditorSheetWrapper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the board library")

    Q_PROPERTY(tallyhoop::BoardEditorModel* editor READ editor CONSTANT)
    Q_PROPERTY(QString boardId READ boardId CONSTANT)
    // The least the sheet needs to show the grid and the inspector side by side unsqueezed.
    Q_PROPERTY(QSize minimumSheetSize READ minimumSheetSize CONSTANT)

public:
    static constexpr int kMinimumSheetWidth = 1110;
    static constexpr int kMinimumSheetHeight = 620;

    BoardEditorSheetWrapper(LibraryServices& services, JeopardyBoard board, QObject* parent = nullptr);

    BoardEditorModel* editor() const { return m_editor; }
    QString boardId() const;
    QSize minimumSheetSize() const { return {kMinimumSheetWidth, kMinimumSheetHeight}; }

Q_SIGNALS:
    // "Done" after its save: the library closes the sheet.
    void dismissed();
    // "Use This Board" after its save, with the board as the library stored it; the library closes the sheet and
    // picks the board.
    void boardChosen(const tallyhoop::JeopardyBoard& board);

private:
    BoardEditorModel* m_editor;
};

} // namespace tallyhoop
