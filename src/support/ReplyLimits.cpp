/*
 * Holds a network reply to a byte limit and a deadline by aborting it through cutOff, which first
 * tags the reply with the reason that replyCutOff later reads back. Size is checked from the
 * declared length, from download progress and from the buffered bytes. The deadline's task handle
 * is owned by a child object of the reply, so the reply finishing or being destroyed cancels it.
 */
#include "support/ReplyLimits.h"

#include <QNetworkReply>
#include <QPointer>

namespace tallyhoop {

namespace {

constexpr char kCutOffProperty[] = "tallyhoopCutOff";

void cutOff(QNetworkReply& reply, ReplyCutOff why)
{
    // A reply that has already ended gets no tag, so it still reports none.
    if (reply.isFinished()) {
        return;
    }
    // Because the tag is set before the abort, anything that runs as the reply finishes already
    // sees the reason.
    reply.setProperty(kCutOffProperty, int(why));
    reply.abort();
}

// Lives as the reply's child so the deadline's task is let go of with the reply.
class ReplyDeadline : public QObject
{
public:
    ReplyDeadline(QNetworkReply& reply, TaskHandle task) : QObject(&reply), m_task(std::move(task)) {}
    ~ReplyDeadline() override { m_task.cancel(); }

    void cancel() { m_task.cancel(); }

private:
    TaskHandle m_task;
};

} // namespace

void limitReply(QNetworkReply& reply, MainScheduler& scheduler, const ReplyLimits& limits)
{
    const qint64 maxBytes = limits.maxBytes;
    const auto checkSize = [&reply, maxBytes](qint64 received) {
        if (received > maxBytes) {
            cutOff(reply, ReplyCutOff::tooLarge);
        }
    };
    // A declared length above the limit ends the reply before any of its body is buffered.
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &reply, [&reply, checkSize] {
        const QVariant declared = reply.header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid()) {
            checkSize(declared.toLongLong());
        }
    });
    QObject::connect(&reply, &QNetworkReply::downloadProgress, &reply,
                     [checkSize](qint64 received, qint64) { checkSize(received); });
    QObject::connect(&reply, &QIODevice::readyRead, &reply, [&reply, checkSize] { checkSize(reply.bytesAvailable()); });
    if (!limits.deadline) {
        return;
    }
    // The reply is held by QPointer, so if it is deleted before the deadline, the task does
    // nothing.
    TaskHandle task = scheduler.after(*limits.deadline, [target = QPointer<QNetworkReply>(&reply)] {
        if (target) {
            cutOff(*target, ReplyCutOff::deadline);
        }
    });
    auto* deadline = new ReplyDeadline(reply, std::move(task));
    QObject::connect(&reply, &QNetworkReply::finished, deadline, [deadline] { deadline->cancel(); });
}

ReplyCutOff replyCutOff(const QNetworkReply& reply)
{
    const QVariant why = reply.property(kCutOffProperty);
    return why.isValid() ? ReplyCutOff(why.toInt()) : ReplyCutOff::none;
}

} // namespace tallyhoop
