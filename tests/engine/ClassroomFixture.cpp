/*
 * Puts Ann, Bob, Cid and Dee on the roster, none in a team, before each test.
 */
#include "ClassroomFixture.h"

namespace tallyhoop::test {

ClassroomFixture::ClassroomFixture()
{
    ann = students->admit(QStringLiteral("Ann"));
    bob = students->admit(QStringLiteral("Bob"));
    cid = students->admit(QStringLiteral("Cid"));
    dee = students->admit(QStringLiteral("Dee"));
}

} // namespace tallyhoop::test
