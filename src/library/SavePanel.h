#pragma once

#include <QString>
#include <QStringList>

#include <functional>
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

// Asks the teacher where to save. The answer comes later (the dialog is asynchronous), on the main thread: the
// chosen file path, or nothing when the teacher cancelled.
class SavePanel
{
public:
    using Answer = std::function<void(std::optional<QString> path)>;

    virtual ~SavePanel() = default;
    virtual void ask(const SavePanelRequest& request, Answer answer) = 0;
};

// A warning alert: a message, the informative text under it and a single default button.
struct WarningAlert
{
    QString message;
    QString informativeText;
};
using AlertPresenter = std::function<void(const WarningAlert& alert)>;

} // namespace tallyhoop
