/*
 * Runs an external Python websockets client against a LocalWebServer whose text handler echoes
 * each message back, as an interoperability check with an independent implementation. The script
 * gets the ws URL of the /ws route on the loopback port, and its merged output is read after it
 * exits. Exit code 77 turns the test into a skip, with that output as the reason. Otherwise the
 * script must exit 0 and print ok, and the server must count exactly one disconnect.
 */
#include "ServerTestSupport.h"
#include "TestSupport.h"

#include "server/LocalWebServer.h"
#include "server/WebSocketConnection.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace tallyhoop::test {
namespace {

// Debian's interpreter, where python3-websockets is installed; a python3 earlier on PATH may lack the module.
QString debianPython()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

TEST(WebSocketInterop, ThirdPartyClientTalksToTheServer)
{
    std::atomic<int> disconnected{0};
    LocalWebServer server;
    server.addRoute(Route(QStringLiteral("GET"), QStringLiteral("/ws")));
    WebSocketHandlers handlers;
    handlers.text = [](const WebSocketHandlers::Socket& socket, const QString& text) { socket->sendText(text); };
    handlers.disconnected = [&](const WebSocketHandlers::Socket&) { ++disconnected; };
    server.setWebSocketHandlers(handlers);
    const quint16 port = startOnLoopback(server);

    QProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(debianPython(), {dataPath(QStringLiteral("server/ws_interop_client.py")),
                                  QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)});
    // A client that hangs fails here after 60 seconds instead of leaving output half read.
    ASSERT_TRUE(client.waitForFinished(60000));
    const QString output = QString::fromUtf8(client.readAll());
    if (client.exitCode() == 77) {
        GTEST_SKIP() << output.toStdString();
    }
    EXPECT_EQ(client.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("ok"))) << output.toStdString();
    // Polled rather than checked once, since the disconnect may be reported after the client
    // process has ended.
    EXPECT_TRUE(waitUntil([&] { return disconnected == 1; }));
}

} // namespace
} // namespace tallyhoop::test
