// The fake cloud relay as a program of its own, for manual runs and the browser test. Presents the tests'
// certificate (tests/data/tls), listens on loopback and prints one JSON line:
//   {"event":"ready","origin":"https://127.0.0.1:<port>","testCA":"<PEM file>","studentBase":"http://127.0.0.1:<port>"}
// The application (or the headless host) is pointed at it with "-cloud.origin <origin> -cloud.testCA <file>";
// students open "<studentBase>/r/<room>/". The same origin answers the account sign-in (the one code
// FakeCloudAccounts::kCode signs in); with "--require-sign-in" the relay takes only a session token it gave out.
// Each problem report, rating or install registration posted to "/api/diagnostics", "/api/ratings" or "/api/install"
// is answered 200 and printed as a line
//   {"event":"posted","path":"/api/diagnostics","body":{…}}
// (the body as posted, under "text" instead when it is no JSON object).
// It runs until standard input closes.
#include "FakeCloudRelay.h"
#include "TestCertificates.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto& certificates = tallyhoop::test::testCertificates();
    if (!certificates.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(certificates.error));
        return 1;
    }
    tallyhoop::test::FakeCloudRelay relay(certificates.serverCertificate, certificates.serverKey);
    relay.requireSignIn = QCoreApplication::arguments().contains(QStringLiteral("--require-sign-in"));
    if (relay.port() == 0 || relay.startStudentSide() == 0) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 1;
    }
    relay.onPosted = [](const tallyhoop::test::FakeCloudRelay::Posted& posted) {
        QJsonObject line{{QStringLiteral("event"), QStringLiteral("posted")}, {QStringLiteral("path"), posted.path}};
        const QJsonDocument body = QJsonDocument::fromJson(posted.body);
        if (body.isObject()) {
            line.insert(QStringLiteral("body"), body.object());
        } else {
            line.insert(QStringLiteral("text"), QString::fromUtf8(posted.body));
        }
        std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    };
    const QJsonObject ready{{QStringLiteral("event"), QStringLiteral("ready")},
                            {QStringLiteral("origin"), relay.origin()},
                            {QStringLiteral("testCA"), certificates.authorityFile},
                            {QStringLiteral("studentBase"), relay.studentBase()}};
    std::printf("%s\n", QJsonDocument(ready).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return app.exec();
}
