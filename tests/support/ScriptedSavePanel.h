#pragma once

#include "library/SavePanel.h"

#include <QList>

#include <optional>

namespace tallyhoop::test {

// A save panel that answers at once, as the teacher would: the file in `path`, a cancel when it holds none, or the
// refusal of a place that can't be written when `refusal` is set. Keeps every request it was shown.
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

    const SavePanelRequest& lastRequest() const { return requests.constLast(); }

    std::optional<QString> path;
    std::optional<FileError> refusal;
    QList<SavePanelRequest> requests;
};

} // namespace tallyhoop::test
