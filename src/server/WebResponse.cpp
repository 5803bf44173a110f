/*
 * Builds route-handler replies and turns them into HTTP/1.1 bytes: the factories fill status,
 * reason, headers and body, and serialize writes the status line, the handler's headers with CR
 * and LF stripped, the server's own Content-Length and Connection, a default Cache-Control, then
 * the body.
 */
#include "server/WebResponse.h"

namespace tallyhoop {

namespace {

// A CR or LF in a header line would let a value start a header or a body of its own.
std::string headerSafe(const QString& text)
{
    // toStdString gives UTF-8, so non-ASCII text keeps its bytes; only CR and LF are removed.
    std::string bytes = text.toStdString();
    std::erase_if(bytes, [](char c) { return c == '\r' || c == '\n'; });
    return bytes;
}

void appendHeader(std::string& out, std::string_view name, std::string_view value)
{
    out.append(name);
    out.append(": ");
    out.append(value);
    out.append("\r\n");
}

} // namespace

WebResponse WebResponse::json(int status, const QString& reason, const QString& jsonText,
                              std::chrono::milliseconds delay)
{
    WebResponse response;
    response.status = status;
    response.reason = reason;
    response.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8"));
    response.body = jsonText.toUtf8();
    response.delay = delay;
    return response;
}

WebResponse WebResponse::okJSON(const QString& jsonText)
{
    return json(200, QStringLiteral("OK"), jsonText);
}

// Takes bytes already encoded, so nothing is converted; status and reason keep their defaults of
// 200 and OK.
WebResponse WebResponse::okJSON(const QByteArray& utf8)
{
    WebResponse response;
    response.headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8"));
    response.body = utf8;
    return response;
}

WebResponse WebResponse::bare(int status, const QString& reason)
{
    WebResponse response;
    response.status = status;
    response.reason = reason;
    return response;
}

WebResponse WebResponse::serviceGone()
{
    return bare(500, QStringLiteral("Internal Server Error"));
}

// A shared pointer to const bytes, so one serialized reply stays alive for as long as whoever
// holds the pointer needs it.
std::shared_ptr<const std::string> WebResponse::wireBytes(bool keepAlive) const
{
    return std::make_shared<const std::string>(serialize(keepAlive));
}

std::string WebResponse::serialize(bool keepAlive) const
{
    std::string out;
    // 160 bytes covers the status line and the server's few headers; only a longer head or many
    // handler headers grow the string again.
    out.reserve(160 + static_cast<std::size_t>(body.size()));
    out.append("HTTP/1.1 ");
    out.append(std::to_string(status));
    out.push_back(' ');
    out.append(headerSafe(reason));
    out.append("\r\n");
    bool hasCacheControl = false;
    // QMap iterates in key order, so the handler's headers leave sorted by name.
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        const QString& name = it.key();
        if (name == QLatin1String("Content-Length") || name == QLatin1String("Connection")) {
            continue; // the server's own values replace the handler's
        }
        hasCacheControl = hasCacheControl || name == QLatin1String("Cache-Control");
        appendHeader(out, headerSafe(name), headerSafe(it.value()));
    }
    // Counted from the body actually written, so a 27-byte JSON body gives "Content-Length: 27".
    appendHeader(out, "Content-Length", std::to_string(body.size()));
    appendHeader(out, "Connection", keepAlive ? "keep-alive" : "close");
    if (!hasCacheControl) {
        appendHeader(out, "Cache-Control", "no-store");
    }
    out.append("\r\n");
    out.append(body.constData(), static_cast<std::size_t>(body.size()));
    return out;
}

} // namespace tallyhoop
