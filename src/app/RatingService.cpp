/*
 * Decides when to ask the teacher for a rating, sends ratings and a one-time install registration
 * to the cloud service as compact JSON, and keeps the prompt counters in Settings.
 * recordCompletedGame stores the counters and the last game's mode and student count: shouldPrompt
 * reads the count and submit reports the mode and band. recordDecline, markAsked and markRated
 * silence the card for a version. Both requests go through post, which refuses any origin that is
 * not https and bounds each reply with limitReply. A 404 on a rating makes finishSubmit clear the
 * registered flag, force a registration and retry the rating once.
 */
#include "app/RatingService.h"

#include "cloud/CloudNetwork.h"
#include "cloud/Keychain.h"
#include "support/AutomatedRun.h"
#include "support/Log.h"
#include "support/OutsideText.h"
#include "support/ReplyLimits.h"
#include "support/SaturatingMath.h"
#include "support/Settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSysInfo>
#include <QUuid>

namespace tallyhoop {

namespace {

// post sets each of these as the whole path of the cloud origin, replacing any path the origin
// had.
const QString kInstallPath = QStringLiteral("/api/install");
const QString kRatingsPath = QStringLiteral("/api/ratings");

// The HTTP status of a finished reply; nothing when the transfer failed before a status arrived, or was cut off by its
// limits (whatever status came first, the answer is incomplete).
std::optional<int> httpStatus(const QNetworkReply& reply)
{
    // Checked before the status, because a reply stopped by its deadline or byte cap may already
    // carry a status such as 200, and that must not count as success.
    if (replyCutOff(reply) != ReplyCutOff::none) {
        return std::nullopt;
    }
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        return std::nullopt;
    }
    return status.toInt();
}

// Builds the text for a refused rating from a body shaped {"error": text}; a non-JSON body, a
// document that is not an object, or an error field that is not a string all give the general
// message.
QString httpErrorMessage(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue error = document.isObject() ? document.object().value(QStringLiteral("error")) : QJsonValue();
    if (error.isString()) {
        // The raw text goes only to the log; the rating window gets it through shownOutsideText.
        qCInfo(Log::app, "rating refused — %s", qUtf8Printable(error.toString()));
        return shownOutsideText(error.toString());
    }
    return QStringLiteral("Something went wrong sending your rating.");
}

} // namespace

// Offline errors carry status 0. Every failure without an HTTP status ends up here, including a
// service destroyed before its reply finished.
RatingSubmitError RatingSubmitError::offline(const QString& cloudHost)
{
    return {Kind::offline, 0, QStringLiteral("Couldn't reach %1. Your rating wasn't sent.").arg(cloudHost)};
}

RatingService::RatingService(Settings& settings, QNetworkAccessManager& network, MainScheduler& scheduler,
                             CloudAddress cloud, QString appVersion, QString systemVersion, QObject* parent)
    : QObject(parent), m_settings(settings), m_network(network), m_scheduler(scheduler), m_cloud(std::move(cloud)),
      m_appVersion(std::move(appVersion)), m_systemVersion(std::move(systemVersion))
{}

QString RatingService::installId()
{
    // Once an id is found or made it is cached here, so the keychain is read at most once per run.
    if (m_installId) {
        return *m_installId;
    }
    const QString key = QString::fromLatin1(kInstallIdKey);
    // An empty stored value counts as none and is replaced by a fresh id.
    if (const auto stored = keychainRead(key); stored && !stored->isEmpty()) {
        m_installId = *stored;
        return *m_installId;
    }
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // A keychain that cannot store the id still leaves this run with one id: a rating, the registration forced by
    // its 404 and the retry must all name the same installation.
    keychainWrite(key, made);
    m_installId = made;
    return made;
}

void RatingService::recordCompletedGame(const QString& networkMode, qint64 studentCount)
{
    // This is the counter that shouldPrompt compares with 3.
    m_settings.write(setting::ratingCompletedGames, saturatingAdd(m_settings.read(setting::ratingCompletedGames), 1));
    // The mode and student count are overwritten after each game, so a rating reports only the
    // last finished game's.
    m_settings.write(setting::ratingLastGameMode, networkMode);
    m_settings.write(setting::ratingLastGameStudents, studentCount);
}

