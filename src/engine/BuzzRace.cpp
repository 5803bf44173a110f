/*
 * Runs the buzzer race. join collects buzzes and, on the first, schedules a task that emits
 * windowClosed; the owner then calls resolve to hand the buzzer to the winner or cancelWindow to
 * drop the race. The holder and the lockout set outlast a race until release or clear, and
 * heldResult and reopenedResult turn that state into the messages sent to students.
 */
#include "engine/BuzzRace.h"

#include "support/Publish.h"
#include "support/SaturatingMath.h"

#include <QPointer>

#include <algorithm>

namespace tallyhoop {

BuzzRace::BuzzRace(MainScheduler& scheduler) : m_scheduler(scheduler)
{}

BuzzRace::~BuzzRace()
{
    // Cancelling the pending window keeps the scheduler from running its task for a destroyed
    // race.
    m_window.cancel();
}

bool BuzzRace::isInRace(const QString& studentId) const
{
    return std::any_of(m_buzzes.begin(), m_buzzes.end(), [&](const Buzz& buzz) { return buzz.studentId == studentId; });
}

QStringList BuzzRace::lockedOutIds() const
{
    QStringList ids(m_lockedOut.begin(), m_lockedOut.end());
    ids.sort(); // the order means nothing
    return ids;
}

bool BuzzRace::join(const QString& studentId, const QString& name, std::optional<double> thinkSeconds)
{
    const bool firstOfWindow = m_buzzes.isEmpty();
    // The running sequence orders arrivals for tie-breaks; saturating addition keeps it from
    // wrapping.
    m_arrivalSeq = saturatingAdd(m_arrivalSeq, 1);
    m_buzzes.append(Buzz{studentId, name, thinkSeconds, m_arrivalSeq});
    if (!firstOfWindow) {
        return false;
    }
    // Cancelling any earlier window leaves one timer per race.
    m_window.cancel();
    // The guarded pointer skips the signal if the race is gone by the time the task runs.
    QPointer<BuzzRace> self(this);
    m_window = m_scheduler.after(kWindow, [self] {
        if (self) {
            Q_EMIT self->windowClosed();
        }
    });
    return true;
}

std::optional<BuzzRace::Buzz> BuzzRace::resolve()
{
    // With the buzzer already held, the collected buzzes cannot win, so the race is dropped
    // instead of resolved.
    if (m_holderId || m_buzzes.isEmpty()) {
        cancelWindow();
        return std::nullopt;
    }
    const bool everyOneTimed =
        std::all_of(m_buzzes.begin(), m_buzzes.end(), [](const Buzz& buzz) { return buzz.thinkSeconds.has_value(); });
    // A buzz without a think time cannot be compared, so then arrival alone decides.
    const auto winner =
        std::min_element(m_buzzes.begin(), m_buzzes.end(), [everyOneTimed](const Buzz& a, const Buzz& b) {
            // A arrives first with 0.8 s and B second with 0.5 s: B wins; if C also buzzed without
            // a time, A wins by arrival.
            if (everyOneTimed && *a.thinkSeconds != *b.thinkSeconds) {
                return *a.thinkSeconds < *b.thinkSeconds;
            }
            return a.arrival < b.arrival;
        });
    const Buzz won = *winner;
    setHolder(won.studentId, won.name);
    m_buzzes.clear();
    m_window = TaskHandle();
    return won;
}

void BuzzRace::cancelWindow()
{
    m_window.cancel();
    m_window = TaskHandle();
    m_buzzes.clear();
}

void BuzzRace::hold(const QString& studentId, const QString& name)
{
    setHolder(studentId, name);
}

void BuzzRace::release()
{
    setHolder(std::nullopt, std::nullopt);
}

void BuzzRace::lockOut(const QString& studentId)
{
    m_lockedOut.insert(studentId);
}

void BuzzRace::clear()
{
    release();
    m_lockedOut.clear();
    cancelWindow();
}

std::optional<BuzzResultPayload> BuzzRace::heldResult() const
{
    if (!m_holderId) {
        return std::nullopt;
    }
    // A holder without a name is shown by its id.
    return BuzzResultPayload{*m_holderId, m_holderName.value_or(*m_holderId), true, lockedOutIds()};
}

BuzzResultPayload BuzzRace::reopenedResult() const
{
    return BuzzResultPayload{QString(), QString(), false, lockedOutIds()};
}

void BuzzRace::setHolder(std::optional<QString> id, std::optional<QString> name)
{
    publishField(*this, m_holderId, std::move(id), &BuzzRace::holderIdChanged);
    publishField(*this, m_holderName, std::move(name), &BuzzRace::holderNameChanged);
}

} // namespace tallyhoop
