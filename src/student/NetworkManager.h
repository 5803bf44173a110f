#pragma once

#include "engine/StudentService.h"
#include "server/WebSocketHandlers.h"
#include "student/PollingDocuments.h"
#include "student/ReadEndpointSnapshot.h"
#include "student/Student.h"
#include "student/StudentRegistry.h"
#include "student/WSMessageCodec.h"
#include "support/MainScheduler.h"

#include <QByteArrayView>
#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tallyhoop {

class AccessControlService;
class GameManager;
class StudentInput;
class LocalWebServer;
class SerialWorker;
class StudentRelay;
class WebSocketConnection;

// The student service: the one object through which students reach the game. It owns the local web server while a
// game is hosted, registers the student routes on it, keeps the students who joined (waiting and admitted) with
// their session tokens and sockets, decides who may join, sends messages to students, and keeps the lock-protected
// read snapshot that answers the polling endpoints without touching the main thread.
//
// Main thread only, except where a function says otherwise. Must be owned by a std::shared_ptr before startServer:
// the route and socket handlers hold it weakly (the engine does too, as its StudentService).
class NetworkManager final : public QObject, public StudentService, public std::enable_shared_from_this<NetworkManager>
{
    Q_OBJECT

    Q_PROPERTY(bool serverRunning READ serverRunning NOTIFY serverRunningChanged)
    Q_PROPERTY(std::optional<QString> serverError READ serverError WRITE setServerError NOTIFY serverErrorChanged)
    Q_PROPERTY(std::optional<QString> bindAddress READ bindAddress NOTIFY bindAddressChanged)
    Q_PROPERTY(std::optional<quint16> serverPort READ serverPort NOTIFY serverPortChanged)
    Q_PROPERTY(qint64 connectedCount READ connectedCount WRITE setConnectedCount NOTIFY connectedCountChanged)
    Q_PROPERTY(QList<tallyhoop::Student> pendingStudents READ pendingStudents NOTIFY pendingStudentsChanged)
    Q_PROPERTY(QList<tallyhoop::Student> approvedStudents READ approvedStudentRecords NOTIFY approvedStudentsChanged)
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY isMutedChanged)

