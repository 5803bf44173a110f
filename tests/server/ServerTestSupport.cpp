/*
 * Test helpers that drive a LocalWebServer over real loopback sockets. ManualClock hands the
 * server a clock whose time lives in a shared atomic counter, so a test moves time by hand.
 * startAndWait turns the server's asynchronous start callback into a blocking result through a
 * promise, and startOnLoopback reduces that result to a port or 0. RawClient owns one blocking TCP
 * socket and keeps unread bytes in m_pending: fill appends to it, while readResponse and readFrame
 * consume complete messages from its front, so successive reads parse the stream in order. The
 * free functions build handshakes and client frames byte by byte.
 */
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>

namespace tallyhoop::test {

LocalWebServer::Clock ManualClock::clock() const
{
    // The lambda captures the shared_ptr, not the ManualClock, so the clock stays valid after the
    // ManualClock is gone and reads the counter afresh on each call.
    return [counter = m_nanoseconds] { return MonoTime(Duration(counter->load())); };
}

void ManualClock::advance(Duration by)
{
    // An atomic add, so a server thread reading the clock never sees a torn value.
    m_nanoseconds->fetch_add(by.count());
}

LocalWebServer::StartResult startAndWait(LocalWebServer& server, const QString& host, quint16 port)
{
    // The promise is shared so that it stays alive if the callback runs after this function has
    // returned on timeout.
    auto promise = std::make_shared<std::promise<LocalWebServer::StartResult>>();
    auto future = promise->get_future();
    server.start(host, port, [promise](const LocalWebServer::StartResult& result) { promise->set_value(result); });
    // A ten-second wall-clock limit; on timeout the test is failed and a listenerFailed error is
    // returned, so callers handle it like any other failed start.
    if (future.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << "the server's start never completed";
        return LocalWebServer::StartError::listenerFailed(QStringLiteral("timed out"));
    }
    return future.get();
}

quint16 startOnLoopback(LocalWebServer& server)
{
    const LocalWebServer::StartResult result = startAndWait(server);
    // StartResult holds either a StartError or the bound port; 0 is returned on failure so the
    // caller's own assertions decide what follows.
    if (const auto* error = std::get_if<LocalWebServer::StartError>(&result)) {
        ADD_FAILURE() << "start failed: " << error->errorDescription().toStdString();
        return 0;
    }
    return std::get<quint16>(result);
}

std::unique_ptr<RawClient> RawClient::connect(quint16 port, const char* source, const char* destination)
{
    // SOCK_CLOEXEC keeps the descriptor out of any child process.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        ADD_FAILURE() << "socket: " << std::strerror(errno);
        return nullptr;
    }
    // TCP_NODELAY sends small writes at once instead of batching them, so the server sees each
    // byte sequence the moment the test sends it.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Binding first makes the connection come from another loopback address; sin_port stays zero,
    // so the kernel picks the local port.
    if (source) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &local.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ADD_FAILURE() << "bind " << source << ": " << std::strerror(errno);
            ::close(fd);
            return nullptr;
        }
    }
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    ::inet_pton(AF_INET, destination, &remote.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ADD_FAILURE() << "connect: " << std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // The constructor is private, so connect is the only way to build a client, and the destructor
    // owns closing the descriptor.
    return std::unique_ptr<RawClient>(new RawClient(fd));
}

