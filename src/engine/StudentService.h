#pragma once

#include "engine/StudentMessages.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tallyhoop {

// What the engine needs to know of one admitted student.
struct StudentInfo
{
    QString id;
    QString name;
    std::optional<QString> teamName;

    bool operator==(const StudentInfo&) const = default;
};

// The student service as the engine sees it. The engine holds it weakly and skips every step that would reach
// students while it is gone. All calls happen on the main thread.
class StudentService
{
public:
    virtual ~StudentService() = default;

    // Admitted students in admission order.
    virtual QList<StudentInfo> approvedStudents() const = 0;
    // One admitted student by id; nothing when that id is not admitted. The answer path asks this once per answer,
    // so a service with many students looks it up instead of listing them all.
    virtual std::optional<StudentInfo> approvedStudent(const QString& studentId) const;
    // The names a wheel can take from the class, in admission order: the admitted students' names.
    virtual QStringList rosterNames() const;
    // Admitted students that have not left, or left less than 30 seconds ago.
    virtual qint64 activeStudentCount() const = 0;

    // To every admitted student (and the relay when it is connected); pending students get nothing.
    virtual void broadcast(const WSMessage& message) = 0;
    // To one student, on its own socket or through the relay; dropped when neither reaches it.
    virtual void send(const WSMessage& message, const QString& studentId) = 0;

    // Copies of the engine's game PIN and roster lock, handed over on every change: the engine owns both.
    virtual void setCurrentPIN(const QString& pin) = 0;
    virtual void setRosterLocked(bool locked) = 0;

    // Tells every connected student "Game ended." and stops the server.
    virtual void stopServer() = 0;
    // Drops every pending and admitted student, telling each "Game cancelled by teacher.".
    virtual void cancelGame() = 0;
};

} // namespace tallyhoop
