// A process that takes part in the single-instance guard the way `tallyhoop` does, for the guard's tests: it claims
// the socket given as its first argument with the launch command read from the rest, and reports on standard output,
// one JSON line each: {"event":"first","files":[…]} when it became the running instance (then every forwarded
// command as {"event":"command","kind":…,"files":[…]}, ending at "quit"), or {"event":"forwarded"}.
#include "app/InstanceGuard.h"
#include "app/LaunchCommand.h"
#include "support/Log.h"
#include "support/QtMainScheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

void report(const QString& event, const tallyhoop::LaunchCommand* command = nullptr)
{
    QJsonObject line{{QStringLiteral("event"), event}};
    if (command) {
        static const char* const kinds[] = {"open", "reopen", "quit"};
        line.insert(QStringLiteral("kind"), QLatin1String(kinds[static_cast<int>(command->kind)]));
        line.insert(QStringLiteral("files"), QJsonArray::fromStringList(command->files));
    }
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    tallyhoop::installLogHandler();
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: instance_guard_host <socket> [arguments...]\n");
        return 2;
    }
    const QString socket = arguments.takeAt(1);
    const auto command = tallyhoop::LaunchCommand::fromArguments(arguments, QDir::currentPath());

    tallyhoop::QtMainScheduler scheduler;
    tallyhoop::InstanceGuard guard(socket, scheduler);
    switch (guard.claim(command)) {
    case tallyhoop::InstanceGuard::Claim::forwarded:
        report(QStringLiteral("forwarded"));
        return 0;
    case tallyhoop::InstanceGuard::Claim::failed:
        report(QStringLiteral("failed"));
        return 1;
    case tallyhoop::InstanceGuard::Claim::first:
        break;
    }
    report(QStringLiteral("first"), &command);
    guard.setCommandHandler([](const tallyhoop::LaunchCommand& forwarded) {
        report(QStringLiteral("command"), &forwarded);
        if (forwarded.kind == tallyhoop::LaunchCommand::Kind::quit) {
            QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec();
}