public:
    // The result of one join decision.
    struct JoinOutcome
    {
        enum class Kind
        {
            ok,
            rateLimited,
            rosterLocked,
            wrongPIN,
            lobbyFull
        };

        Kind kind = Kind::wrongPIN;
        QString studentId;     // ok only
        QString sessionToken;  // ok only
        qint64 retryAfter = 0; // rateLimited only: whole seconds, at least 1

        bool operator==(const JoinOutcome&) const = default;
    };

    // The body of POST /api/scores: "studentId" (required text) and "sessionToken" (optional text).
    struct ScoresRequest
    {
        QString studentId;
        std::optional<QString> sessionToken;

        // Nothing when the body is not JSON, not an object, or a key has the wrong type.
        static std::optional<ScoresRequest> decode(QByteArrayView utf8);
    };

    using StudentJoinedCallback = std::function<void(const Student&)>;

    static constexpr qsizetype kMaxNameLength = 40;
    static constexpr auto kStrikeWindow = std::chrono::seconds(60);
    static constexpr int kMaxWrongPINs = 5;
    static constexpr qsizetype kMaxWaitingStudents = 500;
    static constexpr auto kWrongPINDelay = std::chrono::milliseconds(300);
    static constexpr auto kRateLimitDelay = std::chrono::milliseconds(500);
    // A retired server keeps serving this long, so the "Game ended." frames leave before its sockets close.
    static constexpr auto kRetiredServerStopDelay = std::chrono::milliseconds(150);
    static constexpr auto kDepartureGrace = std::chrono::seconds(30);
    static constexpr auto kDepartureRecheckDelay = std::chrono::milliseconds(30100);

    // Why a student was removed, as the lobby and the capacity test pass it to kickStudent.
    static constexpr QLatin1String kNotAdmittedReason{"Not admitted by teacher."};
    static constexpr QLatin1String kRemovedReason{"Removed by teacher."};
    static constexpr QLatin1String kCapacityCleanupReason{"Capacity test cleanup."};

    explicit NetworkManager(MainScheduler& scheduler, QObject* parent = nullptr);
    ~NetworkManager() override;

    // Published state.
    bool serverRunning() const { return m_serverRunning; }
    const std::optional<QString>& serverError() const { return m_serverError; }
    // The lobby shows its own messages here too.
    void setServerError(std::optional<QString> error);
    // The host the running server was started with; kept after a stop.
    const std::optional<QString>& bindAddress() const { return m_bindAddress; }
    // The port actually bound (a start on port 0 reports the chosen one); only while the server runs.
    std::optional<quint16> serverPort() const { return m_serverPort; }
    // Joined student sockets, or the relay's count of its students while the relay is connected.
    qint64 connectedCount() const { return m_connectedCount; }
    // Written by the wiring with the relay's student count.
    void setConnectedCount(qint64 count);
    // Waiting students in join order.
    const QList<Student>& pendingStudents() const { return m_pendingStudents; }
    // Admitted students in admission order (published as "approvedStudents").
    const QList<Student>& approvedStudentRecords() const { return m_approvedStudents; }
    bool isMuted() const { return m_isMuted; }
    void toggleMute();

    // Written from outside: the game PIN a join must present (empty: no join matches), and the roster lock that
    // refuses every join.
    const QString& currentPIN() const { return m_currentPIN; }
    bool rosterLocked() const { return m_rosterLocked; }

    // Wiring. Each may be missing; whatever needs it then does nothing. The game manager is also where students'
    // answers, buzzes and final-round entries go, by every road (socket, HTTP post, relay): none before the wiring.
    void setGameManager(GameManager* game);
    GameManager* gameManager() const;
    // The cloud relay; a disconnected one until the wiring sets another. Never null.
    void setRelay(std::shared_ptr<StudentRelay> relay);
    const std::shared_ptr<StudentRelay>& relay() const { return m_relay; }
    void setOnStudentJoined(StudentJoinedCallback callback) { m_onStudentJoined = std::move(callback); }

    // Hosting. startServer does nothing while a server is starting or running; stop it first to move to another
    // address. The outcome arrives later through serverRunning, serverPort and serverError.
    void startServer(const QString& host, quint16 port);

    // True when the token is the one issued to the student; compared in constant time.
    bool isValidSession(const QString& studentId, const std::optional<QString>& token) const;

    // The join decision for a request that passed the body and name checks. Main thread only; the join route waits
    // for it there.
    JoinOutcome decideJoin(const QString& name, const QString& pin, const std::optional<QString>& preferredTeam,
                           bool isTest, const QString& clientAddress);

    // The answer posted to /api/answer: handed straight to the engine when the session checks out. Main thread only.
    std::optional<AnswerAckPayload> receiveAnswerFromHttp(const AnswerPayload& payload);

    // Admission. Each tells the students concerned and, while the relay is connected, the relay who is admitted.
    // Admits one waiting student; nothing for an id that is not waiting.
    void approveStudent(const QString& studentId);
    // Admits every waiting student, in join order.
    void approveAllStudents();
    // Removes a student, waiting or admitted: tells it why, forgets its socket, departure and token (so its later
    // messages are ignored) and drops its score. Every step runs even for a student in neither list.
    void kickStudent(const Student& student, const QString& reason);
    // Removes the capacity test's waiting students, each as kickStudent with kCapacityCleanupReason; admitted test
    // students stay.
    void removeTestStudents();
    // The same for only the test students with these ids: one capacity run's own, so that another run's students
    // and a real student who sent the test flag stay.
    void removeTestStudents(const QStringList& studentIds);
    // The lobby's team picker: gives an admitted student another team (none clears it) and tells it with "joined";
    // false, and nothing sent, when the id is not admitted.
    bool setStudentTeam(const QString& studentId, const std::optional<QString>& team);
    // Tells the relay the admitted ids, in admission order; nothing unless the relay is connected.
    void sendApprovalRoster();
    // Stores the class-roster match of a waiting student's name (the wiring's answer to a join).
    void updateRosterStatus(const QString& studentId, const AccessControlService& access);

    // The polling snapshot. startSnapshotObservers (re)subscribes to this service's and the engine's change
    // notices; scheduleSnapshotRefresh asks for one rebuild on a later turn of the main loop (requests coalesce).
    // While a whole class answers, a change arrives in nearly every turn and each rebuild writes every student's
    // score: past a burst of rebuilds within one short window the next waits for the window's end. Pages poll about
    // once a second, so the wait is never seen; a few changes at a time still show on the next turn.
    void startSnapshotObservers();
    void scheduleSnapshotRefresh();
    const std::shared_ptr<ReadEndpointSnapshot>& readSnapshot() const { return m_readSnapshot; }
    qsizetype snapshotObserverCount() const { return m_snapshotObservers.size(); }

    // A student message that came through the cloud relay. Any thread: it only parses, and drops what is not a JSON
    // object with a text "type".
    void handleRelayMessage(const QString& text);

    // StudentService.
    QList<StudentInfo> approvedStudents() const override;
    std::optional<StudentInfo> approvedStudent(const QString& studentId) const override;
    // The admitted students' names while there are any; otherwise the names of the last game's class, kept when the
    // server stopped, so a wheel set up after a quiz can still take that class.
    QStringList rosterNames() const override;
    qint64 activeStudentCount() const override;
    void broadcast(const WSMessage& message) override;
    void send(const WSMessage& message, const QString& studentId) override;
    void setCurrentPIN(const QString& pin) override;
    void setRosterLocked(bool locked) override;
    void stopServer() override;
    void cancelGame() override;

Q_SIGNALS:
    // Any published property changed.
    void changed();

    void serverRunningChanged();
    void serverErrorChanged();
    void bindAddressChanged();
    void serverPortChanged();
    void connectedCountChanged();
    void pendingStudentsChanged();
    void approvedStudentsChanged();
    void isMutedChanged();

