/*
 * A fake student service built on the real LocalWebServer. The constructor registers the routes
 * and the socket callbacks. `join` parses a request, records it, may block while its name is held,
 * and then applies the PIN and refusal checks. `socketText` answers a "wsJoin" only when its id
 * and token match a student that `join` created. Every shared field, including the socket counters
 * the callbacks update, is guarded by `m_lock`. The destructor wakes held joins before it stops
 * the server, so no handler thread is left waiting.
 */
#include "CapacityStandInService.h"

#include "ServerTestSupport.h"
#include "model/StrictJson.h"
#include "server/WebSocketConnection.h"

#include <QUuid>

#include <algorithm>

namespace tallyhoop::test {

namespace {
// Used for both the student id and the session token. Each call draws a fresh UUID, so within one
// join the two values differ.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
} // namespace

CapacityStandInService::CapacityStandInService() : m_server(std::make_unique<LocalWebServer>())
{
    m_server->addRoute(Route(QStringLiteral("GET"), QStringLiteral("/api/gamestate"), [](const WebRequest&) {
        return WebResponse::okJSON(QStringLiteral("{\"state\":\"lobby\"}"));
    }));
    m_server->addRoute(Route(QStringLiteral("POST"), QStringLiteral("/api/join"),
                             [this](const WebRequest& request) { return join(request); }));
    m_server->addRoute(Route(QStringLiteral("GET"), QStringLiteral("/ws")));
    WebSocketHandlers handlers;
    handlers.connected = [this](const WebSocketHandlers::Socket&) {
        std::lock_guard lock(m_lock);
        // `m_open` is incremented before it is compared, so `m_peak` keeps the highest count ever
        // reached. For example, two opens give 2, a close gives 1 and another open gives 2 again,
        // and the peak stays 2.
        m_peak = std::max(m_peak, ++m_open);
    };
    handlers.text = [this](const WebSocketHandlers::Socket& socket, const QString& text) { socketText(socket, text); };
    handlers.disconnected = [this](const WebSocketHandlers::Socket&) {
        std::lock_guard lock(m_lock);
        --m_open;
        ++m_closed;
    };
    m_server->setWebSocketHandlers(std::move(handlers));
}

CapacityStandInService::~CapacityStandInService()
{
    // Held joins are released first so that no handler thread is still blocked on `m_released`
    // when the server stops and this object goes away.
    releaseHeldJoins();
    m_server->stop();
}

quint16 CapacityStandInService::start()
{
    return startOnLoopback(*m_server);
}

void CapacityStandInService::refuseJoins(const QSet<QString>& names)
{
    std::lock_guard lock(m_lock);
    // Replaces the whole set rather than adding to it. An empty set refuses nobody.
    m_refused = names;
}

void CapacityStandInService::dropSocketsOf(const QSet<QString>& names)
{
    std::lock_guard lock(m_lock);
    m_dropped = names;
}

void CapacityStandInService::holdJoins(const QSet<QString>& names)
{
    std::lock_guard lock(m_lock);
    // Holding stays on until `releaseHeldJoins`. Calling this again replaces the set of held
    // names.
    m_held = names;
    m_holding = true;
}

void CapacityStandInService::releaseHeldJoins()
{
    {
        std::lock_guard lock(m_lock);
        // The flag is cleared under the lock so that waiters checking their predicate see it. The
        // notify comes after unlocking, so woken threads can take the lock at once.
        m_holding = false;
    }
    m_released.notify_all();
}

int CapacityStandInService::heldJoinCount() const
{
    std::lock_guard lock(m_lock);
    return m_heldCount;
}

std::vector<CapacityStandInService::Join> CapacityStandInService::joins() const
{
    std::lock_guard lock(m_lock);
    return m_joins;
}

int CapacityStandInService::openSockets() const
{
    std::lock_guard lock(m_lock);
    return m_open;
}

int CapacityStandInService::peakOpenSockets() const
{
    std::lock_guard lock(m_lock);
    return m_peak;
}

int CapacityStandInService::closedSockets() const
{
    std::lock_guard lock(m_lock);
    return m_closed;
}

// Parses the body, records the attempt, waits if the name is held, and then answers 401 for a
// wrong PIN, 503 for a refused name, or 200 with a new id and token.
WebResponse CapacityStandInService::join(const WebRequest& request)
{
    Join joined;
    try {
        const JsonValue body = JsonValue::parse(request.body);
        const JsonObjectReader reader(body);
        joined.name = reader.requiredString(QStringLiteral("name"));
        joined.pin = reader.requiredString(QStringLiteral("pin"));
        joined.isTest = reader.boolean(QStringLiteral("_isTest")).value_or(false);
    } catch (const DecodingError&) {
        // Any `DecodingError` from parsing or from a missing or mistyped field is answered 400,
        // and nothing is recorded.
        return WebResponse::json(400, QStringLiteral("Bad Request"),
                                 QStringLiteral("{\"error\":\"Invalid request body\"}"));
    }
    std::unique_lock lock(m_lock);
    // Every well-formed attempt is recorded before any check, so `joins()` also lists wrong-PIN
    // and refused joins.
    m_joins.push_back(joined);
    if (m_holding && m_held.contains(joined.name)) {
        // This counter is never decremented, so it counts every join that has been held, not only
        // those still waiting.
        ++m_heldCount;
        // `wait` releases `m_lock` while blocked, so other joins and the getters keep working. The
        // predicate covers spurious wakeups.
        m_released.wait(lock, [this] { return !m_holding; });
    }
    // The PIN is checked only after a hold ends, so a held join with a wrong PIN still gets 401
    // once it is released.
    if (joined.pin != QLatin1String(kPin)) {
        return WebResponse::json(401, QStringLiteral("Unauthorized"),
                                 QStringLiteral("{\"error\":\"Wrong PIN. Check the screen.\"}"));
    }
    if (m_refused.contains(joined.name)) {
        return WebResponse::json(503, QStringLiteral("Service Unavailable"),
                                 QStringLiteral("{\"error\":\"Lobby is full. Try again in a moment.\"}"));
    }
    const QString id = newId();
    const QString token = newId();
    // Only successful joins are stored; the map's value is the token and the name.
    m_students[id] = {token, joined.name};
    return WebResponse::okJSON(
        QStringLiteral("{\"studentId\":\"%1\",\"sessionToken\":\"%2\",\"approved\":false}").arg(id, token));
}

void CapacityStandInService::socketText(const WebSocketHandlers::Socket& socket, const QString& text)
{
    QString id;
    QString token;
    try {
        const JsonValue message = JsonValue::parse(text.toUtf8());
        const JsonObjectReader reader(message);
        // Messages of any other type are ignored, and no reply is sent.
        if (reader.requiredString(QStringLiteral("type")) != QLatin1String("wsJoin")) {
            return;
        }
        const auto payload = reader.object(QStringLiteral("payload"));
        if (!payload) {
            return;
        }
        id = payload->requiredString(QStringLiteral("studentId"));
        token = payload->requiredString(QStringLiteral("sessionToken"));
    } catch (const DecodingError&) {
        return;
    }
    bool drop = false;
    {
        std::lock_guard lock(m_lock);
        const auto student = m_students.find(id);
        // An unknown id or a mismatched token gets no reply, and the socket stays open.
        if (student == m_students.end() || student->second.first != token) {
            return;
        }
        drop = m_dropped.contains(student->second.second);
    }
    // The close happens outside the lock; 1008 is the WebSocket policy-violation close code.
    if (drop) {
        socket->close(1008);
        return;
    }
    // The socket is marked joined before the "waiting" message goes out.
    socket->markJoined();
    socket->sendText(
        QStringLiteral("{\"type\":\"waiting\",\"payload\":{\"message\":\"Waiting for teacher approval…\"}}"));
}

} // namespace tallyhoop::test
