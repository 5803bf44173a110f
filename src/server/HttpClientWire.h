#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The bytes of this machine's own HTTP/1.1 client calls: request heads and whole requests, and response heads.
namespace tallyhoop::HttpClientWire {

struct ResponseHead
{
    int status = -1;
    std::map<std::string, std::string> headers; // lower-case names, values trimmed; a repeated name keeps the last

    const std::string* header(const std::string& name) const;
    // Nothing when absent; also nothing (with `valid` false) when it is not a plain decimal number.
    std::optional<std::size_t> contentLength(bool* valid = nullptr) const;
};

// The head without its blank line. Nothing when it does not start with an "HTTP/1.x" status line carrying a
// three-digit status, or a header line has no colon.
std::optional<ResponseHead> parseResponseHead(std::string_view head);

// "host:port", with an IPv6 literal in brackets.
std::string authority(const QString& host, std::uint16_t port);

// The request line and the Host header, each ended by CRLF.
std::string requestHead(std::string_view method, const std::string& authority, const std::string& path);
std::string getRequest(const std::string& authority, const std::string& path);
std::string postJsonRequest(const std::string& authority, const std::string& path, const QByteArray& body);
// Any request on a connection used once: the given headers, a Content-Length whenever there is a body, and
// "Connection: close". The caller vouches that no part holds CR or LF.
std::string request(std::string_view method, const std::string& authority, const std::string& path,
                    const std::vector<std::pair<std::string, std::string>>& headers, const QByteArray& body);

std::string lowered(std::string_view text);
// Without leading and trailing spaces and tabs.
std::string_view trimmed(std::string_view text);

} // namespace tallyhoop::HttpClientWire
