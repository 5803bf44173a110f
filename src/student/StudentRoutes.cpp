/*
 * Serves the students' web client: static pages, deck images, joining, answering and the polling
 * endpoints, each registered both at its own path and behind a room-token prefix. Join and answer
 * check the request on the connection, then post the decision to the main scheduler and answer
 * through the responder once the service has decided. Status, scores, game state and teams read
 * only the shared read snapshot, so they answer without the main thread. Error bodies are built as
 * JSON objects and serialised; a failed serialisation turns into the service-gone answer.
 */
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
// The four answers of the status route, by approved and kicked.
const QByteArray kStatusBodies[2][2] = {
    {QByteArrayLiteral(R"({"approved":false,"kicked":false})"),
     QByteArrayLiteral(R"({"approved":false,"kicked":true})")},
    {QByteArrayLiteral(R"({"approved":true,"kicked":false})"), QByteArrayLiteral(R"({"approved":true,"kicked":true})")},
};

// The fixed answers without headers or body: an unknown page or image, and a vanished service.
WebResponse notFound()
{
    return WebResponse::bare(404, QStringLiteral("Not Found"));
}

WebResponse internalError()
{
    return WebResponse::serviceGone();
}

std::optional<QString> compact(const JsonValue& value)
{
    // Serialisation may throw; the callers turn an empty result into internalError rather than an
    // incomplete body.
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
    // Building the body through JsonObject escapes quotes and control characters in the text.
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
        // A fresh join always waits for the teacher's approval, so this answer never says
        // approved.
        object.insert(QStringLiteral("approved"), false);
        const auto body = compact(JsonValue(std::move(object)));
        return body ? WebResponse::okJSON(*body) : internalError();
    }
    case Kind::rateLimited: {
        // The same seconds go into the message and the Retry-After header: a retryAfter of 30
        // gives "Wait 30 seconds, then try again." and Retry-After: 30.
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
    // Reached only for a kind outside the listed cases.
    return internalError();
}

// Every route also stands behind "/r/<room token>", the form of pages opened through the cloud relay's room address.
template <typename Handler>
void addTwice(LocalWebServer& server, const std::optional<QString>& method, const QString& path, const Handler& handler)
{
    server.addRoute(Route(method, path, handler));
    // The root becomes "/r/:token" itself rather than "/r/:token/"; any other path is appended, so
    // "/api/join" also answers at "/r/:token/api/join".
    server.addRoute(Route(method,
                          path == QLatin1String("/") ? QStringLiteral("/r/:token") : QStringLiteral("/r/:token") + path,
                          handler));
}

} // namespace

const QMap<QString, QString>& pageSecurityHeaders()
{
    // A function-local static is built once on first use, and the language makes that first
    // initialisation happen once even under concurrent calls.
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
    // The "StudentClient" folder is tried before the top of the root; with the default root ":"
    // the first candidate for "wait" is ":/StudentClient/wait.html".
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
    // A read error after a successful open is also answered 404, so a partly read page is never
    // sent.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return notFound();
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes); // the decoding is lazy until it becomes a string
    // The decoded text is used only to check the encoding: the response sends the original bytes.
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
    // For "/deckimage" alone the split gives one segment, which is not more than a prefix of 1, so
    // there is no name and the answer is 404.
    if (segments.size() <= prefixSegments) {
        return notFound();
    }
    // Rejoining with '/' keeps a name that itself spans several segments; "/r/t/deckimage/x.png"
    // with a prefix of 3 gives "x.png", still percent-encoded.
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
    // 86400 seconds lets a browser keep an image for one day without asking again.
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
    // Counting grapheme boundaries counts user-perceived characters, so "Zoë" counts 3 whether the
    // ë is one code point or two.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype characters = 0;
    while (graphemes.toNextBoundary() != -1) {
        // The count stops at the first boundary past the limit, so a very long name is not walked
        // to its end.
        if (++characters > NetworkManager::kMaxNameLength) {
            return std::nullopt;
        }
    }
    return name;
}

void join(const WebRequest& request, const StudentRouteContext& context, const Responder& respond)
{
    // Answering at once when the service is gone avoids decoding a body no one will use; it is
    // checked again after the hop, since it may vanish in between.
    if (context.service.expired()) {
        respond(internalError());
        return;
    }
    // A request without a peer address is handed on as "unknown".
    const QString address = request.address.value_or(QStringLiteral("unknown"));
    const std::optional<JoinPayload> payload = decodePayload<JoinPayload>(request.body);
    if (!payload) {
        respond(badRequest(kBadBody));
        return;
    }
    const std::optional<QString> name = acceptedName(payload->name);
    if (!name) {
        respond(badRequest(kBadName));
        return;
    }
    // One hop there and the answer back from there; when the main loop drops the work unrun, the responder answers
    // 500 as it goes.
    context.scheduler->post([service = context.service, name = *name, pin = payload->pin, team = payload->preferredTeam,
                             isTest = payload->isTest.value_or(false), address, respond] {
        const auto self = service.lock();
        if (!self) {
            respond(internalError());
            return;
        }
        respond(joinResponse(self->decideJoin(name, pin, team, isTest, address)));
    });
}

