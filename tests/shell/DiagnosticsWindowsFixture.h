#pragma once

#include "FakeHttpsServer.h"
#include "TestSupport.h"
#include "app/CrashDiagnosticsService.h"
#include "app/RatingService.h"
#include "cloud/InMemoryKeychain.h"
#include "cloud/Keychain.h"
#include "shell/ReportProblemServices.h"
#include "support/BuildInfo.h"
#include "support/Settings.h"
#include "support/VirtualMainScheduler.h"

#include <QDir>
#include <QTcpServer>

#include <memory>

namespace tallyhoop::test {

// What the two windows reach, made real: a crash store on a temporary library, a fake cloud service on a local
// HTTPS socket, the rating service over real settings and the in-memory keychain, and a clipboard that records.
struct DiagnosticsWindowsFixture
{
    DiagnosticsWindowsFixture() { setKeychainBackend(keychain); }
    ~DiagnosticsWindowsFixture() { setKeychainBackend(nullptr); }

    // A cloud endpoint where nothing listens: the network is off.
    static CloudEndpoint unreachable()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        return CloudEndpoint{QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port)), {}};
    }

    ReportProblemServices* makeReportServices(QObject* owner, std::optional<CloudEndpoint> endpoint = std::nullopt)
    {
        return new ReportProblemServices({.capture = [this] { return context; },
                                          .crashes = crashes,
                                          .network = network,
                                          .endpoint = endpoint.value_or(CloudEndpoint{server.origin(), {}}),
                                          .scheduler = scheduler,
                                          .supportEmail = supportEmail(),
                                          .clipboard = [this](const QString& text) { clipboard = text; }},
                                         owner);
    }

    // A stored payload of `size` bytes, `age` seconds old.
    QString storePayload(const QString& name, qsizetype size, int age)
    {
        QDir().mkpath(crashes->folder());
        const QString path = crashes->folder() + QLatin1Char('/') + name;
        writeFile(path, QByteArray(size, 'p'));
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
        return path;
    }

    TemporaryHome home;
    VirtualMainScheduler scheduler;
    Settings settings{QString(), QStringList(), home.path() + QStringLiteral("/managed.json")};
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    FakeHttpsServer server;
    TestNetworkAccessManager network;
    std::shared_ptr<CrashDiagnosticsService> crashes =
        std::make_shared<CrashDiagnosticsService>(home.path() + QStringLiteral("/diagnostics"));
    RatingService ratings{settings,
                          network,
                          scheduler,
                          CloudAddress{server.origin(), QStringLiteral("cloud.tallyhoop.test")},
                          QStringLiteral("1.2"),
                          QStringLiteral("12")};
    DiagnosticsContext context;
    QString clipboard;
};

} // namespace tallyhoop::test
