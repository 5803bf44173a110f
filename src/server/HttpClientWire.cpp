/*
 * Builds the exact bytes of outgoing HTTP/1.1 requests and turns the head of an answer into a
 * ResponseHead. `requestHead` writes the request line and Host header; `getRequest` and `request`
 * extend it with their own headers and "Connection: close", and `postJsonRequest` goes through
 * `request`. `parseResponseHead` stores header names lower-cased, so `header` and `contentLength`
 * must be asked with lower-case names. `authority` produces the Host value these builders expect.
 */
#include "server/HttpClientWire.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tallyhoop::HttpClientWire {

std::string lowered(std::string_view text)
{
    std::string result(text);
    // Each char goes through unsigned char because std::tolower is only defined for values an
    // unsigned char can hold, and a UTF-8 byte in a plain char may be negative.
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return result;
}

std::string_view trimmed(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string requestHead(std::string_view method, const std::string& authority, const std::string& path)
{
    std::string head;
    head.append(method).append(" ").append(path).append(" HTTP/1.1\r\n");
    head.append("Host: ").append(authority).append("\r\n");
    return head;
}

const std::string* ResponseHead::header(const std::string& name) const
{
    const auto it = headers.find(name);
    return it == headers.end() ? nullptr : &it->second;
}

std::optional<std::size_t> ResponseHead::contentLength(bool* valid) const
{
    if (valid != nullptr) {
        *valid = true;
    }
    const std::string* value = header("content-length");
    if (value == nullptr) {
        return std::nullopt;
    }
    std::size_t length = 0;
    // from_chars accepts no sign and no spaces, so "+5" or " 5" fail here; a value past size_t
    // fails with result_out_of_range.
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
    // The end check catches trailing text: "12x" parses 12, stops at 'x', and is refused rather
    // than read as 12.
    if (value->empty() || error != std::errc() || end != value->data() + value->size()) {
        if (valid != nullptr) {
            *valid = false;
        }
        return std::nullopt;
    }
    return length;
}

std::optional<ResponseHead> parseResponseHead(std::string_view head)
{
    // With no CR LF the whole text is the status line and there are no headers.
    const auto lineEnd = head.find("\r\n");
    const std::string_view statusLine = head.substr(0, lineEnd);
    // "HTTP/1.1 200 OK": the reason may be empty, the status is exactly three digits.
    if (statusLine.size() < 12 || statusLine.substr(0, 7) != "HTTP/1." || statusLine[8] != ' ' ||
        (statusLine.size() > 12 && statusLine[12] != ' ')) {
        return std::nullopt;
    }
    int status = 0;
    // For "HTTP/1.1 404 Not Found" positions 9 to 11 hold '4', '0', '4', giving 404.
    for (std::size_t i = 9; i < 12; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(statusLine[i]))) {
            return std::nullopt;
        }
        status = status * 10 + (statusLine[i] - '0');
    }
    ResponseHead result;
    result.status = status;
    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
    while (!rest.empty()) {
        const auto end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        const auto colon = line.find(':');
        // A colon at 0 would give an empty header name, so that line spoils the whole head.
        if (colon == std::string_view::npos || colon == 0) {
            return std::nullopt;
        }
        // Names are lowered so any spelling of "Content-Length" is found by `contentLength`; a
        // repeated name overwrites the earlier value.
        result.headers[lowered(line.substr(0, colon))] = std::string(trimmed(line.substr(colon + 1)));
    }
    return result;
}

std::string authority(const QString& host, std::uint16_t port)
{
    const std::string text = host.toStdString();
    const bool ipv6 = text.find(':') != std::string::npos;
    return (ipv6 ? "[" + text + "]" : text) + ":" + std::to_string(port);
}

std::string getRequest(const std::string& authority, const std::string& path)
{
    // A GET carries no body, so the head ends right after "Connection: close" with the blank line
    // and has no Content-Length.
    return requestHead("GET", authority, path) + "Connection: close\r\n\r\n";
}

std::string postJsonRequest(const std::string& authority, const std::string& path, const QByteArray& body)
{
    return request("POST", authority, path, {{"Content-Type", "application/json"}}, body);
}

std::string request(std::string_view method, const std::string& authority, const std::string& path,
                    const std::vector<std::pair<std::string, std::string>>& headers, const QByteArray& body)
{
    std::string text = requestHead(method, authority, path);
    for (const auto& [name, value] : headers) {
        text.append(name).append(": ").append(value).append("\r\n");
    }
    // An empty body gets no Content-Length header at all; a 13-byte body gets "Content-Length:
    // 13".
    if (!body.isEmpty()) {
        text.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
    }
    text.append("Connection: close\r\n\r\n");
    // The body is appended by its size, so NUL bytes inside it are kept.
    text.append(body.constData(), std::size_t(body.size()));
    return text;
}

} // namespace tallyhoop::HttpClientWire
