/*
 * Builds routes from a method and a path pattern, precomputing the method's bytes, the pattern's
 * literal and parameter segments, and a count of the literals. matchRoute splits the request path
 * once and tries every route in an exact pass. Only when nothing matched does it try a catch-all
 * pass, and in either pass the route with the most literal segments wins.
 */
#include "server/Route.h"

#include "server/HttpParser.h"

namespace tallyhoop {

Route::Route(std::optional<QString> method, const QString& pattern) : Route(std::move(method), pattern, Handler())
{}

// An empty Answer becomes an empty Handler, which turns the route into a WebSocket endpoint.
Route::Route(std::optional<QString> method, const QString& pattern, Answer answer, Runs runs)
    : Route(std::move(method), pattern,
            answer ? Handler([answer = std::move(answer)](const WebRequest& request, const Responder& respond) {
                respond(answer(request));
            })
                   : Handler(),
            runs)
{}

Route::Route(std::optional<QString> method, const QString& pattern, Handler handler, Runs runs)
    : m_method(std::move(method)), m_handler(std::move(handler)), m_runs(runs)
{
    if (m_method) {
        m_methodBytes = m_method->toStdString();
    }
    const std::string bytes = pattern.toStdString();
    for (std::string_view piece : http::splitPath(bytes)) {
        const bool isParam = piece.front() == ':';
        m_segments.push_back({isParam ? Segment::Kind::param : Segment::Kind::literal, std::string(piece)});
        if (!isParam) {
            ++m_literalCount;
        }
    }
}

std::optional<Route::Params> Route::match(std::string_view method, const std::vector<std::string_view>& path,
                                          Pass pass) const
{
    // A route without a method accepts any method.
    if (m_methodBytes && *m_methodBytes != method) {
        return std::nullopt;
    }
    // Catch-all needs a trailing parameter and more path segments than pattern segments. For
    // example, /files/:rest takes /files/a/b but not /files/a, which only the exact pass can
    // match.
    if (pass == Pass::exact) {
        if (m_segments.size() != path.size()) {
            return std::nullopt;
        }
    } else if (m_segments.empty() || m_segments.back().kind != Segment::Kind::param ||
               m_segments.size() >= path.size()) {
        return std::nullopt;
    }
    Params params;
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const Segment& segment = m_segments[i];
        if (segment.kind == Segment::Kind::literal) {
            if (segment.text != path[i]) {
                return std::nullopt;
            }
            continue;
        }
        std::string taken(path[i]);
        // For /files/a/b against /files/:rest, the parameter takes "a/b".
        if (pass == Pass::catchAll && i + 1 == m_segments.size()) {
            for (std::size_t rest = i + 1; rest < path.size(); ++rest) {
                taken.push_back('/');
                taken.append(path[rest]);
            }
        }
        // When decoding fails, the raw text is kept instead.
        std::optional<std::string> decoded = http::percentDecode(taken);
        params.emplace_back(segment.text, decoded ? std::move(*decoded) : std::move(taken));
    }
    return params;
}

std::optional<RouteMatch> matchRoute(const std::vector<Route>& routes, std::string_view method, std::string_view path)
{
    const std::vector<std::string_view> segments = http::splitPath(path);
    for (const Route::Pass pass : {Route::Pass::exact, Route::Pass::catchAll}) {
        std::optional<RouteMatch> best;
        // Starting below zero lets a route with no literal segments still win.
        int bestLiterals = -1;
        for (std::size_t i = 0; i < routes.size(); ++i) {
            // Because the test is "less than or equal", a later route with the same count never
            // displaces an earlier one. Routes that cannot win are skipped without running match.
            if (routes[i].literalCount() <= bestLiterals) {
                continue; // cannot beat the match in hand
            }
            if (auto params = routes[i].match(method, segments, pass)) {
                best = RouteMatch{i, std::move(*params)};
                bestLiterals = routes[i].literalCount();
            }
        }
        if (best) {
            return best;
        }
    }
    return std::nullopt;
}

} // namespace tallyhoop
