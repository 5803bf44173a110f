/*
 * Opens the save panel for a CSV template and, in the panel's callback, either writes the contents
 * or shows why it could not. The callback captures `contents` by value and takes over `showAlert`,
 * so it does not rely on the caller's variables.
 */
#include "library/TemplateFile.h"

#include "library/FileError.h"
#include "library/FileOps.h"

namespace tallyhoop {

void saveTemplateFile(SavePanel& panel, const QString& suggestedFileName, const QString& contents,
                      AlertPresenter showAlert)
{
    SavePanelRequest request;
    request.suggestedFileName = suggestedFileName;
    request.nameFilters = {QStringLiteral("CSV files (*.csv)")};
    request.canCreateFolders = true;
    request.prompt = QStringLiteral("Save Template");
    panel.ask(request, [contents, showAlert = std::move(showAlert)](const SaveChoice& choice) {
        // A null showAlert drops the warning without a word.
        const auto fail = [&showAlert](const FileError& error) {
            if (showAlert) {
                showAlert(WarningAlert{QString::fromUtf8(kTemplateSaveFailed), error.message()});
            }
        };
        // A refusal from the panel shows the same warning as a failed write.
        if (choice.refusal) {
            fail(*choice.refusal);
            return;
        }
        // No path, or an empty one, is a cancel, and nothing is shown.
        if (!choice.path || choice.path->isEmpty()) {
            return;
        }
        try {
            FileOps::writeAtomically(*choice.path, contents.toUtf8());
        } catch (const FileError& error) {
            // Only FileError is caught and turned into the warning.
            fail(error);
        }
    });
}

} // namespace tallyhoop
