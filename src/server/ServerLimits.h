#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// The local web server's policy. These are fixed constants, not settings: the capacity test and the student pages are
// built around them.
namespace tallyhoop::ServerLimits {

using namespace std::chrono_literals;

inline constexpr std::int64_t kMaxConnections = 1200;
inline constexpr std::int64_t kMaxConnectionsPerAddress = 20;

// A head may be this long without its CR LF CR LF; one byte more is refused with 431.
inline constexpr std::size_t kMaxHeadBytes = 16384;
inline constexpr std::size_t kMaxBodyBytes = 262144;
inline constexpr std::size_t kReadChunkBytes = 32768;

// Applies to one frame's payload and to a message assembled from fragments alike.
inline constexpr std::size_t kMaxMessageBytes = 65536;
// Bytes buffered without a complete frame at which the socket is closed with 1009.
inline constexpr std::size_t kMaxBufferedFrameBytes = 131073;
// A socket whose unsent bytes exceed this loses its connection at the next send.
inline constexpr std::int64_t kMaxSendBacklogBytes = 1048576;

inline constexpr std::int64_t kPreJoinMessageBudget = 20;
inline constexpr double kJoinedMessageBurst = 10.0;
inline constexpr double kJoinedMessagesPerSecond = 5.0;

inline constexpr auto kLivenessInterval = 15s;
inline constexpr auto kHeadlessLimit = 15s;
inline constexpr auto kSilentSocketLimit = 90s;

// How long a closing connection keeps draining the peer's bytes after its last reply, so that the reply is not lost
// to a reset caused by unread input. Also bounds a final write to a peer that stopped reading.
inline constexpr auto kLingerTimeout = 2s;
// Pause before accepting again after accept itself failed (for instance when out of file descriptors).
inline constexpr auto kAcceptRetryDelay = 100ms;

// A broadcast writes to this many of a connection queue's sockets at a time; what the queue was handed meanwhile
// (a student's message to read, a reply to send) runs before the next ones, instead of after the whole class.
inline constexpr std::size_t kBroadcastWritesPerTurn = 16;

inline constexpr int kMinConnectionQueues = 2;
inline constexpr int kMaxConnectionQueues = 8;
// Threads for the few route handlers that block (they read files); every other handler answers on its connection's
// queue or hops elsewhere and answers later.
inline constexpr int kBlockingHandlerThreads = 2;

inline constexpr std::uint64_t kOpenFileTarget = 8192;

} // namespace tallyhoop::ServerLimits
