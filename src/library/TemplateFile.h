#pragma once

#include "library/SavePanel.h"

#include <QString>

namespace tallyhoop {

inline constexpr char kTemplateSaveFailed[] = "Couldn't save the template";

// Asks where to save a CSV template and writes `contents` there as UTF-8, atomically. A failed write shows the
// warning "Couldn't save the template" with the error's description; a cancelled panel does nothing.
void saveTemplateFile(SavePanel& panel, const QString& suggestedFileName, const QString& contents,
                      AlertPresenter showAlert);

// The accessibility identifier of one board-editor grid cell: "boardEditor.cell.<category>.<row>".
inline QString boardEditorCellID(int categoryIndex, int rowIndex)
{
    return QStringLiteral("boardEditor.cell.%1.%2").arg(categoryIndex).arg(rowIndex);
}

} // namespace tallyhoop
