/*
 * Keeps the answers to the open question in arrival order and judges each as it is recorded.
 * recordJudged works out correctness and points, then append gives the answer a fresh id, stores
 * it and emits answersChanged and changed. m_correctCount counts the right answers so far and
 * feeds the speed rank; clear resets both for the next question.
 */
#include "engine/AnswerSheet.h"

#include "model/TextRules.h"
#include "support/Publish.h"
#include "support/SaturatingMath.h"

#include <QUuid>

#include <algorithm>

namespace tallyhoop {

std::optional<StudentAnswer> AnswerSheet::answerOf(const QString& studentId) const
{
    for (const auto& answer : m_answers) {
        if (answer.studentId == studentId) {
            return answer;
        }
    }
    return std::nullopt;
}

StudentAnswer AnswerSheet::recordUnjudged(const AnswerPayload& payload)
{
    return append(payload, false, 0, std::nullopt);
}

StudentAnswer AnswerSheet::recordJudged(const AnswerPayload& payload, const QString& correct, qint64 basePoints,
                                        std::optional<double> thinkSeconds, const ScoringRules& rules)
{
    // Both sides are upper-cased before comparing, so "b" matches a correct letter of "B".
    const bool isCorrect = textEquals(payload.value.toUpper(), correct.toUpper());
    qint64 points = 0;
    if (isCorrect) {
        // The rank is taken before the count goes up, so the answer never counts itself: with
        // right answers at 2.0 s and 5.0 s already in, one at 3.0 s gets rank 1.
        const qint64 rank = speedRank(thinkSeconds);
        points = rules.speedBonusEnabled ? speedBonusPoints(basePoints, rank) : basePoints;
        ++m_correctCount;
    } else if (rules.wrongAnswerPenalty >= 1) {
        // A penalty below 1 is off, leaving a wrong answer at 0 points.
        points = saturatingNeg(rules.wrongAnswerPenalty);
    }
    return append(payload, isCorrect, points, thinkSeconds);
}

void AnswerSheet::clear()
{
    publishField(*this, m_answers, QList<StudentAnswer>(), &AnswerSheet::answersChanged);
    m_correctCount = 0;
}

qint64 AnswerSheet::speedRank(std::optional<double> thinkSeconds) const
{
    if (!thinkSeconds) {
        return m_correctCount;
    }
    const double mine = *thinkSeconds;
    return std::count_if(m_answers.begin(), m_answers.end(), [mine](const StudentAnswer& a) {
        if (!a.isCorrect) {
            return false;
        }
        // A right answer without a think time counts as 0 seconds, so it is faster than any
        // positive time.
        return a.thinkSeconds ? *a.thinkSeconds < mine : mine > 0;
    });
}

StudentAnswer AnswerSheet::append(const AnswerPayload& payload, bool isCorrect, qint64 points,
                                  std::optional<double> thinkSeconds)
{
    StudentAnswer answer;
    answer.id = QUuid::createUuid();
    answer.studentId = payload.studentId;
    answer.value = payload.value;
    answer.isCorrect = isCorrect;
    answer.timestamp = payload.timestamp;
    answer.pointsAwarded = points;
    answer.thinkSeconds = thinkSeconds;
    m_answers.append(answer);
    Q_EMIT answersChanged();
    Q_EMIT changed();
    return answer;
}

} // namespace tallyhoop
