/*
 * A launch first tries to hand its command to a listening instance. If that fails it takes a lock
 * file beside the socket, tries again, and if still nobody answers it removes the stale socket and
 * listens. The listening side collects each connection into its own buffer as a 4-byte big-endian
 * length followed by that many bytes. It then decodes the message through LaunchCommand, calls the
 * handler, answers with one acknowledgement byte and disconnects. A scheduled check aborts any
 * connection still open after kReceiveTimeout.
 */
#include "app/InstanceGuard.h"

#include "support/Log.h"
#include "support/MainScheduler.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QtEndian>

#include <unistd.h>

namespace tallyhoop {

namespace {

// Each attempt may wait for the lock, the connection and the acknowledgement, so five attempts
// bound how long a launch keeps trying.
constexpr int kClaimAttempts = 5;
constexpr std::chrono::milliseconds kConnectTimeout{2000};
constexpr std::chrono::milliseconds kLockTimeout{10000};
constexpr qsizetype kLengthBytes = 4;

int toMilliseconds(std::chrono::milliseconds duration)
{
    return static_cast<int>(duration.count());
}

} // namespace

InstanceGuard::InstanceGuard(QString socketPath, MainScheduler& scheduler, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_scheduler(scheduler)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &InstanceGuard::acceptConnection);
}

InstanceGuard::~InstanceGuard()
{
    m_server.close();
}

QString InstanceGuard::defaultSocketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        // The fallback folder is named by user id, and its permissions are set to owner read,
        // write and search only.
        folder = QDir::tempPath() + QStringLiteral("/tallyhoop-") + QString::number(::getuid());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder + QStringLiteral("/com.mossgrove.Tallyhoop.instance");
}

InstanceGuard::Claim InstanceGuard::claim(const LaunchCommand& command)
{
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        if (deliver(command) == Delivery::acknowledged) {
            return Claim::forwarded;
        }
        QLockFile lock(m_socketPath + QStringLiteral(".lock"));
        lock.setStaleLockTime(0); // only a lock whose holder is gone is stale, however long it was held
        // A lock not won within kLockTimeout uses up an attempt, and the next pass starts over
        // with a fresh delivery.
        if (!lock.tryLock(toMilliseconds(kLockTimeout))) {
            continue;
        }
        // Another launch may have become the running instance while this one waited for the lock.
        const Delivery delivery = deliver(command);
        if (delivery == Delivery::acknowledged) {
            return Claim::forwarded;
        }
        if (delivery == Delivery::unanswered) {
            continue; // someone listens but is not answering yet (starting or quitting): try again
        }
        // Reached only when nobody answered while this launch held the lock. The lock is released
        // when the QLockFile leaves scope at the end of the pass, after listening has begun.
        if (listen()) {
            return Claim::first;
        }
    }
    qCCritical(Log::app, "instance guard — could not reach or become the running instance");
    return Claim::failed;
}

InstanceGuard::Delivery InstanceGuard::deliver(const LaunchCommand& command) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    // No connection within kConnectTimeout counts as no running instance.
    if (!socket.waitForConnected(toMilliseconds(kConnectTimeout))) {
        return Delivery::nobodyListening;
    }
    socket.write(command.encode());
    if (!socket.waitForBytesWritten(toMilliseconds(kConnectTimeout))) {
        return Delivery::unanswered;
    }
    // Waits for at least one byte, each wait lasting up to kAcknowledgeTimeout. A peer that closes
    // without answering makes the wait fail as unanswered.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(toMilliseconds(kAcknowledgeTimeout))) {
            return Delivery::unanswered;
        }
    }
    char answer = 0;
    // Any byte other than kAcknowledgement, or a failed read, counts as unanswered.
    return socket.getChar(&answer) && answer == kAcknowledgement ? Delivery::acknowledged : Delivery::unanswered;
}

bool InstanceGuard::listen()
{
    // Called under the lock after nobody answered: whatever socket file is there was left by a killed instance.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server.listen(m_socketPath)) {
        qCCritical(Log::app, "instance guard — could not listen: %s", qUtf8Printable(m_server.errorString()));
        return false;
    }
    return true;
}

void InstanceGuard::acceptConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        // Each connection gets its own buffer, shared with its readyRead lambda, so partial
        // messages from different senders never mix.
        auto buffer = std::make_shared<QByteArray>();
        // The guarded pointer lets the timer tell whether the socket was already deleted after it
        // disconnected.
        const QPointer<QLocalSocket> guarded(socket);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A connection that never completes its message is closed, so it cannot hold a socket open.
        m_scheduler.after(kReceiveTimeout, [guarded] {
            if (guarded && guarded->state() == QLocalSocket::ConnectedState) {
                qCWarning(Log::app, "instance guard — dropped a message that did not arrive in time");
                guarded->abort();
            }
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            // Reads at most what fills the buffer to the header, plus the largest message, plus
            // one byte. That extra byte is how data trailing a full message is caught below.
            buffer->append(socket->read(kLengthBytes + LaunchCommand::kMaxMessageBytes + 1 - buffer->size()));
            if (buffer->size() < kLengthBytes) {
                return;
            }
            // The first four bytes, read big-endian, give the body length; for example, 00 00 01
            // 00 gives 256.
            const auto length = qFromBigEndian<quint32>(buffer->constData());
            // Checked before waiting for the body, so a sender announcing a huge length is dropped
            // at once rather than buffered.
            if (length > LaunchCommand::kMaxMessageBytes) {
                qCWarning(Log::app, "instance guard — dropped an oversized message — bytes=%u", length);
                socket->abort();
                return;
            }
            const qsizetype expected = kLengthBytes + static_cast<qsizetype>(length);
            if (buffer->size() < expected) {
                return;
            }
            // The message must end exactly at the announced length with nothing queued behind it.
            // Extra bytes make the whole message malformed rather than being ignored.
            const std::optional<LaunchCommand> command = buffer->size() == expected && socket->bytesAvailable() == 0
                                                             ? LaunchCommand::decode(buffer->mid(kLengthBytes))
                                                             : std::nullopt;
            if (!command) {
                qCWarning(Log::app, "instance guard — dropped a malformed message — bytes=%lld",
                          static_cast<long long>(buffer->size()));
                socket->abort();
                return;
            }
            // The handler runs before the acknowledgement, so the sending launch exits only after
            // its command has been handled.
            if (m_handler) {
                m_handler(*command);
            }
            socket->putChar(kAcknowledgement);
            socket->flush();
            // Disconnecting leads to the disconnected signal, which deletes the socket through the
            // deleteLater connection above.
            socket->disconnectFromServer();
        });
    }
}

} // namespace tallyhoop
