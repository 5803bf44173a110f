/*
 * Records each rating call as one text line in calls, with its arguments spelled out, so tests
 * compare calls as plain strings.
 */
#include "FakeRatingRecorder.h"

namespace tallyhoop::test {

void FakeRatingRecorder::recordCompletedGame(const QString& networkMode, qint64 studentCount)
{
    calls.append(QStringLiteral("recordCompletedGame %1 %2").arg(networkMode).arg(studentCount));
}

void FakeRatingRecorder::registerInstall(bool force)
{
    calls.append(QStringLiteral("registerInstall ") + (force ? QStringLiteral("true") : QStringLiteral("false")));
}

} // namespace tallyhoop::test
