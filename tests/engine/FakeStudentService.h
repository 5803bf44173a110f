#pragma once

#include "engine/StudentService.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace tallyhoop::test {

// A student service that records, in order, every message the engine asked it to send and every other call.
class FakeStudentService : public StudentService
{
public:
    struct Sent
    {
        WSMessage message;
        std::optional<QString> to; // nothing: a broadcast
    };

    QList<StudentInfo> approvedStudents() const override { return students; }
    qint64 activeStudentCount() const override { return activeCount.value_or(students.size()); }
    // The admitted names, else the class kept from an earlier game.
    QStringList rosterNames() const override;
    void broadcast(const WSMessage& message) override;
    void send(const WSMessage& message, const QString& studentId) override;
    void setCurrentPIN(const QString& pin) override;
    void setRosterLocked(bool locked) override;
    void stopServer() override;
    void cancelGame() override;

    // Adds an admitted student "S<n>" named `name`; returns its id.
    QString admit(const QString& name, std::optional<QString> teamName = std::nullopt);

    // One line per message since the last take, e.g. "question #1 limit=10 points=100", "tick 9", "Ann< ack ✓ 100",
    // "buzzResult held by Ann out=[Bob]", "Ann< finalRound clue max=300 limit=30 wager=200 said=-".
    QStringList takeMessages();
    // Forgets every message sent so far.
    void clearSent();
    // The messages of one kind sent so far, as their payloads.
    template <typename Payload> QList<Payload> payloads() const;

    QList<StudentInfo> students;
    std::optional<qint64> activeCount; // nothing: every admitted student is active
    QStringList keptRosterNames;       // what a stopped server keeps of its class
    std::vector<Sent> sent;
    QStringList calls; // "setCurrentPIN 0042", "setRosterLocked true", "stopServer", "cancelGame"
    QString currentPIN;
    bool rosterLocked = false;

private:
    QString describe(const Sent& sent) const;
    QString nameOf(const QString& id) const;
    std::size_t m_taken = 0;
};

template <typename Payload> QList<Payload> FakeStudentService::payloads() const
{
    QList<Payload> result;
    for (const auto& entry : sent) {
        if (const auto* payload = std::get_if<Payload>(&entry.message)) {
            result.append(*payload);
        }
    }
    return result;
}

} // namespace tallyhoop::test