RawClient::~RawClient()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool RawClient::send(std::string_view bytes)
{
    // ::send may write only part of the view, so the sent prefix is dropped and the rest retried;
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE.
    while (!bytes.empty()) {
        const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void RawClient::setReceiveBuffer(int bytes)
{
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

bool RawClient::fill(std::chrono::milliseconds timeout)
{
    if (m_ended) {
        return false;
    }
    pollfd entry{m_fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    // 0 means timeout and a negative value a poll error; neither sets m_ended, so a later call may
    // still read.
    if (ready <= 0) {
        return false;
    }
    char chunk[65536];
    const ssize_t received = ::recv(m_fd, chunk, sizeof chunk, 0);
    // 0 is an orderly close and a negative value an error such as a reset; both set m_ended, which
    // waitForClose and isQuiet rely on.
    if (received <= 0) {
        m_ended = true;
        return false;
    }
    m_pending.append(chunk, static_cast<std::size_t>(received));
    return true;
}

std::optional<HttpReply> RawClient::readResponse(std::chrono::milliseconds timeout)
{
    // One deadline covers every fill of this response; remaining clamps at zero, so a late fill
    // polls without waiting.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const auto remaining = [&] {
        return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          deadline - std::chrono::steady_clock::now()));
    };
    std::size_t headEnd = std::string::npos;
    while ((headEnd = m_pending.find("\r\n\r\n")) == std::string::npos) {
        if (!fill(remaining())) {
            return std::nullopt;
        }
    }
    HttpReply reply;
    const std::string head = m_pending.substr(0, headEnd);
    std::size_t lineEnd = head.find("\r\n");
    const std::string statusLine = head.substr(0, lineEnd);
    // "HTTP/1.1 200 OK"
    const std::size_t firstSpace = statusLine.find(' ');
    const std::size_t secondSpace = statusLine.find(' ', firstSpace + 1);
    // For "HTTP/1.1 200 OK", firstSpace is 8 and secondSpace 12, so the three characters from 9
    // give status 200 and reason "OK".
    reply.status = std::atoi(statusLine.substr(firstSpace + 1, secondSpace - firstSpace - 1).c_str());
    reply.reason = secondSpace == std::string::npos ? std::string() : statusLine.substr(secondSpace + 1);
    while (lineEnd != std::string::npos) {
        // start skips the CRLF; when no further CRLF is found, the last line runs to the end of
        // the head.
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, colon);
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // Names are lower-cased so header() lookups use lower-case keys; the value starts two
        // characters past the colon, which assumes exactly one space.
        reply.headers[name] = line.substr(colon + 2);
    }
    // With no Content-Length header the body is empty.
    const std::size_t length =
        reply.headers.count("content-length") ? std::stoul(reply.headers["content-length"]) : std::size_t(0);
    // headEnd + 4 skips the blank line: a head ending at 40 with length 5 needs 49 buffered bytes.
    while (m_pending.size() < headEnd + 4 + length) {
        if (!fill(remaining())) {
            return std::nullopt;
        }
    }
    reply.body = m_pending.substr(headEnd + 4, length);
    // Only this reply is erased, so any bytes of a following reply stay buffered.
    m_pending.erase(0, headEnd + 4 + length);
    return reply;
}

std::optional<ServerFrame> RawClient::readFrame(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // need grows the buffer to at least `bytes`; nothing is consumed until the whole frame has
    // arrived, so a timeout leaves the buffer intact.
    const auto need = [&](std::size_t bytes) {
        while (m_pending.size() < bytes) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !fill(left)) {
                return false;
            }
        }
        return true;
    };
    if (!need(2)) {
        return std::nullopt;
    }
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(m_pending[i]); };
    ServerFrame frame;
    frame.fin = (byte(0) & 0x80) != 0;
    frame.opcode = byte(0) & 0x0F;
    frame.masked = (byte(1) & 0x80) != 0;
    // A 7-bit length of 126 means a 16-bit big-endian length follows, and 127 means a 64-bit one;
    // for example, 126 followed by 0x01 0x00 gives 256 with a 4-byte header.
    std::uint64_t length = byte(1) & 0x7F;
    std::size_t header = 2;
    if (length == 126) {
        if (!need(4)) {
            return std::nullopt;
        }
        length = (std::uint64_t(byte(2)) << 8) | byte(3);
        header = 4;
    } else if (length == 127) {
        if (!need(10)) {
            return std::nullopt;
        }
        length = 0;
        for (std::size_t i = 2; i < 10; ++i) {
            length = (length << 8) | byte(i);
        }
        header = 10;
    }
    // The 4-byte mask key is skipped, and the payload is returned exactly as received, without
    // unmasking.
    if (frame.masked) {
        header += 4;
    }
    if (!need(header + length)) {
        return std::nullopt;
    }
    frame.payload = m_pending.substr(header, length);
    m_pending.erase(0, header + length);
    return frame;
}

