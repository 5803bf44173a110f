// The relay's control socket carries text from a service on the internet: every message, one per line of the
// input, goes through the relay client's real dispatch (ready, pong, status, replayed student calls, student
// messages). None may crash it, and what it publishes must agree with what its handlers were told.
//
// The client is connected to a relay address without a host, so its socket fails at once without a packet, and its
// local server address is a name, not an address, so a replayed call is answered 502 without leaving the process.
#include "cloud/RelayServerManager.h"
#include "support/RandomSource.h"
#include "support/VirtualMainScheduler.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The socket and its signals want an application object. It lives as long as the process and is never destroyed:
    // the fuzzer ends by exit(), where the order of static destructors would be a guess.
    static QCoreApplication* const application = new QCoreApplication(*argc, *argv);
    (void)application;
    // A line of log for every connection and message would be most of the work.
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.critical=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tallyhoop;
    VirtualMainScheduler scheduler;
    SeededRandomSource random(size);
    const auto relay = std::make_shared<RelayServerManager>(scheduler, random, CloudEndpoint{QUrl(), {}});
    RelayServerManager* client = relay.get();
    relay->setOnStudentMessage([](const QString& text) {
        if (text.isEmpty()) {
            std::abort(); // only a message with a type is handed on
        }
    });
    relay->setOnRelayReady([client] {
        if (client->connectionState() != RelayConnectionState::connected) {
            std::abort();
        }
    });
    relay->setOnRoomToken([client](const QString& token) {
        if (token.isEmpty() || client->lastRoomToken() != token) {
            std::abort();
        }
    });
    relay->setOnStudentCount([client](qint64 count) {
        if (client->connectedStudents() != count) {
            std::abort();
        }
    });
    relay->connect(QStringLiteral("relay.invalid"), 443, QStringLiteral("secret"),
                   QStringLiteral("http://replay.invalid:8080"));

    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QByteArray& message : input.split('\n')) {
        relay->receiveText(message);
        scheduler.runPending();
    }
    relay->disconnect();
    scheduler.runPending();
    // What the socket left queued for the event loop goes now, not into the next input.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
