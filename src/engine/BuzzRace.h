#pragma once

#include "engine/StudentMessages.h"
#include "support/MainScheduler.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tallyhoop {

// Who holds the buzzer of the open question or clue. The first buzz opens a short window; every buzz inside it
// joins the race, and when the window closes the shortest think time wins (ties, and races with a buzz that carries
// no think time, go by arrival). Students judged wrong can be locked out until the next question or clue.
class BuzzRace : public QObject
{
    Q_OBJECT

public:
    // Buzzes arriving this long after the first one of a question still join its race.
    static constexpr auto kWindow = std::chrono::milliseconds(150);

    struct Buzz
    {
        QString studentId;
        QString name;
        std::optional<double> thinkSeconds;
        qint64 arrival = 0;
    };

    explicit BuzzRace(MainScheduler& scheduler);
    ~BuzzRace() override;

    const std::optional<QString>& holderId() const { return m_holderId; }
    const std::optional<QString>& holderName() const { return m_holderName; }
    bool isLockedOut(const QString& studentId) const { return m_lockedOut.contains(studentId); }
    bool isInRace(const QString& studentId) const;
    // Sorted: equal sets give equal messages.
    QStringList lockedOutIds() const;
    qint64 lockedOutCount() const { return m_lockedOut.size(); }

    // Adds a buzz to the race; the first one opens the window. True when this buzz opened it.
    bool join(const QString& studentId, const QString& name, std::optional<double> thinkSeconds);
    // Closes the window and hands the buzzer to the race's winner; nothing when nobody raced or the buzzer is held.
    std::optional<Buzz> resolve();
    // Ends the race without a winner.
    void cancelWindow();

    void hold(const QString& studentId, const QString& name);
    void release();
    void lockOut(const QString& studentId);
    // A new question or clue: nobody holds the buzzer, nobody is locked out and no race runs.
    void clear();

    // The message that tells students who holds the buzzer; nothing while nobody does.
    std::optional<BuzzResultPayload> heldResult() const;
    // The message that frees the buzzer after a wrong answer.
    BuzzResultPayload reopenedResult() const;

Q_SIGNALS:
    void changed();
    void holderIdChanged();
    void holderNameChanged();
    // The window has run its time; the owner decides whether the race still counts.
    void windowClosed();

private:
    void setHolder(std::optional<QString> id, std::optional<QString> name);

    MainScheduler& m_scheduler;
    std::optional<QString> m_holderId;
    std::optional<QString> m_holderName;
    QList<Buzz> m_buzzes;
    QSet<QString> m_lockedOut;
    TaskHandle m_window;
    qint64 m_arrivalSeq = 0;
};

} // namespace tallyhoop