bool RawClient::waitForClose(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Each fill consumes whatever arrives until recv reports the end of the stream or an error.
    while (!m_ended) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        fill(left);
    }
    return true;
}

bool RawClient::isQuiet(std::chrono::milliseconds timeout)
{
    // Buffered data or an ended stream already rules out quiet, without polling.
    if (!m_pending.empty() || m_ended) {
        return false;
    }
    // fill returns false both on timeout and on close; m_ended tells these apart.
    return !fill(timeout) && !m_ended;
}

std::unique_ptr<RawClient> openWebSocket(quint16 port, const std::string& path, const char* source)
{
    auto client = RawClient::connect(port, source);
    if (!client) {
        return nullptr;
    }
    // A fixed key and version 13; only the 101 status of the reply is checked.
    client->send("GET " + path +
                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    // readResponse consumes the 101 head, so the next readFrame starts at the first frame byte.
    const auto reply = client->readResponse();
    if (!reply || reply->status != 101) {
        ADD_FAILURE() << "no 101 for the upgrade";
        return nullptr;
    }
    return client;
}

std::string clientFrame(std::uint8_t opcode, std::string_view payload, bool fin, std::uint8_t rsv, bool masked)
{
    static constexpr std::uint8_t kMask[4] = {0x37, 0xFA, 0x21, 0x3D};
    std::string frame;
    // For example, a text opcode 1 with fin set and rsv 0 gives 0x81.
    frame.push_back(static_cast<char>((fin ? 0x80 : 0) | ((rsv & 0x7) << 4) | (opcode & 0x0F)));
    const std::uint8_t maskBit = masked ? 0x80 : 0;
    // 125 bytes or fewer fit in the second byte; up to 0xFFFF use 126 plus 16 bits, so a masked
    // 300-byte payload gives 0xFE 0x01 0x2C; anything longer uses 127 plus 64 bits.
    if (payload.size() <= 125) {
        frame.push_back(static_cast<char>(maskBit | payload.size()));
    } else if (payload.size() <= 0xFFFF) {
        frame.push_back(static_cast<char>(maskBit | 126));
        frame.push_back(static_cast<char>((payload.size() >> 8) & 0xFF));
        frame.push_back(static_cast<char>(payload.size() & 0xFF));
    } else {
        frame.push_back(static_cast<char>(maskBit | 127));
        for (int shift = 56; shift >= 0; shift -= 8) {
            frame.push_back(static_cast<char>((std::uint64_t(payload.size()) >> shift) & 0xFF));
        }
    }
    if (masked) {
        frame.append(reinterpret_cast<const char*>(kMask), 4);
    }
    for (std::size_t i = 0; i < payload.size(); ++i) {
        // Each payload byte is XORed with key byte i % 4.
        frame.push_back(masked ? static_cast<char>(payload[i] ^ kMask[i % 4]) : payload[i]);
    }
    return frame;
}

// The announced length need not match the bytes sent, so a test can claim a huge frame while
// sending only a few bytes; the frame is always final and masked, and uses the 64-bit form even
// for small lengths.
std::string clientFrameAnnouncing(std::uint8_t opcode, std::uint64_t length, std::size_t payloadBytes)
{
    std::string frame;
    frame.push_back(static_cast<char>(0x80 | opcode));
    frame.push_back(static_cast<char>(0x80 | 127));
    for (int shift = 56; shift >= 0; shift -= 8) {
        frame.push_back(static_cast<char>((length >> shift) & 0xFF));
    }
    frame.append("\x01\x02\x03\x04", 4);
    frame.append(payloadBytes, '\0');
    return frame;
}

std::string closePayload(std::uint16_t code)
{
    // The close code is big-endian: 1000 becomes 0x03 0xE8.
    return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

} // namespace tallyhoop::test
