#pragma once

#include "support/MainScheduler.h"

#include <QtGlobal>

#include <optional>

class QNetworkReply;

namespace tallyhoop {

// Far above any answer the cloud service or the update feed gives (a few hundred bytes), and small enough that a
// reply that never ends is cut off long before it matters to the process.
inline constexpr qint64 kMaxServiceReplyBytes = 256 * 1024;

// The limits a reply from another program is held to. A peer that trickles a byte now and then defeats an idle
// time-out, and one that never stops sending grows the reply's buffer without end, so both are bounded here.
struct ReplyLimits
{
    // For the whole transfer, from the request going out to the answer's last byte; none: no deadline here.
    std::optional<Duration> deadline;
    qint64 maxBytes = kMaxServiceReplyBytes;
};

// What ended a reply before its peer did.
enum class ReplyCutOff
{
    none,
    deadline,
    tooLarge
};

// Holds `reply` to `limits`: past the deadline (timed by `scheduler`), or once the answer's body grows past maxBytes
// (or announces that it will), the reply is aborted and finishes as cancelled. Call right after the request is
// made, on the main thread. The deadline lets go of the reply when it finishes or is destroyed.
void limitReply(QNetworkReply& reply, MainScheduler& scheduler, const ReplyLimits& limits);

// Which limit ended a finished reply; `none` when it ended by itself.
ReplyCutOff replyCutOff(const QNetworkReply& reply);

} // namespace tallyhoop