void answer(const WebRequest& request, const StudentRouteContext& context, const Responder& respond)
{
    if (context.service.expired()) {
        respond(internalError());
        return;
    }
    const std::optional<AnswerPayload> payload = decodePayload<AnswerPayload>(request.body);
    if (!payload) {
        respond(badRequest(kBadBody));
        return;
    }
    context.scheduler->post([service = context.service, payload = *payload, respond] {
        const auto self = service.lock();
        if (!self) {
            respond(internalError());
            return;
        }
        // No acknowledgement, or one that fails to serialise, is still answered 200, with
        // {"received":false}.
        if (const std::optional<AnswerAckPayload> ack = self->receiveAnswerFromHttp(payload)) {
            if (const auto body = compact(JsonValue(payloadJson(*ack)))) {
                respond(WebResponse::okJSON(*body));
                return;
            }
        }
        respond(WebResponse::okJSON(kNotReceived));
    });
}

WebResponse status(const WebRequest& request, const ReadEndpointSnapshot& snapshot)
{
    const QString studentId = request.queryValue(QStringLiteral("studentId")).value_or(QString());
    // Holding the state pointer keeps one consistent state across both lookups even if the
    // snapshot is replaced meanwhile.
    const std::shared_ptr<const ReadEndpointState> state = snapshot.state();
    const bool approved = state->approvedIds.contains(studentId);
    // A request without a studentId never counts as kicked; a known id that is not approved
    // answers {"approved":false,"kicked":false}.
    const bool kicked = !studentId.isEmpty() && !state->knownIds.contains(studentId);
    return WebResponse::okJSON(kStatusBodies[approved][kicked]);
}

WebResponse scores(const WebRequest& request, const ReadEndpointSnapshot& snapshot)
{
    const std::optional<NetworkManager::ScoresRequest> body = NetworkManager::ScoresRequest::decode(request.body);
    if (!body) {
        return badRequest(kBadBody);
    }
    const std::shared_ptr<const ReadEndpointState> state = snapshot.state();
    // The session is checked against the same state the leaderboard is read from, so both come
    // from one snapshot.
    if (!ReadEndpointSnapshot::isValidSession(*state, body->studentId, body->sessionToken)) {
        return errorResponse(401, QStringLiteral("Unauthorized"), kUnauthorized);
    }
    // Per the snapshot's own notes, the leaderboard text is serialised when first asked for and
    // reused afterwards.
    return WebResponse::okJSON(state->scoresJSON.text());
}

void registerHttpRoutes(LocalWebServer& server, const StudentRouteContext& context)
{
    const std::optional<QString> get = QStringLiteral("GET");
    const std::optional<QString> post = QStringLiteral("POST");

    const std::pair<const char*, const char*> pages[] = {
        {"/", "index"}, {"/wait", "wait"}, {"/game", "game"}, {"/done", "done"}};
    for (const auto& [path, file] : pages) {
        // The page path is resolved once here; pageResponse reads the file anew on each request.
        const std::optional<QString> resolved = resolvePage(QString::fromLatin1(file));
        addTwice(server, std::nullopt, QString::fromLatin1(path),
                 [resolved](const WebRequest&) { return pageResponse(resolved); });
    }

    // Images are read from the disk, so they run where blocking is allowed.
    server.addRoute(Route(
        get, QStringLiteral("/deckimage/:file"), [](const WebRequest& request) { return deckImage(request, 1); },
        Route::Runs::offConnection));
    server.addRoute(Route(
        get, QStringLiteral("/r/:token/deckimage/:file"),
        [](const WebRequest& request) { return deckImage(request, 3); }, Route::Runs::offConnection));

    addTwice(server, post, QStringLiteral("/api/join"),
             [context](const WebRequest& request, const Responder& respond) { join(request, context, respond); });
    addTwice(server, post, QStringLiteral("/api/answer"),
             [context](const WebRequest& request, const Responder& respond) { answer(request, context, respond); });

    // The polling handlers capture the shared snapshot, so it lives as long as these routes.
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
