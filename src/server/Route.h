#pragma once

#include "server/Responder.h"
#include "server/WebRequest.h"
#include "server/WebResponse.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tallyhoop {

// One entry of the server's route table: an optional method (none answers every method), a path pattern whose
// segments starting with ":" are parameters, and a handler. A route without a handler is a WebSocket endpoint.
//
// A handler runs on the connection's own queue and must not block there: it answers at once, or hands the
// responder to other work (a hop to the main thread) that answers later. Work that does block (reading files) is
// marked `Runs::offConnection` and runs on the server's small pool for it instead.
class Route
{
public:
    using Handler = std::function<void(const WebRequest&, Responder)>;
    // A handler that answers at once with its result.
    using Answer = std::function<WebResponse(const WebRequest&)>;

    enum class Runs
    {
        onConnection,
        offConnection
    };

    struct Segment
    {
        enum class Kind
        {
            literal,
            param
        };
        Kind kind = Kind::literal;
        std::string text; // UTF-8; a param keeps its leading ":"
    };

    enum class Pass
    {
        exact,   // as many segments as the path
        catchAll // the last param takes the rest of the path, joined with "/"
    };

    using Params = std::vector<std::pair<std::string, std::string>>;

    // A WebSocket endpoint.
    Route(std::optional<QString> method, const QString& pattern);
    Route(std::optional<QString> method, const QString& pattern, Handler handler, Runs runs = Runs::onConnection);
    Route(std::optional<QString> method, const QString& pattern, Answer answer, Runs runs = Runs::onConnection);

    const std::optional<QString>& method() const { return m_method; }
    const std::vector<Segment>& segments() const { return m_segments; }
    const Handler& handler() const { return m_handler; }
    Runs runs() const { return m_runs; }
    bool isWebSocketEndpoint() const { return !m_handler; }
    int literalCount() const { return m_literalCount; }

    // The parameters (percent-decoded where that works) when this route takes the request in the given pass.
    std::optional<Params> match(std::string_view method, const std::vector<std::string_view>& path, Pass pass) const;

private:
    std::optional<QString> m_method;
    std::optional<std::string> m_methodBytes;
    std::vector<Segment> m_segments;
    Handler m_handler;
    Runs m_runs = Runs::onConnection;
    int m_literalCount = 0;
};

struct RouteMatch
{
    std::size_t index = 0; // position in the route table
    Route::Params params;
};

// Exact pass first, the catch-all pass only when it found nothing; within a pass the most literal segments win and
// then the earliest registered route.
std::optional<RouteMatch> matchRoute(const std::vector<Route>& routes, std::string_view method, std::string_view path);

} // namespace tallyhoop
