#pragma once

#include "library/FileError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tallyhoop {

// What a save panel shows: the suggested file name, the one file type it allows (as name filters such as
// "CSV files (*.csv)"), whether folders may be made, and the confirming button's title.
struct SavePanelRequest
{
    QString suggestedFileName;
    QStringList nameFilters;
    bool canCreateFolders = true;
    QString prompt;
};

// The teacher's answer to a save panel: a file on this computer to write, a cancel, or a confirmed place the
// application cannot write to (an address that is not a local file), which the caller reports as a failed save.
struct SaveChoice
{
    std::optional<QString> path;      // the local file; none for a cancel and for a refusal
    std::optional<FileError> refusal; // why nothing can be written where the teacher chose

    static SaveChoice file(QString path) { return {std::move(path), std::nullopt}; }
    static SaveChoice cancelled() { return {}; }
    static SaveChoice refused(FileError error) { return {std::nullopt, std::move(error)}; }
};

// Asks the teacher where to save. The answer comes later (the dialog is asynchronous), on the main thread.
class SavePanel
{
public:
    using Answer = std::function<void(const SaveChoice& choice)>;

    SavePanel() = default;
    SavePanel(const SavePanel&) = delete;
    SavePanel& operator=(const SavePanel&) = delete;
    virtual ~SavePanel() = default;

    virtual void ask(const SavePanelRequest& request, Answer answer) = 0;
    // The file a save that confirms itself (a PDF) wrote, for the panel to tell the teacher where it went.
    virtual void confirmSaved(const QString& path) { Q_UNUSED(path); }
    // A confirmed save whose file is still being made (a long PDF laid out on a worker thread): the panel shows that
    // it works from the start until the matching end, which comes before the file's confirmation or failure.
    virtual void preparingStarted() {}
    virtual void preparingEnded() {}

    // Expires when the panel goes away: work that outlives the panel's answer checks it before speaking to the panel
    // again, since the screen that placed the panel may close meanwhile. Main thread only.
    std::weak_ptr<const void> presence() const { return m_presence; }

private:
    std::shared_ptr<const int> m_presence = std::make_shared<const int>(0);
};

// A warning alert: a message, the informative text under it and a single default button.
struct WarningAlert
{
    QString message;
    QString informativeText;
};
using AlertPresenter = std::function<void(const WarningAlert& alert)>;

} // namespace tallyhoop
