/*
 * Creates the board editor as its own child and passes the editor's two ways of leaving on to the
 * library.
 */
#include "editor/BoardEditorSheetWrapper.h"

#include "model/StrictJson.h"

namespace tallyhoop {

BoardEditorSheetWrapper::BoardEditorSheetWrapper(LibraryServices& services, JeopardyBoard board, QObject* parent)
    : QObject(parent), m_editor(new BoardEditorModel(services, std::move(board), this))
{
    // Connected signal to signal, so each editor emission re-emits here at once with the same
    // board.
    connect(m_editor, &BoardEditorModel::closed, this, &BoardEditorSheetWrapper::dismissed);
    connect(m_editor, &BoardEditorModel::boardUsed, this, &BoardEditorSheetWrapper::boardChosen);
}

QString BoardEditorSheetWrapper::boardId() const
{
    return json::uuidText(m_editor->board().id);
}

} // namespace tallyhoop
