#pragma once

#include "library/SavePanel.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

namespace tallyhoop::test {

// A save panel that answers at once, as the teacher would: the file in `path`, a cancel when it holds none, or the
// refusal of a place that can't be written when `refusal` is set; or, while `holds`, keeps the answer until the test
// gives it. Keeps every request it was shown, every file it was asked to confirm as saved, and how many saves it shows
// progress for.
class ScriptedSavePanel : public SavePanel
{
public:
    ScriptedSavePanel() = default;
    explicit ScriptedSavePanel(std::optional<QString> choice) : path(std::move(choice)) {}

    void ask(const SavePanelRequest& request, Answer answer) override
    {
        requests.append(request);
        if (holds)
            held = std::move(answer);
        else if (refusal)
            answer(SaveChoice::refused(*refusal));
        else
            answer(path ? SaveChoice::file(*path) : SaveChoice::cancelled());
    }

    void confirmSaved(const QString& saved) override { confirmed.append(saved); }
    void preparingStarted() override
    {
        ++preparing;
        ++preparingShown;
    }
    void preparingEnded() override { --preparing; }

    // Answers the held request, as the teacher closing the dialog.
    void give(const SaveChoice& choice) { std::exchange(held, {})(choice); }

    const SavePanelRequest& lastRequest() const { return requests.constLast(); }

    std::optional<QString> path;
    std::optional<FileError> refusal;
    QList<SavePanelRequest> requests;
    QStringList confirmed;
    bool holds = false;
    Answer held;
    int preparing = 0;      // saves showing progress now
    int preparingShown = 0; // saves that ever did
};

} // namespace tallyhoop::test
