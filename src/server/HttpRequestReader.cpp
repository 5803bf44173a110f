/*
 * Finds where one request ends in a connection's buffer. The head scan resumes at `m_scanned` on
 * each call and refuses stray control bytes before the terminator is even found. Once the head
 * ends, `parseHead` and `readContentLength` run once and their results stay in members while the
 * body arrives, so later calls only compare the buffer's size. Every request or rejection goes
 * through `reset`, so the next call starts at offset 0 of a buffer whose front the caller has
 * trimmed by `consumed`.
 */
#include "server/HttpRequestReader.h"

#include "server/ServerLimits.h"

namespace tallyhoop::http {

namespace {

// headParsed is true only for rejections made after a valid head, the Content-Length ones.
HttpRequestReader::Result rejection(int status, const char* reason, bool headParsed = false)
{
    HttpRequestReader::Result result;
    result.kind = HttpRequestReader::Result::Kind::reject;
    result.status = status;
    result.reason = reason;
    result.headParsed = headParsed;
    return result;
}

constexpr const char* kBadRequest = "Bad Request";

} // namespace

void HttpRequestReader::reset()
{
    // Offsets saved here refer to the current buffer, so the caller must keep its front unchanged
    // between calls until a request or rejection comes back.
    m_scanned = 0;
    m_headEnd.reset();
    m_head.reset();
    m_bodyLength = 0;
}

HttpRequestReader::Result HttpRequestReader::read(std::string_view buffer)
{
    if (!m_headEnd) {
        // Look for CR LF CR LF, refusing at once what can never become a valid head: a CR not followed by LF, a LF
        // without its CR, or any other control character but TAB.
        std::size_t i = m_scanned;
        const std::size_t size = buffer.size();
        while (i < size) {
            const auto c = static_cast<unsigned char>(buffer[i]);
            if (c == '\r') {
                // A CR at the very end stops the scan on the CR itself, so the next call looks at
                // it again with the bytes that follow.
                if (i + 1 >= size) {
                    break;
                }
                if (buffer[i + 1] != '\n') {
                    reset();
                    return rejection(400, kBadRequest);
                }
                if (i + 2 >= size) {
                    break;
                }
                if (buffer[i + 2] == '\r') {
                    if (i + 3 >= size) {
                        break;
                    }
                    if (buffer[i + 3] != '\n') {
                        reset();
                        return rejection(400, kBadRequest);
                    }
                    m_headEnd = i;
                    break;
                }
                // One CR LF ends a header line; skipping both keeps the LF from being taken as a
                // bare one.
                i += 2;
                continue;
            }
            if (c == '\n' || (c < 0x20 && c != '\t') || c == 0x7F) {
                reset();
                return rejection(400, kBadRequest);
            }
            ++i;
        }
        m_scanned = i;
        if (!m_headEnd) {
            // The reader waits until the buffer holds kMaxHeadBytes + 1 bytes with no terminator
            // before answering 431.
            if (size < ServerLimits::kMaxHeadBytes + 1) {
                return {};
            }
            reset();
            return rejection(431, "Request Header Fields Too Large");
        }

        // The head passed on stops before the terminating CR LF CR LF.
        m_head = parseHead(buffer.substr(0, *m_headEnd));
        if (!m_head) {
            reset();
            return rejection(400, kBadRequest);
        }
        const ContentLength length = readContentLength(*m_head);
        switch (length.kind) {
        case ContentLength::Kind::none:
            m_bodyLength = 0;
            break;
        case ContentLength::Kind::negative:
            // Never a length: a negative value would put the end of the request before its body.
            reset();
            return rejection(400, kBadRequest, true);
        case ContentLength::Kind::tooLarge:
            reset();
            return rejection(413, "Payload Too Large", true);
        case ContentLength::Kind::value:
            if (length.bytes > ServerLimits::kMaxBodyBytes) {
                reset();
                return rejection(413, "Payload Too Large", true);
            }
            m_bodyLength = static_cast<std::size_t>(length.bytes);
            break;
        }
    }

    // For "GET / HTTP/1.1\r\n\r\n" the head ends at 14, the body starts at 18, and a
    // Content-Length of 5 puts the request's end at 23.
    const std::size_t bodyStart = *m_headEnd + 4;
    const std::size_t requestEnd = bodyStart + m_bodyLength;
    if (buffer.size() < requestEnd) {
        Result waiting;
        waiting.headParsed = true;
        return waiting;
    }
    Result result;
    result.kind = Result::Kind::request;
    result.headParsed = true;
    result.head = std::move(*m_head);
    // Bytes past requestEnd stay in the buffer for the next call, so a second request sent right
    // behind the first is not lost.
    result.body = std::string(buffer.substr(bodyStart, m_bodyLength));
    result.consumed = requestEnd;
    reset();
    return result;
}

} // namespace tallyhoop::http
