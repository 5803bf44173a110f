/*
 * Default lookups built on approvedStudents: each lists the admitted students once and scans them
 * in order.
 */
#include "engine/StudentService.h"

namespace tallyhoop {

std::optional<StudentInfo> StudentService::approvedStudent(const QString& studentId) const
{
    for (const StudentInfo& student : approvedStudents()) {
        if (student.id == studentId) {
            // The first student with that id is returned.
            return student;
        }
    }
    return std::nullopt;
}

QStringList StudentService::rosterNames() const
{
    QStringList names;
    for (const StudentInfo& student : approvedStudents()) {
        names.append(student.name);
    }
    return names;
}

} // namespace tallyhoop
