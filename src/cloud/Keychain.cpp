/*
 * Routes the three keychain functions through one process-wide backend, made on first use as the
 * Secret Service keyring unless another was installed, and turns its replies into optional text or
 * booleans, logging failures. The Secret Service backend posts each operation to a worker thread,
 * where a keyring job is made and started, and blocks the caller on a future until the job's
 * finished signal answers or the timeout passes.
 */
#include "cloud/Keychain.h"

#include "support/Log.h"

#include <QObject>
#include <QStringDecoder>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <future>
#include <mutex>

namespace tallyhoop {

namespace {

std::mutex backendLock;
std::shared_ptr<KeychainBackend> installedBackend;

// Returns a copy of the pointer, so a backend replaced by setKeychainBackend during a call stays
// alive until that call ends.
std::shared_ptr<KeychainBackend> backend()
{
    std::lock_guard guard(backendLock);
    if (!installedBackend) {
        installedBackend = std::make_shared<SecretServiceKeychain>();
    }
    return installedBackend;
}

void logFailure(const char* operation, const QString& key, const KeychainReply& reply)
{
    qCCritical(Log::account, "keychain %s failed for %s — error %d (%s)", operation, qUtf8Printable(key), reply.code,
               qUtf8Printable(reply.text));
}

std::optional<QString> decodeUtf8(const QByteArray& data)
{
    // With the Stateless flag, each call decodes on its own, and hasError reports any invalid
    // sequence instead of the result silently holding replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

KeychainText keychainReadChecked(const QString& key)
{
    const KeychainReply reply = backend()->read(key);
    switch (reply.outcome) {
    case KeychainReply::Outcome::ok:
        // Bytes stored with InMemoryKeychain::put that are not valid UTF-8 come back as ok from
        // the backend but end up here as no value with an error.
        if (std::optional<QString> text = decodeUtf8(reply.data)) {
            return {std::move(text), std::nullopt};
        }
        return {std::nullopt, QStringLiteral("the stored item is not text")};
    case KeychainReply::Outcome::notFound:
        return {};
    case KeychainReply::Outcome::failed:
        break;
    }
    logFailure("read", key, reply);
    // A failure with no description still yields a non-empty error, "error" followed by the code.
    return {std::nullopt, reply.text.isEmpty() ? QStringLiteral("error %1").arg(reply.code) : reply.text};
}

std::optional<QString> keychainRead(const QString& key)
{
    return keychainReadChecked(key).value;
}

bool keychainWrite(const QString& key, const QString& value)
{
    const KeychainReply reply = backend()->write(key, value.toUtf8());
    if (reply.outcome == KeychainReply::Outcome::ok) {
        return true;
    }
    logFailure("write", key, reply);
    return false;
}

bool keychainDelete(const QString& key)
{
    const KeychainReply reply = backend()->remove(key);
    // Both ok and notFound leave no item behind, so only a failed reply is false.
    if (reply.outcome != KeychainReply::Outcome::failed) {
        return true;
    }
    logFailure("delete", key, reply);
    return false;
}

void setKeychainBackend(std::shared_ptr<KeychainBackend> backend)
{
    std::lock_guard guard(backendLock);
    // A null pointer makes the next backend() call build a fresh SecretServiceKeychain.
    installedBackend = std::move(backend);
}

// The thread on which every job is made, started and finished: the keyring library's jobs answer through the event
// loop of the thread they live in.
class SecretServiceKeychain::Worker
{
public:
    explicit Worker(std::chrono::milliseconds timeout) : m_timeout(timeout)
    {
        m_thread.setObjectName(QStringLiteral("keychain"));
        m_context->moveToThread(&m_thread);
        m_thread.start();
    }

    ~Worker()
    {
        // Jobs still waiting for a keyring that never answered are children of the context, freed with it on the
        // thread they belong to.
        QMetaObject::invokeMethod(
            m_context, [context = m_context]() { delete context; }, Qt::BlockingQueuedConnection);
        // The context is already deleted on its own thread by the blocking call above, so no job
        // outlives the loop that would deliver its answer.
        m_thread.quit();
        m_thread.wait();
    }

    template <typename Job, typename Prepare> KeychainReply run(Prepare prepare)
    {
        // Shared with the job: when the caller has given up waiting, a late answer still has somewhere to go.
        auto promise = std::make_shared<std::promise<KeychainReply>>();
        auto answer = promise->get_future();
        // Queued onto the worker thread: the job must be created there because it answers through
        // that thread's event loop.
        QMetaObject::invokeMethod(
            m_context,
            [context = m_context, promise, prepare]() {
                auto* job = new Job(QString::fromLatin1(kKeychainService), context);
                // The job deletes itself once finished; a job that never finishes is freed with
                // its parent context.
                job->setAutoDelete(true);
                // A plain-file fallback would write the secrets unencrypted into the user's folder.
                job->setInsecureFallback(false);
                prepare(*job);
                // The job is the connection's context, so the handler runs on the worker thread
                // and is dropped with the job.
                QObject::connect(job, &QKeychain::Job::finished, job,
                                 [promise](QKeychain::Job* done) { promise->set_value(replyOf(*done)); });
                job->start();
            },
            Qt::QueuedConnection);
        // With the default 5000 ms, a keyring silent for five seconds gives a failure; its late
        // answer still lands in the shared promise, which no one reads.
        if (answer.wait_for(m_timeout) != std::future_status::ready) {
            return {KeychainReply::Outcome::failed,
                    {},
                    QKeychain::OtherError,
                    QStringLiteral("no answer from the keyring within %1 ms").arg(m_timeout.count())};
        }
        return answer.get();
    }

private:
    static KeychainReply replyOf(QKeychain::Job& job)
    {
        switch (job.error()) {
        case QKeychain::NoError: {
            KeychainReply reply;
            // Only a read job carries bytes; write and delete replies are ok with empty data.
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(&job)) {
                reply.data = read->binaryData();
            }
            return reply;
        }
        case QKeychain::EntryNotFound:
            return {KeychainReply::Outcome::notFound};
        default:
            // The library's error code and text are kept as they are for logging and the caller's
            // error text.
            return {KeychainReply::Outcome::failed, {}, static_cast<int>(job.error()), job.errorString()};
        }
    }

    std::chrono::milliseconds m_timeout;
    QThread m_thread;
    // Created on the constructing thread and moved to the worker in the constructor, before the
    // thread starts.
    QObject* m_context = new QObject;
};

SecretServiceKeychain::SecretServiceKeychain(std::chrono::milliseconds timeout)
    : m_worker(std::make_unique<Worker>(timeout))
{}

SecretServiceKeychain::~SecretServiceKeychain() = default;

KeychainReply SecretServiceKeychain::read(const QString& key)
{
    return m_worker->run<QKeychain::ReadPasswordJob>([key](QKeychain::ReadPasswordJob& job) { job.setKey(key); });
}

KeychainReply SecretServiceKeychain::write(const QString& key, const QByteArray& data)
{
    return m_worker->run<QKeychain::WritePasswordJob>([key, data](QKeychain::WritePasswordJob& job) {
        job.setKey(key);
        job.setBinaryData(data);
    });
}

KeychainReply SecretServiceKeychain::remove(const QString& key)
{
    return m_worker->run<QKeychain::DeletePasswordJob>([key](QKeychain::DeletePasswordJob& job) { job.setKey(key); });
}

} // namespace tallyhoop
