#pragma once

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
class Route
{
public:
    using Handler = std::function<WebResponse(const WebRequest&)>;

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

    Route(std::optional<QString> method, const QString& pattern, Handler handler = {});

    const std::optional<QString>& method() const { return m_method; }
    const std::vector<Segment>& segments() const { return m_segments; }
    const Handler& handler() const { return m_handler; }
    bool isWebSocketEndpoint() const { return !m_handler; }
    int literalCount() const { return m_literalCount; }

    // The parameters (percent-decoded where that works) when this route takes the request in the given pass.
    std::optional<Params> match(std::string_view method, const std::vector<std::string_view>& path, Pass pass) const;

private:
    std::optional<QString> m_method;
    std::optional<std::string> m_methodBytes;
    std::vector<Segment> m_segments;
    Handler m_handler;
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
