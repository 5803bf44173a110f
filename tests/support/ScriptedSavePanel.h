#pragma once

#include "library/SavePanel.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace tallyhoop::test {

// A save panel that answers at once, as the teacher would: the file in `path`, a cancel when it holds none, or the
// refusal of a place that can't be written when `refusal` is set. Keeps every request it was shown, and every file it
// was asked to confirm as saved.
class ScriptedSavePanel : public SavePanel
{
public:
    ScriptedSavePanel() = default;
    explicit ScriptedSavePanel(std::optional<QString> choice) : path(std::move(choice)) {}

    void ask(const SavePanelRequest& request, Answer answer) override
    {
        requests.append(request);
        if (refusal)
            answer(SaveChoice::refused(*refusal));
        else
            answer(path ? SaveChoice::file(*path) : SaveChoice::cancelled());
    }

    void confirmSaved(const QString& saved) override { confirmed.append(saved); }

    const SavePanelRequest& lastRequest() const { return requests.constLast(); }

    std::optional<QString> path;
    std::optional<FileError> refusal;
    QList<SavePanelRequest> requests;
    QStringList confirmed;
};

} // namespace tallyhoop::test
