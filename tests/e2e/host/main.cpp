// The headless host of the browser tests: one real game on the real server, no window, driven by text commands on
// standard input and answering with JSON lines on standard output (see README.md).
#include "HostOptions.h"
#include "HostSession.h"
#include "LineReader.h"

#include "support/Log.h"
#include "support/QtMainScheduler.h"
#include "support/RandomSource.h"

#include <QGuiApplication>
#include <QJsonDocument>

#include <cstdio>
#include <unistd.h>

namespace {

void writeLine(const QJsonObject& line)
{
    const QByteArray text = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    tallyhoop::installLogHandler();

    const auto parsed = tallyhoop::e2e::HostOptions::parse(app.arguments());
    if (!parsed.options) {
        writeLine(
            QJsonObject{{QStringLiteral("event"), QStringLiteral("error")}, {QStringLiteral("error"), parsed.error}});
        return 2;
    }

    tallyhoop::QtMainScheduler scheduler;
    int exitCode = 0;
    {
        // A quit requested while a command is being answered takes effect once the reply is written.
        const auto exit = [&scheduler](int code) { scheduler.post([code] { QCoreApplication::exit(code); }); };
        tallyhoop::e2e::HostSession session(*parsed.options, scheduler, tallyhoop::RandomSource::system(), writeLine,
                                            exit);
        tallyhoop::e2e::LineReader input(
            STDIN_FILENO, [&session](const QString& line) { session.handleCommand(line); },
            [&session] { session.inputEnded(); });
        session.begin();
        exitCode = app.exec();
    }
    return exitCode;
}
