#include "ShellTestSupport.h"

#include "FakeCloudRelay.h"
#include "TestCertificates.h"

#include "cloud/RelayServerManager.h"
#include "engine/GameManager.h"
#include "student/NetworkManager.h"
#include "student/StudentRelay.h"

namespace tallyhoop::test {
namespace {

// The application hosts through the real relay client, wired like the rest of its managers: a room the relay
// opens becomes the game's room, and its count of students becomes the one the teacher sees.
class AppCloudRelayTest : public ShellFixture
{
};

TEST_F(AppCloudRelayTest, TheApplicationsRelayClientReachesTheCloudAndFeedsTheGame)
{
    const TestCertificates& certificates = testCertificates();
    ASSERT_TRUE(certificates.error.isEmpty()) << certificates.error.toStdString();
    FakeCloudRelay relay(certificates.serverCertificate, certificates.serverKey);
    relay.setNextRoom(QStringLiteral("room-7"));
    relay.students = 3;

    cloud = CloudEndpoint{QUrl(relay.origin()), {certificates.authority}};
    start();
    app().launch();
    settle();

    EXPECT_EQ(app().students().relay().get(), &app().cloudRelay());
    app().cloudRelay().connect(QStringLiteral("relay.example"), 3001, QStringLiteral("teacher-token"),
                               QStringLiteral("http://127.0.0.1:1"));
    ASSERT_TRUE(waitUntil([&] { return app().game().currentRoomToken() == QLatin1String("room-7"); }));
    EXPECT_EQ(app().students().relay()->connectionState(), RelayConnectionState::connected);
    EXPECT_EQ(app().students().connectedCount(), 3);
    ASSERT_NE(relay.latest(), nullptr);
    EXPECT_EQ(relay.latest()->headers.value("authorization"), QByteArray("Bearer teacher-token"));

    app().cloudRelay().disconnect();
}

} // namespace
} // namespace tallyhoop::test
