// Students polling through the cloud relay: the real student service hosting on 127.0.0.1, the real relay client
// connected over TLS to the fake relay, and N students whose HTTP calls reach the relay's student side all at once.
// Every call is wrapped into "apiProxy", replayed on the local server and answered through "apiProxyResponse".
//   relay_replay_load [--students 200] [--rounds 5] [--path /api/status]
// Prints, over every round, the students' round trip through the relay (p50, p99, max) and how many calls ended
// in 502 (the replay's 8 s deadline or no local server), in 504 (the fake relay gave up at 10 s) or failed outright.
#include "FakeCloudRelay.h"
#include "TestCertificates.h"
#include "cloud/RelayServerManager.h"
#include "server/HttpClient.h"
#include "student/NetworkManager.h"
#include "support/QtMainScheduler.h"
#include "support/RandomSource.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

using namespace tallyhoop;
using namespace std::chrono;

namespace {

// Runs the Qt event loop until `done` holds or the time is up.
bool spinUntil(const std::function<bool()>& done, milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption studentsOption(QStringLiteral("students"), QStringLiteral("Students polling at once."),
                                            QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Polls per student."),
                                          QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption pathOption(QStringLiteral("path"), QStringLiteral("Student route to poll."),
                                        QStringLiteral("path"), QStringLiteral("/api/status"));
    parser.addOptions({studentsOption, roundsOption, pathOption});
    parser.process(app);
    const int students = parser.value(studentsOption).toInt();
    const int rounds = parser.value(roundsOption).toInt();

    const auto& certificates = test::testCertificates();
    if (!certificates.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(certificates.error));
        return 1;
    }
    QtMainScheduler scheduler;
    SeededRandomSource random(1);
    test::FakeCloudRelay fake(certificates.serverCertificate, certificates.serverKey);
    const quint16 studentPort = fake.startStudentSide();

    const auto network = std::make_shared<NetworkManager>(scheduler);
    const auto relay = std::make_shared<RelayServerManager>(
        scheduler, random, CloudEndpoint{QUrl(fake.origin()), {certificates.authority}});
    network->setRelay(relay);
    network->scheduleSnapshotRefresh();
    network->startServer(QStringLiteral("127.0.0.1"), 0);
    if (!spinUntil([&] { return network->serverRunning(); }, 10s)) {
        std::fprintf(stderr, "the local server did not start\n");
        return 1;
    }
    relay->connect(QStringLiteral("relay"), 3001, QStringLiteral("bench"),
                   QStringLiteral("http://127.0.0.1:%1").arg(*network->serverPort()));
    if (!spinUntil([&] { return relay->connectionState() == RelayConnectionState::connected; }, 10s)) {
        std::fprintf(stderr, "the relay client did not connect\n");
        return 1;
    }
    const std::string target =
        "/r/" + relay->lastRoomToken().value_or(QString()).toStdString() + parser.value(pathOption).toStdString();

    HttpClient client(4);
    std::mutex lock;
    std::vector<double> latencies;
    std::map<int, int> statuses; // -1: no answer at all
    for (int round = 0; round < rounds; ++round) {
        std::atomic<int> pending = students;
        for (int i = 0; i < students; ++i) {
            HttpClientRequest call;
            call.target = asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), studentPort);
            call.bytes =
                HttpClientWire::getRequest(HttpClientWire::authority(QStringLiteral("127.0.0.1"), studentPort), target);
            call.deadline = 30s;
            const auto started = steady_clock::now();
            client.send(std::move(call), [&, started](HttpClientReply reply) {
                const double ms = duration<double, std::milli>(steady_clock::now() - started).count();
                std::lock_guard guard(lock);
                latencies.push_back(ms);
                ++statuses[reply.head ? reply.head->status : -1];
                --pending;
            });
        }
        if (!spinUntil([&] { return pending.load() == 0; }, 60s)) {
            std::fprintf(stderr, "round %d did not finish\n", round + 1);
            return 1;
        }
    }

    std::lock_guard guard(lock);
    std::printf("relay replay: %d students polling %s at once, %d rounds, %zu calls\n", students,
                qPrintable(parser.value(pathOption)), rounds, latencies.size());
    std::printf("  round trip through the relay: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", percentile(latencies, 0.5),
                percentile(latencies, 0.99), percentile(latencies, 1.0));
    std::printf("  answers:");
    for (const auto& [status, count] : statuses) {
        std::printf(" %s %d,", status < 0 ? "none" : std::to_string(status).c_str(), count);
    }
    std::printf("\n  ended in 502 within the replay's 8 s: %d\n", statuses[502]);
    relay->disconnect();
    network->stopServer();
    spinUntil([] { return false; }, 300ms);
    return 0;
}