private:
    using Socket = std::shared_ptr<WebSocketConnection>;

    struct PinStrike
    {
        int count = 0;
        MonoTime at;
    };

    template <typename T> void publish(T& field, T value, void (NetworkManager::*signal)());
    void setServerRunning(bool running);
    void setBindAddress(std::optional<QString> address);
    void setServerPort(std::optional<quint16> port);
    void setPendingStudents(QList<Student> students);
    void setApprovedStudents(QList<Student> students);

    bool relayConnected() const;
    void finishStart(std::shared_ptr<LocalWebServer> reporter, const QString& host, std::optional<quint16> port,
                     const QString& errorDescription);
    // Stops and destroys the server on the server queue. retireServer does so after kRetiredServerStopDelay.
    void stopOnServerQueue(std::shared_ptr<LocalWebServer> server);
    void retireServer(std::shared_ptr<LocalWebServer> server);
    void stopRetiredServer(quint64 serial);
    WebSocketHandlers socketHandlers();
    void rebuildSnapshot();
    // A rebuild still waiting for its turn runs now.
    void flushSnapshotRefresh();
    // The polling leaderboard alone, ahead of the rebuild of everything.
    void refreshSnapshotScores();
    void startRebuildWindowIfOver(MonoTime now);
    // Puts a student who has just joined into the stored snapshot at once, so its first poll finds it.
    void addToSnapshot(const QString& studentId, const QString& sessionToken);
    // Sends envelope text to one student as send() does.
    void deliver(const QByteArray& text, const QString& studentId);

    // Student messages. The first two run on the thread that received the message and read no state of the service:
    // they decode, answer "ping" there, and queue everything else to the main thread in arrival order.
    static void handleSocketText(const std::weak_ptr<NetworkManager>& weakSelf, MainScheduler& scheduler,
                                 const Socket& socket, const QString& text);
    static void queueStudentMessage(const StudentMessage& message, const std::weak_ptr<NetworkManager>& weakSelf,
                                    MainScheduler& scheduler);
    // The relay's variant: a "wsJoin" binds no socket and a "ping" is answered on the relay socket.
    void handleRelayStudentMessage(const JsonValue& message);
    // On the main thread.
    void attachSocket(const QString& studentId, const std::optional<QString>& token, const Socket& socket);
    void sendJoinReplies(const QString& studentId, const std::optional<QString>& token);
    // Hands a student's entry to the engine once its session checks out.
    template <typename Payload>
    void deliverEntry(const Payload& payload, void (*deliver)(StudentInput&, const Payload&));
    StudentInput* studentInput() const;

    // Socket life, on the main thread.
    void handleSocketConnected();
    void handleSocketClosed(const Socket& socket);
    void recordDeparture(const QString& studentId);
    // connectedCount as the teacher should see it: the relay's count of its students while the relay is connected
    // (in cloud mode no student has a local socket), else the joined local sockets.
    void refreshConnectedCount();

    MainScheduler& m_scheduler;

    bool m_serverRunning = false;
    std::optional<QString> m_serverError;
    std::optional<QString> m_bindAddress;
    std::optional<quint16> m_serverPort;
    qint64 m_connectedCount = 0;
    QList<Student> m_pendingStudents;
    QList<Student> m_approvedStudents;
    // Position in m_approvedStudents by id, rebuilt whenever the list is replaced (roster changes are rare; lookups
    // come with every answer).
    QHash<QString, qsizetype> m_approvedIndex;
    // The last game's admitted names, from the stop of its server until students are admitted again.
    QStringList m_keptRosterNames;
    bool m_isMuted = false;
    QHash<QString, PinStrike> m_pinStrikes;
    QHash<QString, QString> m_sessionTokens;
    StudentJoinedCallback m_onStudentJoined;
    QPointer<GameManager> m_gameManager;
    QList<QMetaObject::Connection> m_snapshotObservers;
    std::shared_ptr<ReadEndpointSnapshot> m_readSnapshot;
    PollingDocuments::RosterCache m_rosterCache;
    bool m_snapshotRefreshScheduled = false;
    MonoTime m_rebuildWindowStart;
    int m_rebuildsInWindow = 0;
    TaskHandle m_deferredRebuild;
    std::shared_ptr<LocalWebServer> m_server;
    QHash<QString, MonoTime> m_departedAt;
    QHash<QString, Socket> m_wsRegistry;
    QString m_currentPIN;
    bool m_rosterLocked = false;
    bool m_serverStarting = false;
    // Only stops retired servers: stopping and destroying one joins its threads, which the main thread must not wait
    // for.
    std::shared_ptr<SerialWorker> m_serverQueue;
    StudentRegistry m_registry;
    std::shared_ptr<StudentRelay> m_relay;

    struct RetiringServer
    {
        TaskHandle timer;
        std::shared_ptr<LocalWebServer> server;
    };
    QHash<quint64, RetiringServer> m_retiringServers;
    quint64 m_retireSerial = 0;
};

} // namespace tallyhoop
