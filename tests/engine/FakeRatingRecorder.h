#pragma once

#include "engine/RatingRecorder.h"

#include <QStringList>

namespace tallyhoop::test {

// Records "recordCompletedGame direct 2" and "registerInstall false" lines.
class FakeRatingRecorder : public RatingRecorder
{
public:
    void recordCompletedGame(const QString& networkMode, qint64 studentCount) override;
    void registerInstall(bool force) override;

    QStringList calls;
};

} // namespace tallyhoop::test
