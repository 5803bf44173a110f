// The application `tallyhoop`: one running instance per user, with the windows of every view module.
#include "app/InstanceGuard.h"
#include "app/LaunchCommand.h"
#include "app/TallyhoopApp.h"
#include "app/ViewRoots.h"
#include "library/StorageRoot.h"
#include "support/AutomatedRun.h"
#include "support/Log.h"
#include "support/QtMainScheduler.h"
#include "support/RandomSource.h"
#include "support/SessionBus.h"
#include "support/Settings.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QThreadPool>
#include <QUuid>

#include <cstdio>

namespace {

// A UI-testing run keeps its library, settings and instance socket in a folder of its own, so it never reaches a
// teacher's library or running instance.
QString makeUITestingFolder()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("TallyhoopUITests-") +
                                                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    QDir().mkpath(folder);
    return folder;
}

} // namespace

int main(int argc, char** argv)
{
    tallyhoop::keepSessionBusFromAutolaunching();
    QGuiApplication app(argc, argv);
    tallyhoop::configureApplication();
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/com.mossgrove.Tallyhoop.svg")));
    tallyhoop::installLogHandler();

    const QStringList arguments = QGuiApplication::arguments();
    const tallyhoop::LaunchCommand command = tallyhoop::LaunchCommand::fromArguments(arguments, QDir::currentPath());
    const bool uiTesting = tallyhoop::isUITesting();
    const QString testingFolder = uiTesting ? makeUITestingFolder() : QString();
    if (uiTesting) {
        tallyhoop::overrideStorageRoot(testingFolder);
    }

    tallyhoop::QtMainScheduler scheduler;
    tallyhoop::InstanceGuard guard(uiTesting ? testingFolder + QStringLiteral("/instance")
                                             : tallyhoop::InstanceGuard::defaultSocketPath(),
                                   scheduler);
    switch (guard.claim(command)) {
    case tallyhoop::InstanceGuard::Claim::forwarded:
        return 0;
    case tallyhoop::InstanceGuard::Claim::failed:
        std::fprintf(stderr, "tallyhoop: could not reach the running instance or become it\n");
        return 1;
    case tallyhoop::InstanceGuard::Claim::first:
        break;
    }
    if (command.kind == tallyhoop::LaunchCommand::Kind::quit) {
        return 0; // nothing was running
    }

    auto settings = std::make_shared<tallyhoop::Settings>(
        uiTesting ? testingFolder + QStringLiteral("/Tallyhoop.json") : QString(), arguments);
    tallyhoop::Settings::setShared(settings);

    int exitCode = 0;
    {
        tallyhoop::TallyhoopApp tallyhoop({.scheduler = scheduler,
                                           .random = tallyhoop::RandomSource::system(),
                                           .settings = *settings,
                                           .uiTesting = uiTesting,
                                           .cloud = tallyhoop::cloudEndpointFromArguments(arguments),
                                           .crashHandler = true});
        tallyhoop::installViewRoots(tallyhoop, scheduler);
        guard.setCommandHandler(
            [&tallyhoop](const tallyhoop::LaunchCommand& forwarded) { tallyhoop.handle(forwarded); });
        tallyhoop.launch(command.files);
        exitCode = QGuiApplication::exec();
        guard.setCommandHandler({});
        tallyhoop::finishWorkAtQuit(scheduler);
    }
    // Work the application's teardown started answers through the scheduler too, which must outlive it; what it posts
    // now is dropped with the scheduler.
    QThreadPool::globalInstance()->waitForDone();
    return exitCode;
}
