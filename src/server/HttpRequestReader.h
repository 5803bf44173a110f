#pragma once

#include "server/HttpParser.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tallyhoop::http {

// Finds one request at the front of a connection's buffer: the head up to CR LF CR LF, then Content-Length bytes of
// body. It remembers how far it has looked, so a head that trickles in byte by byte costs linear time.
class HttpRequestReader
{
public:
    struct Result
    {
        enum class Kind
        {
            needMore,
            request,
            reject
        };
        Kind kind = Kind::needMore;
        bool headParsed = false; // a complete, valid head is in hand (also while its body is still arriving)
        int status = 0;          // reject: the status to answer before closing
        const char* reason = "";
        ParsedHead head;          // request
        std::string body;         // request
        std::size_t consumed = 0; // request: bytes to remove from the front of the buffer
    };

    // `buffer` holds every byte received and not yet consumed; after needMore, call again once it has grown.
    // After a request or a rejection the reader starts afresh.
    Result read(std::string_view buffer);

private:
    void reset();

    std::size_t m_scanned = 0;
    std::optional<std::size_t> m_headEnd;
    std::optional<ParsedHead> m_head;
    std::size_t m_bodyLength = 0;
};

} // namespace tallyhoop::http
