#pragma once

#include "FakeCloudRelay.h"
#include "StudentServiceFixture.h"
#include "TestCertificates.h"
#include "cloud/RelayServerManager.h"

#include "cloud/RelayProtocol.h"

#include <QJsonDocument>

namespace tallyhoop::test {

// The student service hosting on loopback in cloud mode: the real relay client connected to the fake relay, the
// way the lobby and the wiring set it up.
class RelayServiceFixture : public StudentServiceFixture
{
protected:
    RelayServiceFixture()
    {
        EXPECT_TRUE(testCertificates().error.isEmpty()) << testCertificates().error.toStdString();
        fake.onMessage = [this](FakeCloudRelay::Connection&, const QString& text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.value(QStringLiteral("type")) == QStringLiteral("apiProxyResponse")) {
                const QJsonObject payload = message.value(QStringLiteral("payload")).toObject();
                proxyResponses.insert(payload.value(QStringLiteral("id")).toString(), payload);
            }
        };
        network->setRelay(relay);
        // As the wiring does: the relay's count shows only while it is connected.
        relay->setOnStudentCount([this](qint64 count) {
            if (relay->connectionState() == RelayConnectionState::connected) {
                network->setConnectedCount(count);
            }
        });
    }
    ~RelayServiceFixture() override { relay->disconnect(); }

    void hostThroughRelay()
    {
        host();
        relay->connect(QStringLiteral("relay.example"), 3001, QStringLiteral("token"),
                       QStringLiteral("http://127.0.0.1:%1").arg(port));
        ASSERT_TRUE(waitUntil([this] { return relay->connectionState() == RelayConnectionState::connected; }));
    }

    // The application's messages on the current socket, after the hello.
    QStringList sentToRelay() const { return fake.latest() ? fake.latest()->messages.mid(1) : QStringList(); }

    FakeCloudRelay fake{testCertificates().serverCertificate, testCertificates().serverKey};
    std::shared_ptr<RelayServerManager> relay = std::make_shared<RelayServerManager>(
        scheduler, random, CloudEndpoint{QUrl(fake.origin()), {testCertificates().authority}});
    QMap<QString, QJsonObject> proxyResponses; // by "id"
};

} // namespace tallyhoop::test
