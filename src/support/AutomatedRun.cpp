/*
 * Tells whether this run is driven by tests: either a launch argument, read once and cached on
 * first call, or a flag the unit-test main sets.
 */
#include "support/AutomatedRun.h"

#include <QCoreApplication>
#include <QStringList>

#include <atomic>

namespace tallyhoop {

namespace {

std::atomic_bool unitTestRun{false};

} // namespace

bool isUITesting()
{
    static const bool uiTesting = QCoreApplication::arguments().contains(QStringLiteral("-TallyhoopUITesting"));
    return uiTesting;
}

bool isAutomatedTestRun()
{
    return isUITesting() || unitTestRun.load();
}

void declareUnitTestRun()
{
    unitTestRun = true;
}

} // namespace tallyhoop
