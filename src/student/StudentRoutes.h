#pragma once

#include "server/Responder.h"
#include "server/WebRequest.h"
#include "server/WebResponse.h"
#include "student/ReadEndpointSnapshot.h"
#include "support/MainScheduler.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace tallyhoop {

class LocalWebServer;
class NetworkManager;

// What the student route handlers hold. The polling handlers answer on the connection's own queue from the snapshot
// alone; join and answer hop to the main thread and answer from there, so no thread waits for it; none of them keeps
// the service alive.
struct StudentRouteContext
{
    MainScheduler* scheduler = nullptr;
    std::weak_ptr<NetworkManager> service;
    std::shared_ptr<ReadEndpointSnapshot> snapshot;
};

// The students' HTTP API: the pages, question images, joining, answering and the four polling endpoints, each under
// its own path and again behind "/r/<room token>".
namespace StudentRoutes {

// Registers every HTTP route in order: pages, deck images, join, answer, status, scores, game state, teams.
void registerHttpRoutes(LocalWebServer& server, const StudentRouteContext& context);

// The page file for a name ("index", "wait", "game", "done"): the resource in "StudentClient", else at the top of
// the resources; nothing when neither exists.
std::optional<QString> resolvePage(const QString& name, const QString& resourceRoot = QStringLiteral(":"));
// The page read anew: 200 with the security headers, or an empty 404 when there is no file or it is not UTF-8.
WebResponse pageResponse(const std::optional<QString>& path);
// The headers every page carries: content security policy, no framing, no sniffing, no referrer.
const QMap<QString, QString>& pageSecurityHeaders();

// The handlers, for requests that already matched their route. `prefixSegments` is the number of path segments
// before the image name (1 for "/deckimage/…", 3 behind "/r/<token>").
WebResponse deckImage(const WebRequest& request, int prefixSegments);
void join(const WebRequest& request, const StudentRouteContext& context, const Responder& respond);
void answer(const WebRequest& request, const StudentRouteContext& context, const Responder& respond);
WebResponse status(const WebRequest& request, const ReadEndpointSnapshot& snapshot);
WebResponse scores(const WebRequest& request, const ReadEndpointSnapshot& snapshot);

// A join name is 1 to 40 user-perceived characters once white space and line breaks are trimmed from both ends.
std::optional<QString> acceptedName(const QString& typed);

} // namespace StudentRoutes

} // namespace tallyhoop
