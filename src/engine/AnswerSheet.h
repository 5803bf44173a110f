#pragma once

#include "engine/StudentAnswer.h"
#include "engine/StudentMessages.h"
#include "model/GameRules.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tallyhoop {

// The answers to the open question, one per student, each judged as it arrives. A right answer earns the question's
// points, scaled by its speed rank among the right answers when the speed bonus is on; a wrong one costs the penalty.
class AnswerSheet : public QObject
{
    Q_OBJECT

public:
    AnswerSheet() = default;

    const QList<StudentAnswer>& answers() const { return m_answers; }
    qint64 count() const { return m_answers.size(); }
    // The answer the student already gave to this question.
    std::optional<StudentAnswer> answerOf(const QString& studentId) const;

    // Records an answer that has no right or wrong (a survey's).
    StudentAnswer recordUnjudged(const AnswerPayload& payload);
    // Judges the answer against the correct letter (case aside) and records it with its points.
    StudentAnswer recordJudged(const AnswerPayload& payload, const QString& correct, qint64 basePoints,
                               std::optional<double> thinkSeconds, const ScoringRules& rules);
    // A new question, or a new game.
    void clear();

Q_SIGNALS:
    void changed();
    void answersChanged();

private:
    // How many right answers were faster; a right answer without a think time counts as 0 seconds, and an answer
    // without one ranks behind every right answer so far.
    qint64 speedRank(std::optional<double> thinkSeconds) const;
    StudentAnswer append(const AnswerPayload& payload, bool isCorrect, qint64 points,
                         std::optional<double> thinkSeconds);

    QList<StudentAnswer> m_answers;
    qint64 m_correctCount = 0;
};

} // namespace tallyhoop
