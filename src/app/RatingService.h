#pragma once

#include "engine/RatingRecorder.h"
#include "support/MainScheduler.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace tallyhoop {

class Settings;

// Where the rating requests go: the cloud service's origin, the host name its texts show, and the authorities
// trusted for it beside the system's (only ever a test's).
struct CloudAddress
{
    QUrl origin;
    QString host;
    QList<QSslCertificate> extraAuthorities = {};
};

// Why a rating was not sent.
struct RatingSubmitError
{
    enum class Kind
    {
        http,
        offline
    };
    Kind kind = Kind::offline;
    int status = 0;      // with `http`
    QString description; // what the rating window shows

    // "Couldn't reach <host>. Your rating wasn't sent."
    static RatingSubmitError offline(const QString& cloudHost);
    // The cloud service's "error" text, or a general one when it gave none.
    static RatingSubmitError http(int status, QString message) { return {Kind::http, status, std::move(message)}; }
};

// When the teacher is asked to rate the application, sending that rating anonymously, and the one-time anonymous
// registration of the installation after a finished game with students. The counters live in the settings, the
// installation id in the keychain only; the requests carry no account, name or address of the teacher. Main thread
// only; the two requests run on their own and report through their callbacks.
class RatingService : public QObject, public RatingRecorder
{
    Q_OBJECT

public:
    // Each request's whole transfer, from sending it to the answer's last byte.
    static constexpr std::chrono::seconds kTimeout{60};
    static constexpr char kInstallIdKey[] = "rating.installId";

    using SubmitDone = std::function<void(std::optional<RatingSubmitError>)>;

    // `appVersion` and `systemVersion` are what the requests report ("macos" is the system's major version).
    // `scheduler` times the requests' deadlines.
    RatingService(Settings& settings, QNetworkAccessManager& network, MainScheduler& scheduler, CloudAddress cloud,
                  QString appVersion, QString systemVersion, QObject* parent = nullptr);

    const QString& appVersion() const { return m_appVersion; }
    // The anonymous installation id: read from the keychain or made and stored there once, then kept for the rest
    // of the process, so a keychain that cannot store it still gives one id for every request of this run.
    QString installId();

    void recordCompletedGame(const QString& networkMode, qint64 studentCount) override;
    void registerInstall(bool force) override { registerInstall(force, {}); }
    // `done` runs when the registration has ended, whatever its outcome.
    void registerInstall(bool force, std::function<void()> done);

    // Whether the game-over screen offers the rating card.
    Q_INVOKABLE bool shouldPrompt(bool suppressed) const;
    // "Not Now" on the card or in the rating window.
    Q_INVOKABLE void recordDecline();
    Q_INVOKABLE void markRated();
    // The rating window has opened in this version.
    Q_INVOKABLE void markAsked();

    // Sends a rating of 1 to 5 stars. A 404 (the cloud service no longer knows this installation) registers it again
    // and, when that is accepted, retries once. `done` gets nothing on success.
    void submit(int stars, const QString& comment, SubmitDone done, bool allowRetry = true);

    // "1-10", "11-30", "31+", or empty for none.
    static QString studentBand(qint64 students);

private:
    QNetworkReply* post(const QString& path, const QByteArray& body);
    void finishSubmit(QNetworkReply* reply, int stars, const QString& comment, bool allowRetry, const SubmitDone& done);

    Settings& m_settings;
    QNetworkAccessManager& m_network;
    MainScheduler& m_scheduler;
    CloudAddress m_cloud;
    QString m_appVersion;
    QString m_systemVersion;
    std::optional<QString> m_installId;
};

// The system's major version in decimal: the first number of the product version ("12" on Debian 12), else the
// kernel's major version, else empty.
QString systemMajorVersion();
QString systemMajorVersion(const QString& productVersion, const QString& kernelVersion);

} // namespace tallyhoop
