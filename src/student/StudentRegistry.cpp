/*
 * Performs admission's list edits on waiting and admitted student lists owned elsewhere, finding
 * records through one linear id search. Approval moves records from the waiting list to the
 * admitted list with isApproved set, removal drops an id from both lists, and the other operations
 * edit or filter one list. Each method returns what it changed, so the caller can publish and
 * notify from the result.
 */
#include "student/StudentRegistry.h"

#include "student/AccessControlService.h"

#include <algorithm>

namespace tallyhoop {

namespace {

qsizetype indexOf(const QList<Student>& students, const QString& id)
{
    const auto found = std::find_if(students.cbegin(), students.cend(), [&](const Student& s) { return s.id == id; });
    // -1 means no record has the id; callers test for a negative index.
    return found == students.cend() ? -1 : qsizetype(found - students.cbegin());
}

} // namespace

std::optional<Student> StudentRegistry::approve(const QString& id, QList<Student>& waiting,
                                                QList<Student>& admitted) const
{
    const qsizetype index = indexOf(waiting, id);
    if (index < 0) {
        return std::nullopt;
    }
    // The record is copied before removeIf, which would otherwise drop the one about to be
    // admitted.
    Student student = waiting.at(index);
    student.isApproved = true;
    waiting.removeIf([&](const Student& s) { return s.id == id; });
    admitted.append(student);
    return student;
}

QList<Student> StudentRegistry::approveAll(QList<Student>& waiting, QList<Student>& admitted) const
{
    // The exchange leaves waiting empty and hands its records over in their order in one step.
    QList<Student> approved = std::exchange(waiting, {});
    for (Student& student : approved) {
        student.isApproved = true;
    }
    admitted.append(approved);
    return approved;
}

std::optional<QString> StudentRegistry::remove(const Student& student, QList<Student>& waiting,
                                               QList<Student>& admitted) const
{
    // Checking both lists first lets the caller tell an unknown id from a removal; only the id is
    // compared, so a stale copy of the record still removes the current one.
    if (indexOf(waiting, student.id) < 0 && indexOf(admitted, student.id) < 0) {
        return std::nullopt;
    }
    const auto sameId = [&](const Student& s) { return s.id == student.id; };
    waiting.removeIf(sameId);
    admitted.removeIf(sameId);
    return student.id;
}

QList<Student> StudentRegistry::removeTestStudents(QList<Student>& students) const
{
    QList<Student> removed;
    QList<Student> kept;
    // Rebuilding into two lists keeps both in their original relative order.
    for (const Student& student : std::as_const(students)) {
        (student.isTestStudent ? removed : kept).append(student);
    }
    students = std::move(kept);
    return removed;
}

bool StudentRegistry::setTeam(const QString& id, const std::optional<QString>& team, QList<Student>& students) const
{
    const qsizetype index = indexOf(students, id);
    if (index < 0) {
        return false;
    }
    students[index].teamName = team;
    return true;
}

void StudentRegistry::updateRosterStatus(const QString& id, const AccessControlService& access,
                                         QList<Student>& students) const
{
    const qsizetype index = indexOf(students, id);
    if (index < 0) {
        return;
    }
    // The match is computed from the name as stored, so it follows any change to the record's name
    // since the join.
    students[index].rosterStatus = access.match(students.at(index).name);
}

} // namespace tallyhoop
