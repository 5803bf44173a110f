#include "student/StudentRoutes.h"

#include "library/DeckImageStore.h"
#include "server/LocalWebServer.h"
#include "student/NetworkManager.h"
#include "student/WSMessageCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <exception>

namespace tallyhoop::StudentRoutes {

namespace {

const QString kBadBody = QStringLiteral("Invalid request body");
const QString kBadName = QStringLiteral("Name must be 1–40 characters.");
const QString kRosterLocked = QStringLiteral("Game in progress — roster is locked.");
const QString kWrongPIN = QStringLiteral("Wrong PIN. Check the screen.");
const QString kLobbyFull = QStringLiteral("Lobby is full. Try again in a moment.");
const QString kUnauthorized = QStringLiteral("unauthorized");
const QString kNotReceived = QStringLiteral(R"({"received":false})");

// The fixed answers without headers or body: an unknown page or image, and a vanished service.
WebResponse bare(int status, const QString& reason)
{
    WebResponse response;
    response.status = status;
    response.reason = reason;
    return response;
}

WebResponse notFound()
{
    return bare(404, QStringLiteral("Not Found"));
}

WebResponse internalError()
{
    return bare(500, QStringLiteral("Internal Server Error"));
}

std::optional<QString> compact(const JsonValue& value)
{
    try {
        return QString::fromUtf8(value.serialized(JsonFormat::compact));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// {"error": text}, with the text escaped as JSON requires.
WebResponse errorResponse(int status, const QString& reason, const QString& text,
                          std::chrono::milliseconds delay = std::chrono::milliseconds(0))
{
    JsonObject object;
    object.insert(QStringLiteral("error"), text);
    const auto body = compact(JsonValue(std::move(object)));
    return body ? WebResponse::json(status, reason, *body, delay) : internalError();
}

WebResponse badRequest(const QString& text)
{
    return errorResponse(400, QStringLiteral("Bad Request"), text);
}

WebResponse joinResponse(const NetworkManager::JoinOutcome& outcome)
{
    using Kind = NetworkManager::JoinOutcome::Kind;
    switch (outcome.kind) {
    case Kind::ok: {
        JsonObject object;
        object.insert(QStringLiteral("studentId"), outcome.studentId);
        object.insert(QStringLiteral("sessionToken"), outcome.sessionToken);
        object.insert(QStringLiteral("approved"), false);
        const auto body = compact(JsonValue(std::move(object)));
        return body ? WebResponse::okJSON(*body) : internalError();
    }
    case Kind::rateLimited: {
        const QString seconds = QString::number(outcome.retryAfter);
        WebResponse response = errorResponse(429, QStringLiteral("Too Many Requests"),
                                             QStringLiteral("Too many wrong attempts. Wait ") + seconds +
                                                 QStringLiteral(" seconds, then try again."),
                                             NetworkManager::kRateLimitDelay);
        response.headers.insert(QStringLiteral("Retry-After"), seconds);
        return response;
    }
    case Kind::rosterLocked:
        return errorResponse(403, QStringLiteral("Forbidden"), kRosterLocked);
    case Kind::wrongPIN:
        return errorResponse(401, QStringLiteral("Unauthorized"), kWrongPIN, NetworkManager::kWrongPINDelay);
    case Kind::lobbyFull:
        return errorResponse(503, QStringLiteral("Service Unavailable"), kLobbyFull);
    }
    return internalError();
}

using Handler = Route::Handler;

// Every route also stands behind "/r/<room token>", the form of pages opened through the cloud relay's room address.
void addTwice(LocalWebServer& server, const std::optional<QString>& method, const QString& path, const Handler& handler)
{
    server.addRoute(Route(method, path, handler));
    server.addRoute(Route(method,
                          path == QLatin1String("/") ? QStringLiteral("/r/:token") : QStringLiteral("/r/:token") + path,
                          handler));
}

} // namespace

const QMap<QString, QString>& pageSecurityHeaders()
{
    static const QMap<QString, QString> headers{
        {QStringLiteral("Content-Security-Policy"),
         QStringLiteral("default-src 'none'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
                        "img-src 'self' data:; connect-src 'self' ws: wss:; form-action 'none'; "
                        "frame-ancestors 'none'; base-uri 'none'; object-src 'none'")},
        {QStringLiteral("X-Frame-Options"), QStringLiteral("DENY")},
        {QStringLiteral("X-Content-Type-Options"), QStringLiteral("nosniff")},
        {QStringLiteral("Referrer-Policy"), QStringLiteral("no-referrer")},
    };
    return headers;
}

std::optional<QString> resolvePage(const QString& name, const QString& resourceRoot)
{
    const QString fileName = name + QStringLiteral(".html");
    for (const QString& candidate :
         {resourceRoot + QStringLiteral("/StudentClient/") + fileName, resourceRoot + QLatin1Char('/') + fileName}) {
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return std::nullopt;
}

WebResponse pageResponse(const std::optional<QString>& path)
{
    if (!path) {
        return notFound();
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        return notFound();
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return notFound();
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes); // the decoding is lazy until it becomes a string
    if (decoder.hasError()) {
        return notFound();
    }
    WebResponse response;
    response.headers = pageSecurityHeaders();
    response.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=utf-8"));
    response.body = bytes;
    return response;
}

WebResponse deckImage(const WebRequest& request, int prefixSegments)
{
    // The image name is taken from the raw path and percent-decoded exactly once here: the route's own (decoded)
    // parameter would be decoded a second time, turning a stored "a%20b.png" into a request for "a b.png".
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() <= prefixSegments) {
        return notFound();
    }
    const QString encodedName = segments.mid(prefixSegments).join(QLatin1Char('/'));
    const std::optional<QString> file = DeckImageStore::servedImageURLForEncodedName(encodedName.toUtf8());
    if (!file) {
        return notFound();
    }
    QFile image(*file);
    if (!image.open(QIODevice::ReadOnly)) {
        return notFound();
    }
    QByteArray bytes = image.readAll();
    if (image.error() != QFileDevice::NoError) {
        return notFound();
    }
    WebResponse response;
    response.headers.insert(QStringLiteral("Cache-Control"), QStringLiteral("public, max-age=86400"));
    response.headers.insert(QStringLiteral("X-Content-Type-Options"), QStringLiteral("nosniff"));
    response.headers.insert(QStringLiteral("Content-Type"), DeckImageStore::mimeType(*file));
    response.body = std::move(bytes);
    return response;
}

std::optional<QString> acceptedName(const QString& typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        return std::nullopt;
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype characters = 0;
    while (graphemes.toNextBoundary() != -1) {
        if (++characters > NetworkManager::kMaxNameLength) {
            return std::nullopt;
        }
    }
    return name;
}

WebResponse join(const WebRequest& request, const StudentRouteContext& context)
{
    if (context.service.expired()) {
        return internalError();
    }
    const QString address = request.address.value_or(QStringLiteral("unknown"));
    const std::optional<JoinPayload> payload = decodePayload<JoinPayload>(request.body);
    if (!payload) {
        return badRequest(kBadBody);
    }
    const std::optional<QString> name = acceptedName(payload->name);
    if (!name) {
        return badRequest(kBadName);
    }
    const auto outcome = context.scheduler->callAndWait(
        [service = context.service, name = *name, pin = payload->pin, team = payload->preferredTeam,
         isTest = payload->isTest.value_or(false), address]() -> std::optional<NetworkManager::JoinOutcome> {
            const auto self = service.lock();
            if (!self) {
                return std::nullopt;
            }
            return self->decideJoin(name, pin, team, isTest, address);
        });
    if (!outcome || !*outcome) {
        return internalError();
    }
    return joinResponse(**outcome);
}

WebResponse answer(const WebRequest& request, const StudentRouteContext& context)
{
    if (context.service.expired()) {
        return internalError();
    }
    const std::optional<AnswerPayload> payload = decodePayload<AnswerPayload>(request.body);
    if (!payload) {
        return badRequest(kBadBody);
    }
    using Result = std::optional<std::optional<AnswerAckPayload>>; // nothing: the service went away
    const auto result = context.scheduler->callAndWait([service = context.service, payload = *payload]() -> Result {
        const auto self = service.lock();
        if (!self) {
            return std::nullopt;
        }
        return self->receiveAnswerFromHttp(payload);
    });
    if (!result || !*result) {
        return internalError();
    }
    if (const std::optional<AnswerAckPayload>& ack = **result) {
        if (const auto body = compact(JsonValue(payloadJson(*ack)))) {
            return WebResponse::okJSON(*body);
        }
    }
    return WebResponse::okJSON(kNotReceived);
}

WebResponse status(const WebRequest& request, const ReadEndpointSnapshot& snapshot)
{
    const QString studentId = request.queryValue(QStringLiteral("studentId")).value_or(QString());
    const std::shared_ptr<const ReadEndpointState> state = snapshot.state();
    JsonObject object;
    object.insert(QStringLiteral("approved"), state->approvedIds.contains(studentId));
    object.insert(QStringLiteral("kicked"), !studentId.isEmpty() && !state->knownIds.contains(studentId));
    const auto body = compact(JsonValue(std::move(object)));
    return body ? WebResponse::okJSON(*body) : internalError();
}

WebResponse scores(const WebRequest& request, const ReadEndpointSnapshot& snapshot)
{
    const std::optional<NetworkManager::ScoresRequest> body = NetworkManager::ScoresRequest::decode(request.body);
    if (!body) {
        return badRequest(kBadBody);
    }
    const std::shared_ptr<const ReadEndpointState> state = snapshot.state();
    if (!ReadEndpointSnapshot::isValidSession(*state, body->studentId, body->sessionToken)) {
        return errorResponse(401, QStringLiteral("Unauthorized"), kUnauthorized);
    }
    return WebResponse::okJSON(state->scoresJSON);
}

void registerHttpRoutes(LocalWebServer& server, const StudentRouteContext& context)
{
    const std::optional<QString> get = QStringLiteral("GET");
    const std::optional<QString> post = QStringLiteral("POST");

    const std::pair<const char*, const char*> pages[] = {
        {"/", "index"}, {"/wait", "wait"}, {"/game", "game"}, {"/done", "done"}};
    for (const auto& [path, file] : pages) {
        const std::optional<QString> resolved = resolvePage(QString::fromLatin1(file));
        addTwice(server, std::nullopt, QString::fromLatin1(path),
                 [resolved](const WebRequest&) { return pageResponse(resolved); });
    }

    server.addRoute(Route(get, QStringLiteral("/deckimage/:file"),
                          [](const WebRequest& request) { return deckImage(request, 1); }));
    server.addRoute(Route(get, QStringLiteral("/r/:token/deckimage/:file"),
                          [](const WebRequest& request) { return deckImage(request, 3); }));

    addTwice(server, post, QStringLiteral("/api/join"),
             [context](const WebRequest& request) { return join(request, context); });
    addTwice(server, post, QStringLiteral("/api/answer"),
             [context](const WebRequest& request) { return answer(request, context); });

    const std::shared_ptr<ReadEndpointSnapshot> snapshot = context.snapshot;
    addTwice(server, get, QStringLiteral("/api/status"),
             [snapshot](const WebRequest& request) { return status(request, *snapshot); });
    addTwice(server, post, QStringLiteral("/api/scores"),
             [snapshot](const WebRequest& request) { return scores(request, *snapshot); });
    addTwice(server, get, QStringLiteral("/api/gamestate"),
             [snapshot](const WebRequest&) { return WebResponse::okJSON(snapshot->state()->gamestateJSON); });
    addTwice(server, get, QStringLiteral("/api/teams"),
             [snapshot](const WebRequest&) { return WebResponse::okJSON(snapshot->state()->teamsJSON); });
}

} // namespace tallyhoop::StudentRoutes
