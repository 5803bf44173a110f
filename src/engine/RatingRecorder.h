#pragma once

#include <QString>

namespace tallyhoop {

// The rating service as the engine sees it: told once about every finished game that had students and answers.
class RatingRecorder
{
public:
    virtual ~RatingRecorder() = default;

    // networkMode is "direct" or "cloud".
    virtual void recordCompletedGame(const QString& networkMode, qint64 studentCount) = 0;
    // Starts the anonymous registration of this installation; runs on its own and reports nothing back.
    virtual void registerInstall(bool force) = 0;
};

} // namespace tallyhoop
