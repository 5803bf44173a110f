#pragma once

#include "student/Student.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallyhoop {

class AccessControlService;

// The list operations of admission, without state of their own: each works on the lists it is handed and changes
// them in place, so the owner publishes each list once per operation. Students are matched by exact, case-sensitive
// equality of their id; records left in place keep their order.
class StudentRegistry
{
public:
    // Moves the first waiting record with the id to the end of the admitted list (approved), dropping any other
    // waiting record with that id; nothing when the id is not waiting.
    std::optional<Student> approve(const QString& id, QList<Student>& waiting, QList<Student>& admitted) const;
    // Admits every waiting record, in order; gives the admitted copies.
    QList<Student> approveAll(QList<Student>& waiting, QList<Student>& admitted) const;
    // Removes every record with the student's id from both lists; gives the id, or nothing when neither held it.
    std::optional<QString> remove(const Student& student, QList<Student>& waiting, QList<Student>& admitted) const;
    // Removes the capacity test's students from the list and gives them, in list order.
    QList<Student> removeTestStudents(QList<Student>& students) const;
    // Gives the first record with the id the team (none clears it); false when no record has the id.
    bool setTeam(const QString& id, const std::optional<QString>& team, QList<Student>& students) const;
    // Stores the roster match of the first record with the id; nothing when no record has it.
    void updateRosterStatus(const QString& id, const AccessControlService& access, QList<Student>& students) const;
};

} // namespace tallyhoop