QNetworkReply* RatingService::post(const QString& path, const QByteArray& body)
{
    // Copies the configured origin and swaps in the path, so the scheme, host and port all come
    // from CloudAddress.
    QUrl address = m_cloud.origin;
    address.setPath(path);
    // A null return means nothing was sent. submit reports it as offline, and registerInstall
    // treats it as an ended registration.
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty()) {
        return nullptr;
    }
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The extra authorities are added to the request's default CA list, so the default trust stays
    // in force beside them.
    if (!m_cloud.extraAuthorities.isEmpty()) {
        QSslConfiguration tls = request.sslConfiguration();
        tls.addCaCertificates(m_cloud.extraAuthorities);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = m_network.post(request, body);
    // A reply stopped by kTimeout or kMaxServiceReplyBytes reads as having no status in
    // httpStatus.
    limitReply(*reply, m_scheduler, {.deadline = kTimeout, .maxBytes = kMaxServiceReplyBytes});
    return reply;
}

void RatingService::registerInstall(bool force, std::function<void()> done)
{
    // Captures done by reference. It is used only on the early returns, before done is moved into
    // the reply handler.
    const auto finish = [&done] {
        if (done) {
            done();
        }
    };
    // In an automated test run that still uses the shared network manager, no registration is
    // sent, but done still runs.
    if (isAutomatedTestRun() && isSharedNetworkAccessManager(m_network)) {
        finish();
        return;
    }
    // Once a registration has succeeded, an unforced call does nothing. finishSubmit's 404 path
    // clears the flag and forces a new registration.
    if (!force && m_settings.read(setting::ratingInstallRegistered)) {
        finish();
        return;
    }
    const QJsonObject body{{QStringLiteral("installId"), installId()}, {QStringLiteral("appVersion"), m_appVersion}};
    QNetworkReply* reply = post(kInstallPath, QJsonDocument(body).toJson(QJsonDocument::Compact));
    if (!reply) {
        finish();
        return;
    }
    // The reply can outlive the service. In that case the handler skips the settings write but
    // still calls done.
    const QPointer<RatingService> self(this);
    // Using the reply as the context ties the connection to the reply's life; deleteLater frees
    // the reply after this handler returns.
    connect(reply, &QNetworkReply::finished, reply, [self, reply, done = std::move(done)] {
        reply->deleteLater();
        // Only 200 counts: a 201 or anything else leaves the next finished game to try again.
        if (self && httpStatus(*reply) == 200) {
            self->m_settings.write(setting::ratingInstallRegistered, true);
            qCInfo(Log::app, "Registered this install for anonymous ratings");
        }
        if (done) {
            done();
        }
    });
}

bool RatingService::shouldPrompt(bool suppressed) const
{
    if (suppressed || isUITesting()) {
        return false;
    }
    // Example: with 3 completed games, 1 decline, rated version "1.0", nothing asked yet and
    // appVersion "1.1", every test passes and the card is offered. A second decline stops the card
    // for good, whatever the version.
    if (m_settings.read(setting::ratingCompletedGames) < 3) {
        return false;
    }
    if (m_settings.read(setting::ratingDeclineCount) >= 2) {
        return false;
    }
    // Both stored versions are compared with the current one. After markRated, markAsked or
    // recordDecline in this version, the card stays hidden until the version changes.
    const QString rated = m_settings.read(setting::ratingRatedVersion);
    const QString asked = m_settings.read(setting::ratingLastAskedVersion);
    return (rated.isEmpty() || rated != m_appVersion) && (asked.isEmpty() || asked != m_appVersion);
}

void RatingService::recordDecline()
{
    // Counts towards the limit of 2 in shouldPrompt. By also setting the asked version, it hides
    // the card for the rest of this version.
    m_settings.write(setting::ratingDeclineCount, saturatingAdd(m_settings.read(setting::ratingDeclineCount), 1));
    m_settings.write(setting::ratingLastAskedVersion, m_appVersion);
}

// finishSubmit calls this after a 200.
void RatingService::markRated()
{
    m_settings.write(setting::ratingRatedVersion, m_appVersion);
    m_settings.write(setting::ratingLastAskedVersion, m_appVersion);
}

