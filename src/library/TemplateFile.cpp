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
    panel.ask(request, [contents, showAlert = std::move(showAlert)](std::optional<QString> path) {
        if (!path || path->isEmpty()) {
            return;
        }
        try {
            FileOps::writeAtomically(*path, contents.toUtf8());
        } catch (const FileError& error) {
            if (showAlert) {
                showAlert(WarningAlert{QString::fromUtf8(kTemplateSaveFailed), error.message()});
            }
        }
    });
}

} // namespace tallyhoop
