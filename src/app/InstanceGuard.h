#pragma once

#include "app/LaunchCommand.h"

#include <QLocalServer>
#include <QObject>

#include <chrono>
#include <functional>

namespace tallyhoop {

class MainScheduler;

// Keeps one running instance per user. The first launch listens on a user-only local socket in the user's runtime
// folder; a later launch connects, hands over its command (its files, "reopen" or "quit"), waits for the
// acknowledgement and exits. A socket nobody answers (left by a killed instance) is removed and the launch becomes
// the first instance. A lock file beside the socket makes two launches at the same moment take turns, so exactly one
// listens and the other forwards to it.
//
// Any process of the same user can connect, so the listener takes only one well-formed, size-bounded message per
// connection and drops anything else, logging it without its content.
class InstanceGuard : public QObject
{
    Q_OBJECT

public:
    enum class Claim
    {
        first,     // this process listens: it is the running instance
        forwarded, // the running instance acknowledged the command: this launch is done
        failed     // neither: no instance could be reached and the socket could not be taken
    };

    using CommandHandler = std::function<void(const LaunchCommand&)>;

    // How long a connection may take to deliver its message.
    static constexpr std::chrono::milliseconds kReceiveTimeout{5000};
    // How long a later launch waits for the running instance (which may still be starting) to acknowledge.
    static constexpr std::chrono::milliseconds kAcknowledgeTimeout{30000};
    static constexpr char kAcknowledgement = 'A';

    InstanceGuard(QString socketPath, MainScheduler& scheduler, QObject* parent = nullptr);
    ~InstanceGuard() override;

    // "<runtime folder>/com.mossgrove.Tallyhoop.instance"; the temporary folder stands in for a missing runtime
    // folder (the socket stays user-only either way).
    static QString defaultSocketPath();

    // Forwards the command to the running instance, or becomes it. Blocks for at most the acknowledgement time-outs.
    Claim claim(const LaunchCommand& command);

    // Each accepted command of a later launch, on the main thread, before it is acknowledged.
    void setCommandHandler(CommandHandler handler) { m_handler = std::move(handler); }

    const QString& socketPath() const { return m_socketPath; }

private:
    enum class Delivery
    {
        acknowledged,
        nobodyListening,
        unanswered
    };

    Delivery deliver(const LaunchCommand& command) const;
    bool listen();
    void acceptConnection();

    QString m_socketPath;
    MainScheduler& m_scheduler;
    QLocalServer m_server;
    CommandHandler m_handler;
};

} // namespace tallyhoop