void RatingService::markAsked()
{
    m_settings.write(setting::ratingLastAskedVersion, m_appVersion);
}

// Only a band is sent, never the exact count: 0 or less gives empty, 10 gives "1-10", 11 gives
// "11-30", and 31 or more gives "31+".
QString RatingService::studentBand(qint64 students)
{
    if (students <= 0) {
        return {};
    }
    if (students <= 10) {
        return QStringLiteral("1-10");
    }
    if (students <= 30) {
        return QStringLiteral("11-30");
    }
    return QStringLiteral("31+");
}

void RatingService::submit(int stars, const QString& comment, SubmitDone done, bool allowRetry)
{
    // The comment is sent trimmed. Mode and students come from the last recordCompletedGame, and
    // installId may create and store the id on its first use.
    const QJsonObject body{
        {QStringLiteral("installId"), installId()},
        {QStringLiteral("stars"), stars},
        {QStringLiteral("comment"), comment.trimmed()},
        {QStringLiteral("appVersion"), m_appVersion},
        {QStringLiteral("mode"), m_settings.read(setting::ratingLastGameMode)},
        {QStringLiteral("students"), studentBand(m_settings.read(setting::ratingLastGameStudents))},
        {QStringLiteral("macos"), m_systemVersion},
    };
    QNetworkReply* reply = post(kRatingsPath, QJsonDocument(body).toJson(QJsonDocument::Compact));
    // Without a reply, done runs before submit returns.
    if (!reply) {
        done(RatingSubmitError::offline(m_cloud.host));
        return;
    }
    const QPointer<RatingService> self(this);
    connect(reply, &QNetworkReply::finished, reply,
            [self, reply, stars, comment, allowRetry, host = m_cloud.host, done = std::move(done)] {
                reply->deleteLater();
                // The host was copied into the capture, so the offline message can still be built
                // after the service is gone.
                if (!self) {
                    done(RatingSubmitError::offline(host));
                    return;
                }
                self->finishSubmit(reply, stars, comment, allowRetry, done);
            });
}

void RatingService::finishSubmit(QNetworkReply* reply, int stars, const QString& comment, bool allowRetry,
                                 const SubmitDone& done)
{
    // Failed transfers and cut-off replies both arrive here as no status and are reported as
    // offline.
    const std::optional<int> status = httpStatus(*reply);
    if (!status) {
        done(RatingSubmitError::offline(m_cloud.host));
        return;
    }
    // Only a first attempt retries. The retried submit passes allowRetry false, so a second 404
    // falls through to the HTTP error below.
    if (*status == 404 && allowRetry) {
        // Cleared first so that the forced registration alone decides the retry: only a 200 to the
        // install request sets the flag again.
        m_settings.write(setting::ratingInstallRegistered, false);
        const QPointer<RatingService> self(this);
        registerInstall(true, [self, stars, comment, host = m_cloud.host, done] {
            if (self && self->m_settings.read(setting::ratingInstallRegistered)) {
                // The retry is a fresh submit, which rebuilds the body from the current settings
                // with the same cached install id.
                self->submit(stars, comment, done, false);
            } else {
                done(RatingSubmitError::offline(host));
            }
        });
        return;
    }
    // Only 200 is success. Any other status becomes an HTTP error carrying the service's error
    // text, or the general message.
    if (*status == 200) {
        markRated();
        done(std::nullopt);
        return;
    }
    done(RatingSubmitError::http(*status, httpErrorMessage(reply->readAll())));
}

// Example: product "12.4" gives "12". An empty or non-numeric product version with kernel "6.1.0"
// gives "6". If neither starts with a digit, the result is empty.
QString systemMajorVersion(const QString& productVersion, const QString& kernelVersion)
{
    static const QRegularExpression leadingNumber(QStringLiteral("^[0-9]+"));
    for (const QString& version : {productVersion, kernelVersion}) {
        const QRegularExpressionMatch match = leadingNumber.match(version);
        if (match.hasMatch()) {
            return match.captured();
        }
    }
    return {};
}

QString systemMajorVersion()
{
    return systemMajorVersion(QSysInfo::productVersion(), QSysInfo::kernelVersion());
}

} // namespace tallyhoop
