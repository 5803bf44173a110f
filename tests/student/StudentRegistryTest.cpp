/*
 * Tests StudentRegistry's work on the waiting and admitted student lists: approving one or all
 * waiting records, removing an id from both lists, stripping test students, setting a team, and
 * setting roster status through an AccessControlService. Each test builds lists with student(),
 * runs one registry call, and compares the lists as rendered by ids(). The registry is const
 * throughout, so all state lives in the lists passed in and changed by reference.
 */
#include "student/StudentRegistry.h"
#include "student/AccessControlService.h"

#include <gtest/gtest.h>

using namespace tallyhoop;

namespace {

// The name is "Name " plus the id, so the roster check can match the roster entry "Name A" to the
// record with id "A".
Student student(const char* id, bool test = false)
{
    Student s;
    s.id = QString::fromLatin1(id);
    s.name = QStringLiteral("Name ") + s.id;
    s.isTestStudent = test;
    return s;
}

QStringList ids(const QList<Student>& students)
{
    QStringList result;
    for (const Student& s : students) {
        // A trailing "+" marks an approved record, so one list comparison checks both order and
        // approval: an approved "A" renders as "A+".
        result.append(s.id + (s.isApproved ? QStringLiteral("+") : QString()));
    }
    return result;
}

TEST(StudentRegistry, ApproveMovesTheFirstWaitingRecordAndDropsItsDuplicates)
{
    const StudentRegistry registry;
    Student first = student("A");
    first.teamName = QStringLiteral("Red");
    QList<Student> waiting{first, student("B"), student("A")};
    QList<Student> admitted{student("C")};

    // waiting holds two "A" records; the expectations show the first one (team Red) is returned
    // and appended to admitted, and the later duplicate leaves waiting as well, so only "B"
    // remains.
    const auto approved = registry.approve(QStringLiteral("A"), waiting, admitted);
    ASSERT_TRUE(approved.has_value());
    EXPECT_EQ(approved->teamName, QStringLiteral("Red"));
    EXPECT_EQ(ids(waiting), QStringList{QStringLiteral("B")});
    EXPECT_EQ(ids(admitted), (QStringList{QStringLiteral("C"), QStringLiteral("A+")}));

    EXPECT_EQ(registry.approve(QStringLiteral("a"), waiting, admitted), std::nullopt); // ids are case-sensitive
    EXPECT_EQ(registry.approve(QStringLiteral("C"), waiting, admitted), std::nullopt); // admitted, not waiting
    // Neither failed approval appended anything to admitted.
    EXPECT_EQ(ids(admitted).size(), 2);
}

TEST(StudentRegistry, ApproveAllKeepsTheJoinOrder)
{
    const StudentRegistry registry;
    QList<Student> waiting{student("A"), student("B")};
    QList<Student> admitted{student("C")};
    // The approved records are returned and appended in their waiting order, after the existing
    // "C".
    EXPECT_EQ(ids(registry.approveAll(waiting, admitted)), (QStringList{QStringLiteral("A+"), QStringLiteral("B+")}));
    EXPECT_TRUE(waiting.isEmpty());
    EXPECT_EQ(ids(admitted), (QStringList{QStringLiteral("C"), QStringLiteral("A+"), QStringLiteral("B+")}));
    // With waiting now empty, a second approveAll returns an empty list.
    EXPECT_TRUE(registry.approveAll(waiting, admitted).isEmpty());
}

TEST(StudentRegistry, RemoveTakesTheIdOutOfBothLists)
{
    const StudentRegistry registry;
    QList<Student> waiting{student("A"), student("B")};
    QList<Student> admitted{student("A"), student("C")};
    // "A" sits in both lists and is dropped from each; the removed id is returned, and an id found
    // in neither list returns nullopt.
    EXPECT_EQ(registry.remove(student("A"), waiting, admitted), QStringLiteral("A"));
    EXPECT_EQ(ids(waiting), QStringList{QStringLiteral("B")});
    EXPECT_EQ(ids(admitted), QStringList{QStringLiteral("C")});
    EXPECT_EQ(registry.remove(student("Z"), waiting, admitted), std::nullopt);
}

TEST(StudentRegistry, RemoveTestStudentsLeavesTheOthersInOrder)
{
    const StudentRegistry registry;
    QList<Student> list{student("A", true), student("B"), student("C", true), student("D")};
    // The removed test students come back in their list order, and the rest keep theirs.
    EXPECT_EQ(ids(registry.removeTestStudents(list)), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(ids(list), (QStringList{QStringLiteral("B"), QStringLiteral("D")}));
}

TEST(StudentRegistry, SetTeamAndRosterStatusChangeOnlyAKnownRecord)
{
    const StudentRegistry registry;
    QList<Student> list{student("A"), student("B")};
    EXPECT_TRUE(registry.setTeam(QStringLiteral("B"), QStringLiteral("Blue"), list));
    EXPECT_EQ(list.at(1).teamName, QStringLiteral("Blue"));
    EXPECT_TRUE(registry.setTeam(QStringLiteral("B"), std::nullopt, list));
    EXPECT_EQ(list.at(1).teamName, std::nullopt);
    // The snapshot shows that an unknown id changes nothing, besides returning false.
    const QList<Student> before = list;
    EXPECT_FALSE(registry.setTeam(QStringLiteral("Z"), QStringLiteral("Blue"), list));
    EXPECT_EQ(list, before);

    AccessControlService access;
    access.setRoster({QStringLiteral("Name A")});
    access.setRosterLoaded(true);
    // The roster holds "Name A", matching A's name; "Z" is unknown, so the second call changes no
    // record, and B, never updated, is expected to equal noRosterLoaded().
    registry.updateRosterStatus(QStringLiteral("A"), access, list);
    registry.updateRosterStatus(QStringLiteral("Z"), access, list);
    EXPECT_EQ(list.at(0).rosterStatus, RosterMatchResult::onRoster(QStringLiteral("Name A")));
    EXPECT_EQ(list.at(1).rosterStatus, RosterMatchResult::noRosterLoaded());
}

} // namespace
