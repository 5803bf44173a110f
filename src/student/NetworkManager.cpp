/*
 * Hosts the student side of a game: a LocalWebServer whose HTTP routes read a polling snapshot and
 * whose WebSocket handlers forward to the main thread, plus an optional cloud relay. Students,
 * sockets, session tokens and PIN strikes live on the main thread, and server and relay callbacks
 * hold only a weak_ptr and post work there. Rosters are copied, changed through m_registry and
 * then published, and changes schedule a rate-limited rebuild of the read snapshot. A stopped
 * server is retired for a delay, then stopped and destroyed on a SerialWorker.
 */
#include "student/NetworkManager.h"

#include "engine/GameManager.h"
#include "server/LocalWebServer.h"
#include "server/WebSocketConnection.h"
#include "student/DisconnectedRelay.h"
#include "student/DistrictPolicy.h"
#include "student/JoinCodes.h"
#include "student/PollingDocuments.h"
#include "student/StudentRoutes.h"
#include "student/WSMessageCodec.h"
#include "support/Log.h"
#include "support/Publish.h"
#include "support/SerialWorker.h"
#include "support/StageTimes.h"

#include <QSet>

#include <algorithm>
#include <concepts>

namespace tallyhoop {

namespace {

const QString kGameEnded = QStringLiteral("Game ended.");
const QString kGameCancelled = QStringLiteral("Game cancelled by teacher.");
const QString kWaitingText = QStringLiteral("Waiting for teacher approval…");

// Merges the lambdas into one visitor for std::visit over StudentMessage.
template <typename... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// Aggregate deduction from the lambdas is C++20, but clang 14 does not do it yet; the guide says it for every compiler.
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// Whole seconds, rounded up.
qint64 ceilSeconds(Duration duration)
{
    const qint64 nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
    constexpr qint64 kPerSecond = 1'000'000'000;
    // Example: 1.2 s is 1,200,000,000 ns, and (1,200,000,000 + 999,999,999) / 1,000,000,000 = 2; a
    // zero or negative duration gives 0.
    return nanos <= 0 ? 0 : (nanos + kPerSecond - 1) / kPerSecond;
}

void sendText(const std::shared_ptr<WebSocketConnection>& socket, const QByteArray& text)
{
    socket->send(WebSocketFrame::Opcode::text, text);
}

} // namespace

std::optional<NetworkManager::ScoresRequest> NetworkManager::ScoresRequest::decode(QByteArrayView utf8)
{
    // Only studentId is required: malformed JSON or a missing id yields nothing, while a missing
    // sessionToken does not.
    try {
        const JsonValue value = JsonValue::parse(utf8);
        const JsonObjectReader reader(value);
        ScoresRequest request;
        request.studentId = reader.requiredString(QStringLiteral("studentId"));
        request.sessionToken = reader.string(QStringLiteral("sessionToken"));
        return request;
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

// Starts with a DisconnectedRelay so m_relay is never null, and with a default snapshot the routes
// can read before the first rebuild.
NetworkManager::NetworkManager(MainScheduler& scheduler, QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_readSnapshot(std::make_shared<ReadEndpointSnapshot>()),
      m_serverQueue(std::make_shared<SerialWorker>()), m_relay(std::make_shared<DisconnectedRelay>())
{}

NetworkManager::~NetworkManager()
{
    m_deferredRebuild.cancel();
    for (QMetaObject::Connection& connection : m_snapshotObservers) {
        QObject::disconnect(connection);
    }
    // Whatever still serves stops now; the queue finishes every stop before it goes away.
    for (RetiringServer& retiring : m_retiringServers) {
        retiring.timer.cancel();
        stopOnServerQueue(std::move(retiring.server));
    }
    m_retiringServers.clear();
    stopOnServerQueue(std::exchange(m_server, nullptr));
    m_serverQueue.reset();
}

// Every setter below goes through publishField with its own field and change signal.
template <typename T> void NetworkManager::publish(T& field, T value, void (NetworkManager::*signal)())
{
    publishField(*this, field, std::move(value), signal);
}

void NetworkManager::setServerRunning(bool running)
{
    publish(m_serverRunning, running, &NetworkManager::serverRunningChanged);
}

void NetworkManager::setServerError(std::optional<QString> error)
{
    publish(m_serverError, std::move(error), &NetworkManager::serverErrorChanged);
}

void NetworkManager::setBindAddress(std::optional<QString> address)
{
    publish(m_bindAddress, std::move(address), &NetworkManager::bindAddressChanged);
}

void NetworkManager::setServerPort(std::optional<quint16> port)
{
    publish(m_serverPort, port, &NetworkManager::serverPortChanged);
}

void NetworkManager::setConnectedCount(qint64 count)
{
    publish(m_connectedCount, count, &NetworkManager::connectedCountChanged);
}

void NetworkManager::setPendingStudents(QList<Student> students)
{
    publish(m_pendingStudents, std::move(students), &NetworkManager::pendingStudentsChanged);
}

void NetworkManager::setApprovedStudents(QList<Student> students)
{
    // A non-empty roster replaces the names kept from the last stopped game; an empty one leaves
    // them, so rosterNames() can still show them.
    if (!students.isEmpty()) {
        m_keptRosterNames.clear();
    }
    // Maps each id to its position, rebuilt whole on every change so approvedStudent() and
    // broadcast() need no scan; with duplicate ids, the later position wins.
    QHash<QString, qsizetype> index;
    index.reserve(students.size());
    for (qsizetype i = 0; i < students.size(); ++i) {
        index.insert(students.at(i).id, i);
    }
    m_approvedIndex = std::move(index);
    publish(m_approvedStudents, std::move(students), &NetworkManager::approvedStudentsChanged);
}

void NetworkManager::toggleMute()
{
    publish(m_isMuted, !m_isMuted, &NetworkManager::isMutedChanged);
}

void NetworkManager::setGameManager(GameManager* game)
{
    m_gameManager = game;
}

GameManager* NetworkManager::gameManager() const
{
    return m_gameManager.data();
}

void NetworkManager::setRelay(std::shared_ptr<StudentRelay> relay)
{
    // A null relay falls back to a DisconnectedRelay, keeping m_relay always set.
    m_relay = relay ? std::move(relay) : std::make_shared<DisconnectedRelay>();
}

bool NetworkManager::relayConnected() const
{
    return m_relay->connectionState() == RelayConnectionState::connected;
}

// Hosting

void NetworkManager::startServer(const QString& host, quint16 port)
{
    // A second start while one is pending or running is ignored.
    if (m_serverRunning || m_serverStarting) {
        return;
    }
    const std::weak_ptr<NetworkManager> weakSelf = weak_from_this();
    // weak_from_this is empty unless a shared_ptr owns this object, and every callback below
    // depends on it.
    if (weakSelf.expired()) {
        qFatal("NetworkManager must be owned by a std::shared_ptr before it hosts");
    }
    MainScheduler* scheduler = &m_scheduler;

    // The relay holds only weak references, so it never keeps the service alive.
    m_relay->setOnStudentMessage([weakSelf](const QString& text) {
        if (const auto self = weakSelf.lock()) {
            self->handleRelayMessage(text);
        }
    });
    // The ready callback posts to the main thread before it reads the roster.
    m_relay->setOnRelayReady([weakSelf, scheduler] {
        scheduler->post([weakSelf] {
            if (const auto self = weakSelf.lock()) {
                self->sendApprovalRoster();
            }
        });
    });

    // A server still held here can only be one whose start is pending; its completion finds it replaced.
    LocalWebServer::Options options;
    // Under the district cloud policy, the server answers only its bound host.
    options.onlyBoundHost = districtRequiresCloudMode();
    auto server = std::make_shared<LocalWebServer>(std::move(options));
    // Stored before start, so finishStart can tell whether this server is still the current one.
    m_server = server;
    StudentRoutes::registerHttpRoutes(*server, StudentRouteContext{scheduler, weakSelf, m_readSnapshot});
    server->setWebSocketHandlers(socketHandlers());
    server->addRoute(Route(QStringLiteral("GET"), QStringLiteral("/ws")));
    server->addRoute(Route(QStringLiteral("GET"), QStringLiteral("/r/:token/ws")));

    m_serverStarting = true;
    const std::weak_ptr<LocalWebServer> weakServer = server;
    // The callback only turns the result into a port or an error text and posts those to the main
    // thread.
    server->start(host, port, [weakSelf, weakServer, scheduler, host](const LocalWebServer::StartResult& result) {
        std::optional<quint16> bound;
        QString error;
        if (const quint16* chosen = std::get_if<quint16>(&result)) {
            bound = *chosen;
        } else {
            error = std::get<LocalWebServer::StartError>(result).errorDescription();
        }
        scheduler->post([weakSelf, weakServer, host, bound, error] {
            if (const auto self = weakSelf.lock()) {
                self->finishStart(weakServer.lock(), host, bound, error);
            }
        });
    });
}

void NetworkManager::finishStart(std::shared_ptr<LocalWebServer> reporter, const QString& host,
                                 std::optional<quint16> port, const QString& errorDescription)
{
    m_serverStarting = false;
    // A null reporter means the server object is already gone.
    if (!reporter || reporter != m_server) {
        // Stopped or replaced while starting: this instance has no hosting left to serve.
        stopOnServerQueue(std::move(reporter));
        return;
    }
    // No port means the start failed: the server is dropped, and the error is published for the
    // screen.
    if (!port) {
        m_server.reset();
        stopOnServerQueue(std::move(reporter));
        setServerRunning(false);
        setServerPort(std::nullopt);
        setServerError(QStringLiteral("Server failed to start: ") + errorDescription);
        qCCritical(Log::server, "failed to start: %s", qUtf8Printable(errorDescription));
        return;
    }
    setServerRunning(true);
    setServerError(std::nullopt);
    setBindAddress(host);
    setServerPort(*port);
    qCInfo(Log::server, "started — %s:%hu", qUtf8Printable(host), *port);
}

void NetworkManager::stopOnServerQueue(std::shared_ptr<LocalWebServer> server)
{
    if (!server || !m_serverQueue) {
        return;
    }
    // The job holds the last reference, so the server is also destroyed (its threads joined) on the queue.
    m_serverQueue->submit([server = std::move(server)]() mutable {
        server->stop();
        server.reset();
    });
}

void NetworkManager::retireServer(std::shared_ptr<LocalWebServer> server)
{
    if (!server) {
        return;
    }
    // Each retired server gets its own serial, so its timer stops only that server while others
    // are retiring too.
    const quint64 serial = ++m_retireSerial;
    const QPointer<NetworkManager> self(this);
    // The old server stays alive for kRetiredServerStopDelay before it is stopped; the QPointer
    // drops the timer if the service is gone by then.
    TaskHandle timer = m_scheduler.after(kRetiredServerStopDelay, [self, serial] {
        if (self) {
            self->stopRetiredServer(serial);
        }
    });
    m_retiringServers.insert(serial, RetiringServer{timer, std::move(server)});
}

void NetworkManager::stopRetiredServer(quint64 serial)
{
    const auto retiring = m_retiringServers.find(serial);
    // An unknown serial means nothing is left to stop.
    if (retiring == m_retiringServers.end()) {
        return;
    }
    std::shared_ptr<LocalWebServer> server = std::move(retiring->server);
    m_retiringServers.erase(retiring);
    stopOnServerQueue(std::move(server));
}

void NetworkManager::stopServer()
{
    // The sockets and the kicked text are taken before the state below is cleared.
    const QList<Socket> sockets = m_wsRegistry.values();
    const std::optional<QByteArray> ended = envelopeText(KickedPayload{kGameEnded});
    std::shared_ptr<LocalWebServer> retired = std::exchange(m_server, nullptr);

    setServerRunning(false);
    m_serverStarting = false;
    setServerError(std::nullopt);
    setServerPort(std::nullopt);
    setConnectedCount(0);
    m_wsRegistry.clear();
    m_departedAt.clear();
    setPendingStudents({});
    // Names are kept only when there was a roster, so a second stop does not wipe them.
    if (!m_approvedStudents.isEmpty()) {
        m_keptRosterNames = StudentService::rosterNames();
    }
    setApprovedStudents({});
    m_currentPIN.clear();
    // The next game starts unlocked, with no PIN strikes or sessions carried over.
    m_rosterLocked = false;
    m_pinStrikes.clear();
    m_sessionTokens.clear();

    // The snapshot and the relay learn of the empty roster before the sockets are told the game
    // ended.
    scheduleSnapshotRefresh();
    sendApprovalRoster();

    if (ended) {
        const std::vector<Socket> targets(sockets.cbegin(), sockets.cend());
        // Encoded once and sent to every registered socket, approved or not.
        WebSocketConnection::broadcast(WebSocketConnection::encodeFrame(WebSocketFrame::Opcode::text, *ended), targets);
    }
    retireServer(std::move(retired));
}

void NetworkManager::cancelGame()
{
    // Both lists are gathered before they are cleared, so every student, waiting or admitted, is
    // told.
    QList<Student> students = m_pendingStudents;
    students.append(m_approvedStudents);
    setPendingStudents({});
    setApprovedStudents({});

    for (const Student& student : std::as_const(students)) {
        const std::optional<QByteArray> text = envelopeText(KickedPayload{kGameCancelled});
        if (!text) {
            continue;
        }
        // m_wsRegistry is still intact here and is cleared only after the loop, so deliver can
        // still find each socket or fall back to the relay.
        deliver(*text, student.id);
    }

    m_wsRegistry.clear();
    m_departedAt.clear();
    m_sessionTokens.clear();
    scheduleSnapshotRefresh();
    setConnectedCount(0);
    sendApprovalRoster();
}

bool NetworkManager::isValidSession(const QString& studentId, const std::optional<QString>& token) const
{
    return sessionTokenMatches(m_sessionTokens, studentId, token);
}

void NetworkManager::handleRelayMessage(const QString& text)
{
    // Malformed JSON, a non-object, or a missing or non-string type is dropped silently.
    JsonValue message;
    try {
        message = JsonValue::parse(text.toUtf8());
    } catch (const DecodingError&) {
        return;
    }
    if (!message.isObject()) {
        return;
    }
    const JsonValue* type = message.objectValue().find(QStringLiteral("type"));
    if (!type || !type->isString()) {
        return;
    }
    handleRelayStudentMessage(message);
}

void NetworkManager::handleRelayStudentMessage(const JsonValue& message)
{
    // Runs on the relay client's thread: nothing here may touch the service's state.
    const std::optional<StudentMessage> decoded = readStudentMessage(message);
    if (!decoded) {
        return;
    }
    if (std::holds_alternative<PingPayload>(*decoded)) {
        // Unaddressed: the relay service routes the pong back itself.
        if (m_relay->hasOpenSocket()) {
            m_relay->sendText(QByteArray(kPongText));
        }
        return;
    }
    // Everything else goes to the main thread by the same path as socket messages.
    queueStudentMessage(*decoded, weak_from_this(), m_scheduler);
}

// Joining

NetworkManager::JoinOutcome NetworkManager::decideJoin(const QString& name, const QString& pin,
                                                       const std::optional<QString>& preferredTeam, bool isTest,
                                                       const QString& clientAddress)
{
    // Stops the program when called off the main thread: the roster, strikes and snapshot are
    // main-thread state.
    if (!m_scheduler.isMainThread()) {
        qFatal("NetworkManager::decideJoin must run on the main thread");
    }
    // A locked roster refuses before the PIN is checked, so the attempt costs no strike.
    if (m_rosterLocked) {
        return {JoinOutcome::Kind::rosterLocked};
    }
    // Through the relay every student shares the relay's address, so strikes and the waiting cap would punish the
    // whole class for one student's typo.
    const bool countsStrikes = !relayConnected();
    const MonoTime now = m_scheduler.now();

    if (countsStrikes) {
        auto strike = m_pinStrikes.find(clientAddress);
        // A strike older than kStrikeWindow is forgotten, and its count starts over.
        if (strike != m_pinStrikes.end() && now - strike->at >= kStrikeWindow) {
            m_pinStrikes.erase(strike);
            strike = m_pinStrikes.end();
        }
        if (strike != m_pinStrikes.end() && strike->count >= kMaxWrongPINs) {
            JoinOutcome outcome{JoinOutcome::Kind::rateLimited};
            // Example: with 0.8 s left of the window, ceilSeconds gives 1; the max keeps an exact
            // zero from reading as "retry now".
            outcome.retryAfter = std::max<qint64>(1, ceilSeconds(kStrikeWindow - (now - strike->at)));
            return outcome;
        }
    }

    // An empty game PIN means no game is open for joining: it must not let an empty PIN in.
    if (!m_currentPIN.isEmpty() && pin == m_currentPIN) {
        if (countsStrikes) {
            // A right PIN clears this address's strikes.
            m_pinStrikes.remove(clientAddress);
            // The waiting cap applies only off the relay, and only after the PIN has been
            // accepted.
            if (m_pendingStudents.size() >= kMaxWaitingStudents) {
                return {JoinOutcome::Kind::lobbyFull};
            }
        }
        Student student;
        // The id and the session token are independent random UUIDs.
        student.id = randomUuidText();
        student.name = name;
        student.teamName = preferredTeam;
        student.isTestStudent = isTest;
        const QString token = randomUuidText();

        QList<Student> pending = m_pendingStudents;
        pending.append(student);
        setPendingStudents(std::move(pending));
        // Recorded here and in the snapshot at once, so a poll right after the reply already knows
        // the student; the full rebuild follows later.
        m_sessionTokens.insert(student.id, token);
        addToSnapshot(student.id, token);
        scheduleSnapshotRefresh();
        if (m_onStudentJoined) {
            m_onStudentJoined(student);
        }
        JoinOutcome outcome{JoinOutcome::Kind::ok};
        outcome.studentId = student.id;
        outcome.sessionToken = token;
        return outcome;
    }

    if (countsStrikes) {
        // operator[] creates a zero strike for a new address. Each wrong PIN restarts the window
        // from now, so the window ends kStrikeWindow after the last wrong attempt.
        PinStrike& strike = m_pinStrikes[clientAddress];
        strike.count += 1;
        strike.at = now;
    }
    return {JoinOutcome::Kind::wrongPIN};
}

std::optional<AnswerAckPayload> NetworkManager::receiveAnswerFromHttp(const AnswerPayload& payload)
{
    if (!m_scheduler.isMainThread()) {
        qFatal("NetworkManager::receiveAnswerFromHttp must run on the main thread");
    }
    StudentInput* input = studentInput();
    // Nothing when no engine is attached or the session does not match.
    if (!input || !isValidSession(payload.studentId, payload.sessionToken)) {
        return std::nullopt;
    }
    return input->receiveAnswer(payload);
}

// Admission

void NetworkManager::approveStudent(const QString& studentId)
{
    QList<Student> pending = m_pendingStudents;
    QList<Student> approved = m_approvedStudents;
    // m_registry changes the two copies; nothing is published when the student is not found.
    const std::optional<Student> student = m_registry.approve(studentId, pending, approved);
    if (!student) {
        return;
    }
    setPendingStudents(std::move(pending));
    setApprovedStudents(std::move(approved));
    refreshConnectedCount();
    // The relay receives the new roster before the student's own message goes out.
    sendApprovalRoster();
    send(JoinedPayload{student->id, student->teamName, true}, student->id);
}

void NetworkManager::approveAllStudents()
{
    QList<Student> pending = m_pendingStudents;
    QList<Student> approved = m_approvedStudents;
    // Only the students actually moved are listed, so only they are told.
    const QList<Student> admitted = m_registry.approveAll(pending, approved);
    setPendingStudents(std::move(pending));
    setApprovedStudents(std::move(approved));
    refreshConnectedCount();
    sendApprovalRoster();
    for (const Student& student : admitted) {
        send(JoinedPayload{student.id, student.teamName, true}, student.id);
    }
}

void NetworkManager::kickStudent(const Student& given, const QString& reason)
{
    // A copy: a view hands in a row of the student lists, which the removal below replaces.
    const Student student = given;
    // Told first, while its socket and its relay route still exist.
    send(KickedPayload{reason}, student.id);

    QList<Student> pending = m_pendingStudents;
    QList<Student> approved = m_approvedStudents;
    m_registry.remove(student, pending, approved);
    setPendingStudents(std::move(pending));
    setApprovedStudents(std::move(approved));
    // The socket stays open: the student's page closes it once it has read why.
    m_wsRegistry.remove(student.id);
    m_departedAt.remove(student.id);
    m_sessionTokens.remove(student.id);
    scheduleSnapshotRefresh();
    refreshConnectedCount();
    sendApprovalRoster();
    if (m_gameManager) {
        // The kicked student's score leaves the engine as well.
        m_gameManager->removeScore(student.id);
    }
}

void NetworkManager::removeTestStudents()
{
    QList<Student> pending = m_pendingStudents;
    // Test students come out of the pending copy first. Each is then kicked, which also drops its
    // socket, session and any approved entry.
    const QList<Student> removed = m_registry.removeTestStudents(pending);
    setPendingStudents(std::move(pending));
    for (const Student& student : removed) {
        kickStudent(student, kCapacityCleanupReason);
    }
}

void NetworkManager::removeTestStudents(const QStringList& studentIds)
{
    // Only pending test students whose id is listed are kicked; approved and real students are
    // left alone.
    const QSet<QString> ids(studentIds.cbegin(), studentIds.cend());
    QList<Student> removed;
    for (const Student& student : std::as_const(m_pendingStudents)) {
        if (student.isTestStudent && ids.contains(student.id)) {
            removed.append(student);
        }
    }
    // Collected first, because kickStudent replaces m_pendingStudents, which the loop above reads.
    for (const Student& student : std::as_const(removed)) {
        kickStudent(student, kCapacityCleanupReason);
    }
}

bool NetworkManager::setStudentTeam(const QString& studentId, const std::optional<QString>& team)
{
    QList<Student> approved = m_approvedStudents;
    if (!m_registry.setTeam(studentId, team, approved)) {
        return false;
    }
    setApprovedStudents(std::move(approved));
    send(JoinedPayload{studentId, team, true}, studentId);
    return true;
}

void NetworkManager::sendApprovalRoster()
{
    // Only a connected relay is sent an approval roster.
    if (!relayConnected()) {
        return;
    }
    ApprovalRosterPayload roster;
    for (const Student& student : std::as_const(m_approvedStudents)) {
        roster.studentIds.append(student.id);
    }
    const std::optional<QByteArray> text = envelopeText(roster);
    if (!text) {
        return;
    }
    if (m_relay->hasOpenSocket()) {
        m_relay->sendText(*text);
    }
}

void NetworkManager::updateRosterStatus(const QString& studentId, const AccessControlService& access)
{
    QList<Student> pending = m_pendingStudents;
    m_registry.updateRosterStatus(studentId, access, pending);
    setPendingStudents(std::move(pending));
}

// The polling snapshot

void NetworkManager::startSnapshotObservers()
{
    // Old connections are dropped first, so calling this again never doubles the refreshes.
    for (QMetaObject::Connection& connection : m_snapshotObservers) {
        QObject::disconnect(connection);
    }
    m_snapshotObservers.clear();
    // Any change of the service or of the engine schedules a rebuild.
    m_snapshotObservers.append(connect(this, &NetworkManager::changed, this, [this] { scheduleSnapshotRefresh(); }));
    if (m_gameManager) {
        m_snapshotObservers.append(
            connect(m_gameManager.data(), &GameManager::changed, this, [this] { scheduleSnapshotRefresh(); }));
    }
}

namespace {

// At most kRebuildsPerWindow rebuilds start within each kRebuildWindow; further requests wait for
// the next window.
constexpr Duration kRebuildWindow = std::chrono::milliseconds(100);
constexpr int kRebuildsPerWindow = 8;

} // namespace

void NetworkManager::startRebuildWindowIfOver(MonoTime now)
{
    // Windows are fixed, not sliding: the count resets once a whole window has passed since it
    // began.
    if (now - m_rebuildWindowStart >= kRebuildWindow) {
        m_rebuildWindowStart = now;
        m_rebuildsInWindow = 0;
    }
}

void NetworkManager::scheduleSnapshotRefresh()
{
    // At most one refresh is pending; later requests join it.
    if (m_snapshotRefreshScheduled) {
        return;
    }
    m_snapshotRefreshScheduled = true;
    const QPointer<NetworkManager> self(this);
    auto rebuild = [self] {
        // Nothing when a message to the students has already brought the snapshot up to date.
        if (self && self->m_snapshotRefreshScheduled) {
            self->rebuildSnapshot();
        }
    };
    const MonoTime now = m_scheduler.now();
    startRebuildWindowIfOver(now);
    if (m_rebuildsInWindow < kRebuildsPerWindow) {
        m_scheduler.post(std::move(rebuild));
    } else {
        // Example: the window began at t = 0 and 8 rebuilds already ran, so a request at t = 30 ms
        // waits 70 ms and runs at t = 100 ms, when the window resets.
        m_deferredRebuild = m_scheduler.after(m_rebuildWindowStart + kRebuildWindow - now, std::move(rebuild));
    }
}

void NetworkManager::flushSnapshotRefresh()
{
    // Builds now instead of waiting; the posted task then finds the flag cleared and does nothing.
    if (m_snapshotRefreshScheduled) {
        m_deferredRebuild.cancel();
        rebuildSnapshot();
    }
}

void NetworkManager::rebuildSnapshot()
{
    // Cleared first, so a change during the build schedules a fresh refresh.
    m_snapshotRefreshScheduled = false;
    startRebuildWindowIfOver(m_scheduler.now());
    // Counted when a rebuild runs, not when it is scheduled.
    ++m_rebuildsInWindow;
    const bool timed = StageTimes::enabled();
    const auto startedAt = timed ? StageTimes::Clock::now() : StageTimes::Clock::time_point{};
    const auto cpuAtStart = timed ? StageTimes::threadCpuTime() : std::chrono::nanoseconds{};
    m_readSnapshot->replace(PollingDocuments::build(m_gameManager.data(), m_approvedStudents, m_pendingStudents,
                                                    m_sessionTokens, m_rosterCache));
    if (timed) {
        StageTimes::record(StageTimes::Span::snapshotRebuild, StageTimes::Clock::now() - startedAt);
        StageTimes::record(StageTimes::Span::snapshotRebuildCpu, StageTimes::threadCpuTime() - cpuAtStart);
    }
}

void NetworkManager::refreshSnapshotScores()
{
    // Copies the current state and swaps in only a new scores document; everything else stays as
    // the last full rebuild left it.
    ReadEndpointState state = *m_readSnapshot->state();
    state.scoresJSON =
        PollingDocuments::scores(m_gameManager.data(), m_approvedStudents, m_pendingStudents, m_rosterCache);
    m_readSnapshot->replace(std::move(state));
}

void NetworkManager::addToSnapshot(const QString& studentId, const QString& sessionToken)
{
    // Only the main thread writes the snapshot, so no rebuild can slip in between this copy and the swap.
    ReadEndpointState state = *m_readSnapshot->state();
    state.knownIds.insert(studentId);
    state.sessionTokens.insert(studentId, sessionToken);
    m_readSnapshot->replace(std::move(state));
}

// Sockets and sending

WebSocketHandlers NetworkManager::socketHandlers()
{
    const std::weak_ptr<NetworkManager> weakSelf = weak_from_this();
    MainScheduler* scheduler = &m_scheduler;
    WebSocketHandlers handlers;
    // Each handler only posts to the main thread, where the state lives.
    handlers.connected = [weakSelf, scheduler](const Socket&) {
        scheduler->post([weakSelf] {
            if (const auto self = weakSelf.lock()) {
                self->handleSocketConnected();
            }
        });
    };
    handlers.disconnected = [weakSelf, scheduler](const Socket& socket) {
        scheduler->post([weakSelf, socket] {
            if (const auto self = weakSelf.lock()) {
                self->handleSocketClosed(socket);
            }
        });
    };
    // The text is decoded on the calling thread, and only the resulting work is posted.
    handlers.text = [weakSelf, scheduler](const Socket& socket, const QString& text) {
        handleSocketText(weakSelf, *scheduler, socket, text);
    };
    return handlers;
}

void NetworkManager::handleSocketText(const std::weak_ptr<NetworkManager>& weakSelf, MainScheduler& scheduler,
                                      const Socket& socket, const QString& text)
{
    // Only asks whether the service still exists: a reference taken here could end its life off the main thread.
    if (weakSelf.expired()) {
        return;
    }
    const std::optional<StudentMessage> message = readStudentMessage(text.toUtf8());
    if (!message) {
        return;
    }
    if (std::holds_alternative<PingPayload>(*message)) {
        // Behind what this socket was already sent: a page's ping then also confirms those messages have arrived.
        socket->sendAfterQueued(WebSocketFrame::Opcode::text, QByteArray(kPongText));
        return;
    }
    if (const auto* join = std::get_if<WsJoinRequest>(&*message)) {
        // Queued before the join replies, so they go out on the socket just attached.
        scheduler.post([weakSelf, socket, join = *join] {
            if (const auto self = weakSelf.lock()) {
                self->attachSocket(join.studentId, join.sessionToken, socket);
            }
        });
    }
    // A join also reaches here, so its replies are posted after the attach above.
    queueStudentMessage(*message, weakSelf, scheduler);
}

void NetworkManager::queueStudentMessage(const StudentMessage& message, const std::weak_ptr<NetworkManager>& weakSelf,
                                         MainScheduler& scheduler)
{
    // Each kind of message becomes one posted task carrying a copy of its payload; pings were
    // already answered by the callers.
    std::visit(Overloaded{
                   [&](const WsJoinRequest& join) {
                       scheduler.post([weakSelf, join] {
                           if (const auto self = weakSelf.lock()) {
                               self->sendJoinReplies(join.studentId, join.sessionToken);
                           }
                       });
                   },
                   [&](const AnswerPayload& answer) {
                       // Stage times only: the answer's trace goes with it to the engine, whose acknowledgement
                       // carries it on to the socket.
                       std::shared_ptr<StageTimes::Trace> trace;
                       if (StageTimes::enabled() && (trace = StageTimes::current())) {
                           // The trace is stamped once here on the receiving thread and once on
                           // the main thread before delivery.
                           trace->stamp(2);
                       }
                       scheduler.post([weakSelf, answer, trace = std::move(trace)] {
                           if (const auto self = weakSelf.lock()) {
                               if (trace) {
                                   trace->stamp(3);
                                   trace->arm();
                               }
                               // The scope makes the trace current while the engine takes the
                               // answer.
                               const StageTimes::Scope scope(trace);
                               self->deliverEntry<AnswerPayload>(
                                   answer,
                                   [](StudentInput& input, const AnswerPayload& entry) { input.receiveAnswer(entry); });
                           }
                       });
                   },
                   [&](const BuzzPayload& buzz) {
                       scheduler.post([weakSelf, buzz] {
                           if (const auto self = weakSelf.lock()) {
                               self->deliverEntry<BuzzPayload>(buzz, [](StudentInput& input, const BuzzPayload& entry) {
                                   input.receiveBuzz(entry.studentId, entry.thinkMs);
                               });
                           }
                       });
                   },
                   [&](const FinalWagerPayload& wager) {
                       scheduler.post([weakSelf, wager] {
                           if (const auto self = weakSelf.lock()) {
                               self->deliverEntry<FinalWagerPayload>(
                                   wager, [](StudentInput& input, const FinalWagerPayload& entry) {
                                       input.receiveFinalWager(entry.studentId, entry.wager);
                                   });
                           }
                       });
                   },
                   [&](const FinalAnswerPayload& answer) {
                       scheduler.post([weakSelf, answer] {
                           if (const auto self = weakSelf.lock()) {
                               self->deliverEntry<FinalAnswerPayload>(
                                   answer, [](StudentInput& input, const FinalAnswerPayload& entry) {
                                       input.receiveFinalAnswer(entry.studentId, entry.text);
                                   });
                           }
                       });
                   },
                   [](const PingPayload&) {},
               },
               message);
}

// The lambdas passed in have no captures, so they convert to this plain function pointer.
template <typename Payload>
void NetworkManager::deliverEntry(const Payload& payload, void (*deliver)(StudentInput&, const Payload&))
{
    // The session on the payload alone decides: the socket it came on need not have joined.
    StudentInput* input = studentInput();
    if (!input || !isValidSession(payload.studentId, payload.sessionToken)) {
        return;
    }
    deliver(*input, payload);
}

StudentInput* NetworkManager::studentInput() const
{
    // The engine itself serves as the StudentInput; null when none is attached.
    return m_gameManager.data();
}

void NetworkManager::attachSocket(const QString& studentId, const std::optional<QString>& token, const Socket& socket)
{
    // A socket that fails the check stays un-joined, under the server's budget for un-joined sockets.
    if (!isValidSession(studentId, token)) {
        return;
    }
    // A socket registered earlier under this id is only forgotten, not closed: its page may still be reading.
    m_wsRegistry.insert(studentId, socket);
    // A returning student no longer counts as departed.
    m_departedAt.remove(studentId);
    refreshConnectedCount();
    socket->markJoined();
}

void NetworkManager::sendJoinReplies(const QString& studentId, const std::optional<QString>& token)
{
    if (!isValidSession(studentId, token)) {
        return;
    }
    refreshConnectedCount();
    // A student still waiting for approval gets the waiting text instead.
    const std::optional<StudentInfo> admitted = approvedStudent(studentId);
    if (!admitted) {
        send(WaitingPayload{kWaitingText}, studentId);
        return;
    }
    const std::optional<QString> team = admitted->teamName;
    // A student coming back mid-game sees where the game stands rather than the plain "joined" page.
    if (m_gameManager) {
        // A final round for this student takes precedence over the current question.
        if (const std::optional<FinalRoundPayload> round = m_gameManager->finalRoundPayload(studentId)) {
            send(*round, studentId);
            return;
        }
        if (const std::optional<QuestionPayload> question = m_gameManager->currentQuestionPayload()) {
            // A page reloaded mid-question has lost the standings it kept when the question opened, and holds back
            // every live "scores" until the reveal: these, marked with the question's serial, give them back.
            if (const std::optional<ScoresPayload> held = m_gameManager->heldScoresPayload()) {
                send(*held, studentId);
            }
            send(*question, studentId);
            if (const std::optional<BuzzResultPayload> buzz = m_gameManager->currentBuzzResultPayload()) {
                send(*buzz, studentId);
            }
            return;
        }
    }
    send(JoinedPayload{studentId, team, true}, studentId);
}

void NetworkManager::handleSocketConnected()
{
    refreshConnectedCount();
}

void NetworkManager::handleSocketClosed(const Socket& socket)
{
    QStringList departed;
    // One socket may be registered under several ids, and each of them departs.
    for (auto entry = m_wsRegistry.cbegin(); entry != m_wsRegistry.cend(); ++entry) {
        if (entry.value() == socket) {
            departed.append(entry.key());
        }
    }
    for (const QString& studentId : std::as_const(departed)) {
        recordDeparture(studentId);
        m_wsRegistry.remove(studentId);
    }
    refreshConnectedCount();
}

void NetworkManager::recordDeparture(const QString& studentId)
{
    // Only the first departure is recorded, so the recheck is scheduled once until the student
    // comes back.
    if (m_departedAt.contains(studentId)) {
        return;
    }
    m_departedAt.insert(studentId, m_scheduler.now());
    // Once the grace has run out the student no longer counts as active, which may complete the set of answers.
    const QPointer<NetworkManager> self(this);
    // The handle is not kept, so the recheck runs even if the student returns; revealIfAllAnswered
    // then decides.
    m_scheduler.after(kDepartureRecheckDelay, [self] {
        if (self && self->m_gameManager) {
            self->m_gameManager->revealIfAllAnswered();
        }
    });
}

void NetworkManager::refreshConnectedCount()
{
    // Through the relay the count comes from the relay; otherwise it is the number of joined
    // sockets.
    setConnectedCount(relayConnected() ? m_relay->connectedStudents() : m_wsRegistry.size());
}

QList<StudentInfo> NetworkManager::approvedStudents() const
{
    QList<StudentInfo> students;
    students.reserve(m_approvedStudents.size());
    for (const Student& student : m_approvedStudents) {
        students.append(StudentInfo{student.id, student.name, student.teamName});
    }
    return students;
}

QStringList NetworkManager::rosterNames() const
{
    // Between games, the names kept at the last stop stand in for the empty roster.
    return m_approvedStudents.isEmpty() ? m_keptRosterNames : StudentService::rosterNames();
}

std::optional<StudentInfo> NetworkManager::approvedStudent(const QString& studentId) const
{
    const auto at = m_approvedIndex.constFind(studentId);
    if (at == m_approvedIndex.constEnd()) {
        return std::nullopt;
    }
    // Valid because m_approvedIndex is rebuilt with every change of m_approvedStudents.
    const Student& student = m_approvedStudents.at(*at);
    return StudentInfo{student.id, student.name, student.teamName};
}

qint64 NetworkManager::activeStudentCount() const
{
    const MonoTime now = m_scheduler.now();
    return std::count_if(m_approvedStudents.cbegin(), m_approvedStudents.cend(), [&](const Student& student) {
        const auto departed = m_departedAt.constFind(student.id);
        // A student counts while connected, or for kDepartureGrace after leaving; one who left
        // longer ago is not active.
        return departed == m_departedAt.constEnd() || now - *departed < kDepartureGrace;
    });
}

void NetworkManager::broadcast(const WSMessage& message)
{
    // The game-over page asks for the final standings the moment this arrives, so the polling endpoints must already
    // have them. Only here: other news goes out while the engine is still in the middle of its change.
    if (std::holds_alternative<GameOverPayload>(message)) {
        flushSnapshotRefresh();
    } else if (std::holds_alternative<ScoresPayload>(message)) {
        // A phone outside the standings this message lists asks for the whole leaderboard as soon as it arrives, and
        // hears no more until the next message: its answer must be at least as new. Only the leaderboard, as the
        // engine may be halfway through a change of state.
        refreshSnapshotScores();
    }
    const std::optional<QByteArray> text = envelopeText(message);
    if (!text) {
        return;
    }
    // The message goes to the relay and to the local sockets alike.
    if (relayConnected() && m_relay->hasOpenSocket()) {
        m_relay->sendText(*text);
    }
    std::vector<Socket> targets;
    targets.reserve(static_cast<std::size_t>(m_wsRegistry.size()));
    for (auto entry = m_wsRegistry.cbegin(); entry != m_wsRegistry.cend(); ++entry) {
        // Only sockets of approved students receive broadcasts; waiting students hear only
        // messages addressed to them.
        if (m_approvedIndex.contains(entry.key())) {
            targets.push_back(entry.value());
        }
    }
    WebSocketConnection::broadcast(WebSocketConnection::encodeFrame(WebSocketFrame::Opcode::text, *text), targets);
}

void NetworkManager::send(const WSMessage& message, const QString& studentId)
{
    if (const std::optional<QByteArray> text = envelopeText(message)) {
        deliver(*text, studentId);
    }
}

void NetworkManager::deliver(const QByteArray& text, const QString& studentId)
{
    // A local socket wins over the relay; with neither, the message is dropped.
    if (const auto socket = m_wsRegistry.constFind(studentId); socket != m_wsRegistry.constEnd()) {
        sendText(*socket, text);
    } else if (relayConnected()) {
        m_relay->sendToStudent(text, studentId);
    }
}

void NetworkManager::setCurrentPIN(const QString& pin)
{
    // Compared by decideJoin; an empty PIN admits no one.
    m_currentPIN = pin;
}

void NetworkManager::setRosterLocked(bool locked)
{
    // Read by decideJoin; stopServer resets it to unlocked.
    m_rosterLocked = locked;
}

} // namespace tallyhoop
