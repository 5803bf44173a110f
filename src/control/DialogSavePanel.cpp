#include "control/DialogSavePanel.h"

#include <QDir>
#include <QStandardPaths>

namespace tallyhoop {

DialogSavePanel::~DialogSavePanel()
{
    // The screen went away with the dialog open: the export still ends, as a cancel.
    if (m_answer) {
        std::exchange(m_answer, {})(std::nullopt);
    }
}

void DialogSavePanel::ask(const SavePanelRequest& request, Answer answer)
{
    if (m_answer) {
        std::exchange(m_answer, {})(std::nullopt);
    }
    m_request = request;
    m_answer = std::move(answer);
    Q_EMIT requestChanged();
    Q_EMIT isAskingChanged();
    Q_EMIT requested();
}

QUrl DialogSavePanel::suggestedFile() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    return QUrl::fromLocalFile(QDir(folder).filePath(m_request.suggestedFileName));
}

void DialogSavePanel::accept(const QUrl& file)
{
    answer(file.isLocalFile() ? std::optional(file.toLocalFile()) : std::nullopt);
}

void DialogSavePanel::reject()
{
    answer(std::nullopt);
}

void DialogSavePanel::answer(std::optional<QString> path)
{
    if (!m_answer) {
        return;
    }
    // Taken out first: the answer may start another request.
    Answer pending = std::exchange(m_answer, {});
    Q_EMIT isAskingChanged();
    pending(std::move(path));
}

} // namespace tallyhoop
